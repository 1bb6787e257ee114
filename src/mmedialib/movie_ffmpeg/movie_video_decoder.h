// The movie's video decoding path: packets go in, decoded pictures come out
// (send/receive decoding), and a picture is converted to 24-bit RGB at its
// own size through a cached scaling context. The movie player's video
// thread runs it; the benchmark runs it without the player around it.
#pragma once

#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

class TMovieVideoDecoder
{
public:
  TMovieVideoDecoder() = default;
  ~TMovieVideoDecoder();
  TMovieVideoDecoder(const TMovieVideoDecoder&) = delete;
  TMovieVideoDecoder& operator=(const TMovieVideoDecoder&) = delete;

  // Opens the stream's decoder with the player's settings (one thread,
  // careful error recognition, concealment). False when there is no
  // decoder for the codec or it does not open.
  bool Open(const AVStream* stream);
  void Close();
  AVCodecContext* GetCodec() const { return fCodec; }

  // Hands one packet to the decoder (an empty packet drains it). False
  // when the decoder refused it.
  bool Send(const AVPacket* packet);
  // The next decoded picture into frame: 1 one came, 0 the decoder needs
  // more packets, -1 the decoder is drained or failed.
  int Receive(AVFrame* frame);
  // Forgets every buffered packet and picture.
  void Flush();

  // Converts the picture to 24-bit RGB rows (width * 3 bytes apart) in rgb,
  // which holds width * height * 3 bytes. False when no scaling context can
  // be made for the picture's size and format.
  bool ConvertToRgb(const AVFrame* frame, uint8_t* rgb);

private:
  AVCodecContext* fCodec = nullptr;
  SwsContext* fScaler = nullptr;
};
