#include "app/m_savegame.h"

TMSavegame::TMSavegame(bool bookmark, int number, int thumbnailWidth, int thumbnailHeight)
  : fNumber(number)
  , fThumbnailWidth(thumbnailWidth)
  , fThumbnailHeight(thumbnailHeight)
  , fBookmark(bookmark)
{
  fVisible = false;
}

void TMSavegame::SetVisible(bool show)
{
  fVisible = show;
}

void TMSavegame::Paint()
{
}
