// Object paths, the command registry and the start of scripting. The
// container the paths are resolved in is the one the Lua host was started
// with. A path is read left to right in
// one pass: the table part, then field parts that each move the handle along
// a link or into a link list; the first part that does not resolve ends the
// walk with its one message and an emptied handle.
#include "scripting/command_registry.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/field_description.h"
#include "data/stopwatch.h"
#include "data/type_group.h"
#include "data/value_type.h"
#include "files/xml_names.h"
#include "scripting/command.h"
#include "scripting/command_history.h"
#include "scripting/lua_host.h"
#include "scripting/lua_object.h"

#include <lauxlib.h>
#include <lua.h>

#include <wx/log.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace
{

// The index of the first of the characters at or after start; the length
// when there is none.
size_t FindAny(const wxString& text, size_t start, const wxString& characters)
{
  // Giving the length instead of npos lets callers use the result directly as a substring end:
  // "Game.T610" with "[." gives 4, and "Game" alone also gives 4.
  const size_t at = text.find_first_of(characters, start);
  return at == wxString::npos ? text.length() : at;
}

// An int after optional blanks, as %d reads it; false when none is there.
bool ReadInt(const char*& at, int& value)
{
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(at, &end, 10);
  // strtol skips leading blanks and takes an optional sign; with no digits it leaves end at the
  // start, so nothing is consumed and value is left as it was.
  if (end == at)
    return false;
  at = end;
  // Where long is wider than int, an out-of-range number is clamped to the int limits instead of
  // wrapping.
  value = number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : int(number);
  return true;
}

// "(%d,%d)": both -1 where the text gives no number.
void ReadIdPair(const wxString& text, int& tableId, int& objectId)
{
  tableId = -1;
  objectId = -1;
  const wxScopedCharBuffer utf8 = text.utf8_str();
  // Reading starts one past the first character, which skips the opening parenthesis that
  // ResolveObject checked before calling.
  const char* at = utf8.data() + 1;
  // A text such as "(3)" keeps tableId 3 but stops at ')', so objectId stays -1; "(3,x)" ends the
  // same way.
  if (!ReadInt(at, tableId) || *at != ',')
    return;
  ++at;
  ReadInt(at, objectId);
}

bool ResolvePath(const wxString& text, TBrindlemarObject& object, bool logWarning)
{
  // Without a game from the Lua host nothing resolves; the handle is untouched here and
  // ResolveObject empties it.
  TBrindlemar* game = GetLuaGame();
  if (game == nullptr)
    return false;
  const size_t nameEnd = FindAny(text, 0, "[.");
  const wxString tableName = text.substr(0, nameEnd);
  // The id chooses the branch: below -1 means no table of that name, -1 the single game object,
  // anything else an indexed table.
  const int tableId = game->GetTableIdByPluralName(tableName, true);
  if (tableId < -1)
  {
    wxLogError("Path must start with a valid table-name.");
    return false;
  }
  if (tableId == -1)
  {
    // "Game[...]" is refused, while "Game.T610" passes ".T610" on to the field walk, starting from
    // the game object.
    if (nameEnd < text.length() && text[nameEnd] == '[')
    {
      wxLogError("Table \"Game\" must not be indexed. There is only one game-object.");
      return false;
    }
    object = game->GetGameObject();
    return ResolveFieldPath(text.substr(nameEnd), object, logWarning);
  }
  if (nameEnd >= text.length() || text[nameEnd] != '[')
  {
    wxLogError("Table is missing \"index\". You must give an object-name or a number in square-brackets.");
    return false;
  }
  // The first ']' after '[' closes the name: "Scenes[Kitchen].T136[Door]" gives the name "Kitchen"
  // and the field part ".T136[Door]".
  const size_t close = text.find(']', nameEnd);
  if (close == wxString::npos)
  {
    wxLogError("Missing closing bracket.");
    return false;
  }
  const wxString objectName = text.substr(nameEnd + 1, close - nameEnd - 1);
  TBrindlemarObject found;
  if (!game->FindObjectByName(objectName, tableId, found))
  {
    // A missing object returns false silently unless logWarning is set; ResolveObject then empties
    // the handle.
    if (logWarning)
      wxLogWarning("Can't find object \"%s\" in table \"%s\".", objectName, tableName);
    return false;
  }
  object = found;
  return ResolveFieldPath(text.substr(close + 1), object, logWarning);
}

// Run copies the optional arguments over the defaults, and Execute always sets an object result
// and reports success, so an unresolved path never raises a Lua error.
class CmdGetObject : public TCommand
{
public:
  static const char* CommandName() { return "getObject"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    // A string path followed by a bool; when the call leaves the bool out, fLogWarning keeps its
    // default of true.
    syntax.AddArgument(eArgString, true);
    syntax.AddArgument(eArgBool, false);
    syntax.AddArgumentDoc("path_or_tuple",
                          "Path to a Brindlemar Object. The path has to start with a table name, then "
                          "follows the object name in "
                          "brackets ('[',']') - only the game table does not have an object name. Optionally "
                          "a field name (field "
                          "type must either be t_link or t_links) can follow after a dot '.'. For t_links "
                          "fields you must specify "
                          "an object name in brackets ('[',']'). For t_link fields there are no brackets. "
                          "Alternatively you can "
                          "also pass in a tuple with the table id and the object id, e.g. \"(0,3)\".");
    syntax.AddArgumentDoc(
        "logWarning", "If true (default) a warning will be printed to the log file if the object could not "
                      "be found.");
    syntax.AddResultDoc("brindlemarObject",
                        "The found brindlemar object or an empty object if no object was found.");
  }

  bool Run() override
  {
    if (const TArgValue* path = GetArgument(0))
      fPath = path->AsString();
    if (const TArgValue* logWarning = GetArgument(1))
      fLogWarning = logWarning->AsBool();
    return Execute();
  }

  bool Execute() override
  {
    TBrindlemarObject object;
    // The return value is not needed: on failure ResolveObject has emptied the handle, and for
    // "(-1,-1)" the default-constructed handle stays, so either way the result is an empty object.
    ResolveObject(fPath, object, fLogWarning);
    TArgValue result;
    result.SetObject(object);
    SetResult(result);
    return true;
  }

private:
  wxString fPath;
  bool fLogWarning = true;
};

class CmdGetTime : public TCommand
{
public:
  static const char* CommandName() { return "getTime"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc(
        "Returns the number of milli seconds since the command was called the first time (or the "
        "timer was reset). Use this command for relative time measurements. E.g. call this command "
        "twice at different locations and calculate the time differential to see the time passed. ");
    syntax.AddFlag("r", "reset", eArgBool, false);
    syntax.SetFlagDoc("r",
                      "If true the timer will be reset and the next call(s) will return the time passed "
                      "since this call.",
                      "", "");
    syntax.AddResultDoc("time", "Milli seconds");
  }

  bool Run() override
  {
    const TArgValue* reset = nullptr;
    // The flag is looked up by its long name; when the call does not give it, fReset stays false.
    if (GetParser().FindFlag("reset", reset))
      fReset = reset->AsBool();
    return Execute();
  }

  bool Execute() override
  {
    // Started at the first execution in the process.
    static std::unique_ptr<TStopwatch> stopwatch;
    // The stopwatch is created on the first call and kept for the process, so that call returns
    // about 0.
    if (!stopwatch)
      stopwatch = std::make_unique<TStopwatch>();
    // The time is read before a restart, so a resetting call still returns the time since the
    // previous start.
    const int32_t elapsed = stopwatch->Elapsed();
    if (fReset)
      stopwatch->Restart();
    TArgValue result;
    result.SetInt(elapsed);
    SetResult(result);
    return true;
  }

private:
  bool fReset = false;
};

// One registry for the process; Free empties it at shut-down, after which pointers returned by
// Find are no longer valid.
TCommandRegistry gRegistry;

} // namespace

