// Pictures on the renderer: cache keys, formats by extension, loading
// modes, shared textures, failed loads, draw rectangles, hit tests, render
// textures and PNG writing.
#include "graphics/graphics_interface.h"
#include "graphics/paint_control.h"
#include "graphics/picture_format.h"
#include "graphics/picture_io.h"
#include "graphics/picture_mem.h"
#include "graphics/sprite_texture.h"
#include "platform/log.h"
#include "support/graphics/picture_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Reads the bytes of the string as UTF-8 when building the wxFileName, so temporary paths with
// non-ASCII characters reach the picture code unchanged.
wxFileName Path(const std::string& path)
{
  return wxFileName(wxString::FromUTF8(path));
}

class PictureIO : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Each test in this fixture makes its pictures with ImageMagick's convert, so the whole
    // fixture is skipped rather than failed where the program is absent.
    if (!HasProgram("convert"))
      BRD_SKIP_TEST("ImageMagick's convert is needed");
  }

  // A picture file made by convert from the arguments (the prefix names the
  // coder, as in PNG32:).
  std::string Make(const std::string& name, const std::string& arguments, const std::string& prefix = "")
  {
    // The prefix goes in front of the output path because convert takes the coder from it. For
    // example, PNG32: forces an alpha channel in the alternate-PNG test.
    const std::string path = fDir.File(name);
    // EXPECT rather than ASSERT: a failed convert still returns the path, and the load assertions
    // that follow then fail on the missing file.
    EXPECT_TRUE(RunShell("convert " + arguments + " " + ShellQuote(prefix + path)));
    return path;
  }

  TTempDir fDir;
  // Declared after fDir, so it is destroyed first, while the temporary files still exist. The
  // pictures below are never handed this object, yet its recorded calls are what the tests check.
  TRecordingGraphics fRenderer;
};

} // namespace

TEST(PictureFormats, ChosenByTheFirstThreeLettersOfTheExtension)
{
  // Only the first three letters count, in any case. So "pngx" is PNG, "jpeg" gives "jpe" and no
  // format, "pn" is too short, and "bmp" has no format at all.
  const std::vector<std::pair<std::string, int>> cases{
      {"png", TPictureFormat::FORMAT_PNG},   {"Png", TPictureFormat::FORMAT_PNG},
      {"pngx", TPictureFormat::FORMAT_PNG},  {"JPG", TPictureFormat::FORMAT_JPG},
      {"jpeg", TPictureFormat::FORMAT_NONE}, {"gif", TPictureFormat::FORMAT_GIF},
      {"PcX", TPictureFormat::FORMAT_PCX},   {"bmp", TPictureFormat::FORMAT_NONE},
      {"pn", TPictureFormat::FORMAT_NONE},   {"", TPictureFormat::FORMAT_NONE}};
  for (const auto& [extension, kind] : cases)
  {
    std::unique_ptr<TPictureFormat> format;
    // CreatePictureFormat reports success exactly when it produced a format.
    EXPECT_EQ(CreatePictureFormat(extension, format), kind != TPictureFormat::FORMAT_NONE) << extension;
    // A null format compares as 0 against FORMAT_NONE, so these cases pass only while FORMAT_NONE
    // is 0.
    EXPECT_EQ(format ? format->GetKind() : 0, kind) << extension;
  }
}

