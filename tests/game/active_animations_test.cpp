// The running-animation list: owners sharing an entry, showing a running or
// ended entry, the preload lifecycle, end handling over the two passes,
// scripts that show or hide the animation they are told about, the menu
// pause, savegames, frame events, the row's reactions and the console
// listing.
#include "game/active_animations.h"

#include "game/animation_test_game.h"
#include "game/h_animation.h"
#include "game/running_actions.h"
#include "mmedialib/sound_interface.h"
#include "scene/animation_owner.h"
#include "scene/g_object.h"
#include "scripting/lua_host.h"

#include <lua.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{

class TTestOwner : public TAnimationOwner
{
public:
  explicit TTestOwner(std::string name, TObjectId id = {-1, -1})
    : fName(std::move(name))
    , fId(id)
  {
  }
  // Leaves every entry, also when a test ends early.
  ~TTestOwner() override
  {
    // Calls RemoveOwner(this) on each entry of the running list, so no entry still holds this
    // owner once it is destroyed.
    for (TGAnimation* animation : GetRunningAnimations())
      animation->RemoveOwner(this);
  }
  void OnAnimationRemoved(TGAnimation* animation) override
  {
    removed.push_back(animation);
    // The hook lets a check act from inside the removal callback, for example by unloading the
    // entry that is ending.
    if (onRemoved)
      onRemoved();
  }
  wxString GetOwnerName() const override { return wxString::FromUTF8(fName); }
  TObjectId GetOwnerId() const override { return fId; }

  std::vector<TGAnimation*> removed;
  std::function<void()> onRemoved;

private:
  std::string fName;
  TObjectId fId;
};

class TRecordingSound : public TSoundInterface
{
public:
  bool PlaySound(const wxString& path, int volume, int balance, bool loop, int kind, bool fade) override
  {
    // Joins the file name and each argument with spaces, so one string per call can be compared;
    // loop and fade print as 0 or 1.
    played.push_back(wxFileName(path).GetFullName().utf8_string() + " " + std::to_string(volume) + " " +
                     std::to_string(balance) + " " + std::to_string(loop) + " " + std::to_string(kind) + " " +
                     std::to_string(fade));
    return true;
  }
  std::vector<std::string> played;
};

// The game control hands its sound system over to subclasses only.
class TSoundAccess : public TGameControl
{
public:
  using TMasterControl::ReplaceSound;
};

// What the Lua functions of the tests reach.
TBrindlemarObject gScriptDefinition;
// Counts calls of the three Lua functions; the fixture destructor sets it back to zero along with
// the shared definition.
int gScriptCalls = 0;

// Shows the shared definition with no owner; a started handler calls it while that same entry is
// being started, so the count shows whether the start ran again.
int ShowAgainFromLua(lua_State*)
{
  ++gScriptCalls;
  ShowAnimation(gScriptDefinition, nullptr, false, 100);
  return 0;
}

// Unloads the shared definition from inside a stopped handler, while its entry is being removed.
int UnloadFromLua(lua_State*)
{
  ++gScriptCalls;
  UnloadAnimation(gScriptDefinition);
  return 0;
}

// Hides the shared definition for all owners from inside a stopped handler, while that hide is
// already running.
int HideAllFromLua(lua_State*)
{
  ++gScriptCalls;
  HideAnimationForAllOwners(gScriptDefinition);
  return 0;
}

class ActiveAnimations : public AnimationTest
{
protected:
  // The derived destructor body runs first, so the Lua host is closed before the base destructor
  // clears the running animations and the handlers.
  ~ActiveAnimations() override
  {
    CloseLuaHost();
    gScriptDefinition = TBrindlemarObject();
    gScriptCalls = 0;
  }

  void StartLua()
  {
    // The three C functions are registered as Lua globals, so handler scripts can call them by
    // name.
    StartLuaHost(&fGame.Game());
    lua_register(GetLuaState(), "showAgain", ShowAgainFromLua);
    lua_register(GetLuaState(), "hideAll", HideAllFromLua);
    lua_register(GetLuaState(), "unload", UnloadFromLua);
  }
  // lua_tointeger gives 0 for a nil or non-numeric global, so an unset counter reads as 0; the pop
  // keeps the Lua stack balanced.
  static int LuaNumber(const char* name)
  {
    lua_getglobal(GetLuaState(), name);
    const int value = static_cast<int>(lua_tointeger(GetLuaState(), -1));
    lua_pop(GetLuaState(), 1);
    return value;
  }

  static std::string Id(const TBrindlemarObject& object) { return std::to_string(object.GetObjectId()); }
  // Counts the rows of the active-animations table, which holds one row per entry.
  static int Rows(TObjectTestGame& game)
  {
    TBrindlemarObjectList rows;
    game.Game().GetObjects(eActiveAnimations, rows, false);
    return static_cast<int>(rows.size());
  }
};

} // namespace