bool TCommandRegistry::Register(const wxString& name, std::unique_ptr<TArgSyntax> syntax)
{
  if (!syntax)
    return false;
  // The first syntax of a name stays; the rejected one is freed when the argument goes out of
  // scope.
  if (fSyntaxes.count(name) != 0)
  {
    wxLogError("Command \"%s\" already defined.", name);
    return false;
  }
  fSyntaxes[name] = std::move(syntax);
  return true;
}

const TArgSyntax* TCommandRegistry::Find(const wxString& name) const
{
  const auto found = fSyntaxes.find(name);
  // The pointer does not own the syntax; the map does, until Free clears it.
  return found != fSyntaxes.end() ? found->second.get() : nullptr;
}

void TCommandRegistry::Free()
{
  fSyntaxes.clear();
}

size_t TCommandRegistry::GetCount() const
{
  return fSyntaxes.size();
}

TCommandRegistry& GetCommandRegistry()
{
  return gRegistry;
}

bool RegisterCommandSyntax(const wxString& name, std::unique_ptr<TArgSyntax> syntax)
{
  return gRegistry.Register(name, std::move(syntax));
}

const TArgSyntax* FindCommandSyntax(const wxString& name)
{
  return gRegistry.Find(name);
}

void FreeCommandRegistry()
{
  gRegistry.Free();
}

void RegisterScriptFunction(lua_State* state, const char* name, int (*function)(lua_State*))
{
  // The function is pushed as a closure without upvalues and stored in the globals table,
  // replacing any global of the same name.
  lua_pushcclosure(state, function, 0);
  lua_setfield(state, LUA_GLOBALSINDEX, name);
}

