// PNG reading and writing through libpng with error handlers that return to
// the caller, the header protection of container entries, and the palette
// choice of the writer.
#include "graphics/picture_png.h"

#include "files/composed_file_ref.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_buffer.h"
#include "graphics/picture_mem.h"

#include <wx/log.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{

// Where the protected IHDR width and height lie in the file.
constexpr int64_t kProtectedStart = 16;
// The bytes from 16 up to 24 are the IHDR width and height: they follow the 8-byte signature and
// the chunk's 4-byte length and 4-byte type.
constexpr int64_t kProtectedEnd = 24;

// Jumps back to the setjmp in ReadInfo, ReadRows or WriteImage, which then returns false; the
// message is dropped. The handler must not return to libpng.
[[noreturn]] void ErrorHandler(png_structp png, png_const_charp)
{
  png_longjmp(png, 1);
}

// libpng's warnings are not printed.
void WarningHandler(png_structp, png_const_charp)
{
}

void ReadCallback(png_structp png, png_bytep data, size_t length)
{
  auto* record = static_cast<TPNGReadRecord*>(png_get_io_ptr(png));
  size_t done = 0;
  while (done < length)
  {
    // Each read asks for at most 0x40000000 bytes so the count fits the int32_t argument; a read
    // of zero or fewer bytes raises a libpng error.
    const size_t part = length - done < 0x40000000 ? length - done : 0x40000000;
    const int32_t got = record->file->Read(data + done, int32_t(part));
    if (got <= 0)
      png_error(png, "Read Error");
    done += size_t(got);
  }
  // count is the file offset of data[0], since reading started at offset 0. When libpng reads the
  // 13 IHDR data bytes at offset 16, start is 16 and end 29, so data[0] to data[7] are XORed with
  // key[0] to key[7].
  if (record->headerScrambled)
  {
    // The bytes 16 to 23 were scrambled as one piece from key position 0.
    const int64_t start = record->count;
    const int64_t end = start + int64_t(length);
    for (int64_t position = start > kProtectedStart ? start : kProtectedStart;
         position < end && position < kProtectedEnd; ++position)
      data[position - start] ^= record->key[position - kProtectedStart];
  }
  // The count advances whether or not the header is scrambled, so later offsets stay right.
  record->count += int64_t(length);
}

void WriteCallback(png_structp png, png_bytep data, size_t length)
{
  auto* file = static_cast<TFile*>(png_get_io_ptr(png));
  // A length above the int32_t range is refused before the cast.
  if (length > 0x7FFFFFFF || file->Write(data, int32_t(length)) != int32_t(length))
    png_error(png, "Write Error");
}

void FlushCallback(png_structp)
{
}

bool ReadInfo(png_structp png, png_infop info, TPNGReadRecord* record, png_uint_32* width,
              png_uint_32* height, int* bitDepth, int* colorType, int* interlace)
{
  // The jump target has to live in a frame that is still active while libpng runs, so each libpng
  // phase has its own function that returns false on error.
  if (setjmp(png_jmpbuf(png)))
    return false;
  // The read function must be set before png_read_info, which reads the signature and the chunks
  // up to the image data.
  png_set_read_fn(png, record, ReadCallback);
  png_read_info(png, info);
  png_get_IHDR(png, info, width, height, bitDepth, colorType, interlace, nullptr, nullptr);
  return true;
}

