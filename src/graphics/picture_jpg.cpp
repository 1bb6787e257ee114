// JPEG decoding through libjpeg with a TFile data source and an error
// handler that returns to the reader.
#include "graphics/picture_jpg.h"

#include "files/file.h"
#include "graphics/picture_mem.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
// After jpeglib.h, whose types its macros use.
#include <jerror.h>

namespace {

// Bytes read from the file on each refill of libjpeg's input buffer.
constexpr int kSourceBlock = 16384;
// Rows asked from libjpeg per call.
constexpr int kRowsPerRead = 10;

// The error manager comes first, so the err pointer that libjpeg hands to ErrorExit can be cast
// back to the whole struct to reach the jump buffer.
struct TJpegError
{
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// The manager comes first so info->src casts back to this struct; truncated records that the file
// ran out before libjpeg was done.
struct TJpegSource
{
  jpeg_source_mgr manager;
  TFile* file;
  bool truncated;
  JOCTET block[kSourceBlock];
};

// Replaces libjpeg's default exit with a jump back to the setjmp in Decode, which destroys the
// decompressor and returns false.
[[noreturn]] void ErrorExit(j_common_ptr info)
{
  std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

// libjpeg's warnings and traces are not printed.
void EmitMessage(j_common_ptr, int)
{
}
void OutputMessage(j_common_ptr)
{
}

void InitSource(j_decompress_ptr)
{
}
void TermSource(j_decompress_ptr)
{
}

// libjpeg calls this whenever its buffer is empty and the file is read on from its current
// position. It always returns TRUE, so libjpeg never suspends.
boolean FillInputBuffer(j_decompress_ptr info)
{
  auto* source = reinterpret_cast<TJpegSource*>(info->src);
  int32_t got = source->file->Read(source->block, kSourceBlock);
  if (got <= 0)
  {
    // The data ended early: an end-of-image marker lets libjpeg finish,
    // and the read is failed afterwards.
    source->truncated = true;
    // Every call after the end supplies these same two bytes again, so libjpeg keeps seeing an end
    // marker.
    source->block[0] = 0xFF;
    source->block[1] = JPEG_EOI;
    got = 2;
  }
  source->manager.next_input_byte = source->block;
  source->manager.bytes_in_buffer = size_t(got);
  return TRUE;
}

// Skips may span several blocks; for example, skipping 20000 bytes with 5000 buffered drops those
// 5000, refills 16384 and drops them, then refills and drops 3616. A count of 0 or less does
// nothing.
void SkipInputData(j_decompress_ptr info, long count)
{
  auto* source = reinterpret_cast<TJpegSource*>(info->src);
  while (count > 0)
  {
    if (source->manager.bytes_in_buffer == 0)
      FillInputBuffer(info);
    const long part =
        count < long(source->manager.bytes_in_buffer) ? count : long(source->manager.bytes_in_buffer);
    source->manager.next_input_byte += part;
    source->manager.bytes_in_buffer -= size_t(part);
    count -= part;
  }
}

void AttachSource(jpeg_decompress_struct& info, TJpegSource& source, TFile& file)
{
  // Both the header pass and the pixel pass start at byte 0, so each Decode reads the file from
  // its beginning.
  file.Seek(0, 0);
  source.file = &file;
  source.truncated = false;
  source.manager.init_source = InitSource;
  source.manager.fill_input_buffer = FillInputBuffer;
  source.manager.skip_input_data = SkipInputData;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = TermSource;
  source.manager.bytes_in_buffer = 0;
  source.manager.next_input_byte = nullptr;
  info.src = &source.manager;
}

void InitError(jpeg_decompress_struct& info, TJpegError& error)
{
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = ErrorExit;
  error.manager.emit_message = EmitMessage;
  error.manager.output_message = OutputMessage;
}

// Reads the header, and the pixels when a picture is given. Only plain
// data lives in this frame, since libjpeg's errors jump back into it.
bool Decode(TFile& file, TPictureMEM* picture, int* width, int* height)
{
  jpeg_decompress_struct info;
  // Zeroed first, since the error branch may destroy it before creation has finished.
  std::memset(&info, 0, sizeof(info));
  TJpegError error;
  TJpegSource source;
  InitError(info, error);
  // setjmp returns 0 here; it returns nonzero when any later libjpeg call fails and ErrorExit
  // jumps back.
  if (setjmp(error.jump))
  {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  AttachSource(info, source, file);
  jpeg_read_header(&info, TRUE);
  if (width)
    *width = int(info.image_width);
  if (height)
    *height = int(info.image_height);
  if (!picture)
  {
    jpeg_destroy_decompress(&info);
    // Header-only call; it fails when the file ended inside the header.
    return !source.truncated;
  }

  // libjpeg turns YCCK into CMYK, giving 4 components; every other colour space, greyscale
  // included, is asked for as RGB with 3 components.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  const int components = info.output_components;
  const int rowStride = int(info.output_width) * components;
  // Buffer of 10 rows from libjpeg's image pool; it is freed by finish or destroy.
  JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              JDIMENSION(rowStride), kRowsPerRead);
  const bool keyed = picture->GetTransparency() == eTransparencyColorKey;
  const int key = picture->GetTransparentColor();
  const int pictureWidth = picture->GetWidth();
  const int pictureHeight = picture->GetHeight();
  // Only the columns shared by the file and the picture memory are written; rows past the
  // picture's height are skipped by the loop condition below.
  const int columns = int(info.output_width) < pictureWidth ? int(info.output_width) : pictureWidth;
  // Adobe's CMYK files store the channels inverted.
  const bool inverted = info.saw_Adobe_marker;

  while (info.output_scanline < info.output_height)
  {
    const int first = int(info.output_scanline);
    const int count = int(jpeg_read_scanlines(&info, rows, kRowsPerRead));
    for (int k = 0; k < count && first + k < pictureHeight; ++k)
    {
      const JSAMPLE* sample = rows[k];
      uint8_t* pixel = picture->GetRow(first + k);
      for (int i = 0; i < columns; ++i, sample += components)
      {
        uint8_t red, green, blue;
        if (components == 4)
        {
          // Worked case for an Adobe file: c=255, black=255 gives red 255*255/255 = 255. In a file
          // without the marker, the same ink values are flipped first, so 0 becomes 255.
          int c = sample[0], m = sample[1], y = sample[2], black = sample[3];
          if (!inverted)
          {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            black = 255 - black;
          }
          red = uint8_t(c * black / 255);
          green = uint8_t(m * black / 255);
          blue = uint8_t(y * black / 255);
        }
        else
        {
          red = sample[0];
          green = sample[1];
          blue = sample[2];
        }
        // The alpha comes from the colour key when the picture is keyed.
        pixel = picture->WritePixel(pixel, red, green, blue,
                                    TPictureFormat::KeyAlpha(keyed, key, red, green, blue));
      }
    }
    // Stops when a call yields no rows, so the loop cannot spin.
    if (count == 0)
      break;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // A truncated file still decodes up to the inserted end marker, but it fails here.
  return !source.truncated;
}

} // namespace

bool TPictureJPG::ReadHeader(TFile& file, int& width, int& height)
{
  return Decode(file, nullptr, &width, &height);
}

bool TPictureJPG::ReadPixels(TFile& file, TPictureMEM& picture)
{
  // Pixel memory must already be allocated for the picture's size.
  if (!picture.HasPixels())
    return false;
  return Decode(file, &picture, nullptr, nullptr);
}
