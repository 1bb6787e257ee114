// The debug console's keys, line editing, history, word parsing and
// drawing. Commands are in console_commands.cpp, completion in
// console_completion.cpp.
#include "scripting/console.h"

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "files/container_registry.h"
#include "game/active_animations.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_interface.h"

#include <algorithm>
#include <initializer_list>

namespace
{

// Pairs a console word with its id; LookUp compares exactly, so only the upper-case spelling
// matches.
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
  // The only commands for which this word is a target: "SCENE" is one for CHANGE and SHOW, and for
  // every other command LookUpTarget gives -1.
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

// TRUE and ON, FALSE and OFF keep ids of their own; an unlisted word gives -1.
const TKeyword SWITCH_WORDS[] = {
    {"TRUE", C::SWITCH_TRUE}, {"FALSE", C::SWITCH_FALSE}, {"ON", C::SWITCH_ON}, {"OFF", C::SWITCH_OFF}};
const TKeyword TRACE_WORDS[] = {{"ALL", C::TRACE_KIND_ALL},
                                {"PICTURE", C::TRACE_KIND_PICTURE},
                                {"ANIMATION", C::TRACE_KIND_ANIMATION},
                                {"ACTION", C::TRACE_KIND_ACTION}};

// What a command and target take after the target word, in order.
enum TWordSlot
{
  // The three argument slots are consecutive, so slot minus SLOT_ARGUMENT1 gives the fWords index
  // 0 to 2; a value always goes to fWords[3].
  SLOT_ARGUMENT1,
  SLOT_ARGUMENT2,
  SLOT_ARGUMENT3,
  SLOT_VALUE,
  SLOT_SWITCH,
  SLOT_TRACE_KIND,
};

// One row per command and group of targets; the slots are filled in the order listed.
struct TTargetSyntax
{
  int32_t command;
  std::initializer_list<int32_t> targets;
  std::initializer_list<TWordSlot> slots;
};

// The first matching row is used. A pair with no row, such as PRINT LOG, takes no words after the
// target, so anything more counts as too many words.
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
      // A known word that does not list this command gives -1, the same as an unknown word: "PRINT
      // SCENE" has no target.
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

// SDL 1.2 key codes the console handles.
enum TConsoleKey
{
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_RETURN = 13,
  KEY_ESCAPE = 27,
  KEY_DELETE = 127,
  KEY_UP = 273,
  KEY_DOWN = 274,
  KEY_RIGHT = 275,
  KEY_LEFT = 276,
  KEY_HOME = 278,
  KEY_END = 279,
  KEY_PAGE_UP = 280,
  KEY_PAGE_DOWN = 281,
};

// The text cursor's blink phase.
constexpr int BLINK_MS = 400;

int TexturePageCount()
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  // Without a renderer the count is 0, which the viewer keys clamp to index 0.
  return renderer != nullptr ? renderer->GetTexturePageCount() : 0;
}

void SkipSpaces(wxString& text)
{
  size_t count = 0;
  // Only the space character is skipped; a tab stays part of the next word.
  while (count < text.length() && text[count] == ' ')
    ++count;
  text.erase(0, count);
}

} // namespace

TConsole::TConsole()
{
  // The constructor relies on ResetInput to give every field of the input line and of the parse a
  // known start.
  ResetInput();
}

TConsole::~TConsole() = default;

// Clears the line, the parsed words and the popup state; the viewer, the output and the history
// are kept. fAnchorPending makes the next Draw anchor the popup at the cursor's screen position.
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

