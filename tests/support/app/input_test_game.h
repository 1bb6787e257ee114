// A running game for the tests of the cursor target and the game control's
// input: a game control on a new, empty game with one language, the shown
// scene "hall" and the current character "hero" standing in it, and
// helpers for texts, commands, items, actions and managed objects that note
// every interaction they receive. Time runs on a fake clock and drawing
// goes to a recording renderer.
#pragma once

#include "app/cursor_control.h"
#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "platform/fake_clock.h"
#include "scene/managed_object.h"
#include "scene/scene.h"
#include "support/graphics/recording_graphics.h"

#include <memory>
#include <string>
#include <vector>

// One delivered interaction as text: "<object> <kind> <command> <item>
// <held> <character>", names of empty handles and a null character "-".
inline std::string DescribeInteraction(const std::string& object, const TInteractionEvent& event)
{
  const auto name = [](const TBrindlemarObject& row)
  { return row.IsInvalid() ? std::string("-") : row.GetName().utf8_string(); };
  return object + " " + std::to_string(event.kind) + " " + name(event.command) + " " + name(event.item) +
         (event.itemInUse ? " held " : " - ") +
         (event.character != nullptr ? event.character->GetName().utf8_string() : std::string("-"));
}

// A managed object on a row that notes the interactions it receives and
// shows its row's name.
class TNotingObject : public TManagedObject
{
public:
  TNotingObject(const TBrindlemarObject& row, std::vector<std::string>& notes)
    : TManagedObject(row)
    , fNotes(notes)
  {
  }

  void HandleInteraction(const TInteractionEvent& event) override
  {
    fNotes.push_back(DescribeInteraction(GetName().utf8_string(), event));
  }
  wxString GetDisplayName() const override { return GetName(); }
  bool AllowsWalkTo() const override { return allowsWalk; }

  bool allowsWalk = false;

private:
  std::vector<std::string>& fNotes;
};

// A character that notes the interactions it receives, like TNotingObject.
// It does not react to its row: a destination set by a click stays as it
// was written, and nobody walks.
class TNotingCharacter : public THCharacter
{
public:
  TNotingCharacter(const TBrindlemarObject& row, const TBrindlemarObject& scene,
                   std::vector<std::string>& notes)
    : THCharacter(row, scene)
    , fNotes(notes)
  {
  }

  void HandleInteraction(const TInteractionEvent& event) override
  {
    fNotes.push_back(DescribeInteraction(GetName().utf8_string(), event));
  }
  void OnFieldChanged(int, int, TBrindlemarObject*) override {}

private:
  std::vector<std::string>& fNotes;
};

class TInputTestGame
{
public:
  TInputTestGame()
  {
    Game().CreateTypeGroups(CURRENT_DATA_VERSION);
    fLanguage = Create(eLanguages, "English", GameObject(), GameLanguages);
    SetCurrentLanguage(fLanguage);
    fScene = Create(eScenes, "hall", GameObject(), GameScenes);
    fControl.GetScene().ShowScene(fScene, false);
    fHero = AddCharacter("hero");
    fControl.SetCurrentCharacter(*fHero, false, fScene);
  }
  ~TInputTestGame()
  {
    ClearRunningActions();
    ClearRunningAnimations();
    ResetCurrentLanguage();
  }

  TBrindlemarGame& Game() { return *fControl.GetGameData(); }
  TBrindlemarObject GameObject() { return Game().GetGameObject(); }
  TGameControl& Control() { return fControl; }
  TCursorTarget& Target() { return fControl.GetCursorTarget(); }
  TCursorControl& Cursor() { return *fControl.GetCursorControl(); }
  TBrindlemarObject Scene() const { return fScene; }
  TNotingCharacter* Hero() const { return fHero; }
  std::vector<std::string>& Notes() { return fNotes; }

  TBrindlemarObject Create(int tableId, const std::string& name, const TBrindlemarObject& parent = {},
                           int parentField = -1)
  {
    TBrindlemarObject row;
    Game().CreateObject(row, tableId, parent, parentField);
    row.SetName(wxString::FromUTF8(name));
    return row;
  }

