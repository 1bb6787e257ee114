// The picture preloader: load states from queueing to the texture, the
// cache short cut, queueing once, withdrawal while a worker reads, waiting
// for one picture, failures, the queue's destruction while its worker
// waits, and reading container entries while the savegame container is
// replaced. Run these under the thread sanitizer build as well.
#include "files/container_registry.h"
#include "graphics/graphics_interface.h"
#include "graphics/picture_io.h"
#include "graphics/picture_preload_queue.h"
#include "graphics/picture_preloader.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "support/files/container_fixtures.h"
#include "support/graphics/picture_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits (yielding, never longer than ten seconds) until the condition holds.
template <typename TCondition> bool WaitFor(TCondition condition)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::yield();
  }
  return true;
}

// What happened, in order, on the worker and the main thread.
class TEventLog
{
public:
  void Add(const std::string& event)
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fEvents.push_back(event);
  }
  std::vector<std::string> Get()
  {
    std::lock_guard<std::mutex> lock(fMutex);
    return fEvents;
  }

private:
  std::mutex fMutex;
  std::vector<std::string> fEvents;
};

// A small paletted PCX whose colours depend on the seed.
std::string SmallPcx(int seed)
{
  return PcxFile(4, 3, 1, 4, std::string(12, char(seed % 8)),
                 {0x102030, 0x00FF00, 0xFF0000, 0x0000FF, 0x404040, 0x505050, 0x606060, 0x707070});
}

class Preloader : public ::testing::Test
{
protected:
  Preloader()
    : fQueue(*fRenderer.GetPreloadQueue())
  {
  }

  ~Preloader() override { fQueue.SetLoadObserver(nullptr); }

  // A picture of a new PCX file named name.pcx.
  std::unique_ptr<TPictureIO> Picture(const std::string& name, int seed = 1)
  {
    WriteFileBytes(fDir.File(name + ".pcx"), SmallPcx(seed));
    auto picture = std::make_unique<TPictureIO>();
    picture->SetPath(wxFileName(wxString::FromUTF8(fDir.File(name + ".pcx"))));
    return picture;
  }

  // Records every picture a worker takes by its file name.
  void ObserveLoads()
  {
    fQueue.SetLoadObserver([this](TPictureIO* picture)
                           { fEvents.Add("load " + picture->GetPathRef().GetName().utf8_string()); });
  }

  // Takes the loaded pictures as the game's update does, making textures.
  void MakeTextures()
  {
    for (TPictureIO* picture : fQueue.TakeLoaded())
    {
      // Logged first: making the texture releases the worker.
      fEvents.Add("texture " + picture->GetPathRef().GetName().utf8_string());
      picture->CreateTexture(false);
    }
  }

  TTempDir fDir;
  TRecordingGraphics fRenderer{4096, 1, 64};
  TPicturePreloadQueue& fQueue;
  TEventLog fEvents;
};

} // namespace

TEST_F(Preloader, APicturePassesThroughEveryLoadState)
{
  std::atomic<bool> entered{false}, go{false};
  std::atomic<int> seenState{-1};
  fQueue.SetLoadObserver(
      [&](TPictureIO* picture)
      {
        seenState = picture->GetLoadState();
        entered = true;
        WaitFor([&] { return go.load(); });
      });
  auto picture = Picture("frame");
  fQueue.AddPictures({picture.get()});
  ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
  EXPECT_EQ(seenState, LOAD_STATE_LOADING);
  EXPECT_EQ(picture->GetLoadState(), LOAD_STATE_LOADING);
  go = true;
  ASSERT_TRUE(WaitFor([&] { return fQueue.GetLoadedCount() == 1; }));
  EXPECT_EQ(picture->GetLoadState(), LOAD_STATE_LOADED);

  const std::vector<TPictureIO*> taken = fQueue.TakeLoaded();
  ASSERT_EQ(taken, std::vector<TPictureIO*>{picture.get()});
  EXPECT_EQ(picture->GetLoadState(), LOAD_STATE_HANDED_OVER);
  ASSERT_NE(picture->GetLoader(), nullptr);
  // The pixels lie in the worker's own buffer.
  EXPECT_EQ(picture->GetPixelPool(), &picture->GetLoader()->GetBuffer());
  EXPECT_EQ(picture->GetImageWidth(), 4);

  EXPECT_TRUE(picture->CreateTexture(false));
  EXPECT_EQ(picture->GetLoadState(), LOAD_STATE_FINISHED);
  EXPECT_NE(picture->GetTexture(), nullptr);
  EXPECT_EQ(picture->GetLoader(), nullptr);
  EXPECT_EQ(picture->GetPixelPool(), nullptr);
  EXPECT_FALSE(picture->HasPixels());
  picture->ReleaseTexture();
  EXPECT_EQ(picture->GetLoadState(), LOAD_STATE_NONE);
}

