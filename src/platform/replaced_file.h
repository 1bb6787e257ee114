// Holding on to a file that a rename is about to replace. The file system
// frees a replaced file's blocks when its last reference goes, and on a disk
// mounted with online discard that waits for the device: several
// milliseconds for a savegame, paid by the thread that does the rename. A
// hold keeps the old file open across the rename and lets a background
// thread drop the last reference afterwards. The rename itself is untouched,
// so whatever it guarantees (the previous file or the new one, whole) stays.
#pragma once

#include <wx/string.h>

class TReplacedFile
{
public:
  // Opens the file at the path when it is a regular file (links are not
  // followed, nothing blocks); otherwise the hold is empty.
  explicit TReplacedFile(const wxString& path);
  // Closes the file on this thread when it was not released.
  ~TReplacedFile();
  TReplacedFile(const TReplacedFile&) = delete;
  TReplacedFile& operator=(const TReplacedFile&) = delete;

  bool IsHeld() const { return fDescriptor >= 0; }
  // Closes the file on a background thread (on this one when no thread can
  // be started); the hold is empty afterwards. Call it once the file was
  // replaced.
  void ReleaseInBackground();

private:
  int fDescriptor;
};
