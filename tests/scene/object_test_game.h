// A running game for the tests of managed objects: a game control (so that
// the shown scene, the cursor target and the game object are those of the
// game) whose game data is a new, empty game, with helpers that create
// scenes, objects, actions, interfaces with commands and characters. Time
// runs on a fake clock and drawing goes to a recording renderer.
#pragma once

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "platform/fake_clock.h"
#include "scene/scene.h"
#include "support/graphics/recording_graphics.h"

#include <memory>
#include <string>

class TObjectTestGame
{
public:
  TObjectTestGame() { Game().CreateTypeGroups(CURRENT_DATA_VERSION); }
  ~TObjectTestGame()
  {
    ClearRunningActions();
    ClearRunningAnimations();
  }

  TBrindlemarGame& Game() { return *fControl.GetGameData(); }
  TBrindlemarObject GameObject() { return Game().GetGameObject(); }
  TGameControl& Control() { return fControl; }
  TFakeClock& Clock() { return fClock; }
  TRecordingGraphics& Graphics() { return fGraphics; }

  TBrindlemarObject Create(int tableId, const std::string& name, const TBrindlemarObject& parent = {},
                           int parentField = -1)
  {
    TBrindlemarObject row;
    Game().CreateObject(row, tableId, parent, parentField);
    row.SetName(wxString::FromUTF8(name));
    return row;
  }

  // Shows a new scene (a menu scene when asked) and returns its row.
  TBrindlemarObject ShowScene(bool menu)
  {
    TBrindlemarObject scene = Create(eScenes, menu ? "menu" : "hall", GameObject(), GameScenes);
    scene.SetBool(SceneIsMenu, menu, eSetIfChanged);
    fControl.GetScene().ShowScene(scene, false);
    return scene;
  }
  TBrindlemarObject Scene()
  {
    if (fScene.IsInvalid())
      fScene = Create(eScenes, "hall", GameObject(), GameScenes);
    return fScene;
  }

  // An object of the scene with the character position.
  TBrindlemarObject Object(const std::string& name, const TPoint& characterPosition = {100, 50})
  {
    TBrindlemarObject row = Create(eObjects, name, Scene(), SceneObjects);
    row.SetPoint(ObjectCharacterPosition, characterPosition, eSetIfChanged);
    return row;
  }

  // An action of the row (an object's actions by default) with the
  // execution type, item and command; anyItem makes the item "any".
  TBrindlemarObject Action(const TBrindlemarObject& owner, int type, const TBrindlemarObject& item = {},
                           const TBrindlemarObject& command = {}, bool anyItem = false,
                           int listField = ObjectActions)
  {
    TBrindlemarObject row = Create(eActions, "action" + std::to_string(++fActions), owner, listField);
    row.SetInt(ActionExecutionType, type, eSetIfChanged);
    if (anyItem)
      row.SetLinkAny(ActionItem, false);
    else if (!item.IsInvalid())
      row.SetLink(ActionItem, item, false);
    else
      row.ClearLink(ActionItem, false);
    if (!command.IsInvalid())
      row.SetLink(ActionCommand, command, false);
    else
      row.ClearLink(ActionCommand, false);
    return row;
  }

  TBrindlemarObject Interface()
  {
    if (fInterface.IsInvalid())
      fInterface = Create(eInterfaces, "verbs", GameObject(), GameInterfaces);
    return fInterface;
  }
  // A button of the interface, of kind 3 (a command) by default; with
  // isDefault it becomes the interface's default command.
  TBrindlemarObject Command(const std::string& name, bool isDefault = false, int kind = 3)
  {
    TBrindlemarObject row = Create(eButtons, name, Interface(), InterfaceButtons);
    row.SetInt(ButtonType, kind, eSetIfChanged);
    if (isDefault)
      Interface().SetLink(InterfaceDefaultCommand, row, false);
    return row;
  }

  // A character standing in the scene at the position (its interaction
  // position too).
  std::unique_ptr<THCharacter> Character(const TPoint& position)
  {
    TBrindlemarObject row = Create(eCharacters, "hero", GameObject(), GameCharacters);
    row.SetPoint(CharacterPosition, position, eSetIfChanged);
    auto character = std::make_unique<THCharacter>(row, Scene());
    character->SetInteractionPosition(position);
    return character;
  }

  // The definitions of the running actions, by name, in start order.
  std::vector<std::string> RunningActions()
  {
    std::vector<std::string> names;
    for (TGAction* action : GetRunningActions())
      names.push_back(action->GetDefinition().GetName().ToStdString());
    return names;
  }

private:
  TRecordingGraphics fGraphics;
  TFakeClock fClock;
  TGameControl fControl;
  TBrindlemarObject fScene;
  TBrindlemarObject fInterface;
  int fActions = 0;
};
