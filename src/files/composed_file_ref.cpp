/*
 * Builds and parses the suffix that names an entry inside a packed container, maps kind codes to
 * their letters and extensions, and strips a virtual name down to its base name.
 * MakeVirtualFileName and ParseVirtualFileName work as a pair: both use the same letter table, and
 * the number and index written with "%03d" and "%05d" are read back at fixed offsets from the end
 * of the extension.
 */
#include "files/composed_file_ref.h"

namespace
{

// Indexed by the kind code, so the letter order must follow TContainerKind; the extra byte holds
// the string's terminator.
const char kKindLetters[kContainerKindCount + 1] = "vscmgio";

// Index of the first character of the file name (after the last separator;
// game data written on Windows may use backslashes).
size_t FileNameStart(const wxString& path)
{
  const size_t slash = path.find_last_of(wxS("/\\"));
  return slash == wxString::npos ? 0 : slash + 1;
}

// A decimal integer filling the whole text, with an optional sign.
bool ParseField(const wxString& text, int32_t& value)
{
  size_t i = 0;
  bool negative = false;
  // At least one digit must follow the optional sign. A container number of -1 is written as "-01"
  // and reads back as -1.
  if (i < text.length() && (text[i] == '-' || text[i] == '+'))
  {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.length())
    return false;
  int64_t result = 0;
  for (; i < text.length(); ++i)
  {
    const wxUniChar c = text[i];
    if (c < '0' || c > '9')
      return false;
    result = result * 10 + (c.GetValue() - '0');
  }
  value = int32_t(negative ? -result : result);
  return true;
}

} // namespace

char GetContainerKindLetter(int kind)
{
  if (kind < 0 || kind >= kContainerKindCount)
    return 0;
  return kKindLetters[kind];
}

int FindContainerKind(wxUniChar letter)
{
  for (int kind = 0; kind < kContainerKindCount; ++kind)
    if (letter == wxUniChar(kKindLetters[kind]))
      return kind;
  return -1;
}

wxString GetContainerExtension(int kind, int partNumber)
{
  wxString base;
  switch (kind)
  {
  case CONTAINER_MAIN:
    return "brd";
  case CONTAINER_O:
    return "bo";
  case CONTAINER_S:
    base = "bs";
    break;
  case CONTAINER_C:
    base = "bc";
    break;
  case CONTAINER_MOVIE:
    base = "bv";
    break;
  case CONTAINER_I:
    base = "bi";
    break;
  default:
    return wxString();
  }
  if (partNumber < 0)
    return base;
  return base + wxString::Format("%03d", partNumber);
}

bool ParseVirtualFileName(const wxString& path, TComposedFileRef& reference)
{
  const size_t nameStart = FileNameStart(path);
  const size_t dot = path.rfind('.');
  // A dot before nameStart lies in a folder name (as in "a.b/file"), so the file has no extension
  // and counts as a plain name.
  if (dot == wxString::npos || dot < nameStart)
    return false;
  const wxString extension = path.substr(dot + 1);
  const size_t length = extension.length();
  // Example: "png#s#001#00012#" has length 16, with the last '#' at 15 and the first at 3. The
  // kind letter is at 4, the number at 6 to 8 and the index at 10 to 14.
  if (length <= 12 || extension[length - 1] != '#' || extension[length - 13] != '#')
    return false;
  TComposedFileRef parsed;
  if (!ParseField(extension.substr(length - 6, 5), parsed.index))
    return false;
  if (!ParseField(extension.substr(length - 10, 3), parsed.number))
    return false;
  parsed.kind = FindContainerKind(extension[length - 12]);
  if (parsed.kind < 0)
    return false;
  reference = parsed;
  return true;
}

wxString MakeVirtualFileName(const wxFileName& path, int kind, int number, int index)
{
  wxFileName name(path);
  // With kind 1, number 1 and index 12, "pictures/hall.png" becomes
  // "pictures/hall.png#s#001#00012#".
  name.SetExt(
      wxString::Format("%s#%c#%03d#%05d#", path.GetExt(), GetContainerKindLetter(kind), number, index));
  return name.GetFullPath();
}

wxString GetVirtualBaseName(const wxString& name)
{
  const size_t start = FileNameStart(name);
  const size_t dot = name.rfind('.');
  if (dot == wxString::npos || dot < start)
    return name.substr(start);
  return name.substr(start, dot - start);
}
