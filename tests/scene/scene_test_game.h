// A running game for the tests of the scene object: a game control with
// game data of the current version, a recording renderer that also records
// the transitions it is asked for, a sound system that records the music
// and fade requests of scene changes, and helpers that make scenes,
// objects, characters and actions. Every recorded request lands in one log,
// in call order, as a text like "StartFade(2,500,1)".
#pragma once

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character.h"
#include "mmedialib/sound_interface.h"
#include "platform/fake_clock.h"
#include "scene/scene.h"
#include "support/graphics/recording_graphics.h"

#include <functional>
#include <string>
#include <vector>

using TCallLog = std::vector<std::string>;

// The renderer: transitions are recorded instead of run ("DoTransition(kind,
// duration,#first,#second)" with the serials of the pictures), and so are
// the captures ("Capture(#serial)", "CaptureScreen(keep)"); a capture fails
// while failCaptures is above 0 (each failure counts it down).
class TSceneTestGraphics : public TRecordingGraphics
{
public:
  explicit TSceneTestGraphics(TCallLog& log)
    : fLog(log)
  {
    TRect viewport;
    Init(64, 48, 64, 48, viewport);
  }

  void DoTransition(int kind, int duration, TSpriteTexture* first, TSpriteTexture* second, TSignalSlot*,
                    TSignalSlot*) override
  {
    fLog.push_back("DoTransition(" + std::to_string(kind) + "," + std::to_string(duration) + ",#" +
                   std::to_string(Serial(first)) + ",#" + std::to_string(Serial(second)) + ")");
  }
  bool CaptureScreenToTextureSet(TSpriteTexture*& texture) override
  {
    if (failCaptures > 0)
    {
      --failCaptures;
      fLog.push_back("Capture(failed)");
      return false;
    }
    const bool made = TRecordingGraphics::CaptureScreenToTextureSet(texture);
    fLog.push_back("Capture(#" + std::to_string(Serial(texture)) + ")");
    if (onCapture)
      onCapture();
    return made;
  }
  void CaptureScreen(bool keep) override
  {
    fLog.push_back(std::string("CaptureScreen(") + (keep ? "1" : "0") + ")");
    TRecordingGraphics::CaptureScreen(keep);
  }

  int failCaptures = 0;
  // Runs after each successful capture.
  std::function<void()> onCapture;

private:
  TCallLog& fLog;
};

// The sound system: the requests of scene changes, recorded.
class TSceneTestSound : public TSoundInterface
{
public:
  explicit TSceneTestSound(TCallLog& log)
    : fLog(log)
  {
  }

  void KeepMusic() override { fLog.push_back("KeepMusic()"); }
  void KeepMusicIfCurrent(const wxString& path) override
  {
    fLog.push_back("KeepMusicIfCurrent(" + path.ToStdString() + ")");
  }
  void FinishFade() override { fLog.push_back("FinishFade()"); }
  void StartFade(int kind, int duration, bool flag) override
  {
    fLog.push_back("StartFade(" + std::to_string(kind) + "," + std::to_string(duration) + "," +
                   std::to_string(int(flag)) + ")");
  }
  bool PlaySound(const wxString& path, int volume, int balance, bool loop, int kind, bool fade) override
  {
    fLog.push_back("PlaySound(" + path.ToStdString() + "," + std::to_string(volume) + "," +
                   std::to_string(balance) + "," + std::to_string(int(loop)) + "," + std::to_string(kind) +
                   "," + std::to_string(int(fade)) + ")");
    return true;
  }
  void StopMusic(bool fade) override { fLog.push_back("StopMusic(" + std::to_string(int(fade)) + ")"); }
  void SetVolumeAndBalance(const wxString& path, int volume, int balance, int kind) override
  {
    fLog.push_back("SetVolumeAndBalance(" + path.ToStdString() + "," + std::to_string(volume) + "," +
                   std::to_string(balance) + "," + std::to_string(kind) + ")");
  }

private:
  TCallLog& fLog;
};

