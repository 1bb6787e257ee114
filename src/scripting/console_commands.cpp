// The debug console's commands: what a parsed line does to the running game
// and the reply lines it leaves in the output. Every execution empties the
// output first, so it holds the reply of the last line only. A failure is
// a reply line, never a log message: a failed look-up changes nothing.
//
// Names are compared with the names of data objects exactly. The commands
// and their targets form one table, walked by ExecuteCommand.
#include "scripting/console.h"

#include "app/game_control.h"
#include "app/player.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_character.h"
#include "data/tt_condition.h"
#include "data/tt_scene.h"
#include "data/tt_value.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/g_animation.h"
#include "game/running_actions.h"
#include "game/trace_flags.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_interface.h"
#include "mmedialib/sound_interface.h"
#include "scripting/lua_host.h"
#include "scripting/lua_stack_guard.h"

#include <wx/file.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include <lauxlib.h>
#include <lua.h>

#include <climits>

namespace
{

// Pairs a colour word the user types with the colour value the console stores; ParseConsoleColour
// looks words up in the table below.
struct TColourName
{
  const char* name;
  uint32_t colour;
};

// Values are in 0xBBGGRR order, so BLUE is 0xFF0000 and RED is 0x0000FF. Names are matched exactly
// and case-sensitively, so "blue" is not found here and SetConsoleColour then reads it as a hex
// number.
const TColourName COLOUR_NAMES[] = {
    {"BLACK", 0x000000},  {"BLUE", 0xFF0000},     {"CYAN", 0xFFFF00},      {"GRAY", 0xC0C0C0},
    {"GREEN", 0x00FF00},  {"DARKBLUE", 0x800000}, {"DARKGREEN", 0x008000}, {"DARKRED", 0x000080},
    {"PURPLE", 0x800080}, {"RED", 0x0000FF},      {"WHITE", 0xFFFFFF},     {"YELLOW", 0x00FFFF},
};

// The reply of HELP: the syntax of every command, in groups.
const char* const HELP_LINES[] = {
    "ADD ITEM item",
    "",
    "CHANGE CHARACTER character",
    "CHANGE SCENE scene [object]",
    "",
    "CLEAR LOG",
    "CLEAR TRACE [ANIMATION|ACTION]",
    "",
    "EXEC <Scripting-Command>",
    "",
    "PRINT ACTIONS",
    "PRINT ANIMATIONS",
    "PRINT CACHE",
    "PRINT CHARACTERS",
    "PRINT CONDITIONS",
    "PRINT LOG",
    "PRINT PRELOADEDANIMATIONS",
    "PRINT SCENES",
    "PRINT SOUNDS",
    "PRINT TEXTURES",
    "PRINT VALUES",
    "",
    "REMOVE ITEM item",
    "REMOVE ACTION [action|actionId]",
    "REMOVE ANIMATION [animation|animationId]",
    "",
    "SET CONDITION condition [TRUE|FALSE]",
    "SET VALUE value number",
    "SET CHARACTERTOOBJECT character object",
    "SET CHARACTERTOSCENE character scene",
    "SET CHARACTERTOSCENEOBJECT character scene object",
    "SET OUTFIT character outfit",
    "SET TRACE [ANIMATION|ACTION] [ON|OFF]",
    "SET CONSOLEALPHA alpha",
    "SET CONSOLEFONT fontnr",
    "SET CONSOLEBGCOLOR color",
    "SET CONSOLEBGALPHA alpha",
    "SET CONSOLECOMMANDBGCOLOR color",
    "SET CONSOLECOMMANDBGALPHA alpha",
    "SET CONSOLETEXTWRAP [ON|OFF]",
    "",
    "SHOW ANIMATIONDETAILS [ON|OFF]",
    "SHOW OBJECTANIMATION object animation",
    "SHOW CHARACTERANIMATION character animation",
    "SHOW SCENE scene",
    "SHOW CHARACTER character",
    "SHOW TEXTURES [ON|OFF]",
    "",
};

// The trace bits of a trace kind; 0 for no kind.
int32_t TraceBits(int32_t kind)
{
  // Maps the parsed trace kind to bits of the trace flag word. ALL combines the three single
  // kinds, and any other kind, TRACE_KIND_NONE included, gives 0. SetTrace and ClearTrace treat a
  // result of 0 as an invalid argument.
  switch (kind)
  {
  case TConsole::TRACE_KIND_ALL:
    return TRACE_ANIMATIONS | TRACE_ACTIONS | TRACE_PICTURES;
  case TConsole::TRACE_KIND_PICTURE:
    return TRACE_PICTURES;
  case TConsole::TRACE_KIND_ANIMATION:
    return TRACE_ANIMATIONS;
  case TConsole::TRACE_KIND_ACTION:
    return TRACE_ACTIONS;
  default:
    return 0;
  }
}

// The loaded game data, or null when there is no game control or it holds no data. Every look-up
// below goes through this, so a missing game makes it report "not found" instead of failing.
TBrindlemarGame* GameData()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? control->GetGameData() : nullptr;
}

