// The common base of every run-time object of the shown game that is drawn,
// hit-tested and receives interactions: scene objects and items, interface
// buttons, characters and the savegame areas of menu scenes. A managed
// object is at once a handle to its data object (a row of Objects, Buttons
// or Characters), an owner of running animations and the owner of a
// displayed text.
//
// It also holds the interaction model of the game: an interaction event is
// turned into a list of execution types to search for (ClassifyInteraction),
// matched against the object's actions (FindMatchingAction), and the result
// decides whether an action starts now, the character walks to the object
// first, or the character only comments (AfterInteraction).
//
// Animations and texts are not owned: they tell the object when they go
// away (TAnimationOwner, TTextOwner), and the object tells them when it
// goes away first.
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "data/stopwatch.h"
#include "scene/animation_owner.h"
#include "scene/interaction_event.h"
#include "scene/interaction_result.h"
#include "scene/polygon_list.h"
#include "scene/text_owner.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

class TGAnimation;
class TGCharacter;
class TGScene;
class TGText;
class TPictureIO;
struct TTargetFilter;

// The colour that leaves a picture untinted: opaque white.
constexpr uint32_t DRAW_COLOUR_UNTINTED = 0xFFFFFFFFu;

class TManagedObject : public TBrindlemarObject, public TAnimationOwner, public TTextOwner
{
public:
  TManagedObject();
  explicit TManagedObject(const TBrindlemarObject& row);
  TManagedObject(const TManagedObject&) = delete;
  TManagedObject& operator=(const TManagedObject&) = delete;
  // Gives the current animation up, leaves the owned animations without
  // hiding them, and makes the current text forget this owner.
  ~TManagedObject() override;

  // ---- Virtual operations, in their fixed order ----

  // The interaction algorithm: classify, match the actions, fall back from
  // a double click or hold to the left-click actions, search the used
  // item's own actions, then AfterInteraction.
  virtual void HandleInteraction(const TInteractionEvent& event);
  // HitTest of the point; the filter is for subclasses.
  virtual bool HitTestFor(const TPoint& point, const TTargetFilter& filter);
  // Visible, inside the polygon bounds and inside the polygon set.
  virtual bool HitTest(const TPoint& point);
  // A click with the default command on the object walks the character to
  // the clicked point instead of interacting.
  virtual bool AllowsWalkTo() const;
  // Both interaction positions are equal.
  virtual bool HasSamePosition(const TManagedObject* other) const;
  // Called when the acting character already stands at the object.
  virtual void AlignCharacter(TGCharacter* character);
  // Makes the character walk to this object (its destination object, with
  // listeners notified) and stores the interaction for its arrival.
  virtual void SendCharacterTo(TGCharacter* character, int eventKind);
  virtual int GetDrawOrder() const;
  // Hiding gives the current animation up.
  virtual void SetVisible(bool show);
  virtual void SetActive(bool active);
  // Draws the current animation or picture (while visible), the current
  // text, then the owned animations (always).
  virtual void Paint();
  virtual void ShowMarker(bool show);
  // Releases the textures of the picture and of the current animation.
  virtual void ReleaseGraphics();
  virtual wxString GetDisplayName() const;
  // A running animation of this object's row is attached to it: the
  // default animation becomes the current one, any other is owned.
  virtual void AddAnimation(TGAnimation* animation);
  // After a savegame was loaded.
  virtual void RestoreState();
  // Before a savegame is written.
  virtual void StoreState();
  virtual void BeforeInteraction(const TInteractionEvent& event);
  // Comment, walk there, clear the used item and reset the command.
  virtual void AfterInteraction(const TInteractionEvent& event, const TInteractionResult& result);
  // Writes the opacity back into the row (subclasses).
  virtual void StoreAlpha();
  // -1: no direction.
  virtual int GetDirection() const;
  // The actions of the row, in the order they are matched (subclasses).
  virtual void GetActions(TBrindlemarObjectList& actions) const;
  virtual bool TakeOverInteraction(const TInteractionEvent& event);

  // ---- TAnimationOwner, TTextOwner ----
  void OnAnimationRemoved(TGAnimation* animation) override;
  wxString GetOwnerName() const override;
  TObjectId GetOwnerId() const override;
  void OnTextRemoved(TGText* text) override;