TEST_F(ActiveAnimations, TwoOwnersShareOneEntryUntilTheLastHidesIt)
{
  // Turns on animation tracing, so the log capture receives the added, already-running, hidden and
  // removed lines.
  TraceFlags() = TRACE_ANIMATIONS;
  TLogCapture log;
  TTestOwner lamp("lamp");
  TTestOwner cursor("cursor");
  const TBrindlemarObject wave = Definition("wave", {.loops = 0});

  TGAnimation* entry = ShowAnimation(wave, &lamp, false, 100);
  ASSERT_NE(entry, nullptr);
  // The second owner gets the same entry; showing again with that owner adds no duplicate, as the
  // owner list shows.
  EXPECT_EQ(ShowAnimation(wave, &cursor, false, 100), entry);
  EXPECT_EQ(ShowAnimation(wave, &cursor, false, 100), entry);
  EXPECT_EQ(entry->GetOwners(), (std::vector<TAnimationOwner*>{&lamp, &cursor})) << "each owner once";
  EXPECT_EQ(GetRunningAnimationCount(), 1);
  EXPECT_EQ(entry->GetName(), "wave") << "the row is named after the definition";
  EXPECT_TRUE(
      log.Has("Animation added: \"wave\" (active id: " + Id(*entry) + ", data id: " + Id(wave) + ")"));
  EXPECT_TRUE(log.Has("Animation is already running: \"wave\" (active id: " + Id(*entry) +
                      ", data id: " + Id(wave) + ")"));

  // A copy of the entry's row taken now can still be checked for invalidation after the entry is
  // deleted.
  const TBrindlemarObject row(*entry);
  // The first owner leaves, but the other owner keeps the entry alive and the not-hidden message
  // is logged.
  HideAnimation(entry, &lamp);
  EXPECT_TRUE(log.Has("Animation \"wave\" (id: " + Id(wave) +
                      ") not hidden because there are still other owners of this animation."));
  EXPECT_TRUE(IsAnimationActive(wave));

  HideAnimation(entry, &cursor);
  EXPECT_EQ(GetRunningAnimationCount(), 0);
  EXPECT_TRUE(row.IsInvalid()) << "the row went with the entry";
  EXPECT_TRUE(log.HasSubstring("Animation removed: \"wave\" (active id: "));
  // An owner that hides the entry itself gets no removal callback.
  EXPECT_TRUE(lamp.removed.empty() && cursor.removed.empty()) << "both gave it up themselves";

  // By now the entry is gone, so hiding it for all owners only logs that it is not running.
  HideAnimationForAllOwners(wave);
  EXPECT_TRUE(log.Has("Cannot hide animation \"wave\" (Id: " + Id(wave) + ") because it is not running."));
}

TEST_F(ActiveAnimations, ARunningEntryIsNotRestartedAndAnEndedOneIsNotShown)
{
  // With three frames of 100 ms, one update after 100 ms moves the entry to frame 1.
  const TBrindlemarObject wave = Definition("wave", {.frames = 3, .loops = 1});
  TGAnimation* entry = ShowAnimation(wave, nullptr, false, 100);
  ASSERT_NE(entry, nullptr);
  Advance(100);
  UpdateRunningAnimations();
  ASSERT_EQ(Frame(*entry), 1);

  // Showing a running entry returns it unchanged: the backwards flag and the scale of 50 are
  // ignored and the frame stays at 1.
  EXPECT_EQ(ShowAnimation(wave, nullptr, true, 50), entry);
  EXPECT_EQ(Frame(*entry), 1);
  EXPECT_FALSE(entry->GetBool(ActiveAnimationBackwards));
  EXPECT_EQ(entry->GetInt(ActiveAnimationScale), 100);

  // Clearing Activate quietly leaves the entry as if its first pass had ended it; show then
  // returns null, and the next update deletes it.
  entry->SetBool(ActiveAnimationActivate, false, eSetIfChangedQuietly); // ended in this frame's first pass
  EXPECT_EQ(ShowAnimation(wave, nullptr, false, 100), nullptr);
  UpdateRunningAnimations();
  EXPECT_EQ(GetRunningAnimationCount(), 0) << "the second pass deleted it";

  // A definition with zero frames and an invalid definition both yield no entry and no row.
  EXPECT_EQ(ShowAnimation(Definition("empty", {.frames = 0}), nullptr, false, 100), nullptr);
  EXPECT_EQ(ShowAnimation(TBrindlemarObject(), nullptr, false, 100), nullptr);
  EXPECT_EQ(Rows(fGame), 0);
}

