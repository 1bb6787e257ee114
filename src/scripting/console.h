// The debug console: a text line at the top of the game picture where the
// game's developer types commands that inspect and change the running game,
// with the reply of the last line below it, a completion popup under the
// word being typed, and two viewers (texture pages, running animations).
// It opens only for a game run from a plain project data file.
//
// One console is a plain member of the game control and reaches the game
// through GetGameControl. Keys (console.cpp), the commands and their replies
// (console_commands.cpp) and the completion (console_completion.cpp) are
// members of this one class; everything runs on the main thread.
#pragma once

#include "data/geometry.h"
#include "data/stopwatch.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class TBrindlemar;
class TGameControl;

// The word under the text cursor (TConsole::SplitAtCursor).
struct TConsoleWord
{
  // The number of words completed before it (0 = the command word).
  int index = 0;
  // Its start and end positions in the input; the end lies after the
  // character that ends the word, clamped to the input's length.
  int start = 0;
  int end = 0;
  // The whole word (also the part after the cursor); empty when the cursor
  // is not inside a word.
  wxString text;
  bool inside = false;
};

// A colour name (BLACK, BLUE, ...) as 0xBBGGRR; false for another word.
bool ParseConsoleColour(const wxString& word, uint32_t& colour);

// The game's size (GameSize) of the game control's game data; (0, 0)
// without game data.
TPoint GameSizeOf(const TGameControl& control);

// "Total size of all active animations in graphics memory: " with the
// texture memory of the active animations in Bytes, KB or MB.
wxString FormatAnimationsMemory();

class TConsole
{
public:
  // Command ids of the first word (compared case-sensitively).
  enum TConsoleCommand : int32_t
  {
    CONSOLE_NO_COMMAND = -1,
    CONSOLE_CHANGE = 1,
    CONSOLE_SET = 2,
    CONSOLE_PRINT = 3,
    CONSOLE_SHOW = 4,
    CONSOLE_CLEAR = 5,
    CONSOLE_ADD = 6,
    CONSOLE_REMOVE = 7,
    CONSOLE_EXEC = 8,
    CONSOLE_HELP = 9,
  };

  // Target ids of the second word; each command knows only its own targets.
  enum TConsoleTarget : int32_t
  {
    TARGET_NONE = -1,
    TARGET_ANIMATIONS = 1,
    TARGET_CHARACTERANIMATION = 2,
    TARGET_PRELOADEDANIMATIONS = 3,
    TARGET_ACTIONS = 4,
    TARGET_CONDITION = 5,
    TARGET_CONDITIONS = 6,
    TARGET_VALUE = 7,
    TARGET_VALUES = 8,
    TARGET_SCENES = 9,
    TARGET_CHARACTERS = 10,
    TARGET_OBJECTANIMATION = 11,
    TARGET_SCENE = 12,
    TARGET_CHARACTER = 13,
    TARGET_CHARACTERTOOBJECT = 14,
    TARGET_CHARACTERTOSCENE = 15,
    TARGET_CHARACTERTOSCENEOBJECT = 16,
    TARGET_ITEM = 17,
    TARGET_ACTION = 18,
    TARGET_ANIMATION = 19,
    TARGET_OUTFIT = 20,
    TARGET_CACHE = 21,
    TARGET_LOG = 22,
    TARGET_TRACE = 23,
    TARGET_CONSOLEALPHA = 24,
    TARGET_CONSOLEFONT = 25,
    TARGET_CONSOLEBGCOLOR = 26,
    TARGET_CONSOLEBGALPHA = 27,
    TARGET_CONSOLECOMMANDBGCOLOR = 28,
    TARGET_CONSOLECOMMANDBGALPHA = 29,
    TARGET_CONSOLETEXTWRAP = 30,
    TARGET_TEXTURES = 31,
    TARGET_ANIMATIONDETAILS = 32,
    TARGET_SOUNDS = 33,
  };

  enum TConsoleSwitch : int32_t
  {
    SWITCH_NONE = -1,
    SWITCH_TRUE = 1,
    SWITCH_FALSE = 2,
    SWITCH_ON = 3,
    SWITCH_OFF = 4,
  };

  enum TConsoleTraceKind : int32_t
  {
    TRACE_KIND_NONE = -1,
    TRACE_KIND_ALL = 1,
    TRACE_KIND_PICTURE = 2,
    TRACE_KIND_ANIMATION = 3,
    TRACE_KIND_ACTION = 4,
  };

  enum TConsoleViewer : int32_t
  {
    VIEWER_NONE = 0,
    VIEWER_TEXTURES = 1,
    VIEWER_ANIMATIONS = 2,
  };

