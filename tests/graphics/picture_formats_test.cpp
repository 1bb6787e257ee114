// The picture formats against ImageMagick and djpeg: a corpus made with
// convert decodes pixel for pixel as they decode it, with each format's
// colour-key rules; byte-built PCX and GIF files pin the decoders' edge
// cases; damaged files fail cleanly; PNG entries of packed containers get
// their protected header back.
#include "files/container_registry.h"
#include "files/file.h"
#include "graphics/picture_io.h"
#include "platform/log.h"
#include "support/files/container_fixtures.h"
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{

enum TReference
{
  REFERENCE_CONVERT,    // convert, 8 bits
  REFERENCE_CONVERT_16, // convert, 16 bits rounded to 8
  REFERENCE_DJPEG,
};

// How a format applies a colour key to a decoded pixel.
enum TKeyRule
{
  KEY_ALPHA,        // key colour: alpha 0, colour kept
  KEY_IGNORED,      // grey PNG: alpha always 255
  KEY_PCX_PALETTED, // alpha 0; colour kept for a literal, black for a run
};

struct TCorpusFile
{
  const char* name;
  const char* command; // convert arguments; SRC is the source picture
  TReference reference;
  TKeyRule keyRule;
  bool fileAlpha; // RGBA or grey+alpha PNG: kind 2 after loading
};

const TCorpusFile kCorpus[] = {
    {"grey8.png", "SRC -colorspace gray -define png:color-type=0 -define png:bit-depth=8 PNG:OUT",
     REFERENCE_CONVERT, KEY_IGNORED, false},
    {"grey2.png",
     "SRC -colorspace gray -posterize 4 -define png:color-type=0 -define png:bit-depth=2 PNG:OUT",
     REFERENCE_CONVERT, KEY_IGNORED, false},
    {"greyalpha.png", "SRC -colorspace gray ALPHA -depth 8 -define png:color-type=4 PNG:OUT",
     REFERENCE_CONVERT, KEY_ALPHA, true},
    {"greyalpha16.png", "SRC -colorspace gray ALPHA -define png:color-type=4 PNG:OUT", REFERENCE_CONVERT_16,
     KEY_ALPHA, true},
    {"rgb.png", "SRC PNG24:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"rgba.png", "SRC ALPHA PNG32:OUT", REFERENCE_CONVERT, KEY_ALPHA, true},
    {"palette.png",
     "SRC -colors 40 -fill none -draw 'color 5,5 replace' -draw 'color 30,20 replace' PNG8:OUT",
     REFERENCE_CONVERT, KEY_ALPHA, false},
    {"palette4.png", "SRC -colors 4 PNG8:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"rgb-interlaced.png", "SRC -interlace PNG PNG24:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"palette-interlaced.png", "SRC -colors 30 -interlace PNG PNG8:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"rgb16.png", "SRC16 PNG48:OUT", REFERENCE_CONVERT_16, KEY_ALPHA, false},
    {"rgba16.png", "SRC16 ALPHA PNG64:OUT", REFERENCE_CONVERT_16, KEY_ALPHA, true},
    {"colors2.gif", "SRC -colors 2 GIF:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"colors16.gif", "SRC -colors 16 GIF:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"colors256.gif", "SRC -colors 256 GIF:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"interlaced.gif", "SRC -colors 64 -interlace GIF GIF:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    // A frame delay of 44 puts the byte 0x2C into the graphic control
    // extension; the comment holds commas too.
    {"delay.gif", "-delay 44 SRC -colors 32 GIF:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"comment.gif", "SRC -colors 32 -set comment 'a,b,,c' GIF:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"palette.pcx", "SRC -colors 200 -type Palette PCX:OUT", REFERENCE_CONVERT, KEY_PCX_PALETTED, false},
    {"truecolor.pcx", "SRC -type TrueColor PCX:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
    {"photo.jpg", "SRC -quality 85 JPG:OUT", REFERENCE_DJPEG, KEY_ALPHA, false},
    {"grey.jpg", "SRC -colorspace gray -type Grayscale JPG:OUT", REFERENCE_DJPEG, KEY_ALPHA, false},
    {"column.jpg", "-size 1x5 gradient:red-blue JPG:OUT", REFERENCE_DJPEG, KEY_ALPHA, false},
    // Adobe's inverted CMYK, converted to RGB as ImageMagick does.
    {"cmyk.jpg", "SRC -colorspace CMYK -quality 90 JPG:OUT", REFERENCE_CONVERT, KEY_ALPHA, false},
};

class PictureCorpus : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    if (!HasProgram("convert") || !HasProgram("djpeg"))
      return;
    setenv("MAGICK_THREAD_LIMIT", "1", 0);
    sDir = new TTempDir();
    const std::string source = ShellQuote(sDir->File("source.png"));
    const std::string source16 = ShellQuote(sDir->File("source16.png"));
    // An odd size, many colours, 16-bit samples in source16.
    if (!RunShell("convert -size 61x37 -seed 11 plasma: " + source16) ||
        !RunShell("convert " + source16 + " -depth 8 " + source))
      return;
    // One convert process makes every file of the corpus.
    const std::string alpha = "\\( -size 61x37 gradient: \\) -compose CopyOpacity -composite";
    std::string generate = "convert -respect-parentheses +dither";
    for (const TCorpusFile& file : kCorpus)
    {
      std::string command = file.command;
      auto replace = [&](const std::string& from, const std::string& to)
      {
        const size_t at = command.find(from);
        if (at != std::string::npos)
          command.replace(at, from.size(), to);
      };
      replace("SRC16", source16);
      replace("SRC", source);
      replace("ALPHA", alpha);
      // The last word names the coder and the output: CODER:OUT.
      const size_t last = command.rfind(' ');
      const std::string coder = command.substr(last + 1, command.size() - last - 4);
      command = command.substr(0, last) + " -write " + ShellQuote(coder + sDir->File(file.name)) + " +delete";
      generate += " \\( " + command + " \\)";
    }
    if (!RunShell(generate + " -size 1x1 xc:none null: 2>/dev/null"))
      return;

    std::vector<std::string> paths;
    std::vector<int> depths;
    for (const TCorpusFile& file : kCorpus)
      if (file.reference != REFERENCE_DJPEG)
      {
        paths.push_back(sDir->File(file.name));
        depths.push_back(file.reference == REFERENCE_CONVERT_16 ? 16 : 8);
      }
    std::vector<TRgbaImage> converted = ConvertReferences(paths, depths);
    for (const TCorpusFile& file : kCorpus)
    {
      if (file.reference == REFERENCE_DJPEG)
        sReferences.push_back(DjpegReference(sDir->File(file.name)));
      else
      {
        sReferences.push_back(std::move(converted.front()));
        converted.erase(converted.begin());
      }
    }
    sReady = true;
  }

  static void TearDownTestSuite()
  {
    delete sDir;
    sDir = nullptr;
    sReferences.clear();
    sReady = false;
  }

  void SetUp() override
  {
    if (!sReady)
      BRD_SKIP_TEST("convert and djpeg are needed");
  }

  static const TRgbaImage& Reference(const TCorpusFile& file) { return sReferences[size_t(&file - kCorpus)]; }

  static TTempDir* sDir;
  static std::vector<TRgbaImage> sReferences;
  static bool sReady;
};

TTempDir* PictureCorpus::sDir = nullptr;
std::vector<TRgbaImage> PictureCorpus::sReferences;
bool PictureCorpus::sReady = false;

uint8_t& Channel(TRgbaImage& image, int x, int y, int c)
{
  return image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(c)];
}

} // namespace

TEST_F(PictureCorpus, DecodesAsImageMagickAndDjpegDo)
{
  for (const TCorpusFile& file : kCorpus)
  {
    SCOPED_TRACE(file.name);
    TRgbaImage expected = Reference(file);
    ASSERT_GT(expected.width, 0);
    // Without a colour key: a file with an alpha channel loads with kind 2,
    // which stores fully transparent pixels as 0, 0, 0, 0.
    if (file.fileAlpha)
      for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
          if (Channel(expected, x, y, 3) == 0)
            for (int c = 0; c < 3; ++c)
              Channel(expected, x, y, c) = 0;
    TRgbaImage actual;
    ASSERT_TRUE(DecodePicture(sDir->File(file.name), actual));
    EXPECT_EQ(FirstDifference(actual, expected), "");
  }
}

TEST_F(PictureCorpus, AppliesEachFormatsColourKeyRules)
{
  for (const TCorpusFile& file : kCorpus)
  {
    SCOPED_TRACE(file.name);
    const TRgbaImage reference = Reference(file);
    ASSERT_GT(reference.width, 0);
    // The key is the colour of a pixel in the middle.
    const uint32_t keyPixel = reference.At(reference.width / 2, reference.height / 2);
    const int key = int(keyPixel & 0xFFFFFF);
    TRgbaImage actual;
    ASSERT_TRUE(DecodePicture(sDir->File(file.name), actual, eTransparencyColorKey, key));
    ASSERT_EQ(actual.width, reference.width);
    int keyed = 0;
    for (int y = 0; y < reference.height; ++y)
      for (int x = 0; x < reference.width; ++x)
      {
        const uint32_t want = reference.At(x, y) | 0xFF000000u;
        const uint32_t got = actual.At(x, y);
        const bool isKey = int(want & 0xFFFFFF) == key;
        if (!isKey || file.keyRule == KEY_IGNORED)
        {
          ASSERT_EQ(got, want) << x << "," << y;
          continue;
        }
        ++keyed;
        if (file.keyRule == KEY_PCX_PALETTED)
          ASSERT_TRUE(got == (want & 0xFFFFFF) || got == 0) << x << "," << y;
        else
          ASSERT_EQ(got, want & 0xFFFFFF) << x << "," << y;
      }
    if (file.keyRule != KEY_IGNORED)
    {
      EXPECT_GT(keyed, 0);
    }
  }
}

TEST_F(PictureCorpus, HasAlphaAndTransparencyKindFollowTheFile)
{
  const std::vector<std::pair<std::string, int>> cases{{"rgba.png", eTransparencyAlpha},
                                                       {"greyalpha.png", eTransparencyAlpha},
                                                       {"palette.png", eTransparencyNone},
                                                       {"rgb.png", eTransparencyNone},
                                                       {"colors16.gif", eTransparencyNone}};
  for (const auto& [name, kind] : cases)
  {
    TPictureIO picture;
    ASSERT_TRUE(picture.Load(wxFileName(wxString::FromUTF8(sDir->File(name))), LOAD_MODE_PIXELS_ONLY))
        << name;
    EXPECT_EQ(picture.GetTransparency(), kind) << name;
    EXPECT_EQ(picture.HasAlpha(), kind == eTransparencyAlpha) << name;
  }
  // Kind 2 asked for a file without alpha becomes 0.
  TPictureIO picture;
  picture.SetTransparency(eTransparencyAlpha, 0);
  ASSERT_TRUE(picture.Load(wxFileName(wxString::FromUTF8(sDir->File("photo.jpg"))), LOAD_MODE_PIXELS_ONLY));
  EXPECT_EQ(picture.GetTransparency(), eTransparencyNone);
  EXPECT_EQ(picture.GetImageWidth(), 61);
}

TEST_F(PictureCorpus, TruncatedAndCorruptedFilesFailCleanly)
{
  TLogCapture log;
  for (const TCorpusFile& file : kCorpus)
  {
    SCOPED_TRACE(file.name);
    const std::string bytes = ReadFileBytes(sDir->File(file.name));
    const std::string extension = std::string(file.name).substr(std::string(file.name).rfind('.'));
    const std::string damaged = sDir->File("damaged" + extension);
    // Cut inside the header, inside the data and just before the data end.
    for (size_t length : {size_t(0), size_t(7), size_t(30), bytes.size() / 2, bytes.size() * 9 / 10})
    {
      WriteFileBytes(damaged, bytes.substr(0, length));
      TRgbaImage image;
      EXPECT_FALSE(DecodePicture(damaged, image)) << "cut at " << length;
    }
    // Bytes overwritten in the middle: any result but a crash.
    std::string corrupted = bytes;
    for (size_t i = corrupted.size() / 3; i < corrupted.size() / 3 + 40 && i < corrupted.size(); ++i)
      corrupted[i] = char(corrupted[i] ^ 0x5A);
    WriteFileBytes(damaged, corrupted);
    TRgbaImage image;
    DecodePicture(damaged, image);
  }
}

// ---- PCX edge cases ----

namespace
{

class PictureBytes : public ::testing::Test
{
protected:
  // Decodes the bytes as a file of the name; false when it does not load.
  bool Decode(const std::string& name, const std::string& bytes, TRgbaImage& image, int kind = -1,
              int key = 0)
  {
    WriteFileBytes(fDir.File(name), bytes);
    return DecodePicture(fDir.File(name), image, kind, key);
  }

  std::string Path(const std::string& name) const { return fDir.File(name); }

  TTempDir fDir;
};

const std::vector<uint32_t> kPalette{0x000000, 0x0000FF, 0x00FF00, 0xFF0000,
                                     0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

std::vector<uint32_t> Pixels(const TRgbaImage& image)
{
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      pixels.push_back(image.At(x, y));
  return pixels;
}

constexpr uint32_t kOpaque = 0xFF000000u;

} // namespace

TEST_F(PictureBytes, PcxPaddingAndRunsCutAtTheRowEnd)
{
  TRgbaImage image;
  // Width 3 with 4 bytes per line: the fourth byte of every row is padding.
  ASSERT_TRUE(Decode(
      "pad.pcx", PcxFile(3, 2, 1, 4, std::string("\x01\x02\x03\x07\x04\x05\x06\x07", 8), kPalette), image));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 0xFF, kOpaque | 0xFF00, kOpaque | 0xFF0000,
                                                  kOpaque | 0xFFFF, kOpaque | 0xFF00FF, kOpaque | 0xFFFF00}));

  // A run of 10 that starts two bytes before the row's end fills those two;
  // the next row starts with the next byte of the file.
  ASSERT_TRUE(Decode(
      "run.pcx", PcxFile(4, 2, 1, 4, std::string("\x01\x02\xCA\x03\x04\x05\x06\x07", 8), kPalette), image));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 0xFF, kOpaque | 0xFF00, kOpaque | 0xFF0000,
                                                  kOpaque | 0xFF0000, kOpaque | 0xFFFF, kOpaque | 0xFF00FF,
                                                  kOpaque | 0xFFFF00, kOpaque | 0xFFFFFF}));

  // A run of count 0 writes nothing.
  ASSERT_TRUE(Decode("zero.pcx", PcxFile(2, 1, 1, 2, std::string("\xC0\x05\x01\x02", 4), kPalette), image));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 0xFF, kOpaque | 0xFF00}));
}

