// Decoding 1920 x 1080 pictures through the player's picture code against
// reference decoders of the same files: libpng's simplified API for PNG and
// ImageMagick's own decoders (its MagickCore library, loaded at run time and
// limited to one thread) for GIF and PCX. The files are made with convert
// when the benchmarks first run; without convert or MagickCore the pair
// reports an error.
#include "graphics/picture_io.h"
#include "graphics/pixel_pool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <png.h>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The benchmark pictures in a temporary folder, removed at exit.
class TBenchPictures
{
public:
  TBenchPictures()
  {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array and
    // not a string literal; if it fails, fFolder stays empty and fReady stays false.
    char pattern[] = "/tmp/brdbench-pictures-XXXXXX";
    if (!mkdtemp(pattern))
      return;
    fFolder = pattern;
    const std::string source = File("source.png");
    // The fixed seed makes the plasma the same from run to run. Output is discarded, so a missing
    // or failing convert shows only as a non-zero exit status.
    const std::string make = "convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                             " -seed 4 plasma: -depth 8 -blur 0x2 " + source + " >/dev/null 2>&1";
    // The && chain runs the four commands in order (source, 24-bit PNG, 256-colour GIF, palette
    // PCX) and stops at the first one that fails, so fReady is true only if all four exit with 0.
    fReady =
        std::system(make.c_str()) == 0 &&
        std::system(("convert " + source + " PNG24:" + File("picture.png") + " >/dev/null 2>&1").c_str()) ==
            0 &&
        std::system(
            ("convert " + source + " +dither -colors 256 GIF:" + File("picture.gif") + " >/dev/null 2>&1")
                .c_str()) == 0 &&
        std::system(("convert " + File("picture.gif") + " -type Palette PCX:" + File("picture.pcx") +
                     " >/dev/null 2>&1")
                        .c_str()) == 0;
  }
  ~TBenchPictures()
  {
    // An empty folder means mkdtemp failed and there is nothing to remove. The error_code overload
    // keeps a failed removal from throwing during static destruction.
    if (!fFolder.empty())
    {
      std::error_code ignored;
      std::filesystem::remove_all(fFolder, ignored);
    }
  }

  bool IsReady() const { return fReady; }
  std::string File(const std::string& name) const { return fFolder + "/" + name; }

  // A function-local static, so the pictures are made once, by the first benchmark that asks for
  // them, and removed when the process exits.
  static TBenchPictures& Get()
  {
    static TBenchPictures pictures;
    return pictures;
  }

private:
  std::string fFolder;
  bool fReady = false;
};

