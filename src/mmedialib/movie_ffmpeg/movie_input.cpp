/*
 * Builds a read-only FFmpeg I/O context whose read and seek callbacks forward to a TMoviePartFile,
 * passed as the opaque pointer. The buffer comes from av_malloc so that FFmpeg owns it.
 */
#include "mmedialib/movie_ffmpeg/movie_input.h"

#include "files/movie_part_file.h"

extern "C"
{
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cstdio>

namespace
{

constexpr int kBufferSize = 64 * 1024;

int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
  auto* file = static_cast<TMoviePartFile*>(opaque);
  const size_t got = file->Read(buffer, size_t(size));
  // FFmpeg expects end of file as AVERROR_EOF, not 0.
  return got == 0 ? AVERROR_EOF : int(got);
}

int64_t SeekTo(void* opaque, int64_t offset, int whence)
{
  auto* file = static_cast<TMoviePartFile*>(opaque);
  // AVSEEK_SIZE asks for the stream length without moving.
  if (whence & AVSEEK_SIZE)
    return file->GetLength();
  // The AVSEEK_FORCE hint is stripped, leaving a plain origin.
  const int64_t position = file->Seek(offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(EINVAL) : position;
}

} // namespace

AVIOContext* CreateMovieReaderContext(TMoviePartFile& file)
{
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (buffer == nullptr)
    return nullptr;
  AVIOContext* context = avio_alloc_context(buffer, kBufferSize, 0, &file, ReadPacket, nullptr, SeekTo);
  // If context creation fails, the buffer is still ours to free.
  if (context == nullptr)
    av_free(buffer);
  return context;
}

void FreeMovieReaderContext(AVIOContext*& context)
{
  if (context == nullptr)
    return;
  // context->buffer is freed rather than the original pointer, since FFmpeg may replace the
  // buffer.
  av_freep(&context->buffer);
  avio_context_free(&context);
}
