// brdtool pack OUT [-p PASSWORD] [--kind v|s|c|i|o|g|m] [--part N] ENTRY...:
// composes a container. Each ENTRY is file:PATH[:FLAGS] (added as a file) or
// buffer:PATH[:FLAGS] (the file's bytes added as a memory buffer); FLAGS is
// a number (decimal, or hexadecimal with 0x). The kind g (default) keeps OUT
// as it is; the other kinds set its extension from kind and part number.
#include "tool_command.h"

#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/file.h"
#include "files/memory_buffer.h"

#include <wx/log.h>

#include <memory>

namespace
{

struct TPackEntry
{
  bool asBuffer = false;
  wxString path;
  unsigned long flags = 0;
};

bool ParseEntry(const wxString& text, TPackEntry& entry)
{
  wxString rest;
  if (text.StartsWith("file:", &rest))
    entry.asBuffer = false;
  else if (text.StartsWith("buffer:", &rest))
    entry.asBuffer = true;
  else
    return false;
  entry.path = rest;
  const int colon = rest.Find(':', true);
  unsigned long flags = 0;
  if (colon != wxNOT_FOUND && rest.Mid(size_t(colon) + 1).ToULong(&flags, 0))
  {
    entry.path = rest.Left(size_t(colon));
    entry.flags = flags;
  }
  return !entry.path.empty();
}

} // namespace

int RunPack(const std::vector<std::string>& arguments)
{
  TToolArguments parsed;
  if (!parsed.Parse(arguments, {"-p", "--kind", "--part"}) || parsed.positional.size() < 2)
    return -1;
  const wxString kindText = FromArgument(parsed.Get("--kind", "g"));
  const int kind = kindText.length() == 1 ? FindContainerKind(kindText[0]) : -1;
  long part = -1;
  if (kind < 0 || !FromArgument(parsed.Get("--part", "-1")).ToLong(&part) || part < -1 || part > 999)
  {
    wxLogError("Invalid kind '%s' or part number '%s'.", kindText, FromArgument(parsed.Get("--part", "-1")));
    return 1;
  }

  TComposedFile container;
  container.Reset(int(part), kind);
  std::vector<std::unique_ptr<TMemoryBuffer>> buffers;
  for (size_t i = 1; i < parsed.positional.size(); ++i)
  {
    const wxString text = FromArgument(parsed.positional[i]);
    TPackEntry entry;
    if (!ParseEntry(text, entry))
    {
      wxLogError("Invalid entry '%s': use file:PATH[:FLAGS] or buffer:PATH[:FLAGS].", text);
      return 1;
    }
    wxString virtualName;
    if (!entry.asBuffer)
    {
      if (!container.AddFile(wxFileName(entry.path), virtualName, uint32_t(entry.flags), false))
        return 1;
      continue;
    }
    TFile source;
    auto buffer = std::make_unique<TMemoryBuffer>();
    if (!source.Open(wxFileName(entry.path)) || source.ReadToBuffer(*buffer, 0) != source.GetLength())
    {
      wxLogError("Could not open file '%s'", entry.path);
      return 1;
    }
    if (!container.AddBuffer(buffer.get(), wxFileName(entry.path), virtualName, uint32_t(entry.flags)))
      return 1;
    buffers.push_back(std::move(buffer));
  }

  const wxString out = FromArgument(parsed.positional[0]);
  if (!container.Compose(wxFileName(out), FromArgument(parsed.Get("-p"))))
  {
    wxLogError("Could not write '%s'.", out);
    return 1;
  }
  return 0;
}