// The game control with its game data set up for the current version, the
// recording sound system and a game size.
class TSceneTestControl : public TGameControl
{
public:
  TSceneTestControl(TCallLog& log, int width, int height)
  {
    GetGameData()->CreateTypeGroups(CURRENT_DATA_VERSION);
    ReplaceSound(new TSceneTestSound(log));
    fGameWidth = width;
    fGameHeight = height;
    GetGameData()->GetGameObject().SetPoint(GameSize, {width, height}, eSetIfChangedQuietly);
  }
};

// The scene under test: the scene actions it starts are logged as
// "Actions(scene,type,GameCurrentScene,shown scene)" before they run.
class TSceneTestScene : public THScene
{
public:
  explicit TSceneTestScene(TCallLog& log)
    : fLog(log)
  {
  }

protected:
  void RunSceneActions(const TBrindlemarObject& scene, int executionType) override
  {
    const TBrindlemarObject current =
        GetGameControl()->GetGameData()->GetGameObject().GetLink(GameCurrentScene);
    fLog.push_back("Actions(" + scene.GetName().ToStdString() + "," + std::to_string(executionType) + "," +
                   current.GetName().ToStdString() + "," + GetName().ToStdString() + ")");
    THScene::RunSceneActions(scene, executionType);
  }

private:
  TCallLog& fLog;
};

class TSceneTestGame
{
public:
  explicit TSceneTestGame(int width = 64, int height = 48)
    : graphics(log)
    , control(log, width, height)
  {
  }

  TBrindlemarGame& Data() { return *control.GetGameData(); }
  TBrindlemarObject Game() { return Data().GetGameObject(); }

  TBrindlemarObject Create(int tableId, const std::string& name, const TBrindlemarObject& parent, int field)
  {
    TBrindlemarObject row;
    Data().CreateObject(row, tableId, parent, field);
    row.SetName(wxString::FromUTF8(name));
    return row;
  }
  TBrindlemarObject AddScene(const std::string& name, bool menu = false)
  {
    TBrindlemarObject scene = Create(eScenes, name, Game(), GameScenes);
    scene.SetBool(SceneIsMenu, menu, eSetIfChangedQuietly);
    return scene;
  }
  // An object of the scene with a square outline at (x, y) of the side,
  // its draw order and the index.
  TBrindlemarObject AddObject(const TBrindlemarObject& scene, const std::string& name, int index,
                              int drawOrder, int x = 0, int y = 0, int side = 10)
  {
    TBrindlemarObject object = Create(eObjects, name, scene, SceneObjects);
    object.SetIndex(index);
    object.SetInt(ObjectDrawOrder, drawOrder, eSetIfChangedQuietly);
    object.SetPointList(ObjectPolygon, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}},
                        eSetIfChangedQuietly);
    return object;
  }
  // A character standing in the scene at the point; owned by the control.
  TGCharacter* AddCharacter(const std::string& name, const TBrindlemarObject& scene,
                            const TPoint& at = {0, 0})
  {
    TBrindlemarObject row = Create(eCharacters, name, Game(), GameCharacters);
    TGCharacter* character = new THCharacter(row, scene);
    character->PlaceInScene(scene, at, 270);
    control.GetCharacters().push_back(character);
    return character;
  }
  // An action of the scene that runs when it is entered (31) or left (32).
  TBrindlemarObject AddSceneAction(const TBrindlemarObject& scene, const std::string& name, int executionType)
  {
    TBrindlemarObject action = Create(eActions, name, scene, SceneActions);
    action.SetInt(ActionExecutionType, executionType, eSetIfChangedQuietly);
    return action;
  }
  void SetTransition(int kind, int duration)
  {
    Game().SetInt(GameSceneTransitionKind, kind, eSetIfChangedQuietly);
    Game().SetInt(GameSceneTransitionDuration, duration, eSetIfChangedQuietly);
  }

  TFakeClock clock;
  TCallLog log;
  TSceneTestGraphics graphics;
  TSceneTestControl control;
};
