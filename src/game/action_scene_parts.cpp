// The action parts that change or show scenes, move the view, set the
// scene's music, light, brightness, area, way system and transition, shake
// the screen, fade the object markers and fade an object.
//
// In skip mode (a cutscene skip) the scene changes only record the scene in
// the skip context and the music part only stores its path: the skip ends
// by showing the final scene and starting its music once. Every other part
// acts the same in both modes.
#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "game/action_part_handlers.h"
#include "game/action_part_table.h"
#include "game/character.h"
#include "game/g_action.h"
#include "platform/paths.h"
#include "scene/scene.h"

namespace
{

// Link L of the part, or the shown scene's row when it is empty.
TBrindlemarObject LinkOrShownScene(const TActionRun& run, int linkField)
{
  TBrindlemarObject scene = run.Part().GetLink(linkField);
  if (scene.IsInvalid())
  {
    if (const THScene* shown = ShownScene())
      scene = *shown;
  }
  return scene;
}

// Link L of the part, or the current character's row when it is empty.
TBrindlemarObject LinkOrCurrentCharacter(const TActionRun& run, int linkField)
{
  TBrindlemarObject character = run.Part().GetLink(linkField);
  if (character.IsInvalid())
    character = GameRow(run).GetLink(GameCurrentCharacter);
  return character;
}

// The row of the run-time character of link L, or of the current character
// when link L names none in play.
TBrindlemarObject CharacterOf(const TActionRun& run, int linkField)
{
  TGameControl* control = GetGameControl();
  const TGCharacter* character =
      control != nullptr ? control->FindCharacterOrCurrent(run.Part().GetLink(linkField)) : nullptr;
  if (character != nullptr)
    return *character;
  return LinkOrCurrentCharacter(run, linkField);
}

} // namespace

void RunChangeScene(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject object = part.GetLink(ActionPartLinkA);
  const TBrindlemarObject character = part.GetLink(ActionPartLinkB);
  const int direction = part.GetInt(ActionPartIntB);
  THScene* scene = ShownScene();
  if (run.IsSkipMode())
  {
    if (run.context != nullptr)
      run.context->scene = object.GetParent();
    if (scene != nullptr)
      scene->SetCharacterToObject(character, object, direction);
  }
  else if (scene != nullptr)
    scene->ShowSceneAtObject(character, object, part.GetInt(ActionPartIntA) != 0, direction);
  // A change to a menu pauses the running actions, but not this one.
  run.action.SetPaused(false);
}

void RunShowScene(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject target = part.GetLink(ActionPartLinkA);
  if (run.IsSkipMode())
  {
    if (run.context != nullptr)
      run.context->scene = target;
  }
  else if (THScene* scene = ShownScene())
    scene->ShowScene(target, part.GetInt(ActionPartIntA) != 0);
  run.action.SetPaused(false);
}

void RunShowCharacter(TActionRun& run)
{
  const TBrindlemarObject target = CharacterOf(run, ActionPartLinkA).GetLink(CharacterCurrentScene);
  if (run.IsSkipMode())
  {
    if (run.context != nullptr)
      run.context->scene = target;
  }
  else if (THScene* scene = ShownScene())
    scene->ShowScene(target, run.Part().GetInt(ActionPartIntA) != 0);
}

void RunScrollToObject(TActionRun& run)
{
  const TBrindlemarObject object = run.Part().GetLink(ActionPartLinkA);
  int width = 0;
  int height = 0;
  if (const THScene* scene = ShownScene())
    scene->GetViewSize(width, height);
  TPoint target = object.GetPoint(ObjectCharacterPosition);
  target.x -= width >> 1;
  target.y -= height >> 1;
  GameRow(run).SetPoint(GameScrollTarget, target, eSetAlways);
}

void RunScrollToPosition(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  GameRow(run).SetPoint(GameScrollTarget, {part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB)},
                        eSetAlways);
}

void RunSetScrollCharacter(TActionRun& run)
{
  TBrindlemarObject game = GameRow(run);
  game.SetBool(GameFollowCharacter, run.Part().GetInt(ActionPartIntA) == 0, eSetIfChanged);
  game.SetLinkIfChanged(GameScrollCharacter, LinkOrCurrentCharacter(run, ActionPartLinkA));
}

void RunShakeScreen(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TBrindlemarObject game = GameRow(run);
  if (part.GetInt(ActionPartIntA) != 0)
  {
    game.SetBool(GameScreenShaking, false, eSetIfChanged);
    return;
  }
  // A strength of 0 or less starts no shake.
  const int strength = part.GetInt(ActionPartIntB);
  if (strength <= 0)
    return;
  game.SetInt(GameShakeStrength, strength, eSetIfChangedQuietly);
  game.SetInt(GameShakeSpeed, part.GetInt(ActionPartIntC), eSetIfChangedQuietly);
  game.SetBool(GameScreenShaking, true, eSetAlways);
}

