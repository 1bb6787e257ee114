// The movie player's entry, its picture side, clocks, pause and event loop.
// The data side (reading, stream choice, decoding, audio and subtitles) is
// in movie_streams.cpp.
#include "mmedialib/movie_ffmpeg/movie_player.h"

#include "files/data_file.h"
#include "files/message.h"
#include "files/movie_part_file.h"
#include "files/signal_slot.h"
#include "graphics/graphics_interface.h"
#include "mmedialib/movie_ffmpeg/movie_state.h"
#include "mmedialib/movie_ffmpeg/sdl_lock.h"
#include "platform/clock.h"
#include "platform/safe_file.h"

// Plays one movie on the main thread. PlayMovie fills the process-wide context and picks how the
// file is read; RunMoviePlayer opens the state, which starts the reading thread, then runs an SDL
// event loop until the movie ends, Escape is pressed or a quit arrives. The video thread hands
// each kept frame to QueueMoviePicture, which converts it into the single RGB buffer and fills the
// one picture slot; when the frame size changes it first asks the main thread, by an event, to
// reallocate. A refresh thread posts refresh events, and RefreshMovieVideo then shows or drops the
// slot's picture by its target time and frees the slot. The master clock is the audio position
// when audio is open, else the video pts plus drift, and resuming from a pause shifts the frame
// timer by the paused time.
extern "C"
{
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{

// Asked of the sound system: the movie volume 0..100.
constexpr int kAskMovieVolume = 4102;
// File name under which ExtractToTempFile writes a container entry; PlayMovie removes that file
// after playing.
constexpr const char* kExtractedMovieName = "ebv.vid";
// Pictures later than this are dropped.
constexpr double kDropLateness = 0.5;
// A pts difference outside (0, 10 s) is no frame delay.
constexpr double kMaxFrameDelay = 10.0;
// The smallest gap between the video and master clocks that ComputeTargetTime corrects; when the
// frame delay is larger, the delay is used as the threshold instead.
constexpr double kSyncThreshold = 0.01;
// Gaps of this many seconds or more are left uncorrected, so a jump in either clock neither stalls
// nor rushes the pictures.
constexpr double kNoSyncThreshold = 10.0;
// The rate at which skipFrames changes: each late picture multiplies it by 1.05, and each picture
// queued while the slot is full and no refresh is pending multiplies it by 0.95, never below 0.95.
constexpr float kSkipFactor = 0.05f;
// The refresh thread's sleep between checks; it posts a new refresh event only after the previous
// one has been handled.
constexpr int kRefreshIntervalMs = 2;

// Set by SetMoviePassword and passed to TMoviePartFile::Open for protected movies.
wxString gMoviePassword;

// The state that is open; OpenMovieStream sets it, and a failed open or CloseMovieStream clears
// it.
TMovieState* gCurrentState = nullptr;

// The movie volume of the sound system, 100 without one.
int AskMovieVolume(TSignalSlot* soundSystem)
{
  // Without a sound system the movie plays at full volume.
  if (soundSystem == nullptr)
    return 100;
  TMessage request;
  request.code = kAskMovieVolume;
  TMessage reply;
  soundSystem->HandleSignal(request, reply);
  // A reply that does not echo the request code counts as no answer and gives 100.
  return reply.code == kAskMovieVolume ? reply.int0 : 100;
}

// Releases the one picture slot after it is shown or dropped, and wakes the video thread waiting
// in QueueMoviePicture; the count never goes below zero.
void SignalPictureFreed(TMovieState& state)
{
  TSdlLock hold(state.pictureMutex);
  state.pictureCount = std::max(0, state.pictureCount - 1);
  SDL_CondSignal(state.pictureCond);
}

// The time at which the picture is due (video thread, picture mutex held).
double ComputeTargetTime(TMovieState& state, double pts)
{
  // The delay is the pts step from the previous picture. A step of zero or less, or of 10 s or
  // more, reuses the last good delay; this covers the first picture after kNoFramePts. Example:
  // pts 1.04 after 1.00 gives 0.04 s, which is stored.
  double delay = pts - state.frameLastPts;
  if (delay <= 0 || delay >= kMaxFrameDelay)
    delay = state.frameLastDelay;
  else
    state.frameLastDelay = delay;
  state.frameLastPts = pts;

  // Video is synced to the master clock only when an audio stream is open; otherwise the frame
  // timer just advances by the delay.
  if (state.audioIndex >= 0)
  {
    // A positive diff means the video clock is ahead of the audio clock.
    const double diff = GetVideoClock(state) - GetMasterClock(state);
    const double threshold = std::max(kSyncThreshold, delay);
    if (std::fabs(diff) < kNoSyncThreshold)
    {
      // Video that is behind by at least the threshold is shown at once (delay 0), and video that
      // is ahead by it waits twice the delay. Example: with delay 0.04, diff -0.06 gives 0, and
      // diff 0.05 gives 0.08.
      if (diff <= -threshold)
        delay = 0;
      else if (diff >= threshold)
        delay = 2 * delay;
    }
  }
  // The frame timer sums the delays from the wall time set at open or after a flush, so the
  // returned target is an absolute wall time.
  state.frameTimer = state.frameTimer + delay;
  return state.frameTimer;
}

// Runs on the main thread in answer to kMovieAllocEvent. It recreates the renderer's video texture
// and the RGB buffer for the size the video thread left in allocWidth and allocHeight.
void AllocMoviePicture(TMovieState& state)
{
  TMoviePicture& picture = state.picture;
  TMoviePlayerContext& context = MovieContext();
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  // Any previous allocation is torn down first; the frame only marks the slot as allocated.
  if (picture.frame != nullptr)
  {
    av_frame_free(&picture.frame);
    context.rgbBuffer.clear();
    if (renderer != nullptr)
      renderer->DeleteVideoTexture();
  }
  picture.frame = av_frame_alloc();
  {
    TSdlLock hold(state.pictureMutex);
    picture.width = state.allocWidth;
    picture.height = state.allocHeight;
    picture.pixelFormat = state.allocFormat;
  }
  // The buffer holds three bytes per pixel and is zeroed; 640x480 gives 921600 bytes. The video
  // thread checks this size before converting into the buffer.
  context.rgbBuffer.assign(size_t(picture.width) * size_t(picture.height) * 3, 0);
  if (renderer != nullptr)
    renderer->CreateVideoTexture(picture.width, picture.height, true);
  // Setting allocated under the mutex and then signalling releases the video thread waiting in
  // QueueMoviePicture.
  TSdlLock hold(state.pictureMutex);
  picture.allocated = true;
  SDL_CondSignal(state.pictureCond);
}

// Draws the RGB buffer, then the due subtitle over it, between BeginFrame and EndFrame. Nothing is
// drawn before the first allocation or without a renderer.
void DisplayMovieFrame(TMovieState& state)
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (state.picture.frame == nullptr || renderer == nullptr)
    return;
  renderer->BeginFrame();
  renderer->DrawVideoFrame(MovieContext().rgbBuffer.data());
  DrawMovieSubtitles(state, state.picture.pts);
  renderer->EndFrame();
}

// Called for each refresh event. It loops, so after a drop a picture queued meanwhile is checked
// in the same call.
void RefreshMovieVideo(TMovieState& state)
{
  // While paused the picture in the queue waits (the last one stays).
  if (state.videoIndex < 0 || state.paused)
    return;
  for (;;)
  {
    {
      TSdlLock hold(state.pictureMutex);
      if (state.pictureCount == 0)
        return;
    }
    const TMoviePicture& picture = state.picture;
    const double time = MovieWallClock();
    // A picture that is not yet due stays in the slot for a later refresh.
    if (time < picture.targetClock)
      return;
    // Records the shown pts and its drift against wall time; GetVideoClock extrapolates the video
    // clock from these.
    state.videoCurrentPts = picture.pts;
    state.videoCurrentPtsDrift = picture.pts - time;
    state.videoCurrentPos = picture.pos;
    // nextTarget estimates when the following picture is due: this picture's target plus how far
    // videoClock has already run past its pts.
    const double nextTarget = picture.targetClock + state.videoClock - picture.pts;
    // A picture past the next target is late, and skipFrames grows by 5% so the video thread skips
    // more; one over 0.5 s past it is dropped without being drawn.
    if (time > nextTarget)
    {
      MovieContext().latePictures += 1;
      state.skipFrames = state.skipFrames * (1.0f + kSkipFactor);
      if (time > nextTarget + kDropLateness)
      {
        MovieContext().droppedPictures += 1;
        SignalPictureFreed(state);
        continue;
      }
    }
    UpdateSubpictures(state);
    DisplayMovieFrame(state);
    MovieContext().shownPictures += 1;
    SignalPictureFreed(state);
  }
}

// The space bar toggles this on the main thread; going into pause changes only the flag. On
// resume, pausedFor = now + drift - pts, which is the wall time since the last picture was shown
// (drift = pts - show time); the frame timer and any queued target are moved by it.
void ToggleMoviePause(TMovieState& state)
{
  if (state.paused)
  {
    const double now = MovieWallClock();
    const double pausedFor = now + state.videoCurrentPtsDrift - state.videoCurrentPts;
    state.frameTimer = state.frameTimer + pausedFor;
    {
      // A picture queued before or during the pause is due that much later
      // too; otherwise it would count as late and make the decoder skip.
      TSdlLock hold(state.pictureMutex);
      if (state.pictureCount > 0)
        state.picture.targetClock += pausedFor;
    }
    // Unless pausing the input returned ENOSYS, the pts jumps by the paused time and the drift
    // stays the same; with ENOSYS the clock resumes from the frozen pts. In both cases the drift
    // is recomputed from now.
    if (state.readPauseResult != AVERROR(ENOSYS))
      state.videoCurrentPts = state.videoCurrentPtsDrift + now;
    state.videoCurrentPtsDrift = state.videoCurrentPts - now;
  }
  state.paused = !state.paused;
}

// The exchange on refreshPending keeps at most one refresh event waiting; the event loop clears
// the flag after handling the event. The thread stops once abortRequest is set.
int MovieRefreshThread(void* argument)
{
  auto& state = *static_cast<TMovieState*>(argument);
  while (!state.abortRequest)
  {
    if (!state.refreshPending.exchange(true))
      PushMovieEvent(kMovieRefreshEvent, &state);
    SDL_Delay(kRefreshIntervalMs);
  }
  return 0;
}

// Keeps the sound system's muted state equal to the wish to be muted: the
// window has no input focus.
void FollowInputFocus()
{
  TSignalSlot* sound = MovieContext().soundSystem;
  if (sound == nullptr)
    return;
  TMessage request;
  request.code = MSG_SOUND_GET_MUTED;
  TMessage reply;
  sound->HandleSignal(request, reply);
  const bool muted = reply.code == MSG_SOUND_GET_MUTED && reply.int0 != 0;
  // Having no input focus means muting is wished; the set message is sent only when the state
  // differs from it.
  const bool wish = (SDL_GetAppState() & SDL_APPINPUTFOCUS) == 0;
  if (muted == wish)
    return;
  TMessage set;
  set.code = MSG_SOUND_SET_MUTED;
  set.int0 = wish ? 1 : 0;
  TMessage ignored;
  sound->HandleSignal(set, ignored);
}

// The new state is held in a unique_ptr until the reading thread runs, then released to the
// caller, who must pass it to CloseMovieStream. The file name is cut to 1024 characters.
TMovieState* OpenMovieStream(const std::string& fileName, TMoviePartFile* reader)
{
  auto state = std::make_unique<TMovieState>();
  state->fileName = fileName.substr(0, 1024);
  state->reader = reader;
  state->pictureMutex = SDL_CreateMutex();
  state->pictureCond = SDL_CreateCond();
  state->subpictureMutex = SDL_CreateMutex();
  state->subpictureCond = SDL_CreateCond();
  // Starting the frame timer at the current wall time makes the first picture due at about once.
  state->frameTimer = MovieWallClock();
  gCurrentState = state.get();
  state->readThread = SDL_CreateThread(MovieDecodeThread, state.get());
  // If the thread cannot start, the sync objects are destroyed, the unique_ptr frees the state,
  // and the caller gets null and plays nothing.
  if (state->readThread == nullptr)
  {
    wxLogError("Cannot start the movie's reading thread: %s", SDL_GetError());
    SDL_DestroyCond(state->pictureCond);
    SDL_DestroyMutex(state->pictureMutex);
    SDL_DestroyCond(state->subpictureCond);
    SDL_DestroyMutex(state->subpictureMutex);
    gCurrentState = nullptr;
    return nullptr;
  }
  return state.release();
}

// Sets abortRequest, which also ends FFmpeg's blocking calls through the interrupt callback and
// stops the refresh thread. It then wakes the video thread and joins the reading thread before
// freeing the picture, the subtitles and the sync objects.
void CloseMovieStream(TMovieState* state)
{
  state->abortRequest = true;
  {
    // Wake a video thread waiting for the picture slot.
    TSdlLock hold(state->pictureMutex);
    SDL_CondSignal(state->pictureCond);
  }
  // The reading thread must end first, because its stream teardown still uses the mutexes
  // destroyed below.
  SDL_WaitThread(state->readThread, nullptr);
  if (state->refreshThread != nullptr)
    SDL_WaitThread(state->refreshThread, nullptr);
  av_frame_free(&state->picture.frame);
  ClearSubpictures(*state);
  SDL_DestroyMutex(state->pictureMutex);
  SDL_DestroyCond(state->pictureCond);
  SDL_DestroyMutex(state->subpictureMutex);
  SDL_DestroyCond(state->subpictureCond);
  gCurrentState = nullptr;
  delete state;
}

// Runs until the movie ends, Escape is pressed or the player is asked to
// quit; returns true for the quit request, which the game must still see.
bool MovieEventLoop(TMovieState& state)
{
  SDL_Event event;
  for (;;)
  {
    // A failed wait ends the movie as if Escape had been pressed.
    if (SDL_WaitEvent(&event) == 0)
      return false;
    switch (event.type)
    {
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_ESCAPE)
        return false;
      if (event.key.keysym.sym == SDLK_SPACE)
        ToggleMoviePause(state);
      break;
    case SDL_QUIT:
      return true;
    // Every movie event carries its state in data1, and events of any other state are ignored.
    case kMovieQuitEvent:
      if (event.user.data1 == &state)
        return false;
      break;
    case kMovieAllocEvent:
      if (event.user.data1 == &state)
        AllocMoviePicture(state);
      break;
    case kMovieRefreshEvent:
      if (event.user.data1 == &state)
      {
        FollowInputFocus();
        RefreshMovieVideo(state);
        // The flag is cleared only after the refresh, so the refresh thread posts no second event
        // meanwhile; QueueMoviePicture reads it to tell whether the main thread keeps up.
        state.refreshPending = false;
      }
      break;
    default:
      break;
    }
  }
}