  // Completion kinds: which list of candidates a word of a line is offered.
  enum TCompletionKind : int32_t
  {
    COMPLETE_COMMANDS = 0,
    COMPLETE_TARGETS = 1,
    COMPLETE_TRUE_FALSE = 3,
    COMPLETE_ON_OFF = 4,
    COMPLETE_CHARACTERS = 5,
    COMPLETE_SCENES = 6,
    COMPLETE_OBJECTS = 7,
    COMPLETE_SCENE_OBJECTS = 8,
    COMPLETE_ANIMATED_OBJECTS = 9,
    COMPLETE_CONDITIONS = 10,
    COMPLETE_VALUES = 11,
    COMPLETE_CHARACTER_ANIMATIONS = 13,
    COMPLETE_OBJECT_ANIMATIONS = 14,
    COMPLETE_ITEMS = 16,
    COMPLETE_RUNNING_ACTIONS = 17,
    COMPLETE_RUNNING_ANIMATIONS = 18,
    COMPLETE_OUTFITS = 20,
    COMPLETE_TRACE_KINDS = 21,
    COMPLETE_CLEAR_TARGETS = 22,
    COMPLETE_ALPHAS = 23,
    COMPLETE_COLOURS = 24,
    COMPLETE_FONTS = 25,
  };

  static constexpr int MAX_HISTORY = 25;
  // SDL's left Alt modifier flag.
  static constexpr int MOD_LEFT_ALT = 0x0100;
  // Key presses are below this; a release carries it added to its codes.
  static constexpr int KEY_RELEASE_OFFSET = 10000;

  // Closed, empty, with the default look; ResetInput.
  TConsole();
  ~TConsole();
  TConsole(const TConsole&) = delete;
  TConsole& operator=(const TConsole&) = delete;

  // Reads the game size (game field GameSize): margins of 30 from a width
  // of 1024 on, 20 from 800 on, kept below; then UpdatePopupRows.
  void AdjustToScreenSize();
  // Takes a key (SDL 1.2 codes and modifier flags; releases with 10000
  // added to both codes). Closed: only Tab opens it, and only for a game
  // run from a plain project data file. Open: every key is taken.
  bool HandleKey(int unicode, int keyCode, int modifiers);
  // Draws the open console in game coordinates: the command bar, the input
  // with its blinking cursor, the output page or a viewer, the popup.
  void Draw();
  // Parses the input into command, target, switch, trace kind and words;
  // the input is not changed. Words that are no keywords give -1.
  void ParseCommand();
  // Executes the parsed line: the output becomes its reply.
  void ExecuteCommand();
  // Empties the input and words, resets the parse results, the cursor, the
  // scroll, the page, the blink and the completion state.
  void ResetInput();

  // ---- Completion (console_completion.cpp) ----
  // Popup rows from the console font's line height and the game height.
  void UpdatePopupRows();
  // The word under the cursor.
  TConsoleWord SplitAtCursor() const;
  // The completion kind of each word index of the parsed command.
  void BuildCompletionPlan();
  // The candidates of the kind; returns their number.
  int BuildCompletions(int kind);
  // Narrows the candidates to those that begin with the word.
  void FilterCompletions(const wxString& word);
  // After Backspace, Delete or an inserted character: a new list for a new
  // word, the popup closed for another word, else the list narrowed.
  void FollowEdit(bool spaceTyped);
  // Tab or Return while a popup shows: the selected candidate replaces the
  // word under the cursor (quoted when it holds a space); the popup closes.
  void AcceptCompletion();
  // Up (-1) or Down (+1) without left Alt: the selected row moves within
  // the shown rows.
  void MovePopupSelection(int delta);
  // Candidates emptied, matches 0.
  void ClosePopup();
  // The last step of Draw: the popup when matches is not 0.
  void DrawPopup();
  bool IsPopupShown() const { return fMatches != 0; }

  // ---- State, for the game control and tests ----
  bool IsOpen() const { return fOpen; }
  const wxString& GetInput() const { return fInput; }
  int GetCursor() const { return fCursor; }
  // Replaces the input and puts the cursor (clamped) into it.
  void SetInput(const wxString& input, int cursor);
  const wxArrayString& GetOutput() const { return fOutput; }
  const wxArrayString& GetHistory() const { return fHistory; }
  int GetPage() const { return fPage; }
  int GetScroll() const { return fScroll; }
  int GetCommand() const { return fCommand; }
  int GetTarget() const { return fTarget; }
  int GetSwitch() const { return fSwitch; }
  int GetTraceKind() const { return fTraceKind; }
  const wxString& GetWord(int index) const { return fWords[index]; }
  bool HasTooManyWords() const { return fTooManyWords; }
  int GetViewer() const { return fViewer; }
  int GetViewerIndex() const { return fViewerIndex; }
  int GetFontIndex() const { return fFontIndex; }
  bool GetTextWrap() const { return fTextWrap; }
  float GetTextAlpha() const { return fTextAlpha; }
  float GetBackgroundAlpha() const { return fBackgroundAlpha; }
  float GetCommandBackgroundAlpha() const { return fCommandBackgroundAlpha; }
  uint32_t GetBackgroundColour() const { return fBackgroundColour; }
  uint32_t GetCommandBackgroundColour() const { return fCommandBackgroundColour; }
  int GetMarginX() const { return fMarginX; }
  int GetMarginY() const { return fMarginY; }
  int GetPopupWord() const { return fPopupWord; }
  int GetSceneWord() const { return fSceneWord; }
  const std::vector<int32_t>& GetCompletionPlan() const { return fCompletionPlan; }
  const std::vector<wxString>& GetCandidates() const { return fCandidates; }
  int GetMatches() const { return fMatches; }
  int GetFirstMatch() const { return fFirstMatch; }
  int GetPopupX() const { return fPopupX; }
  bool IsAnchorPending() const { return fAnchorPending; }
  int GetSelectedRow() const { return fSelectedRow; }
  int GetPopupRows() const { return fPopupRows; }

private:
  // ---- Keys and line editing (console.cpp) ----
  void Open();
  // Return without a popup: parse, execute, keep the line in the history.
  void EnterLine();
  // Left Alt with Up (-1) or Down (+1).
  void RecallHistory(int direction);
  void InsertCharacter(wxChar character);
  void HandleHomeEnd(bool end, bool ctrl);
  void HandlePageKey(bool down);
  // The next word (up to a space) or argument (possibly quoted) from the
  // front of the rest; the spaces after it are removed from the rest.
  static wxString ParseWord(wxString& rest);
  static wxString ParseArgument(wxString& rest);

