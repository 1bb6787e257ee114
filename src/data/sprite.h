// The sprite value: one picture of the game and how it is shown (path,
// name, position, transparency, scale, mirroring, frame pause). It is the
// sprite value type of the data model and the base of the loaded pictures.
#pragma once

#include "data/geometry.h"

#include <cstdint>

#include <wx/filename.h>
#include <wx/string.h>

enum TTransparency
{
  eTransparencyUndefined = -1,
  eTransparencyNone = 0,
  eTransparencyColorKey = 1,
  eTransparencyAlpha = 2,
};

class TSprite
{
public:
  TSprite();
  // Copies as Assign does: the image rectangle stays 0.
  TSprite(const TSprite& other);
  explicit TSprite(const wxFileName& path);
  virtual ~TSprite();

  // Position 0,0, scale 100, empty path and name, kind -1, colour 0, flags 0,
  // pause -1. The image rectangle is not touched.
  void Reset();
  // Copies everything but the image rectangle.
  virtual void Assign(const TSprite& other);
  // Copies every field, the image rectangle included.
  TSprite& operator=(const TSprite& other);
  // Kind, colour (colour key only), pause, same file, position, mirror, name.
  bool operator==(const TSprite& other) const;
  bool operator!=(const TSprite& other) const { return !(*this == other); }

  // {path='..',position={x=..,y=..},transparency=..,transpcolor=..,pause=..}
  wxString ToString() const;

  const wxString& GetName() const { return fName; }
  void SetName(const wxString& name) { fName = name; }

  void SetImageSize(int width, int height);
  void SetImageRect(int x, int y, int width, int height);
  int GetImageX() const { return fImageX; }
  int GetImageY() const { return fImageY; }
  int GetImageWidth() const { return fImageWidth; }
  int GetImageHeight() const { return fImageHeight; }
  // (image size * scale + 50) / 100.
  int GetScaledWidth() const;
  int GetScaledHeight() const;

  TPoint GetPosition() const { return {fX, fY}; }
  // The scale is set only when greater than 0.
  void SetPosition(const TPoint& position, int16_t scale = 0);
  int16_t GetScale() const { return fScale; }
  void SetScale(int16_t scale) { fScale = scale; }

  // The colour is stored only for kind 1 (colour key).
  void SetTransparency(int kind, int color);
  int GetTransparency() const { return fTransparency; }
  int GetTransparentColor() const { return fTransparentColor; }

  wxFileName GetPath() const { return fPath; }
  const wxFileName& GetPathRef() const { return fPath; }
  void SetPath(const wxFileName& path) { fPath = path; }
  // True when the path is empty.
  bool IsEmpty() const;

  bool HasAlpha() const { return fHasAlpha != 0; }
  void SetHasAlpha(bool hasAlpha) { fHasAlpha = hasAlpha ? 1 : 0; }
  bool IsMirrored() const { return fMirrored != 0; }
  void SetMirrored(bool mirrored) { fMirrored = mirrored ? 1 : 0; }

  int GetPause() const { return fPause; }
  void SetPause(int pause) { fPause = pause; }

private:
  wxString fName;
  int fImageX = 0;
  int fImageY = 0;
  int fImageWidth = 0;
  int fImageHeight = 0;
  int fX = 0;
  int fY = 0;
  int fTransparentColor = 0;
  int fTransparency = eTransparencyUndefined;
  wxFileName fPath;
  uint8_t fHasAlpha = 0;
  uint8_t fMirrored = 0;
  int16_t fScale = 100;
  int fPause = -1;
};

// The enumerator name of a transparency kind ("eTransparencyUndefined" for
// -1 and for any unknown value).
const char* TransparencyName(int kind);
