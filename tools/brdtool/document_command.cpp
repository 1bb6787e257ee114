// brdtool dump and write: project and savegame data documents.
//
//   dump DOC [--form F] [-p PASSWORD] [--savegame]
//   dump --container C --index I [-p PASSWORD] [--savegame]
//     Reads a document (a plain file in the form given, plain by default, or
//     a container entry, whose flags give the form) into a fresh game data
//     container without upgrading it, and writes the container back to
//     stdout as plain XML.
//   write IN.xml OUT --form F [-p PASSWORD]
//     Stores the bytes of a plain document in the form given.
//
// Forms: plain, scrambled, chunked, chunked-scrambled.
#include "tool_command.h"

#include "data/brindlemar_game.h"
#include "data/xml/project_file_parser.h"
#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/file.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdio>

namespace
{

struct TForm
{
  const char* name;
  uint32_t flags;
};

const TForm kForms[] = {
    {"plain", 0},
    {"scrambled", ENTRY_SCRAMBLED},
    {"chunked", ENTRY_CHUNKED},
    {"chunked-scrambled", ENTRY_CHUNKED | ENTRY_SCRAMBLED},
};

bool FormFlags(const std::string& name, uint32_t& flags)
{
  for (const TForm& form : kForms)
    if (name == form.name)
    {
      flags = form.flags;
      return true;
    }
  wxLogError("Unknown form '%s' (plain, scrambled, chunked or chunked-scrambled).", FromArgument(name));
  return false;
}

// Takes the flag "--savegame" out of the arguments.
bool TakeFlag(std::vector<std::string>& arguments, const std::string& flag)
{
  const auto found = std::find(arguments.begin(), arguments.end(), flag);
  if (found == arguments.end())
    return false;
  arguments.erase(found);
  return true;
}

// Reads the whole document as a load of scope 2 does, without the version
// upgrade, and writes the container as plain XML to stdout.
int DumpFile(TBmdFile& file, const wxString& password, bool saveGame)
{
  SetFieldOrderPermutation(false);
  TBrindlemarGame game;
  if (saveGame)
    game.ClearSaveGameTables();
  else
    game.Clear();
  file.SetSaveGameMode(saveGame);
  TProjectFileParser parser(game);
  int version = -1;
  if (!parser.Parse(file, password, saveGame ? 33 : 100, eLoadScopeAll, &version, nullptr,
                    game.GetTableCount()))
  {
    wxLogError("Failed to load bmd file %s", file.GetFileName().GetFullPath());
    return 1;
  }
  game.SetupParents();
  game.SortLinks();
  TXMLStringWriter writer;
  writer.SetSaveGameMode(saveGame);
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

int RunDump(const std::vector<std::string>& arguments)
{
  if (std::find(arguments.begin(), arguments.end(), "--upgrade") != arguments.end())
    return RunUpgradeDump(arguments);
  std::vector<std::string> rest = arguments;
  const bool saveGame = TakeFlag(rest, "--savegame");
  TToolArguments parsed;
  if (!parsed.Parse(rest, {"-p", "--form", "--container", "--index"}))
    return -1;
  const wxString password = FromArgument(parsed.Get("-p"));
  TBmdFile file;
  if (parsed.options.count("--container") != 0)
  {
    if (!parsed.positional.empty() || parsed.options.count("--index") == 0 ||
        parsed.options.count("--form") != 0)
      return -1;
    const wxString path = FromArgument(parsed.Get("--container"));
    long index = -1;
    if (!FromArgument(parsed.Get("--index")).ToLong(&index) || index < 0)
    {
      wxLogError("Invalid entry index '%s'.", FromArgument(parsed.Get("--index")));
      return 1;
    }
    TComposedFile container;
    if (!container.Open(wxFileName(path), password, -1))
      return 1;
    int kind = 0, number = -1;
    KindFromExtension(path, kind, number);
    if (!container.OpenEntry(file, MakeVirtualFileName(wxFileName(path), kind, number, int(index)),
                             int(index)))
    {
      wxLogError("The composed file '%s' has no entry %ld.", path, index);
      return 1;
    }
    return DumpFile(file, password, saveGame);
  }
  if (parsed.positional.size() != 1 || parsed.options.count("--index") != 0)
    return -1;
  uint32_t flags = 0;
  if (!FormFlags(parsed.Get("--form", "plain"), flags))
    return 1;
  const wxString path = FromArgument(parsed.positional[0]);
  if (!file.Open(wxFileName(path)))
  {
    wxLogError("Could not open '%s'.", path);
    return 1;
  }
  file.SetFlags(flags);
  return DumpFile(file, password, saveGame);
}

int RunWrite(const std::vector<std::string>& arguments)
{
  TToolArguments parsed;
  if (!parsed.Parse(arguments, {"-p", "--form"}) || parsed.positional.size() != 2 ||
      parsed.options.count("--form") == 0)
    return -1;
  uint32_t flags = 0;
  if (!FormFlags(parsed.Get("--form"), flags))
    return 1;
  const wxString in = FromArgument(parsed.positional[0]);
  const wxString out = FromArgument(parsed.positional[1]);
  TFile output;
  int32_t stored = 0;
  if (!output.CreateReplacement(wxFileName(out)) ||
      !output.PasteFile(wxFileName(in), FromArgument(parsed.Get("-p")), flags, stored) || !output.Commit())
  {
    wxLogError("Could not write '%s' from '%s'.", out, in);
    return 1;
  }
  return 0;
}
