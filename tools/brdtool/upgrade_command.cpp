// brdtool dump --upgrade: project data loaded the way the player loads a
// game, through TBrindlemar::LoadGame (the read, the upgrade of older data
// versions, the completion of the load, the type groups rebuilt for the
// current version), then written as plain XML of the current version.
//
//   dump DOC --upgrade [-p PASSWORD]
//   dump --container C --index I --upgrade [-p PASSWORD]
//
// A plain document is read in the plain form; a container entry in the form
// its flags give. Data older than version 99 are refused (exit status 1).
#include "tool_command.h"

#include "data/brindlemar_game.h"
#include "data/xml/project_file_parser.h"
#include "files/composed_file_ref.h"
#include "files/container_registry.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdio>

namespace
{

int LoadAndWrite(const wxFileName& name, const wxString& password, bool changeDirectory)
{
  SetFieldOrderPermutation(false);
  TBrindlemarGame game;
  if (!game.LoadGame(name, password, eLoadScopeAll, changeDirectory, nullptr))
  {
    wxLogError("The project data could not be loaded.");
    return 1;
  }
  TXMLStringWriter writer;
  if (!game.Save(writer))
  {
    wxLogError("The document could not be written.");
    return 1;
  }
  const TMemoryBuffer& text = writer.GetTextBuffer();
  if (std::fwrite(text.GetData(), 1, text.GetLength(), stdout) != text.GetLength() ||
      std::fflush(stdout) != 0)
  {
    wxLogError("Could not write the document to stdout.");
    return 1;
  }
  return 0;
}

} // namespace

int RunUpgradeDump(const std::vector<std::string>& arguments)
{
  std::vector<std::string> rest = arguments;
  rest.erase(std::remove(rest.begin(), rest.end(), std::string("--upgrade")), rest.end());
  TToolArguments parsed;
  if (!parsed.Parse(rest, {"-p", "--container", "--index"}))
    return -1;
  const wxString password = FromArgument(parsed.Get("-p"));
  if (parsed.options.count("--container") == 0)
  {
    if (parsed.positional.size() != 1 || parsed.options.count("--index") != 0)
      return -1;
    // The document's folder becomes the current directory, as for the
    // player's game file.
    return LoadAndWrite(wxFileName(FromArgument(parsed.positional[0])), password, true);
  }
  if (!parsed.positional.empty() || parsed.options.count("--index") == 0)
    return -1;
  const wxFileName path(FromArgument(parsed.Get("--container")));
  long index = -1;
  if (!FromArgument(parsed.Get("--index")).ToLong(&index) || index < 0)
  {
    wxLogError("Invalid entry index '%s'.", FromArgument(parsed.Get("--index")));
    return 1;
  }
  // A game file is registered as the main container, any other container
  // as the savegame container; the entry is then read by its virtual name.
  int kind = 0, number = -1;
  KindFromExtension(path.GetFullPath(), kind, number);
  const bool main = kind == CONTAINER_MAIN;
  const bool opened = main ? OpenMainContainer(path, password) : OpenSaveGameContainer(path, password);
  if (!opened)
  {
    wxLogError("Could not open the composed file '%s'.", path.GetFullPath());
    return 1;
  }
  const wxString name = MakeVirtualFileName(path, main ? CONTAINER_MAIN : CONTAINER_SAVEGAME, -1, int(index));
  return LoadAndWrite(wxFileName(name), password, false);
}