// Takes the text up to the first space and drops the spaces after it: "SET VALUE x 3" gives "SET"
// and leaves "VALUE x 3"; text without a space is taken whole and leaves nothing.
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
  // "\"a b\" c" stops at the quote before the space and gives "a b" with "c" left; an inner quote
  // not followed by a space, as in "\"a\"b\"", stays in the word ("a\"b"); an unclosed "\"ab"
  // gives "ab" and empties the rest.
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
  // Earlier results are cleared first, so a shorter line keeps no words from a previous parse.
  for (wxString& word : fWords)
    word.clear();
  fTooManyWords = false;
  fTarget = 0;
  fSwitch = 0;
  fTraceKind = 0;

  wxString rest = fInput;
  SkipSpaces(rest);
  // Leading spaces are skipped, so "  SET ..." is read like "SET ...".
  fCommand = LookUp(COMMAND_WORDS, ParseWord(rest));
  if (fCommand == CONSOLE_EXEC)
  {
    // EXEC keeps the whole rest of the line verbatim, inner spaces included, and never sets
    // fTooManyWords.
    fWords[3] = rest;
    return;
  }
  // A word that is no command takes nothing more and is answered as such,
  // whatever follows it.
  if (fCommand == CONSOLE_NO_COMMAND)
    return;
  // HELP takes no target, so any word after it makes the line one with too many words.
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
          // "SET CHARACTERTOSCENEOBJECT Hero Kitchen Door" fills fWords[0] to fWords[2]; a quoted
          // argument may hold spaces.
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
  // Text left after the target's slots marks the line: "CHANGE CHARACTER Hero extra" leaves
  // "extra".
  fTooManyWords = !rest.empty();
}

void TConsole::SetInput(const wxString& input, int cursor)
{
  fInput = input;
  // The cursor is clamped to the line: -3 gives 0, and 99 on a five-character line gives 5.
  fCursor = std::clamp(cursor, 0, int(fInput.length()));
}

TPoint GameSizeOf(const TGameControl& control)
{
  TBrindlemarGame* game = control.GetGameData();
  // Without game data the size is (0, 0), which leaves the margins as they were and makes Draw lay
  // out on a zero-sized area.
  return game != nullptr ? game->GetGameObject().GetPoint(GameSize) : TPoint{0, 0};
}

void TConsole::AdjustToScreenSize()
{
  if (TGameControl* control = GetGameControl())
  {
    const int width = GameSizeOf(*control).x;
    // Margins change only for widths of at least 800: 900 gives 20 and 1280 gives 30, while a
    // narrower game keeps the margins it had.
    if (width >= 1024)
      fMarginX = fMarginY = 30;
    else if (width >= 800)
      fMarginX = fMarginY = 20;
  }
  UpdatePopupRows();
}

// ---- Keys ----

void TConsole::Open()
{
  fOpen = true;
  ResetInput();
  // Each opening clears the output and starts the completions at the command words.
  fOutput.Clear();
  BuildCompletions(COMPLETE_COMMANDS);
}

