// Opening the game's files by name: a virtual file name opens an entry of one
// of the registered containers, any other name the plain file. Also whole
// files into memory, container entries copied into temporary files, and the
// movie part files.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

class TFile;
class TMemoryFile;

// Opens the file on a virtual name (false without a message when the name's
// container is not registered or has no such entry) or on a plain name (the
// name becomes the logical name). Safe on any thread.
bool OpenDataFile(TFile& file, const wxString& name);

// Loads the stored bytes of a container entry (nothing happens when the
// container is missing) or a whole plain file into the memory file. Plain
// files log "Could not open file '%s'" or "Memory for memory file '%s' with
// length %d could not be reserved". The memory file is left empty when not
// all bytes could be read. Nothing is unscrambled or inflated.
void LoadMemoryFile(TMemoryFile& memoryFile, const wxString& name);

// Copies a container entry's stored bytes into a new file of the private
// temporary folder named like the template (the movie player uses
// "ebv.vid"); outPath receives its path. False when the name is not virtual,
// its container or entry is missing, or the copy failed.
bool ExtractToTempFile(const wxString& virtualName, const wxString& templateName, wxFileName& outPath);

// The movie part file of a virtual name of kind m with a container number of
// 0 or more: the registered movie path with the extension "bv%03d" of the
// number. False for other names and when no movie parts were registered.
bool ResolveMoviePart(const wxString& virtualName, wxFileName& outPath);

// Scrambles (or unscrambles: the same) the first 300 bytes of a file in place
// with the password. False when the file cannot be opened for writing, is
// empty or a read or write fails. Used to protect movie files when they are
// prepared; the player itself reads them through TMoviePartFile and never
// rewrites them.
bool ToggleFileHeader(const wxString& path, const wxString& password);