TEST_F(Preloader, CachedPicturesAreNotQueuedAndPicturesAreQueuedOnce)
{
  ObserveLoads();
  auto loaded = Picture("hall");
  ASSERT_TRUE(loaded->Load(loaded->GetPath(), LOAD_MODE_TEXTURE));
  // The same file and settings: its texture comes from the cache at once.
  auto cached = std::make_unique<TPictureIO>();
  cached->Assign(*loaded);
  fQueue.AddPictures({cached.get()});
  EXPECT_EQ(cached->GetTexture(), loaded->GetTexture());
  EXPECT_EQ(cached->GetLoadState(), LOAD_STATE_NONE);
  EXPECT_EQ(fQueue.GetPendingCount(), 0u);

  // A picture given twice, and again while it is loaded, is read once.
  auto twice = Picture("twice");
  fQueue.AddPictures({twice.get(), twice.get()});
  ASSERT_TRUE(WaitFor([&] { return fQueue.GetLoadedCount() == 1; }));
  fQueue.AddPictures({twice.get()});
  EXPECT_EQ(fQueue.GetPendingCount(), 0u);
  MakeTextures();
  fQueue.AddPictures({twice.get()}); // has its texture now
  EXPECT_EQ(fQueue.GetPendingCount(), 0u);
  EXPECT_EQ(fEvents.Get(), (std::vector<std::string>{"load twice", "texture twice"}));
}

TEST_F(Preloader, OneWorkerLoadsTheNextPictureOnlyAfterTheTextureOfTheLast)
{
  ObserveLoads();
  auto first = Picture("first", 1);
  auto second = Picture("second", 2);
  fQueue.AddPictures({first.get(), second.get()});
  ASSERT_TRUE(WaitFor([&] { return fQueue.GetLoadedCount() == 1; }));
  EXPECT_EQ(second->GetLoadState(), LOAD_STATE_QUEUED);
  MakeTextures();
  ASSERT_TRUE(WaitFor([&] { return fQueue.GetLoadedCount() == 1; }));
  MakeTextures();
  EXPECT_EQ(fEvents.Get(),
            (std::vector<std::string>{"load first", "texture first", "load second", "texture second"}));
  EXPECT_NE(first->GetTexture(), second->GetTexture());
  uint32_t color = 0;
  ASSERT_TRUE(fRenderer.SampleTexture(second->GetTexture(), 3, 2, color));
  EXPECT_EQ(color, 0xFFFF0000u); // palette entry 2: blue
}