TEST_F(PictureBytes, PcxColourKeyOnLiteralsRunsAndPlanes)
{
  TRgbaImage image;
  // Key blue (palette entry 3): a literal keeps its colour, a run is black.
  ASSERT_TRUE(Decode("key.pcx", PcxFile(4, 1, 1, 4, std::string("\x03\xC2\x03\x01", 4), kPalette), image,
                     eTransparencyColorKey, 0xFF0000));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF0000, 0, 0, kOpaque | 0xFF}));
  // Three planes: red, green, blue lines of one row; the key keeps colour.
  const std::string planes =
      std::string("\x0A\xC1\xFF", 3) + std::string("\x14\x00", 2) + std::string("\x1E\x00", 2);
  ASSERT_TRUE(Decode("planes.pcx", PcxFile(2, 1, 3, 2, planes), image, eTransparencyColorKey, 0x0000FF));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 0x1E140A, 0x0000FF}));
}

TEST_F(PictureBytes, PcxDamagedHeadersAndDataFail)
{
  TLogCapture log;
  TRgbaImage image;
  const std::string data("\x01\x02\x03\x04", 4);
  // No palette marker: the header fails, named with the file's path.
  EXPECT_FALSE(Decode("nomarker.pcx", PcxFile(2, 2, 1, 2, data, kPalette, false), image));
  // Bytes per line of 0 or below the width; data that ends early (one row
  // of three), also inside a run.
  EXPECT_FALSE(Decode("zero.pcx", PcxFile(2, 2, 1, 0, data, kPalette), image));
  EXPECT_FALSE(Decode("narrow.pcx", PcxFile(4, 1, 1, 3, data, kPalette), image));
  EXPECT_FALSE(Decode("short.pcx", PcxFile(2, 3, 1, 2, data, kPalette), image));
  EXPECT_FALSE(Decode("shortrun.pcx", PcxFile(2, 3, 1, 2, data + "\xC5", kPalette), image));
  EXPECT_FALSE(Decode("shortplanes.pcx", PcxFile(2, 2, 3, 2, data), image));
  EXPECT_FALSE(Decode("tiny.pcx", std::string(60, '\x0A'), image));
  EXPECT_EQ(log.GetTexts(),
            (std::vector<std::string>{
                "Error reading the header of image " + Path("nomarker.pcx"),
                "Error reading data from image zero.pcx", "Error reading data from image narrow.pcx",
                "Error reading data from image short.pcx", "Error reading data from image shortrun.pcx",
                "Error reading data from image shortplanes.pcx",
                "Error reading the header of image " + Path("tiny.pcx")}));
}

