// brdtool extract CONTAINER INDEX OUT [-p PASSWORD]: writes the entry's
// content as a reader gets it (unscrambled, inflated). The entry is read
// under the name of OUT, so a PNG whose header is protected with the key of
// its name comes back whole when OUT carries that name.
#include "tool_command.h"

#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/entry_content.h"
#include "files/file.h"
#include "files/memory_buffer.h"

#include <wx/log.h>

int RunExtract(const std::vector<std::string>& arguments)
{
  TToolArguments parsed;
  if (!parsed.Parse(arguments, {"-p"}) || parsed.positional.size() != 3)
    return -1;
  const wxString path = FromArgument(parsed.positional[0]);
  const wxString out = FromArgument(parsed.positional[2]);
  long index = -1;
  if (!FromArgument(parsed.positional[1]).ToLong(&index) || index < 0)
  {
    wxLogError("Invalid entry index '%s'.", FromArgument(parsed.positional[1]));
    return 1;
  }
  TComposedFile container;
  if (!container.Open(wxFileName(path), FromArgument(parsed.Get("-p")), -1))
    return 1;
  int kind = 0, number = -1;
  KindFromExtension(path, kind, number);
  TFile file;
  if (!container.OpenEntry(file, MakeVirtualFileName(wxFileName(out), kind, number, int(index)), int(index)))
  {
    wxLogError("The composed file '%s' has no entry %ld.", path, index);
    return 1;
  }
  TMemoryBuffer content;
  if (!ReadEntryContent(file, content))
    return 1;
  TFile output;
  if (!output.CreateReplacement(wxFileName(out)) ||
      output.WriteBuffer(content, false) != int32_t(content.GetLength()) || !output.Commit())
  {
    wxLogError("Could not write '%s'.", out);
    return 1;
  }
  return 0;
}
