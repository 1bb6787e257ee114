// Scroll geometry of paint controls and the current paint control.
#include "graphics/paint_control.h"

#include <cmath>

namespace {

// Only one control is current at a time; MakeCurrent replaces it, and the destructor clears it if
// it is this control.
TPaintControl* gCurrentPaintControl = nullptr;

// One axis of the clamp: a position within one pixel of the upper limit is
// moved to it; a view larger than the bounds ends at the bounds' start.
float ClampScroll(float position, int boundsStart, int boundsSize, int viewSize)
{
  // A NaN would fail both comparisons below and survive, so it starts at the bounds' start.
  if (std::isnan(position))
    position = static_cast<float>(boundsStart);
  // Example: bounds 0 to 100, view 40. A position of 59.5 gives 99 < 99.5 and moves to 60, while
  // 59 stays. Anything above 60 also ends at 60.
  if (static_cast<float>(boundsStart + boundsSize - 1) < position + static_cast<float>(viewSize))
    position = static_cast<float>(boundsStart + boundsSize - viewSize);
  // This runs after the upper clamp. Bounds of 100 with a view of 150 give −50 above, and this
  // line lifts it to the bounds' start.
  if (position < static_cast<float>(boundsStart))
    position = static_cast<float>(boundsStart);
  return position;
}

} // namespace

TPaintControl::~TPaintControl()
{
  if (gCurrentPaintControl == this)
    gCurrentPaintControl = nullptr;
}

TPaintControl* TPaintControl::GetCurrent()
{
  return gCurrentPaintControl;
}

void TPaintControl::MakeCurrent()
{
  gCurrentPaintControl = this;
}

void TPaintControl::Reset(int width, int height)
{
  // Resets the exact and the whole scroll position together so the two never disagree.
  fScrollXF = fScrollYF = 0;
  fScrollX = fScrollY = 0;
  fScreenX = fScreenY = 0;
  fContentWidth = fViewWidth = width;
  fContentHeight = fViewHeight = height;
  fBoundsX = fBoundsY = 0;
  fBoundsWidth = width;
  fBoundsHeight = height;
}

void TPaintControl::SetContentSize(int width, int height)
{
  fContentWidth = width;
  fContentHeight = height;
  fBoundsX = fBoundsY = 0;
  fBoundsWidth = width;
  fBoundsHeight = height;
}

void TPaintControl::SetScrollBounds(const TRect& bounds, int contentWidth, int contentHeight)
{
  fContentWidth = contentWidth;
  fContentHeight = contentHeight;
  // The origin and the far edge are each accepted only inside 0 to content size. Example: x 10,
  // width 200, content 100 keeps x 10 but takes width 100.
  fBoundsX = (bounds.x >= 0 && bounds.x <= contentWidth) ? bounds.x : 0;
  int right = bounds.x + bounds.width - 1;
  fBoundsWidth = (right >= 0 && right <= contentWidth) ? bounds.width : contentWidth;
  fBoundsY = (bounds.y >= 0 && bounds.y <= contentHeight) ? bounds.y : 0;
  int bottom = bounds.y + bounds.height - 1;
  fBoundsHeight = (bottom >= 0 && bottom <= contentHeight) ? bounds.height : contentHeight;
  // Re-clamps the stored exact position into the new bounds. It goes through float, so the double
  // is narrowed.
  SetScrollX(static_cast<float>(fScrollXF));
  SetScrollY(static_cast<float>(fScrollYF));
}

TRect TPaintControl::GetScrollBounds() const
{
  return {fBoundsX, fBoundsY, fBoundsWidth, fBoundsHeight};
}

void TPaintControl::SetViewSize(int width, int height)
{
  fViewWidth = width;
  fViewHeight = height;
}

void TPaintControl::GetViewSize(int& width, int& height) const
{
  width = fViewWidth;
  height = fViewHeight;
}

void TPaintControl::SetScreenPosition(const TPoint& position)
{
  fScreenX = position.x;
  fScreenY = position.y;
}

void TPaintControl::SetScrollX(float x)
{
  x = ClampScroll(x, fBoundsX, fBoundsWidth, fViewWidth);
  fScrollXF = x;
  // The cast truncates toward zero: 59.7 draws at 59 and −0.5 at 0.
  fScrollX = static_cast<int>(x);
}

int TPaintControl::SetScrollY(float y)
{
  y = ClampScroll(y, fBoundsY, fBoundsHeight, fViewHeight);
  fScrollYF = y;
  fScrollY = static_cast<int>(y);
  return fScrollY;
}

void TPaintControl::SetScrollPosition(const TPoint& position)
{
  // Unclamped; the exact position becomes the whole value, so the fraction is dropped.
  fScrollXF = fScrollX = position.x;
  fScrollYF = fScrollY = position.y;
}

TPoint TPaintControl::ScreenToContent(const TPoint& screen) const
{
  // Example: control at screen (100, 50) scrolled to (30, 0); screen (110, 60) is content (40,
  // 10).
  return {screen.x - fScreenX + fScrollX, screen.y - fScreenY + fScrollY};
}