TEST_F(Preloader, WithdrawingAPictureThatIsBeingLoadedWaitsForTheWorker)
{
  TFakeClock clock;
  const int64_t start = clock.Now();
  // The worker holds the picture until the main thread polls in its wait.
  fQueue.SetLoadObserver([&](TPictureIO*) { WaitFor([&] { return clock.Now() > start; }); });
  auto loading = Picture("loading");
  auto pending = Picture("pending");
  fQueue.AddPictures({loading.get(), pending.get()});
  ASSERT_TRUE(WaitFor([&] { return loading->GetLoadState() == LOAD_STATE_LOADING; }));

  loading->ReleaseTexture();
  EXPECT_GT(clock.Now(), start);
  EXPECT_EQ(loading->GetLoadState(), LOAD_STATE_NONE);
  EXPECT_EQ(loading->GetTexture(), nullptr);
  EXPECT_FALSE(loading->HasPixels());
  EXPECT_EQ(loading->GetPixelPool(), nullptr);

  // The worker was released: the pending picture loads and becomes drawable.
  EXPECT_TRUE(pending->EnsureLoaded(LOAD_MODE_TEXTURE));
  EXPECT_EQ(pending->GetLoadState(), LOAD_STATE_FINISHED);
  EXPECT_EQ(fQueue.GetPendingCount(), 0u);
}

TEST_F(Preloader, WithdrawingAListEndsEveryPictureInStateFinished)
{
  TFakeClock clock;
  const int64_t start = clock.Now();
  fQueue.SetLoadObserver([&](TPictureIO*) { WaitFor([&] { return clock.Now() > start; }); });
  auto loading = Picture("loading");
  auto pending = Picture("pending");
  auto idle = Picture("idle");
  fQueue.AddPictures({loading.get(), pending.get()});
  ASSERT_TRUE(WaitFor([&] { return loading->GetLoadState() == LOAD_STATE_LOADING; }));
  fQueue.RemovePictures({loading.get(), pending.get(), idle.get()});
  EXPECT_EQ(loading->GetLoadState(), LOAD_STATE_FINISHED);
  EXPECT_EQ(pending->GetLoadState(), LOAD_STATE_FINISHED);
  EXPECT_EQ(idle->GetLoadState(), LOAD_STATE_NONE);
  EXPECT_EQ(fQueue.GetPendingCount(), 0u);
  EXPECT_EQ(fQueue.GetLoadedCount(), 0u);
  // Withdrawn pictures are not drawable until their texture is released.
  EXPECT_FALSE(loading->EnsureLoaded(LOAD_MODE_TEXTURE));
  loading->ReleaseTexture();
  EXPECT_TRUE(loading->EnsureLoaded(LOAD_MODE_TEXTURE));
}

TEST_F(Preloader, EnsureLoadedMovesThePictureToTheFrontAndWaits)
{
  ObserveLoads();
  auto a = Picture("a");
  auto b = Picture("b");
  auto c = Picture("c");
  fQueue.AddPictures({a.get(), b.get(), c.get()});
  EXPECT_TRUE(c->EnsureLoaded(LOAD_MODE_TEXTURE));
  EXPECT_EQ(c->GetLoadState(), LOAD_STATE_FINISHED);
  const std::vector<std::string> events = fEvents.Get();
  const auto position = [&](const std::string& event)
  { return std::find(events.begin(), events.end(), event) - events.begin(); };
  EXPECT_LT(position("load c"), position("load b"));
  // Drawing it makes no further load.
  c->Draw(1.0f, 0xFFFFFF);
  EXPECT_EQ(std::count(events.begin(), events.end(), "load c"), 1);
  fQueue.RemovePictures({a.get(), b.get()});
}

TEST_F(Preloader, AFailedLoadStillReleasesTheWorker)
{
  TLogCapture log;
  ObserveLoads();
  auto missing = std::make_unique<TPictureIO>();
  missing->SetPath(wxFileName(wxString::FromUTF8(fDir.File("missing.pcx"))));
  WriteFileBytes(fDir.File("broken.pcx"), SmallPcx(1).substr(0, 130) + std::string(769, '\0'));
  auto broken = std::make_unique<TPictureIO>();
  broken->SetPath(wxFileName(wxString::FromUTF8(fDir.File("broken.pcx"))));
  auto good = Picture("good");
  fQueue.AddPictures({missing.get(), broken.get(), good.get()});
  ASSERT_TRUE(WaitFor(
      [&]
      {
        MakeTextures();
        return good->GetLoadState() == LOAD_STATE_FINISHED;
      }));
  EXPECT_NE(good->GetTexture(), nullptr);
  for (TPictureIO* failed : {missing.get(), broken.get()})
  {
    EXPECT_EQ(failed->GetLoadState(), LOAD_STATE_FINISHED);
    EXPECT_TRUE(failed->IsLoadFailed());
    EXPECT_EQ(failed->GetTexture(), nullptr);
    EXPECT_EQ(failed->GetPixelPool(), nullptr);
  }
  // The failure is not tried again when the picture is drawn.
  broken->ReleaseTexture();
  EXPECT_FALSE(broken->EnsureLoaded(LOAD_MODE_TEXTURE));
  const std::vector<std::string> events = fEvents.Get();
  EXPECT_EQ(std::count(events.begin(), events.end(), "load broken"), 1);
}

