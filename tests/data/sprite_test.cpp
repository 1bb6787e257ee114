/*
 * Checks the sprite value type: its defaults and text form, which fields take part in equality,
 * how the transparency colour is kept, how scale is clamped and applied to the image size, and
 * what copy construction, assignment and Reset keep. The tests build sprites with MakeSprite or
 * the default constructor and read them back through getters, ToString and ==.
 */
#include "data/sprite.h"

#include <gtest/gtest.h>

namespace {

// Sets every field that equality compares, and also scale 80, image size 64x32 and the alpha flag,
// which equality ignores. A copy changed by a single setter then shows whether that one field
// counts.
TSprite MakeSprite()
{
  TSprite s(wxFileName("pics/door.png"));
  s.SetName("door");
  s.SetPosition({10, 20}, 80);
  s.SetTransparency(eTransparencyColorKey, 0xff00ff);
  s.SetPause(120);
  s.SetImageSize(64, 32);
  s.SetHasAlpha(true);
  return s;
}

} // namespace

TEST(Sprite, DefaultsAndText)
{
  TSprite s;
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetScale(), 100);
  EXPECT_EQ(s.GetPause(), -1);
  EXPECT_EQ(s.GetTransparency(), eTransparencyUndefined);
  EXPECT_EQ(s.ToString(),
            "{path='',position={x=0,y=0},transparency=eTransparencyUndefined,transpcolor=0,pause=-1}");

  TSprite t = MakeSprite();
  EXPECT_EQ(t.ToString(), "{path='pics/door.png',position={x=10,y=20},"
                          "transparency=eTransparencyColorKey,transpcolor=16711935,pause=120}");
  // Kind 7 is expected to print as eTransparencyUndefined, and its colour is given as 0.
  t.SetTransparency(7, 0);
  EXPECT_TRUE(t.ToString().Contains("transparency=eTransparencyUndefined"));
}

TEST(Sprite, EqualityIgnoresScaleImageSizeAndAlphaFlag)
{
  TSprite a = MakeSprite();
  TSprite b = MakeSprite();
  b.SetScale(30);
  b.SetImageSize(1, 1);
  b.SetHasAlpha(false);
  EXPECT_TRUE(a == b);

  // The path text differs but names the same file, and equality compares the named files.
  b.SetPath(wxFileName("pics/sub/../door.png"));
  EXPECT_TRUE(a == b) << "paths naming the same file are equal";

  auto differs = [&](auto change) {
    TSprite c = MakeSprite();
    change(c);
    return !(a == c);
  };
  EXPECT_TRUE(differs([](TSprite& c) { c.SetTransparency(eTransparencyColorKey, 1); }));
  EXPECT_TRUE(differs([](TSprite& c) { c.SetPause(1); }));
  // Only the case of the file name changes, and that still counts as a different path.
  EXPECT_TRUE(differs([](TSprite& c) { c.SetPath(wxFileName("pics/Door.png")); }));
  EXPECT_TRUE(differs([](TSprite& c) { c.SetPosition({11, 20}); }));
  EXPECT_TRUE(differs([](TSprite& c) { c.SetMirrored(true); }));
  EXPECT_TRUE(differs([](TSprite& c) { c.SetName("Door"); }));
}

TEST(Sprite, ColourCountsOnlyForColourKey)
{
  TSprite a, b;
  a.SetTransparency(eTransparencyColorKey, 5);
  b.SetTransparency(eTransparencyColorKey, 6);
  EXPECT_FALSE(a == b);
  a.SetTransparency(eTransparencyNone, 0);
  b.SetTransparency(eTransparencyNone, 0);
  EXPECT_TRUE(a == b) << "kind 0 ignores the different colours";

  // Setting a kind other than colour key leaves the stored colour alone, so 42 survives the alpha
  // call that passes 99.
  TSprite c;
  c.SetTransparency(eTransparencyColorKey, 42);
  c.SetTransparency(eTransparencyAlpha, 99);
  EXPECT_EQ(c.GetTransparentColor(), 42);
}

TEST(Sprite, PositionScaleAndScaledSize)
{
  TSprite s;
  // A scale of 0 or below is expected to leave 100, and a positive scale is taken as it is.
  s.SetPosition({1, 2}, 0);
  EXPECT_EQ(s.GetScale(), 100);
  s.SetPosition({1, 2}, -5);
  EXPECT_EQ(s.GetScale(), 100);
  s.SetPosition({3, 4}, 50);
  EXPECT_EQ(s.GetScale(), 50);
  EXPECT_EQ(s.GetPosition(), (TPoint{3, 4}));
  // Worked numbers: at 50%, 101 gives 50.5 and 3 gives 1.5. The expected 51 and 2 show that halves
  // round up and are not truncated.
  s.SetImageSize(101, 3);
  EXPECT_EQ(s.GetScaledWidth(), 51);
  EXPECT_EQ(s.GetScaledHeight(), 2);
  s.SetScale(100);
  EXPECT_EQ(s.GetScaledWidth(), 101);
}

TEST(Sprite, CopyConstructionDropsTheImageRectAssignmentKeepsIt)
{
  TSprite source = MakeSprite();
  // Copy construction gives an image size of 0x0 but keeps the scale and the alpha flag.
  // Assignment, below, keeps the 64x32.
  TSprite copied(source);
  EXPECT_EQ(copied.GetImageWidth(), 0);
  EXPECT_EQ(copied.GetImageHeight(), 0);
  EXPECT_TRUE(copied == source);
  EXPECT_EQ(copied.GetScale(), 80);
  EXPECT_TRUE(copied.HasAlpha());

  TSprite assigned;
  assigned = source;
  EXPECT_EQ(assigned.GetImageWidth(), 64);
  EXPECT_EQ(assigned.GetImageHeight(), 32);

  TSprite reset = MakeSprite();
  // Reset empties the path and the name but keeps the image size.
  reset.Reset();
  EXPECT_EQ(reset.GetImageWidth(), 64) << "Reset keeps the image rectangle";
  EXPECT_TRUE(reset.IsEmpty());
  EXPECT_TRUE(reset.GetName().empty());
}
