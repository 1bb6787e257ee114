// Changing the shown scene: one blocking operation of the scene object that
// runs inside the frame in which an action part, a character's field change
// or a savegame load asks for it. Before it returns the new scene is built
// and has been presented through the game's scene transition.
//
// The steps keep a fixed order: the first half of the transition and the
// music to keep, the leave actions of the old scene, the scene link, the
// character's place, activation, objects, particles, the enter actions of
// the new scene, one rendered frame, the new scene's music and the second
// half of the transition. Leave and enter actions run at once up to their
// first waiting part, so that their effects land on the right side of the
// switch.
//
// Those actions (and the scripts they run) may ask for another scene while
// the change runs. A request made after the switch (by an enter action)
// waits: the last one is carried out as a change of its own right after the
// running change. A request made before the switch (by a leave action, or
// during the first half of the transition) is dropped at the switch with a
// warning: the running change shows its own scene, as a change nested at
// that point would end. GameCurrentScene keeps naming the scene that is
// shown.
#include "scene/scene.h"

#include "app/cursor_control.h"
#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "game/active_animations.h"
#include "game/running_actions.h"
#include "graphics/graphics_interface.h"
#include "graphics/transition.h"
#include "mmedialib/sound_interface.h"
#include "platform/log.h"

#include <algorithm>

namespace
{

// Execution types of the actions of a scene.
constexpr int EXECUTION_ENTER_SCENE = 31;
constexpr int EXECUTION_LEAVE_SCENE = 32;

// Fade kinds of the sound system.
constexpr int FADE_IN = 1;
constexpr int FADE_OUT = 2;
constexpr int FADE_TO_NEW_MUSIC = 4;

// The sound kind of background music.
constexpr int SOUND_KIND_MUSIC = 0;

// Changes asked for during changes, one after the other, before the chain is
// taken for one that never ends.
constexpr int MAX_DEFERRED_CHANGES = 100;

// The scene a request shows: the object's scene for a request to show
// the scene at an object.
wxString RequestedSceneName(const TBrindlemarObject& target, bool atObject)
{
  return atObject ? target.GetParent().GetName() : target.GetName();
}

// The opposite of a direction in degrees (0 to 360, 360 being right as
// well), kept within 0 to 359.
int OppositeDirection(int direction)
{
  return direction < 180 ? direction + 180 : direction - 180;
}

// Half of a transition's duration. A duration of 1 would give halves of
// 0 ms, which the effects cannot divide by: each half lasts at least 1 ms.
int HalfDuration(int duration)
{
  return std::max(1, duration / 2);
}

TBrindlemarObject GameObjectOf(const TGameControl* control)
{
  if (control == nullptr || control->GetGameData() == nullptr)
    return TBrindlemarObject();
  return control->GetGameData()->GetGameObject();
}

void RunTransition(TGameControl* control, int kind, int duration, TSpriteTexture* first,
                   TSpriteTexture* second)
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (renderer == nullptr)
    return;
  renderer->DoTransition(kind, duration, first, second, control != nullptr ? control->GetSound() : nullptr,
                         control);
}

} // namespace

// ---- Showing a scene ----

void TGScene::ShowScene(const TBrindlemarObject& scene, bool withTransition)
{
  if (scene.IsInvalid() ||
      DeferWhileChanging({TSceneRequest::SHOW_SCENE, TBrindlemarObject(), scene, withTransition, {0, 0}, -1}))
    return;
  ChangeScene(withTransition, scene, TBrindlemarObject(), {0, 0}, -1);
  if (TGameControl* control = GetGameControl(); control != nullptr)
    control->CheckScrollToCharacter(GameObjectOf(control).GetLink(GameScrollCharacter));
}

void TGScene::ShowSceneWithCharacter(const TBrindlemarObject& character, const TBrindlemarObject& scene,
                                     bool withTransition, const TPoint& position, int direction)
{
  if (scene.IsInvalid() || DeferWhileChanging({TSceneRequest::SHOW_SCENE_WITH_CHARACTER, character, scene,
                                               withTransition, position, direction}))
    return;
  TBrindlemarObject placed = character;
  if (placed.IsInvalid())
    placed = GameObjectOf(GetGameControl()).GetLink(GameCurrentCharacter);
  ChangeScene(withTransition, scene, placed, position, direction);
}