TEST_F(ActiveAnimations, APreloadedEntryOutlivesItsRunsUntilUnloaded)
{
  TraceFlags() = TRACE_ANIMATIONS;
  TLogCapture log;
  const TBrindlemarObject wave = Definition("wave", {.frames = 2, .loops = 1});
  // Preloading creates the entry without starting it; it counts as menu-paused until it is first
  // shown.
  PreloadAnimation(wave);
  TGAnimation* entry = FindRunningAnimation(wave);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(dynamic_cast<THAnimation*>(entry), nullptr) << "a preloaded entry is a plain one";
  EXPECT_TRUE(entry->IsPreloaded());
  EXPECT_FALSE(entry->IsPlaying());
  EXPECT_TRUE(entry->IsMenuPaused()) << "not started yet";
  EXPECT_TRUE(log.Has("Animation preloaded: \"wave\" (id: " + Id(wave) + ")"));
  UpdateRunningAnimations();
  ASSERT_EQ(FindRunningAnimation(wave), entry) << "idle but kept";

  const TBrindlemarObject row(*entry);
  TTestOwner lamp("lamp");
  // Runs twice to show that one preloaded entry can be played again. Two frames of 100 ms finish
  // the single loop after 200 ms.
  for (int run = 0; run < 2; ++run)
  {
    SCOPED_TRACE(run);
    ASSERT_EQ(ShowAnimation(wave, &lamp, false, 100), entry);
    EXPECT_TRUE(entry->IsPlaying());
    EXPECT_EQ(Frame(*entry), 0);
    Advance(100);
    UpdateRunningAnimations();
    Advance(100);
    UpdateRunningAnimations();
    EXPECT_FALSE(IsAnimationActive(wave));
    EXPECT_EQ(FindRunningAnimation(wave), entry) << "it stays, ready to be shown again";
    EXPECT_FALSE(row.IsInvalid()) << "with its row";
    // After each run the owner has been told once more, and the owner list is empty again.
    EXPECT_EQ(lamp.removed.size(), size_t(run + 1)) << "its owner was told";
    EXPECT_TRUE(entry->GetOwners().empty());
  }
  EXPECT_EQ(Rows(fGame), 1);

  // Preloading an entry that already exists only logs the already-existing message.
  PreloadAnimation(wave);
  EXPECT_TRUE(log.Has("Already existing animation preloaded: \"wave\" (Id: " + Id(wave) + ")"));
  UnloadAnimation(wave);
  EXPECT_TRUE(log.Has("Animation unloaded: \"wave\" (id: " + Id(wave) + ")"));
  EXPECT_EQ(GetRunningAnimationCount(), 0);
  EXPECT_TRUE(row.IsInvalid());

  const TBrindlemarObject shown = Definition("shown", {.loops = 0});
  ShowAnimation(shown, nullptr, false, 100);
  log.Clear();
  // Unloading a shown entry that was never preloaded does nothing and logs nothing.
  UnloadAnimation(shown);
  EXPECT_EQ(GetRunningAnimationCount(), 1) << "shown, not preloaded: left alone";
  EXPECT_TRUE(log.GetTexts().empty());
  // The preloaded entry was unloaded above, so this call only logs the not-preloaded message.
  UnloadAnimation(wave);
  EXPECT_TRUE(log.Has(
      "Animation could not be unloaded because it is not preloaded: \"wave\" (id: " + Id(wave) + ")"));
}

TEST_F(ActiveAnimations, TheEndStartsTheEndActionCallsTheScriptAndDeletesTheEntry)
{
  StartLua();
  // The handler counts its calls in a Lua global and records whether it got a non-nil animation.
  RunLuaString("function stopped(animation) stops = (stops or 0) + 1; stoppedName = animation ~= nil end");
  SetAnimationStoppedHandler("stopped");
  TBrindlemarObject ring = fGame.Create(eActions, "ring", fGame.GameObject(), GameActions);
  TBrindlemarObject wave = Definition("wave", {.frames = 1, .loops = 1});
  wave.SetLink(AnimationEndAction, ring, false);
  TTestOwner lamp("lamp");
  TGAnimation* entry = ShowAnimation(wave, &lamp, false, 100);
  ASSERT_NE(entry, nullptr);

  // At 99 ms the single 100 ms frame has not finished, so no end action has started yet.
  Advance(99);
  UpdateRunningAnimations();
  EXPECT_TRUE(GetRunningActions().empty());
  // At 100 ms the only loop ends: the end action starts, the stopped handler runs once, and the
  // entry and its row are deleted.
  Advance(1);
  UpdateRunningAnimations();
  EXPECT_EQ(fGame.RunningActions(), std::vector<std::string>{"ring"});
  EXPECT_EQ(LuaNumber("stops"), 1);
  EXPECT_EQ(GetRunningAnimationCount(), 0);
  // The owner was told, unlike when an owner hides the entry itself.
  EXPECT_EQ(lamp.removed, std::vector<TGAnimation*>{entry}) << "told by the deleted entry";
  EXPECT_EQ(Rows(fGame), 0);
  // Clears the started actions so they do not carry over into later checks.
  ClearRunningActions();
}

