/*
 * Builds and reads picture data for tests. Shell helpers run ImageMagick's convert or djpeg and
 * parse their PAM or PPM/PGM output into RGBA images. DecodePicture fills the same TRgbaImage
 * through TPictureIO, so the two results can be compared with FirstDifference. Byte builders
 * assemble PCX and GIF files field by field. ConvertReferences writes a temporary .pam file next
 * to each source, reads it back through ParsePam and then removes it, while GifFile takes its data
 * from GifImageData and its tables in GifColorTable's form.
 */
#include "support/graphics/picture_fixtures.h"

#include "graphics/picture_io.h"
#include "support/test_paths.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

bool RunShell(const std::string& command)
{
  // std::system runs the command through the shell, and any non-zero result counts as failure,
  // including a shell that could not start.
  return std::system(command.c_str()) == 0;
}

bool HasProgram(const std::string& name)
{
  // command -v is the POSIX shell lookup; its output and errors are discarded, so only the exit
  // status decides.
  return RunShell("command -v " + name + " >/dev/null 2>&1");
}

uint32_t TRgbaImage::At(int x, int y) const
{
  // Bytes are packed little-endian with red in the low byte, so 10,20,30,255 give 0xFF1E140A; x
  // and y must lie inside the image because they are not checked.
  const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return uint32_t(rgba[i]) | uint32_t(rgba[i + 1]) << 8 | uint32_t(rgba[i + 2]) << 16 |
         uint32_t(rgba[i + 3]) << 24;
}

namespace {

std::string Capture(const std::string& command)
{
  std::string output;
  // Reads the command's standard output in 64 KiB blocks. When pclose reports a non-zero status,
  // the partial output is dropped, so a failed command and a silent one both return an empty
  // string.
  if (std::FILE* pipe = popen(command.c_str(), "r"))
  {
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof(block), pipe)) > 0)
      output.append(block, n);
    if (pclose(pipe) != 0)
      output.clear();
  }
  return output;
}

} // namespace

// The pixels of a PAM file (1 to 4 channels, 8 or 16 bits; 16-bit samples
// rounded to 8 bits as v / 257).
TRgbaImage ParsePam(const std::string& bytes)
{
  const size_t end = bytes.find("ENDHDR\n");
  // The bytes must start with the P7 magic and contain the ENDHDR line; otherwise the empty result
  // marks the input as not PAM.
  if (bytes.compare(0, 3, "P7\n") != 0 || end == std::string::npos)
    return {};
  std::istringstream header(bytes.substr(0, end));
  std::string word;
  int width = 0, height = 0, channels = 0, maximum = 0;
  // The header is read as whitespace-separated words and only the four size fields are taken;
  // TUPLTYPE and other words match none of them and are skipped.
  while (header >> word)
  {
    if (word == "WIDTH")
      header >> width;
    else if (word == "HEIGHT")
      header >> height;
    else if (word == "DEPTH")
      header >> channels;
    else if (word == "MAXVAL")
      header >> maximum;
  }
  // PAM stores samples above 255 as two big-endian bytes.
  const size_t sampleBytes = maximum > 255 ? 2 : 1;
  // Pixel data starts right after ENDHDR and its newline, which are 7 bytes.
  const size_t start = end + 7;
  const size_t count = size_t(width) * size_t(height);
  // The data must fill exactly the size the header gives, so truncated or padded files are
  // rejected.
  if (channels < 1 || channels > 4 || bytes.size() != start + count * size_t(channels) * sampleBytes)
    return {};
  auto sample = [&](size_t index)
  {
    if (sampleBytes == 1)
      return uint8_t(bytes[start + index]);
    // Rounds v / 257 to the nearest value as (2v + 257) / 514, so 65535 gives 255, 129 gives 1 and
    // 128 gives 0.
    const unsigned value =
        unsigned(uint8_t(bytes[start + 2 * index])) << 8 | uint8_t(bytes[start + 2 * index + 1]);
    return uint8_t((value * 2 + 257) / 514);
  };
  TRgbaImage image{width, height, {}};
  image.rgba.reserve(count * 4);
  // One or two channels are grey and are copied into red, green and blue. With two or four
  // channels the last one is alpha; otherwise alpha is 255.
  const bool grey = channels <= 2;
  const bool alpha = channels == 2 || channels == 4;
  for (size_t i = 0; i < count; ++i)
  {
    const size_t first = i * size_t(channels);
    for (int c = 0; c < 3; ++c)
      image.rgba.push_back(sample(first + (grey ? 0 : size_t(c))));
    image.rgba.push_back(alpha ? sample(first + size_t(channels) - 1) : 255);
  }
  return image;
}

