// The loading screen shown while a game's data loads: a background picture
// centred in the game area, a progress bar that fills (grow mode) or
// empties with the loader's progress, and an optional looping loading
// sound. The description comes from the first row of the Loadings table.
#pragma once

#include "data/sprite.h"
#include "graphics/paint_control.h"
#include "graphics/picture_io.h"

#include <wx/filename.h>

class TSoundInterface;

// The loading-screen description, built when the game data is opened.
struct TLoadingScreenInfo
{
  TSprite background;
  // Its position is the bar's offset from the background's top-left corner.
  TSprite bar;
  // True: the bar grows with the progress; false: it empties.
  bool growMode = true;
  wxFileName sound;
  int barOffsetX = 0;
  int barOffsetY = 0;
  int gameWidth = 0;
  int gameHeight = 0;
};

class TLoadingControl : public TPaintControl
{
public:
  TLoadingControl() = default;
  ~TLoadingControl() override = default;

  // Loads and places the pictures and starts the loading sound (none
  // without a sound system or without a sound path).
  void Setup(const TLoadingScreenInfo& info, TSoundInterface* sound);
  // Moves the bar. A total of 0 or less shows no progress (an empty bar in
  // grow mode, a full one otherwise); done is clamped to 0 .. total.
  void SetProgress(int done, int total);
  // The background with alpha 1, then the shown part of the bar.
  void Paint() override;
  // Stops the loading sound by its path; nothing without a sound system or
  // a sound path.
  void StopSound(TSoundInterface* sound);

  const TPictureIO& GetBackground() const { return fBackground; }
  const TPictureIO& GetBarPicture() const { return fBarPicture; }
  // The shown part of the bar picture (x and y stay 0).
  const TRect& GetBarPart() const { return fBarPart; }

private:
  int fBarOffsetX = 0;
  int fBarOffsetY = 0;
  int fBarWidth = 0;
  int fBarHeight = 0;
  TRect fBarPart;
  int fBarScreenX = 0;
  int fBarScreenY = 0;
  bool fGrowMode = true;
  TPictureIO fBarPicture;
  TPictureIO fBackground;
  wxFileName fSoundPath;
};
