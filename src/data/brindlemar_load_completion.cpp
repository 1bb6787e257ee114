// The completion of every project load (see the header). Values are set
// only when they differ and without telling anyone, unless a step says
// otherwise; nothing here is written back to the project data.
#include "data/brindlemar_load_completion.h"

#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_animation.h"
#include "data/tt_object.h"
#include "data/tt_value.h"

#include <wx/log.h>

namespace
{

TBrindlemarObjectList Rows(const TBrindlemar& container, int tableId)
{
  TBrindlemarObjectList rows;
  container.GetObjects(tableId, rows, false);
  return rows;
}

void CompleteObjects(const TBrindlemar& container)
{
  for (const TBrindlemarObject& row : Rows(container, eObjects))
  {
    TTObject object(row);
    // A picture row without a picture would only make an empty texture.
    TBrindlemarObject picture = object.GetLink(ObjectPicture);
    if (!picture.IsInvalid() && picture.GetTableId() == eSprites && picture.GetSprite(SpriteValue).IsEmpty())
    {
      picture.Delete();
      object.ClearLink(ObjectPicture, false);
    }
    // An object of a scene without a walk-to position takes the first way
    // point of its scene.
    if (!object.GetBool(ObjectIsItem) && object.GetPoint(ObjectCharacterPosition) == TPoint{-1, -1})
    {
      const TBrindlemarObject scene = object.GetParent();
      if (scene.IsInvalid() || scene.GetTableId() != eScenes)
        continue;
      const TBrindlemarObject waySystem = scene.GetLink(SceneWaySystem);
      TBrindlemarObjectList points;
      if (!waySystem.IsInvalid() && waySystem.GetLinkList(WaySystemPoints, 1, points))
        object.SetPoint(ObjectCharacterPosition, points[0].GetPoint(PointPosition), eSetIfChanged);
    }
  }
}

void DrawRandomValues(const TBrindlemar& container)
{
  for (const TBrindlemarObject& row : Rows(container, eValues))
  {
    TTValue value(row);
    if (value.GetBool(ValueIsRandom))
      value.SetRandom(value.GetInt(ValueRandomMin), value.GetInt(ValueRandomMax));
  }
}

void SetScrollMargins(const TBrindlemar& container)
{
  TBrindlemarObject game = container.GetGameObject();
  const TPoint size = game.GetPoint(GameSize);
  const bool tooSmall = size.x < 1 || size.y < 1;
  game.SetInt(GameScrollMarginX, tooSmall ? 100 : size.x / 6, eSetIfChangedQuietly);
  game.SetInt(GameScrollMarginY, tooSmall ? 30 : size.y / 16, eSetIfChangedQuietly);
}

// A mirrored animation takes the values and frame events of the animation it
// mirrors, keeps its own direction and shows its sprites mirrored.
void CopyMirroredAnimations(const TBrindlemar& container)
{
  for (const TBrindlemarObject& row : Rows(container, eAnimations))
  {
    TTAnimation animation(row);
    if (animation.IsInvalid())
      continue;
    const TBrindlemarObject source = animation.GetLink(AnimationMirrorSource);
    if (source.IsInvalid())
      continue;
    const bool mirrorsItself = source == animation;
    if (mirrorsItself)
    {
      wxLogWarning("The animation '%s' (id: %d) mirrors itself.", animation.GetNamePath(3),
                   animation.GetObjectId());
    }
    const int direction = animation.GetInt(AnimationDirection);
    // Copying a row onto itself would empty its frame list (the frame
    // events it owns would be deleted before they are linked again): a
    // self-mirroring animation keeps its values and frames.
    if (!mirrorsItself)
    {
      // The copy of the values takes the source's name along; the mirrored
      // animation keeps its own, by which scripts and actions find it.
      const wxString name = animation.GetName();
      animation.CopyValuesFrom(source, false, nullptr);
      animation.SetName(name);
    }
    animation.SetInt(AnimationDirection, direction, eSetIfChanged);
    animation.SetFramesFlag(true);
    if (!mirrorsItself)
    {
      TBrindlemarObjectList frames;
      source.GetSortedLinkList(AnimationFrameEvents, frames);
      animation.SetLinkList(AnimationFrameEvents, frames, true);
    }
  }
}

bool CheckFirstCharacter(const TBrindlemar& container)
{
  if (container.GetObjectCount(eScenes) < 1 ||
      !container.GetGameObject().GetLink(GameFirstCharacter).IsInvalid())
    return true;
  wxLogError("The game must have one character activated as first character in the game settings");
  return false;
}

} // namespace

bool CompleteProjectLoad(TBrindlemar& container, bool fullScope)
{
  CompleteObjects(container);
  DrawRandomValues(container);
  SetScrollMargins(container);
  if (fullScope)
    return true;
  CopyMirroredAnimations(container);
  return CheckFirstCharacter(container);
}
