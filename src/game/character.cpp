#include "game/character.h"

#include "app/game_control.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/running_actions.h"
#include "mmedialib/sound_interface.h"
#include "scene/interface.h"

#include <algorithm>

namespace
{

// The sound kind of a step sound: a sound kept across scene changes.
constexpr int STEP_SOUND_KIND = 3;

} // namespace

TMCharacter::TMCharacter(const TBrindlemarObject& row)
  : TManagedObject(row)
{
  fActsInPlace = false;
  fSkipsAfterInteraction = false;
}

int TMCharacter::GetDirection() const
{
  return GetInt(CharacterDirection);
}

TGCharacter::TGCharacter(const TBrindlemarObject& row, const TBrindlemarObject& scene)
  : TMCharacter(row)
{
  SetInt(CharacterWalkState, WALK_STATE_STANDING, eSetIfChangedQuietly);
  if (scene.IsInvalid())
    ClearLink(CharacterCurrentScene, false);
  else
    SetLink(CharacterCurrentScene, scene, false);
  SetInt(CharacterAnimationKind, 0, eSetIfChangedQuietly);
  const TPoint position = GetPoint(CharacterPosition);
  fExactX = position.x;
  fExactY = position.y;
}

TGCharacter::~TGCharacter()
{
  StopStepSound();
}

void TGCharacter::Initialize()
{
  fStepSound = GetPath(CharacterStepSound);
  fHasStepSound = !fStepSound.GetFullPath().empty();
}

void TGCharacter::PlaceInScene(const TBrindlemarObject& scene, const TPoint& point, int direction)
{
  if (scene.IsInvalid())
    ClearLink(CharacterCurrentScene, false);
  else
    SetLink(CharacterCurrentScene, scene, false);
  fExactX = point.x;
  fExactY = point.y;
  SetPoint(CharacterPosition, point, eSetIfChangedQuietly);
  if (direction != -1)
    SetInt(CharacterDirection, direction, eSetIfChangedQuietly);
}

void TGCharacter::SetWalkState(int state)
{
  fWalkState = state;
  SetInt(CharacterWalkState, state, eSetIfChangedQuietly);
}

int TGCharacter::GetScale() const
{
  return GetInt(CharacterSizePercent);
}

void TGCharacter::PlayStepSound()
{
  if (!fHasStepSound || fStepSoundPlaying)
    return;
  if (TGameControl* control = GetGameControl(); control != nullptr && control->GetSound() != nullptr)
    control->GetSound()->PlaySound(fStepSound.GetFullPath(), GetScale(), 0, true, STEP_SOUND_KIND, false);
  fStepSoundPlaying = true;
}

void TGCharacter::StopStepSound()
{
  if (!fStepSoundPlaying)
    return;
  if (TGameControl* control = GetGameControl(); control != nullptr && control->GetSound() != nullptr)
    control->GetSound()->Stop(fStepSound.GetFullPath());
  fStepSoundPlaying = false;
}

void TGCharacter::RefreshInterfaces()
{
  fInterfaces.clear();
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  TBrindlemarObjectList rows;
  GetLinkList(CharacterInterfaces, false, rows);
  for (size_t i = 0; i < rows.size(); ++i)
    for (TPaintControl* panel : control->GetInterfaces())
    {
      auto* interface = static_cast<THInterface*>(panel);
      if (*static_cast<TBrindlemarObject*>(interface) == rows[i])
      {
        fInterfaces.push_back(interface);
        break;
      }
    }
}

THCharacter::THCharacter(const TBrindlemarObject& row, const TBrindlemarObject& scene)
  : TGCharacter(row, scene)
{
  AddEventHandler(this, CHANGE_KIND_FIELD);
}

THCharacter::~THCharacter()
{
  RemoveEventHandler(this);
}

void THCharacter::OnFieldChanged(int, int, TBrindlemarObject*)
{
}

void TGCharacter::ResumeTimers()
{
  fFadeTimer.Shift(GetMenuStopwatch().Elapsed());
  if (fFadeTimer.Elapsed() < 0)
    fFadeTimer.Restart();
}
