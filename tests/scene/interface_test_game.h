// An interface panel under test: the running game of the managed-object
// tests with helpers that give the panel a background, buttons of each kind
// with rectangular outlines and pictures, items, and value and combined
// conditions. Pictures are small one-colour GIF files in a folder of the
// test's own.
#pragma once

#include "object_test_game.h"
#include "scene/interface.h"
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"

#include <map>
#include <string>

class TInterfaceTestGame : public TObjectTestGame
{
public:
  TInterfaceTestGame() { ShowScene(false); }

  // A sprite row for a one-colour picture of the size.
  TBrindlemarObject Sprite(int width, int height)
  {
    TBrindlemarObject row = Create(eSprites, "sprite");
    TSprite value;
    value.SetPath(wxFileName(wxString::FromUTF8(PictureFile(width, height))));
    row.SetSprite(SpriteValue, value, eSetIfChanged);
    return row;
  }

  void Background(int width, int height)
  {
    TSprite value;
    value.SetPath(wxFileName(wxString::FromUTF8(PictureFile(width, height))));
    Interface().SetSprite(InterfaceBackground, value, eSetIfChanged);
  }

  // A button of the kind whose outline is the rectangle; its inactive
  // picture has the rectangle's size and position, its active picture is
  // one pixel smaller, so that draws tell the two apart.
  TBrindlemarObject Button(const std::string& name, int kind, const TRect& r)
  {
    TBrindlemarObject row = Create(eButtons, name, Interface(), InterfaceButtons);
    row.SetInt(ButtonType, kind, eSetIfChanged);
    row.SetPointList(
        ButtonPolygon,
        {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}},
        eSetIfChanged);
    TBrindlemarObject inactive = Sprite(r.width, r.height);
    TSprite sprite = inactive.GetSprite(SpriteValue);
    sprite.SetPosition({r.x, r.y});
    inactive.SetSprite(SpriteValue, sprite, eSetIfChanged);
    TBrindlemarObject active = Sprite(r.width - 1, r.height - 1);
    sprite = active.GetSprite(SpriteValue);
    sprite.SetPosition({r.x, r.y});
    active.SetSprite(SpriteValue, sprite, eSetIfChanged);
    row.SetLink(ButtonInactivePicture, inactive, false);
    row.SetLink(ButtonActivePicture, active, false);
    return row;
  }

  // An item (an Objects row) with a picture of the size.
  TBrindlemarObject Item(const std::string& name, int size = 10)
  {
    TBrindlemarObject row = Create(eObjects, name);
    row.SetInt(ObjectVisibility, 100, eSetIfChanged);
    row.SetInt(ObjectFadeTarget, 100, eSetIfChanged);
    row.SetLink(ObjectPicture, Sprite(size, size), false);
    return row;
  }
  TBrindlemarObjectList Items(int count)
  {
    TBrindlemarObjectList items;
    for (int i = 0; i < count; ++i)
      items.Add(Item("item" + std::to_string(i)));
    return items;
  }

  TBrindlemarObject ValueCondition(const std::string& name, bool value)
  {
    TBrindlemarObject row = Create(eConditions, name);
    row.SetBool(ConditionIsValue, true, eSetIfChanged);
    row.SetBool(ConditionValue, value, eSetIfChanged);
    return row;
  }
  // Both operands must hold (combination 0).
  TBrindlemarObject Combined(const std::string& name)
  {
    TBrindlemarObject row = Create(eConditions, name);
    row.SetBool(ConditionIsValue, false, eSetIfChanged);
    row.SetInt(ConditionCombination, 0, eSetIfChanged);
    return row;
  }

private:
  // A one-colour GIF of the size, made once per size.
  std::string PictureFile(int width, int height)
  {
    const std::string name = std::to_string(width) + "x" + std::to_string(height) + ".gif";
    if (fPictures.count(name) == 0)
    {
      WriteFileBytes(fDir.File(name),
                     GifFile(width, height, {0x2080C0, 0x2080C0, 0x2080C0, 0x2080C0}, "", 0, {},
                             GifImageData(2, std::vector<int>(size_t(width * height), 0))));
      fPictures[name] = fDir.File(name);
    }
    return fPictures[name];
  }

  TTempDir fDir;
  std::map<std::string, std::string> fPictures;
};