void TGScene::ShowSceneAtObject(const TBrindlemarObject& character, const TBrindlemarObject& object,
                                bool withTransition, int direction)
{
  const TBrindlemarObject scene = object.GetParent();
  if (scene.IsInvalid() ||
      DeferWhileChanging(
          {TSceneRequest::SHOW_SCENE_AT_OBJECT, character, object, withTransition, {0, 0}, direction}))
    return;
  const TPoint position = object.GetPoint(ObjectCharacterPosition);
  if (direction == -1)
  {
    // An object without a direction of its own passes none on.
    const int own = object.GetInt(ObjectCharacterDirection);
    direction = own == -1 ? -1 : OppositeDirection(own);
  }
  TBrindlemarObject placed = character;
  if (placed.IsInvalid())
    placed = GameObjectOf(GetGameControl()).GetLink(GameCurrentCharacter);
  ChangeScene(withTransition, scene, placed, position, direction);
}

// ---- The change ----

void TGScene::RunSceneActions(const TBrindlemarObject& scene, int executionType)
{
  TBrindlemarObjectList actions;
  if (!scene.GetSortedLinkList(SceneActions, actions))
    return;
  for (const TBrindlemarObject& action : actions)
  {
    if (action.GetInt(ActionExecutionType) != executionType)
      continue;
    if (TGAction* running = StartAction(action); running != nullptr)
      running->ExecuteActionParts();
  }
}

TSpriteTexture* TGScene::CaptureTransitionPicture()
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  TSpriteTexture* picture = nullptr;
  if (renderer == nullptr)
    return nullptr;
  if (!renderer->CaptureScreenToTextureSet(picture))
  {
    // A failed capture may leave a half-made texture behind.
    FreeTransitionPicture(picture);
    return nullptr;
  }
  return picture;
}

void TGScene::FreeTransitionPicture(TSpriteTexture*& picture)
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (picture != nullptr && renderer != nullptr)
    renderer->FreeTextureSet(picture);
  picture = nullptr;
}