TEST_F(Preloader, DestroyingTheQueueEndsAWorkerThatWaitsForTheMainThread)
{
  auto waiting = Picture("waiting");
  auto queued = Picture("queued");
  auto queue = std::make_unique<TPicturePreloadQueue>();
  queue->StartThreads(1, 4096);
  ASSERT_TRUE(queue->HasWorkers());
  queue->AddPictures({waiting.get(), queued.get()});
  // The worker has read the first picture and waits for its texture.
  ASSERT_TRUE(WaitFor([&] { return queue->GetLoadedCount() == 1; }));
  queue.reset();
  EXPECT_EQ(waiting->GetLoadState(), LOAD_STATE_FINISHED);
  EXPECT_FALSE(waiting->HasPixels());
  EXPECT_EQ(waiting->GetPixelPool(), nullptr);
  EXPECT_EQ(queued->GetLoadState(), LOAD_STATE_FINISHED);

  // The same when a renderer, which owns a queue, is destroyed.
  auto held = Picture("held");
  {
    TRecordingGraphics renderer(1024, 1, 64);
    renderer.GetPreloadQueue()->AddPictures({held.get()});
    ASSERT_TRUE(WaitFor([&] { return renderer.GetPreloadQueue()->GetLoadedCount() == 1; }));
  }
  EXPECT_EQ(held->GetLoadState(), LOAD_STATE_FINISHED);
  EXPECT_FALSE(held->HasPixels());
}

TEST_F(Preloader, WorkersReadContainerEntriesWhileTheSavegameContainerIsReplaced)
{
  std::filesystem::create_directory(fDir.File("entries"));
  std::vector<TFixtureEntry> entries;
  for (int i = 0; i < 12; ++i)
    entries.push_back({"frame" + std::to_string(i) + ".pcx", SmallPcx(i), 0});
  const std::string container = fDir.File("game.sav");
  const std::vector<std::string> names = ComposeContainer(fDir.File("entries"), container, entries, "", 4);
  ASSERT_EQ(names.size(), entries.size());
  const wxFileName containerPath(wxString::FromUTF8(container));
  ASSERT_TRUE(OpenSaveGameContainer(containerPath, ""));

  std::vector<std::unique_ptr<TPictureIO>> pictures;
  std::vector<TPictureIO*> list;
  for (const std::string& name : names)
  {
    pictures.push_back(std::make_unique<TPictureIO>());
    pictures.back()->SetPath(wxFileName(wxString::FromUTF8(name)));
    list.push_back(pictures.back().get());
  }
  fQueue.AddPictures(list);
  size_t finished = 0;
  ASSERT_TRUE(WaitFor(
      [&]
      {
        // The main thread opens the savegame container again meanwhile.
        EXPECT_TRUE(OpenSaveGameContainer(containerPath, ""));
        for (TPictureIO* picture : fQueue.TakeLoaded())
        {
          EXPECT_TRUE(picture->CreateTexture(false)) << picture->GetPathRef().GetFullPath();
          ++finished;
        }
        return finished == list.size();
      }));
  for (const auto& picture : pictures)
    EXPECT_NE(picture->GetTexture(), nullptr);
  TContainerRegistry::Get().Clear();
}
