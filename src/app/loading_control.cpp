/*
 * Shows the loading screen. Setup centres the background, puts the bar at its offset from the
 * background's corner and starts the sound. SetProgress then changes only the bar's shown part,
 * and Paint draws both pictures.
 */
#include "app/loading_control.h"

#include "mmedialib/sound_interface.h"

void TLoadingControl::Setup(const TLoadingScreenInfo& info, TSoundInterface* sound)
{
  fBackground.Load(info.background.GetPath(), LOAD_MODE_TEXTURE);
  // Halving centres the picture: an 800-wide game and a 600-wide picture give x 100. A picture
  // larger than the game gives a negative position.
  const int x = (info.gameWidth - fBackground.GetImageWidth()) >> 1;
  const int y = (info.gameHeight - fBackground.GetImageHeight()) >> 1;
  fBackground.SetPosition({x, y});

  if (sound != nullptr)
  {
    fSoundPath = info.sound;
    // It plays at once: no fade of the sound system runs while the game
    // loads, so a sound waiting for one would stay silent.
    if (!fSoundPath.GetFullPath().empty())
      sound->PlaySound(fSoundPath.GetFullPath(), 100, 0, true, 0, false);
  }
  fGrowMode = info.growMode;

  fBarPicture.Load(info.bar.GetPath(), LOAD_MODE_TEXTURE);
  fBarOffsetX = info.barOffsetX;
  fBarOffsetY = info.barOffsetY;
  fBarWidth = fBarPicture.GetImageWidth();
  fBarHeight = fBarPicture.GetImageHeight();
  fBarScreenX = x + fBarOffsetX;
  fBarScreenY = y + fBarOffsetY;
  fBarPicture.SetPosition({fBarScreenX, fBarScreenY});
  // Grow mode starts with an empty bar, the other mode with a full one.
  fBarPart = {0, 0, fGrowMode ? 0 : fBarWidth, fBarHeight};
}

void TLoadingControl::SetProgress(int done, int total)
{
  if (total <= 0)
  {
    done = 0;
    total = 1;
  }
  if (done < 0)
    done = 0;
  if (done > total)
    done = total;
  // Bar 200 wide, total 50, done 10: grow mode shows 40 pixels. Otherwise 160 pixels show and the
  // picture moves 40 right, so the bar still ends where the full one does.
  const double ratio = double(fBarWidth) / double(total);
  if (fGrowMode)
  {
    fBarPart.width = int(ratio * done);
    return;
  }
  fBarPart.width = int(ratio * (total - done));
  fBarPicture.SetPosition({int(ratio * done + fBarScreenX), fBarScreenY});
}

void TLoadingControl::Paint()
{
  MakeCurrent();
  fBackground.Draw(1.0f, -1);
  fBarPicture.DrawInRect(fBarPart, 1.0f, -1);
}

void TLoadingControl::StopSound(TSoundInterface* sound)
{
  if (sound == nullptr || fSoundPath.GetFullPath().empty())
    return;
  sound->Stop(fSoundPath.GetFullPath());
}