void TGScene::ChangeScene(bool withTransition, const TBrindlemarObject& newScene,
                          const TBrindlemarObject& character, const TPoint& position, int direction)
{
  // A change asked for while one runs would rebuild the scene under the
  // running change: it waits for its end.
  if (newScene.IsInvalid() || DeferWhileChanging({TSceneRequest::CHANGE_SCENE, character, newScene,
                                                  withTransition, position, direction}))
    return;
  // The caller's handles may be copies of rows this change replaces.
  const TBrindlemarObject scene(newScene);
  const TBrindlemarObject placed(character);
  const TBrindlemarObject oldScene(*static_cast<const TBrindlemarObject*>(this));

  TGameControl* control = GetGameControl();
  TSoundInterface* sound = control != nullptr ? control->GetSound() : nullptr;
  TCursorControl* cursor = control != nullptr ? control->GetCursorControl() : nullptr;
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  TBrindlemarObject game = GameObjectOf(control);
  const int kind = game.GetInt(GameSceneTransitionKind);
  const int duration = game.GetInt(GameSceneTransitionDuration);
  const bool transition = withTransition && kind != 0;

  // 1.
  fChangingScene = true;
  if (cursor != nullptr)
    cursor->SetVisible(false);

  // 2. The music that may go on.
  if (sound != nullptr)
  {
    if (scene.GetBool(SceneContinueMusic))
      sound->KeepMusic();
    else
      sound->KeepMusicIfCurrent(scene.GetPath(SceneMusicFile).GetFullPath());
  }

  // 3. The menu's savegames take their thumbnail from the playable scene.
  if (!oldScene.GetBool(SceneIsMenu) && scene.GetBool(SceneIsMenu) && renderer != nullptr)
    renderer->CaptureScreen(false);

  // 4. The first half of the transition.
  TSpriteTexture* before = nullptr;
  bool captured = false;
  if (transition)
  {
    if (sound != nullptr)
      sound->FinishFade();
    switch (kind)
    {
    case eTransitionFadeIn:
      break;
    case eTransitionFadeOut:
      if (sound != nullptr)
        sound->StartFade(FADE_OUT, duration, true);
      RunTransition(control, eTransitionFadeOut, duration, nullptr, nullptr);
      break;
    case eTransitionFadeOutIn:
      if (sound != nullptr)
        sound->StartFade(FADE_OUT, HalfDuration(duration), true);
      RunTransition(control, eTransitionFadeOut, HalfDuration(duration), nullptr, nullptr);
      break;
    case eTransitionIrisCloseOpen:
      if (sound != nullptr)
        sound->StartFade(FADE_OUT, HalfDuration(duration), true);
      RunTransition(control, eTransitionIrisClose, HalfDuration(duration), nullptr, nullptr);
      break;
    default:
      before = CaptureTransitionPicture();
      captured = before != nullptr;
      break;
    }
  }

  // 5. Leave actions, when a scene was shown: the start scene is set before
  // it is shown for the first time and has not been left then.
  if (fSceneShown && !oldScene.IsInvalid())
    RunSceneActions(oldScene, EXECUTION_LEAVE_SCENE);

  // 6. The switch. A change asked for before it would have ended before
  // this one's switch: this change shows its own scene.
  DropSceneRequestBeforeSwitch(scene);
  TBrindlemarObject::operator=(scene);
  fSceneShown = true;
  game.SetLink(GameCurrentScene, scene, false);

  // 7. - 8.
  if (!placed.IsInvalid())
    PlaceCharacter(placed, position, direction, scene);
  Activate();
  BuildObjects();
  if (control != nullptr)
    control->ReattachObjectTexts();

  // 9. Particles.
  const TBrindlemarObject particles = GetLink(SceneParticles);
  fParticlesActive = !particles.IsInvalid();
  if (fParticlesActive)
  {
    int width = 0;
    int height = 0;
    if (control != nullptr)
      control->GetGameSize(width, height);
    fParticles.Load(particles, wxString());
    fParticles.SetViewSize(width, height);
    fParticleTimer.Restart();
  }
  else
  {
    fParticles.Clear();
  }

  // 10. - 12.
  fMarkerState = MARKER_FADE_NONE;
  UpdateRunningAnimations();
  RunSceneActions(scene, EXECUTION_ENTER_SCENE);

  // 13. - 14.
  RenderForTransition();
  if (sound != nullptr)
    sound->FinishFade();

  // 15. The music and the second half of the transition. The old music
  // has faded out only when the first half ran; without it the new music
  // takes over through a fade like the other kinds', or both would play.
  if (kind == eTransitionFadeOut && transition)
  {
    if (sound != nullptr && !GetBool(SceneContinueMusic))
    {
      const wxString music = GetPath(SceneMusicFile).GetFullPath();
      if (!music.empty())
        sound->PlaySound(music, GetInt(SceneMusicVolume), GetInt(SceneMusicBalance), true, SOUND_KIND_MUSIC,
                         false);
      else
        sound->StopMusic(false);
    }
  }
  else
  {
    StartSceneMusic();
    if (sound != nullptr)
    {
      if (kind == eTransitionFadeOutIn || kind == eTransitionIrisCloseOpen)
        sound->StartFade(FADE_IN, HalfDuration(duration), true);
      else if (kind == eTransitionPushLeft || kind == eTransitionPushRight)
        sound->StartFade(FADE_TO_NEW_MUSIC, duration, true);
      else
        sound->StartFade(kind, duration, true);
    }
    if (transition)
    {
      switch (kind)
      {
      case eTransitionFadeIn:
        RunTransition(control, eTransitionFadeIn, duration, nullptr, nullptr);
        break;
      case eTransitionFadeOutIn:
        RunTransition(control, eTransitionFadeIn, HalfDuration(duration), nullptr, nullptr);
        break;
      case eTransitionIrisCloseOpen:
        RunTransition(control, eTransitionIrisOpen, HalfDuration(duration), nullptr, nullptr);
        break;
      default:
      {
        TSpriteTexture* after = CaptureTransitionPicture();
        if (captured && after != nullptr)
          RunTransition(control, kind, duration, before, after);
        FreeTransitionPicture(after);
        break;
      }
      }
    }
  }
  // The first picture goes whether the second was taken or not.
  FreeTransitionPicture(before);

  // 16. - 18.
  if (sound != nullptr)
    sound->FinishFade();
  if (cursor != nullptr && !game.GetBool(GameInteractionDisabled))
    cursor->SetVisible(true);
  fChangingScene = false;
  if (control != nullptr)
    control->DiscardPendingClick();

  RunDeferredSceneChanges();
}