  // A Texts row that reads the text in the game's language; an empty text
  // gives an empty handle.
  TBrindlemarObject Text(const std::string& text)
  {
    if (text.empty())
      return TBrindlemarObject();
    // A new text has a row for every language.
    TBrindlemarObject row = Create(eTexts, "text");
    TBrindlemarObjectList languages;
    row.GetLinkList(TextLanguageList, 0, languages);
    for (TBrindlemarObject& language : languages)
      if (language.GetLink(TextLanguageLanguage) == fLanguage)
        language.SetString(TextLanguageText, wxString::FromUTF8(text), eSetIfChangedQuietly);
    return row;
  }

  // The interface "verbs" (its Interfaces row).
  TBrindlemarObject Interface()
  {
    if (fInterface.IsInvalid())
      fInterface = Create(eInterfaces, "verbs", GameObject(), GameInterfaces);
    return fInterface;
  }
  // A command button of the interface with its shown name and join word;
  // with isDefault the interface's default command.
  TBrindlemarObject Command(const std::string& name, const std::string& shown = "",
                            const std::string& join = "", bool isDefault = false)
  {
    TBrindlemarObject row = Create(eButtons, name, Interface(), InterfaceButtons);
    row.SetInt(ButtonType, 3, eSetIfChangedQuietly);
    if (TBrindlemarObject text = Text(shown); !text.IsInvalid())
      row.SetLink(ButtonNameText, text, false);
    if (TBrindlemarObject text = Text(join); !text.IsInvalid())
      row.SetLink(ButtonJoinText, text, false);
    if (isDefault)
      Interface().SetLink(InterfaceDefaultCommand, row, false);
    return row;
  }
  // An item (an Objects row) with its shown name.
  TBrindlemarObject Item(const std::string& name, const std::string& shown = "")
  {
    TBrindlemarObject row = Create(eObjects, name);
    row.SetBool(ObjectIsItem, true, eSetIfChangedQuietly);
    if (TBrindlemarObject text = Text(shown); !text.IsInvalid())
      row.SetLink(ObjectNameText, text, false);
    return row;
  }
  // An action of the game (an Actions row of game field 318) with the
  // execution type.
  TBrindlemarObject Action(const std::string& name, int type = 5)
  {
    TBrindlemarObject row = Create(eActions, name, GameObject(), GameActions);
    row.SetInt(ActionExecutionType, type, eSetIfChangedQuietly);
    return row;
  }
  // An object of the shown scene, managed by the test, noting its
  // interactions.
  TNotingObject& Object(const std::string& name)
  {
    fObjects.push_back(std::make_unique<TNotingObject>(Create(eObjects, name, fScene, SceneObjects), fNotes));
    return *fObjects.back();
  }
  // A character standing in the shown scene, owned by the game control.
  TNotingCharacter* AddCharacter(const std::string& name)
  {
    TBrindlemarObject row = Create(eCharacters, name, GameObject(), GameCharacters);
    auto* character = new TNotingCharacter(row, fScene, fNotes);
    character->PlaceInScene(fScene, {100, 300}, 270);
    fControl.GetCharacters().push_back(character);
    fControl.GetScene().UpdateCharacters();
    fControl.GetScene().SortDrawList();
    return character;
  }
  // Sets a link field of the game object (an empty target clears it).
  void SetGameLink(int fieldId, const TBrindlemarObject& target, bool notify = false)
  {
    TBrindlemarObject game = GameObject();
    if (target.IsInvalid())
      game.ClearLink(fieldId, notify);
    else
      game.SetLink(fieldId, target, notify);
  }

  // The definitions of the running actions, by name, in start order.
  std::vector<std::string> RunningActions() const
  {
    std::vector<std::string> names;
    for (TGAction* action : GetRunningActions())
      names.push_back(action->GetDefinition().GetName().utf8_string());
    return names;
  }

private:
  TRecordingGraphics fGraphics;
  TFakeClock fClock;
  TGameControl fControl;
  std::vector<std::string> fNotes;
  TBrindlemarObject fLanguage;
  TBrindlemarObject fScene;
  TBrindlemarObject fInterface;
  TNotingCharacter* fHero = nullptr;
  std::vector<std::unique_ptr<TNotingObject>> fObjects;
};
