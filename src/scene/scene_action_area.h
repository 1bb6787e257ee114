// The action areas of the scenes: regions of a scene, given as a set of
// polygons, whose area actions start when a character enters or leaves
// them. The areas of every scene are built once when a game starts and live
// in one map from scene to area list until the game ends; the walking of the
// characters decides when one enters or leaves an area.
//
// An area keeps the handle of its ActionAreas row; the polygons, their
// bounds and the any-scene flag are taken when it is built, while the area
// actions (which character, which action) are read from the row each time.
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "scene/polygon_list.h"

#include <vector>

class TBrindlemar;

class TSceneActionArea : public TBrindlemarObject
{
public:
  // Takes the polygons of ActionAreaPolygon (a border with a polygon of one
  // or two points logs "Illegal polygon border for action area '%s' (id:
  // %d)" and keeps what was built), their bounding rectangle and whether
  // one of the area actions reacts in any scene.
  explicit TSceneActionArea(const TBrindlemarObject& row);
  ~TSceneActionArea() override = default;
  TSceneActionArea(const TSceneActionArea&) = delete;
  TSceneActionArea& operator=(const TSceneActionArea&) = delete;

  // Inside the bounding rectangle (left and top edges included, right and
  // bottom excluded) and inside the polygon set by the even-odd rule.
  bool Contains(const TPoint& point) const;
  // Unless the area reacts in any scene, the character (a Characters row)
  // must stand in the scene the scene object shows; then some area action
  // names that character, no character or any character.
  bool AppliesTo(const TBrindlemarObject& character) const;
  // The same against the given shown scene.
  bool AppliesTo(const TBrindlemarObject& character, const TBrindlemarObject& shownScene) const;

  const TPolygonList& GetPolygons() const { return fPolygons; }
  const TRect& GetBounds() const { return fBounds; }
  bool IsAnyScene() const { return fAnyScene; }

private:
  TPolygonList fPolygons;
  TRect fBounds;
  bool fAnyScene = false;
};

using TSceneActionAreaList = std::vector<TSceneActionArea*>;

// Builds the areas of every Scenes row of the game control's game data
// (nothing without one).
void BuildSceneActionAreas();
// For every Scenes row of the container and every ActionAreas row of its
// SceneActionAreas, in list order, a new area appended to the scene's list.
void BuildSceneActionAreas(const TBrindlemar& game);
// The areas of the scene; null when it has none.
const TSceneActionAreaList* FindSceneActionAreas(const TBrindlemarObject& scene);
// Deletes every area and every list.
void DeleteSceneActionAreas();
