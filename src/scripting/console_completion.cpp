// The debug console's completion: the word under the text cursor, the kind
// of list each word of a command is offered, the candidates of each kind
// (keywords in their fixed order, names of data objects sorted by name so
// that the names sharing a beginning stand together), the narrowing while a
// word is typed, accepting a candidate and the popup under the word.
//
// A word that begins with a double quote runs to the double quote that is
// followed by a space (or ends the line), as the line's parsing reads it;
// every other word ends at a space.
#include "scripting/console.h"

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/active_animations.h"
#include "game/running_actions.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_interface.h"

#include <algorithm>
#include <vector>

namespace
{

// The kinds of each word of a command with a target; the first two entries
// (command word, target word) are the same for every row but CLEAR's.
struct TPlanRow
{
  // Each row is chosen by matching command and target exactly against fCommand and fTarget; kinds
  // is indexed by word index, so its third entry serves the first word after the target.
  int32_t command;
  int32_t target;
  std::vector<int32_t> kinds;
  // The argument (0, 1 or 2) that names the scene of the scene-object list.
  int32_t sceneWord;
};

// The target words each command offers, in the order they are offered.
struct TTargetWords
{
  // Only the first entry whose command matches is used, because BuildCompletions assigns the words
  // rather than appending them.
  int32_t command;
  std::vector<const char*> words;
};

// SHOW's targets: the ones a viewer leaves out stand in the middle.
const char* const SHOW_TARGETS_FIRST = "ANIMATIONDETAILS";
// BuildCompletions joins first, middle and last, giving ANIMATIONDETAILS, CHARACTER,
// CHARACTERANIMATION, OBJECTANIMATION, SCENE, TEXTURES; that is alphabetical, so the words sharing
// a beginning stay next to each other whether or not the middle is left out.
const char* const SHOW_TARGETS_WITHOUT_VIEWER[] = {"CHARACTER", "CHARACTERANIMATION", "OBJECTANIMATION",
                                                   "SCENE"};
const char* const SHOW_TARGETS_LAST = "TEXTURES";

// The keyword lists of the fixed kinds.
struct TKeywordList
{
  int32_t kind;
  std::vector<const char*> words;
};

// These are kept in alphabetical order because FilterCompletions counts only the first unbroken
// run of candidates that start with the typed word.
const char* const COMMAND_WORDS[] = {"ADD",   "CHANGE", "CLEAR", "EXEC", "HELP",
                                     "PRINT", "REMOVE", "SET",   "SHOW"};

// The animation lists of an outfit, in the order the character-animation
// list gathers them.
const int OUTFIT_ANIMATION_FIELDS[] = {OutfitRandomAnimations, OutfitStandingAnimations, OutfitTalkAnimations,
                                       OutfitWalkAnimations};

// Returns null when there is no game control, and every caller checks for that before touching the
// game.
TBrindlemarGame* GameData()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? control->GetGameData() : nullptr;
}

// The row of that name in the table; an empty handle when there is none.
TBrindlemarObject FindByName(int tableId, const wxString& name)
{
  TBrindlemarObject found;
  TBrindlemarGame* game = GameData();
  // A missing game and a failed lookup give the same empty handle, so callers test IsInvalid
  // instead of telling the two cases apart.
  if (game == nullptr || !game->FindObjectByName(name, tableId, found))
    return TBrindlemarObject();
  return found;
}

// The scene the game control shows; an empty handle when none.
TBrindlemarObject CurrentScene()
{
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return TBrindlemarObject();
  return static_cast<const TBrindlemarObject&>(control->GetScene());
}

// Appends the names of the rows, sorted by name (case-sensitive).
void AddSortedNames(TBrindlemarObjectList& rows, std::vector<wxString>& names)
{
  // The sort happens in place on the caller's list before the names are copied, which puts the
  // names sharing a beginning next to each other for FilterCompletions.
  rows.Sort(CompareObjectsByName);
  for (const TBrindlemarObject& row : rows)
    names.push_back(row.GetName());
}

// With no game data, rows stays empty and nothing is appended, which yields an empty candidate
// list rather than an error.
void AddTableNames(int tableId, std::vector<wxString>& names)
{
  TBrindlemarGame* game = GameData();
  TBrindlemarObjectList rows;
  if (game != nullptr)
    game->GetObjects(tableId, rows, false);
  AddSortedNames(rows, names);
}