std::vector<TRgbaImage> ConvertReferences(const std::vector<std::string>& paths,
                                          const std::vector<int>& depths)
{
  // One convert process writes a PAM file of each picture's first image.
  std::string command = "convert -respect-parentheses";
  // Each picture sits in its own parenthesised group. [0] picks its first frame, -write saves it
  // as PAM next to the source, and +delete drops it so the next group starts empty. depths needs
  // at least as many entries as paths.
  for (size_t i = 0; i < paths.size(); ++i)
    command += " \\( " + ShellQuote(paths[i] + "[0]") + " -colorspace sRGB -depth " + std::to_string(depths[i]) + " -write " +
               ShellQuote("pam:" + paths[i] + ".pam") + " +delete \\)";
  // The trailing one-pixel canvas, written to null:, gives convert a final image and an output
  // without creating any file.
  command += " -size 1x1 xc:none null: 2>/dev/null";
  std::vector<TRgbaImage> images(paths.size());
  // If convert fails, every entry stays an empty image. Otherwise each .pam file is parsed and
  // removed, and one that does not parse stays empty.
  if (RunShell(command))
    for (size_t i = 0; i < paths.size(); ++i)
    {
      images[i] = ParsePam(ReadFileBytes(paths[i] + ".pam"));
      std::remove((paths[i] + ".pam").c_str());
    }
  return images;
}

TRgbaImage ConvertReference(const std::string& path)
{
  // front() always exists because the result has one entry per path.
  return ConvertReferences({path}, {8}).front();
}

TRgbaImage DjpegReference(const std::string& path)
{
  // djpeg writes PPM for colour and PGM for greyscale; a failed run leaves bytes empty, and then
  // the header read fails.
  const std::string bytes = Capture("djpeg " + ShellQuote(path) + " 2>/dev/null");
  std::istringstream header(bytes);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  if (!(header >> magic >> width >> height >> maximum) || (magic != "P6" && magic != "P5"))
    return {};
  const int channels = magic == "P6" ? 3 : 1;
  // One whitespace byte separates the maximum value from the pixels, hence the + 1.
  const size_t start = size_t(header.tellg()) + 1;
  // The size check assumes one byte per sample, so any other layout returns an empty image.
  if (bytes.size() != start + size_t(width) * size_t(height) * channels)
    return {};
  TRgbaImage image{width, height, {}};
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
  {
    for (int c = 0; c < 3; ++c)
      image.rgba.push_back(uint8_t(bytes[start + i * channels + (channels == 3 ? c : 0)]));
    image.rgba.push_back(255);
  }
  return image;
}

bool DecodePicture(const std::string& path, TRgbaImage& image, int kind, int key)
{
  TPictureIO picture;
  // The transparency is set before Load so that the decoder applies it while reading.
  picture.SetTransparency(kind, key);
  if (!picture.Load(wxFileName(wxString::FromUTF8(path)), LOAD_MODE_PIXELS_ONLY))
    return false;
  image.width = picture.GetWidth();
  image.height = picture.GetHeight();
  image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
  uint8_t* out = image.rgba.data();
  for (int r = 0; r < image.height; ++r)
  {
    // ReadPixel writes one pixel's RGBA and returns where the next pixel starts, so each row is
    // walked from GetRow's pointer.
    const uint8_t* pixel = picture.GetRow(r);
    for (int i = 0; i < image.width; ++i, out += 4)
      pixel = picture.ReadPixel(pixel, out[0], out[1], out[2], out[3]);
  }
  return true;
}

std::string FirstDifference(const TRgbaImage& actual, const TRgbaImage& expected)
{
  char text[160];
  // A size mismatch is reported before any pixel. Pixels are scanned row by row, so the one
  // reported is the first in reading order.
  if (actual.width != expected.width || actual.height != expected.height)
  {
    std::snprintf(text, sizeof(text), "size %dx%d, expected %dx%d", actual.width, actual.height,
                  expected.width, expected.height);
    return text;
  }
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x)
      if (actual.At(x, y) != expected.At(x, y))
      {
        std::snprintf(text, sizeof(text), "pixel (%d,%d) is %08x, expected %08x", x, y, actual.At(x, y),
                      expected.At(x, y));
        return text;
      }
  return "";
}

std::string LE16(int value)
{
  // Writes a little-endian 16-bit field, so 300 becomes the bytes 0x2C, 0x01.
  return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)};
}

