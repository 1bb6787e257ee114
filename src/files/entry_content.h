// Reading a container entry as its readers get it: the stored bytes of a
// TFile window unscrambled and inflated as the entry's flags say (chunked,
// compressed, scrambled, header scrambled, PNG header scrambled). A plain
// file (flags 0) comes back unchanged. The test tool extracts entries with
// it; damaged entries give a message and false, never a crash.
#pragma once

class TFile;
class TMemoryBuffer;

// Reads the whole window from its start into content. Failures log
//   "Failed to read '%s': the stored data ends early."
//   "Failed to read '%s': invalid chunk."
//   "Failed to read '%s': the end marker is missing."
//   "Failed to read '%s': invalid uncompressed size %d."
//   "Failed to read '%s': the data could not be inflated."
// with the file's logical name, and leave content empty.
bool ReadEntryContent(TFile& file, TMemoryBuffer& content);