// ---- GIF edge cases ----

TEST_F(PictureBytes, GifLocalTableAndInterlacedRowOrder)
{
  TRgbaImage image;
  // A local table of 4 entries: 12 bytes, then the code size.
  const std::vector<uint32_t> local{0x000001, 0x000002, 0x000003, 0x000004};
  ASSERT_TRUE(Decode("local.gif", GifFile(2, 1, {}, "", 0, local, GifImageData(2, {3, 1})), image));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 4, kOpaque | 2}));

  // Ten rows interlaced: rows are filled in the order 0, 8, 4, 2, 6, 1, 3,
  // 5, 7, 9.
  std::vector<uint32_t> colors;
  for (int i = 0; i < 16; ++i)
    colors.push_back(uint32_t(i * 10));
  ASSERT_TRUE(Decode("interlaced.gif",
                     GifFile(1, 10, colors, "", 0x40, {}, GifImageData(4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})),
                     image));
  const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(image.At(0, order[k]), kOpaque | uint32_t(k * 10)) << "row " << order[k];
}

TEST_F(PictureBytes, GifBlocksBeforeTheImageAreWalked)
{
  TRgbaImage image;
  const std::vector<uint32_t> table{0x112233, 0x445566};
  // A graphic control extension with a delay of 44 (0x2C), a comment of
  // commas and an unknown extension of two sub-blocks.
  const std::string blocks = std::string("\x21\xF9\x04\x00\x2C\x00\x00\x00", 9) + "\x21\xFE\x03,,," +
                             std::string(1, '\0') + std::string("\x21\x01\x02\x2C\x2C\x01\x2C\x00", 8);
  ASSERT_TRUE(Decode("blocks.gif", GifFile(2, 1, table, blocks, 0, {}, GifImageData(2, {1, 0})), image));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 0x445566, kOpaque | 0x112233}));

  // The trailer, or the end of the file, before any image.
  EXPECT_FALSE(Decode("trailer.gif", "GIF89a" + LE16(1) + LE16(1) + std::string("\0\0\0\x3B\x2C", 5), image));
  EXPECT_FALSE(
      Decode("eof.gif", "GIF89a" + LE16(1) + LE16(1) + std::string("\0\0\0\x21\xFE\x05,,", 8), image));
}