// Runs one movie from opening to closing.
int RunMoviePlayer(const std::string& fileName, TMoviePartFile* reader)
{
  // Only panic-level messages from FFmpeg are logged. The earlier states of the three event types
  // below are kept so they can be restored after the movie.
  av_log_set_level(AV_LOG_PANIC);
  const Uint8 active = SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);
  const Uint8 wm = SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  const Uint8 user = SDL_EventState(SDL_USEREVENT, SDL_IGNORE);
  // Touches the shared flush packet before any thread starts.
  TMoviePacketQueue::GetFlushPacket();
  TMovieState* state = OpenMovieStream(fileName, reader);
  bool quitRequested = false;
  if (state != nullptr)
  {
    quitRequested = MovieEventLoop(*state);
    CloseMovieStream(state);
  }
  // Swapping in an empty vector releases the frame buffer's memory rather than only clearing it.
  MovieContext().rgbBuffer = std::vector<uint8_t>();
  // Events of the movie still waiting must not reach the game.
  SDL_Event event;
  // Removes the movie's own leftover events from the queue, one at a time, until none remain.
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT,
                        SDL_EVENTMASK(kMovieAllocEvent) | SDL_EVENTMASK(kMovieRefreshEvent) |
                            SDL_EVENTMASK(kMovieQuitEvent)) > 0)
  {
  }
  SDL_EventState(SDL_ACTIVEEVENT, active);
  SDL_EventState(SDL_SYSWMEVENT, wm);
  SDL_EventState(SDL_USEREVENT, user);
  // The quit request ended the movie; hand it on so the main loop ends too.
  if (quitRequested)
  {
    std::memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
  return 0;
}

} // namespace

