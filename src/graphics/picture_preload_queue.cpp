// The preload queue: pending and loaded pictures, their load states, and
// withdrawal of pictures that are still in the preloader's hands.
#include "graphics/picture_preload_queue.h"

#include "graphics/picture_io.h"
#include "graphics/picture_preloader.h"
#include "platform/clock.h"

#include <wx/log.h>

#include <algorithm>

namespace {

// The wait between checks while a worker still holds a picture.
constexpr int kPollMilliseconds = 5;

// Removes the first occurrence only; returns false when the picture is not in the queue.
template <typename TQueue> bool Erase(TQueue& queue, TPictureIO* picture)
{
  auto it = std::find(queue.begin(), queue.end(), picture);
  if (it == queue.end())
    return false;
  queue.erase(it);
  return true;
}

} // namespace

TPicturePreloadQueue::TPicturePreloadQueue() = default;

TPicturePreloadQueue::~TPicturePreloadQueue()
{
  // All workers are told to stop before the wake-up, so every waiting worker sees IsStopping and
  // leaves. Only then is each one joined and deleted.
  for (TPicturePreloader* worker : fWorkers)
    worker->Stop();
  WakeWorkers();
  for (TPicturePreloader* worker : fWorkers)
  {
    worker->Wait();
    delete worker;
  }
  fWorkers.clear();

  // The workers' buffers are gone: no picture may keep pointing into them,
  // and none may wait for a queue that no longer serves it.
  for (TPictureIO* picture : fPending)
    picture->SetLoadState(LOAD_STATE_FINISHED);
  // Loaded pictures may hold pixels in a worker's pool, so the pixels, the pool and the loader are
  // dropped.
  for (TPictureIO* picture : fDone)
  {
    picture->ReleasePixels();
    picture->SetPixelPool(nullptr);
    picture->SetLoader(nullptr);
    picture->SetLoadState(LOAD_STATE_FINISHED);
  }
}

void TPicturePreloadQueue::StartThreads(int count, size_t bufferBytes)
{
  for (int i = 0; i < count; ++i)
  {
    auto* worker = new TPicturePreloader(this, bufferBytes);
    // A worker that cannot be created or started is logged and deleted, the others still start,
    // and fWorkers holds only running workers.
    if (worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR)
    {
      wxLogError("Could not start a picture preloader thread.");
      delete worker;
      continue;
    }
    fWorkers.push_back(worker);
  }
}

void TPicturePreloadQueue::AddPictures(const std::vector<TPictureIO*>& pictures)
{
  {
    std::lock_guard<std::mutex> lock(fPendingLock);
    for (TPictureIO* picture : pictures)
    {
      // A picture is queued only once, and only while it has no texture.
      if (!picture || picture->GetLoadState() != LOAD_STATE_NONE || picture->GetTexture())
        continue;
      // A picture that LoadFromCache serves is not queued.
      if (picture->LoadFromCache())
        continue;
      picture->SetLoadState(LOAD_STATE_QUEUED);
      fPending.push_back(picture);
    }
  }
  // Notifying after the lock is released lets woken workers take it at once.
  fWork.notify_all();
}

// Only a picture that is still pending moves; the others are left as they are.
void TPicturePreloadQueue::MoveToFront(TPictureIO* picture)
{
  std::lock_guard<std::mutex> lock(fPendingLock);
  if (Erase(fPending, picture))
    fPending.push_front(picture);
}

TPictureIO* TPicturePreloadQueue::NextPending()
{
  std::lock_guard<std::mutex> lock(fPendingLock);
  if (fPending.empty())
    return nullptr;
  TPictureIO* picture = fPending.front();
  fPending.pop_front();
  // The state becomes LOADING while the lock is held, so RemovePicture either finds the picture
  // pending or sees it loading.
  picture->SetLoadState(LOAD_STATE_LOADING);
  return picture;
}

void TPicturePreloadQueue::WaitForWork(const TPicturePreloader& worker)
{
  std::unique_lock<std::mutex> lock(fPendingLock);
  // The predicate is checked again after every wake-up, spurious ones included.
  fWork.wait(lock, [&] { return !fPending.empty() || worker.IsStopping(); });
}

void TPicturePreloadQueue::WakeWorkers()
{
  {
    // Taking the lock once means a worker has either not yet checked its predicate or is already
    // waiting, so this notification cannot be lost.
    std::lock_guard<std::mutex> lock(fPendingLock);
  }
  fWork.notify_all();
}