// Expands every colour type and depth to 8-bit RGBA in the picture's
// channel order and reads all passes straight into the picture's rows.
bool ReadRows(png_structp png, png_infop info, int colorType, int bitDepth, bool bgr, png_bytepp rows,
              png_uint_32 width, int* passes)
{
  if (setjmp(png_jmpbuf(png)))
    return false;
  // All transforms must be set before png_read_update_info, which updates the row size from them.
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    png_set_palette_to_rgb(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
  {
    if (bitDepth < 8)
      png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  // Sixteen-bit samples are scaled down to eight bits.
  if (bitDepth == 16)
    png_set_scale_16(png);
  if (bgr)
    png_set_bgr(png);
  // Pixels without an alpha sample get 255 as their fourth byte.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  *passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Rows are read only when they come out at exactly 4 bytes per pixel, which is the picture's
  // layout.
  if (png_get_rowbytes(png, info) != size_t(width) * 4)
    return false;
  // The rows point into the picture, and png_read_image goes through every interlace pass itself.
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// The encoding choices made by Encode; the palette and key pointers refer to Encode's locals,
// which outlive WriteImage.
struct TWriteSetup
{
  int width;
  int height;
  int colorType;
  const png_color* palette;
  int paletteSize;
  const png_byte* paletteAlpha;
  const png_color_16* keyColor;
  bool quick;
};

// Appends what libpng writes to a memory buffer.
void BufferWriteCallback(png_structp png, png_bytep data, size_t length)
{
  auto* buffer = static_cast<TMemoryBuffer*>(png_get_io_ptr(png));
  // A failed append raises a libpng error, and WriteImage then returns false.
  if (!buffer->Append(data, length))
    png_error(png, "Write Error");
}

bool WriteImage(png_structp png, png_infop info, void* target, png_rw_ptr write, const TWriteSetup* setup,
                const TPictureMEM* picture, const std::unordered_map<uint32_t, uint8_t>* indices,
                png_bytepp rowPointers)
{
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_write_fn(png, target, write, FlushCallback);
  // png_text takes non-const char pointers, so the keys and values are copied into writable
  // arrays, each holding up to 63 characters.
  char titleKey[] = "Title", authorKey[] = "Author", descriptionKey[] = "Description";
  char title[64], author[64], description[64];
  std::strcpy(title, TPicturePNG::kTitle);
  std::strcpy(author, TPicturePNG::kAuthor);
  std::strcpy(description, TPicturePNG::kDescription);
  png_text texts[3];
  std::memset(texts, 0, sizeof(texts));
  png_charp keys[3] = {titleKey, authorKey, descriptionKey};
  png_charp values[3] = {title, author, description};
  for (int i = 0; i < 3; ++i)
  {
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[i].key = keys[i];
    texts[i].text = values[i];
    texts[i].text_length = std::strlen(values[i]);
  }
  png_set_text(png, info, texts, 3);
  if (setup->quick)
  {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  // Always 8 bits per channel and no interlace.
  png_set_IHDR(png, info, png_uint_32(setup->width), png_uint_32(setup->height), 8, setup->colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A palette file carries one tRNS alpha per entry; an RGB file carries a single transparent key
  // colour.
  if (setup->colorType == PNG_COLOR_TYPE_PALETTE)
  {
    png_set_PLTE(png, info, setup->palette, setup->paletteSize);
    if (setup->paletteAlpha)
      png_set_tRNS(png, info, setup->paletteAlpha, setup->paletteSize, nullptr);
  }
  else if (setup->keyColor)
    png_set_tRNS(png, info, nullptr, 0, setup->keyColor);
  png_write_info(png, info);

  const int channels = setup->colorType == PNG_COLOR_TYPE_PALETTE ? 1
                       : setup->colorType == PNG_COLOR_TYPE_RGB   ? 3
                                                                  : 4;
  const int bytesPerPixel = picture->GetBytesPerPixel();
  // Rows go out in batches of kRowBatch: a height of 25 gives batches of 10, 10 and 5.
  for (int first = 0; first < setup->height; first += TPicturePNG::kRowBatch)
  {
    const int count =
        setup->height - first < TPicturePNG::kRowBatch ? setup->height - first : TPicturePNG::kRowBatch;
    for (int k = 0; k < count; ++k)
    {
      // GetRow applies the picture's row order, so the file is written top row first.
      const uint8_t* pixel = picture->GetRow(first + k);
      png_bytep out = rowPointers[k];
      for (int i = 0; i < setup->width; ++i, out += channels)
      {
        uint8_t red, green, blue, alpha;
        pixel = picture->ReadPixel(pixel, red, green, blue, alpha);
        if (channels == 1)
        {
          // A palette is used only when its scan ended below 256 entries, which means every
          // pixel's colour was scanned, so the lookup always finds an entry.
          out[0] = indices->find(uint32_t(red | green << 8 | blue << 16))->second;
          continue;
        }
        out[0] = red;
        out[1] = green;
        out[2] = blue;
        if (channels == 4)
          out[3] = bytesPerPixel == 4 ? alpha : 255;
      }
    }
    png_write_rows(png, rowPointers, png_uint_32(count));
  }
  png_write_end(png, info);
  return true;
}

} // namespace

TPicturePNG::~TPicturePNG()
{
  Finish();
}

bool TPicturePNG::ReadHeader(TFile& file, int& width, int& height)
{
  // A second header read on the same object first frees the libpng structures of the previous one.
  Finish();
  file.Seek(0, 0);
  // A fresh record has count 0, which matches the seek to offset 0.
  fRecord = TPNGReadRecord();
  fRecord.file = &file;
  const wxString baseName = GetVirtualBaseName(file.GetLogicalName().GetFullPath());
  // A header is unscrambled only when the file is marked as protected and has a non-empty base
  // name, from which the key is derived.
  fRecord.headerScrambled = file.IsPNGHeaderEncrypted() && !baseName.empty();
  if (fRecord.headerScrambled)
    std::memcpy(fRecord.key, TKeyStream(baseName).GetKey(), TKeyStream::kKeyLength);

  fPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorHandler, WarningHandler);
  if (!fPng)
    return false;
  fInfo = png_create_info_struct(fPng);
  if (!fInfo)
  {
    Finish();
    return false;
  }
  png_uint_32 pngWidth = 0, pngHeight = 0;
  // Sizes beyond the int range are refused so that the int casts below hold.
  if (!ReadInfo(fPng, fInfo, &fRecord, &pngWidth, &pngHeight, &fBitDepth, &fColorType, &fInterlace) ||
      pngWidth > 0x7FFFFFFF || pngHeight > 0x7FFFFFFF)
  {
    Finish();
    return false;
  }
  fWidth = width = int(pngWidth);
  fHeight = height = int(pngHeight);
  // Adam7 has seven passes; ReadPixels later stores the count that libpng reports.
  fPasses = fInterlace == PNG_INTERLACE_ADAM7 ? 7 : 1;
  return true;
}

bool TPicturePNG::ReadPixels(TFile&, TPictureMEM& picture)
{
  // Needs a successful ReadHeader, and a picture of 4 bytes per pixel with exactly the file's
  // size.
  if (!fPng || !picture.HasPixels() || picture.GetBytesPerPixel() != 4 || picture.GetWidth() != fWidth ||
      picture.GetHeight() != fHeight)
    return false;
  // PNG row r goes to picture row r through GetRow, whatever the picture's memory order.
  std::vector<png_bytep> rows(static_cast<size_t>(fHeight));
  for (int r = 0; r < fHeight; ++r)
    rows[size_t(r)] = picture.GetRow(r);
  // The picture's channel order decides whether libpng swaps to blue first.
  if (!ReadRows(fPng, fInfo, fColorType, fBitDepth, !picture.IsRedFirst(), rows.data(), png_uint_32(fWidth),
                &fPasses))
    return false;

  const int kind = picture.GetTransparency();
  // Grey means the type has neither the colour bit nor the alpha bit.
  const bool grey = (fColorType & PNG_COLOR_MASK_COLOR) == 0 && (fColorType & PNG_COLOR_MASK_ALPHA) == 0;
  if (kind == eTransparencyColorKey && !grey)
  {
    const int key = picture.GetTransparentColor();
    for (int r = 0; r < fHeight; ++r)
    {
      uint8_t* pixel = rows[size_t(r)];
      for (int i = 0; i < fWidth; ++i, pixel += 4)
      {
        uint8_t red, green, blue, alpha;
        // ReadPixel honours the channel order, so the key is compared with true red, green and
        // blue, and the file's own alpha is replaced.
        picture.ReadPixel(pixel, red, green, blue, alpha);
        pixel[3] = KeyAlpha(true, key, red, green, blue);
      }
    }
  }
  else if (kind == eTransparencyColorKey)
  {
    // Grey files ignore the colour key.
    for (int r = 0; r < fHeight; ++r)
      for (int i = 0; i < fWidth; ++i)
        rows[size_t(r)][4 * i + 3] = 255;
  }
  else if (kind == eTransparencyAlpha)
  {
    // A fully transparent pixel is also given black colour bytes.
    for (int r = 0; r < fHeight; ++r)
    {
      uint8_t* pixel = rows[size_t(r)];
      for (int i = 0; i < fWidth; ++i, pixel += 4)
        if (pixel[3] == 0)
          std::memset(pixel, 0, 4);
    }
  }
  return true;
}

bool TPicturePNG::Finish()
{
  // The info structure is freed together with the read structure; the pointers are cleared so
  // repeated calls do nothing.
  if (fPng)
    png_destroy_read_struct(&fPng, fInfo ? &fInfo : nullptr, nullptr);
  fPng = nullptr;
  fInfo = nullptr;
  return true;
}

bool TPicturePNG::Write(const wxFileName& path, const TPictureMEM& picture, int width, int height,
                        int bytesPerPixel, bool hasAlpha)
{
  const wxString fullPath = path.GetFullPath();
  TFile file;
  // Output goes to a replacement file that takes the path's place only on Commit; after a failure
  // it is closed without being committed.
  if (!file.CreateReplacement(path))
  {
    wxLogWarning("Could not create png-file %s", fullPath);
    return false;
  }
  if (!Encode(&file, WriteCallback, picture, width, height, bytesPerPixel, hasAlpha) || !file.Commit())
  {
    file.Close();
    wxLogWarning("Error writing png-file %s", fullPath);
    return false;
  }
  return true;
}

bool TPicturePNG::WriteToBuffer(TMemoryBuffer& buffer, const TPictureMEM& picture, int width, int height,
                                int bytesPerPixel, bool hasAlpha)
{
  return Encode(&buffer, BufferWriteCallback, picture, width, height, bytesPerPixel, hasAlpha);
}

bool TPicturePNG::Encode(void* target, png_rw_ptr write, const TPictureMEM& picture, int width, int height,
                         int bytesPerPixel, bool hasAlpha)
{
  // Only what the picture holds can be written.
  if (!picture.HasPixels() || width <= 0 || height <= 0 || width > picture.GetWidth() ||
      height > picture.GetHeight() || bytesPerPixel != picture.GetBytesPerPixel())
    return false;

  // Without alpha, up to 256 colours in order of first appearance.
  std::unordered_map<uint32_t, uint8_t> indices;
  std::vector<png_color> palette;
  if (!hasAlpha)
  {
    // The scan stops at 256 entries, so a picture with exactly 256 colours is written as RGB.
    for (int r = 0; r < height && palette.size() < 256; ++r)
    {
      const uint8_t* pixel = picture.GetRow(r);
      for (int i = 0; i < width && palette.size() < 256; ++i)
      {
        uint8_t red, green, blue, alpha;
        pixel = picture.ReadPixel(pixel, red, green, blue, alpha);
        // Only a new colour is inserted, and it gets the current palette size: colours A, B, A
        // give A 0 and B 1.
        if (indices.emplace(uint32_t(red | green << 8 | blue << 16), uint8_t(palette.size())).second)
          palette.push_back(png_color{red, green, blue});
      }
    }
  }

  const bool keyed = picture.GetTransparency() == eTransparencyColorKey;
  const int key = picture.GetTransparentColor();
  TWriteSetup setup{width, height, PNG_COLOR_TYPE_RGB, nullptr, 0, nullptr, nullptr, fQuickCompression};
  std::vector<png_byte> paletteAlpha;
  png_color_16 keyColor{};
  if (!hasAlpha && palette.size() < 256)
  {
    setup.colorType = PNG_COLOR_TYPE_PALETTE;
    setup.palette = palette.data();
    setup.paletteSize = int(palette.size());
    if (keyed)
    {
      for (const png_color& entry : palette)
        paletteAlpha.push_back(KeyAlpha(true, key, entry.red, entry.green, entry.blue));
      setup.paletteAlpha = paletteAlpha.data();
    }
  }
  else
  {
    setup.colorType = hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    // The key red | green << 8 | blue << 16 is split back into channels: 0xFF00FF gives red 255,
    // green 0, blue 255.
    if (keyed && !hasAlpha)
    {
      keyColor.red = png_uint_16(key & 0xFF);
      keyColor.green = png_uint_16((key >> 8) & 0xFF);
      keyColor.blue = png_uint_16((key >> 16) & 0xFF);
      setup.keyColor = &keyColor;
    }
  }

  // Each batch row has room for 4 bytes per pixel, which is enough for any of the three colour
  // types.
  std::vector<png_byte> rowBuffer(size_t(width) * 4 * kRowBatch);
  png_bytep rowPointers[kRowBatch];
  for (int k = 0; k < kRowBatch; ++k)
    rowPointers[k] = rowBuffer.data() + size_t(k) * size_t(width) * 4;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorHandler, WarningHandler);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // WriteImage runs only when both structures exist, and whichever of them was created is freed
  // afterwards.
  const bool written =
      png && info && WriteImage(png, info, target, write, &setup, &picture, &indices, rowPointers);
  if (png)
    png_destroy_write_struct(&png, info ? &info : nullptr);
  return written;
}
