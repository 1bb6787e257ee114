// The debug console's keys, line editing, history, word parsing and
// drawing. Commands are in console_commands.cpp, completion in
// console_completion.cpp.
#include "scripting/console.h"

#include <algorithm>
#include <initializer_list>

namespace
{

struct TKeyword
{
  const char* word;
  int32_t id;
};

const TKeyword COMMAND_WORDS[] = {
    {"CHANGE", TConsole::CONSOLE_CHANGE}, {"SET", TConsole::CONSOLE_SET},
    {"PRINT", TConsole::CONSOLE_PRINT},   {"SHOW", TConsole::CONSOLE_SHOW},
    {"CLEAR", TConsole::CONSOLE_CLEAR},   {"ADD", TConsole::CONSOLE_ADD},
    {"REMOVE", TConsole::CONSOLE_REMOVE}, {"EXEC", TConsole::CONSOLE_EXEC},
    {"HELP", TConsole::CONSOLE_HELP},
};

// A target word and the commands that know it.
struct TTargetWord
{
  const char* word;
  int32_t id;
  std::initializer_list<int32_t> commands;
};

using C = TConsole;
const TTargetWord TARGET_WORDS[] = {
    {"ANIMATIONS", C::TARGET_ANIMATIONS, {C::CONSOLE_PRINT}},
    {"CHARACTERANIMATION", C::TARGET_CHARACTERANIMATION, {C::CONSOLE_SHOW}},
    {"PRELOADEDANIMATIONS", C::TARGET_PRELOADEDANIMATIONS, {C::CONSOLE_PRINT}},
    {"ACTIONS", C::TARGET_ACTIONS, {C::CONSOLE_PRINT}},
    {"CONDITION", C::TARGET_CONDITION, {C::CONSOLE_SET}},
    {"CONDITIONS", C::TARGET_CONDITIONS, {C::CONSOLE_PRINT}},
    {"VALUE", C::TARGET_VALUE, {C::CONSOLE_SET}},
    {"VALUES", C::TARGET_VALUES, {C::CONSOLE_PRINT}},
    {"SCENES", C::TARGET_SCENES, {C::CONSOLE_PRINT}},
    {"CHARACTERS", C::TARGET_CHARACTERS, {C::CONSOLE_PRINT}},
    {"OBJECTANIMATION", C::TARGET_OBJECTANIMATION, {C::CONSOLE_SHOW}},
    {"SCENE", C::TARGET_SCENE, {C::CONSOLE_CHANGE, C::CONSOLE_SHOW}},
    {"CHARACTER", C::TARGET_CHARACTER, {C::CONSOLE_CHANGE, C::CONSOLE_SHOW}},
    {"CHARACTERTOOBJECT", C::TARGET_CHARACTERTOOBJECT, {C::CONSOLE_SET}},
    {"CHARACTERTOSCENE", C::TARGET_CHARACTERTOSCENE, {C::CONSOLE_SET}},
    {"CHARACTERTOSCENEOBJECT", C::TARGET_CHARACTERTOSCENEOBJECT, {C::CONSOLE_SET}},
    {"ITEM", C::TARGET_ITEM, {C::CONSOLE_ADD, C::CONSOLE_REMOVE}},
    {"ACTION", C::TARGET_ACTION, {C::CONSOLE_REMOVE}},
    {"ANIMATION", C::TARGET_ANIMATION, {C::CONSOLE_REMOVE}},
    {"OUTFIT", C::TARGET_OUTFIT, {C::CONSOLE_SET}},
    {"CACHE", C::TARGET_CACHE, {C::CONSOLE_PRINT}},
    {"LOG", C::TARGET_LOG, {C::CONSOLE_PRINT, C::CONSOLE_CLEAR}},
    {"TRACE", C::TARGET_TRACE, {C::CONSOLE_SET, C::CONSOLE_CLEAR}},
    {"CONSOLEALPHA", C::TARGET_CONSOLEALPHA, {C::CONSOLE_SET}},
    {"CONSOLEFONT", C::TARGET_CONSOLEFONT, {C::CONSOLE_SET}},
    {"CONSOLEBGCOLOR", C::TARGET_CONSOLEBGCOLOR, {C::CONSOLE_SET}},
    {"CONSOLEBGALPHA", C::TARGET_CONSOLEBGALPHA, {C::CONSOLE_SET}},
    {"CONSOLECOMMANDBGCOLOR", C::TARGET_CONSOLECOMMANDBGCOLOR, {C::CONSOLE_SET}},
    {"CONSOLECOMMANDBGALPHA", C::TARGET_CONSOLECOMMANDBGALPHA, {C::CONSOLE_SET}},
    {"CONSOLETEXTWRAP", C::TARGET_CONSOLETEXTWRAP, {C::CONSOLE_SET}},
    {"TEXTURES", C::TARGET_TEXTURES, {C::CONSOLE_PRINT, C::CONSOLE_SHOW}},
    {"ANIMATIONDETAILS", C::TARGET_ANIMATIONDETAILS, {C::CONSOLE_SHOW}},
    {"SOUNDS", C::TARGET_SOUNDS, {C::CONSOLE_PRINT}},
};

const TKeyword SWITCH_WORDS[] = {
    {"TRUE", C::SWITCH_TRUE}, {"FALSE", C::SWITCH_FALSE}, {"ON", C::SWITCH_ON}, {"OFF", C::SWITCH_OFF}};
const TKeyword TRACE_WORDS[] = {{"ALL", C::TRACE_KIND_ALL},
                                {"PICTURE", C::TRACE_KIND_PICTURE},
                                {"ANIMATION", C::TRACE_KIND_ANIMATION},
                                {"ACTION", C::TRACE_KIND_ACTION}};

// What a command and target take after the target word, in order.
enum TWordSlot
{
  SLOT_ARGUMENT1,
  SLOT_ARGUMENT2,
  SLOT_ARGUMENT3,
  SLOT_VALUE,
  SLOT_SWITCH,
  SLOT_TRACE_KIND,
};

struct TTargetSyntax
{
  int32_t command;
  std::initializer_list<int32_t> targets;
  std::initializer_list<TWordSlot> slots;
};

const TTargetSyntax TARGET_SYNTAX[] = {
    {C::CONSOLE_CHANGE, {C::TARGET_CHARACTER}, {SLOT_ARGUMENT1}},
    {C::CONSOLE_CHANGE, {C::TARGET_SCENE}, {SLOT_ARGUMENT1, SLOT_ARGUMENT2}},
    {C::CONSOLE_SET, {C::TARGET_CONDITION}, {SLOT_ARGUMENT1, SLOT_SWITCH}},
    {C::CONSOLE_SET, {C::TARGET_VALUE}, {SLOT_ARGUMENT1, SLOT_VALUE}},
    {C::CONSOLE_SET,
     {C::TARGET_CHARACTERTOOBJECT, C::TARGET_CHARACTERTOSCENE, C::TARGET_OUTFIT},
     {SLOT_ARGUMENT1, SLOT_ARGUMENT2}},
    {C::CONSOLE_SET, {C::TARGET_CHARACTERTOSCENEOBJECT}, {SLOT_ARGUMENT1, SLOT_ARGUMENT2, SLOT_ARGUMENT3}},
    {C::CONSOLE_SET, {C::TARGET_TRACE}, {SLOT_TRACE_KIND, SLOT_SWITCH}},
    {C::CONSOLE_SET,
     {C::TARGET_CONSOLEALPHA, C::TARGET_CONSOLEFONT, C::TARGET_CONSOLEBGCOLOR, C::TARGET_CONSOLEBGALPHA,
      C::TARGET_CONSOLECOMMANDBGCOLOR, C::TARGET_CONSOLECOMMANDBGALPHA},
     {SLOT_VALUE}},
    {C::CONSOLE_SET, {C::TARGET_CONSOLETEXTWRAP}, {SLOT_SWITCH}},
    {C::CONSOLE_SHOW,
     {C::TARGET_OBJECTANIMATION, C::TARGET_CHARACTERANIMATION},
     {SLOT_ARGUMENT1, SLOT_ARGUMENT2}},
    {C::CONSOLE_SHOW, {C::TARGET_SCENE, C::TARGET_CHARACTER}, {SLOT_ARGUMENT1}},
    {C::CONSOLE_SHOW, {C::TARGET_TEXTURES, C::TARGET_ANIMATIONDETAILS}, {SLOT_SWITCH}},
    {C::CONSOLE_CLEAR, {C::TARGET_TRACE}, {SLOT_TRACE_KIND}},
    {C::CONSOLE_ADD, {C::TARGET_ITEM}, {SLOT_ARGUMENT1}},
    {C::CONSOLE_REMOVE, {C::TARGET_ITEM, C::TARGET_ACTION, C::TARGET_ANIMATION}, {SLOT_ARGUMENT1}},
};

template <size_t N> int32_t LookUp(const TKeyword (&words)[N], const wxString& word)
{
  for (const TKeyword& keyword : words)
    if (word == keyword.word)
      return keyword.id;
  return -1;
}

int32_t LookUpTarget(int32_t command, const wxString& word)
{
  for (const TTargetWord& target : TARGET_WORDS)
    if (word == target.word)
    {
      const auto& commands = target.commands;
      return std::find(commands.begin(), commands.end(), command) != commands.end() ? target.id : -1;
    }
  return -1;
}

const TTargetSyntax* FindSyntax(int32_t command, int32_t target)
{
  for (const TTargetSyntax& syntax : TARGET_SYNTAX)
    if (syntax.command == command &&
        std::find(syntax.targets.begin(), syntax.targets.end(), target) != syntax.targets.end())
      return &syntax;
  return nullptr;
}

void SkipSpaces(wxString& text)
{
  size_t count = 0;
  while (count < text.length() && text[count] == ' ')
    ++count;
  text.erase(0, count);
}

} // namespace