TEST(PictureCacheKey, NamesPathMirrorTransparencyKeyAndExactTiles)
{
  TPictureIO picture;
  picture.SetPath(wxFileName("/data/hall.png"));
  // The key is path_mirrored_transparency_colour_exact. A picture with no transparency set yet
  // shows -1 in the third field.
  EXPECT_EQ(picture.GetCacheKey(), "/data/hall.png_0_-1_0_0");
  picture.SetTransparency(eTransparencyColorKey, 0xFF00FF);
  // The colour key 0xFF00FF appears in decimal as 16711935, and the colour-key mode as 1.
  EXPECT_EQ(picture.GetCacheKey(), "/data/hall.png_0_1_16711935_0");
  picture.SetMirrored(true);
  EXPECT_EQ(picture.GetCacheKey(), "/data/hall.png_1_1_16711935_0");
  // The colour counts only for the colour key.
  picture.SetTransparency(eTransparencyNone, 0);
  TPictureIO other;
  other.SetPath(wxFileName("/data/hall.png"));
  other.SetMirrored(true);
  other.SetTransparency(eTransparencyColorKey, 0x123456);
  other.SetTransparency(eTransparencyNone, 0);
  // Switching to eTransparencyNone stores colour 0 and mode 0. So two pictures that once held
  // different key colours end up with the same key and share one cache entry.
  EXPECT_EQ(picture.GetCacheKey(), "/data/hall.png_1_0_0_0");
  EXPECT_EQ(other.GetCacheKey(), picture.GetCacheKey());
  // Exact tiles (particle textures); the file does not exist.
  TPictureIO particle;
  // LoadSprite marks the picture as exact even though the file is missing. That is why the last
  // field of the key is 1.
  EXPECT_FALSE(particle.LoadSprite(wxFileName("/data/missing.png")));
  EXPECT_TRUE(particle.IsExact());
  EXPECT_EQ(particle.GetCacheKey(), "/data/missing.png_0_-1_0_1");
}

TEST_F(PictureIO, LoadingModesAndSharedTextures)
{
  const std::string file = Make("frame.png", "-size 6x4 gradient:red-blue");
  TPictureIO first;
  ASSERT_TRUE(first.Load(Path(file), LOAD_MODE_TEXTURE));
  ASSERT_NE(first.GetTexture(), nullptr);
  EXPECT_FALSE(first.HasPixels());
  EXPECT_EQ(first.GetPixelPool(), nullptr);
  EXPECT_EQ(first.GetTransparency(), eTransparencyNone);
  EXPECT_EQ(first.GetImageWidth(), 6);
  // Six by four pixels at four bytes each: 96 bytes of texture memory.
  EXPECT_EQ(first.GetTextureMemorySize(), 6 * 4 * 4);
  EXPECT_EQ(fRenderer.Texts("CreateTextureSet"),
            (std::vector<std::string>{"CreateTextureSet(#1,6,4,4,24,1,0)"}));
  // The cache holds the second use, so the texture outlives the picture that made it.
  EXPECT_EQ(first.GetTexture()->GetUseCount(), 2); // the picture and the cache

  // The same file and settings share the texture through the cache.
  TPictureIO second;
  // Set explicitly to None, the value the first picture reports after its load. Both pictures then
  // name the same cache entry and share a texture.
  second.SetTransparency(eTransparencyNone, 0);
  ASSERT_TRUE(second.Load(Path(file), LOAD_MODE_TEXTURE));
  EXPECT_EQ(second.GetTexture(), first.GetTexture());
  EXPECT_EQ(second.GetImageHeight(), 4);
  EXPECT_EQ(first.GetTexture()->GetUseCount(), 3);
  // The shared load made no new texture set; the use count rose from 2 to 3 instead.
  EXPECT_EQ(fRenderer.Count("CreateTextureSet"), 1);

  // A mirrored picture gets a texture of its own with mirrored pixels.
  TPictureIO mirrored;
  mirrored.SetMirrored(true);
  mirrored.SetTransparency(eTransparencyNone, 0);
  ASSERT_TRUE(mirrored.Load(Path(file), LOAD_MODE_TEXTURE));
  // Mirroring is part of the cache key, so the mirrored picture cannot reuse the first one's
  // texture.
  ASSERT_NE(mirrored.GetTexture(), first.GetTexture());
  uint32_t left = 0, right = 0;
  ASSERT_TRUE(fRenderer.SampleTexture(first.GetTexture(), 0, 0, left));
  ASSERT_TRUE(fRenderer.SampleTexture(mirrored.GetTexture(), 5, 0, right));
  // With a width of 6, column 0 of the original must match column 5 of the mirrored copy.
  EXPECT_EQ(left, right);

  // Mode 1 keeps the pixels; mode 2 reads pixels only.
  TPictureIO kept;
  ASSERT_TRUE(kept.Load(Path(file), LOAD_MODE_KEEP_PIXELS));
  EXPECT_TRUE(kept.HasPixels());
  EXPECT_NE(kept.GetTexture(), nullptr);
  TPictureIO pixels;
  ASSERT_TRUE(pixels.Load(Path(file), LOAD_MODE_PIXELS_ONLY));
  EXPECT_TRUE(pixels.HasPixels());
  EXPECT_EQ(pixels.GetTexture(), nullptr);
  // In pixel-only mode no texture is made, and the pixels are read into the renderer's picture
  // pool rather than into a heap block.
  EXPECT_EQ(pixels.GetPixels(), fRenderer.GetPicturePool().GetData());

  // Assigning an equal sprite keeps the texture; another one releases it.
  TSprite same(first);
  // Assigning an equal sprite leaves the loaded texture in place.
  first.Assign(same);
  EXPECT_NE(first.GetTexture(), nullptr);
  TSprite moved(first);
  moved.SetPosition({5, 5});
  TSpriteTexture* shared = second.GetTexture();
  // A sprite at another position counts as different, so Assign drops the texture and the image
  // size (width 0).
  first.Assign(moved);
  EXPECT_EQ(first.GetTexture(), nullptr);
  EXPECT_EQ(first.GetImageWidth(), 0);
  // Only second's use and the cache's remain: first released its share of this texture.
  EXPECT_EQ(shared->GetUseCount(), 2);
  second.ReleaseTexture();
  // The cache entry still holds one use, so no FreeTextureSet is issued.
  EXPECT_EQ(shared->GetUseCount(), 1); // only the cache holds it now
  EXPECT_EQ(fRenderer.Count("FreeTextureSet"), 0);
}