bool TGScene::DeferWhileChanging(const TSceneRequest& request)
{
  if (!fChangingScene)
    return false;
  fDeferredChange = request;
  // A request through GameCurrentScene has already set the field: it names
  // the shown scene until the requested one is shown.
  const TBrindlemarObject shown(*static_cast<const TBrindlemarObject*>(this));
  TBrindlemarObject game = GameObjectOf(GetGameControl());
  if (!shown.IsInvalid() && !(game.GetLink(GameCurrentScene) == shown))
    game.SetLink(GameCurrentScene, shown, false);
  return true;
}

void TGScene::DropSceneRequestBeforeSwitch(const TBrindlemarObject& shownScene)
{
  if (!fDeferredChange.has_value())
    return;
  const TSceneRequest request = *fDeferredChange;
  fDeferredChange.reset();
  wxLogWarning("The change to scene '%s' was not carried out: it was asked for before the running change had "
               "switched to scene '%s', which is shown instead.",
               RequestedSceneName(request.target, request.kind == TSceneRequest::SHOW_SCENE_AT_OBJECT),
               shownScene.GetName());
}

void TGScene::RunDeferredSceneChanges()
{
  // A change carried out from the loop below leaves its own requests to it.
  if (fRunningDeferredChanges)
    return;
  fRunningDeferredChanges = true;
  for (int count = 0; fDeferredChange.has_value(); ++count)
  {
    const TSceneRequest request = *fDeferredChange;
    fDeferredChange.reset();
    if (count == MAX_DEFERRED_CHANGES)
    {
      wxLogWarning("The change to scene '%s' was not carried out: %d scene changes in a row were each asked "
                   "for during the one before.",
                   RequestedSceneName(request.target, request.kind == TSceneRequest::SHOW_SCENE_AT_OBJECT),
                   MAX_DEFERRED_CHANGES);
      break;
    }
    switch (request.kind)
    {
    case TSceneRequest::SHOW_SCENE:
      ShowScene(request.target, request.withTransition);
      break;
    case TSceneRequest::SHOW_SCENE_WITH_CHARACTER:
      ShowSceneWithCharacter(request.character, request.target, request.withTransition, request.position,
                             request.direction);
      break;
    case TSceneRequest::SHOW_SCENE_AT_OBJECT:
      ShowSceneAtObject(request.character, request.target, request.withTransition, request.direction);
      break;
    case TSceneRequest::CHANGE_SCENE:
      ChangeScene(request.withTransition, request.target, request.character, request.position,
                  request.direction);
      break;
    }
  }
  fRunningDeferredChanges = false;
}

void TGScene::StartSceneMusic()
{
  TGameControl* control = GetGameControl();
  TSoundInterface* sound = control != nullptr ? control->GetSound() : nullptr;
  if (sound == nullptr)
    return;
  if (GetBool(SceneContinueMusic))
  {
    sound->KeepMusic();
    return;
  }
  const wxString music = GetPath(SceneMusicFile).GetFullPath();
  if (!music.empty())
    sound->PlaySound(music, GetInt(SceneMusicVolume), GetInt(SceneMusicBalance), true, SOUND_KIND_MUSIC,
                     true);
  else
    sound->StopMusic(true);
}

void TGScene::RenderForTransition()
{
  const int transitionKind = GameObjectOf(GetGameControl()).GetInt(GameSceneTransitionKind);
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (renderer == nullptr)
    return;
  renderer->BeginFrame();
  Paint();
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  if (transitionKind != eTransitionPushLeft && transitionKind != eTransitionPushRight)
    control->PaintInterfaces();
  control->PaintTexts();
}