TEST_F(ActiveAnimations, AnOwnerThatUnloadsTheEndedPreloadedEntryDoesNotStopItsEndAction)
{
  TBrindlemarObject ring = fGame.Create(eActions, "ring", fGame.GameObject(), GameActions);
  TBrindlemarObject wave = Definition("wave", {.frames = 1, .loops = 1});
  wave.SetLink(AnimationEndAction, ring, false);
  PreloadAnimation(wave);
  TTestOwner lamp("lamp");
  // During the end the owner's callback unloads the preloaded entry; the end action must still
  // start and the entry must be deleted.
  lamp.onRemoved = [&wave]() { UnloadAnimation(wave); };
  ASSERT_NE(ShowAnimation(wave, &lamp, false, 100), nullptr);
  Advance(100);
  UpdateRunningAnimations();
  EXPECT_EQ(lamp.removed.size(), 1u);
  EXPECT_EQ(GetRunningAnimationCount(), 0);
  EXPECT_EQ(fGame.RunningActions(), std::vector<std::string>{"ring"});
  ClearRunningActions();
}

TEST_F(ActiveAnimations, AScriptShowingOrHidingItsOwnAnimationDoesNotRecurse)
{
  StartLua();
  // The started handler shows the same animation again while its start is still running.
  RunLuaString("function started(animation) showAgain() end");
  RunLuaString("function stopped(animation) hideAll() end");
  SetAnimationStartedHandler("started");
  SetAnimationStoppedHandler("stopped");
  gScriptDefinition = Definition("wave", {.loops = 0});

  TGAnimation* entry = ShowAnimation(gScriptDefinition, nullptr, false, 100);
  ASSERT_NE(entry, nullptr);
  // One call means the handler found the entry it was starting and did not start it a second time.
  EXPECT_EQ(gScriptCalls, 1) << "the started entry was found, not started again";
  EXPECT_EQ(GetRunningAnimationCount(), 1);
  EXPECT_EQ(Rows(fGame), 1);

  // The stopped handler hides the same animation again; its one call shows that the hide did not
  // recurse.
  HideAnimationForAllOwners(gScriptDefinition);
  EXPECT_EQ(gScriptCalls, 2) << "the stopped function ran once";
  EXPECT_EQ(GetRunningAnimationCount(), 0);
  EXPECT_EQ(Rows(fGame), 0);

  // A preloaded entry that the stopped function unloads is deleted once,
  // by the removal.
  SetAnimationStartedHandler(wxString());
  // The new stopped handler unloads the preloaded entry while the last owner is hiding it; the
  // entry must be deleted once, with its row.
  RunLuaString("function stopped(animation) unload() end");
  PreloadAnimation(gScriptDefinition);
  TTestOwner lamp("lamp");
  TGAnimation* preloaded = ShowAnimation(gScriptDefinition, &lamp, false, 100);
  ASSERT_NE(preloaded, nullptr);
  HideAnimation(preloaded, &lamp);
  EXPECT_EQ(gScriptCalls, 3);
  EXPECT_EQ(GetRunningAnimationCount(), 0);
  EXPECT_EQ(Rows(fGame), 0);
}

TEST_F(ActiveAnimations, TheLastLoopFreesEachFrameAfterItWasShownUnlessPreloaded)
{
  TBrindlemarObject once = Definition("once", {.frames = 2, .loops = 1});
  UsePictures(once, {"back.png", "forward.png"});
  TBrindlemarObject kept = Definition("kept", {.frames = 2, .loops = 1});
  UsePictures(kept, {"apple.png", "coin.png"});
  // Only the second definition is preloaded, so its pictures must survive the last loop.
  PreloadAnimation(kept);
  TGAnimation* first = ShowAnimation(once, nullptr, false, 100);
  TGAnimation* second = ShowAnimation(kept, nullptr, false, 100);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  // Loads the preloaded entry's frames, so both entries hold texture memory before the sizes are
  // checked.
  second->LoadFrames();
  for (TGAnimation* entry : {first, second})
    for (const TPictureIO* picture : entry->GetFramePictures())
      ASSERT_GT(picture->GetTextureMemorySize(), 0);
  // Two 22x48 and two 32x32 pictures at four bytes per pixel: 8448 + 8192 = 16640 bytes.
  EXPECT_EQ(GetAnimationsTextureMemory(), 2 * (22 * 48 * 4) + 2 * (32 * 32 * 4));

  // After 100 ms each entry has shown frame 0 in its only loop.
  Advance(100);
  UpdateRunningAnimations();
  EXPECT_EQ(first->GetFramePictures()[0]->GetTextureMemorySize(), 0) << "shown in the last loop: freed";
  EXPECT_GT(first->GetFramePictures()[1]->GetTextureMemorySize(), 0);
  EXPECT_GT(second->GetFramePictures()[0]->GetTextureMemorySize(), 0) << "preloaded: kept";
}

