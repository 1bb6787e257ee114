// The queue of pictures that the preloader threads read ahead of time: a
// pending queue that the workers take pictures from and a loaded queue that
// the main thread takes finished pictures from to make their textures. It
// belongs to the renderer, which starts its workers, and it does not own
// the pictures.
//
// Threads: the workers call NextPending, WaitForWork and MarkLoaded; every
// other operation runs on the main thread. Each queue has its own lock and
// no thread holds both; a picture's load state is changed under the
// picture's own lock, taken after a queue lock.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class TPictureIO;
class TPicturePreloader;

class TPicturePreloadQueue
{
public:
  TPicturePreloadQueue();
  TPicturePreloadQueue(const TPicturePreloadQueue&) = delete;
  TPicturePreloadQueue& operator=(const TPicturePreloadQueue&) = delete;
  // Stops every worker (also one that waits for the main thread) and waits
  // for it to end. Pictures still queued are withdrawn (load state 5)
  // without being touched otherwise.
  ~TPicturePreloadQueue();

  // Starts count workers, each with a pixel buffer of bufferBytes.
  void StartThreads(int count, size_t bufferBytes);
  bool HasWorkers() const { return !fWorkers.empty(); }

  // Queues the pictures in load state 0 whose texture is not in the sprite
  // cache (state 1); a cached picture gets its texture at once and keeps
  // state 0. Pictures already queued, loaded or given a texture are not
  // queued again.
  void AddPictures(const std::vector<TPictureIO*>& pictures);
  // Moves a pending picture to the front.
  void MoveToFront(TPictureIO* picture);

  // Worker: the front pending picture in state 2, or null.
  TPictureIO* NextPending();
  // Worker: waits until a picture is pending or the worker is told to stop.
  void WaitForWork(const TPicturePreloader& worker);
  // Worker: state 3, appended to the loaded queue.
  void MarkLoaded(TPictureIO* picture);

  // The loaded pictures in the order they finished, each in state 4; the
  // loaded queue is emptied.
  std::vector<TPictureIO*> TakeLoaded();
  // Finishes a picture (state 5) and releases its worker, after the
  // picture has given back the worker's pixel memory.
  void MarkTaken(TPictureIO* picture);
  // Withdraws a picture: from the pending queue at once, from a worker
  // after it has read the picture (the main thread waits for that, polling
  // every 5 ms), from the loaded queue releasing its worker. The picture
  // ends in state 5 without texture; states 0 and 5 need nothing.
  void RemovePicture(TPictureIO* picture);
  // Withdraws a list of pictures the same way.
  void RemovePictures(const std::vector<TPictureIO*>& pictures);

  // Wakes the workers that wait for pictures (to see their stop flag).
  void WakeWorkers();

  // Called by a worker for each picture it takes, before it reads it; for
  // tests that need to hold a worker. Set before pictures are queued.
  void SetLoadObserver(std::function<void(TPictureIO*)> observer) { fLoadObserver = std::move(observer); }
  const std::function<void(TPictureIO*)>& GetLoadObserver() const { return fLoadObserver; }

  size_t GetPendingCount() const;
  size_t GetLoadedCount() const;

private:
  // Makes the picture forget its worker's memory, finishes it and lets the
  // worker go on.
  static void ReleaseWorker(TPictureIO* picture);

  std::deque<TPictureIO*> fPending;
  std::deque<TPictureIO*> fDone;
  mutable std::mutex fPendingLock;
  mutable std::mutex fDoneLock;
  std::condition_variable fWork;
  std::vector<TPicturePreloader*> fWorkers;
  std::function<void(TPictureIO*)> fLoadObserver;
};