TEST_F(PictureIO, ATextureThatCannotBeMadeFailsTheLoad)
{
  const std::string file = Make("huge.png", "-size 3x3 xc:red");
  // The renderer is told to fail texture pages, so the load fails although the file is valid.
  fRenderer.FailPageTextures(1);
  TPictureIO picture;
  EXPECT_FALSE(picture.Load(Path(file), LOAD_MODE_TEXTURE));
  EXPECT_TRUE(picture.IsLoadFailed());
  EXPECT_EQ(picture.GetTexture(), nullptr);
  EXPECT_FALSE(picture.HasPixels());
  // The partly made texture set #1 is freed, and nothing is left live or in the sprite cache.
  EXPECT_EQ(fRenderer.Texts("FreeTextureSet"), (std::vector<std::string>{"FreeTextureSet(#1)"}));
  EXPECT_EQ(fRenderer.LiveTextureCount(), 0);
  EXPECT_EQ(fRenderer.GetSpriteCacheCount(), 0);
}

TEST_F(PictureIO, ExtensionJpegIsNotLoadedAndPngInAnyCaseIs)
{
  Make("photo.jpg", "-size 8x8 xc:orange");
  // Identical bytes under both names, so only the extension decides the outcome.
  std::filesystem::copy_file(fDir.File("photo.jpg"), fDir.File("photo.jpeg"));
  Make("icon.Png", "-size 3x3 xc:green");
  TLogCapture log;
  TPictureIO jpeg, png;
  EXPECT_FALSE(jpeg.Load(Path(fDir.File("photo.jpeg")), LOAD_MODE_TEXTURE));
  EXPECT_TRUE(jpeg.IsLoadFailed());
  EXPECT_TRUE(png.Load(Path(fDir.File("icon.Png")), LOAD_MODE_TEXTURE));
  // The ".jpeg" file is turned away by its extension without any log message.
  EXPECT_TRUE(log.GetTexts().empty());
}