TConsole::TConsole()
{
  ResetInput();
}

TConsole::~TConsole() = default;

void TConsole::ResetInput()
{
  fInput.clear();
  for (wxString& word : fWords)
    word.clear();
  fTooManyWords = false;
  fCursor = 0;
  fScroll = 0;
  fPage = 0;
  fPopupWord = 0;
  fCommand = 0;
  fTarget = 0;
  fSwitch = 0;
  fTraceKind = 0;
  fSceneWord = -1;
  fBlinkStopwatch.Restart();
  fCursorShown = true;
  fCompletionPlan.assign(1, COMPLETE_COMMANDS);
  fSelectedRow = 0;
  fPopupX = fCursor;
  fAnchorPending = true;
}

wxString TConsole::ParseWord(wxString& rest)
{
  const size_t space = rest.find(' ');
  wxString word = rest.substr(0, space);
  rest.erase(0, space == wxString::npos ? rest.length() : space);
  SkipSpaces(rest);
  return word;
}

wxString TConsole::ParseArgument(wxString& rest)
{
  if (rest.empty() || rest[0] != '"')
    return ParseWord(rest);
  // A quoted argument ends at a quote followed by a space or at a quote
  // that ends the line; without one it is the rest of the line.
  size_t close = 1;
  for (; close < rest.length(); ++close)
    if (rest[close] == '"' && (close + 1 == rest.length() || rest[close + 1] == ' '))
      break;
  wxString word = rest.substr(1, close - 1);
  rest.erase(0, std::min(close + 1, rest.length()));
  SkipSpaces(rest);
  return word;
}