void RunFadeObjectMarkers(TActionRun& run)
{
  THScene* scene = ShownScene();
  if (scene == nullptr)
    return;
  const TBrindlemarObject& part = run.Part();
  const int duration = part.GetInt(ActionPartIntB);
  if (part.GetInt(ActionPartIntA) != 0)
    scene->StartMarkerFade(false, duration);
  else if (!run.IsSkipMode())
    scene->StartMarkerFade(true, duration);
  scene->UpdateMarkerFade();
}

void RunChangeSceneMusic(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TBrindlemarObject scene = LinkOrShownScene(run, ActionPartLinkA);
  if (scene.IsInvalid())
    return;
  scene.SetInt(SceneMusicVolume, part.GetInt(ActionPartIntA), eSetIfChangedQuietly);
  scene.SetInt(SceneMusicBalance, part.GetInt(ActionPartIntB), eSetIfChangedQuietly);
  const wxFileName& file = part.GetPath(ActionPartPath);
  if (!run.IsSkipMode())
  {
    // The scene's listener starts the music when the scene is shown.
    scene.SetPath(SceneMusicFile, file, eSetIfChanged);
    return;
  }
  if (SamePath(file, scene.GetPath(SceneMusicFile)))
    return;
  // The skip's end starts the music of the scene it ends in.
  if (run.context != nullptr)
    run.context->AddMusicScene(scene);
  scene.SetPath(SceneMusicFile, file, eSetIfChangedQuietly);
}

void RunSetSceneChangeFade(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TBrindlemarObject game = GameRow(run);
  game.SetInt(GameSceneTransitionKind, part.GetInt(ActionPartIntA), eSetIfChanged);
  game.SetInt(GameSceneTransitionDuration, part.GetInt(ActionPartIntB), eSetIfChanged);
}

void RunSetSceneLightmap(TActionRun& run)
{
  TBrindlemarObject scene = LinkOrShownScene(run, ActionPartLinkA);
  if (!scene.IsInvalid())
    scene.SetPath(SceneLightMap, run.Part().GetPath(ActionPartPath), eSetIfChanged);
}

void RunSetSceneBrightness(TActionRun& run)
{
  TBrindlemarObject scene = LinkOrShownScene(run, ActionPartLinkA);
  if (!scene.IsInvalid())
    scene.SetInt(SceneBrightness, run.Part().GetInt(ActionPartIntA), eSetIfChanged);
}

namespace
{

// The scene area from int A to int B (both inclusive) on one axis; a
// reversed range gives a width of 0 or less, as written.
void SetSceneArea(TActionRun& run, bool horizontal)
{
  TBrindlemarObject scene = LinkOrShownScene(run, ActionPartLinkA);
  if (scene.IsInvalid())
    return;
  const int from = run.Part().GetInt(ActionPartIntA);
  const int to = run.Part().GetInt(ActionPartIntB);
  const int size = int(int64_t(to) - from + 1);
  TRect area = scene.GetRect(SceneScrollBounds);
  if (horizontal)
  {
    area.x = from;
    area.width = size;
  }
  else
  {
    area.y = from;
    area.height = size;
  }
  scene.SetRect(SceneScrollBounds, area, eSetIfChanged);
}

} // namespace

void RunSetSceneAreaHorizontal(TActionRun& run)
{
  SetSceneArea(run, true);
}

void RunSetSceneAreaVertical(TActionRun& run)
{
  SetSceneArea(run, false);
}

void RunKeepSceneGraphics(TActionRun& run)
{
  if (THScene* scene = ShownScene())
    scene->SetGraphicsKeepCount(run.Part().GetInt(ActionPartIntA), run.Part().GetInt(ActionPartIntB) + 1);
}

void RunSetWaySystem(TActionRun& run)
{
  const TBrindlemarObject waySystem = run.Part().GetLink(ActionPartLinkA);
  TBrindlemarObject scene = waySystem.GetParent();
  if (!scene.IsInvalid())
    scene.SetLinkIfChanged(SceneWaySystem, waySystem);
}

void RunSetObjectVisibility(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TBrindlemarObject object = part.GetLink(ActionPartLinkA);
  if (object.IsInvalid())
    return;
  const int visibility = ValueOrInt(part, ActionPartLinkB, ActionPartIntA);
  object.SetInt(ObjectFadeTime, part.GetInt(ActionPartIntB), eSetIfChangedQuietly);
  // The object's listener starts the fade.
  object.SetInt(ObjectFadeTarget, visibility, eSetIfChanged);
}