TEST_F(PictureIO, AFailedLoadIsNotTriedAgainUntilCleared)
{
  TPaintControl control;
  control.Reset(100, 100);
  // Draw goes through the current paint control, which needs a size; 100 by 100 is larger than the
  // picture.
  control.MakeCurrent();
  const std::string file = fDir.File("later.png");
  TPictureIO picture;
  picture.SetPath(Path(file));
  // Drawing a picture that is not loaded tries the load once. The missing file sets the failed
  // flag.
  picture.Draw(1.0f, 0xFFFFFF);
  EXPECT_TRUE(picture.IsLoadFailed());
  // The file appears; drawing still does not read it.
  Make("later.png", "-size 4x4 xc:red");
  picture.Draw(1.0f, 0xFFFFFF);
  // Neither Draw nor EnsureLoaded reads the file again while the flag is set, so no texture is
  // made or drawn.
  EXPECT_FALSE(picture.EnsureLoaded(LOAD_MODE_TEXTURE));
  EXPECT_EQ(fRenderer.Count("CreateTextureSet"), 0);
  EXPECT_EQ(fRenderer.Count("DrawTextureSet"), 0);

  // Clear resets the failed flag. The next Draw loads the 4 by 4 file and draws it at its full
  // size.
  picture.Clear();
  picture.Draw(1.0f, 0xFFFFFF);
  EXPECT_FALSE(picture.IsLoadFailed());
  EXPECT_EQ(fRenderer.Texts("DrawTextureSet"),
            (std::vector<std::string>{"DrawTextureSet(#1,(0,0,4,4),(0,0,4,4),1,0xffffff)"}));
}

TEST_F(PictureIO, PoolTooSmallAndDamagedDataAreReported)
{
  TLogCapture log;
  // 40 x 40 pixels of three planes: 6400 bytes of pixel memory.
  const std::string big = fDir.File("big.pcx");
  // 40 × 40 × 3 = 4800 bytes of pixel data in the file. The pixel memory needed is 6400 bytes, as
  // the comment above says.
  const std::string bytes = PcxFile(40, 40, 3, 40, std::string(40 * 40 * 3, '\x10'));
  WriteFileBytes(big, bytes);
  {
    // While this renderer exists, its 1 KB pool is the one the load finds, as the message below
    // shows. 6400 bytes are reported as 6 KB, rounded down from 6.25.
    TRecordingGraphics tiny(1);
    TPictureIO picture;
    EXPECT_FALSE(picture.Load(Path(big), LOAD_MODE_TEXTURE));
    EXPECT_TRUE(picture.IsLoadFailed());
  }
  // Pixel data cut short: the format reads the header, then fails.
  WriteFileBytes(fDir.File("cut.pcx"), bytes.substr(0, bytes.size() - 20));
  TPictureIO cut;
  EXPECT_FALSE(cut.Load(Path(fDir.File("cut.pcx")), LOAD_MODE_TEXTURE));
  // The memory message quotes the full path. The read error names the file only.
  EXPECT_EQ(log.GetTexts(),
            (std::vector<std::string>{
                "Could not reserve memory (6 KB) for image '" + big +
                    "'. Largest available memory block is 1 KB. Please increase the memory size in the "
                    "project settings (fields GamePreloadedPicBufferSize/GamePicBufferSize for max. image "
                    "size of a preloaded animation or any other image respectively).",
                "Error reading data from image cut.pcx"}));
}

TEST_F(PictureIO, AnUnreadableHeaderIsReportedWithTheFile)
{
  // Noise where a PNG, JPEG or GIF header belongs (a PCX header has no
  // signature), and a PCX cut inside its header.
  std::vector<std::string> files;
  for (const std::string name : {"noise.png", "noise.jpg", "noise.gif"})
  {
    files.push_back(fDir.File(name));
    WriteFileBytes(files.back(), std::string(200, '\x5a'));
  }
  files.push_back(fDir.File("short.pcx"));
  // The first 20 bytes of a valid PCX, which end inside its header.
  WriteFileBytes(files.back(), PcxFile(4, 4, 3, 4, std::string(48, '\x10')).substr(0, 20));
  for (const std::string& file : files)
  {
    SCOPED_TRACE(file);
    TLogCapture log;
    TPictureIO picture;
    EXPECT_FALSE(picture.Load(Path(file), LOAD_MODE_TEXTURE));
    EXPECT_TRUE(picture.IsLoadFailed());
    EXPECT_FALSE(picture.HasPixels());
    // Each file gives exactly one warning, and it carries the full path.
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
              (std::vector<std::string>{"Error reading the header of image " + file}));
  }
  // No texture is attempted for any picture whose header fails.
  EXPECT_EQ(fRenderer.Count("CreateTextureSet"), 0);
}

