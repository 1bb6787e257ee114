// One savegame slot: a savegame or a bookmark, by number. A slot knows its
// file in the savegame folder ("savegame" or "bookmark", two digits at
// least, ".dat"), writes it (the game state document and, for savegames, a
// thumbnail of the screen, in a packed container of the savegame kind), and
// in a menu scene shows the thumbnail with the title read from the file.
// Slots that are only handles of a file (bookmarks, the start-up savegame)
// have a thumbnail size of 0 x 0 or -1 x -1.
#pragma once

#include "graphics/picture_io.h"
#include "scene/managed_object.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <future>
#include <memory>

class TBufferedProjectFileWriter;
class TMemoryBuffer;

class TMSavegame : public TManagedObject
{
public:
  // Hidden until the scene shows its page; the thumbnail's path is entry 1
  // of the savegame container ("bmt_savepic<n>.png#g#-01#00001#").
  TMSavegame(bool bookmark, int number, int thumbnailWidth, int thumbnailHeight);
  ~TMSavegame() override;

  // Showing reads the title (when the shown scene has a title font) and
  // loads the thumbnail; hiding releases the thumbnail's texture. Nothing
  // for a bookmark or when the slot is already in that state.
  void SetVisible(bool show) override;
  // Draws the thumbnail (loading it first, once, also with an empty
  // password when the savegame password fails) and the title in the shown
  // scene's title font.
  void Paint() override;

  int GetNumber() const { return fNumber; }
  bool IsBookmark() const { return fBookmark; }
  // The thumbnail at the area's top-left corner, the title under it.
  void SetArea(const TRect& area);

  // The slot's file: the savegame folder, "/savegame" or "/bookmark", the
  // number with two digits at least, ".dat".
  wxFileName GetFileName() const;
  bool Exists() const;
  // Removes the file; true when it was removed.
  bool Delete();
  // Writes the savegame file: the writer's finished document as entry 0
  // (scrambled with the savegame password) and, unless this is a bookmark,
  // the thumbnail as entry 1. The file is composed beside the target and
  // replaces it only when complete, so a failed or interrupted save keeps
  // the previous file. Logs "SaveGame: Saving snapshot failed", or
  // "SaveGame: Write to disk failed" followed by a line naming the file and
  // the system's reason (warnings), and returns false.
  bool WriteFile(TBufferedProjectFileWriter& writer);
  // The same with the thumbnail taken from the picture (null: none).
  bool WriteFile(TBufferedProjectFileWriter& writer, const TPictureMEM* screen);
  // Starts scaling and encoding the thumbnail of the picture (null: none)
  // on a worker thread, so that it is made while the game state document
  // is written; the next WriteFile with the same picture takes it. The
  // picture must not change until then. Nothing for a bookmark.
  void PrepareThumbnail(const TPictureMEM* screen);
  // Scales the screen picture to the thumbnail size and appends it as PNG
  // to the buffer; false without a screen picture (with width and height
  // above 0) or when scaling or encoding fails.
  bool CaptureThumbnail(const TPictureMEM* screen, TMemoryBuffer& png) const;

  const wxString& GetTitle() const { return fTitle; }
  const TPoint& GetTitlePosition() const { return fTitlePosition; }
  const TPictureIO& GetThumbnail() const { return fThumbnail; }
  bool HasThumbnailFailed() const { return fThumbnailFailed; }

private:
  // Reads GameSavegameTitle from the open savegame container into a
  // temporary game data container and measures it in the scene's font.
  void ReadTitle(const TBrindlemarObject& font);

  TPictureIO fThumbnail;
  bool fThumbnailFailed = false;
  wxString fTitle;
  TPoint fTitlePosition{0, 0};
  int fTitleOffset = 0;
  int fNumber = 0;
  int fThumbnailWidth = 0;
  int fThumbnailHeight = 0;
  bool fBookmark = false;
  // The thumbnail PrepareThumbnail is making, and of which picture; the
  // future is declared last, so that it is waited for before the buffer
  // goes.
  std::unique_ptr<TMemoryBuffer> fPreparedPng;
  const TPictureMEM* fPreparedScreen = nullptr;
  std::future<bool> fPreparedThumbnail;
};