// The row of that name in the table; an empty handle when none.
TBrindlemarObject FindByName(const wxString& name, int tableId)
{
  // Returns an empty handle both when there is no game and when the table has no row of that name.
  // Callers test the result only with IsInvalid.
  TBrindlemarObject found;
  TBrindlemarGame* game = GameData();
  if (game == nullptr || !game->FindObjectByName(name, tableId, found))
    return TBrindlemarObject();
  return found;
}

// The first of the scene's objects (SceneObjects) with that name.
TBrindlemarObject FindSceneObject(const TBrindlemarObject& scene, const wxString& name)
{
  // The list stays empty for an invalid scene, so the loop below finds nothing and an empty handle
  // comes back. The first object whose name matches wins, so with duplicate names the later ones
  // can never be reached by name.
  TBrindlemarObjectList objects;
  if (!scene.IsInvalid())
    scene.GetLinkList(SceneObjects, 0, objects);
  for (const TBrindlemarObject& object : objects)
    if (!object.IsInvalid() && object.GetName() == name)
      return object;
  return TBrindlemarObject();
}

// The first Objects row, in table order, that is an item of that name.
TBrindlemarObject FindItem(const wxString& name)
{
  // Without game data the list stays empty and no item is found. Rows that are not flagged as
  // items are skipped even when their name matches.
  TBrindlemarObjectList objects;
  if (TBrindlemarGame* game = GameData())
    game->GetObjects(eObjects, objects, false);
  for (const TBrindlemarObject& object : objects)
    if (object.GetBool(ObjectIsItem) && object.GetName() == name)
      return object;
  return TBrindlemarObject();
}

TBrindlemarObject CurrentCharacter()
{
  // An empty handle when there is no game control or no current character. AddItem and RemoveItem
  // then stop without a reply.
  TGameControl* control = GetGameControl();
  TGCharacter* character = control != nullptr ? control->GetCurrentCharacter() : nullptr;
  return character != nullptr ? TBrindlemarObject(*character) : TBrindlemarObject();
}

// A whole decimal number that fits 32 bits.
bool ParseNumber(const wxString& word, long& number)
{
  // ToLong succeeds only when the whole word is a base-10 number, so "12a" and the empty word
  // fail. The range check matters where long has 64 bits: "3000000000" parses but is rejected, so
  // the int32_t casts in the callers never truncate.
  return word.ToLong(&number, 10) && number >= INT32_MIN && number <= INT32_MAX;
}

} // namespace

bool ParseConsoleColour(const wxString& word, uint32_t& colour)
{
  // Writes colour only on a match and leaves it unchanged otherwise. SetConsoleColour depends on
  // this before it tries the hex form.
  for (const TColourName& name : COLOUR_NAMES)
    if (word == name.name)
    {
      colour = name.colour;
      return true;
    }
  return false;
}

wxString FormatAnimationsMemory()
{
  // The unit thresholds are decimal, but the divisions are by 1024 (>> 10) and 1048576 (>> 20).
  // For example, 9999 gives "9999 Bytes", 10000 gives "9 KB", 9999999 gives "9765 KB" and 10000000
  // gives "9 MB".
  const int bytes = GetAnimationsTextureMemory();
  wxString amount;
  if (bytes <= 9999)
    amount = wxString::Format("%d Bytes", bytes);
  else if (bytes <= 9999999)
    amount = wxString::Format("%d KB", bytes >> 10);
  else
    amount = wxString::Format("%d MB", bytes >> 20);
  return "Total size of all active animations in graphics memory: " + amount;
}

