// The scene object: one for the whole run, held by the game control. It
// shows the current scene of the game (a Scenes row): its background
// picture, scroll area and the characters standing in it, and tells a
// playable scene from a menu.
//
// For now showing a scene takes the new row at once (no transition, no
// enter or leave actions, no music), the scene has no objects of its own,
// and it paints its background with the characters standing in it. Scene
// objects, light maps, particles, marker fades and the savegame slots of
// menus come with the scenes' own subsystem.
#pragma once

#include "data/event_handler_interface.h"
#include "data/tt_scene.h"
#include "graphics/paint_control.h"
#include "graphics/picture_io.h"

#include <vector>

class TGCharacter;
class TManagedObject;

class TGScene : public TPaintControl, public TTScene
{
public:
  TGScene() = default;
  ~TGScene() override = default;

  // The background, then the characters in the draw list, back to front.
  void Paint() override;
  // Shows the scene (a Scenes row; an invalid handle changes nothing):
  // takes the row, sets GameCurrentScene (only when it differs, notifying),
  // loads the background, sets view size (the game size), content size and
  // scroll bounds, the scrollable flag (field 232) and the menu switch
  // (field 292), collects the characters standing there, centres the view
  // on the current character and lays out the interface panels.
  virtual void ShowScene(const TBrindlemarObject& scene, bool withTransition);

  // A menu scene is shown (true until the first playable scene is shown).
  bool IsMenuShown() const { return fMenuShown; }
  // A scene change is under way.
  bool IsChangingScene() const { return fChangingScene; }
  void SetChangingScene(bool changing) { fChangingScene = changing; }

  // The characters standing in the shown scene (not owned).
  const std::vector<TGCharacter*>& GetCharacterList() const { return fCharacters; }
  // Collects the characters of the game control whose scene (field 503)
  // is the shown one.
  void UpdateCharacters();
  // Orders the draw list back to front (by draw order, the feet's y).
  void SortDrawList();
  // One step of the fading of object markers; no markers are shown yet.
  void UpdateMarkerFade() {}
  // The brightness factor (1.0 = 100 %) objects are tinted with.
  float GetBrightness() const { return fBrightness; }
  void SetBrightness(float brightness) { fBrightness = brightness; }
  // The current marker fade value (0..1) object markers are drawn with.
  float GetMarkerFadeValue() const { return fMarkerFadeValue; }
  // The draw-list entry (object or character) of the data object; null
  // when none.
  TManagedObject* FindObject(const TBrindlemarObject& object) const;

  const TPictureIO& GetBackground() const { return fBackground; }
  // Takes the row as the scene's data object without showing it (the
  // start scene before the game begins).
  void SetSceneObject(const TBrindlemarObject& scene) { TBrindlemarObject::operator=(scene); }

protected:
  // Takes the new row and its settings (ShowScene without the listener).
  void Activate(const TBrindlemarObject& scene);

private:
  TPictureIO fBackground;
  bool fMenuShown = true;
  bool fChangingScene = false;
  std::vector<TGCharacter*> fCharacters;
  std::vector<TManagedObject*> fDrawList;
  float fBrightness = 1.0f;
  float fMarkerFadeValue = 0.0f;
};

// The scene object that is created: it listens to the shown scene's row,
// moving its listener with every change. No field of the row has a
// reaction yet.
class THScene : public TGScene, public TEventHandlerInterface
{
public:
  THScene() = default;
  ~THScene() override;

  void ShowScene(const TBrindlemarObject& scene, bool withTransition) override;
  // Stops listening and lets go of the row (before the game data goes).
  void LeaveScene();
  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;
};
