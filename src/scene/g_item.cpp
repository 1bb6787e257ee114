// Inventory items: drawing at the held position and the pick-up rules.
#include "scene/g_item.h"

#include "app/cursor_control.h"
#include "app/game_control.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/g_animation.h"
#include "scene/interface.h"

// fVisible is cleared first so that the SetVisible(true) below is a change from hidden to shown,
// whatever state the base constructor left.
TGItem::TGItem(const TBrindlemarObject& row, bool usesDefaultAnimation)
  : TMObject(row, usesDefaultAnimation)
{
  fActsInPlace = true;
  fSkipsAfterInteraction = false;
  fVisible = false;
  TBrindlemarObject animation = GetLink(ObjectDefaultAnimation);
  if (!animation.IsInvalid())
    animation.SetInt(AnimationLoops, 0, eSetIfChangedQuietly);
  SetVisible(true);
}

TPictureIO* TGItem::GetShownPicture() const
{
  // The animation's frame is used only while it has a valid one; otherwise this falls back to the
  // still picture, which may be null.
  if (fCurrentAnimation != nullptr && fCurrentAnimation->HasValidFrame())
    return fCurrentAnimation->GetCurrentPicture();
  return fCurrentPicture;
}

// The method is not const because the picture may be loaded here. `>> 1` halves the width, so a
// picture 41 pixels wide moves the position right by 20.
TPoint TGItem::GetHeldPosition()
{
  TPoint position = fHeldPosition;
  TPictureIO* picture = GetShownPicture();
  if (picture != nullptr)
  {
    picture->EnsureLoaded(LOAD_MODE_TEXTURE);
    position.x += picture->GetScaledWidth() >> 1;
  }
  return position;
}

void TGItem::Paint()
{
  TPictureIO* picture = GetShownPicture();
  if (picture == nullptr)
  {
    TManagedObject::Paint();
    return;
  }
  // The picture is moved for the base draw and then put back, so whatever else reads its position
  // sees it unchanged. For a held position (100, 80) and a 40 by 30 picture, it is drawn at (80,
  // 65).
  picture->EnsureLoaded(LOAD_MODE_TEXTURE);
  const TPoint remembered = picture->GetPosition();
  const TPoint centred{fHeldPosition.x - (picture->GetScaledWidth() >> 1),
                       fHeldPosition.y - (picture->GetScaledHeight() >> 1)};
  picture->SetPosition(centred);
  TManagedObject::Paint();
  picture->SetPosition(remembered);
}

void TGItem::BeforeInteraction(const TInteractionEvent& event)
{
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  const TBrindlemarObject& self = *this;
  for (TPaintControl* shown : control->GetShownInterfaces())
  {
    // Shown controls that are not interfaces are skipped, and the search stops at the first slot
    // found.
    const TGInterface* panel = dynamic_cast<const TGInterface*>(shown);
    TManagedObject* slot = panel != nullptr ? panel->FindSlotOfItem(self) : nullptr;
    if (slot != nullptr)
    {
      slot->HandleInteraction(event);
      return;
    }
  }
}

void TGItem::AfterInteraction(const TInteractionEvent& event, const TInteractionResult& result)
{
  const bool click = event.kind == INTERACTION_LEFT_CLICK || event.kind == INTERACTION_DOUBLE_CLICK ||
                     event.kind == INTERACTION_HOLD_RELEASE;
  if (!result.started && event.item.IsInvalid() && click)
  {
    TBrindlemarObject game = GetGameObject();
    const TBrindlemarObject& self = *this;
    bool pickedUp = false;
    // A pick-up needs both flags. It still counts as picked up, and sets the used item, when there
    // is no cursor control.
    if (game.GetBool(GameBool305) && event.command.GetBool(ButtonBool567))
    {
      TGameControl* control = GetGameControl();
      if (control != nullptr && control->GetCursorControl() != nullptr)
        control->GetCursorControl()->SetHeldItem(self);
      pickedUp = true;
    }
    const int use = event.command.GetInt(ButtonInt612);
    if (use == 1 || use == 2 || pickedUp)
    {
      game.SetLink(GameUsedItem, self, true);
      // eSetAlways writes the flag even when it is unchanged. It is true after a pick-up and false
      // for a plain use. The return skips the base handling.
      game.SetBool(GameItemInUse, pickedUp, eSetAlways);
      return;
    }
  }
  TMObject::AfterInteraction(event, result);
}