TEST_F(PictureIO, DrawRectanglesThroughThePaintControl)
{
  TPaintControl control;
  control.Reset(100, 100);
  control.MakeCurrent();
  TPictureIO picture;
  // The second argument of SetPosition is a percentage: 400 at 50 gives the 200 by 200 draw
  // rectangle.
  picture.SetImageSize(400, 400);
  picture.SetPosition({10, 10}, 50);
  TRect source, screen;
  picture.ComputeDrawRects(source, screen);
  EXPECT_EQ(picture.GetDrawRect(), (TRect{10, 10, 200, 200}));
  // Clipped to the 100-pixel view: 100 − 10 = 90 screen pixels each way.
  EXPECT_EQ(screen, (TRect{10, 10, 90, 90}));
  // 90 screen pixels at half scale cover 180 source pixels.
  EXPECT_EQ(source, (TRect{0, 0, 180, 180}));

  // Scrolled by 30 with a scroll factor of -50: the picture follows the
  // scroll by half.
  control.SetScrollPosition({30, 0});
  picture.SetScrollFactor(-50, 0);
  picture.ComputeDrawRects(source, screen);
  // Draw x = 10 + 30 × 50 / 100 = 25. On screen that is 25 − 30 = −5, so the picture moves back
  // only 15 for a scroll of 30.
  EXPECT_EQ(picture.GetDrawRect(), (TRect{25, 10, 200, 200}));
  // The left 5 pixels are cut off at x 0, and the rest spans the whole width of 100.
  EXPECT_EQ(screen, (TRect{0, 10, 100, 90}));
  // 5 screen pixels cut become 10 source pixels, and 100 screen pixels become 200.
  EXPECT_EQ(source, (TRect{10, 0, 200, 180}));

  // Outside the view nothing is visible.
  picture.SetPosition({500, 10});
  picture.ComputeDrawRects(source, screen);
  EXPECT_EQ(source, TRect{});
  EXPECT_EQ(screen, TRect{});
}

TEST_F(PictureIO, DrawsPartsAndStretchedPictures)
{
  TPaintControl control;
  control.Reset(100, 100);
  control.SetScreenPosition({5, 0});
  control.MakeCurrent();
  const std::string file = Make("font.png", "-size 40x20 xc:white");
  TPictureIO picture;
  picture.SetPath(Path(file));
  // The screen position (5, 0) adds to the picture's position, which is why the draws land at x
  // 25.
  picture.SetPosition({20, 30});
  // The first Draw loads the texture from the path, since Load is never called here.
  picture.Draw(0.5f, 0x0000FF);
  // Only the source part (8, 4, 10, 12) is drawn, at the picture's position and at the same size.
  picture.DrawInRect({8, 4, 10, 12}, 1.0f, 0xFFFFFF);
  // The screen rectangle is used as given: no position or screen offset is added, and 40 by 20 is
  // stretched to 80 by 40.
  picture.DrawToScreenRect({1, 2, 80, 40}, 1.0f, 0xFFFFFF);
  EXPECT_EQ(fRenderer.Texts("DrawTextureSet"),
            (std::vector<std::string>{"DrawTextureSet(#1,(0,0,40,20),(25,30,40,20),0.5,0x0000ff)",
                                      "DrawTextureSet(#1,(8,4,10,12),(25,30,10,12),1,0xffffff)",
                                      "DrawTextureSet(#1,(0,0,40,20),(1,2,80,40),1,0xffffff)"}));
  EXPECT_EQ(picture.GetImageWidth(), 40);
}

