// The playback of one animation: built on a row of ActiveAnimations and the
// animation's definition (an Animations row), it owns one picture per frame
// sprite of the definition (or, for an outfit animation of a 3D model, one
// instance of the model), and moves the frame index on by the time each
// frame lasts, through the played frame range, forwards, backwards or in
// random order, for a number of loops, optionally after a random pause. It
// works out where the current frame is drawn and draws it.
//
// Everything a savegame must keep lives in the row (fields 493 to 645); the
// object holds only what can be built again from the definition.
#pragma once

#include "data/geometry.h"
#include "data/stopwatch.h"
#include "data/ts_animation.h"
#include "data/tt_animation.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class TModelInstance;
class TPictureIO;

class TCAnimation : public TSAnimation
{
public:
  // Copies both handles, names the row after the definition and builds the
  // frame pictures or the model instance.
  TCAnimation(const TBrindlemarObject& row, const TBrindlemarObject& definition);
  // Deletes the frame pictures and the row; releases the model instance.
  ~TCAnimation() override;
  TCAnimation(const TCAnimation&) = delete;
  TCAnimation& operator=(const TCAnimation&) = delete;

  // Prepares the row for a new run: loops, direction (backwards reverses
  // the definition's replay direction), position, scale (16-bit, -1 keeps
  // the pictures' own), the random pause and the full frame range; the
  // animation plays from then on (field 580).
  virtual void Start(bool backwards, int16_t scale);
  // True in the last pass of a run; each frame's texture is then released
  // after it was shown.
  virtual bool IsInLastLoop() const;
  // Called whenever the frame index was set (also to the index that ends a
  // pass, which is never drawn).
  virtual void OnFrameChanged() {}
  // Field 493: loops still to play including the current one; 0 = endless.
  virtual int GetLoopCount() const;
  // Whether the random pause may run.
  virtual bool IsPauseAllowed() const { return true; }

  // Once per frame while playing: waits out the random pause and the frame
  // time, then moves to the next frame, pass or end (field 580 false).
  virtual void Step();
  // The first frame of a pass, and the next frame within it.
  void RestartLoop();
  void NextFrame();
  // The current pass is over.
  bool IsLoopFinished() const;
  // No model instance and the frame index names a frame picture.
  bool HasValidFrame() const;

  // Loads every frame picture now (waiting for a queued preload).
  void LoadFrames();
  // Releases the texture of every frame picture.
  void UnloadFrameTextures();

  // Where the current frame is drawn: its offset against the origin (or the
  // model's anchor), scaled for outfit animations, plus field 496; (0, 0)
  // without a current picture.
  TPoint GetDrawPosition();
  // Draws the current frame, or renders and draws the model turned to the
  // direction.
  void Draw(float alpha, int color, int direction);
  // Field 496 := position; field 499 := scale unless the scale is -1.
  void SetPositionAndScale(const TPoint& position, int scale);

  const TTAnimation& GetAnimation() const { return fDefinition; }
  // The definition handle (the same as GetAnimation).
  const TBrindlemarObject& GetDefinition() const { return fDefinition; }
  TPictureIO* GetCurrentPicture() const { return fCurrentPicture; }
  const std::vector<TPictureIO*>& GetFramePictures() const { return fFramePictures; }
  int GetFrameCount() const { return static_cast<int>(fFramePictures.size()); }
  // Field 338 of the definition: the scene draws it with the characters.
  bool IsCharacterAnimation() const;
  bool HasModel() const { return fModelInstance != nullptr; }
  TModelInstance* GetModelInstance() const { return fModelInstance; }
  // Field 184 of the definition.
  bool HasRandomPause() const;
  bool IsOutfitAnimation() const { return fOutfit; }

  // The menu-pause flag: true from construction until Start; the list sets
  // and clears it around menus.
  bool IsMenuPaused() const { return fMenuPaused; }
  void SetMenuPaused(bool paused) { fMenuPaused = paused; }
  TStopwatch& GetFrameStopwatch() { return fFrameStopwatch; }
  const TStopwatch& GetFrameStopwatch() const { return fFrameStopwatch; }

protected:
  void SetCurrentPicture(TPictureIO* picture) { fCurrentPicture = picture; }

private:
  // The played range: first the smaller of fields 644 and 645, last 645.
  void GetRange(int& first, int& last) const;
  // Sets field 494 and tells OnFrameChanged.
  void SetFrameIndex(int index);
  // Frame index -1, a new pause length and the pause running.
  void ArmRandomPause();
  // Builds the model instance of a 3D outfit animation.
  void CreateModelInstance(const TBrindlemarObject& outfit);

  TTAnimation fDefinition;
  std::vector<TPictureIO*> fFramePictures;
  TPictureIO* fCurrentPicture = nullptr;
  TPictureIO* fModelPicture = nullptr;
  TModelInstance* fModelInstance = nullptr;
  wxString fModelName;
  bool fOutfit = false;
  bool fMenuPaused = true;
  TStopwatch fFrameStopwatch;
};