// An invalid row skips the lookup, so the names come from an empty list and none are added.
void AddLinkListNames(const TBrindlemarObject& row, int fieldId, std::vector<wxString>& names)
{
  TBrindlemarObjectList targets;
  if (!row.IsInvalid())
    row.GetLinkList(fieldId, 0, targets);
  AddSortedNames(targets, names);
}

} // namespace

// Works out how many candidate rows fit in the game's height once three line heights and the top
// margin are taken off. For example, a height of 600, a line height of 20 and a margin of 10 give
// (600 - 60 - 10) / 20 = 26 rows.
void TConsole::UpdatePopupRows()
{
  TGameControl* control = GetGameControl();
  TFontManager* fonts = control != nullptr ? control->GetFontManager() : nullptr;
  int lineHeight = 0;
  if (fonts != nullptr)
  {
    // The line height is read from whichever font is selected, so the console font has to be
    // selected first.
    fonts->SelectFontByIndex(fFontIndex);
    lineHeight = fonts->GetLineHeight();
  }
  int gameHeight = 0;
  if (TBrindlemarGame* game = GameData(); game != nullptr)
    gameHeight = game->GetGameObject().GetPoint(GameSize).y;
  // A line height of zero (no font manager) gives 0, and a small or missing game height gives a
  // negative count, so the max below keeps at least one row.
  const int rows = lineHeight != 0 ? (gameHeight - 3 * lineHeight - fMarginY) / lineHeight : 0;
  fPopupRows = std::max(rows, 1);
}

// Finds the word the cursor is in, or the empty word that starts at the cursor after a space. For
// "A \"B C\" D" with the cursor at the end, the quoted word counts as index 1 and D as index 2,
// with text "D". For "SET VA" with the cursor at 6, the result is index 1 with text "VA".
TConsoleWord TConsole::SplitAtCursor() const
{
  const int length = int(fInput.length());
  // A cursor past the end of the input is treated as being at the end, so every index below stays
  // inside the string.
  const int cursor = std::clamp(int(fCursor), 0, length);
  TConsoleWord word;
  word.end = length;

  // Skip the spaces the line begins with: a word is open from the first
  // character that is not one.
  int at = 0;
  while (at < cursor && fInput[at] == ' ')
    ++at;
  bool quoted = false;
  if (at < cursor)
  {
    word.inside = true;
    word.start = at;
    // The opening quote is left out of start and text, so text is only what lies between the
    // quotes.
    quoted = fInput[at] == '"';
    if (quoted)
      word.start = at + 1;
    ++at;
  }
  for (; at < cursor; ++at)
  {
    const wxUniChar c = fInput[at];
    if (word.inside)
    {
      if (!quoted && c == ' ')
      {
        ++word.index;
        word.inside = false;
        word.start = at + 1;
      }
      else if (quoted && c == '"' && at + 1 < length && fInput[at + 1] == ' ')
      {
        // The closing quote and the space after it.
        ++word.index;
        word.inside = false;
        ++at;
        word.start = at + 1;
      }
    }
    else if (c != ' ')
    {
      word.inside = true;
      quoted = c == '"';
      // A space between words moves start forward, so when the cursor follows a space, start
      // equals the cursor and text stays empty.
      word.start = quoted ? at + 1 : at;
    }
    else
      word.start = at + 1;
  }
  if (word.inside)
  {
    // The word runs on past the cursor to its end.
    const wxUniChar stop = quoted ? wxUniChar('"') : wxUniChar(' ');
    // Only what lies after the cursor is searched; in a quoted word the scan stops at the first
    // quote, whether or not a space follows it.
    int stopAt = std::max(cursor, int(word.start));
    while (stopAt < length && fInput[stopAt] != stop)
      ++stopAt;
    word.text = fInput.Mid(word.start, stopAt - word.start);
    // end goes past the closing quote and its space, or past the single space, so the whole word
    // and its separator are covered; if no stop is found, the word runs to the end of the line.
    word.end = stopAt < length ? stopAt + (quoted ? 2 : 1) : length;
  }
  // When the cursor is not inside a word, end keeps its starting value, the line length.
  word.end = std::min(word.end, length);
  return word;
}

