// Saving a game of 10,000 rows: the savegame document and a 160 x 120
// thumbnail of a 640 x 480 screen into a savegame container, composed beside
// the target and renamed over it (BM_SaveGame, the steps of
// TGameControl::SaveGame: the thumbnail is made on a worker thread while the
// document is written), against writing the same document with the XML
// writer alone and encoding the same thumbnail with libpng into memory
// (BM_SaveGame_Baseline). The counters "xml" and "file" of the first split
// one save into the document and the container (ms); the container's part
// is mostly handing the file to the kernel (a savegame does not wait for the
// disk) and whatever of the thumbnail was not done during the document.
#include "app/game_control.h"
#include "app/m_savegame.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "files/xml_writer.h"
#include "graphics/picture_mem.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int ROWS = 10000;
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int THUMB_WIDTH = 160;
constexpr int THUMB_HEIGHT = 120;

// A picture of the size with a pattern of colours.
void FillPicture(TPictureMEM& picture, int width, int height)
{
  picture.SetImageSize(width, height);
  picture.SetHasAlpha(false);
  picture.AllocatePixels(false);
  for (int y = 0; y < height; ++y)
  {
    uint8_t* pixel = picture.GetRow(y);
    for (int x = 0; x < width; ++x)
      pixel = picture.WritePixel(pixel, uint8_t(x * 3), uint8_t(y * 5), uint8_t((x ^ y) & 0xFF), 255);
  }
}

struct TSaveFixture
{
  std::unique_ptr<TGameControl> control;
  TPictureMEM screen;
  TPictureMEM thumbnail;
  std::string folder;

  TSaveFixture()
  {
    char path[] = "/tmp/brdbench-save-XXXXXX";
    folder = mkdtemp(path) != nullptr ? path : "/tmp";
    control = std::make_unique<TGameControl>();
    control->SetSavegameFolder(wxString::FromUTF8(folder));
    TBrindlemarGame& data = *control->GetGameData();
    TBrindlemarObject game = data.GetGameObject();
    TBrindlemarObject action;
    data.CreateObject(action, eActions, game, GameActions);
    action.SetName("Action");
    for (int i = 0; i < ROWS; ++i)
    {
      TBrindlemarObject row;
      data.CreateSaveGameObject(row, eActiveActions, action);
      row.SetInt(ActiveActionPartIndex, i % 17, eSetIfChangedQuietly);
      row.SetInt(ActiveActionPauseElapsed, i * 3, eSetIfChangedQuietly);
      row.SetBool(ActiveActionPartStarted, i % 2 == 0, eSetIfChangedQuietly);
    }
    FillPicture(screen, SCREEN_WIDTH, SCREEN_HEIGHT);
    FillPicture(thumbnail, THUMB_WIDTH, THUMB_HEIGHT);
  }
  ~TSaveFixture()
  {
    control.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The thumbnail as an RGB PNG in memory.
size_t EncodePng(const TPictureMEM& picture)
{
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, uint32_t(picture.GetWidth()), uint32_t(picture.GetHeight()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(picture.GetWidth()) * 3);
  for (int y = 0; y < picture.GetHeight(); ++y)
  {
    const uint8_t* pixel = picture.GetRow(y);
    for (int x = 0; x < picture.GetWidth(); ++x)
    {
      uint8_t alpha;
      pixel =
          picture.ReadPixel(pixel, row[size_t(x) * 3], row[size_t(x) * 3 + 1], row[size_t(x) * 3 + 2], alpha);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out.size();
}

void BM_SaveGame(benchmark::State& state)
{
  TSaveFixture fixture;
  TMSavegame slot(false, 1, THUMB_WIDTH, THUMB_HEIGHT);
  double xml = 0;
  double file = 0;
  for (auto _ : state)
  {
    TXMLStringWriter writer;
    writer.SetFileName(wxFileName("bmt_savedata.xml"));
    const auto start = std::chrono::steady_clock::now();
    slot.PrepareThumbnail(&fixture.screen);
    bool saved = fixture.control->GetGameData()->WriteSaveGame(writer);
    const auto documented = std::chrono::steady_clock::now();
    saved = saved && slot.WriteFile(writer, &fixture.screen);
    const auto written = std::chrono::steady_clock::now();
    xml += std::chrono::duration<double, std::milli>(documented - start).count();
    file += std::chrono::duration<double, std::milli>(written - documented).count();
    if (!saved)
    {
      state.SkipWithError("the savegame was not written");
      break;
    }
  }
  state.counters["xml"] = xml / double(state.iterations());
  state.counters["file"] = file / double(state.iterations());
}

void BM_SaveGame_Baseline(benchmark::State& state)
{
  TSaveFixture fixture;
  for (auto _ : state)
  {
    TXMLStringWriter writer;
    writer.SetFileName(wxFileName("bmt_savedata.xml"));
    const bool written = fixture.control->GetGameData()->WriteSaveGame(writer);
    const size_t png = EncodePng(fixture.thumbnail);
    benchmark::DoNotOptimize(png);
    if (!written || png == 0)
    {
      state.SkipWithError("the document or the thumbnail was not written");
      break;
    }
  }
}

} // namespace

BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGame_Baseline)->Unit(benchmark::kMillisecond);
