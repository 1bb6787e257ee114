// The body of a picture preloader thread.
#include "graphics/picture_preloader.h"

#include "graphics/picture_io.h"
#include "graphics/picture_preload_queue.h"

#include <wx/log.h>

TPicturePreloader::TPicturePreloader(TPicturePreloadQueue* queue, size_t bufferBytes)
  : wxThread(wxTHREAD_JOINABLE)
  , fQueue(queue)
  , fBufferSize(bufferBytes)
  , fBuffer(std::make_unique<TPixelPool>())
{
  if (!fBuffer->Allocate(fBufferSize))
    wxLogError("Could not allocate the picture preloader buffer of %llu bytes.",
               static_cast<unsigned long long>(fBufferSize));
}

TPicturePreloader::~TPicturePreloader() = default;

void TPicturePreloader::Stop()
{
  fStop.store(true, std::memory_order_release);
  fSemaphore.Post();
  fQueue->WakeWorkers();
}

void TPicturePreloader::Release()
{
  fSemaphore.Post();
}

wxThread::ExitCode TPicturePreloader::Entry()
{
  while (!IsStopping())
  {
    TPictureIO* picture = fQueue->NextPending();
    if (!picture)
    {
      fQueue->WaitForWork(*this);
      continue;
    }
    if (const auto& observer = fQueue->GetLoadObserver())
      observer(picture);
    picture->SetPixelPool(fBuffer.get());
    picture->SetLoader(this);
    // A failure leaves the picture without pixels and marked as failed; it
    // still passes through the loaded queue so that this worker is released.
    picture->Load(picture->GetPath(), LOAD_MODE_PIXELS_ONLY);
    fQueue->MarkLoaded(picture);
    // The buffer is reused only after the main thread made the texture or
    // withdrew the picture.
    fSemaphore.Wait();
  }
  return 0;
}
