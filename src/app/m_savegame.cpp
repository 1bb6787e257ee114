// The savegame slot. Its file is written in one piece: the container is
// composed into a new file beside the target and renamed over it only when
// everything was written, so a save that fails or is killed halfway leaves
// the previous savegame as it was.
#include "app/m_savegame.h"

#include "app/game_control.h"
#include "app/savegame_files.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/container_registry.h"
#include "files/file.h"
#include "files/memory_buffer.h"
#include "files/xml_writer.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_interface.h"
#include "graphics/picture_png.h"
#include "platform/replaced_file.h"
#include "platform/safe_file.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <system_error>

namespace
{

wxString ThumbnailEntryName(int number)
{
  return wxString::Format("bmt_savepic%d.png#g#-01#00001#", number);
}

} // namespace

TMSavegame::TMSavegame(bool bookmark, int number, int thumbnailWidth, int thumbnailHeight)
  : fNumber(number)
  , fThumbnailWidth(thumbnailWidth)
  , fThumbnailHeight(thumbnailHeight)
  , fBookmark(bookmark)
{
  fVisible = false;
  fThumbnail.SetPath(wxFileName(ThumbnailEntryName(number)));
  fThumbnail.SetPosition({0, 0});
}

TMSavegame::~TMSavegame() = default;

void TMSavegame::SetArea(const TRect& area)
{
  fThumbnail.SetPosition({area.x, area.y});
  fTitlePosition = {area.x + fTitleOffset, area.y + area.height - 1};
}

wxFileName TMSavegame::GetFileName() const
{
  return wxFileName(SavegameFileName(GetSavegameFolder(), fBookmark, fNumber));
}

bool TMSavegame::Exists() const
{
  return wxFileExists(GetFileName().GetFullPath());
}

bool TMSavegame::Delete()
{
  return RemoveFile(GetFileName().GetFullPath());
}

void TMSavegame::ReadTitle(const TBrindlemarObject& font)
{
  // A separate container: reading the title must not touch the running
  // game.
  TBrindlemarGame scratch;
  const wxFileName entry(wxString::Format("bmt_savedata%d.xml#g#-01#00000#", fNumber));
  if (scratch.LoadSaveGameData(entry, GetSavegamePassword()))
    fTitle = scratch.GetGameObject().GetString(GameSavegameTitle);
  TFontManager* fonts = GetGameControl() != nullptr ? GetGameControl()->GetFontManager() : nullptr;
  if (fonts == nullptr)
    return;
  fonts->SelectFont(font);
  const TTextSize size = fonts->GetTextSize(fTitle);
  fTitleOffset = fThumbnailWidth / 2 - size.width / 2;
}

void TMSavegame::SetVisible(bool show)
{
  if (show == fVisible || fBookmark)
    return;
  if (show)
  {
    if (OpenSaveGameContainer(GetFileName(), GetSavegamePassword()))
    {
      TGameControl* control = GetGameControl();
      const TBrindlemarObject font =
          control != nullptr ? control->GetScene().GetLink(SceneFont) : TBrindlemarObject();
      if (!font.IsInvalid())
        ReadTitle(font);
      fThumbnail.EnsureLoaded(LOAD_MODE_TEXTURE);
    }
  }
  else
    fThumbnail.ReleaseTexture();
  fVisible = show;
}

void TMSavegame::Paint()
{
  // The thumbnail's name resolves in whichever savegame container is open:
  // only the slot's own file may be read for it. A file that does not open,
  // or holds no thumbnail, is not read again on every frame.
  if (fThumbnail.GetTexture() == nullptr && !fThumbnailFailed)
  {
    const bool opened = OpenSaveGameContainer(GetFileName(), GetSavegamePassword()) ||
                        OpenSaveGameContainer(GetFileName(), "");
    fThumbnailFailed = !opened || !fThumbnail.Load(fThumbnail.GetPath(), LOAD_MODE_TEXTURE);
  }
  fThumbnail.Draw(1.0f, int(DRAW_COLOUR_UNTINTED));
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  const TBrindlemarObject font = control->GetScene().GetLink(SceneFont);
  if (font.IsInvalid() || control->GetFontManager() == nullptr)
    return;
  control->GetFontManager()->SelectFont(font);
  control->GetFontManager()->DrawText(fTitle, eAlignLeft, fTitlePosition, 1.0f);
}

