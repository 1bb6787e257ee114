// The movie player's data side: the reading thread that opens the movie and
// feeds the packet queues, the choice of the audio and subtitle streams by
// the game's language names, the audio decoding behind SDL's audio
// callback, the video decoding thread and the subtitle thread with the
// subtitles' display through the font manager.
#include "files/message.h"
#include "files/signal_slot.h"
#include "graphics/graphics_interface.h"
#include "mmedialib/movie_ffmpeg/movie_ass_text.h"
#include "mmedialib/movie_ffmpeg/movie_input.h"
#include "mmedialib/movie_ffmpeg/movie_languages.h"
#include "mmedialib/movie_ffmpeg/movie_state.h"
#include "mmedialib/movie_ffmpeg/sdl_lock.h"
#include "platform/audio_library_log.h"

// Runs the data side of the movie. MovieDecodeThread opens the input, chooses the best video
// stream and the audio and subtitle streams by language, opens a decoder and a thread for each,
// then reads packets into the audio, video and subtitle queues until aborted or played out. SDL's
// audio callback pulls audio packets, decodes and resamples them to 16-bit stereo and mixes them
// at the movie volume while advancing the audio clock. The video thread decodes, thins pictures by
// skipFrames and hands them to QueueMoviePicture; the subtitle thread decodes into a four-slot
// ring, which the main thread trims with UpdateSubpictures and draws with DrawMovieSubtitles. A
// flush packet resets a decoder, and an empty packet at end of file drains it.
extern "C"
{
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <wx/log.h>

#include <algorithm>
#include <cstring>

namespace
{

// Queued bytes of all three queues above which the reading thread waits.
constexpr int kMaxQueueSize = 15 * 1024 * 1024;
// Reserves with which the reading thread may wait.
constexpr int kMinAudioQueueSize = 320 * 1024;
// Reading pauses only when each open queue holds more than this many packets (audio: more than
// kMinAudioQueueSize bytes).
constexpr int kMinPackets = 5;
// Bytes of silence played when nothing can be decoded: paused, aborted or ended.
constexpr int kSilenceBytes = 1024;
// Samples per SDL audio buffer requested from the device.
constexpr int kAudioBufferSamples = 1024;
constexpr int kOutputChannels = 2;

// MovieDecodeThread posts the quit event for every result except READ_ABORTED, because after an
// abort the main thread is already closing.
enum TReadResult
{
  READ_ABORTED = 0,
  READ_END = 1,
  READ_ERROR = 2,
};

// Given to FFmpeg so that blocking reads return once abort is requested.
int MovieInterruptCallback(void* opaque)
{
  return static_cast<TMovieState*>(opaque)->abortRequest ? 1 : 0;
}

// True when the stream is of the media type and its "language" tag names
// the wanted language (English name, compared exactly).
bool StreamHasLanguage(const AVFormatContext* input, int index, AVMediaType type, const wxString& wanted)
{
  const AVStream* stream = input->streams[index];
  if (stream->codecpar->codec_type != type)
    return false;
  const AVDictionaryEntry* entry = av_dict_get(stream->metadata, "language", nullptr, 0);
  if (entry == nullptr)
    return false;
  // The tag's code is mapped to a name and compared exactly, so case matters.
  return LanguageNameFromCode(entry->value) == wanted;
}

// The last stream of the type with the language, or the given index.
int ChooseStreamByLanguage(const AVFormatContext* input, AVMediaType type, const wxString& language,
                           int index)
{
  // An empty language keeps the given default; otherwise the last matching stream wins. Example:
  // subtitle streams 2 and 4 both matching give 4.
  if (language.empty())
    return index;
  for (unsigned i = 0; i < input->nb_streams; ++i)
    if (StreamHasLanguage(input, int(i), type, language))
      index = int(i);
  return index;
}

// Returns an opened, single-threaded decoder with the stream's parameters and time base, or null
// if any step fails; the context is freed on failure.
AVCodecContext* OpenDecoder(const AVStream* stream)
{
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr)
    return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr)
    return nullptr;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0)
  {
    avcodec_free_context(&context);
    return nullptr;
  }
  context->pkt_timebase = stream->time_base;
  context->workaround_bugs = FF_BUG_AUTODETECT;
  context->err_recognition = AV_EF_CAREFUL;
  context->error_concealment = FF_EC_GUESS_MVS | FF_EC_DEBLOCK;
  context->thread_count = 1;
  // avcodec_free_context sets the pointer to null, so a failed open returns null.
  if (avcodec_open2(context, codec, nullptr) < 0)
    avcodec_free_context(&context);
  return context;
}

