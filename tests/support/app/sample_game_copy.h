// The sample game for tests of the running game: a copy of games/sample in
// a temporary folder whose project file may be changed by text edits (a
// field value, a removed row), opened and loaded into a game control the
// way start-up does it. Loading makes the game's folder the current
// directory; the copy restores the previous one when it goes.
//
// Also a sound system that records what the game control asks of it.
#pragma once

#include "mmedialib/sound_interface.h"
#include "support/test_paths.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TFakeClock;
class TGameControl;

class TSampleGameCopy
{
public:
  // Each edit replaces the first occurrence of a text of the project file.
  explicit TSampleGameCopy(const std::vector<std::pair<std::string, std::string>>& edits = {});
  ~TSampleGameCopy();

  // Every edit found its text.
  bool AllEditsApplied() const { return fAllApplied; }
  std::string ProjectFile() const { return fFolder.File("sample.bmd"); }

  // OpenGameData and LoadGame with the language; false when either fails.
  bool Load(TGameControl& control, const std::string& language = "");

private:
  TTempDir fFolder;
  std::string fWorkingFolder;
  bool fAllApplied = true;
};

// The scripting of a test that runs the sample game as start-up does: the
// Lua host with the player's script commands, so that the game's definition
// script registers its handlers and its hook. At the end the handler names
// are cleared (they outlive the Lua state otherwise) and the host is closed.
class TSampleScripting
{
public:
  TSampleScripting();
  ~TSampleScripting();
  TSampleScripting(const TSampleScripting&) = delete;
  TSampleScripting& operator=(const TSampleScripting&) = delete;
};

// Runs the game frame by frame, 20 ms of the fake clock each (update, then
// paint), until the condition holds; false when it did not within maxMs of
// game time.
bool RunSampleFramesUntil(TGameControl& control, TFakeClock& clock, const std::function<bool()>& condition,
                          int maxMs);

// A sound system that records the calls of the game control as lines:
// "Update", "FadeStep 0", "StopAll", "Volume <name> <volume> <balance>
// <kind>", "Play <name> <volume> <balance> <loop 0/1> <kind>" (a sound
// asked for plays nothing and is reported as started).
class TRecordingSound : public TSoundInterface
{
public:
  void Update() override { calls.push_back("Update"); }
  void FadeStep(bool finishNow) override { calls.push_back(finishNow ? "FadeStep 1" : "FadeStep 0"); }
  void StopAll() override { calls.push_back("StopAll"); }
  void SetVolumeAndBalance(const wxString& name, int volume, int balance, int kind) override;
  bool PlaySound(const wxString& path, int volume, int balance, bool loop, int kind, bool fade) override;

  std::vector<std::string> calls;
};
