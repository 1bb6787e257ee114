// Bounded fuzzing of the decoders the program runs on untrusted bytes: GIF
// and PCX (our own code) and the PNG header with its protected size. Each
// run mutates small valid files with a fixed seed and decodes every
// mutation into a small pixel pool; a mutation may load or fail, but never
// crash, hang or write outside the picture.
#include "graphics/picture_io.h"
#include "graphics/picture_png.h"
#include "graphics/pixel_pool.h"
#include "platform/log.h"
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

constexpr int kIterations = 1000;
// Each decoder stops early after this long (slow sanitizer builds).
constexpr auto kTimeLimit = std::chrono::seconds(2);

class PictureFuzz : public ::testing::Test
{
protected:
  PictureFuzz() { fPool.Allocate(512 * 1024); }

  // Decodes the bytes as a file of the extension into the pool; whether it
  // loaded.
  bool Decode(const std::string& extension, const std::string& bytes)
  {
    const std::string path = fDir.File("fuzz." + extension);
    WriteFileBytes(path, bytes);
    TPictureIO picture;
    picture.SetPixelPool(&fPool);
    const bool loaded = picture.Load(wxFileName(wxString::FromUTF8(path)), LOAD_MODE_PIXELS_ONLY);
    if (loaded)
    {
      EXPECT_LE(int64_t(picture.GetStride()) * picture.GetHeight(), int64_t(fPool.GetSize()));
      EXPECT_EQ(picture.GetPixels(), fPool.GetData());
    }
    return loaded;
  }

  // One to four mutations: bytes replaced by random or boundary values, a
  // cut, a copied slice, inserted bytes. Mutations land in the first
  // `focus` bytes when focus is not 0.
  std::string Mutate(const std::string& seed, size_t focus = 0)
  {
    std::string bytes = seed;
    const int count = 1 + int(fRandom() % 4);
    static const uint8_t kBoundary[] = {0x00, 0x01, 0x02, 0x0A, 0x0C, 0x21, 0x2C,
                                        0x3B, 0x7F, 0x80, 0xC0, 0xC1, 0xFE, 0xFF};
    for (int i = 0; i < count && !bytes.empty(); ++i)
    {
      const size_t range = focus && focus < bytes.size() ? focus : bytes.size();
      const size_t at = fRandom() % range;
      switch (fRandom() % 6)
      {
      case 0:
      case 1:
        bytes[at] = char(fRandom());
        break;
      case 2:
        bytes[at] = char(kBoundary[fRandom() % sizeof(kBoundary)]);
        break;
      case 3:
        bytes.resize(at);
        break;
      case 4:
        bytes.insert(at, bytes.substr(fRandom() % bytes.size(), fRandom() % 64));
        break;
      default:
        bytes.insert(at, std::string(1 + fRandom() % 8, char(fRandom())));
        break;
      }
    }
    return bytes;
  }

  // Runs the mutations of the seeds; returns how many loaded.
  int Run(const std::string& extension, const std::vector<std::string>& seeds, size_t focus = 0,
          std::string (*repair)(std::string) = nullptr)
  {
    TLogCapture quiet;
    for (const std::string& seed : seeds)
      EXPECT_TRUE(Decode(extension, seed)) << "a seed of " << extension << " does not load";
    const auto start = std::chrono::steady_clock::now();
    int loaded = 0;
    for (int i = 0; i < kIterations && std::chrono::steady_clock::now() - start < kTimeLimit; ++i)
    {
      std::string bytes = Mutate(seeds[size_t(i) % seeds.size()], i % 2 ? focus : 0);
      if (repair && i % 3 != 0)
        bytes = repair(bytes);
      loaded += Decode(extension, bytes) ? 1 : 0;
    }
    return loaded;
  }

  TTempDir fDir;
  TPixelPool fPool;
  std::mt19937 fRandom{20240611};
};

std::vector<uint32_t> Colors(int count)
{
  std::vector<uint32_t> colors;
  for (int i = 0; i < count; ++i)
    colors.push_back(uint32_t(i * 0x010203));
  return colors;
}

std::vector<int> Indices(int count, int modulo)
{
  std::vector<int> indices;
  for (int i = 0; i < count; ++i)
    indices.push_back((i * 7 + i / 5) % modulo);
  return indices;
}

// A PNG written by the program's own writer.
std::string WrittenPng(const std::string& path, int width, int height, bool alpha, int colors)
{
  TPictureIO picture;
  picture.SetImageSize(width, height);
  picture.AllocatePixels(alpha);
  for (int y = 0; y < height; ++y)
  {
    uint8_t* pixel = picture.GetRow(y);
    for (int x = 0; x < width; ++x)
      pixel = picture.WritePixel(pixel, uint8_t((x * 37 + y) % colors), uint8_t(y * 11), uint8_t(x),
                                 uint8_t(x * y));
  }
  picture.SetHasAlpha(alpha);
  picture.SaveAsPNG(wxFileName(wxString::FromUTF8(path)));
  return ReadFileBytes(path);
}

// The IHDR chunk's CRC made right again, so that mutated header fields
// reach the decoder instead of the CRC check.
std::string RepairHeaderCrc(std::string bytes)
{
  if (bytes.size() >= 33 && bytes.compare(12, 4, "IHDR") == 0)
  {
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
      bytes[size_t(29 + i)] = char((crc >> (24 - 8 * i)) & 0xFF);
  }
  return bytes;
}

} // namespace

TEST_F(PictureFuzz, GifDecoder)
{
  const std::vector<std::string> seeds{
      GifFile(9, 7, Colors(4), "", 0, {}, GifImageData(2, Indices(63, 4))),
      GifFile(6, 10, Colors(256), std::string("\x21\xF9\x04\x00\x2C\x00\x00", 8), 0x40, Colors(16),
              GifImageData(4, Indices(60, 16))),
      GifFile(5, 3, {}, "\x21\xFE\x02,," + std::string(1, '\0'), 0, Colors(8),
              GifImageData(8, Indices(15, 300))),
  };
  const int loaded = Run("gif", seeds, 40);
  EXPECT_GT(loaded, 0);
}

TEST_F(PictureFuzz, PcxDecoder)
{
  std::string coded;
  for (int i = 0; i < 30; ++i)
    coded += i % 3 ? std::string(1, char(i)) : std::string("\xC5") + char(i);
  const std::vector<std::string> seeds{
      PcxFile(8, 5, 1, 8, coded, Colors(256)),
      PcxFile(3, 4, 1, 4, std::string(16, '\x02'), Colors(4)),
      PcxFile(4, 3, 3, 4, std::string(36, '\x11')),
  };
  const int loaded = Run("pcx", seeds, 140);
  EXPECT_GT(loaded, 0);
}

TEST_F(PictureFuzz, PngHeader)
{
  const std::vector<std::string> seeds{
      WrittenPng(fDir.File("palette.png"), 7, 5, false, 20),
      WrittenPng(fDir.File("rgb.png"), 23, 3, false, 256),
      WrittenPng(fDir.File("rgba.png"), 4, 9, true, 256),
  };
  // Mutations in the signature and the IHDR chunk, half of them with the
  // chunk's CRC repaired.
  const int loaded = Run("png", seeds, 40, RepairHeaderCrc);
  EXPECT_GT(loaded, 0);
}
