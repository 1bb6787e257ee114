// brdtool list CONTAINER [-p PASSWORD]: one line per entry, tab-separated:
// index, flags (decimal), stored size, uncompressed size, virtual name. An
// entry is named after its container, as the player names the project data
// (the container's path with the suffix appended to its extension).
#include "tool_command.h"

#include "files/composed_file.h"
#include "files/composed_file_ref.h"

#include <cstdio>

int RunList(const std::vector<std::string>& arguments)
{
  TToolArguments parsed;
  if (!parsed.Parse(arguments, {"-p"}) || parsed.positional.size() != 1)
    return -1;
  const wxString path = FromArgument(parsed.positional[0]);
  TComposedFile container;
  if (!container.Open(wxFileName(path), FromArgument(parsed.Get("-p")), -1))
    return 1;
  int kind = 0, number = -1;
  KindFromExtension(path, kind, number);
  for (int i = 0; i < container.GetEntryCount(); ++i)
  {
    const TComposedFileEntry& entry = container.GetEntry(i);
    const wxString name = MakeVirtualFileName(wxFileName(path), kind, number, i);
    std::printf("%d\t%u\t%d\t%d\t%s\n", i, entry.flags, int(entry.storedSize), int(entry.uncompressedSize),
                name.utf8_str().data());
  }
  return 0;
}
