// A queue of demultiplexed packets between the movie's reading thread and
// one decoder (audio, video or subtitles). The reading thread puts, the
// decoder takes, blocking until a packet comes or the queue is aborted.
// A queue starts with the flush packet in it, which tells its decoder to
// forget what it decoded before.
#pragma once

#include <SDL/SDL_mutex.h>

#include <atomic>
#include <deque>

struct AVPacket;

class TMoviePacketQueue
{
public:
  // Bytes each queued packet counts beside its data.
  static constexpr int kNodeSize = 80;

  TMoviePacketQueue() = default;
  ~TMoviePacketQueue();
  TMoviePacketQueue(const TMoviePacketQueue&) = delete;
  TMoviePacketQueue& operator=(const TMoviePacketQueue&) = delete;

  // The shared flush packet (an empty packet whose data is "FLUSH").
  static AVPacket* GetFlushPacket();
  static bool IsFlushPacket(const AVPacket* packet);

  // Empties the queue, creates its lock and puts the flush packet.
  void Init();
  // Moves the packet's reference into the queue (the caller's packet is left
  // blank); an empty packet (no data) tells the decoder to give out what it
  // still holds. -1 when the packet cannot be kept.
  int Put(AVPacket* packet);
  // Puts the flush packet.
  void PutFlush();
  // Takes the first packet into out (the caller unreferences it): 1 taken,
  // 0 none waiting and not blocking, -1 aborted.
  int Get(AVPacket* out, bool block);
  // Frees every packet.
  void Flush();
  // Wakes every waiter; from now on Get returns -1.
  void Abort();
  // Flushes and destroys the lock.
  void End();

  bool IsAborted() const { return fAbort; }
  int GetCount() const { return fCount; }
  int GetSize() const { return fSize; }

private:
  struct TNode
  {
    AVPacket* packet; // null for the flush packet
  };

  std::deque<TNode> fNodes;
  std::atomic<int> fCount = 0;
  std::atomic<int> fSize = 0;
  std::atomic<bool> fAbort = false;
  SDL_mutex* fMutex = nullptr;
  SDL_cond* fCond = nullptr;
};