void TConsole::ParseCommand()
{
  for (wxString& word : fWords)
    word.clear();
  fTooManyWords = false;
  fTarget = 0;
  fSwitch = 0;
  fTraceKind = 0;

  wxString rest = fInput;
  SkipSpaces(rest);
  fCommand = LookUp(COMMAND_WORDS, ParseWord(rest));
  if (fCommand == CONSOLE_EXEC)
  {
    fWords[3] = rest;
    return;
  }
  // A word that is no command takes nothing more and is answered as such,
  // whatever follows it.
  if (fCommand == CONSOLE_NO_COMMAND)
    return;
  if (fCommand != CONSOLE_HELP)
  {
    fTarget = LookUpTarget(fCommand, ParseWord(rest));
    if (const TTargetSyntax* syntax = FindSyntax(fCommand, fTarget))
      for (TWordSlot slot : syntax->slots)
        switch (slot)
        {
        case SLOT_ARGUMENT1:
        case SLOT_ARGUMENT2:
        case SLOT_ARGUMENT3:
          fWords[slot - SLOT_ARGUMENT1] = ParseArgument(rest);
          break;
        case SLOT_VALUE:
          fWords[3] = ParseWord(rest);
          break;
        case SLOT_SWITCH:
          fSwitch = LookUp(SWITCH_WORDS, ParseWord(rest));
          break;
        case SLOT_TRACE_KIND:
          fTraceKind = LookUp(TRACE_WORDS, ParseWord(rest));
          break;
        }
  }
  fTooManyWords = !rest.empty();
}

void TConsole::SetInput(const wxString& input, int cursor)
{
  fInput = input;
  fCursor = std::clamp(cursor, 0, int(fInput.length()));
}

void TConsole::AdjustToScreenSize()
{
}

bool TConsole::HandleKey(int, int, int)
{
  return false;
}

void TConsole::Draw()
{
}