// The first row matching both command and target supplies the kinds for every word; otherwise the
// command alone picks a shorter plan. For example, SET CONDITION offers condition names for the
// third word and TRUE/FALSE for the fourth, while ADD with any target offers items for the third
// word.
void TConsole::BuildCompletionPlan()
{
  static const TPlanRow PLAN_ROWS[] = {
      {CONSOLE_CHANGE, TARGET_CHARACTER, {0, 1, COMPLETE_CHARACTERS}, -1},
      {CONSOLE_CHANGE, TARGET_SCENE, {0, 1, COMPLETE_SCENES, COMPLETE_SCENE_OBJECTS}, 0},
      {CONSOLE_SET, TARGET_CONDITION, {0, 1, COMPLETE_CONDITIONS, COMPLETE_TRUE_FALSE}, -1},
      {CONSOLE_SET, TARGET_VALUE, {0, 1, COMPLETE_VALUES, COMPLETE_ALPHAS}, -1},
      {CONSOLE_SET, TARGET_CONSOLEALPHA, {0, 1, COMPLETE_ALPHAS}, -1},
      {CONSOLE_SET, TARGET_CONSOLEBGALPHA, {0, 1, COMPLETE_ALPHAS}, -1},
      {CONSOLE_SET, TARGET_CONSOLECOMMANDBGALPHA, {0, 1, COMPLETE_ALPHAS}, -1},
      {CONSOLE_SET, TARGET_CHARACTERTOOBJECT, {0, 1, COMPLETE_CHARACTERS, COMPLETE_OBJECTS}, -1},
      {CONSOLE_SET, TARGET_CHARACTERTOSCENE, {0, 1, COMPLETE_CHARACTERS, COMPLETE_SCENES}, -1},
      {CONSOLE_SET,
       TARGET_CHARACTERTOSCENEOBJECT,
       {0, 1, COMPLETE_CHARACTERS, COMPLETE_SCENES, COMPLETE_SCENE_OBJECTS},
       1},
      {CONSOLE_SET, TARGET_OUTFIT, {0, 1, COMPLETE_CHARACTERS, COMPLETE_OUTFITS}, -1},
      {CONSOLE_SET, TARGET_TRACE, {0, 1, COMPLETE_TRACE_KINDS, COMPLETE_ON_OFF}, -1},
      {CONSOLE_SET, TARGET_CONSOLETEXTWRAP, {0, 1, COMPLETE_ON_OFF}, -1},
      {CONSOLE_SET, TARGET_CONSOLEFONT, {0, 1, COMPLETE_FONTS}, -1},
      {CONSOLE_SET, TARGET_CONSOLEBGCOLOR, {0, 1, COMPLETE_COLOURS}, -1},
      {CONSOLE_SET, TARGET_CONSOLECOMMANDBGCOLOR, {0, 1, COMPLETE_COLOURS}, -1},
      {CONSOLE_SHOW,
       TARGET_CHARACTERANIMATION,
       {0, 1, COMPLETE_CHARACTERS, COMPLETE_CHARACTER_ANIMATIONS},
       -1},
      {CONSOLE_SHOW,
       TARGET_OBJECTANIMATION,
       {0, 1, COMPLETE_ANIMATED_OBJECTS, COMPLETE_OBJECT_ANIMATIONS},
       -1},
      {CONSOLE_SHOW, TARGET_SCENE, {0, 1, COMPLETE_SCENES}, -1},
      {CONSOLE_SHOW, TARGET_CHARACTER, {0, 1, COMPLETE_CHARACTERS}, -1},
      {CONSOLE_SHOW, TARGET_TEXTURES, {0, 1, COMPLETE_ON_OFF}, -1},
      {CONSOLE_SHOW, TARGET_ANIMATIONDETAILS, {0, 1, COMPLETE_ON_OFF}, -1},
      {CONSOLE_CLEAR, TARGET_TRACE, {0, COMPLETE_CLEAR_TARGETS, COMPLETE_TRACE_KINDS}, -1},
      {CONSOLE_REMOVE, TARGET_ITEM, {0, 1, COMPLETE_ITEMS}, -1},
      {CONSOLE_REMOVE, TARGET_ACTION, {0, 1, COMPLETE_RUNNING_ACTIONS}, -1},
      {CONSOLE_REMOVE, TARGET_ANIMATION, {0, 1, COMPLETE_RUNNING_ANIMATIONS}, -1},
  };
  // This must be reset before the search, because only a matching row sets it; the fallback plans
  // then read the scene from the current scene.
  fSceneWord = -1;
  for (const TPlanRow& row : PLAN_ROWS)
    if (row.command == fCommand && row.target == fTarget)
    {
      fCompletionPlan.assign(row.kinds.begin(), row.kinds.end());
      fSceneWord = row.sceneWord;
      return;
    }
  // The fallback plans cover only the command word and the target word, and for ADD also a third
  // word of items, so later words get no popup.
  switch (fCommand)
  {
  case CONSOLE_CLEAR:
    fCompletionPlan = {COMPLETE_COMMANDS, COMPLETE_CLEAR_TARGETS};
    break;
  case CONSOLE_ADD:
    fCompletionPlan = {COMPLETE_COMMANDS, COMPLETE_TARGETS, COMPLETE_ITEMS};
    break;
  case CONSOLE_CHANGE:
  case CONSOLE_SET:
  case CONSOLE_PRINT:
  case CONSOLE_SHOW:
  case CONSOLE_REMOVE:
    fCompletionPlan = {COMPLETE_COMMANDS, COMPLETE_TARGETS};
    break;
  default:
    fCompletionPlan = {COMPLETE_COMMANDS};
    break;
  }
}

