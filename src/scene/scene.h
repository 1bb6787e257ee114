// The scene object: one for the whole run, held by the game control. It
// shows the current scene of the game (a Scenes row): it loads the scene's
// background and light map, builds one managed object per scene object,
// keeps the list of characters standing in the scene, orders objects and
// characters for painting, paints them with the scene's particle effect,
// finds the object under the cursor and, in a menu scene, pages the
// savegame slots through the menu's savegame areas.
//
// It also tells a playable scene from a menu: when a menu replaces a
// playable scene the running actions, animations and texts pause and the
// playable scene is remembered; they continue when a playable scene is
// shown again, and the time spent in the menu does not count.
//
// Objects whose graphics keep count is above 0 survive scene changes in the
// kept list and are reused when their scene is built again. An object of
// the shown scene is never in the kept list.
//
// Changing the shown scene (ChangeScene with its transition, enter and
// leave actions and music) lives in scene_change.cpp.
#pragma once

#include "data/event_handler_interface.h"
#include "data/stopwatch.h"
#include "data/tt_scene.h"
#include "graphics/paint_control.h"
#include "graphics/picture_io.h"
#include "scene/g_particle_system.h"

#include <cstdint>
#include <optional>
#include <vector>

class TGCharacter;
class TManagedObject;
class TMSavegame;
class TMSavegameArea;
class TSpriteTexture;

// The marker fade states.
enum TMarkerFadeState
{
  MARKER_FADE_NONE = 0,
  MARKER_FADE_IN = 1,
  MARKER_FADE_SHOWN = 2,
  MARKER_FADE_OUT = 3,
};

// The kinds of SetGraphicsKeepCount.
enum TKeepCountKind
{
  KEEP_OBJECTS_AND_CHARACTERS = 0,
  KEEP_OBJECTS = 1,
  KEEP_CHARACTERS = 2,
};

class TGScene : public TPaintControl, public TTScene
{
public:
  // No scene shown, brightness 1.0, no pending scroll position, menu shown
  // (so that the first playable scene runs the continue steps).
  TGScene();
  // Releases the objects, deletes the kept ones and the savegame slots.
  ~TGScene() override;
  TGScene(const TGScene&) = delete;
  TGScene& operator=(const TGScene&) = delete;

  // ---- Virtual operations, in their fixed order ----

  // Background (tinted by the brightness), the draw list back to front,
  // the savegame slots of the shown page, then the particles.
  void Paint() override;
  // Nothing for an empty scene; otherwise ChangeScene without a character,
  // then the view follows the scroll character when it has to.
  virtual void ShowScene(const TBrindlemarObject& scene, bool withTransition);
  // Nothing for an empty scene; an empty character becomes the current
  // character.
  virtual void ShowSceneWithCharacter(const TBrindlemarObject& character, const TBrindlemarObject& scene,
                                      bool withTransition, const TPoint& position, int direction);
  // The object's scene with the character at the object's character
  // position; a direction of -1 becomes the opposite of the object's.
  // Nothing when the object has no parent scene.
  virtual void ShowSceneAtObject(const TBrindlemarObject& character, const TBrindlemarObject& object,
                                 bool withTransition, int direction);

  // ---- The scene change (scene_change.cpp) ----

  // The blocking change to another scene: the first half of the
  // transition, leave actions, the scene link, the character's place,
  // activation, objects, particles, enter actions, one rendered frame, the
  // music and the second half of the transition.
  //
  // A change asked for while one runs (by a leave or enter action, a
  // script, a field change) does not rebuild the scene under the running
  // one. Asked for after the switch of the scene link, the last such
  // request is remembered and carried out, with its own leave and enter
  // actions, right after the running change ends. Asked for before the
  // switch, it is dropped at the switch with the warning "The change to
  // scene '%s' was not carried out: it was asked for before the running
  // change had switched to scene '%s', which is shown instead.".
  // GameCurrentScene keeps naming the shown scene meanwhile.
  void ChangeScene(bool withTransition, const TBrindlemarObject& scene, const TBrindlemarObject& character,
                   const TPoint& position, int direction);
  // Starts the music of the shown scene (kept, played with a fade, or
  // stopped).
  void StartSceneMusic();
  // One frame of the shown scene into the back buffer: scene, interfaces
  // (not for the push transitions) and texts; the buffers are not swapped.
  void RenderForTransition();

  // ---- Setting a scene up ----