TEST_F(ActiveAnimations, AMenuFreezesAllButTheMenuSceneObjectsAnimations)
{
  // The menu scene holds the button, so the glow belongs to a menu object, while the flame belongs
  // to the default scene object.
  TBrindlemarObject menu = fGame.Create(eScenes, "menu", fGame.GameObject(), GameScenes);
  menu.SetBool(SceneIsMenu, true, eSetIfChangedQuietly);
  TBrindlemarObject button = fGame.Create(eObjects, "resume", menu, SceneObjects);
  TGAnimation* inMenu = ShowAnimation(Definition("glow", {.loops = 0}, button), nullptr, false, 100);
  TGAnimation* inHall = ShowAnimation(Definition("flame", {.loops = 0}), nullptr, false, 100);
  ASSERT_TRUE(inMenu != nullptr && inHall != nullptr);

  // 60 ms of the flame's first 100 ms frame pass before the menu opens; the menu stopwatch is
  // restarted before the pause.
  Advance(60);
  GetMenuStopwatch().Restart();
  StopAnimationsForMenu();
  EXPECT_FALSE(inMenu->IsMenuPaused());
  EXPECT_TRUE(inHall->IsMenuPaused());
  // Over 1000 ms of menu time only the menu object's animation advances.
  Advance(1000);
  UpdateRunningAnimations();
  EXPECT_EQ(Frame(*inMenu), 1);
  EXPECT_EQ(Frame(*inHall), 0);

  ContinueAnimationsAfterMenu();
  EXPECT_FALSE(inHall->IsMenuPaused());
  // 60 ms before the pause plus 39 ms after it make 99 ms, still short of the 100 ms frame; one
  // more millisecond turns it.
  Advance(39);
  UpdateRunningAnimations();
  EXPECT_EQ(Frame(*inHall), 0) << "60 + 39 ms of the frame have passed";
  Advance(1);
  UpdateRunningAnimations();
  EXPECT_EQ(Frame(*inHall), 1);
}

TEST_F(ActiveAnimations, SavegamesKeepPreloadedAndScriptStartedEntriesAndRebuildThem)
{
  TraceFlags() = TRACE_ANIMATIONS;
  TLogCapture log;
  // Three entries: a preloaded one, one marked to be kept in savegames, and a plain shown one.
  PreloadAnimation(Definition("idle"));
  TGAnimation* kept = ShowAnimation(Definition("kept", {.loops = 0}), nullptr, false, 100);
  kept->SetKeepInSavegame(true);
  TGAnimation* own = ShowAnimation(Definition("own", {.loops = 0}), nullptr, false, 100);
  Advance(70);
  // After 70 ms, preparing the save stores each kept entry's elapsed time and marks the plain
  // shown entry as not saved.
  PrepareRunningAnimationsForSave();
  EXPECT_FALSE(GetRunningAnimations()[0]->IsNotSaved()) << "preloaded";
  EXPECT_FALSE(kept->IsNotSaved());
  EXPECT_EQ(kept->GetInt(ActiveAnimationElapsed), 70);
  EXPECT_TRUE(own->IsNotSaved()) << "its object shows it again itself";
  // Empties the list, so the rows below can be built by hand as a loaded savegame would leave
  // them.
  ClearRunningAnimations();

  // Rows as a savegame load leaves them.
  const TBrindlemarObject walk = Definition("walk", {.frames = 3, .loops = 0});
  TBrindlemarObject walkRow = Row(walk);
  // The walk row restarts mid-run: frame range 1 to 3, frame 1, and 40 ms already spent in that
  // frame.
  walkRow.SetInt(ActiveAnimationLoops, 0, eSetIfChangedQuietly);
  walkRow.SetInt(ActiveAnimationFirstFrame, 1, eSetIfChangedQuietly);
  walkRow.SetInt(ActiveAnimationLastFrame, 3, eSetIfChangedQuietly);
  walkRow.SetInt(ActiveAnimationFrame, 1, eSetIfChangedQuietly);
  walkRow.SetInt(ActiveAnimationElapsed, 40, eSetIfChangedQuietly);
  walkRow.SetBool(ActiveAnimationActivate, true, eSetIfChangedQuietly);
  TBrindlemarObject pointer = fGame.Create(eCursors, "pointer", fGame.GameObject(), GameCursors);
  TBrindlemarObject pointerRow = Row(Definition("arrow", {}, pointer, CursorActiveAnimation));
  pointerRow.SetBool(ActiveAnimationActivate, true, eSetIfChangedQuietly);
  TBrindlemarObject lost = Row(Definition("lost"));
  // With its definition link cleared, this row cannot be matched to a definition when loading.
  lost.ClearLink(ActiveAnimationDefinition, false);
  lost.SetName("lost");

  // Loading rebuilds the walk and pointer rows as THAnimation entries, none of them menu-paused;
  // the lost row is logged and kept.
  LoadRunningAnimations();
  ASSERT_EQ(GetRunningAnimationCount(), 2);
  for (TGAnimation* entry : GetRunningAnimations())
  {
    EXPECT_NE(dynamic_cast<THAnimation*>(entry), nullptr);
    EXPECT_FALSE(entry->IsMenuPaused());
  }
  EXPECT_TRUE(log.Has("Failed to load animation: \"lost\" (active id: " + Id(lost) +
                      "). Could not find original animation."));
  EXPECT_FALSE(lost.IsInvalid()) << "the row stays";
  EXPECT_FALSE(FindRunningAnimation(pointerRow.GetLink(ActiveAnimationDefinition))->IsPlaying())
      << "the cursor shows its animation again itself";

  TGAnimation* loaded = FindRunningAnimation(walk);
  EXPECT_EQ(loaded->GetCurrentPicture(), loaded->GetFramePictures()[1]);
  // 40 saved ms plus 59 make 99 ms, so the frame is still 1; the next millisecond turns it to 2.
  Advance(59);
  UpdateRunningAnimations();
  EXPECT_EQ(Frame(*loaded), 1) << "40 ms had passed before the save";
  Advance(1);
  UpdateRunningAnimations();
  EXPECT_EQ(Frame(*loaded), 2);
}