bool TConsole::HandleKey(int unicode, int keyCode, int modifiers)
{
  if (!fOpen)
  {
    // A closed console opens only on Tab outside container mode; any other key returns false and
    // is left to the game.
    if (keyCode != KEY_TAB || IsContainerMode())
      return false;
    Open();
    return true;
  }
  // Releases arrive with their codes raised by 10000: the open console
  // takes them so the game sees no key, and does nothing with them.
  if (keyCode >= KEY_RELEASE_OFFSET)
    return true;

  const bool leftAlt = (modifiers & MOD_LEFT_ALT) != 0;
  // A low modifier byte of 64 or more means bit 6 or bit 7 is set, so either counts as Ctrl and
  // the lower bits alone do not.
  const bool ctrl = (modifiers & 0xFF) >= 64;
  switch (keyCode)
  {
  case KEY_BACKSPACE:
    // Backspace at the start of the line does nothing.
    if (fCursor > 0)
    {
      fInput.erase(size_t(fCursor - 1), 1);
      --fCursor;
      FollowEdit(false);
    }
    break;
  case KEY_TAB:
    // Tab first accepts the completion; without a popup it closes the console and keeps the typed
    // line.
    if (IsPopupShown())
      AcceptCompletion();
    else
      fOpen = false;
    break;
  case KEY_RETURN:
    if (IsPopupShown())
      AcceptCompletion();
    else
      EnterLine();
    break;
  case KEY_ESCAPE:
    // The first Escape closes a popup, the next one clears the line.
    if (IsPopupShown())
      ClosePopup();
    else
      ResetInput();
    break;
  case KEY_DELETE:
    if (fCursor < int(fInput.length()))
    {
      fInput.erase(size_t(fCursor), 1);
      FollowEdit(false);
    }
    break;
  case KEY_UP:
  case KEY_DOWN:
  {
    const int direction = keyCode == KEY_UP ? -1 : 1;
    // Up and Down walk the history only with Left Alt held; otherwise they move the popup
    // selection.
    if (leftAlt)
      RecallHistory(direction);
    else
      MovePopupSelection(direction);
    break;
  }
  case KEY_RIGHT:
    // Left and Right stay within the line and close any popup.
    fCursor = std::min(fCursor + 1, int(fInput.length()));
    ClosePopup();
    break;
  case KEY_LEFT:
    fCursor = std::max(fCursor - 1, 0);
    ClosePopup();
    break;
  case KEY_HOME:
  case KEY_END:
    HandleHomeEnd(keyCode == KEY_END, ctrl);
    break;
  case KEY_PAGE_UP:
  case KEY_PAGE_DOWN:
    HandlePageKey(keyCode == KEY_PAGE_DOWN);
    break;
  default:
    // Only values whose low 16 bits read as a positive signed number are inserted; 0, and anything
    // from 0x8000 up in the low half, is dropped.
    if (int16_t(unicode) >= 1)
      InsertCharacter(wxChar(int16_t(unicode)));
    break;
  }
  // The open console consumes every key, even those it does not act on.
  return true;
}

void TConsole::InsertCharacter(wxChar character)
{
  fInput.insert(size_t(fCursor), 1, character);
  ++fCursor;
  // FollowEdit gets true only when the typed character is a space.
  FollowEdit(character == ' ');
}

void TConsole::HandleHomeEnd(bool end, bool ctrl)
{
  if (!ctrl)
  {
    // Home and End without Ctrl move the text cursor; with Ctrl they move the viewer index or the
    // output page.
    fCursor = end ? int(fInput.length()) : 0;
    return;
  }
  if (!end)
  {
    if (fViewer != VIEWER_NONE)
      fViewerIndex = 0;
    else
      fPage = 0;
    return;
  }
  switch (fViewer)
  {
  case VIEWER_TEXTURES:
    // The last texture page or running animation; 0 when there is none.
    fViewerIndex = std::max(TexturePageCount() - 1, 0);
    break;
  case VIEWER_ANIMATIONS:
    fViewerIndex = std::max(GetRunningAnimationCount() - 1, 0);
    break;
  default:
    // Drawing clamps the page to the last one.
    fPage = 65535;
    break;
  }
}

void TConsole::HandlePageKey(bool down)
{
  if (!down)
  {
    // Page Up never goes below the first entry or page.
    if (fViewer != VIEWER_NONE)
      fViewerIndex = std::max(fViewerIndex - 1, 0);
    else
      fPage = std::max(fPage - 1, 0);
    return;
  }
  switch (fViewer)
  {
  case VIEWER_TEXTURES:
    // In the viewers Page Down stops at the last entry; the output page grows here without bound
    // and DrawOutput clamps it.
    if (fViewerIndex + 1 < TexturePageCount())
      ++fViewerIndex;
    break;
  case VIEWER_ANIMATIONS:
    if (fViewerIndex + 1 < GetRunningAnimationCount())
      ++fViewerIndex;
    break;
  default:
    ++fPage;
    break;
  }
}