bool TMSavegame::CaptureThumbnail(const TPictureMEM* screen, TMemoryBuffer& png) const
{
  if (screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0 || fThumbnailWidth <= 0 ||
      fThumbnailHeight <= 0)
    return false;
  TPictureMEM thumbnail;
  if (!thumbnail.CreateScaled(*screen, fThumbnailWidth, fThumbnailHeight, false, false))
    return false;
  // Room for the rows stored uncompressed: a growing buffer would take
  // megabytes at once.
  const uint32_t room = uint32_t(thumbnail.GetWidth() * 3 + 1) * uint32_t(thumbnail.GetHeight()) + 8192u;
  if (!png.Reserve(room))
    return false;
  TPicturePNG encoder;
  encoder.SetQuickCompression(true);
  const bool encoded = encoder.WriteToBuffer(png, thumbnail, thumbnail.GetWidth(), thumbnail.GetHeight(),
                                             thumbnail.GetBytesPerPixel(), thumbnail.HasAlpha());
  encoder.Finish();
  return encoded;
}

bool TMSavegame::WriteFile(TBufferedProjectFileWriter& writer)
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  return WriteFile(writer, renderer != nullptr ? renderer->GetScreenPicture() : nullptr);
}

void TMSavegame::PrepareThumbnail(const TPictureMEM* screen)
{
  if (fBookmark)
    return;
  if (fPreparedThumbnail.valid())
    fPreparedThumbnail.wait();
  if (!fPreparedPng)
    fPreparedPng = std::make_unique<TMemoryBuffer>();
  fPreparedScreen = screen;
  TMemoryBuffer* png = fPreparedPng.get();
  try
  {
    fPreparedThumbnail =
        std::async(std::launch::async, [this, screen, png] { return CaptureThumbnail(screen, *png); });
  }
  catch (const std::system_error&)
  {
    // No thread: WriteFile makes the thumbnail itself.
    fPreparedThumbnail = std::future<bool>();
  }
}

bool TMSavegame::WriteFile(TBufferedProjectFileWriter& writer, const TPictureMEM* screen)
{
  // The thumbnail goes into the container from memory: no temporary file
  // is written, synced and read back.
  TMemoryBuffer captured;
  TMemoryBuffer* thumbnail = &captured;
  bool snapshot = fBookmark;
  if (!fBookmark && fPreparedThumbnail.valid() && fPreparedScreen == screen)
  {
    snapshot = fPreparedThumbnail.get();
    thumbnail = fPreparedPng.get();
  }
  else if (!fBookmark)
  {
    if (fPreparedThumbnail.valid())
      fPreparedThumbnail.get();
    snapshot = CaptureThumbnail(screen, captured);
  }
  if (!snapshot)
  {
    wxLogWarning("SaveGame: Saving snapshot failed");
    return false;
  }

  TComposedFile container;
  container.Reset(-1, CONTAINER_SAVEGAME);
  wxString virtualName;
  bool written = container.AddBuffer(&writer.GetBuffer(), writer.GetFileName(), virtualName, ENTRY_SCRAMBLED);
  if (written && !fBookmark)
    written = container.AddBuffer(thumbnail, wxFileName(wxString::Format("bmt_savepic%d.png", fNumber)),
                                  virtualName, 0);
  const wxFileName target = GetFileName();
  if (written && !wxDirExists(target.GetPath()))
    wxFileName::Mkdir(target.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  // Renamed over the previous file without waiting for the disk: a killed
  // player leaves the old or the new savegame whole either way, and the
  // wait would be most of the save's time. The previous file stays open
  // across the rename, so that freeing its blocks (which waits for the disk
  // where it discards them) happens on a background thread.
  TReplacedFile previous(target.GetFullPath());
  written = written && container.Compose(target, GetSavegamePassword(), false);
  if (!written)
  {
    wxLogWarning("SaveGame: Write to disk failed");
    if (const int error = container.GetSystemError(); error != 0)
      wxLogWarning("SaveGame: Could not write the file '%s': %s", target.GetFullPath(),
                   wxSysErrorMsgStr(static_cast<unsigned long>(error)));
    else
      wxLogWarning("SaveGame: Could not write the file '%s'", target.GetFullPath());
    return false;
  }
  previous.ReleaseInBackground();
  RemoveSavegameTempFiles(target.GetFullPath());

  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
    renderer->RemoveFromSpriteCache(fThumbnail.GetCacheKey());
  SetVisible(false);
  SetVisible(true);
  return true;
}