void StartScripting(TBrindlemar* game, const wxString& configFolder)
{
  // The Lua host comes first, then the history; until CreateCommandHistory runs, GetCommandHistory
  // is null and RunScriptCommand keeps no commands.
  StartLuaHost(game, configFolder);
  CreateCommandHistory();
}

bool ResolveObject(const wxString& text, TBrindlemarObject& object, bool logWarning)
{
  // An empty text is the one failure that leaves the caller's handle as it was.
  if (text.empty())
    return false;
  bool resolved = false;
  // Parentheses at both ends choose the id-pair form: "(6,12)" gives table 6 and object 12. Any
  // other text is read as a path.
  if (text[0] == '(' && text.Last() == ')')
  {
    int tableId = -1;
    int objectId = -1;
    ReadIdPair(text, tableId, objectId);
    // "(-1,-1)", and "()" with no numbers, succeed with the handle unchanged.
    if (tableId == -1 && objectId == -1)
      return true;
    TBrindlemar* game = GetLuaGame();
    // Table -1 means the game object, whatever the object number: "(-1,5)" gives the game object.
    if (game != nullptr && tableId == -1)
    {
      object = game->GetGameObject();
      return true;
    }
    TBrindlemarObject found;
    // TObjectId takes the object id first and the table id second; without a game this is false.
    resolved = game != nullptr && game->GetObject(TObjectId{objectId, tableId}, found, logWarning);
    if (resolved)
      object = found;
  }
  else
    resolved = ResolvePath(text, object, logWarning);
  // Every failure from here on, the id-pair form without a game included, leaves an empty handle.
  if (!resolved)
    object = TBrindlemarObject();
  return resolved;
}

// An empty field part succeeds with the object unchanged, which is how "Scenes[Kitchen]" alone
// resolves to the scene.
bool ResolveFieldPath(const wxString& text, TBrindlemarObject& object, bool logWarning)
{
  size_t at = 0;
  while (at < text.length())
  {
    // Each part must start with '.': in "Scenes[Kitchen]x" the part "x" fails here.
    if (text[at] != '.')
    {
      wxLogError("Expecting '.' before next field-name in path.");
      object = TBrindlemarObject();
      return false;
    }
    // The field name runs up to the next '[' or '.', so "T136[Door]" gives "T136".
    const size_t nameEnd = FindAny(text, at + 1, "[.");
    const wxString fieldName = text.substr(at + 1, nameEnd - at - 1);
    const int fieldId = FindXMLNameId(fieldName);
    const TTypeGroup* typeGroup = object.GetTypeGroup();
    // The field is looked up in the type group of the object reached so far; an empty handle has
    // no fields, so an earlier empty link ends the walk as an unknown field.
    const TFieldDescription* field = typeGroup != nullptr ? typeGroup->FindField(fieldId) : nullptr;
    at = nameEnd;
    const bool indexed = at < text.length() && text[at] == '[';
    // Messages that name the field, and those that do not.
    const char* error = nullptr;
    const char* plainError = nullptr;
    if (field == nullptr)
      error = "Unknown data-field \"%s\".";
    else if (field->GetValueType() == eValueLink)
    {
      // A link field moves the handle along the link; at is already past the name, so the loop
      // goes on with the next '.'.
      if (indexed)
        error = "Field \"%s\" must not be indexed.";
      else
        object = object.GetLink(fieldId);
    }
    else if (field->GetValueType() == eValueLinkList)
    {
      const size_t close = indexed ? text.find(']', at) : wxString::npos;
      if (!indexed)
        plainError =
            "Field is missing \"index\". You must give an object-name or a number in square-brackets.";
      else if (close == wxString::npos)
        plainError = "Missing closing bracket.";
      else
      {
        const wxString objectName = text.substr(at + 1, close - at - 1);
        TBrindlemarObject found;
        // The bracketed name is searched for only in this field's link list of the current object.
        if (!object.FindInLinkList(objectName, fieldId, found))
        {
          if (logWarning)
            wxLogWarning("Can't find object \"%s\" in field \"%s\".", objectName, fieldName);
          object = TBrindlemarObject();
          return false;
        }
        object = found;
        // Moving past ']' means that the next part must again start with '.'.
        at = close + 1;
      }
    }
    else
      error = "Field \"%s\" is not a link-field.";
    // Every error shares this exit, which empties the handle, so a caller never gets a half-walked
    // object.
    if (error != nullptr || plainError != nullptr)
    {
      if (error != nullptr)
        wxLogError(error, fieldName);
      else
        wxLogError("%s", plainError);
      object = TBrindlemarObject();
      return false;
    }
  }
  return true;
}

void RegisterObjectCommands(lua_State* state)
{
  // RegisterScriptCommand keeps a syntax already registered under the name, so a later Lua state
  // only sets the global functions again.
  RegisterScriptCommand<CmdGetObject>(state, "BrdObjectCmds");
  RegisterScriptCommand<CmdGetTime>(state, "BrdObjectCmds");
}