void TConsole::EnterLine()
{
  ParseCommand();
  ExecuteCommand();
  // The command and target are copied because ResetInput below zeroes the parse state.
  const int command = fCommand;
  const int target = fTarget;

  // The raw line is kept even when it did not parse; past MAX_HISTORY the oldest entry goes, and
  // browsing starts over at position 0.
  fHistory.Add(fInput);
  while (int(fHistory.GetCount()) > MAX_HISTORY)
    fHistory.RemoveAt(0);
  fHistoryPosition = 0;

  ResetInput();
  // After PRINT, HELP or SHOW TEXTURES the completions are not rebuilt for the command words.
  const bool keepsReply = command == CONSOLE_PRINT || command == CONSOLE_HELP ||
                          (command == CONSOLE_SHOW && target == TARGET_TEXTURES);
  if (!keepsReply)
    BuildCompletions(COMPLETE_COMMANDS);
}

void TConsole::RecallHistory(int direction)
{
  const int count = int(fHistory.GetCount());
  if (count == 0)
    return;
  if (direction < 0)
  {
    // Position 0 is both a fresh start and the oldest entry: with three entries Up from 0 wraps to
    // index 2, the newest, and Down from index 2 wraps to 0.
    if (fHistoryPosition <= 0)
      fHistoryPosition = count;
    --fHistoryPosition;
  }
  else
  {
    ++fHistoryPosition;
    if (fHistoryPosition >= count)
      fHistoryPosition = 0;
  }
  fInput = fHistory[size_t(fHistoryPosition)];
  fCursor = int(fInput.length());
  ClosePopup();
}

// ---- Drawing ----

void TConsole::Draw()
{
  TGameControl* control = GetGameControl();
  // Nothing is drawn while the console is closed or without a font manager.
  if (!fOpen || control == nullptr || control->GetFontManager() == nullptr)
    return;
  control->MakeCurrent();
  TFontManager& fonts = *control->GetFontManager();
  fonts.SelectFontByIndex(fFontIndex);
  const TPoint size = GameSizeOf(*control);
  const int width = size.x;
  const int height = size.y;
  const int lineHeight = fonts.GetLineHeight();

  // The pixel width of the text before the cursor places the cursor and drives the horizontal
  // scroll.
  const int beforeCursor = fonts.GetTextSize(fInput.Left(size_t(fCursor))).width;
  // The line scrolls by half a width: at width 800, a cursor 700 pixels in with scroll 0 passes
  // 640 and makes the scroll 400.
  if (beforeCursor - fScroll > int(0.8 * width))
    fScroll += width / 2;
  else if (beforeCursor - fScroll < int(0.2 * width) && fScroll > 0)
    fScroll = std::max(fScroll - width / 2, 0);

  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer())
    renderer->FillRect({0, fMarginY, width, lineHeight}, int(fCommandBackgroundColour),
                       fCommandBackgroundAlpha);
  const int promptX = fMarginX - fScroll;
  const int inputX = promptX + fonts.GetTextSize("> ").width;
  fonts.DrawText(">", eAlignLeft, {promptX, fMarginY}, fTextAlpha);
  fonts.DrawText(fInput, eAlignLeft, {inputX, fMarginY}, fTextAlpha);

  // The cursor toggles whenever more than BLINK_MS passed since the last toggle, so blinking
  // depends on Draw being called.
  if (fBlinkStopwatch.Elapsed() > BLINK_MS)
  {
    fBlinkStopwatch.Restart();
    fCursorShown = !fCursorShown;
  }
  if (fCursorShown)
    fonts.DrawText("_", eAlignLeft, {inputX + beforeCursor, fMarginY}, fTextAlpha);
  // The popup anchor is taken once after each reset, at the cursor's screen x at that moment.
  if (fAnchorPending)
  {
    fPopupX = inputX + beforeCursor;
    fAnchorPending = false;
  }

  const int top = fMarginY + lineHeight;
  switch (fViewer)
  {
  case VIEWER_TEXTURES:
    DrawTextureViewer(top, lineHeight);
    break;
  case VIEWER_ANIMATIONS:
    DrawAnimationViewer(top, lineHeight);
    break;
  default:
    DrawOutput(width, height, lineHeight);
    break;
  }
  // The popup is drawn last, over the output or viewer.
  DrawPopup();
}

