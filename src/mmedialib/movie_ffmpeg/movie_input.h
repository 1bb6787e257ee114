// Reading a protected movie through FFmpeg: an I/O context whose reads and
// seeks go to a TMoviePartFile, which unscrambles the file's first 300
// bytes in memory. The file itself is only read.
#pragma once

struct AVIOContext;
class TMoviePartFile;

// A reading I/O context on the open file (which must outlive it); null when
// it cannot be made.
AVIOContext* CreateMovieReaderContext(TMoviePartFile& file);
// Frees the context and its buffer; the pointer becomes null.
void FreeMovieReaderContext(AVIOContext*& context);