  // Takes over the newly set scene: pictures, brightness, scroll bounds,
  // the switch between playable scene and menu, scroll position, talk
  // animations, interface layout and cursor.
  void Activate();
  // Rebuilds the scene objects (reusing kept ones), the savegame slots,
  // the characters and the draw list of the shown scene.
  void BuildObjects();
  // Deletes the scene objects whose keep count is used up (the others are
  // in the kept list), empties the object and draw lists, deletes the
  // savegame slots and areas.
  void ReleaseObjects();
  // Rebuilds the list of characters standing in the shown scene.
  void UpdateCharacters();
  // Rebuilds the draw list: characters and objects showing a character
  // animation sorted by draw order and merged before the other objects,
  // which keep their order; an entry equal to a fixed object goes behind
  // it.
  void SortDrawList();
  // The front-most entry of the draw list hit at the screen point; null
  // when none or while the scene is hidden.
  TManagedObject* FindObjectAt(const TPoint& screen);
  // The draw-list entry (object or character) of the data object; null
  // when none.
  TManagedObject* FindObject(const TBrindlemarObject& object) const;
  const std::vector<TGCharacter*>& GetCharacterList() const { return fCharacters; }

  // ---- Characters ----

  // Puts the character (the current one for an empty handle) into the
  // scene; a position of (-1, -1) becomes the character position of the
  // shown scene's first object.
  void PlaceCharacter(const TBrindlemarObject& character, const TPoint& position, int direction,
                      const TBrindlemarObject& scene);
  // Puts the character at the object (nothing for an empty object).
  void SetCharacterToObject(const TBrindlemarObject& character, const TBrindlemarObject& object,
                            int direction);
  // Puts the character into the scene at the position.
  void SetCharacterToScene(const TBrindlemarObject& character, const TBrindlemarObject& scene,
                           const TPoint& position);

  // ---- Keep counts ----

  // TKeepCountKind: the objects join the kept list, the characters only
  // take the count.
  void SetGraphicsKeepCount(int kind, int count);
  // After a savegame load: kept objects of the shown scene keep nothing,
  // the others are deleted.
  void DeleteKeptObjects();

  // ---- State ----

  // Applied at the next activation; (-1, -1) = none.
  void SetPendingScrollPosition(const TPoint& position) { fPendingScroll = position; }
  bool IsChangingScene() const { return fChangingScene; }
  // A change asked for during the running one waits for its end.
  bool HasDeferredSceneChange() const { return fDeferredChange.has_value(); }
  // Marks a scene change as running without running one.
  void SetChangingScene(bool changing) { fChangingScene = changing; }
  bool IsMenuShown() const { return fMenuShown; }
  // The last playable scene and its scroll position (the remembered one
  // while a menu is shown).
  void GetSceneAndScrollPosition(TBrindlemarObject& scene, TPoint& position) const;
  // The light colour at a scene point: the light map's pixel (0x00BBGGRR)
  // darkened by the brightness, or without a light map an opaque grey of
  // the brightness.
  uint32_t GetLightColorAt(const TPoint& point) const;
  float GetBrightness() const { return fBrightness; }
  // Sets the brightness factor without the scene's field (1.0 = 100 %).
  void SetBrightness(float brightness) { fBrightness = brightness; }
  // (Re)loads the light map's pixels; an empty path or a failed load leaves
  // no light map.
  void LoadLightMap();
  // Takes the row as the scene's data object without showing it (the start
  // scene before the game begins).
  void SetSceneObject(const TBrindlemarObject& scene) { TBrindlemarObject::operator=(scene); }

  // ---- Marker fade ----

  float GetMarkerFadeValue() const { return fMarkerValue; }
  int GetMarkerFadeState() const { return fMarkerState; }
  // Fades the markers of the draw list in (show) or out over the duration
  // in ms, from where a running opposite fade stands.
  void StartMarkerFade(bool show, int duration);
  // One step of the fade; the state follows one call after the value
  // reached its target.
  void UpdateMarkerFade();

  // ---- Savegame slots of a menu scene ----

  // One slot per savegame file, the last page shown.
  void LoadSavegames();
  // The slots of the page are visible, the others not.
  void ShowSavegamePage();
  // One page up or down; past the end is refused.
  void ScrollSavegames(bool up);
  TMSavegame* FindSavegameAt(const TPoint& point) const;
  void SelectSavegameAt(const TPoint& point);
  // The selected slot; on an empty area, with create, a new slot numbered
  // one above the last.
  TMSavegame* GetSelectedSavegame(bool create);
  // Removes and deletes the slot when it is one of the scene's (a new slot
  // whose save failed); other pointers are ignored.
  void ForgetSavegame(TMSavegame* slot);
  void DeleteSelectedSavegame();
  void DeleteSavegameSlots();

  // ---- Look-ups for the game control and tests ----

