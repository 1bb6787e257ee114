/*
 * Implements the sprite value: construction through Reset, copying, equality, a text form, the
 * image rectangle and the scaled size. Assign and the copy constructor copy every shown field but
 * the image rectangle, while operator= copies that too. SetImageSize or SetImageRect fill the
 * rectangle, and GetScaledWidth and GetScaledHeight scale it by the percentage held in fScale.
 */
#include "data/sprite.h"

#include "platform/paths.h"

TSprite::TSprite()
{
  Reset();
}

TSprite::TSprite(const TSprite& other)
{
  Reset();
  Assign(other);
}

TSprite::TSprite(const wxFileName& path)
{
  Reset();
  // Only the path differs from a default sprite; every other field keeps the value Reset gave it.
  fPath = path;
}

TSprite::~TSprite() = default;

void TSprite::Reset()
{
  fX = 0;
  fY = 0;
  fScale = 100;
  fPath.Clear();
  fTransparency = eTransparencyUndefined;
  fTransparentColor = 0;
  fHasAlpha = 0;
  fMirrored = 0;
  fPause = -1;
  fName.clear();
}

void TSprite::Assign(const TSprite& other)
{
  fX = other.fX;
  fY = other.fY;
  fScale = other.fScale;
  fPath = other.fPath;
  fTransparentColor = other.fTransparentColor;
  fTransparency = other.fTransparency;
  fHasAlpha = other.fHasAlpha;
  fMirrored = other.fMirrored;
  fPause = other.fPause;
  fName = other.fName;
}

TSprite& TSprite::operator=(const TSprite& other)
{
  // Self-assignment is skipped; each field is copied on its own, so the order of the copies does
  // not change the result.
  if (this != &other)
  {
    fName = other.fName;
    fImageX = other.fImageX;
    fImageY = other.fImageY;
    fImageWidth = other.fImageWidth;
    fImageHeight = other.fImageHeight;
    fX = other.fX;
    fY = other.fY;
    fTransparentColor = other.fTransparentColor;
    fTransparency = other.fTransparency;
    fPath = other.fPath;
    fHasAlpha = other.fHasAlpha;
    fMirrored = other.fMirrored;
    fScale = other.fScale;
    fPause = other.fPause;
  }
  return *this;
}

bool TSprite::operator==(const TSprite& other) const
{
  if (fTransparency != other.fTransparency)
    return false;
  // The colour counts only for colour-key sprites: two kind 0 sprites with different stored
  // colours still compare equal.
  if (fTransparency == eTransparencyColorKey && fTransparentColor != other.fTransparentColor)
    return false;
  if (fPause != other.fPause)
    return false;
  if (!SamePath(fPath, other.fPath))
    return false;
  if (fX != other.fX || fY != other.fY)
    return false;
  if (fMirrored != other.fMirrored)
    return false;
  return fName == other.fName;
}

const char* TransparencyName(int kind)
{
  switch (kind)
  {
  case eTransparencyNone:
    return "eTransparencyNone";
  case eTransparencyColorKey:
    return "eTransparencyColorKey";
  case eTransparencyAlpha:
    return "eTransparencyAlpha";
  // The default branch covers -1 and any value outside the enumeration.
  default:
    return "eTransparencyUndefined";
  }
}

wxString TSprite::ToString() const
{
  // The path is written in Unix form on every platform; the name, scale, mirror and alpha flag are
  // not part of the text.
  return wxString::Format("{path='%s',position={x=%d,y=%d},transparency=%s,transpcolor=%d,pause=%d}",
                          fPath.GetFullPath(wxPATH_UNIX), fX, fY, TransparencyName(fTransparency),
                          fTransparentColor, fPause);
}

void TSprite::SetImageSize(int width, int height)
{
  // The whole image is used, so the rectangle starts at its origin.
  fImageX = 0;
  fImageY = 0;
  fImageWidth = width;
  fImageHeight = height;
}

void TSprite::SetImageRect(int x, int y, int width, int height)
{
  fImageX = x;
  fImageY = y;
  fImageWidth = width;
  fImageHeight = height;
}

int TSprite::GetScaledWidth() const
{
  // Rounds to the nearest pixel: width 33 at scale 150 gives (4950 + 50) / 100 = 50, and width 1
  // at scale 49 gives 99 / 100 = 0.
  return (fImageWidth * fScale + 50) / 100;
}

int TSprite::GetScaledHeight() const
{
  return (fImageHeight * fScale + 50) / 100;
}

void TSprite::SetPosition(const TPoint& position, int16_t scale)
{
  fX = position.x;
  fY = position.y;
  // Zero or a negative value (0 is the default) keeps the current scale.
  if (scale > 0)
    fScale = scale;
}

void TSprite::SetTransparency(int kind, int color)
{
  fTransparency = kind;
  // For any other kind the colour stored earlier stays as it was.
  if (kind == eTransparencyColorKey)
    fTransparentColor = color;
}

bool TSprite::IsEmpty() const
{
  return fPath.GetFullPath().empty();
}
