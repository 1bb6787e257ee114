/*
 * Wraps one FFmpeg decoder context and one swscale context for a single video stream. Open builds
 * and opens the decoder from the stream's codec parameters. Send and Receive drive FFmpeg's
 * send/receive decoding. ConvertToRgb reuses one scaling context across frames and rebuilds it
 * only when the frame size or pixel format changes. Close frees both contexts and runs before
 * every Open and on destruction, so one object can be reopened.
 */
#include "mmedialib/movie_ffmpeg/movie_video_decoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

TMovieVideoDecoder::~TMovieVideoDecoder()
{
  Close();
}

bool TMovieVideoDecoder::Open(const AVStream* stream)
{
  // Releases any contexts from an earlier Open before building new ones.
  Close();
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr)
    return false;
  fCodec = avcodec_alloc_context3(codec);
  if (fCodec == nullptr || avcodec_parameters_to_context(fCodec, stream->codecpar) < 0)
  {
    // Frees the context allocated just above, so a failed Open leaves fCodec null.
    Close();
    return false;
  }
  // Lets the decoder read packet timestamps in the stream's own time base.
  fCodec->pkt_timebase = stream->time_base;
  fCodec->workaround_bugs = FF_BUG_AUTODETECT;
  fCodec->err_recognition = AV_EF_CAREFUL;
  fCodec->error_concealment = FF_EC_GUESS_MVS | FF_EC_DEBLOCK;
  fCodec->thread_count = 1;
  fCodec->lowres = 0;
  fCodec->idct_algo = FF_IDCT_AUTO;
  fCodec->skip_frame = AVDISCARD_DEFAULT;
  fCodec->skip_idct = AVDISCARD_DEFAULT;
  fCodec->skip_loop_filter = AVDISCARD_DEFAULT;
  if (avcodec_open2(fCodec, codec, nullptr) < 0)
  {
    Close();
    return false;
  }
  return true;
}

void TMovieVideoDecoder::Close()
{
  // avcodec_free_context also sets fCodec to null, so Send and Receive afterwards report a closed
  // decoder.
  avcodec_free_context(&fCodec);
  sws_freeContext(fScaler);
  fScaler = nullptr;
}

bool TMovieVideoDecoder::Send(const AVPacket* packet)
{
  if (fCodec == nullptr)
    return false;
  // A packet without data becomes a null pointer, which FFmpeg takes as the end-of-stream signal
  // that starts draining.
  const AVPacket* input = packet != nullptr && packet->data == nullptr ? nullptr : packet;
  const int result = avcodec_send_packet(fCodec, input);
  // EAGAIN, meaning decoded frames must be received first, also returns true.
  return result >= 0 || result == AVERROR(EAGAIN);
}

int TMovieVideoDecoder::Receive(AVFrame* frame)
{
  if (fCodec == nullptr)
    return -1;
  const int result = avcodec_receive_frame(fCodec, frame);
  if (result >= 0)
    return 1;
  // AVERROR_EOF and every other error map to -1.
  return result == AVERROR(EAGAIN) ? 0 : -1;
}

void TMovieVideoDecoder::Flush()
{
  if (fCodec != nullptr)
    avcodec_flush_buffers(fCodec);
}

bool TMovieVideoDecoder::ConvertToRgb(const AVFrame* frame, uint8_t* rgb)
{
  const int width = frame->width;
  const int height = frame->height;
  fScaler = sws_getCachedContext(fScaler, width, height, AVPixelFormat(frame->format), width, height,
                                 AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
  if (fScaler == nullptr)
    return false;
  uint8_t* planes[4] = {rgb, nullptr, nullptr, nullptr};
  // One packed RGB24 plane with rows width * 3 bytes apart and no padding; a 640-wide frame gives
  // 1920-byte rows.
  int strides[4] = {width * 3, 0, 0, 0};
  sws_scale(fScaler, frame->data, frame->linesize, 0, height, planes, strides);
  return true;
}