// The few MagickCore entry points the baseline needs, found at run time.
class TMagickCore
{
public:
  TMagickCore()
  {
    // RTLD_NOW resolves the library's symbols at load time. A missing library leaves fLibrary null
    // and IsReady false, and the baselines then skip.
    fLibrary = dlopen("libMagickCore-6.Q16.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!fLibrary)
      return;
    // Set before the library is initialised below, so the one-thread limit applies to every
    // decode.
    setenv("MAGICK_THREAD_LIMIT", "1", 1);
    fGenesis = reinterpret_cast<void (*)(const char*, int)>(dlsym(fLibrary, "MagickCoreGenesis"));
    fAcquireException = reinterpret_cast<void* (*)()>(dlsym(fLibrary, "AcquireExceptionInfo"));
    fAcquireImageInfo = reinterpret_cast<void* (*)()>(dlsym(fLibrary, "AcquireImageInfo"));
    fBlobToImage =
        reinterpret_cast<void* (*)(const void*, const void*, size_t, void*)>(dlsym(fLibrary, "BlobToImage"));
    fExportPixels = reinterpret_cast<int (*)(const void*, ssize_t, ssize_t, size_t, size_t, const char*, int,
                                             void*, void*)>(dlsym(fLibrary, "ExportImagePixels"));
    fDestroyImage = reinterpret_cast<void* (*)(void*)>(dlsym(fLibrary, "DestroyImage"));
    // Any missing entry point leaves fReady false, so the benchmarks skip instead of calling
    // through a null pointer.
    if (!fGenesis || !fAcquireException || !fAcquireImageInfo || !fBlobToImage || !fExportPixels ||
        !fDestroyImage)
      return;
    // Initialises the library once. The exception and image info made next are shared by every
    // Decode call.
    fGenesis(nullptr, 0);
    fException = fAcquireException();
    fImageInfo = fAcquireImageInfo();
    fReady = fException && fImageInfo;
  }

  bool IsReady() const { return fReady; }

  // Decodes the file's bytes into RGBA pixels of the known size.
  bool Decode(const std::string& bytes, std::vector<uint8_t>& rgba)
  {
    // No format is passed here, so the same call serves both the GIF and the PCX file.
    void* image = fBlobToImage(fImageInfo, bytes.data(), bytes.size(), fException);
    if (!image)
      return false;
    // Storage type 1: one unsigned char per channel.
    const int exported = fExportPixels(image, 0, 0, kWidth, kHeight, "RGBA", 1, rgba.data(), fException);
    // The image is destroyed whatever the export returned, so nothing from one iteration stays
    // alive into the next.
    fDestroyImage(image);
    return exported != 0;
  }

  // Same once-per-process pattern as TBenchPictures::Get. The library is opened on first use and
  // is never closed.
  static TMagickCore& Get()
  {
    static TMagickCore magick;
    return magick;
  }

private:
  void* fLibrary = nullptr;
  void (*fGenesis)(const char*, int) = nullptr;
  void* (*fAcquireException)() = nullptr;
  void* (*fAcquireImageInfo)() = nullptr;
  void* (*fBlobToImage)(const void*, const void*, size_t, void*) = nullptr;
  int (*fExportPixels)(const void*, ssize_t, ssize_t, size_t, size_t, const char*, int, void*,
                       void*) = nullptr;
  void* (*fDestroyImage)(void*) = nullptr;
  void* fException = nullptr;
  void* fImageInfo = nullptr;
  bool fReady = false;
};

std::string ReadWhole(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The player's way: a picture reads its file into a pixel pool.
void DecodeWithPictures(benchmark::State& state, const char* name)
{
  TBenchPictures& pictures = TBenchPictures::Get();
  if (!pictures.IsReady())
  {
    state.SkipWithError("convert could not make the pictures");
    return;
  }
  // Allocated once, before timing, and sized for one RGBA picture. It is handed to every picture
  // made in the loop.
  TPixelPool pool;
  pool.Allocate(size_t(kWidth) * kHeight * 4);
  const wxFileName path(wxString::FromUTF8(pictures.File(name)));
  for (auto _ : state)
  {
    // A new picture on each iteration, so the timed work includes setting up the picture as well
    // as reading and decoding its file.
    TPictureIO picture;
    picture.SetPixelPool(&pool);
    if (!picture.Load(path, LOAD_MODE_PIXELS_ONLY))
    {
      state.SkipWithError("the picture did not load");
      return;
    }
    benchmark::DoNotOptimize(picture.GetPixels());
  }
}

void DecodeWithMagick(benchmark::State& state, const char* name)
{
  TBenchPictures& pictures = TBenchPictures::Get();
  TMagickCore& magick = TMagickCore::Get();
  if (!pictures.IsReady() || !magick.IsReady())
  {
    state.SkipWithError("convert or MagickCore is missing");
    return;
  }
  // Allocated once, outside timing. Decode writes into it on every iteration.
  std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
  const std::string path = pictures.File(name);
  for (auto _ : state)
  {
    // The file is read inside the loop, so, like picture.Load, the timed work includes reading the
    // file and not only decoding it.
    if (!magick.Decode(ReadWhole(path), rgba))
    {
      state.SkipWithError("MagickCore did not decode the picture");
      return;
    }
    benchmark::DoNotOptimize(rgba.data());
  }
}

} // namespace

static void BM_PictureDecodePNG(benchmark::State& state)
{
  DecodeWithPictures(state, "picture.png");
}
BENCHMARK(BM_PictureDecodePNG)->Unit(benchmark::kMillisecond);

static void BM_PictureDecodePNG_Baseline(benchmark::State& state)
{
  TBenchPictures& pictures = TBenchPictures::Get();
  if (!pictures.IsReady())
  {
    state.SkipWithError("convert could not make the pictures");
    return;
  }
  std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
  const std::string path = pictures.File("picture.png");
  for (auto _ : state)
  {
    // libpng's simplified API needs a zeroed png_image with its version set before begin_read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
      state.SkipWithError("libpng did not read the picture");
      return;
    }
    // Asking for RGBA after the header is read makes libpng convert whatever the file holds into
    // four 8-bit channels, the same layout the other paths produce.
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng derive the stride from width and format, 1920 * 4 bytes here.
    // Background and colormap are null because RGBA output needs neither.
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_PictureDecodePNG_Baseline)->Unit(benchmark::kMillisecond);

static void BM_PictureDecodeGIF(benchmark::State& state)
{
  DecodeWithPictures(state, "picture.gif");
}
BENCHMARK(BM_PictureDecodeGIF)->Unit(benchmark::kMillisecond);

static void BM_PictureDecodeGIF_Baseline(benchmark::State& state)
{
  DecodeWithMagick(state, "picture.gif");
}
BENCHMARK(BM_PictureDecodeGIF_Baseline)->Unit(benchmark::kMillisecond);

static void BM_PictureDecodePCX(benchmark::State& state)
{
  DecodeWithPictures(state, "picture.pcx");
}
BENCHMARK(BM_PictureDecodePCX)->Unit(benchmark::kMillisecond);

static void BM_PictureDecodePCX_Baseline(benchmark::State& state)
{
  DecodeWithMagick(state, "picture.pcx");
}
BENCHMARK(BM_PictureDecodePCX_Baseline)->Unit(benchmark::kMillisecond);
