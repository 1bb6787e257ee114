/*
 * Holds owned packet references in a deque guarded by an SDL mutex and condition. Put and PutFlush
 * signal; Get waits until a packet arrives or Abort sets the flag. The flush marker is queued as a
 * null node and handed out as a packet whose data pointer is the shared flush packet's. Init must
 * come before use, and End runs on destruction.
 */
#include "mmedialib/movie_ffmpeg/movie_packet_queue.h"

#include "mmedialib/movie_ffmpeg/sdl_lock.h"

extern "C"
{
#include <libavcodec/avcodec.h>
}

#include <cstring>

namespace
{

struct TFlushPacket
{
  TFlushPacket()
  {
    packet = av_packet_alloc();
    // Data points at the string constant so that flush packets can be recognised by pointer.
    packet->data = reinterpret_cast<uint8_t*>(const_cast<char*>(kText));
    packet->size = 0;
  }
  ~TFlushPacket()
  {
    // Data is cleared before freeing so the packet no longer points at the string.
    packet->data = nullptr;
    av_packet_free(&packet);
  }

  static constexpr const char* kText = "FLUSH";
  AVPacket* packet = nullptr;
};

} // namespace

TMoviePacketQueue::~TMoviePacketQueue()
{
  End();
}

AVPacket* TMoviePacketQueue::GetFlushPacket()
{
  static TFlushPacket flush;
  return flush.packet;
}

bool TMoviePacketQueue::IsFlushPacket(const AVPacket* packet)
{
  // Only the pointer is compared, not the bytes.
  return packet != nullptr && packet->data == GetFlushPacket()->data;
}

void TMoviePacketQueue::Init()
{
  // End first, so calling Init again frees old packets and the old lock.
  End();
  fAbort = false;
  fMutex = SDL_CreateMutex();
  fCond = SDL_CreateCond();
  PutFlush();
}

int TMoviePacketQueue::Put(AVPacket* packet)
{
  AVPacket* copy = av_packet_alloc();
  if (copy == nullptr)
    return -1;
  av_packet_move_ref(copy, packet);
  // Data without its own buffer is copied into a reference-counted one, so the queued packet does
  // not depend on the caller's memory.
  if (copy->data != nullptr && copy->buf == nullptr && av_packet_make_refcounted(copy) < 0)
  {
    av_packet_free(&copy);
    return -1;
  }
  TSdlLock hold(fMutex);
  fNodes.push_back({copy});
  fCount += 1;
  // A 1000-byte packet adds 1080 to the size.
  fSize += copy->size + kNodeSize;
  SDL_CondSignal(fCond);
  return 0;
}

void TMoviePacketQueue::PutFlush()
{
  TSdlLock hold(fMutex);
  fNodes.push_back({nullptr});
  fCount += 1;
  fSize += kNodeSize;
  SDL_CondSignal(fCond);
}

int TMoviePacketQueue::Get(AVPacket* out, bool block)
{
  TSdlLock hold(fMutex);
  for (;;)
  {
    if (fAbort)
      return -1;
    if (!fNodes.empty())
    {
      TNode node = fNodes.front();
      fNodes.pop_front();
      fCount -= 1;
      if (node.packet == nullptr)
      {
        fSize -= kNodeSize;
        // Out gets the flush data pointer with size 0 and no buffer of its own.
        av_packet_unref(out);
        out->data = GetFlushPacket()->data;
        out->size = 0;
      }
      else
      {
        fSize -= node.packet->size + kNodeSize;
        av_packet_move_ref(out, node.packet);
        av_packet_free(&node.packet);
      }
      return 1;
    }
    if (!block)
      return 0;
    // The wait releases the mutex and relocks it; the loop then rechecks abort and emptiness.
    SDL_CondWait(fCond, fMutex);
  }
}

void TMoviePacketQueue::Flush()
{
  TSdlLock hold(fMutex);
  for (TNode& node : fNodes)
    av_packet_free(&node.packet);
  fNodes.clear();
  fCount = 0;
  fSize = 0;
}

void TMoviePacketQueue::Abort()
{
  TSdlLock hold(fMutex);
  fAbort = true;
  SDL_CondSignal(fCond);
}

void TMoviePacketQueue::End()
{
  // A null mutex means Init was never called or End already ran, so the destructor does nothing.
  if (fMutex == nullptr)
    return;
  Flush();
  SDL_DestroyCond(fCond);
  SDL_DestroyMutex(fMutex);
  fCond = nullptr;
  fMutex = nullptr;
}