TEST_F(ActiveAnimations, FrameEventsPlayTheirSoundsInTheSceneAndStartTheirActionsEveryLoop)
{
  // The member pointer reaches ReplaceSound through the subclass that makes it public; the
  // recorder is handed over as a raw pointer.
  auto* sound = new TRecordingSound();
  (fGame.Control().*(&TSoundAccess::ReplaceSound))(sound);
  // Sounds play only while the animation's scene is the current one, so the fixture scene is set
  // as current.
  fGame.GameObject().SetLink(GameCurrentScene, fGame.Scene(), false);
  TBrindlemarObject wave = Definition("wave", {.frames = 3, .loops = 2});
  TBrindlemarObject bell = fGame.Create(eAnimationFrames, "bell", wave, AnimationFrameEvents);
  // Both events sit at frame index 1. Only the bell has an action, a volume of 80 and a balance of
  // -20; the knock keeps 100 and 0.
  bell.SetInt(AnimationFrameIndex, 1, eSetIfChangedQuietly);
  bell.SetPath(AnimationFrameSound, wxFileName("/sounds/bell.wav"), eSetIfChangedQuietly);
  bell.SetInt(AnimationFrameVolume, 80, eSetIfChangedQuietly);
  bell.SetInt(AnimationFrameBalance, -20, eSetIfChangedQuietly);
  TBrindlemarObject ring = fGame.Create(eActions, "ring", fGame.GameObject(), GameActions);
  bell.SetLink(AnimationFrameAction, ring, false);
  TBrindlemarObject knock = fGame.Create(eAnimationFrames, "knock", wave, AnimationFrameEvents);
  knock.SetInt(AnimationFrameIndex, 1, eSetIfChangedQuietly);
  knock.SetPath(AnimationFrameSound, wxFileName("/sounds/knock.wav"), eSetIfChangedQuietly);

  ShowAnimation(wave, nullptr, false, 100);
  EXPECT_TRUE(sound->played.empty());
  Advance(100);
  UpdateRunningAnimations();
  // Format is name, volume, balance, loop, kind, fade; both events fire on reaching frame 1.
  EXPECT_EQ(sound->played, (std::vector<std::string>{"bell.wav 80 -20 0 1 1", "knock.wav 100 0 0 1 1"}));
  // The bell's action is listed under this name.
  EXPECT_EQ(fGame.RunningActions(), std::vector<std::string>{"wave: Frame #2"});
  ClearRunningActions();

  // Three more 100 ms steps reach frames 2, then 0 and 1 of the second loop, so both sounds play
  // again, making four.
  for (int step = 0; step < 3; ++step)
  {
    Advance(100);
    UpdateRunningAnimations();
  }
  EXPECT_EQ(sound->played.size(), 4u) << "frame 1 of the second loop";
  EXPECT_EQ(fGame.RunningActions(), std::vector<std::string>{"wave: Frame #2"});
  ClearRunningActions();

  // Outside the current scene only the actions start.
  fGame.GameObject().ClearLink(GameCurrentScene, false);
  sound->played.clear();
  HideAnimationForAllOwners(wave);
  ShowAnimation(wave, nullptr, false, 100);
  Advance(100);
  UpdateRunningAnimations();
  EXPECT_TRUE(sound->played.empty());
  EXPECT_EQ(fGame.RunningActions().size(), 1u);
  ClearRunningActions();
}

