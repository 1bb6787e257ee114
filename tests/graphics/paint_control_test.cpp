/*
 * Checks how a paint control keeps its scroll position inside its scroll bounds, how those bounds
 * are clipped to the content size, and how screen points map to content points. MakeScene gives
 * bounds 1000 wide under an 800 × 600 view, so x can scroll from 0 to 200 and y cannot scroll. The
 * position is held as a float and read back as whole pixels. The clamping setters pull it into
 * range, while SetScrollPosition stores it as given until the next clamped set. One control is
 * current at a time, and only that control's own destruction clears it.
 */
#include "graphics/paint_control.h"

#include <gtest/gtest.h>

namespace {

// Bounds (0, 0, 1000, 600) and a view of 800 x 600.
TPaintControl MakeScene()
{
  TPaintControl control;
  // Reset sets bounds, view and content to this size; the view is then narrowed so that 200 pixels
  // of x are left to scroll.
  control.Reset(1000, 600);
  control.SetViewSize(800, 600);
  return control;
}

} // namespace

TEST(PaintControl, DefaultsAndReset)
{
  TPaintControl control;
  EXPECT_TRUE(control.IsVisible());
  EXPECT_FALSE(control.IsScrollable());
  EXPECT_EQ(control.GetScrollBounds(), (TRect{0, 0, 0, 0}));

  control.SetScreenPosition({5, 6});
  control.SetScrollPosition({7, 8});
  control.Reset(640, 480);
  EXPECT_EQ(control.GetScreenPosition(), (TPoint{0, 0}));
  EXPECT_EQ(control.GetScrollPosition(), (TPoint{0, 0}));
  EXPECT_EQ(control.GetScrollBounds(), (TRect{0, 0, 640, 480}));
  EXPECT_EQ(control.GetViewWidth(), 640);
  EXPECT_EQ(control.GetViewHeight(), 480);
  EXPECT_EQ(control.GetContentWidth(), 640);
}

TEST(PaintControl, ScrollXClampsIntoTheBounds)
{
  struct Case
  {
    float in;
    double exact;
    int whole;
  };
  // The x limit is the bounds width minus the view width, 1000 − 800 = 200. A value within one
  // pixel of the limit snaps to it (199.5 gives 200), while 198.7 keeps its float and reads back
  // truncated as 198.
  const Case cases[] = {
      {250, 200, 200},    // past the upper limit
      {-5, 0, 0},         // below the bounds
      {199.5f, 200, 200}, // within one pixel of the limit
      {198.7f, double(198.7f), 198},
      {0.9f, double(0.9f), 0},
  };
  for (const Case& c : cases)
  {
    TPaintControl control = MakeScene();
    control.SetScrollX(c.in);
    EXPECT_EQ(control.GetScrollPositionF().x, c.exact) << c.in;
    EXPECT_EQ(control.GetScrollPosition().x, c.whole) << c.in;
  }
}

TEST(PaintControl, ScrollYReturnsTheWholeValue)
{
  TPaintControl control;
  control.Reset(800, 1000);
  control.SetViewSize(800, 600);
  // Content 1000 high under a 600 view gives a y limit of 400; the return value is the truncated
  // whole position.
  EXPECT_EQ(control.SetScrollY(123.75f), 123);
  EXPECT_EQ(control.SetScrollY(1000), 400);
  EXPECT_EQ(control.GetScrollPosition(), (TPoint{0, 400}));
}

TEST(PaintControl, ViewLargerThanTheBoundsIsAlignedToTheirStart)
{
  TPaintControl control = MakeScene();
  // Bounds 400 wide leave no room under an 800 view, so x is pinned to the bounds' left edge, 100,
  // whichever side is asked for.
  control.SetScrollBounds({100, 0, 500, 600}, 1000, 600);
  control.SetScrollX(300);
  EXPECT_EQ(control.GetScrollPosition().x, 100);
  control.SetScrollX(-50);
  EXPECT_EQ(control.GetScrollPosition().x, 100);
}

TEST(PaintControl, ScrollBoundsTakeOnlyWhatLiesInsideTheContent)
{
  struct Case
  {
    TRect in;
    TRect bounds;
  };
  const Case cases[] = {
      {{100, 50, 500, 300}, {100, 50, 500, 300}},
      // Starts left of the content: x falls back to 0, the width is kept
      // because the right edge lies inside.
      {{-50, 0, 700, 600}, {0, 0, 700, 600}},
      // Reaches past the content: the width falls back to the content's.
      {{100, 0, 2000, 600}, {100, 0, 1000, 600}},
      // Starts past the content.
      {{1200, 700, 10, 10}, {0, 0, 1000, 600}},
      // Right edge exactly at the content's width is still inside.
      {{0, 0, 1001, 601}, {0, 0, 1001, 601}},
  };
  for (const Case& c : cases)
  {
    TPaintControl control = MakeScene();
    control.SetScrollBounds(c.in, 1000, 600);
    EXPECT_EQ(control.GetScrollBounds(), c.bounds) << c.in.x << "," << c.in.y;
  }
}

TEST(PaintControl, NewBoundsClampTheScrollPositionAgain)
{
  TPaintControl control = MakeScene();
  control.SetScrollX(200);
  // Bounds 900 wide lower the limit to 900 − 800 = 100, so the earlier 200 is clamped to 100.
  control.SetScrollBounds({0, 0, 900, 600}, 1000, 600);
  EXPECT_EQ(control.GetScrollPosition().x, 100);
  // The content size alone does not clamp.
  control.SetScrollX(100);
  // The bounds shrink to the 500 content width, but x stays at 100 even though the view is now
  // wider than the bounds.
  control.SetContentSize(500, 600);
  EXPECT_EQ(control.GetScrollPosition().x, 100);
  EXPECT_EQ(control.GetScrollBounds(), (TRect{0, 0, 500, 600}));
}

TEST(PaintControl, UnclampedPositionComesBackWithTheNextClampedSet)
{
  TPaintControl control = MakeScene();
  control.SetScrollPosition({5000, -20});
  EXPECT_EQ(control.GetScrollPosition(), (TPoint{5000, -20}));
  EXPECT_EQ(control.GetScrollPositionF().x, 5000);
  // Passing the unclamped float back through the clamping setters brings the position to (200, 0).
  control.SetScrollX(static_cast<float>(control.GetScrollPositionF().x));
  control.SetScrollY(static_cast<float>(control.GetScrollPositionF().y));
  EXPECT_EQ(control.GetScrollPosition(), (TPoint{200, 0}));
}

TEST(PaintControl, ScreenToContentUsesScreenAndWholeScrollPosition)
{
  TPaintControl control = MakeScene();
  control.SetScreenPosition({10, 20});
  control.SetScrollX(150.8f);
  // The scroll of 150.8 counts as its whole value, 150: (110 − 10 + 150, 70 − 20 + 0) = (250, 50).
  EXPECT_EQ(control.ScreenToContent({110, 70}), (TPoint{250, 50}));
}

TEST(PaintControl, CurrentControlIsClearedOnlyByItsOwnDestruction)
{
  TPaintControl scene;
  {
    TPaintControl other;
    // Destroying other, which is not current, leaves scene current.
    scene.MakeCurrent();
  }
  EXPECT_EQ(TPaintControl::GetCurrent(), &scene);
  {
    TPaintControl cursor;
    cursor.MakeCurrent();
    EXPECT_EQ(TPaintControl::GetCurrent(), &cursor);
  }
  // Destroying the current control sets the current one to null; scene does not become current
  // again.
  EXPECT_EQ(TPaintControl::GetCurrent(), nullptr);
}
