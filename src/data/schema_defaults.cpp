// Defaults callbacks and state initialisers of the game object and the
// tables. Plain start values come from the schema records; what a new row
// creates or links is done here, table by table.
#include "data/schema_defaults.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/schema.h"
#include "data/table_ids.h"
#include "platform/random.h"

#include <ctime>

#include <wx/filename.h>
#include <wx/string.h>

namespace
{

// Sets the plain start values that the schema gives the fields of a table:
// those of a new row, or those after reading project data.
void ApplyPlainDefaults(TBrindlemarObject& row, int tableId, bool state, int mode)
{
  for (const TSchemaField& field : GetSchemaTableFields(tableId))
  {
    const TSchemaDefault& value = state ? field.fStateDefault : field.fNewDefault;
    switch (value.fKind)
    {
    case eDefaultValue:
      switch (field.fType)
      {
      case eValueBool:
        row.SetBool(field.fId, value.fInt != 0, mode);
        break;
      case eValueInt:
        row.SetInt(field.fId, value.fInt, mode);
        break;
      case eValueFloat:
        row.SetFloat(field.fId, value.fFloat, mode);
        break;
      case eValuePoint:
        row.SetPoint(field.fId, TPoint{value.fInt, value.fInt2}, mode);
        break;
      case eValueString:
        row.SetString(field.fId, wxString::FromUTF8(value.fText), mode);
        break;
      case eValuePath:
        row.SetPath(field.fId, wxFileName(wxString::FromUTF8(value.fText)), mode);
        break;
      default:
        break;
      }
      break;
    case eDefaultFill:
      row.SetFloatList(field.fId, TFloatList(size_t(value.fCount), value.fFloat), mode);
      break;
    case eDefaultKeys:
    {
      TIntList keys(size_t(value.fCount), 0);
      if (!keys.empty())
      {
        keys.front() = 1;
        keys.back() = 1;
      }
      row.SetIntList(field.fId, keys, mode);
      break;
    }
    default:
      break;
    }
  }
}

int DefaultsMode(int tableId)
{
  const TSchemaTable* table = FindSchemaTable(tableId);
  return table != nullptr ? table->fDefaultsMode : eSetIfChangedQuietly;
}

// A new row of the table under the row's field; the field links to it and
// owns it. The child gets its own table's defaults.
TBrindlemarObject CreateChild(TBrindlemarObject& row, int tableId, int fieldId)
{
  TBrindlemarObject child;
  if (TBrindlemar* container = row.GetContainer())
    container->CreateObject(child, tableId, row, fieldId);
  return child;
}

void NewCharacterDefaults(TBrindlemarObject& row)
{
  ApplyPlainDefaults(row, eCharacters, false, DefaultsMode(eCharacters));
  CreateChild(row, eTexts, CharacterNameText);
  TBrindlemarObject outfit = CreateChild(row, eOutfits, CharacterOutfits);
  row.SetLink(CharacterOutfit, outfit, true);
}

void NewInterfaceDefaults(TBrindlemarObject& row)
{
  ApplyPlainDefaults(row, eInterfaces, false, DefaultsMode(eInterfaces));
  TBrindlemar* container = row.GetContainer();
  if (container == nullptr)
    return;
  TBrindlemarObjectList classes;
  container->GetGameObject().GetSortedLinkList(GameInterfaceClasses, classes);
  if (!classes.empty())
    row.SetLink(InterfaceClassLink, classes[0], true);
}

void NewButtonDefaults(TBrindlemarObject& row)
{
  ApplyPlainDefaults(row, eButtons, false, DefaultsMode(eButtons));
  CreateChild(row, eTexts, ButtonNameText);
  CreateChild(row, eSprites, ButtonActivePicture);
  CreateChild(row, eSprites, ButtonInactivePicture);
}

void NewSceneDefaults(TBrindlemarObject& row)
{
  ApplyPlainDefaults(row, eScenes, false, DefaultsMode(eScenes));
  CreateChild(row, eTexts, SceneNameText);
}

void NewObjectDefaults(TBrindlemarObject& row)
{
  ApplyPlainDefaults(row, eObjects, false, DefaultsMode(eObjects));
  CreateChild(row, eTexts, ObjectNameText);
  CreateChild(row, eSprites, ObjectPicture);
}

// An action of a character or the game's right-click or start action is
// named "Action"; an action of an object runs on its own kind of trigger.
void NewActionDefaults(TBrindlemarObject& row)
{
  ApplyPlainDefaults(row, eActions, false, DefaultsMode(eActions));
  const TBrindlemarObject parent = row.GetParent();
  const bool parentValid = !parent.IsInvalid();
  const int parentField = row.GetParentField();
  if ((parentValid && parent.GetTableId() == eCharacters) || parentField == GameRightClickAction ||
      parentField == GameStartAction)
    row.SetName("Action");
  if (parentValid && parent.GetTableId() == eObjects)
    row.SetInt(ActionExecutionType, 6, DefaultsMode(eActions));
}

void NewDialogPartDefaults(TBrindlemarObject& row)
{
  ApplyPlainDefaults(row, eDialogParts, false, DefaultsMode(eDialogParts));
  CreateChild(row, eTexts, DialogPartText);
  CreateChild(row, eTexts, DialogPartReplyText);
  CreateChild(row, eTexts, DialogPartAlternativeText);
}

// One TextLanguages row per language of the game, each linked to its
// language. Languages added later give existing texts no rows.
void NewTextDefaults(TBrindlemarObject& row)
{
  TBrindlemar* container = row.GetContainer();
  if (container == nullptr)
    return;
  TBrindlemarObjectList languages;
  container->GetObjects(eLanguages, languages, false);
  for (const TBrindlemarObject& language : languages)
  {
    TBrindlemarObject text = CreateChild(row, eTextLanguages, TextLanguageList);
    text.SetLink(TextLanguageLanguage, language, true);
  }
}

void NewCursorDefaults(TBrindlemarObject& row)
{
  CreateChild(row, eAnimations, CursorActiveAnimation);
  CreateChild(row, eAnimations, CursorInactiveAnimation);
}

// A new outfit walks and stands in the four directions.
void NewOutfitDefaults(TBrindlemarObject& row)
{
  static const struct
  {
    const char* name;
    int direction;
  } kDirections[] = {{"front", 270}, {"back", 90}, {"left", 180}, {"right", 0}};

  const int mode = DefaultsMode(eOutfits);
  ApplyPlainDefaults(row, eOutfits, false, mode);
  for (int field : {OutfitWalkAnimations, OutfitStandingAnimations})
  {
    for (const auto& direction : kDirections)
    {
      TBrindlemarObject animation = CreateChild(row, eAnimations, field);
      animation.SetName(direction.name);
      animation.SetInt(AnimationDirection, direction.direction, mode);
    }
  }
}

void NewCommentSetEntryDefaults(TBrindlemarObject& row)
{
  CreateChild(row, eTexts, CommentSetEntryText);
}

// A new area action runs a new action of its own kind of trigger and applies
// to any character until one is set.
void NewAreaActionDefaults(TBrindlemarObject& row)
{
  TBrindlemarObject action = CreateChild(row, eActions, AreaActionAction);
  action.SetInt(ActionExecutionType, 29, DefaultsMode(eAreaActions));
  row.SetLinkAny(AreaActionCharacter, false);
}

using TDefaultsFunction = void (*)(TBrindlemarObject& row);

// The tables whose new rows get more than plain values.
TDefaultsFunction FindSpecialDefaults(int tableId)
{
  switch (tableId)
  {
  case eGame:
    return NewGameDefaults;
  case eCharacters:
    return NewCharacterDefaults;
  case eInterfaces:
    return NewInterfaceDefaults;
  case eButtons:
    return NewButtonDefaults;
  case eScenes:
    return NewSceneDefaults;
  case eObjects:
    return NewObjectDefaults;
  case eActions:
    return NewActionDefaults;
  case eDialogParts:
    return NewDialogPartDefaults;
  case eTexts:
    return NewTextDefaults;
  case eCursors:
    return NewCursorDefaults;
  case eOutfits:
    return NewOutfitDefaults;
  case eCommentSetEntries:
    return NewCommentSetEntryDefaults;
  case eAreaActions:
    return NewAreaActionDefaults;
  default:
    return nullptr;
  }
}

} // namespace