// A function-local static, built on first use and shared by every thread.
TMoviePlayerContext& MovieContext()
{
  static TMoviePlayerContext context;
  return context;
}

// Seconds from the platform's high-resolution counter; 3,000,000 ticks at 1,000,000 per second
// give 3.0 s.
double MovieWallClock()
{
  return double(GetCounterTicks()) / double(GetCounterFrequency());
}

// Called from the reading, video and refresh threads; the type is narrowed to SDL's 8-bit event
// type.
void PushMovieEvent(int type, TMovieState* state)
{
  SDL_Event event;
  event.type = Uint8(type);
  event.user.code = 0;
  event.user.data1 = state;
  event.user.data2 = nullptr;
  SDL_PushEvent(&event);
}

bool StartMovieRefreshThread(TMovieState& state)
{
  state.refreshThread = SDL_CreateThread(MovieRefreshThread, &state);
  return state.refreshThread != nullptr;
}

// audioClock marks the end of the decoded buffer, so the bytes not yet handed to SDL are
// subtracted. Example: 44100 Hz stereo 16-bit is 176400 bytes/s, and 17640 bytes left move the
// clock back 0.1 s. Without a rate the raw clock is returned.
double GetAudioClock(const TMovieState& state)
{
  const double bytesPerSecond = double(state.audioRate) * state.audioChannels * 2;
  if (bytesPerSecond <= 0)
    return state.audioClock;
  const int left = state.audioBufferSize - state.audioBufferIndex;
  return state.audioClock - double(std::max(0, left)) / bytesPerSecond;
}