  // ---- Non-virtual operations ----

  // Splits the point list into the polygons and sets the bounds. An invalid
  // list logs "Illegal polygon border for object '%s' (id: %d)"; the
  // polygons built remain.
  void LoadPolygon(const std::vector<TPoint>& points);
  const TPolygonList& GetPolygons() const { return fPolygons; }
  const TRect& GetPolygonBounds() const { return fPolygonBounds; }
  bool IsVisible() const { return fVisible; }
  float GetAlpha() const { return fAlpha; }
  void SetAlpha(float alpha) { fAlpha = alpha; }
  // For sorting the scene's draw list.
  static bool CompareDrawOrder(const TManagedObject* a, const TManagedObject* b);
  // The current animation belongs to an outfit.
  bool HasCharacterAnimation() const;
  // Takes the text (or none) and records this object as the text's owner.
  void SetCurrentText(TGText* text);
  TGText* GetCurrentText() const { return fCurrentText; }
  // Fades to the percent (clamped to 0..100) over the duration; 0 ms sets
  // it at once.
  void FadeTo(int percent, int durationMs);
  // Advances the running fade, then StoreAlpha.
  void StepFade();
  // Gives the current animation up and forgets the owned ones without
  // telling them (the scene, on teardown).
  void ForgetAnimations();
  // Gives the current animation up and hides every owned one (interfaces).
  void ReleaseAllAnimations();

  // The execution types to search for, in order, and the flags of the
  // result that follow from the event alone.
  void ClassifyInteraction(const TInteractionEvent& event, std::vector<int>& types,
                           TInteractionResult& result);
  // Matches the actions against the types; starts the match when it may
  // start now.
  void FindMatchingAction(const TBrindlemarObjectList& actions, const std::vector<int>& types,
                          const TInteractionEvent& event, TInteractionResult& result);

  const TPoint& GetInteractionPosition() const { return fInteractionPosition; }
  void SetInteractionPosition(const TPoint& position) { fInteractionPosition = position; }
  bool ActsInPlace() const { return fActsInPlace; }
  uint32_t GetDrawColour() const { return fDrawColour; }
  void SetDrawColour(uint32_t colour) { fDrawColour = colour; }
  TGAnimation* GetCurrentAnimation() const { return fCurrentAnimation; }
  const std::vector<TGAnimation*>& GetOwnedAnimations() const { return fOwnedAnimations; }
  TPictureIO* GetCurrentPicture() const { return fCurrentPicture; }
  // The number of scene changes the object's graphics survive while its
  // scene is not shown; 0 releases them at the next change.
  int GetGraphicsKeepCount() const { return fGraphicsKeepCount; }
  void SetGraphicsKeepCount(int count) { fGraphicsKeepCount = count; }

protected:
  // Gives the current animation up (as its owner) and clears it.
  void HideCurrentAnimation();
  // AddAnimation with the field of the row that names the default
  // animation.
  void AddAnimationWithDefault(TGAnimation* animation, int defaultAnimationField);
  // The scene the game control shows; null without a game control.
  static TGScene* GetShownScene();
  // The shown scene is a menu scene (its field 292).
  static bool IsShownSceneMenu();
  // The game object of the row's container (of the game control's when the
  // object has no row).
  TBrindlemarObject GetGameObject() const;

  TPoint fInteractionPosition;
  int32_t fDrawOrder = -1;
  bool fActsInPlace = false;
  TRect fPolygonBounds;
  bool fVisible = true;
  TPictureIO* fCurrentPicture = nullptr;
  uint32_t fDrawColour = DRAW_COLOUR_UNTINTED;
  bool fSkipsAfterInteraction = false;
  bool fSearchesItemActions = true;
  TGAnimation* fCurrentAnimation = nullptr;
  std::vector<TGAnimation*> fOwnedAnimations;
  TGText* fCurrentText = nullptr;
  float fAlpha = 1.0f;
  float fFadeStartAlpha = 1.0f;
  float fFadeTargetAlpha = 1.0f;
  int32_t fFadeDuration = 0;
  TStopwatch fFadeTimer;
  TPolygonList fPolygons;
  int fGraphicsKeepCount = 0;
};