  const TPictureIO& GetBackground() const { return fBackground; }
  const TPictureIO& GetLightMap() const { return fLightMap; }
  const std::vector<TManagedObject*>& GetSceneObjects() const { return fObjects; }
  const std::vector<TManagedObject*>& GetDrawList() const { return fDrawList; }
  const std::vector<TManagedObject*>& GetKeptList() const { return fKept; }
  const std::vector<TMSavegame*>& GetSavegames() const { return fSavegames; }
  const std::vector<TMSavegameArea*>& GetSavegameAreas() const { return fSavegameAreas; }
  int GetFirstShownSavegame() const { return fFirstShownSavegame; }
  int GetSelectedSavegameIndex() const { return fSelectedSavegame; }
  bool AreParticlesActive() const { return fParticlesActive; }
  TGParticleSystem& GetParticleSystem() { return fParticles; }
  const TPoint& GetPendingScrollPosition() const { return fPendingScroll; }

protected:
  // Brightness from a percent (SceneBrightness).
  void SetBrightnessPercent(int percent) { fBrightness = float(percent) / 100.0f; }
  // The scroll bounds from SceneScrollBounds within the background.
  void ApplyScrollBounds();
  // ChangeScene's transition pictures: the current screen (null when the
  // capture fails) and their release.
  static TSpriteTexture* CaptureTransitionPicture();
  static void FreeTransitionPicture(TSpriteTexture*& picture);
  // Starts every action of the scene's SceneActions (by index) of the
  // execution type and runs its parts at once, up to the first that waits.
  virtual void RunSceneActions(const TBrindlemarObject& scene, int executionType);

private:
  // A scene change asked for through one of the show operations (or
  // ChangeScene itself) while a change runs.
  struct TSceneRequest
  {
    enum TKind
    {
      SHOW_SCENE,
      SHOW_SCENE_WITH_CHARACTER,
      SHOW_SCENE_AT_OBJECT,
      CHANGE_SCENE,
    };
    TKind kind = SHOW_SCENE;
    TBrindlemarObject character;
    // The scene; the object for SHOW_SCENE_AT_OBJECT.
    TBrindlemarObject target;
    bool withTransition = false;
    TPoint position{0, 0};
    int direction = -1;
  };
  // While a change runs: the request replaces any remembered one,
  // GameCurrentScene is set back to the shown scene (silently) and the
  // answer is true. Otherwise false.
  bool DeferWhileChanging(const TSceneRequest& request);

  // At the switch to the shown scene: a request remembered before it is
  // dropped with a warning.
  void DropSceneRequestBeforeSwitch(const TBrindlemarObject& shownScene);
  // Carries out the remembered requests, each through its show operation,
  // until none is left; a change started meanwhile leaves its requests to
  // this loop. A chain of changes that never ends is cut with a warning.
  void RunDeferredSceneChanges();
  // Steps 5 and 6 of the activation.
  void ContinueAfterMenu();
  void PauseForMenu();
  bool IsInKeptList(const TManagedObject* object) const;
  static int GreyOfBrightness(float brightness);

  float fBrightness = 1.0f;
  TPictureIO fBackground;
  TPictureIO fLightMap;
  float fLightMapRatioX = 0;
  float fLightMapRatioY = 0;
  TPoint fPendingScroll{-1, -1};
  bool fParticlesActive = false;
  TGParticleSystem fParticles;
  TStopwatch fParticleTimer;
  bool fMenuShown = true;
  TBrindlemarObject fLastPlayableScene;
  TPoint fLastPlayableScroll;
  std::vector<TManagedObject*> fObjects;
  std::vector<TGCharacter*> fCharacters;
  std::vector<TManagedObject*> fDrawList;
  std::vector<TManagedObject*> fKept;
  std::vector<TMSavegame*> fSavegames;
  std::vector<TMSavegameArea*> fSavegameAreas;
  int fSavegameAreaWidth = 0;
  int fSavegameAreaHeight = 0;
  int fSelectedSavegame = -1;
  int fFirstShownSavegame = 0;
  bool fChangingScene = false;
  std::optional<TSceneRequest> fDeferredChange;
  bool fRunningDeferredChanges = false;
  // A scene has been shown: only then has a scene to be left.
  bool fSceneShown = false;
  int fMarkerState = MARKER_FADE_NONE;
  int fMarkerDuration = 0;
  TStopwatch fMarkerTimer;
  float fMarkerValue = 0;
  float fMarkerStart = 0;
  float fMarkerTarget = 0;
};

// The scene object that is created: it listens to the shown scene's row and
// moves its listener to every scene it shows.
class THScene : public TGScene, public TEventHandlerInterface
{
public:
  THScene() = default;
  // Stops listening to the shown scene.
  ~THScene() override;

  void ShowScene(const TBrindlemarObject& scene, bool withTransition) override;
  // Also moves the listener: the reactions expect it on the shown scene.
  void ShowSceneWithCharacter(const TBrindlemarObject& character, const TBrindlemarObject& scene,
                              bool withTransition, const TPoint& position, int direction) override;
  void ShowSceneAtObject(const TBrindlemarObject& character, const TBrindlemarObject& object,
                         bool withTransition, int direction) override;
  // Stops listening and lets go of the row (before the game data goes).
  void LeaveScene();

  // Music file, volume and balance, scrollable flag, light map, scroll
  // bounds, brightness (clamped to 0..100 and stored back) and way system
  // of the shown scene.
  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;

private:
  // Moves the listener from the shown scene to the target.
  void ListenTo(const TBrindlemarObject& scene);
};
