// Virtual file names: a file inside a packed container is named by its own
// name with a 13-character suffix appended to its extension: "#", the
// container's kind letter, "#", the container number ("%03d", -01 for a
// container without number), "#", the entry index ("%05d") and "#", as in
// hall.png#s#001#00012#. Also the container kinds and their file extensions.
#pragma once

#include <cstdint>

#include <wx/filename.h>
#include <wx/string.h>

// Kind codes of the containers (the letters v s c m g i o).
enum TContainerKind
{
  CONTAINER_MAIN = 0,     // v: the game file
  CONTAINER_S = 1,        // s: numbered part containers
  CONTAINER_C = 2,        // c: numbered part containers
  CONTAINER_MOVIE = 3,    // m: movie part files (not containers)
  CONTAINER_SAVEGAME = 4, // g: the savegame being read
  CONTAINER_I = 5,        // i: numbered part containers
  CONTAINER_O = 6,        // o: one single part container
};

constexpr int kContainerKindCount = 7;

// The kind's letter; 0 for a code outside 0 to 6.
char GetContainerKindLetter(int kind);
// The kind code of a letter; -1 for any other character.
int FindContainerKind(wxUniChar letter);
// The extension a container of the kind gets when it is written: "brd",
// "bs", "bc", "bv", "bi" ("bs%03d" ... with a part number of 0 or more),
// "bo"; empty for g, whose path is kept.
wxString GetContainerExtension(int kind, int partNumber);

// The parsed suffix of a virtual file name.
struct TComposedFileRef
{
  int32_t index = -1;  // entry index
  int32_t number = -1; // container number, -1 for none
  int kind = -1;       // kind code
};

// True when the path's extension (after the last dot of its file name) is
// longer than 12 characters, ends with the suffix's "#" fields, holds
// decimal numbers in the index and number fields and a known kind letter.
// Anything else is a plain file name.
bool ParseVirtualFileName(const wxString& path, TComposedFileRef& reference);

// The path with "#k#nnn#iiiii#" appended to its extension.
wxString MakeVirtualFileName(const wxFileName& path, int kind, int number, int index);

// The name part of a (virtual) file name before its last dot, without
// folder: "hall" for "pictures/hall.png#s#001#00012#". A PNG's protected
// header is scrambled with the key of this name.
wxString GetVirtualBaseName(const wxString& name);
