// One picture preloader thread: it takes pictures from the preload queue,
// reads their pixels into its own pixel buffer and waits until the main
// thread has made the picture's texture (or withdrawn the picture) before
// it reuses the buffer.
#pragma once

#include "graphics/pixel_pool.h"

#include <atomic>
#include <cstddef>
#include <memory>

#include <wx/thread.h>

class TPicturePreloadQueue;

class TPicturePreloader : public wxThread
{
public:
  // Allocates the buffer (logged when it cannot be had: every picture then
  // fails with the pool message). Created joinable; the queue starts it.
  TPicturePreloader(TPicturePreloadQueue* queue, size_t bufferBytes);
  ~TPicturePreloader() override;

  // Ends the thread: sets the stop flag and wakes the worker wherever it
  // waits.
  void Stop();
  // Lets the worker go on with its next picture.
  void Release();
  bool IsStopping() const { return fStop.load(std::memory_order_acquire); }
  TPixelPool& GetBuffer() { return *fBuffer; }

protected:
  ExitCode Entry() override;

private:
  TPicturePreloadQueue* fQueue;
  std::atomic<bool> fStop{false};
  size_t fBufferSize;
  std::unique_ptr<TPixelPool> fBuffer;
  wxSemaphore fSemaphore;
};
