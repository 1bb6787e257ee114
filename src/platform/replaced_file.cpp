#include "platform/replaced_file.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// One worker closes the released files, so a save does not pay for starting
// a thread. The queue is never destroyed: the worker may still wait on it
// while the process exits, and the process closes whatever is left.
struct TReleaseQueue
{
  std::mutex lock;
  std::condition_variable wake;
  std::vector<int> descriptors;
  bool started = false;
};

TReleaseQueue& GetQueue()
{
  static TReleaseQueue* queue = new TReleaseQueue;
  return *queue;
}

void CloseReleasedFiles(TReleaseQueue* queue)
{
  std::vector<int> batch;
  for (;;)
  {
    {
      std::unique_lock<std::mutex> hold(queue->lock);
      queue->wake.wait(hold, [queue] { return !queue->descriptors.empty(); });
      batch.swap(queue->descriptors);
    }
    for (int descriptor : batch)
      ::close(descriptor);
    batch.clear();
  }
}

} // namespace

TReplacedFile::TReplacedFile(const wxString& path)
  : fDescriptor(::open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC))
{
  struct stat info;
  if (fDescriptor >= 0 && (::fstat(fDescriptor, &info) != 0 || !S_ISREG(info.st_mode)))
  {
    ::close(fDescriptor);
    fDescriptor = -1;
  }
}

TReplacedFile::~TReplacedFile()
{
  if (fDescriptor >= 0)
    ::close(fDescriptor);
}

void TReplacedFile::ReleaseInBackground()
{
  if (fDescriptor < 0)
    return;
  const int descriptor = fDescriptor;
  fDescriptor = -1;
  TReleaseQueue& queue = GetQueue();
  {
    std::lock_guard<std::mutex> hold(queue.lock);
    if (!queue.started)
    {
      try
      {
        std::thread(CloseReleasedFiles, &queue).detach();
        queue.started = true;
      }
      catch (const std::system_error&)
      {
      }
    }
    if (queue.started)
    {
      queue.descriptors.push_back(descriptor);
      queue.wake.notify_one();
      return;
    }
  }
  ::close(descriptor);
}