void TConsole::ExecuteCommand()
{
  // One row of the dispatch table: a command id, a target id and the member function that runs
  // them. The lambdas capture nothing, so they convert to plain function pointers. They are
  // defined inside a member function, so they may reach private members such as fTextAlpha.
  struct THandler
  {
    int32_t command;
    int32_t target;
    void (*run)(TConsole&);
  };
  // Each (command, target) pair appears once. To add a command, give it a row here, and add a HELP
  // line if it should be listed. The alpha rows pass their lowest allowed percent: 10 for the
  // text, so it cannot be made invisible, and 0 for the backgrounds.
  static const THandler HANDLERS[] = {
      {CONSOLE_CHANGE, TARGET_CHARACTER, [](TConsole& c) { c.ChangeCharacter(); }},
      {CONSOLE_CHANGE, TARGET_SCENE, [](TConsole& c) { c.ChangeScene(); }},
      {CONSOLE_SET, TARGET_CONDITION, [](TConsole& c) { c.SetCondition(); }},
      {CONSOLE_SET, TARGET_VALUE, [](TConsole& c) { c.SetValue(); }},
      {CONSOLE_SET, TARGET_CHARACTERTOOBJECT, [](TConsole& c) { c.SetCharacterToObject(); }},
      {CONSOLE_SET, TARGET_CHARACTERTOSCENE, [](TConsole& c) { c.SetCharacterToScene(); }},
      {CONSOLE_SET, TARGET_CHARACTERTOSCENEOBJECT, [](TConsole& c) { c.SetCharacterToSceneObject(); }},
      {CONSOLE_SET, TARGET_OUTFIT, [](TConsole& c) { c.SetOutfit(); }},
      {CONSOLE_SET, TARGET_TRACE, [](TConsole& c) { c.SetTrace(); }},
      {CONSOLE_SET, TARGET_CONSOLEALPHA, [](TConsole& c) { c.SetConsoleAlpha(c.fTextAlpha, 10); }},
      {CONSOLE_SET, TARGET_CONSOLEFONT, [](TConsole& c) { c.SetConsoleFont(); }},
      {CONSOLE_SET, TARGET_CONSOLEBGCOLOR, [](TConsole& c) { c.SetConsoleColour(c.fBackgroundColour); }},
      {CONSOLE_SET, TARGET_CONSOLEBGALPHA, [](TConsole& c) { c.SetConsoleAlpha(c.fBackgroundAlpha, 0); }},
      {CONSOLE_SET, TARGET_CONSOLECOMMANDBGCOLOR,
       [](TConsole& c) { c.SetConsoleColour(c.fCommandBackgroundColour); }},
      {CONSOLE_SET, TARGET_CONSOLECOMMANDBGALPHA,
       [](TConsole& c) { c.SetConsoleAlpha(c.fCommandBackgroundAlpha, 0); }},
      {CONSOLE_SET, TARGET_CONSOLETEXTWRAP, [](TConsole& c) { c.SetTextWrap(); }},
      {CONSOLE_PRINT, TARGET_ANIMATIONS, [](TConsole& c) { c.PrintAnimations(); }},
      {CONSOLE_PRINT, TARGET_PRELOADEDANIMATIONS, [](TConsole& c) { c.PrintPreloadedAnimations(); }},
      {CONSOLE_PRINT, TARGET_ACTIONS, [](TConsole& c) { PrintRunningActions(c.fOutput); }},
      {CONSOLE_PRINT, TARGET_CONDITIONS, [](TConsole& c) { c.PrintListing(TTCondition::ListAll); }},
      {CONSOLE_PRINT, TARGET_VALUES, [](TConsole& c) { c.PrintListing(TTValue::ListAll); }},
      {CONSOLE_PRINT, TARGET_SCENES, [](TConsole& c) { c.PrintListing(TTScene::ListAll); }},
      {CONSOLE_PRINT, TARGET_CHARACTERS, [](TConsole& c) { c.PrintListing(TTCharacter::ListAll); }},
      {CONSOLE_PRINT, TARGET_CACHE, [](TConsole& c) { c.PrintRendererListing(false); }},
      {CONSOLE_PRINT, TARGET_TEXTURES, [](TConsole& c) { c.PrintRendererListing(true); }},
      {CONSOLE_PRINT, TARGET_SOUNDS, [](TConsole& c) { c.PrintSounds(); }},
      {CONSOLE_PRINT, TARGET_LOG, [](TConsole& c) { c.PrintLog(); }},
      {CONSOLE_SHOW, TARGET_OBJECTANIMATION, [](TConsole& c) { c.ShowObjectAnimation(); }},
      {CONSOLE_SHOW, TARGET_CHARACTERANIMATION, [](TConsole& c) { c.ShowCharacterAnimation(); }},
      {CONSOLE_SHOW, TARGET_SCENE, [](TConsole& c) { c.ShowScene(); }},
      {CONSOLE_SHOW, TARGET_CHARACTER, [](TConsole& c) { c.ShowCharacter(); }},
      {CONSOLE_SHOW, TARGET_TEXTURES, [](TConsole& c) { c.ShowViewer(VIEWER_TEXTURES); }},
      {CONSOLE_SHOW, TARGET_ANIMATIONDETAILS, [](TConsole& c) { c.ShowViewer(VIEWER_ANIMATIONS); }},
      {CONSOLE_CLEAR, TARGET_LOG, [](TConsole& c) { c.ClearLog(); }},
      {CONSOLE_CLEAR, TARGET_TRACE, [](TConsole& c) { c.ClearTrace(); }},
      {CONSOLE_ADD, TARGET_ITEM, [](TConsole& c) { c.AddItem(); }},
      {CONSOLE_REMOVE, TARGET_ITEM, [](TConsole& c) { c.RemoveItem(); }},
      {CONSOLE_REMOVE, TARGET_ACTION, [](TConsole& c) { c.RemoveAction(); }},
      {CONSOLE_REMOVE, TARGET_ANIMATION, [](TConsole& c) { c.RemoveAnimation(); }},
  };

  // The output is cleared first, so a command that adds no reply leaves the output empty.
  // ChangeScene, the console look setters and the SHOW commands do this on success.
  fOutput.Clear();
  // The order of the tests matters. Too many words wins over every command, EXEC included. EXEC
  // and HELP take no target. Any id outside CHANGE..HELP is an invalid command; this covers -1 for
  // an unknown word and 0 before the first parse. Only after these checks is the table searched.
  if (fTooManyWords)
    ReplyTooManyArguments();
  else if (fCommand == CONSOLE_EXEC)
    ExecuteScript();
  else if (fCommand == CONSOLE_HELP)
    PrintHelp();
  else if (fCommand < CONSOLE_CHANGE || fCommand > CONSOLE_HELP)
    ReplyInvalidCommand();
  else
  {
    const THandler* handler = nullptr;
    // The loop has no break, so the last match would win, but the pairs are unique. A known
    // command with a target it does not take, such as PRINT SCENE, finds no row and replies
    // "Invalid Command Argument".
    for (const THandler& candidate : HANDLERS)
      if (candidate.command == fCommand && candidate.target == fTarget)
        handler = &candidate;
    if (handler != nullptr)
      handler->run(*this);
    else
      ReplyInvalidArgument();
  }
  // Wrapping runs after the handler, so SET CONSOLETEXTWRAP OFF already skips wrapping on its own
  // line. Without a game control or font manager, WrapOutput leaves the lines as they are.
  if (fTextWrap)
    WrapOutput();
}