TEST_F(PictureBytes, GifCodeSizesPaletteBoundsAndEarlyEnds)
{
  TLogCapture log;
  TRgbaImage image;
  const std::vector<uint32_t> two{0x0000AA, 0x00BB00};
  // Code sizes 1 and 10 are refused by the header.
  for (int size : {1, 10})
  {
    std::string data = GifImageData(2, {0});
    data[0] = char(size);
    EXPECT_FALSE(Decode("size.gif", GifFile(1, 1, two, "", 0, {}, data), image)) << size;
  }
  // Indices past the table (3 with two entries, 300 with a code size of
  // 9) show entry 0.
  ASSERT_TRUE(Decode("bounds.gif", GifFile(3, 1, two, "", 0, {}, GifImageData(2, {3, 1, 0})), image));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 0xAA, kOpaque | 0xBB00, kOpaque | 0xAA}));
  ASSERT_TRUE(Decode("nine.gif", GifFile(2, 1, two, "", 0, {}, GifImageData(9, {300, 1})), image));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 0xAA, kOpaque | 0xBB00}));

  // An end code before the last pixel: the rest is cleared.
  ASSERT_TRUE(Decode("early.gif", GifFile(2, 2, two, "", 0, {}, GifImageData(2, {1, 1, 1})), image));
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{kOpaque | 0xBB00, kOpaque | 0xBB00, kOpaque | 0xBB00, 0}));
  // Data that ends (a block terminator, or the file) before the last pixel
  // fails.
  EXPECT_FALSE(Decode("short.gif", GifFile(2, 2, two, "", 0, {}, GifImageData(2, {1, 1}, false)), image));
  const std::string whole = GifFile(8, 8, two, "", 0, {}, GifImageData(2, std::vector<int>(64, 1)));
  EXPECT_FALSE(Decode("cut.gif", whole.substr(0, whole.size() - 8), image));
  const std::string header = "Error reading the header of image " + Path("size.gif");
  EXPECT_EQ(log.GetTexts(),
            (std::vector<std::string>{header, header, "Error reading data from image short.gif",
                                      "Error reading data from image cut.gif"}));
}