// Fills fCandidates with every candidate of one kind, clears the selection, and returns the full
// count, which is also left in fMatches. A kind with neither a case of its own nor a keyword list
// gives an empty list and 0.
int TConsole::BuildCompletions(int kind)
{
  static const TTargetWords TARGET_WORDS[] = {
      {CONSOLE_CHANGE, {"CHARACTER", "SCENE"}},
      {CONSOLE_SET,
       {"CHARACTERTOOBJECT", "CHARACTERTOSCENE", "CHARACTERTOSCENEOBJECT", "CONDITION", "CONSOLEALPHA",
        "CONSOLEBGCOLOR", "CONSOLEBGALPHA", "CONSOLECOMMANDBGCOLOR", "CONSOLECOMMANDBGALPHA", "CONSOLEFONT",
        "CONSOLETEXTWRAP", "OUTFIT", "TRACE", "VALUE"}},
      {CONSOLE_PRINT,
       {"ANIMATIONS", "ACTIONS", "CACHE", "CHARACTERS", "CONDITIONS", "LOG", "PRELOADEDANIMATIONS", "SCENES",
        "SOUNDS", "TEXTURES", "VALUES"}},
      {CONSOLE_CLEAR, {"LOG", "TRACE"}},
      {CONSOLE_ADD, {"ITEM"}},
      {CONSOLE_REMOVE, {"ACTION", "ANIMATION", "ITEM"}},
  };
  static const TKeywordList KEYWORD_LISTS[] = {
      {COMPLETE_TRUE_FALSE, {"FALSE", "TRUE"}},
      {COMPLETE_ON_OFF, {"OFF", "ON"}},
      {COMPLETE_TRACE_KINDS, {"ACTION", "ANIMATION"}},
      {COMPLETE_CLEAR_TARGETS, {"LOG", "TRACE"}},
      {COMPLETE_ALPHAS, {"0", "20", "40", "60", "80", "100"}},
      {COMPLETE_COLOURS,
       {"BLACK", "BLUE", "CYAN", "GRAY", "GREEN", "DARKBLUE", "DARKGREEN", "DARKRED", "PURPLE", "RED",
        "WHITE", "YELLOW"}},
  };
  // Cleared first because most cases below append; keyword and target lists replace the contents
  // outright.
  fCandidates.clear();
  fFirstMatch = 0;
  fSelectedRow = 0;
  switch (kind)
  {
  case COMPLETE_COMMANDS:
    // While a viewer is open, SHOW is the only command word offered.
    if (fViewer != VIEWER_NONE)
      fCandidates.push_back("SHOW");
    else
      fCandidates.assign(std::begin(COMMAND_WORDS), std::end(COMMAND_WORDS));
    break;
  case COMPLETE_TARGETS:
    // TARGET_WORDS has no SHOW entry, so the list built here survives the loop below. Any other
    // command with no entry ends up with an empty list.
    if (fCommand == CONSOLE_SHOW)
    {
      fCandidates.push_back(SHOW_TARGETS_FIRST);
      if (fViewer == VIEWER_NONE)
        fCandidates.insert(fCandidates.end(), std::begin(SHOW_TARGETS_WITHOUT_VIEWER),
                           std::end(SHOW_TARGETS_WITHOUT_VIEWER));
      fCandidates.push_back(SHOW_TARGETS_LAST);
    }
    for (const TTargetWords& targets : TARGET_WORDS)
      if (targets.command == fCommand)
        fCandidates.assign(targets.words.begin(), targets.words.end());
    break;
  case COMPLETE_CHARACTERS:
    AddTableNames(eCharacters, fCandidates);
    break;
  case COMPLETE_SCENES:
    AddTableNames(eScenes, fCandidates);
    break;
  case COMPLETE_OBJECTS:
    AddTableNames(eObjects, fCandidates);
    break;
  case COMPLETE_CONDITIONS:
    AddTableNames(eConditions, fCandidates);
    break;
  case COMPLETE_VALUES:
    AddTableNames(eValues, fCandidates);
    break;
  case COMPLETE_SCENE_OBJECTS:
  {
    // The scene is taken from the argument that the plan row names, or from the current scene when
    // fSceneWord is -1. For example, CHANGE SCENE Hall looks up "Hall"; if no scene has that name
    // the handle is empty and no names are offered.
    const TBrindlemarObject scene =
        fSceneWord >= 0 && fSceneWord <= 2 ? FindByName(eScenes, fWords[fSceneWord]) : CurrentScene();
    AddLinkListNames(scene, SceneObjects, fCandidates);
    break;
  }
  case COMPLETE_ANIMATED_OBJECTS:
  {
    // Only objects of the current scene that have at least one entry in their ObjectAnimations
    // list are offered. The object-animation case below finds its object in the same scene.
    const TBrindlemarObject scene = CurrentScene();
    TBrindlemarObjectList objects, animated;
    if (!scene.IsInvalid())
      scene.GetLinkList(SceneObjects, 0, objects);
    for (const TBrindlemarObject& object : objects)
      if (object.GetListSize(ObjectAnimations) > 0)
        animated.Add(object);
    AddSortedNames(animated, fCandidates);
    break;
  }
  case COMPLETE_CHARACTER_ANIMATIONS:
  {
    // The character named by the first argument is used, and the animations of each of its outfits
    // are gathered from the four lists, then sorted together.
    const TBrindlemarObject character = FindByName(eCharacters, fWords[0]);
    TBrindlemarObjectList outfits, animations;
    if (!character.IsInvalid())
      character.GetLinkList(CharacterOutfits, 0, outfits);
    for (const TBrindlemarObject& outfit : outfits)
      for (int fieldId : OUTFIT_ANIMATION_FIELDS)
      {
        TBrindlemarObjectList list;
        outfit.GetLinkList(fieldId, 0, list);
        for (const TBrindlemarObject& animation : list)
          animations.Add(animation);
      }
    AddSortedNames(animations, fCandidates);
    break;
  }
  case COMPLETE_OBJECT_ANIMATIONS:
  {
    TBrindlemarObject object;
    const TBrindlemarObject scene = CurrentScene();
    // The object is looked up by name among the current scene's objects, so a name outside that
    // scene gives no candidates.
    if (!scene.IsInvalid() && scene.FindInLinkList(fWords[0], SceneObjects, object))
      AddLinkListNames(object, ObjectAnimations, fCandidates);
    break;
  }
  case COMPLETE_ITEMS:
  {
    TBrindlemarGame* game = GameData();
    TBrindlemarObjectList objects, items;
    if (game != nullptr)
      game->GetObjects(eObjects, objects, false);
    // All objects are scanned, and only those whose ObjectIsItem flag is set are kept.
    for (const TBrindlemarObject& object : objects)
      if (object.GetBool(ObjectIsItem))
        items.Add(object);
    AddSortedNames(items, fCandidates);
    break;
  }
  case COMPLETE_RUNNING_ACTIONS:
  {
    TBrindlemarObjectList rows;
    // Running actions and running animations come from the game state at the moment the list is
    // built, and are sorted by name like the table lists.
    CollectRunningActions(rows);
    AddSortedNames(rows, fCandidates);
    break;
  }
  case COMPLETE_RUNNING_ANIMATIONS:
  {
    TBrindlemarObjectList rows;
    CollectRunningAnimations(rows);
    AddSortedNames(rows, fCandidates);
    break;
  }
  case COMPLETE_OUTFITS:
    // The outfits listed are those of the character named by the first argument.
    AddLinkListNames(FindByName(eCharacters, fWords[0]), CharacterOutfits, fCandidates);
    break;
  default:
    // Keyword lists keep their fixed order, so in COLOURS, for example, the DARK words sit next to
    // each other rather than in alphabetical place.
    for (const TKeywordList& list : KEYWORD_LISTS)
      if (list.kind == kind)
        fCandidates.assign(list.words.begin(), list.words.end());
    break;
  }
  // fFirstMatch is 0 here, so the popup starts with the full list until a character is typed.
  fMatches = int(fCandidates.size());
  return fMatches;
}