void TConsole::WrapOutput()
{
  TGameControl* control = GetGameControl();
  if (control == nullptr || control->GetFontManager() == nullptr)
    return;
  TFontManager& fonts = *control->GetFontManager();
  // The console's font is selected before wrapping because line widths depend on it. The width is
  // the game width minus margin x, so a game 800 wide with a margin of 20 wraps at 780.
  fonts.SelectFontByIndex(fFontIndex);
  fonts.WrapLines(fOutput, GameSizeOf(*control).x - fMarginX);
}

// ---- Replies ----

void TConsole::ReplyTooManyArguments()
{
  fOutput.Add("Too Many Arguments");
}

void TConsole::ReplyInvalidCommand()
{
  fOutput.Add("Invalid Command");
}

void TConsole::ReplyInvalidArgument()
{
  fOutput.Add("Invalid Command Argument");
}

void TConsole::ReplyInvalidValue()
{
  fOutput.Add("Invalid Command Value");
}

void TConsole::ReplyNotFound(const wxString& name)
{
  // Quotes the word as typed, for example "Object Hero Not Found". Callers pass whichever argument
  // failed.
  fOutput.Add(wxString::Format("Object %s Not Found", name));
}

// ---- CHANGE ----

void TConsole::ChangeCharacter()
{
  // The name is compared with the Characters table exactly, as typed or as completed.
  const TBrindlemarObject character = FindByName(fWords[0], eCharacters);
  if (character.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  // Reached only after the look-up succeeded. That look-up needs game data, which comes through
  // GetGameControl, so the control is not null here.
  GetGameControl()->SetCurrentCharacter(character, false, TBrindlemarObject());
  fOutput.Add("Current Character Changed");
}

void TConsole::ChangeScene()
{
  const TBrindlemarObject scene = FindByName(fWords[0], eScenes);
  if (scene.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  TBrindlemarObject object;
  // With an object word, only an object of that scene is accepted. Without one, the scene's first
  // linked object is used as the place to enter the scene.
  if (!fWords[1].empty())
    object = FindSceneObject(scene, fWords[1]);
  else
  {
    TBrindlemarObjectList objects;
    scene.GetLinkList(SceneObjects, 0, objects);
    if (!objects.empty())
      object = objects[0];
  }
  // Both paths end here with an empty handle, and the reply shows which case failed: a named
  // object that is not in the scene, or a scene with no objects at all.
  if (object.IsInvalid())
  {
    if (!fWords[1].empty())
      ReplyNotFound(fWords[1]);
    else
      fOutput.Add(wxString::Format("The Scene %s Has No Objects", fWords[0]));
    return;
  }
  // Gives no reply on success: the output stays empty and the scene change itself is the visible
  // result.
  GetGameControl()->GetScene().ShowSceneAtObject(CurrentCharacter(), object, false, -1);
}

// ---- SET ----

void TConsole::SetCondition()
{
  // The switch is checked before the look-up, so "SET CONDITION x" without TRUE or FALSE replies
  // "Invalid Command Argument" even when x does not exist.
  if (fSwitch != SWITCH_TRUE && fSwitch != SWITCH_FALSE)
  {
    ReplyInvalidArgument();
    return;
  }
  const TBrindlemarObject condition = FindByName(fWords[0], eConditions);
  if (condition.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  // SetValue's result decides the reply: setting a condition to the value it already holds gives
  // "Condition Not Changed".
  const bool changed = TTCondition(condition).SetValue(fSwitch == SWITCH_TRUE);
  fOutput.Add(changed ? "Condition Changed" : "Condition Not Changed");
}

void TConsole::SetValue()
{
  long number = 0;
  // The value word (fWords[3]) is parsed before the name is looked up, so a bad number is reported
  // as an invalid value whatever the name.
  if (!ParseNumber(fWords[3], number))
  {
    ReplyInvalidValue();
    return;
  }
  TBrindlemarObject value = FindByName(fWords[0], eValues);
  if (value.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  // An equal value is answered without writing anything. Otherwise the new value is written with
  // eSetIfChanged. For example, a value holding 5 set to 5 replies "Value Not Changed".
  if (value.GetInt(ValueInt) == int32_t(number))
  {
    fOutput.Add("Value Not Changed");
    return;
  }
  value.SetInt(ValueInt, int32_t(number), eSetIfChanged);
  fOutput.Add("Value Changed");
}

void TConsole::SetCharacterToObject()
{
  const TBrindlemarObject character = FindByName(fWords[0], eCharacters);
  // Objects of the current scene are tried first and the whole Objects table only as a fallback. A
  // name that exists in both resolves to the current scene's object.
  TBrindlemarObject object = FindSceneObject(GetGameControl()->GetScene(), fWords[1]);
  if (object.IsInvalid())
    object = FindByName(fWords[1], eObjects);
  if (character.IsInvalid() || object.IsInvalid())
  {
    // When both look-ups fail, only the character's name is reported.
    ReplyNotFound(character.IsInvalid() ? fWords[0] : fWords[1]);
    return;
  }
  GetGameControl()->GetScene().SetCharacterToObject(character, object, -1);
  fOutput.Add("Character Set To Object");
}

void TConsole::SetCharacterToScene()
{
  const TBrindlemarObject character = FindByName(fWords[0], eCharacters);
  const TBrindlemarObject scene = FindByName(fWords[1], eScenes);
  if (character.IsInvalid() || scene.IsInvalid())
  {
    ReplyNotFound(character.IsInvalid() ? fWords[0] : fWords[1]);
    return;
  }
  // Menu scenes are refused before their objects are read. A character is then placed at the
  // scene's first linked object, as ChangeScene does without an object word.
  if (scene.GetBool(SceneIsMenu))
  {
    fOutput.Add("Scene Is Not A Playable Scene");
    return;
  }
  TBrindlemarObjectList objects;
  scene.GetLinkList(SceneObjects, 0, objects);
  if (objects.empty())
  {
    fOutput.Add("Scene Has No Objects");
    return;
  }
  if (objects[0].IsInvalid())
  {
    ReplyNotFound("\"Scene Object\"");
    return;
  }
  GetGameControl()->GetScene().SetCharacterToObject(character, objects[0], -1);
  fOutput.Add("Character Set To Object");
}

void TConsole::SetCharacterToSceneObject()
{
  const TBrindlemarObject character = FindByName(fWords[0], eCharacters);
  if (character.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  const TBrindlemarObject scene = FindByName(fWords[1], eScenes);
  if (scene.IsInvalid())
  {
    ReplyNotFound(fWords[1]);
    return;
  }
  const TBrindlemarObject object = FindSceneObject(scene, fWords[2]);
  if (object.IsInvalid())
  {
    ReplyNotFound(fWords[2]);
    return;
  }
  GetGameControl()->GetScene().SetCharacterToObject(character, object, -1);
  fOutput.Add("Character Set To Object");
}

void TConsole::SetOutfit()
{
  TBrindlemarObject character = FindByName(fWords[0], eCharacters);
  if (character.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  const TBrindlemarObject outfit = FindByName(fWords[1], eOutfits);
  if (outfit.IsInvalid())
  {
    ReplyNotFound(fWords[1]);
    return;
  }
  // An outfit is accepted only when its parent row is the named character, so one character cannot
  // take another's outfit even when the names match.
  if (!(outfit.GetParent() == character))
  {
    fOutput.Add("Outfit Does Not Belong To Character");
    return;
  }
  // Links the outfit as the character's current one.
  character.SetLink(CharacterOutfit, outfit, true);
  fOutput.Add("Outfit Changed");
}

void TConsole::SetTrace()
{
  // OFF is handed to ClearTrace, which replies itself. So "SET TRACE ANIMATION OFF" behaves like
  // "CLEAR TRACE ANIMATION", and OFF without a kind replies "Invalid Command Argument".
  if (fSwitch == SWITCH_OFF)
  {
    ClearTrace();
    return;
  }
  const int32_t bits = TraceBits(fTraceKind);
  // ON needs a kind. TRUE, FALSE, a missing switch, or ON without a kind all reply "Invalid
  // Command Argument".
  if (fSwitch != SWITCH_ON || bits == 0)
  {
    ReplyInvalidArgument();
    return;
  }
  // Adds bits and never removes any, so tracing animations and then actions leaves both on.
  TraceFlags() |= bits;
  fOutput.Add("Trace Added");
}

void TConsole::SetConsoleAlpha(float& alpha, long lowest)
{
  long number = 0;
  // The value is a whole percent from lowest to 100. Text alpha accepts 10..100 and the
  // backgrounds 0..100. For example, "55" gives 0.55. Out of range or not a number replies
  // "Invalid Command Value" and leaves the alpha unchanged. A valid value gives no reply.
  if (!ParseNumber(fWords[3], number) || number < lowest || number > 100)
  {
    ReplyInvalidValue();
    return;
  }
  alpha = float(number) / 100.0f;
}

void TConsole::SetConsoleColour(uint32_t& colour)
{
  // A colour name is tried first. Otherwise the word is read as a hex number, which is the typed
  // form 0xRRGGBB.
  if (ParseConsoleColour(fWords[3], colour))
    return;
  long number = 0;
  // Base 16 as in strtol, so "FF8000" and "0xFF8000" are both accepted. A word that is neither a
  // name nor hex leaves the colour unchanged.
  if (!fWords[3].ToLong(&number, 16))
  {
    ReplyInvalidValue();
    return;
  }
  // Typed as 0xRRGGBB, kept as the renderer takes it, 0xBBGGRR.
  const uint32_t rgb = uint32_t(number) & 0xFFFFFF;
  // Swaps red and blue and keeps green. For example, typed FF8000 gives rgb 0xFF8000, and the
  // result is (0x00 << 16) | 0x8000 | 0xFF = 0x0080FF.
  colour = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
}

void TConsole::SetConsoleFont()
{
  TFontManager* fonts = GetGameControl()->GetFontManager();
  long number = 0;
  // Font numbers are typed counting from 1 up to the font count. 0, a number past the count, a
  // non-number, or no font manager all reply "Invalid Command Value".
  if (fonts == nullptr || !ParseNumber(fWords[3], number) || number < 1 || number > fonts->GetFontCount())
  {
    ReplyInvalidValue();
    return;
  }
  // Stored counting from 0, so font 1 is index 0. The popup rows are recomputed because they
  // depend on the font's line height.
  fFontIndex = int32_t(number - 1);
  UpdatePopupRows();
}

void TConsole::SetTextWrap()
{
  // Only ON or OFF changes the setting, and neither gives a reply. TRUE, FALSE or no switch
  // replies "Invalid Command Argument".
  if (fSwitch == SWITCH_ON || fSwitch == SWITCH_OFF)
    fTextWrap = fSwitch == SWITCH_ON;
  else
    ReplyInvalidArgument();
}

// ---- PRINT ----

void TConsole::PrintAnimations()
{
  // The running animations are listed, then a blank line and the memory total.
  // PrintPreloadedAnimations below differs only in passing true.
  PrintRunningAnimations(fOutput, false);
  fOutput.Add(wxEmptyString);
  fOutput.Add(FormatAnimationsMemory());
}

void TConsole::PrintPreloadedAnimations()
{
  PrintRunningAnimations(fOutput, true);
  fOutput.Add(wxEmptyString);
  fOutput.Add(FormatAnimationsMemory());
}

void TConsole::PrintListing(void (*list)(wxArrayString&, const TBrindlemar&))
{
  // Without game data the listing adds nothing, so the reply is empty.
  if (TBrindlemarGame* game = GameData())
    list(fOutput, *game);
}

void TConsole::PrintRendererListing(bool textures)
{
  // Without a renderer nothing is printed. TEXTURES lists texture statistics and CACHE lists the
  // sprite cache.
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (renderer == nullptr)
    return;
  if (textures)
    renderer->ListTextureStatistics(fOutput);
  else
    renderer->ListSpriteCache(fOutput);
}

void TConsole::PrintSounds()
{
  // Without a sound interface the reply is empty.
  if (TSoundInterface* sound = GetGameControl()->GetSound())
    sound->Dump(fOutput);
}

void TConsole::PrintLog()
{
  // The log is written as UTF-8 and flushed line by line, so the file holds
  // every line written so far. A failure is the reply, not a log message.
  wxLogNull quiet;
  // wxTextFile reads the whole file when opened. A log name that is empty or cannot be opened
  // gives the single reply "Failed To Open Log", and wxLogNull keeps the failure out of the log.
  wxTextFile file(GetPlayerState().logFileName);
  if (GetPlayerState().logFileName.empty() || !file.Open(wxConvUTF8))
  {
    fOutput.Add("Failed To Open Log");
    return;
  }
  fOutput.Add("Log Output:");
  // The log lines are copied between a header and a footer line. A long log becomes a long output
  // that is paged and, when wrap is on, wrapped like any other reply.
  for (size_t line = 0; line < file.GetLineCount(); ++line)
    fOutput.Add(file[line]);
  fOutput.Add("End Of Log");
  file.Close();
}

void TConsole::PrintHelp()
{
  for (const char* line : HELP_LINES)
    fOutput.Add(line);
}

// ---- SHOW ----

void TConsole::ShowObjectAnimation()
{
  // The first word names the object in the current scene and the second names the animation. Any
  // failure reports the animation word, even when the object is what was missing.
  const TBrindlemarObject animation = FindObjectAnimation(GetGameControl()->GetScene(), fWords[0], fWords[1]);
  if (animation.IsInvalid())
  {
    ReplyNotFound(fWords[1]);
    return;
  }
  StartAnimation(animation, false);
}

void TConsole::ShowCharacterAnimation()
{
  const TBrindlemarObject character = FindByName(fWords[0], eCharacters);
  if (character.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  const TBrindlemarObject animation = FindCharacterAnimation(character, fWords[1]);
  if (animation.IsInvalid())
  {
    ReplyNotFound(fWords[1]);
    return;
  }
  StartAnimation(animation, false);
}

void TConsole::ShowScene()
{
  const TBrindlemarObject scene = FindByName(fWords[0], eScenes);
  if (scene.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  GetGameControl()->GetScene().ShowScene(scene, false);
}

void TConsole::ShowCharacter()
{
  const TBrindlemarObject character = FindByName(fWords[0], eCharacters);
  if (character.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  TGameControl* control = GetGameControl();
  // When no running character is found for it, the command does nothing and gives no reply.
  // Otherwise the scene shown is the one that character is in at present.
  if (TGCharacter* running = control->FindCharacterOrCurrent(character))
    control->GetScene().ShowScene(running->GetLink(CharacterCurrentScene), false);
}

void TConsole::ShowViewer(int viewer)
{
  // ON shows this viewer in place of the output page. OFF hides any viewer, not only this one.
  // Anything else replies "Invalid Command Value".
  if (fSwitch == SWITCH_ON)
    fViewer = viewer;
  else if (fSwitch == SWITCH_OFF)
    fViewer = VIEWER_NONE;
  else
    ReplyInvalidValue();
}

// ---- CLEAR ----

void TConsole::ClearLog()
{
  // The log file is open for appending: once emptied here, its next line
  // is written at the start of the file.
  wxLogNull quiet;
  const wxString& path = GetPlayerState().logFileName;
  wxFile file;
  // Opening in wxFile::write mode truncates an existing file to zero length. The permission bits
  // apply only when the file has to be created. The handle is closed straight away because only
  // the emptying is wanted.
  if (path.empty() ||
      !file.Open(path, wxFile::write, wxS_IRUSR | wxS_IWUSR | wxS_IRGRP | wxS_IWGRP | wxS_IROTH | wxS_IWOTH))
  {
    fOutput.Add("Failed To Clear Log");
    return;
  }
  file.Close();
  fOutput.Add("Log Cleared");
}

void TConsole::ClearTrace()
{
  // ALL zeroes the whole flag word. A single kind clears only its own bit and leaves the other
  // kinds on.
  if (fTraceKind == TRACE_KIND_ALL)
    TraceFlags() = 0;
  else if (const int32_t bits = TraceBits(fTraceKind); bits != 0)
    TraceFlags() &= ~bits;
  else
  {
    ReplyInvalidArgument();
    return;
  }
  fOutput.Add("Trace Cleared");
}

// ---- ADD and REMOVE ----

void TConsole::AddItem()
{
  const TBrindlemarObject item = FindItem(fWords[0]);
  if (item.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  const TBrindlemarObject character = CurrentCharacter();
  // Without a current character the command stops after the item look-up and leaves the output
  // empty. RemoveItem below does the same.
  if (character.IsInvalid())
    return;
  const bool added = TTCharacter(character).AddItem(item, true);
  fOutput.Add(added ? "Item Added" : "Item Already Exists");
}

void TConsole::RemoveItem()
{
  const TBrindlemarObject item = FindItem(fWords[0]);
  if (item.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  const TBrindlemarObject character = CurrentCharacter();
  if (character.IsInvalid())
    return;
  const bool removed = TTCharacter(character).RemoveItem(item);
  fOutput.Add(removed ? "Item Removed" : "Item Does Not Exist");
}

void TConsole::RemoveAction()
{
  // Names are tried first. Only a word that names no running action is read as an active id, so an
  // action named "42" hides the action with id 42.
  TBrindlemarObject row = FindRunningActionByName(fWords[0]);
  long id = 0;
  if (row.IsInvalid() && ParseNumber(fWords[0], id))
    row = FindRunningActionByActiveId(int(id));
  if (row.IsInvalid())
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  StopAction(row, false);
  fOutput.Add("Action Removed");
}

void TConsole::RemoveAnimation()
{
  TBrindlemarObject row = FindRunningAnimationByName(fWords[0]);
  long id = 0;
  if (row.IsInvalid() && ParseNumber(fWords[0], id))
    row = FindRunningAnimationByDataId(int(id));
  TGAnimation* running = nullptr;
  // Scans the running animations for the one that is this row. A row can be found and still not be
  // running; that case also replies "not found".
  if (!row.IsInvalid())
    for (TGAnimation* animation : GetRunningAnimations())
      if (*animation == row)
        running = animation;
  if (running == nullptr)
  {
    ReplyNotFound(fWords[0]);
    return;
  }
  const TBrindlemarObject definition = running->GetDefinition();
  // A preloaded animation is unloaded by its definition. Any other animation is hidden for every
  // owner that shows it, not only for the one that was found.
  if (running->IsPreloaded())
  {
    UnloadAnimation(definition);
    fOutput.Add("Animation Unloaded");
  }
  else
  {
    HideAnimationForAllOwners(definition);
    fOutput.Add("Animation Stopped");
  }
}

// ---- EXEC ----

void TConsole::ExecuteScript()
{
  // Without a Lua state, the failure reply carries no message text.
  lua_State* state = GetLuaState();
  if (state == nullptr)
  {
    fOutput.Add("Script Execution Failed:");
    return;
  }
  TLuaStackGuard guard(state);
  // fWords[3] holds the rest of the line after EXEC, so the quotes and spaces of the Lua code are
  // kept. It is passed to Lua as UTF-8, and the buffer lives until the call returns.
  const wxScopedCharBuffer chunk = fWords[3].utf8_str();
  // Both a compile error from luaL_loadstring and a runtime error from lua_pcall leave one error
  // object on top of the stack, so one failure path serves both. The chunk takes no arguments and
  // its results are dropped.
  if (luaL_loadstring(state, chunk.data()) == 0 && lua_pcall(state, 0, 0, 0) == 0)
  {
    fOutput.Add("Success Executing Script");
    return;
  }
  // lua_tostring gives null for an error object that is neither a string nor a number, for example
  // a table raised with error(). That case gets a fixed text instead.
  const char* message = lua_tostring(state, -1);
  fOutput.Add("Script Execution Failed:" +
              wxString::FromUTF8(message != nullptr ? message : "(error object is not a string)"));
  // Pops the error object that the failed load or call pushed.
  lua_pop(state, 1);
}