TEST_F(PictureIO, HitTestReadsTheFourByFourSample)
{
  const std::string file =
      Make("actor.png", "-size 16x12 xc:white -fill '#FF00FF' -draw 'point 4,4' -draw 'point 12,8'");
  TSprite sprite;
  sprite.SetPath(Path(file));
  sprite.SetTransparency(eTransparencyColorKey, 0xFF00FF);
  TPictureIO frame(sprite, true);
  ASSERT_TRUE(frame.Load(frame.GetPath(), LOAD_MODE_TEXTURE));
  // The colour key makes the texture build a click mask. The mask keeps one sample for every 4 by
  // 4 block.
  ASSERT_NE(frame.GetTexture()->GetClickMask(), nullptr);
  // 7 / 4 = 1 and 5 / 4 = 1, so sample (1, 1) stands for pixel (4, 4). HitTest returns true where
  // that sample is transparent.
  EXPECT_TRUE(frame.HitTest({7, 5}));   // the sample of (4, 4)
  EXPECT_TRUE(frame.HitTest({15, 11})); // the sample of (12, 8)
  // (8, 5) maps to sample (2, 1), which is pixel (8, 4) and white.
  EXPECT_FALSE(frame.HitTest({8, 5}));
  EXPECT_FALSE(frame.HitTest({3, 3}));
  // Outside the picture is transparent, never a read beyond the mask.
  for (TPoint outside : {TPoint{-1, 0}, TPoint{16, 0}, TPoint{0, 12}, TPoint{0, -4}, TPoint{100000, 100000}})
    EXPECT_TRUE(frame.HitTest(outside));

  // Without a mask nothing is transparent.
  TPictureIO plain;
  plain.SetTransparency(eTransparencyNone, 0);
  ASSERT_TRUE(plain.Load(Path(file), LOAD_MODE_TEXTURE));
  // Without transparency no mask is built, so even the key-coloured pixel counts as solid.
  EXPECT_FALSE(plain.HitTest({4, 4}));
}

TEST_F(PictureIO, RenderTextures)
{
  TPictureIO target;
  // The third argument asks for mipmaps, which shows up as the EnableMipmaps call on the returned
  // id.
  const int id = target.CreateRenderTexture(64, 32, true);
  EXPECT_GT(id, 0);
  EXPECT_EQ(target.GetImageWidth(), 64);
  const std::string idText = std::to_string(id);
  EXPECT_EQ(fRenderer.Texts("CreateTextureSet"),
            (std::vector<std::string>{"CreateTextureSet(#1,64,32,4,256,0,1)"}));
  EXPECT_EQ(fRenderer.Texts("EnableMipmaps"), (std::vector<std::string>{"EnableMipmaps(" + idText + ")"}));
  EXPECT_EQ(fRenderer.Texts("AllocateTextureStorage"),
            (std::vector<std::string>{"AllocateTextureStorage(64,32," + idText + ")"}));
  target.ReleaseTexture();
  EXPECT_EQ(fRenderer.Texts("FreeTextureSet"), (std::vector<std::string>{"FreeTextureSet(#1)"}));

  fRenderer.FailPageTextures(1);
  TPictureIO failing;
  // When the texture page fails, the returned id is −1 and no texture is kept.
  EXPECT_EQ(failing.CreateRenderTexture(8, 8, false), -1);
  EXPECT_EQ(failing.GetTexture(), nullptr);
}

TEST_F(PictureIO, SavedPngsArePaletteFilesBelow256ColoursWithTextChunks)
{
  if (!HasProgram("pngcheck"))
    BRD_SKIP_TEST("pngcheck is needed");
  // 255 and 256 distinct colours, no alpha.
  for (int colors : {255, 256})
  {
    TPictureMEM picture;
    picture.SetImageSize(16, 16);
    ASSERT_TRUE(picture.AllocatePixels(false));
    for (int i = 0; i < 256; ++i)
      picture.WritePixel(picture.GetRow(i / 16) + (i % 16) * 3, uint8_t(i < colors ? i : 0), 7, 9, 255);
    TPictureIO saved;
    saved.WrapPixels(picture.GetPixels(), 16, 16, false, true, false);
    // Without a pool the save has to use heap memory.
    saved.SetPixelPool(nullptr);
    const std::string path = fDir.File("colors" + std::to_string(colors) + ".png");
    ASSERT_TRUE(saved.SaveAsPNG(Path(path)));
    // 255 colours fit a palette; the 256th forces truecolour.
    const std::string type = colors == 255 ? "8-bit palette" : "24-bit RGB";
    EXPECT_TRUE(RunShell("pngcheck -v " + ShellQuote(path) + " | grep -q '16 x 16 image, " + type + "'"))
        << colors;
    EXPECT_TRUE(RunShell("pngcheck -t " + ShellQuote(path) + " | grep -q 'Title:'"));
    TRgbaImage back = ConvertReference(path);
    ASSERT_EQ(back.width, 16);
    // Pixel (3, 2) is i = 2 × 16 + 3 = 35. ConvertReference packs red in the low byte and alpha in
    // the high byte.
    EXPECT_EQ(back.At(3, 2), 35u | 7u << 8 | 9u << 16 | 0xFFu << 24);
    // Pixel (15, 15) is i = 255, so red is 0 in the 255-colour case and 255 otherwise.
    EXPECT_EQ(back.At(15, 15), uint32_t(colors == 255 ? 0 : 255) | 7u << 8 | 9u << 16 | 0xFFu << 24);
  }
}

