// Path comparison as this platform compares files: both paths made absolute
// and normalised, then compared case-sensitively. The one helper the whole
// program uses to tell whether two paths name the same file.
#pragma once

#include <wx/filename.h>

// Two empty paths are the same; an empty and a non-empty path are not.
bool SamePath(const wxFileName& a, const wxFileName& b);

// A path written on Windows (backslash separators) in this platform's form.
wxString ToForwardSlashes(const wxString& path);