TEST_F(ActiveAnimations, TheRowClampsItsFrameRangeAndStartsAgainWhenActivated)
{
  TraceFlags() = TRACE_ANIMATIONS;
  TLogCapture log;
  const TBrindlemarObject shown = Definition("shown", {.frames = 3, .loops = 0});
  const TBrindlemarObject preloaded = Definition("preloaded", {.frames = 3});
  ShowAnimation(shown, nullptr, false, 100);
  PreloadAnimation(preloaded);
  for (const TBrindlemarObject& definition : {shown, preloaded})
  {
    SCOPED_TRACE(definition.GetName().utf8_string());
    TGAnimation* entry = FindRunningAnimation(definition);
    // First frame 0 is raised to 1, last frame 9 is lowered to the three frames, and last frame -4
    // is raised to 1.
    entry->SetInt(ActiveAnimationFirstFrame, 0, eSetIfChanged);
    EXPECT_EQ(entry->GetInt(ActiveAnimationFirstFrame), 1);
    entry->SetInt(ActiveAnimationLastFrame, 9, eSetIfChanged);
    EXPECT_EQ(entry->GetInt(ActiveAnimationLastFrame), 3);
    entry->SetInt(ActiveAnimationLastFrame, -4, eSetIfChanged);
    EXPECT_EQ(entry->GetInt(ActiveAnimationLastFrame), 1);
    // First frame 2 is kept, even though the last frame is now 1.
    entry->SetInt(ActiveAnimationFirstFrame, 2, eSetIfChanged);
    EXPECT_EQ(entry->GetInt(ActiveAnimationFirstFrame), 2) << "in range: kept";
  }

  TGAnimation* entry = FindRunningAnimation(shown);
  Advance(100);
  UpdateRunningAnimations();
  // Clearing Activate quietly and then setting it with notification restarts the entry.
  entry->SetBool(ActiveAnimationActivate, false, eSetIfChangedQuietly);
  entry->SetBool(ActiveAnimationActivate, true, eSetIfChanged);
  EXPECT_TRUE(log.Has("Activating preloaded animation: \"shown\" (Id: " + Id(shown) + ")"));
  // The restart begins at frame 0 and restores the last frame to 3, replacing the clamped value.
  EXPECT_EQ(Frame(*entry), 0) << "started again from its first frame";
  EXPECT_EQ(entry->GetInt(ActiveAnimationLastFrame), 3);
}

TEST_F(ActiveAnimations, ANewObjectTakesOverThePlayingEntriesOfItsRow)
{
  TGAnimation* wave = ShowAnimation(Definition("wave", {.loops = 0}), nullptr, false, 100);
  TGAnimation* other =
      ShowAnimation(Definition("sit", {.loops = 0}, fGame.Object("chair")), nullptr, false, 100);
  PreloadAnimation(Definition("idle"));
  TGAnimation* idle = GetRunningAnimations().back();
  {
    // A scene object built from the default owner row. Attaching it twice adds it once, and only
    // to the playing entry of its own row.
    TGObject lamp(Owner());
    AttachOwnerToRunningAnimations(&lamp);
    AttachOwnerToRunningAnimations(&lamp);
    EXPECT_EQ(wave->GetOwners(), std::vector<TAnimationOwner*>{&lamp}) << "once";
    EXPECT_EQ(lamp.GetOwnedAnimations(), std::vector<TGAnimation*>{wave});
    // The chair's entry belongs to another row, so it is not taken over.
    EXPECT_TRUE(other->GetOwners().empty()) << "another object's";
    // Preloaded but not playing, so no owner is attached.
    EXPECT_TRUE(idle->GetOwners().empty()) << "preloaded, not playing";
  }
  // The object's destructor gave the entry up, but all three entries remain.
  EXPECT_TRUE(wave->GetOwners().empty()) << "the destroyed object gave it up";
  EXPECT_EQ(GetRunningAnimationCount(), 3);
}

