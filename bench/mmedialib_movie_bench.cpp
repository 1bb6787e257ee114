// Decoding and scaling the 300 pictures of a 640 x 360 movie to RGB through
// the movie player's decoding path (packet queue, video decoder, cached
// scaling context) against a plain loop over FFmpeg's libraries doing the
// same: reading, send/receive decoding with one thread and fast bilinear
// conversion to RGB. Goal: at most 1.2x. The movie is made with ffmpeg when
// the benchmarks first run; without ffmpeg the pair reports an error.
#include "mmedialib/movie_ffmpeg/movie_packet_queue.h"
#include "mmedialib/movie_ffmpeg/movie_video_decoder.h"

#include <benchmark/benchmark.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// ffmpeg's -frames:v writes exactly this many pictures into the movie.
constexpr int kFrames = 300;

class TBenchMovie
{
public:
  // If ffmpeg fails, fPath stays empty, and OpenMovie treats that as a missing movie.
  TBenchMovie()
  {
    char pattern[] = "/tmp/brdbench-movie-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      return;
    fFolder = pattern;
    const std::string path = fFolder + "/movie.mkv";
    const std::string make = "ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -frames:v " +
                             std::to_string(kFrames) + " -c:v mpeg4 -q:v 4 " + path + " >/dev/null 2>&1";
    if (std::system(make.c_str()) == 0)
      fPath = path;
  }
  ~TBenchMovie()
  {
    std::error_code error;
    if (!fFolder.empty())
      std::filesystem::remove_all(fFolder, error);
  }
  const std::string& Path() const { return fPath; }

private:
  std::string fFolder;
  std::string fPath;
};

// The movie is made once per process, on first use, and its folder is removed at exit.
const std::string& MoviePath()
{
  static TBenchMovie movie;
  return movie.Path();
}

// The movie opened for reading with its video stream; false on failure.
bool OpenMovie(AVFormatContext*& input, int& stream)
{
  input = nullptr;
  // An empty path means the movie was never made. When avformat_open_input fails, it leaves input
  // null, so there is nothing to close.
  if (MoviePath().empty() || avformat_open_input(&input, MoviePath().c_str(), nullptr, nullptr) < 0)
    return false;
  if (avformat_find_stream_info(input, nullptr) < 0)
  {
    avformat_close_input(&input);
    return false;
  }
  // The index of the best video stream, or a negative value. On failure input is closed here, so
  // callers close it only after a true return.
  stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0)
    avformat_close_input(&input);
  return stream >= 0;
}

} // namespace

static void BM_MovieDecodeToRgb(benchmark::State& state)
{
  AVFormatContext* input = nullptr;
  int stream = -1;
  if (!OpenMovie(input, stream))
  {
    state.SkipWithError("the benchmark movie could not be made or opened (ffmpeg missing?)");
    return;
  }
  AVStream* video = input->streams[stream];
  // Sized from the stream's parameters at 3 bytes per pixel: 640 * 360 * 3 = 691,200 bytes.
  std::vector<uint8_t> rgb(size_t(video->codecpar->width) * size_t(video->codecpar->height) * 3);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int64_t pictures = 0;
  for (auto _ : state)
  {
    // Seeks back to the start, so each iteration decodes the whole movie.
    av_seek_frame(input, stream, 0, AVSEEK_FLAG_BACKWARD);
    // A new decoder and queue on each iteration, matching the baseline's new codec context per
    // pass.
    TMovieVideoDecoder decoder;
    decoder.Open(video);
    TMoviePacketQueue queue;
    queue.Init();
    bool drained = false;
    while (!drained)
    {
      // The reading thread's side: packets of the stream into the queue,
      // an empty packet at the end.
      if (av_read_frame(input, packet) < 0)
        av_packet_unref(packet);
      else if (packet->stream_index != stream)
      {
        av_packet_unref(packet);
        continue;
      }
      // Put and then Get at once: the queue sees both threads' calls, but in turn on this one
      // thread.
      queue.Put(packet);
      // The video thread's side.
      queue.Get(packet, true);
      // After a flush packet the decoder is flushed, and the packet that follows in the queue is
      // used in its place.
      if (TMoviePacketQueue::IsFlushPacket(packet))
      {
        av_packet_unref(packet);
        decoder.Flush();
        queue.Get(packet, true);
      }
      // Read before Send and unref, because unref clears packet->data.
      const bool last = packet->data == nullptr;
      decoder.Send(packet);
      av_packet_unref(packet);
      int received;
      while ((received = decoder.Receive(frame)) > 0)
      {
        decoder.ConvertToRgb(frame, rgb.data());
        ++pictures;
        av_frame_unref(frame);
      }
      // Ends only once the empty end packet has been sent and Receive then returns a negative
      // value.
      drained = last && received < 0;
    }
    queue.End();
    benchmark::DoNotOptimize(rgb.data());
  }
  // Pictures per iteration: 300 when every picture of the movie decodes.
  state.counters["pictures"] = double(pictures) / double(state.iterations());
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&input);
}
BENCHMARK(BM_MovieDecodeToRgb)->Unit(benchmark::kMillisecond);

static void BM_MovieDecodeToRgb_Baseline(benchmark::State& state)
{
  AVFormatContext* input = nullptr;
  int stream = -1;
  if (!OpenMovie(input, stream))
  {
    state.SkipWithError("the benchmark movie could not be made or opened (ffmpeg missing?)");
    return;
  }
  AVStream* video = input->streams[stream];
  const AVCodec* codec = avcodec_find_decoder(video->codecpar->codec_id);
  const int width = video->codecpar->width;
  const int height = video->codecpar->height;
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int64_t pictures = 0;
  for (auto _ : state)
  {
    av_seek_frame(input, stream, 0, AVSEEK_FLAG_BACKWARD);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, video->codecpar);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    // Starts null so sws_getCachedContext creates it on the first picture and keeps it while size
    // and format stay the same.
    SwsContext* scaler = nullptr;
    bool more = true;
    while (more)
    {
      const bool read = av_read_frame(input, packet) >= 0;
      if (read && packet->stream_index != stream)
      {
        av_packet_unref(packet);
        continue;
      }
      // Sending null after the last read puts the codec into draining, so receive returns the
      // remaining pictures and then AVERROR_EOF.
      avcodec_send_packet(context, read ? packet : nullptr);
      av_packet_unref(packet);
      int received;
      while ((received = avcodec_receive_frame(context, frame)) == 0)
      {
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                      frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR,
                                      nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
        // Tightly packed rows of width * 3 bytes, written into the same buffer for every picture.
        int strides[4] = {frame->width * 3, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        ++pictures;
        av_frame_unref(frame);
      }
      // Reading continues while packets remain; after that the loop ends only when the decoder
      // reports AVERROR_EOF.
      more = read || received != AVERROR_EOF;
    }
    sws_freeContext(scaler);
    avcodec_free_context(&context);
    benchmark::DoNotOptimize(rgb.data());
  }
  state.counters["pictures"] = double(pictures) / double(state.iterations());
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&input);
}
BENCHMARK(BM_MovieDecodeToRgb_Baseline)->Unit(benchmark::kMillisecond);