void TPicturePreloadQueue::MarkLoaded(TPictureIO* picture)
{
  std::lock_guard<std::mutex> lock(fDoneLock);
  picture->SetLoadState(LOAD_STATE_LOADED);
  fDone.push_back(picture);
}

std::vector<TPictureIO*> TPicturePreloadQueue::TakeLoaded()
{
  std::lock_guard<std::mutex> lock(fDoneLock);
  // Handed-over pictures are no longer in the list, so later removal must release their worker
  // directly.
  std::vector<TPictureIO*> loaded(fDone.begin(), fDone.end());
  for (TPictureIO* picture : loaded)
    picture->SetLoadState(LOAD_STATE_HANDED_OVER);
  fDone.clear();
  return loaded;
}

void TPicturePreloadQueue::ReleaseWorker(TPictureIO* picture)
{
  // Pixels are freed only when they live in this loader's buffer, and the loader is released only
  // after the picture no longer points at it.
  TPicturePreloader* loader = picture->GetLoader();
  if (loader)
  {
    if (picture->GetPixelPool() == &loader->GetBuffer())
    {
      picture->ReleasePixels();
      picture->SetPixelPool(nullptr);
    }
    picture->SetLoader(nullptr);
  }
  picture->SetLoadState(LOAD_STATE_FINISHED);
  if (loader)
    loader->Release();
}

void TPicturePreloadQueue::MarkTaken(TPictureIO* picture)
{
  ReleaseWorker(picture);
}

void TPicturePreloadQueue::RemovePicture(TPictureIO* picture)
{
  // Pictures that are not queued, or already finished, need nothing done.
  const int state = picture->GetLoadState();
  if (state == LOAD_STATE_NONE || state == LOAD_STATE_FINISHED)
    return;
  if (state == LOAD_STATE_HANDED_OVER)
  {
    // Taken by the main thread but withdrawn before its texture was made:
    // its worker still waits.
    ReleaseWorker(picture);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(fPendingLock);
    if (Erase(fPending, picture))
    {
      picture->SetLoadState(LOAD_STATE_FINISHED);
      return;
    }
  }
  // A loading picture is in no list, so the caller polls until the worker marks it loaded.
  while (picture->GetLoadState() == LOAD_STATE_LOADING)
    SleepMilliseconds(kPollMilliseconds);
  std::lock_guard<std::mutex> lock(fDoneLock);
  // The state is checked again under the lock, since TakeLoaded may have handed the picture over
  // meanwhile.
  if (picture->GetLoadState() == LOAD_STATE_LOADED && Erase(fDone, picture))
    ReleaseWorker(picture);
}

void TPicturePreloadQueue::RemovePictures(const std::vector<TPictureIO*>& pictures)
{
  // Same phases as RemovePicture, but each is done for all the pictures at once, so one wait
  // covers every picture that is loading.
  auto anyIn = [&](int state)
  {
    return std::any_of(pictures.begin(), pictures.end(),
                       [state](const TPictureIO* picture)
                       { return picture && picture->GetLoadState() == state; });
  };
  {
    std::lock_guard<std::mutex> lock(fPendingLock);
    for (TPictureIO* picture : pictures)
      if (picture && picture->GetLoadState() == LOAD_STATE_QUEUED && Erase(fPending, picture))
        picture->SetLoadState(LOAD_STATE_FINISHED);
  }
  while (anyIn(LOAD_STATE_LOADING))
    SleepMilliseconds(kPollMilliseconds);
  {
    std::lock_guard<std::mutex> lock(fDoneLock);
    for (TPictureIO* picture : pictures)
      if (picture && picture->GetLoadState() == LOAD_STATE_LOADED && Erase(fDone, picture))
        ReleaseWorker(picture);
  }
  // Handed-over pictures are in no list; only their worker is released.
  for (TPictureIO* picture : pictures)
    if (picture && picture->GetLoadState() == LOAD_STATE_HANDED_OVER)
      ReleaseWorker(picture);
}

size_t TPicturePreloadQueue::GetPendingCount() const
{
  std::lock_guard<std::mutex> lock(fPendingLock);
  return fPending.size();
}

size_t TPicturePreloadQueue::GetLoadedCount() const
{
  std::lock_guard<std::mutex> lock(fDoneLock);
  return fDone.size();
}
