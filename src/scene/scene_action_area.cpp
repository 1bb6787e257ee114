/*
 * Builds, finds and deletes the action areas of every scene, held in one map from scene object id
 * to a list of areas allocated on the heap. BuildSceneActionAreas walks the Scenes rows and
 * appends one area per linked ActionAreas row. FindSceneActionAreas hands out the list, and
 * DeleteSceneActionAreas frees the areas, then the lists. A second build without a delete in
 * between appends to the existing lists.
 */
#include "scene/scene_action_area.h"

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "platform/log.h"

#include <memory>
#include <unordered_map>

namespace
{

// The areas of every scene, by the scene's object id; the lists and their
// areas are owned here.
std::unordered_map<unsigned int, std::unique_ptr<TSceneActionAreaList>>& AreaMap()
{
  // Made on first use and kept until the program exits; the unique_ptr frees only the vectors, not
  // the raw area pointers they hold.
  static std::unordered_map<unsigned int, std::unique_ptr<TSceneActionAreaList>> map;
  return map;
}

} // namespace

TSceneActionArea::TSceneActionArea(const TBrindlemarObject& row)
  : TBrindlemarObject(row)
{
  TPointList points;
  GetPointList(ActionAreaPolygon, points);
  if (!BuildPolygonSet(points, fPolygons))
    wxLogWarning("Illegal polygon border for action area '%s' (id: %d)", GetNamePath(3), GetObjectId());
  // The bounds cover whatever polygons were built, even after the warning.
  fBounds = BoundingRect(fPolygons);

  TBrindlemarObjectList actions;
  GetLinkList(ActionAreaActions, 0, actions);
  for (const TBrindlemarObject& action : actions)
  {
    // One any-scene action is enough to make the whole area react in every scene, so the loop
    // stops at the first.
    if (action.GetBool(AreaActionAnyScene))
    {
      fAnyScene = true;
      break;
    }
  }
}

bool TSceneActionArea::Contains(const TPoint& point) const
{
  // This cheap rectangle test runs before the polygon test: with x 10 and width 5, x 10 to 14 pass
  // and x 15 is rejected.
  if (point.x < fBounds.x || point.x >= fBounds.x + fBounds.width || point.y < fBounds.y ||
      point.y >= fBounds.y + fBounds.height)
    return false;
  return PointInPolygonSet(point, fPolygons);
}

bool TSceneActionArea::AppliesTo(const TBrindlemarObject& character) const
{
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return AppliesTo(character, TBrindlemarObject());
  return AppliesTo(character, control->GetScene());
}

bool TSceneActionArea::AppliesTo(const TBrindlemarObject& character,
                                 const TBrindlemarObject& shownScene) const
{
  if (!fAnyScene)
  {
    const TBrindlemarObject scene = character.GetLink(CharacterCurrentScene);
    if (scene.IsInvalid() || !(scene == shownScene))
      return false;
  }
  TBrindlemarObjectList actions;
  GetLinkList(ActionAreaActions, 0, actions);
  for (const TBrindlemarObject& action : actions)
  {
    const TBrindlemarObject target = action.GetLink(AreaActionCharacter);
    // An action naming no character or any character matches everyone; an area without actions
    // applies to no one.
    if (target.IsAny() || target.IsInvalid() || target == character)
      return true;
  }
  return false;
}

void BuildSceneActionAreas()
{
  TGameControl* control = GetGameControl();
  if (control != nullptr && control->GetGameData() != nullptr)
    BuildSceneActionAreas(*control->GetGameData());
}

void BuildSceneActionAreas(const TBrindlemar& game)
{
  TTable* scenes = game.GetTable(eScenes);
  if (scenes == nullptr)
    return;
  auto& map = AreaMap();
  for (int i = 0; i < scenes->GetObjectCount(); ++i)
  {
    const TBrindlemarObject& scene = scenes->GetRow(size_t(i));
    TBrindlemarObjectList areas;
    scene.GetLinkList(SceneActionAreas, 0, areas);
    for (const TBrindlemarObject& area : areas)
    {
      // A list is made only for scenes with at least one area, so Find returns null for the
      // others.
      std::unique_ptr<TSceneActionAreaList>& list = map[unsigned(scene.GetObjectId())];
      if (!list)
        list = std::make_unique<TSceneActionAreaList>();
      list->push_back(new TSceneActionArea(area));
    }
  }
}

const TSceneActionAreaList* FindSceneActionAreas(const TBrindlemarObject& scene)
{
  if (scene.IsInvalid())
    return nullptr;
  auto& map = AreaMap();
  auto found = map.find(unsigned(scene.GetObjectId()));
  return found == map.end() ? nullptr : found->second.get();
}

void DeleteSceneActionAreas()
{
  for (auto& [id, list] : AreaMap())
    for (TSceneActionArea* area : *list)
      delete area;
  AreaMap().clear();
}