// While paused, the video clock stays at the last shown pts; otherwise it runs on with wall time.
double GetVideoClock(const TMovieState& state)
{
  if (state.paused)
    return state.videoCurrentPts;
  return state.videoCurrentPtsDrift + MovieWallClock();
}

// Audio drives sync whenever an audio stream is open.
double GetMasterClock(const TMovieState& state)
{
  return state.audioIndex >= 0 ? GetAudioClock(state) : GetVideoClock(state);
}

int QueueMoviePicture(TMovieState& state, AVFrame* frame, double pts, int64_t pos)
{
  if (pts == 0)
    pts = state.videoClock;
  else
    state.videoClock = pts;
  // Frames without a size are skipped, after the clock update.
  if (frame->width <= 0 || frame->height <= 0)
    return 0;
  double frameDelay = 0;
  if (state.videoStream != nullptr)
  {
    // One frame at the stream's frame rate (the codec's time base is not
    // set by the demuxer any more).
    const AVRational rate = av_guess_frame_rate(state.input, state.videoStream, frame);
    if (rate.num > 0 && rate.den > 0)
      frameDelay = av_q2d(av_inv_q(rate));
  }
  frameDelay += frame->repeat_pict * (frameDelay * 0.5);
  state.videoClock = state.videoClock + frameDelay;

  {
    TSdlLock hold(state.pictureMutex);
    // A full slot while no refresh is pending means the display keeps up, so skipFrames shrinks by
    // 5%, but not below 0.95.
    if (state.pictureCount >= 1 && !state.refreshPending)
      state.skipFrames = std::max(1.0f - kSkipFactor, state.skipFrames * (1.0f - kSkipFactor));
    // Waits for the main thread to free the one slot; an abort ends the wait.
    while (state.pictureCount >= 1 && !state.videoQueue.IsAborted() && !state.abortRequest)
      SDL_CondWait(state.pictureCond, state.pictureMutex);
    if (state.videoQueue.IsAborted() || state.abortRequest)
      return -1;
  }

  TMoviePicture& picture = state.picture;
  // A new size, or the first picture, needs the main thread to allocate, because the renderer's
  // texture is made there. This thread waits under the mutex until allocated is set.
  if (picture.frame == nullptr || picture.width != frame->width || picture.height != frame->height)
  {
    TSdlLock hold(state.pictureMutex);
    picture.allocated = false;
    state.allocWidth = frame->width;
    state.allocHeight = frame->height;
    state.allocFormat = frame->format;
    PushMovieEvent(kMovieAllocEvent, &state);
    while (!picture.allocated && !state.videoQueue.IsAborted() && !state.abortRequest)
      SDL_CondWait(state.pictureCond, state.pictureMutex);
    if (state.videoQueue.IsAborted() || state.abortRequest)
      return -1;
  }

  if (picture.frame != nullptr)
  {
    std::vector<uint8_t>& rgb = MovieContext().rgbBuffer;
    // Conversion writes into the RGB buffer while the slot is empty, so the main thread is not
    // drawing from it at that time.
    if (frame->width != picture.width || frame->height != picture.height ||
        rgb.size() < size_t(picture.width) * size_t(picture.height) * 3 ||
        !state.videoDecoder.ConvertToRgb(frame, rgb.data()))
    {
      // The movie cannot be shown: it ends instead of the whole player.
      wxLogError("Cannot initialize the conversion context!");
      PushMovieEvent(kMovieQuitEvent, &state);
      return -1;
    }
    picture.pts = pts;
    picture.pos = pos;
    // The target time and the count are set together under the mutex, so RefreshMovieVideo never
    // sees a counted picture without its target.
    TSdlLock hold(state.pictureMutex);
    picture.targetClock = ComputeTargetTime(state, pts);
    state.pictureCount += 1;
  }
  return 0;
}