// Narrows the popup to the first unbroken run of candidates that start with the word
// (case-sensitive). With OFF and ON, "O" gives 2 matches from index 0; "ON" gives 1 match at index
// 1, which is then dropped to 0; "X" gives 0 matches.
void TConsole::FilterCompletions(const wxString& word)
{
  fFirstMatch = 0;
  fSelectedRow = 0;
  // An empty word, such as the cursor right after a space, shows every candidate.
  if (word.empty())
  {
    fMatches = int(fCandidates.size());
    return;
  }
  const auto matches = [&word](const wxString& candidate) { return candidate.StartsWith(word); };
  const auto first = std::find_if(fCandidates.begin(), fCandidates.end(), matches);
  const auto last = std::find_if_not(first, fCandidates.end(), matches);
  // When nothing matches, both find_if calls return end, so the count is 0 and the start goes back
  // to 0.
  fFirstMatch = first != fCandidates.end() ? int(first - fCandidates.begin()) : 0;
  fMatches = int(last - first);
  // A word typed out in full needs no popup.
  if (fMatches == 1 && *first == word)
    fMatches = 0;
}

// Runs after each edit. Finishing a word with a space, or emptying the line, parses the command
// again and loads the candidates for the next word; moving into a different word closes the popup;
// typing within the popup's word narrows it.
void TConsole::FollowEdit(bool spaceTyped)
{
  const TConsoleWord word = SplitAtCursor();
  // The command is parsed again only at these points, so the plan and the scene argument reflect
  // the words before the cursor.
  if ((!word.inside && spaceTyped) || fInput.empty())
  {
    ParseCommand();
    BuildCompletionPlan();
    fPopupWord = word.index;
    // A word index beyond the plan has no kind, so the popup closes.
    if (word.index < int(fCompletionPlan.size()))
      BuildCompletions(fCompletionPlan[word.index]);
    else
      ClosePopup();
    fAnchorPending = true;
  }
  else if (word.index != fPopupWord)
    ClosePopup();
  else
    FilterCompletions(word.text);
}

