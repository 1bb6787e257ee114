/*
 * Compares paths by their normalised text: both are made absolute against the current directory,
 * "." and ".." are resolved, and the Unix-form results are compared as strings.
 */
#include "platform/paths.h"

namespace {

bool IsEmptyPath(const wxFileName& path)
{
  return path.GetFullPath().empty();
}

wxString Normalised(const wxFileName& path)
{
  wxFileName copy(path);
  copy.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, wxString(), wxPATH_UNIX);
  return copy.GetFullPath(wxPATH_UNIX);
}

} // namespace

bool SamePath(const wxFileName& a, const wxFileName& b)
{
  const bool aEmpty = IsEmptyPath(a);
  const bool bEmpty = IsEmptyPath(b);
  // Empty paths are decided here, before normalising would make them absolute.
  if (aEmpty || bEmpty)
    return aEmpty == bEmpty;
  return Normalised(a) == Normalised(b);
}

wxString ToForwardSlashes(const wxString& path)
{
  wxString result(path);
  result.Replace("\\", "/");
  return result;
}