void NewGameDefaults(TBrindlemarObject& game)
{
  static const char* const kInterfaceClasses[] = {"MainInterface", "Inventory", "SecondaryInterface",
                                                  "OptionsInterface", "Miscellaneous"};

  CreateChild(game, eLoadings, GameLoading);
  ApplyPlainDefaults(game, eGame, false, DefaultsMode(eGame));
  TBrindlemarObject language = CreateChild(game, eLanguages, GameLanguages);
  game.SetLink(GameCurrentLanguage, language, true);
  for (const char* name : kInterfaceClasses)
  {
    TBrindlemarObject interfaceClass = CreateChild(game, eInterfaceClasses, GameInterfaceClasses);
    interfaceClass.SetString(InterfaceClassName, name, eSetIfChanged);
  }
  PlatformSRand(uint32_t(std::time(nullptr)));
  game.SetString(GameString370, wxString::Format("%d", PlatformRand()), DefaultsMode(eGame));
}

TRowCallback GetNewRowDefaults(int tableId)
{
  const TSchemaTable* table = FindSchemaTable(tableId);
  if (table == nullptr || !table->HasDefaults())
    return {};
  if (TDefaultsFunction special = FindSpecialDefaults(tableId))
    return special;
  const int mode = table->fDefaultsMode;
  return [tableId, mode](TBrindlemarObject& row) { ApplyPlainDefaults(row, tableId, false, mode); };
}

TRowCallback GetRowStateInitializer(int tableId)
{
  const TSchemaTable* table = FindSchemaTable(tableId);
  if (table == nullptr || !table->HasStateInitializer())
    return {};
  const int mode = table->fStateMode;
  return [tableId, mode](TBrindlemarObject& row) { ApplyPlainDefaults(row, tableId, true, mode); };
}