// ---- JPEG ----

TEST_F(PictureBytes, JpegErrorsReturnInsteadOfEndingTheProgram)
{
  TRgbaImage image;
  EXPECT_FALSE(Decode("empty.jpg", "", image));
  EXPECT_FALSE(Decode("text.jpg", "this is no picture at all", image));
  EXPECT_FALSE(Decode("marker.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x02\xFF\xD9", 8), image));
}

// ---- PNG in packed containers ----

TEST_F(PictureBytes, ProtectedPngHeadersOfContainerEntriesAreRestored)
{
  if (!HasProgram("convert"))
    BRD_SKIP_TEST("convert is needed");
  ASSERT_TRUE(RunShell("convert -size 23x17 -seed 5 plasma: -depth 8 PNG24:" + ShellQuote(Path("hall.png"))));
  const std::string png = ReadFileBytes(Path("hall.png"));
  TRgbaImage plain;
  ASSERT_TRUE(DecodePicture(Path("hall.png"), plain));

  const std::string container = Path("pictures.sav");
  std::filesystem::create_directory(Path("entries"));
  const std::vector<std::string> names = ComposeContainer(
      Path("entries"), container, {{"hall.png", png, 0x08}, {"plain.png", png, 0}}, "secret", 4);
  ASSERT_EQ(names.size(), 2u);
  ASSERT_TRUE(OpenSaveGameContainer(wxFileName(wxString::FromUTF8(container)), "secret"));

  // The stored entry's width and height are scrambled...
  TContainerPtr opened = FindContainer({0, -1, 4});
  ASSERT_TRUE(opened);
  const std::string stored = ReadFileBytes(container).substr(size_t(opened->GetEntry(0).offset), png.size());
  EXPECT_NE(stored.substr(16, 8), png.substr(16, 8));
  EXPECT_EQ(stored.substr(24), png.substr(24));
  // ...and come back while the picture is read.
  for (const std::string& name : names)
  {
    TRgbaImage image;
    ASSERT_TRUE(DecodePicture(name, image)) << name;
    EXPECT_EQ(FirstDifference(image, plain), "") << name;
  }
  // Read through a plain path, the stored bytes are not unscrambled.
  WriteFileBytes(Path("stored.png"), stored);
  TRgbaImage image;
  EXPECT_FALSE(DecodePicture(Path("stored.png"), image));
  TContainerRegistry::Get().Clear();
}