TEST_F(ActiveAnimations, TheConsoleListsEachEntryWithItsOwnersAndKind)
{
  wxArrayString lines;
  // An empty list prints a single line.
  PrintRunningAnimations(lines, false);
  EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.end()),
            std::vector<wxString>{"No Animations Running"});

  const TBrindlemarObject wave = Definition("wave", {.frames = 3, .loops = 2});
  // Only the lamp has a real object id, so its owner line names the table; the cursor's default id
  // prints just its name.
  TTestOwner lamp("lamp", Owner().GetId());
  TTestOwner cursor("cursor");
  TGAnimation* entry = ShowAnimation(wave, &lamp, false, 100);
  ShowAnimation(wave, &cursor, false, 100);
  PreloadAnimation(Definition("idle", {.loops = 0}));
  lines.clear();
  PrintRunningAnimations(lines, false);
  const std::vector<wxString> expected = {
      "Running Animations:",
      "Animation \"wave\" (active id: " + Id(*entry) + ", data id: " + Id(wave) + ")",
      "Sprite-index: 1/3, loop: 1/2",
      "Owner: lamp (id: " + Id(Owner()) + ", table: Objects)",
      "Owner: cursor",
      "active: true, stopped: false, preloaded: false",
      "Animation size in graphics memory: 0 bytes",
      "Animation type: object animation",
      "",
  };
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.begin() + expected.size()), expected);
  // One line past the first block is the idle entry's sprite line: it has not started, so its
  // index is invalid, and zero loops print as endless.
  EXPECT_EQ(lines[expected.size() + 1], "Sprite-index: invalid, endless loop");

  lines.clear();
  // With the flag set, only the heading and the preloaded entry's lines are printed.
  PrintRunningAnimations(lines, true);
  EXPECT_EQ(lines.size(), 7u) << "the heading and the preloaded entry only";

  // The texture view: the current frame, or the first when asked, stretched
  // into the box; details below; the next box 256 further down.
  TBrindlemarObject door = Definition("door", {.frames = 1});
  UsePictures(door, {"back.png"});
  PreloadAnimation(door);
  lines.clear();
  TPoint at{10, 20};
  fGame.Graphics().ClearCalls();
  // Each drawn box moves the point down 256. Index 3 has no entry, so that call only prints
  // Invalid Animation and leaves the point alone.
  DrawRunningAnimationTexture(2, at, 0x123456, 0.5f, lines, true);
  DrawRunningAnimationTexture(2, at, 0x123456, 0.5f, lines, true);
  DrawRunningAnimationTexture(2, at, 0x123456, 0.5f, lines, false);
  DrawRunningAnimationTexture(3, at, 0x123456, 0.5f, lines, true);
  EXPECT_EQ(at, (TPoint{10, 20 + 3 * 256}));
  const std::vector<TGraphicsCall> fills = fGame.Graphics().Calls("FillRect");
  ASSERT_EQ(fills.size(), 3u);
  // The second box sits at y 20 + 256 = 276; its fill is one pixel larger on each side: 9, 275,
  // 258 by 258.
  EXPECT_EQ(fills[1].rect, (TRect{9, 275, 258, 258}));
  const std::vector<TGraphicsCall> draws = fGame.Graphics().Calls("DrawTextureSet");
  // The third call asks for the current frame; the preloaded entry has none, so nothing is drawn
  // for it.
  ASSERT_EQ(draws.size(), 2u) << "a frame only when there is one to show";
  EXPECT_EQ(draws[0].rect, (TRect{10, 20, 22, 48})) << "the size of a picture not loaded before";
  EXPECT_EQ(draws[1].rect, (TRect{10, 276, 22, 48}));
  EXPECT_EQ(lines.Last(), "Invalid Animation");
  EXPECT_EQ(lines[0], "Animation \"door\" (active id: " + Id(*FindRunningAnimation(door)) +
                          ", data id: " + Id(door) + ")");

  TBrindlemarObject hero = fGame.Create(eCharacters, "hero", fGame.GameObject(), GameCharacters);
  TBrindlemarObject suit = fGame.Create(eOutfits, "suit", hero, CharacterOutfits);
  const TBrindlemarObject walk = Definition("turn", {}, suit, OutfitWalkAnimations);
  const TBrindlemarObject random = Definition("turn", {}, suit, OutfitRandomAnimations);
  // Both outfit lists hold a turn animation; the random one is found.
  EXPECT_EQ(FindCharacterAnimation(hero, "turn"), random) << "random animations are searched first";
  EXPECT_TRUE(FindCharacterAnimation(hero, "none").IsInvalid());
  EXPECT_TRUE(FindCharacterAnimation(TBrindlemarObject(), "turn").IsInvalid());
  // The scene object is looked up by the name lamp, and its animation by the name wave.
  EXPECT_EQ(FindObjectAnimation(fGame.Scene(), "lamp", "wave"), wave);
  EXPECT_TRUE(FindObjectAnimation(fGame.Scene(), "lamp", "none").IsInvalid());
  EXPECT_EQ(FindRunningAnimationByName("wave"), *entry);
  EXPECT_EQ(FindRunningAnimationByDataId(wave.GetObjectId()), *entry);
}