void TConsole::AcceptCompletion()
{
  // The selected row is counted from the first match, because the popup shows only the narrowed
  // run.
  const int chosen = fFirstMatch + fSelectedRow;
  if (fMatches == 0 || chosen < 0 || chosen >= int(fCandidates.size()))
  {
    ClosePopup();
    return;
  }
  const TConsoleWord word = SplitAtCursor();
  const int length = int(fInput.length());
  // A quoted word is replaced with its opening quote; what follows the
  // word (from the space that ends it on) stays, its closing quote aside.
  const bool quoted = word.inside && word.start > 0 && fInput[word.start - 1] == '"';
  // For a quoted word, the replacement starts at its opening quote, so the inserted text decides
  // its own quoting.
  const int replaceFrom = quoted ? word.start - 1 : word.start;
  int keepFrom = word.inside ? word.start + int(word.text.length()) : word.start;
  // This skips the closing quote; it is only there when the word ended before the line did. For
  // example, with the input SET CONDITION "Do and the candidate "Door open", the replacement runs
  // from 14 to 17 and the cursor ends at 25.
  if (quoted && keepFrom < length)
    ++keepFrom;
  keepFrom = std::min(keepFrom, length);

  wxString inserted = fCandidates[chosen];
  // Names containing a space are quoted so that SplitAtCursor and the command parsing read them as
  // a single word; no space is added after the inserted text.
  if (inserted.Find(' ') != wxNOT_FOUND)
    inserted = "\"" + inserted + "\"";
  fInput = fInput.Left(replaceFrom) + inserted + fInput.Mid(keepFrom);
  fCursor = replaceFrom + int(inserted.length());
  ClosePopup();
}