// Decodes the next audio frame into the audio buffer as signed 16-bit
// stereo. Its size in bytes, or -1 when paused, aborted or at the end.
int DecodeAudioFrame(TMovieState& state)
{
  // Follows FFmpeg's send/receive model: a ready frame is taken, otherwise the next packet is fed,
  // and the loop repeats until a frame gives samples.
  for (;;)
  {
    if (state.paused || state.audioQueue.IsAborted())
      return -1;
    const int received = avcodec_receive_frame(state.audioCodec, state.audioFrame);
    if (received == 0)
    {
      AVFrame* frame = state.audioFrame;
      // The buffer grows to the resampler's output bound and never shrinks.
      const int wanted = swr_get_out_samples(state.resampler, frame->nb_samples);
      const size_t bytes = size_t(std::max(wanted, 0)) * kOutputChannels * 2;
      if (state.audioBuffer.size() < bytes)
        state.audioBuffer.resize(bytes);
      uint8_t* out = state.audioBuffer.data();
      const int samples = swr_convert(state.resampler, &out, wanted,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      // A frame with a pts sets the clock to its start; adding the frame's duration below makes
      // audioClock the end time of the buffer. Example: 4096 bytes at 44100 Hz stereo add 4096 /
      // 176400 ≈ 0.023 s.
      if (frame->pts != AV_NOPTS_VALUE)
        state.audioClock = av_q2d(state.audioStream->time_base) * double(frame->pts);
      av_frame_unref(frame);
      if (samples <= 0)
        continue;
      const int size = samples * kOutputChannels * 2;
      state.audioClock = state.audioClock + double(size) / (2.0 * kOutputChannels * state.audioRate);
      return size;
    }
    if (received == AVERROR_EOF)
    {
      state.audioEnded = true;
      return -1;
    }
    // Any error other than EAGAIN (more input needed) resets the decoder before the next packet.
    if (received != AVERROR(EAGAIN))
      avcodec_flush_buffers(state.audioCodec);
    AVPacket* packet = state.audioPacket;
    // Blocks for a packet; a negative result means the queue was aborted.
    if (state.audioQueue.Get(packet, true) < 0)
      return -1;
    // A flush packet resets the decoder and clears the end flag, so a later drain can set it
    // again.
    if (TMoviePacketQueue::IsFlushPacket(packet))
    {
      av_packet_unref(packet);
      avcodec_flush_buffers(state.audioCodec);
      state.audioEnded = false;
      continue;
    }
    // An empty packet drains the decoder after the end of the file.
    avcodec_send_packet(state.audioCodec, packet->data != nullptr ? packet : nullptr);
    av_packet_unref(packet);
  }
}

// Queried for every mixed chunk in the audio callback; without a sound system nothing is muted.
bool AskMuted()
{
  TSignalSlot* sound = MovieContext().soundSystem;
  if (sound == nullptr)
    return false;
  TMessage request;
  request.code = MSG_SOUND_GET_MUTED;
  TMessage reply;
  sound->HandleSignal(request, reply);
  return reply.code == MSG_SOUND_GET_MUTED && reply.int0 != 0;
}

// Runs on SDL's audio thread. The output is cleared first because SDL_MixAudio adds to it. Each
// pass refills the buffer when it is used up, with silence if decoding gives nothing, and mixes as
// much as fits. Example: a 4096-byte request with 1000 bytes left mixes 1000, then decodes the
// next frame.
void MovieAudioCallback(void* opaque, Uint8* stream, int length)
{
  auto& state = *static_cast<TMovieState*>(opaque);
  std::memset(stream, 0, size_t(length));
  while (length > 0)
  {
    if (state.audioBufferIndex >= state.audioBufferSize)
    {
      const int size = DecodeAudioFrame(state);
      if (size < 0)
      {
        if (state.audioBuffer.size() < size_t(kSilenceBytes))
          state.audioBuffer.resize(kSilenceBytes);
        std::memset(state.audioBuffer.data(), 0, kSilenceBytes);
        state.audioBufferSize = kSilenceBytes;
      }
      else
        state.audioBufferSize = size;
      state.audioBufferIndex = 0;
    }
    const int chunk = std::min(length, state.audioBufferSize - state.audioBufferIndex);
    // Muting mixes at volume 0, so the samples are still consumed and the audio clock keeps
    // running.
    const int volume = AskMuted() ? 0 : MovieContext().mixVolume.load();
    SDL_MixAudio(stream, state.audioBuffer.data() + state.audioBufferIndex, Uint32(chunk), volume);
    length -= chunk;
    stream += chunk;
    state.audioBufferIndex = state.audioBufferIndex + chunk;
  }
}

// Takes packets from the video queue, waiting while paused, until the queue is aborted or
// QueueMoviePicture fails, and passes every picture it keeps to the main thread's slot.
int MovieVideoThread(void* opaque)
{
  auto& state = *static_cast<TMovieState*>(opaque);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  const double timeBase = av_q2d(state.videoStream->time_base);
  bool stop = false;
  while (!stop)
  {
    while (state.paused && !state.videoQueue.IsAborted())
      SDL_Delay(10);
    if (state.videoQueue.Get(packet, true) < 0)
      break;
    // On a flush the thread waits for the slot to empty, then resets the timing state so the next
    // picture's delay starts from the current wall time.
    if (TMoviePacketQueue::IsFlushPacket(packet))
    {
      av_packet_unref(packet);
      state.videoDecoder.Flush();
      TSdlLock hold(state.pictureMutex);
      while (state.pictureCount > 0 && !state.videoQueue.IsAborted())
        SDL_CondWait(state.pictureCond, state.pictureMutex);
      state.videoCurrentPos = -1;
      state.frameLastPts = kNoFramePts;
      state.frameLastDelay = 0;
      state.frameTimer = MovieWallClock();
      state.skipFrames = 1.0f;
      state.skipFramesIndex = 0;
      state.videoEnded = false;
      continue;
    }
    // An empty packet is the drain sent at end of file. Frames are taken until Receive gives 0 or
    // a negative value, and a negative value after the drain marks the video as ended.
    const bool drain = packet->data == nullptr;
    const int64_t position = packet->pos;
    state.videoDecoder.Send(packet);
    av_packet_unref(packet);
    for (;;)
    {
      const int received = state.videoDecoder.Receive(frame);
      if (received == 0)
        break;
      if (received < 0)
      {
        if (drain)
          state.videoEnded = true;
        break;
      }
      // A frame without a best-effort timestamp gets 0, which QueueMoviePicture replaces by the
      // predicted clock.
      int64_t timestamp = frame->best_effort_timestamp;
      if (timestamp == AV_NOPTS_VALUE)
        timestamp = 0;
      // Shows about one picture in every skip-frames pictures.
      state.skipFramesIndex += 1;
      // With skipFrames at 1.25 the index reaches 2 on the second picture and keeps 0.75, and so
      // on: four of every five pictures are shown. At 1 or below every picture is shown, since the
      // index drops by at least 1.
      const float skip = state.skipFrames;
      bool show = false;
      if (state.skipFramesIndex >= skip)
      {
        state.skipFramesIndex -= std::max(skip, 1.0f);
        show = true;
      }
      else
        MovieContext().skippedPictures += 1;
      if (show && QueueMoviePicture(state, frame, double(timestamp) * timeBase, position) < 0)
        stop = true;
      av_frame_unref(frame);
      if (stop)
        break;
    }
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  return 0;
}

// Decodes subtitle packets into the ring slot at subpictureWrite, waiting while all four slots are
// full; only a decoded subtitle advances the write position.
int MovieSubtitleThread(void* opaque)
{
  auto& state = *static_cast<TMovieState*>(opaque);
  AVPacket* packet = av_packet_alloc();
  const double timeBase = av_q2d(state.subtitleStream->time_base);
  for (;;)
  {
    while (state.paused && !state.subtitleQueue.IsAborted())
      SDL_Delay(10);
    if (state.subtitleQueue.Get(packet, true) < 0)
      break;
    if (TMoviePacketQueue::IsFlushPacket(packet))
    {
      av_packet_unref(packet);
      avcodec_flush_buffers(state.subtitleCodec);
      continue;
    }
    {
      TSdlLock hold(state.subpictureMutex);
      // UpdateSubpictures frees slots and signals; an abort ends the wait.
      while (state.subpictureCount >= kSubpictureQueueSize && !state.subtitleQueue.IsAborted())
        SDL_CondWait(state.subpictureCond, state.subpictureMutex);
    }
    if (state.subtitleQueue.IsAborted())
    {
      av_packet_unref(packet);
      break;
    }
    // Packets without a pts are placed at time 0.
    const double pts = packet->pts != AV_NOPTS_VALUE ? double(packet->pts) * timeBase : 0;
    TMovieSubpicture& slot = state.subpictures[state.subpictureWrite];
    int got = 0;
    if (packet->data != nullptr &&
        avcodec_decode_subtitle2(state.subtitleCodec, &slot.subtitle, &got, packet) >= 0 && got != 0)
    {
      // Bitmap subtitles come as format 0, text subtitles as format 1; only
      // the rectangles with text are drawn.
      slot.pts = pts;
      TSdlLock hold(state.subpictureMutex);
      // The slot is published under the mutex only after decoding; the main thread reads slots
      // only up to subpictureCount, so it never reads the slot being filled.
      state.subpictureWrite = (state.subpictureWrite + 1) % kSubpictureQueueSize;
      state.subpictureCount += 1;
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return 0;
}

// Opens the stream's decoder and, for audio, SDL's audio output; starts the
// stream's thread. False when it cannot be opened.
bool OpenStreamComponent(TMovieState& state, int index)
{
  AVFormatContext* input = state.input;
  if (index < 0 || unsigned(index) >= input->nb_streams)
    return false;
  AVStream* stream = input->streams[index];
  switch (stream->codecpar->codec_type)
  {
  case AVMEDIA_TYPE_AUDIO:
  {
    AVCodecContext* codec = OpenDecoder(stream);
    if (codec == nullptr)
      return false;
    const int channels = codec->ch_layout.nb_channels;
    if (codec->sample_rate < 1 || channels < 1)
    {
      wxLogError("Invalid sample rate or channel count");
      avcodec_free_context(&codec);
      return false;
    }
    // The resampler keeps the sample rate and changes only the layout and sample format, to
    // interleaved signed 16-bit stereo, matching the device format below.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* resampler = nullptr;
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, codec->sample_rate, &codec->ch_layout,
                            codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0)
    {
      wxLogError("Invalid sample rate or channel count");
      swr_free(&resampler);
      avcodec_free_context(&codec);
      return false;
    }
    SDL_AudioSpec wanted;
    std::memset(&wanted, 0, sizeof wanted);
    wanted.freq = codec->sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kAudioBufferSamples;
    wanted.callback = MovieAudioCallback;
    wanted.userdata = &state;
    // The state is filled in before the device is opened and unpaused, because the callback reads
    // these fields.
    state.audioCodec = codec;
    state.resampler = resampler;
    state.audioRate = codec->sample_rate;
    state.audioChannels = kOutputChannels;
    state.audioStream = stream;
    state.audioFrame = av_frame_alloc();
    state.audioPacket = av_packet_alloc();
    state.audioBufferSize = 0;
    state.audioBufferIndex = 0;
    state.audioEnded = false;
    state.audioQueue.Init();
    // Without a sound device only the line below reaches the terminal.
    QuietAudioLibraryLog();
    // With no obtained spec given, SDL converts to the wanted spec and fills in wanted.size.
    if (SDL_OpenAudio(&wanted, nullptr) < 0)
    {
      wxLogError("SDL_OpenAudio: %s", SDL_GetError());
      state.audioQueue.End();
      av_frame_free(&state.audioFrame);
      av_packet_free(&state.audioPacket);
      swr_free(&state.resampler);
      avcodec_free_context(&state.audioCodec);
      state.audioStream = nullptr;
      return false;
    }
    state.audioHardwareBufferSize = int(wanted.size);
    // Only opened streams are read, since OpenAndReadMovie set every stream to discard.
    stream->discard = AVDISCARD_DEFAULT;
    // audioIndex is set last, so ReadPackets queues audio only once the decoder is ready.
    state.audioIndex = index;
    SDL_PauseAudio(0);
    return true;
  }
  case AVMEDIA_TYPE_VIDEO:
    if (!state.videoDecoder.Open(stream))
      return false;
    stream->discard = AVDISCARD_DEFAULT;
    state.videoStream = stream;
    state.videoEnded = false;
    state.videoQueue.Init();
    state.videoIndex = index;
    // The thread uses videoStream and the decoder, so it starts after they are set.
    state.videoThread = SDL_CreateThread(MovieVideoThread, &state);
    return state.videoThread != nullptr;
  case AVMEDIA_TYPE_SUBTITLE:
    state.subtitleCodec = OpenDecoder(stream);
    if (state.subtitleCodec == nullptr)
      return false;
    stream->discard = AVDISCARD_DEFAULT;
    state.subtitleStream = stream;
    state.subtitleQueue.Init();
    state.subtitleIndex = index;
    state.subtitleThread = SDL_CreateThread(MovieSubtitleThread, &state);
    return state.subtitleThread != nullptr;
  default:
    return false;
  }
}

// Called by the reading thread at its end. Each case first aborts the queue so that blocked
// threads or the callback return, wakes any waiters, joins or stops the thread, then frees the
// decoder; finally the stream is marked discarded.
void CloseStreamComponent(TMovieState& state, int index)
{
  AVFormatContext* input = state.input;
  if (index < 0 || unsigned(index) >= input->nb_streams)
    return;
  AVStream* stream = input->streams[index];
  switch (stream->codecpar->codec_type)
  {
  case AVMEDIA_TYPE_AUDIO:
    // Closing the audio device waits for the callback to finish, so the decoder can be freed after
    // it.
    state.audioQueue.Abort();
    SDL_CloseAudio();
    state.audioIndex = -1;
    state.audioQueue.End();
    av_frame_free(&state.audioFrame);
    av_packet_free(&state.audioPacket);
    swr_free(&state.resampler);
    avcodec_free_context(&state.audioCodec);
    state.audioStream = nullptr;
    break;
  case AVMEDIA_TYPE_VIDEO:
    state.videoQueue.Abort();
    {
      TSdlLock hold(state.pictureMutex);
      SDL_CondSignal(state.pictureCond);
    }
    if (state.videoThread != nullptr)
      SDL_WaitThread(state.videoThread, nullptr);
    state.videoThread = nullptr;
    state.videoIndex = -1;
    state.videoQueue.End();
    state.videoDecoder.Close();
    state.videoStream = nullptr;
    break;
  case AVMEDIA_TYPE_SUBTITLE:
    state.subtitleQueue.Abort();
    {
      TSdlLock hold(state.subpictureMutex);
      // Tells UpdateSubpictures to free the queued subpictures on the main thread.
      state.subtitleStreamChanged = true;
      SDL_CondSignal(state.subpictureCond);
    }
    if (state.subtitleThread != nullptr)
      SDL_WaitThread(state.subtitleThread, nullptr);
    state.subtitleThread = nullptr;
    state.subtitleIndex = -1;
    state.subtitleQueue.End();
    avcodec_free_context(&state.subtitleCodec);
    state.subtitleStream = nullptr;
    break;
  default:
    break;
  }
  stream->discard = AVDISCARD_ALL;
}

// True when everything read has been played: the queues are empty, the
// decoders have given out their last pictures and samples and the last
// picture has been shown.
bool MoviePlayedOut(TMovieState& state)
{
  if (state.audioQueue.GetCount() > 0 || state.videoQueue.GetCount() > 0 ||
      state.subtitleQueue.GetCount() > 0)
    return false;
  if (state.audioIndex >= 0 && !state.audioEnded)
    return false;
  if (state.videoIndex >= 0)
  {
    if (!state.videoEnded)
      return false;
    // The last picture counts as shown only once the main thread has freed the slot.
    TSdlLock hold(state.pictureMutex);
    if (state.pictureCount > 0)
      return false;
  }
  return true;
}

// Loops until abort or until everything has played out, pausing the input along with the player
// and waiting whenever the queues are full enough.
TReadResult ReadPackets(TMovieState& state)
{
  AVFormatContext* input = state.input;
  AVPacket* packet = av_packet_alloc();
  bool endOfFile = false;
  bool drainSent = false;
  TReadResult result = READ_ABORTED;
  while (!state.abortRequest)
  {
    const bool paused = state.paused;
    // av_read_pause's result is kept for ToggleMoviePause, which treats ENOSYS specially on
    // resume.
    if (paused != state.lastPaused)
    {
      state.lastPaused = paused;
      if (paused)
        state.readPauseResult = av_read_pause(input);
      else
        av_read_play(input);
    }
    const bool hasAudio = state.audioIndex >= 0;
    const bool hasVideo = state.videoIndex >= 0;
    const bool hasSubtitles = state.subtitleIndex >= 0;
    const int total = state.audioQueue.GetSize() + state.videoQueue.GetSize() + state.subtitleQueue.GetSize();
    // Waits when the queues hold over 15 MiB in total, or when every open queue holds its reserve:
    // more than 320 KiB of audio and more than 5 video and 5 subtitle packets.
    if (total > kMaxQueueSize || ((!hasAudio || state.audioQueue.GetSize() > kMinAudioQueueSize) &&
                                  (!hasVideo || state.videoQueue.GetCount() > kMinPackets) &&
                                  (!hasSubtitles || state.subtitleQueue.GetCount() > kMinPackets)))
    {
      SDL_Delay(10);
      continue;
    }
    // After end of file nothing more is read: empty packets are queued once, and the thread then
    // polls every 10 ms until everything has played out.
    if (endOfFile)
    {
      if (!drainSent)
      {
        // Empty packets make the decoders give out what they still hold.
        av_packet_unref(packet);
        if (hasVideo)
          state.videoQueue.Put(packet);
        if (hasAudio)
          state.audioQueue.Put(packet);
        drainSent = true;
      }
      SDL_Delay(10);
      if (MoviePlayedOut(state))
      {
        result = READ_END;
        break;
      }
      continue;
    }
    const int read = av_read_frame(input, packet);
    if (read < 0)
    {
      // End of file shows as AVERROR_EOF or as a set end flag on the I/O context. An I/O error
      // parks the thread until abort, and other errors are retried after 100 ms.
      if (read == AVERROR_EOF || (input->pb != nullptr && avio_feof(input->pb)))
        endOfFile = true;
      else if (input->pb != nullptr && input->pb->error != 0)
      {
        while (!state.abortRequest)
          SDL_Delay(100);
        break;
      }
      else
        SDL_Delay(100);
      continue;
    }
    // Packets of all other streams are dropped.
    if (packet->stream_index == state.audioIndex)
      state.audioQueue.Put(packet);
    else if (packet->stream_index == state.videoIndex)
      state.videoQueue.Put(packet);
    else if (packet->stream_index == state.subtitleIndex)
      state.subtitleQueue.Put(packet);
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return result;
}

// Returns READ_ERROR when nothing can be opened, else ReadPackets' result. state.input is set once
// the input is open, so MovieDecodeThread can close it.
TReadResult OpenAndReadMovie(TMovieState& state)
{
  const TMoviePlayerContext& context = MovieContext();
  AVFormatContext* input = avformat_alloc_context();
  if (input == nullptr)
    return READ_ERROR;
  input->interrupt_callback.callback = MovieInterruptCallback;
  input->interrupt_callback.opaque = &state;
  // A protected movie is read through custom I/O on the reader instead of FFmpeg opening the file
  // itself.
  if (state.reader != nullptr)
  {
    state.io = CreateMovieReaderContext(*state.reader);
    input->pb = state.io;
    input->flags |= AVFMT_FLAG_CUSTOM_IO;
  }
  const wxString fileName = wxString::FromUTF8(state.fileName.c_str());
  // On failure avformat_open_input frees the context it was given.
  if (avformat_open_input(&input, state.fileName.c_str(), nullptr, nullptr) < 0)
  {
    wxLogWarning("Could not open video file '%s'", fileName);
    return READ_ERROR;
  }
  state.input = input;
  if (avformat_find_stream_info(input, nullptr) < 0)
  {
    wxLogWarning("Could not find codec parameters '%s'", fileName);
    return READ_ERROR;
  }
  // Every stream starts discarded, and OpenStreamComponent enables each one it opens.
  for (unsigned i = 0; i < input->nb_streams; ++i)
    input->streams[i]->discard = AVDISCARD_ALL;
  const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // The audio stream is chosen as related to the video stream; a language match then overrides
  // that choice.
  int audio = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
  const int subtitles = ChooseStreamByLanguage(input, AVMEDIA_TYPE_SUBTITLE, context.subtitleLanguage, -1);
  audio = ChooseStreamByLanguage(input, AVMEDIA_TYPE_AUDIO, context.audioLanguage, audio);

  if (audio >= 0)
    OpenStreamComponent(state, audio);
  if (video >= 0)
    OpenStreamComponent(state, video);
  // The refresh thread starts whether or not a stream opened; it stops on abort.
  StartMovieRefreshThread(state);
  if (subtitles >= 0)
    OpenStreamComponent(state, subtitles);
  // At least one of audio or video must have opened.
  if (state.videoIndex < 0 && state.audioIndex < 0)
  {
    wxLogError("%s: could not open codecs", fileName);
    return READ_ERROR;
  }
  return ReadPackets(state);
}

} // namespace

// Body of the reading thread that OpenMovieStream starts. Afterwards it closes every opened
// stream, which joins the video and subtitle threads and stops audio, then closes the input and
// the custom I/O.
int MovieDecodeThread(void* opaque)
{
  auto& state = *static_cast<TMovieState*>(opaque);
  state.videoIndex = state.audioIndex = state.subtitleIndex = -1;
  const TReadResult result = OpenAndReadMovie(state);
  if (state.input != nullptr)
  {
    CloseStreamComponent(state, state.audioIndex);
    CloseStreamComponent(state, state.videoIndex);
    CloseStreamComponent(state, state.subtitleIndex);
    avformat_close_input(&state.input);
  }
  FreeMovieReaderContext(state.io);
  // After an abort the main thread is already closing, so no quit event is posted.
  if (result != READ_ABORTED)
    PushMovieEvent(kMovieQuitEvent, &state);
  return 0;
}

// Frees each subpicture whose display has ended or whose successor has started, judged by the
// shown video pts; the start and end times are milliseconds added to the packet pts. Example: pts
// 10 s with end_display_time 3000 is freed once the video passes 13 s.
void UpdateSubpictures(TMovieState& state)
{
  TSdlLock hold(state.subpictureMutex);
  // After a stream change the whole ring is freed here on the main thread, and the waiting
  // subtitle thread is woken.
  if (state.subtitleStreamChanged)
  {
    ClearSubpictures(state);
    state.subtitleStreamChanged = false;
    SDL_CondSignal(state.subpictureCond);
    return;
  }
  const double now = state.videoCurrentPts;
  while (state.subpictureCount > 0)
  {
    TMovieSubpicture& current = state.subpictures[state.subpictureRead];
    const TMovieSubpicture* next = state.subpictureCount > 1
                                       ? &state.subpictures[(state.subpictureRead + 1) % kSubpictureQueueSize]
                                       : nullptr;
    const bool ended = now > current.pts + current.subtitle.end_display_time / 1000.0;
    const bool replaced = next != nullptr && now > next->pts + next->subtitle.start_display_time / 1000.0;
    if (!ended && !replaced)
      break;
    avsubtitle_free(&current.subtitle);
    state.subpictureRead = (state.subpictureRead + 1) % kSubpictureQueueSize;
    state.subpictureCount -= 1;
    SDL_CondSignal(state.subpictureCond);
  }
}

namespace
{

// Plain text is used first, else the text taken from the ASS line; a rectangle that gives no text
// draws nothing.
void DrawSubtitleRect(const AVSubtitleRect& rect)
{
  std::string text;
  if (rect.text != nullptr && rect.text[0] != '\0')
    text = rect.text;
  else if (rect.ass != nullptr)
    text = ExtractAssText(rect.ass).value_or(std::string());
  const wxString wide = wxString::FromUTF8(text.c_str());
  const TMoviePlayerContext& context = MovieContext();
  if (wide.empty() || context.fontManager == nullptr)
    return;
  TMessage request;
  request.code = MSG_DRAW_TEXT_LINES;
  request.text = wide;
  request.int0 = context.subtitleX;
  request.int1 = context.subtitleY;
  const TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  // (-1, -1) means centred 100 px above the bottom of the render area, for example (640, 620) at
  // 1280x720.
  if (context.subtitleX == -1 && context.subtitleY == -1 && renderer != nullptr)
  {
    request.int0 = renderer->GetRenderWidth() / 2;
    request.int1 = renderer->GetRenderHeight() - 100;
  }
  TMessage reply;
  context.fontManager->HandleSignal(request, reply);
}

} // namespace

// Nothing is drawn before the current subpicture's start time, so an early subtitle waits for its
// picture.
void DrawMovieSubtitles(TMovieState& state, double picturePts)
{
  if (state.subtitleIndex < 0)
    return;
  TSdlLock hold(state.subpictureMutex);
  if (state.subpictureCount == 0)
    return;
  const TMovieSubpicture& current = state.subpictures[state.subpictureRead];
  if (picturePts < current.pts + current.subtitle.start_display_time / 1000.0)
    return;
  for (unsigned i = 0; i < current.subtitle.num_rects; ++i)
    if (current.subtitle.rects[i] != nullptr)
      DrawSubtitleRect(*current.subtitle.rects[i]);
}
