// The base of every object that paints a screen area once per frame (scene,
// interface panels, game control, cursor, loading screen): where the control
// sits on the screen, how large its view is, how far its content is scrolled
// and within which bounds it may scroll. One control at a time is the current
// paint control; pictures that draw in content coordinates go through it.
#pragma once

#include "data/geometry.h"

// The exact scroll position in content pixels.
struct TScrollPosition
{
  double x = 0;
  double y = 0;
};

class TPaintControl
{
public:
  TPaintControl() = default;
  // When this control is the current paint control, there is none afterwards.
  virtual ~TPaintControl();

  // Every derived control paints itself; the base paints nothing.
  virtual void Paint() {}

  // The current paint control, or null when there is none.
  static TPaintControl* GetCurrent();
  void MakeCurrent();

  // Scroll and screen position 0; content and view size := (width, height);
  // bounds := (0, 0, width, height).
  void Reset(int width, int height);
  // Content size and bounds; the scroll position is not clamped again.
  void SetContentSize(int width, int height);
  int GetContentWidth() const { return fContentWidth; }
  int GetContentHeight() const { return fContentHeight; }

  // Takes the parts of the rectangle that lie inside the content (each of x,
  // width, y and height tested on its own) and clamps the scroll position
  // into the new bounds.
  void SetScrollBounds(const TRect& bounds, int contentWidth, int contentHeight);
  TRect GetScrollBounds() const;

  void SetViewSize(int width, int height);
  void GetViewSize(int& width, int& height) const;
  int GetViewWidth() const { return fViewWidth; }
  int GetViewHeight() const { return fViewHeight; }

  void SetScreenPosition(const TPoint& position);
  TPoint GetScreenPosition() const { return {fScreenX, fScreenY}; }

  // Clamp the scroll position into the bounds: a position less than one
  // pixel below the upper limit goes to the limit, and a view larger than
  // the bounds is aligned to the bounds' start. SetScrollY returns the whole
  // value.
  void SetScrollX(float x);
  int SetScrollY(float y);
  // Sets the scroll position without clamping (the screen shake uses it).
  void SetScrollPosition(const TPoint& position);
  // The scroll position truncated toward zero; what drawing uses.
  TPoint GetScrollPosition() const { return {fScrollX, fScrollY}; }
  TScrollPosition GetScrollPositionF() const { return {fScrollXF, fScrollYF}; }

  void SetVisible(bool visible) { fVisible = visible; }
  bool IsVisible() const { return fVisible; }
  void SetScrollable(bool scrollable) { fScrollable = scrollable; }
  bool IsScrollable() const { return fScrollable; }

  // A screen point in the control's content coordinates.
  TPoint ScreenToContent(const TPoint& screen) const;

private:
  bool fVisible = true;
  bool fScrollable = false;
  double fScrollXF = 0;
  double fScrollYF = 0;
  int fScrollX = 0;
  int fScrollY = 0;
  int fScreenX = 0;
  int fScreenY = 0;
  int fContentWidth = 0;
  int fContentHeight = 0;
  int fBoundsX = 0;
  int fBoundsY = 0;
  int fBoundsWidth = 0;
  int fBoundsHeight = 0;
  int fViewWidth = 0;
  int fViewHeight = 0;
};