// Moves the highlight without wrapping or scrolling. fFirstMatch stays put, so with 5 matches and
// 3 rows the highlight stops at row 2.
void TConsole::MovePopupSelection(int delta)
{
  const int row = fSelectedRow + delta;
  if (row >= 0 && row < fMatches && row < fPopupRows)
    fSelectedRow = row;
}

// After this, fCandidates stays empty until FollowEdit builds it again, so any filtering in the
// meantime finds no matches.
void TConsole::ClosePopup()
{
  fCandidates.clear();
  fMatches = 0;
  fFirstMatch = 0;
  fSelectedRow = 0;
}

// Draws, in order, a one-pixel frame, the background bands above and below the selected row, the
// highlight on that row, an optional "..." row when more matches exist than fit, and finally the
// names. The frame is one pixel wider on each side than the widest name shown.
void TConsole::DrawPopup()
{
  TGameControl* control = GetGameControl();
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  // Because of this bound, fFirstMatch + row never indexes past the candidates.
  const int available = int(fCandidates.size()) - fFirstMatch;
  if (fMatches <= 0 || available <= 0 || control == nullptr || renderer == nullptr)
    return;
  TFontManager* fonts = control->GetFontManager();
  fonts->SelectFontByIndex(fFontIndex);
  const int lineHeight = fonts->GetLineHeight();

  const int matches = std::min(int(fMatches), available);
  // For example, 30 matches with 26 popup rows draw 26 names plus the "..." row, in a frame 27
  // line heights plus 2 pixels tall.
  const int rows = std::min(matches, int(fPopupRows));
  const bool more = matches > fPopupRows;
  const int shownRows = rows + (more ? 1 : 0);
  int width = 0;
  for (int row = 0; row < rows; ++row)
    width = std::max(width, fonts->GetTextSize(fCandidates[fFirstMatch + row]).width);
  const int x = fPopupX;
  // The popup starts one line height plus one pixel below the top margin, and its rows start one
  // pixel further down, inside the frame.
  const int top = fMarginY + lineHeight + 1;
  const int rowsTop = top + 1;
  const int selected = std::clamp(int(fSelectedRow), 0, rows - 1);

  // The background is painted only above and below the selected row, so the translucent highlight
  // is never drawn over it.
  renderer->DrawRect({x - 1, top, width + 2, shownRows * lineHeight + 2}, int(fFrameColour), 1.0f);
  if (selected > 0)
    renderer->FillRect({x, rowsTop, width, selected * lineHeight}, int(fPopupBackgroundColour), fPopupAlpha);
  renderer->FillRect({x, rowsTop + selected * lineHeight, width, lineHeight}, int(fHighlightColour),
                     fHighlightAlpha);
  if (selected + 1 < rows)
    renderer->FillRect({x, rowsTop + (selected + 1) * lineHeight, width, (rows - selected - 1) * lineHeight},
                       int(fPopupBackgroundColour), fPopupAlpha);
  // The "..." row uses the frame colour at the popup's alpha, which sets it apart from the name
  // rows.
  if (more)
  {
    renderer->FillRect({x, rowsTop + rows * lineHeight, width, lineHeight}, int(fFrameColour), fPopupAlpha);
    fonts->DrawText("...", eAlignLeft, {x, rowsTop + rows * lineHeight}, 1.0f);
  }
  for (int row = 0; row < rows; ++row)
    fonts->DrawText(fCandidates[fFirstMatch + row], eAlignLeft, {x, rowsTop + row * lineHeight}, 1.0f);
}
