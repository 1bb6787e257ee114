// The state of the playing movie, shared by the movie player's threads, and
// the operations they call on each other. Only the movie player's own files
// include this.
//
// Who writes what: the reading thread owns the input and the stream
// choice; the video thread decodes and fills the one picture slot; the
// subtitle thread fills the subpicture queue; the audio callback decodes
// and advances the audio clock; the main thread allocates the picture,
// shows it and empties the queues. The queues are guarded by their SDL
// mutexes and conditions; the flags and clocks read across threads are
// atomics.
#pragma once

#include "mmedialib/movie_ffmpeg/movie_packet_queue.h"
#include "mmedialib/movie_ffmpeg/movie_video_decoder.h"

#include <SDL/SDL.h>

extern "C"
{
#include <libavcodec/avcodec.h>
}

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct SwrContext;
class TMoviePartFile;
class TSignalSlot;

// Events the movie's threads push to the main thread's event loop.
constexpr int kMovieAllocEvent = SDL_USEREVENT;       // 24: allocate the picture
constexpr int kMovieRefreshEvent = SDL_USEREVENT + 1; // 25: show what is due
constexpr int kMovieQuitEvent = SDL_USEREVENT + 2;    // 26: the movie is over

constexpr int kSubpictureQueueSize = 4;
// The wall clock's value of the last frame pts before the first frame.
constexpr double kNoFramePts = double(INT64_MIN);

struct TMoviePicture
{
  double pts = 0;
  double targetClock = 0;
  int64_t pos = 0;
  // Marks the slot as allocated for the size below (its pixels live in the
  // player's RGB frame buffer).
  AVFrame* frame = nullptr;
  int width = 0;
  int height = 0;
  bool allocated = false;
  int pixelFormat = -1;
};

struct TMovieSubpicture
{
  double pts = 0;
  AVSubtitle subtitle{};
};

struct TMovieState
{
  std::string fileName;
  // A protected movie file read through an unscrambling reader; null for a
  // plain file.
  TMoviePartFile* reader = nullptr;

  SDL_Thread* readThread = nullptr;
  SDL_Thread* refreshThread = nullptr;
  SDL_Thread* videoThread = nullptr;
  SDL_Thread* subtitleThread = nullptr;

  std::atomic<bool> abortRequest = false;
  std::atomic<bool> paused = false;
  bool lastPaused = false; // reading thread only
  std::atomic<bool> refreshPending = false;
  std::atomic<int> readPauseResult = 0;

  AVFormatContext* input = nullptr;
  AVIOContext* io = nullptr;
  std::atomic<int> videoIndex = -1;
  std::atomic<int> audioIndex = -1;
  std::atomic<int> subtitleIndex = -1;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVStream* subtitleStream = nullptr;

  // Audio: decoded and resampled to signed 16-bit stereo at the stream's
  // rate; the buffer grows to the largest decoded frame.
  AVCodecContext* audioCodec = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* audioFrame = nullptr;
  AVPacket* audioPacket = nullptr;
  std::atomic<double> audioClock = 0;
  std::vector<uint8_t> audioBuffer;
  std::atomic<int> audioBufferSize = 0;
  std::atomic<int> audioBufferIndex = 0;
  int audioRate = 0;
  int audioChannels = 2;
  int audioHardwareBufferSize = 0;
  // The decoder has given out its last samples after the end of the file.
  std::atomic<bool> audioEnded = false;

  TMoviePacketQueue audioQueue;
  TMoviePacketQueue videoQueue;
  TMoviePacketQueue subtitleQueue;

  // Video.
  TMovieVideoDecoder videoDecoder;
  std::atomic<bool> videoEnded = false;
  std::atomic<double> frameTimer = 0;
  double frameLastPts = kNoFramePts; // under the picture mutex
  double frameLastDelay = 0;         // under the picture mutex
  std::atomic<double> videoClock = 0;
  std::atomic<double> videoCurrentPts = 0;
  std::atomic<double> videoCurrentPtsDrift = 0;
  std::atomic<int64_t> videoCurrentPos = 0;
  std::atomic<float> skipFrames = 1.0f;
  float skipFramesIndex = 0; // video thread only

  TMoviePicture picture;
  int pictureCount = 0; // under the picture mutex
  // The size and pixel format the picture is to be allocated for (under
  // the picture mutex).
  int allocWidth = 0;
  int allocHeight = 0;
  int allocFormat = -1;
  SDL_mutex* pictureMutex = nullptr;
  SDL_cond* pictureCond = nullptr;

  // Subtitles.
  AVCodecContext* subtitleCodec = nullptr;
  TMovieSubpicture subpictures[kSubpictureQueueSize];
  int subpictureCount = 0; // under the subpicture mutex
  int subpictureRead = 0;
  int subpictureWrite = 0;
  SDL_mutex* subpictureMutex = nullptr;
  SDL_cond* subpictureCond = nullptr;
  std::atomic<bool> subtitleStreamChanged = false;
};

// Process-wide values of the movie player, set by PlayMovie for the movie
// that plays.
struct TMoviePlayerContext
{
  TSignalSlot* soundSystem = nullptr;
  TSignalSlot* fontManager = nullptr;
  std::atomic<int> mixVolume = SDL_MIX_MAXVOLUME;
  int subtitleX = -1;
  int subtitleY = -1;
  wxString subtitleLanguage;
  wxString audioLanguage;
  // The one RGB frame buffer (main thread allocates, video thread fills
  // while the picture slot is free).
  std::vector<uint8_t> rgbBuffer;
  // Counts of the movie that plays (GetLastMovieStatistics).
  std::atomic<int> shownPictures = 0;
  std::atomic<int> latePictures = 0;
  std::atomic<int> droppedPictures = 0;
  std::atomic<int> skippedPictures = 0;
};
TMoviePlayerContext& MovieContext();

// ---- The picture side, clocks and pause (movie_player.cpp) ----
double MovieWallClock();
int QueueMoviePicture(TMovieState& state, AVFrame* frame, double pts, int64_t pos);
double GetAudioClock(const TMovieState& state);
double GetVideoClock(const TMovieState& state);
double GetMasterClock(const TMovieState& state);
// Frees each subtitle in the subpicture queue and empties it.
void ClearSubpictures(TMovieState& state);
// Starts the refresh thread.
bool StartMovieRefreshThread(TMovieState& state);
void PushMovieEvent(int type, TMovieState* state);

// ---- The data side (movie_streams.cpp) ----
int MovieDecodeThread(void* state);
// Subpicture upkeep before a picture is shown (main thread).
void UpdateSubpictures(TMovieState& state);
// Draws the current subpicture when the picture's pts has reached it.
void DrawMovieSubtitles(TMovieState& state, double picturePts);