// Callers either hold the subpicture mutex or call this after the subtitle thread has ended.
void ClearSubpictures(TMovieState& state)
{
  for (TMovieSubpicture& subpicture : state.subpictures)
    avsubtitle_free(&subpicture.subtitle);
  state.subpictureCount = 0;
  state.subpictureRead = 0;
  state.subpictureWrite = 0;
}

bool InitMoviePlayer()
{
  // Releases any frame buffer memory a previous movie left.
  MovieContext().rgbBuffer = std::vector<uint8_t>();
  return true;
}

void SetMoviePassword(const wxString& password)
{
  gMoviePassword = password;
}

// The counts belong to the last PlayMovie, which resets them at its start.
TMovieStatistics GetLastMovieStatistics()
{
  const TMoviePlayerContext& context = MovieContext();
  TMovieStatistics statistics;
  statistics.shown = context.shownPictures;
  statistics.late = context.latePictures;
  statistics.dropped = context.droppedPictures;
  statistics.skipped = context.skippedPictures;
  return statistics;
}

// Example: 50 gives 50 * 128 / 100 = 64; values outside 0..100 are clamped first.
int MovieMixVolume(int movieVolume)
{
  return std::clamp(movieVolume, 0, 100) * SDL_MIX_MAXVOLUME / 100;
}