  // ---- Drawing (console.cpp) ----
  void DrawOutput(int width, int height, int lineHeight);
  void DrawTextureViewer(int y, int lineHeight);
  void DrawAnimationViewer(int y, int lineHeight);

  // ---- Commands (console_commands.cpp) ----
  // EXEC: the rest of the line as one Lua chunk.
  void ExecuteScript();
  void ChangeCharacter();
  void ChangeScene();
  void SetCondition();
  void SetValue();
  void SetCharacterToObject();
  void SetCharacterToScene();
  void SetCharacterToSceneObject();
  void SetOutfit();
  void SetTrace();
  void SetConsoleAlpha(float& alpha, long lowest);
  void SetConsoleColour(uint32_t& colour);
  void SetConsoleFont();
  void SetTextWrap();
  void ShowObjectAnimation();
  void ShowCharacterAnimation();
  void ShowScene();
  void ShowCharacter();
  void ShowViewer(int viewer);
  void AddItem();
  void RemoveItem();
  void RemoveAction();
  void RemoveAnimation();
  void ClearLog();
  void ClearTrace();
  void PrintAnimations();
  void PrintPreloadedAnimations();
  // The listing of a table of the game data (TTValue::ListAll, ...).
  void PrintListing(void (*list)(wxArrayString&, const TBrindlemar&));
  // The renderer's texture statistics or sprite cache.
  void PrintRendererListing(bool textures);
  void PrintSounds();
  void PrintLog();
  void PrintHelp();
  void ReplyTooManyArguments();
  void ReplyInvalidCommand();
  void ReplyInvalidArgument();
  void ReplyInvalidValue();
  void ReplyNotFound(const wxString& name);
  // Re-wraps every output line to the game width minus margin x.
  void WrapOutput();

  wxArrayString fHistory;
  int32_t fHistoryPosition = 0;
  int32_t fPage = 0;
  wxArrayString fOutput;
  bool fOpen = false;
  wxString fInput;
  // Arguments 1, 2 and 3 and the value word (EXEC: the rest of the line).
  wxString fWords[4];
  bool fTooManyWords = false;
  int32_t fCursor = 0;
  int32_t fScroll = 0;
  TStopwatch fBlinkStopwatch;
  bool fCursorShown = true;
  bool fTextWrap = true;
  int32_t fFontIndex = 0;
  float fTextAlpha = 1.0f;
  float fBackgroundAlpha = 0.6f;
  float fCommandBackgroundAlpha = 0.7f;
  uint32_t fBackgroundColour = 0xFF0000;
  uint32_t fCommandBackgroundColour = 0xA00000;
  int32_t fMarginX = 10;
  int32_t fMarginY = 10;
  int32_t fCommand = 0;
  int32_t fTarget = 0;
  int32_t fSwitch = 0;
  int32_t fTraceKind = 0;
  int32_t fViewer = VIEWER_NONE;
  int32_t fViewerIndex = 0;

  // Completion state (console_completion.cpp).
  int32_t fPopupWord = 0;
  int32_t fSceneWord = -1;
  std::vector<int32_t> fCompletionPlan;
  std::vector<wxString> fCandidates;
  int32_t fMatches = 0;
  int32_t fFirstMatch = 0;
  int32_t fPopupX = 0;
  bool fAnchorPending = true;
  int32_t fSelectedRow = 0;
  int32_t fPopupRows = 1;
  uint32_t fPopupBackgroundColour = 0x000000;
  uint32_t fHighlightColour = 0x0000D0;
  uint32_t fFrameColour = 0xA0A0A0;
  float fPopupAlpha = 0.7f;
  float fHighlightAlpha = 0.9f;
};