std::string PcxFile(int width, int height, int planes, int bytesPerLine, const std::string& data,
                    const std::vector<uint32_t>& palette, bool marker)
{
  // A fixed 128-byte PCX header: manufacturer 10, version 5, run-length encoding 1 and 8 bits per
  // pixel per plane; every other field stays zero.
  std::string header(128, '\0');
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  // The image window is stored as inclusive maxima from origin 0, so a 4-pixel width writes 3.
  header.replace(8, 2, LE16(width - 1));
  header.replace(10, 2, LE16(height - 1));
  header[65] = char(planes);
  header.replace(66, 2, LE16(bytesPerLine));
  std::string file = header + data;
  if (planes == 1)
  {
    // With one plane, a 256-colour palette follows the data after the 12 marker byte; with marker
    // false, a 0 is written there instead.
    file += char(marker ? 12 : 0);
    for (int i = 0; i < 256; ++i)
    {
      // Entries past the given palette are black, and each colour goes out as red, green, blue,
      // starting from the low byte.
      const uint32_t color = i < int(palette.size()) ? palette[size_t(i)] : 0;
      file += char(color & 0xFF);
      file += char((color >> 8) & 0xFF);
      file += char((color >> 16) & 0xFF);
    }
  }
  return file;
}

std::string GifColorTable(const std::vector<uint32_t>& colors)
{
  // Writes three bytes per entry, in red, green, blue order. The table is not padded to a power of
  // two; the caller chooses the count.
  std::string table;
  for (uint32_t color : colors)
  {
    table += char(color & 0xFF);
    table += char((color >> 8) & 0xFF);
    table += char((color >> 16) & 0xFF);
  }
  return table;
}

std::string GifImageData(int minCodeSize, const std::vector<int>& indices, bool endCode)
{
  // Every index is sent as a root code; a clear code before the table
  // would grow keeps the code width at minCodeSize + 1.
  const int clear = 1 << minCodeSize;
  const int width = minCodeSize + 1;
  // This is how many codes the decoder may add after a clear before the next code would need width
  // + 1 bits. For minCodeSize 8 it is 512 - 258 - 1 = 253 indices per clear.
  const int roomBeforeGrowth = (1 << width) - (clear + 2) - 1;
  std::vector<int> codes{clear};
  int sinceClear = 0;
  for (int index : indices)
  {
    if (sinceClear == roomBeforeGrowth)
    {
      codes.push_back(clear);
      sinceClear = 0;
    }
    codes.push_back(index);
    ++sinceClear;
  }
  // The end code is clear + 1; without endCode, the stream stops right after the last index.
  if (endCode)
    codes.push_back(clear + 1);
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  // Codes are packed least significant bit first. bits holds at most 7 leftover bits plus one
  // code.
  for (int code : codes)
  {
    bits |= uint32_t(code) << count;
    count += width;
    while (count >= 8)
    {
      bytes += char(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  }
  // The last partial byte is written with its high bits zero.
  if (count > 0)
    bytes += char(bits & 0xFF);
  // The data starts with the minimum code size byte, then sub-blocks of at most 255 bytes, each
  // after its length byte, then a zero terminator. For example, 600 coded bytes give blocks of
  // 255, 255 and 90.
  std::string blocks(1, char(minCodeSize));
  for (size_t i = 0; i < bytes.size(); i += 255)
  {
    const std::string part = bytes.substr(i, 255);
    blocks += char(part.size());
    blocks += part;
  }
  blocks += '\0';
  return blocks;
}

std::string GifFile(int width, int height, const std::vector<uint32_t>& global, const std::string& blocks,
                    int imageFlags, const std::vector<uint32_t>& local, const std::string& data)
{
  // Returns the smallest n for which 2^(n+1) entries cover size: 4 colours give 1, and 5 give 2,
  // which has room for 8.
  auto tableBits = [](size_t size)
  {
    int bits = 0;
    while ((2u << bits) < size)
      ++bits;
    return bits;
  };
  std::string file = "GIF89a" + LE16(width) + LE16(height);
  // Logical screen descriptor: the packed byte carries the global-table flag 0x80 and the table
  // size, followed by a background index and aspect ratio, both 0.
  file += char(global.empty() ? 0 : 0x80 | tableBits(global.size()));
  file += std::string("\0\0", 2) + GifColorTable(global) + blocks;
  // The image descriptor is placed at 0,0 and covers the whole screen. The local table bits are
  // ORed into imageFlags, and the image data and the 0x3B trailer follow.
  file += "\x2C" + LE16(0) + LE16(0) + LE16(width) + LE16(height);
  file += char(imageFlags | (local.empty() ? 0 : 0x80 | tableBits(local.size())));
  file += GifColorTable(local) + data + "\x3B";
  return file;
}