bool PlayMovie(const wxString& path, TSignalSlot* soundSystem, TSignalSlot* fontManager, int subtitleX,
               int subtitleY, const wxString& subtitleLanguage, const wxString& audioLanguage,
               bool moviesProtected)
{
  TMoviePlayerContext& context = MovieContext();
  context.mixVolume = MovieMixVolume(AskMovieVolume(soundSystem));
  context.soundSystem = soundSystem;
  context.fontManager = fontManager;
  context.subtitleX = subtitleX;
  context.subtitleY = subtitleY;
  context.subtitleLanguage = subtitleLanguage;
  context.audioLanguage = audioLanguage;
  context.shownPictures = 0;
  context.latePictures = 0;
  context.droppedPictures = 0;
  context.skippedPictures = 0;

  // A protected movie part file is unscrambled while it is read; the file
  // on disk stays as it is.
  TMoviePartFile reader;
  wxFileName file;
  bool extracted = false;
  // Order of choice: a protected movie that opens through the reader; else a container entry
  // extracted to a temporary file, removed afterwards; else a resolved movie part; else the path
  // as it is.
  if (moviesProtected && reader.Open(path, gMoviePassword))
    file = reader.GetPath();
  else if (ExtractToTempFile(path, kExtractedMovieName, file))
    extracted = true;
  else if (!ResolveMoviePart(path, file))
    file = wxFileName(path);

  const std::string name = file.GetFullPath().utf8_string();
  // The reader is passed only if it opened; the reading thread then reads the movie through it.
  RunMoviePlayer(name, reader.IsOpen() ? &reader : nullptr);

  if (extracted)
    RemoveFile(file.GetFullPath());
  // Deleting the texture and drawing an empty frame removes the last picture from the screen.
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (renderer != nullptr)
  {
    renderer->DeleteVideoTexture();
    renderer->BeginFrame();
    renderer->EndFrame();
  }
  // Cleared after the movie, so the context keeps no pointers beyond this call.
  context.soundSystem = nullptr;
  context.fontManager = nullptr;
  return true;
}