void TConsole::DrawOutput(int width, int height, int lineHeight)
{
  TFontManager& fonts = *GetGameControl()->GetFontManager();
  // Without a font there is no line height: one line per page.
  const int perPage = lineHeight > 0 ? std::max((height - lineHeight - fMarginY) / lineHeight, 1) : 1;
  const int count = int(fOutput.GetCount());
  // An out-of-range page falls back to the last one: 60 lines at 27 per page turns page 65535 into
  // page 2, and no lines into page 0.
  if (fPage * perPage >= count)
    fPage = std::max((count - 1) / perPage, 0);
  if (count == 0)
    return;

  // The page count rounds up: 60 lines at 27 per page show "Page 3/3" on the last page.
  const wxString pageText = wxString::Format("Page %d/%d", fPage + 1, (count + perPage - 1) / perPage);
  fonts.DrawText(pageText, eAlignLeft, {width - fMarginX - fonts.GetTextSize(pageText).width, fMarginY},
                 fTextAlpha);
  const int top = fMarginY + lineHeight;
  const int first = fPage * perPage;
  const int shown = std::min(count - first, perPage);
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer())
    renderer->FillRect({0, top, width, shown * lineHeight}, int(fBackgroundColour), fBackgroundAlpha);
  for (int line = 0; line < shown; ++line)
    fonts.DrawText(fOutput[size_t(first + line)], eAlignLeft, {fMarginX, top + line * lineHeight},
                   fTextAlpha);
}

void TConsole::DrawTextureViewer(int y, int lineHeight)
{
  TFontManager& fonts = *GetGameControl()->GetFontManager();
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  // The index is shown from 1, the count as the renderer reports it.
  fonts.DrawText(wxString::Format("Texture Index: %d/%d", fViewerIndex + 1, TexturePageCount()), eAlignLeft,
                 {fMarginX, y}, fTextAlpha);
  y += lineHeight;
  TPoint position{fMarginX, y};
  wxString description;
  if (renderer != nullptr && renderer->DrawTexturePage(fViewerIndex, position, int(fBackgroundColour),
                                                       fBackgroundAlpha, description))
  {
    // The description goes one line below the point where the page drawing left position.y.
    y = position.y + lineHeight;
    fonts.DrawText(description, eAlignLeft, {fMarginX, y}, fTextAlpha);
  }
  else
    fonts.DrawText("Texture Is Empty", eAlignLeft, {fMarginX, y}, fTextAlpha);
}

void TConsole::DrawAnimationViewer(int y, int lineHeight)
{
  TFontManager& fonts = *GetGameControl()->GetFontManager();
  const int count = GetRunningAnimationCount();
  // The index is pulled back to the last animation; with none it becomes -1 and the header reads
  // "0/0".
  if (fViewerIndex >= count)
    fViewerIndex = count - 1;
  fonts.DrawText(wxString::Format("Animation: %d/%d", fViewerIndex + 1, count), eAlignLeft, {fMarginX, y},
                 fTextAlpha);
  y += lineHeight;
  TPoint position{fMarginX, y};
  wxArrayString lines;
  DrawRunningAnimationTexture(fViewerIndex, position, int(fBackgroundColour), fBackgroundAlpha, lines, true);
  // A blank line separates the animation's lines from the memory summary.
  lines.Add(wxEmptyString);
  lines.Add(FormatAnimationsMemory());
  y = position.y;
  for (const wxString& line : lines)
  {
    // y moves down before each line, so the first one sits one line below where the animation
    // drawing left position.y.
    y += lineHeight;
    fonts.DrawText(line, eAlignLeft, {fMarginX, y}, fTextAlpha);
  }
}