TEST_F(PictureIO, SavedPngsKeepAlphaAndTheColourKey)
{
  if (!HasProgram("pngcheck"))
    BRD_SKIP_TEST("pngcheck is needed");
  const std::string file =
      Make("alpha.png", "-size 5x3 xc:'rgba(10,20,30,0.5)' -fill red -draw 'point 1,1'", "PNG32:");
  TPictureIO picture;
  ASSERT_TRUE(picture.Load(Path(file), LOAD_MODE_KEEP_PIXELS));
  ASSERT_TRUE(picture.HasAlpha());
  const std::string alphaCopy = fDir.File("alpha-copy.png");
  ASSERT_TRUE(picture.SaveAsPNG(Path(alphaCopy)));
  EXPECT_TRUE(RunShell("pngcheck -v " + ShellQuote(alphaCopy) + " | grep -q '32-bit RGB+alpha'"));
  // An empty first difference means the copy's pixels equal the source's, alpha included.
  EXPECT_EQ(FirstDifference(ConvertReference(alphaCopy), ConvertReference(file)), "");

  const std::string pngcheckText = "pngcheck -t " + ShellQuote(alphaCopy);
  EXPECT_TRUE(RunShell(pngcheckText + " | grep -q 'Title:'"));
  EXPECT_TRUE(RunShell(pngcheckText + " | grep -q 'Brindlemar Team'"));
  EXPECT_TRUE(RunShell(pngcheckText + " | grep -q 'Description:'"));

  // A keyed palette picture: the key entry is transparent.
  const std::string keyedFile = Make("keyed.png", "-size 4x2 xc:blue -fill '#00FF00' -draw 'point 0,0'");
  TPictureIO keyed;
  keyed.SetTransparency(eTransparencyColorKey, 0x00FF00);
  ASSERT_TRUE(keyed.Load(Path(keyedFile), LOAD_MODE_KEEP_PIXELS));
  // With alpha turned off, the save has to express transparency through the colour key. The tRNS
  // chunk checked below is that key.
  keyed.SetHasAlpha(false);
  const std::string keyedCopy = fDir.File("keyed-copy.png");
  ASSERT_TRUE(keyed.SaveAsPNG(Path(keyedCopy)));
  EXPECT_TRUE(RunShell("pngcheck -v " + ShellQuote(keyedCopy) + " | grep -q 'tRNS'"));
  const TRgbaImage back = ConvertReference(keyedCopy);
  ASSERT_EQ(back.width, 4);
  EXPECT_EQ(back.At(0, 0) >> 24, 0u);
  // In this packing, 0xFFFF0000 is opaque blue (blue in bits 16 to 23), the fill colour.
  EXPECT_EQ(back.At(1, 0), 0xFFFF0000u);
}

TEST_F(PictureIO, WritingFailsCleanly)
{
  TLogCapture log;
  TPictureIO empty;
  // A picture without pixels is refused and no file is left behind, as the last line checks.
  EXPECT_FALSE(empty.SaveAsPNG(Path(fDir.File("empty.png"))));
  TPictureIO picture;
  picture.SetImageSize(2, 2);
  ASSERT_TRUE(picture.AllocatePixels(false));
  const std::string nowhere = fDir.File("missing/folder/shot.png");
  EXPECT_FALSE(picture.SaveAsPNG(Path(nowhere)));
  // The two failures log different messages, in the order they happened.
  EXPECT_EQ(log.GetTexts(), (std::vector<std::string>{"Error writing png-file " + fDir.File("empty.png"),
                                                      "Could not create png-file " + nowhere}));
  EXPECT_FALSE(std::filesystem::exists(fDir.File("empty.png")));
}
