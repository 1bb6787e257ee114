// Interface buttons: pictures, button animation and condition.
#include "scene/m_button.h"

#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/tt_condition.h"
#include "game/active_animations.h"

namespace
{

// The sprite of the Sprites row the link field names; an empty picture
// when the link names none.
void AssignLinkedSprite(TPictureIO& picture, const TBrindlemarObject& row, int linkField)
{
  const TBrindlemarObject sprite = row.GetLink(linkField);
  if (!sprite.IsInvalid())
    picture.Assign(sprite.GetSprite(SpriteValue));
}

} // namespace

TMButton::TMButton(const TBrindlemarObject& row)
  : TManagedObject(row)
{
  // Both pictures are loaded whether or not the button is shown at first; SetVisible hides them
  // later by releasing their textures.
  AssignLinkedSprite(fActivePicture, row, ButtonActivePicture);
  AssignLinkedSprite(fInactivePicture, row, ButtonInactivePicture);
  TPointList outline;
  GetPointList(ButtonPolygon, outline);
  LoadPolygon(outline);
  fActsInPlace = true;
  fSkipsAfterInteraction = true;
  fSearchesItemActions = false;
  // The inactive picture is drawn until SetActive marks the button active.
  fCurrentPicture = &fInactivePicture;
  // The flag starts false so that the SetVisible call below passes its early return and starts the
  // button animation when the button is to be shown.
  fVisible = false;
  // Negate false with a true condition gives true != false, so the button is shown; negate true
  // with the same condition hides it.
  SetVisible(GetBool(ButtonNegateCondition) != TTCondition(GetLink(ButtonCondition)).Evaluate());
}

TMButton::~TMButton()
{
  fCurrentPicture = nullptr;
  fActivePicture.ReleaseTexture();
  fInactivePicture.ReleaseTexture();
}

void TMButton::SetVisible(bool show)
{
  if (fVisible == show)
    return;
  // Any held animation is given up first, so showing never leaves a second animation beside the
  // one already held.
  HideCurrentAnimation();
  if (show)
  {
    const TBrindlemarObject animation = GetLink(ButtonAnimation);
    if (!animation.IsInvalid())
      fCurrentAnimation = ShowAnimation(animation, this, false, 100);
  }
  else
  {
    fActivePicture.ReleaseTexture();
    fInactivePicture.ReleaseTexture();
  }
  fVisible = show;
}

void TMButton::SetActive(bool active)
{
  fCurrentPicture = active ? &fActivePicture : &fInactivePicture;
}

void TMButton::ReleaseGraphics()
{
  fActivePicture.ReleaseTexture();
  fInactivePicture.ReleaseTexture();
  HideCurrentAnimation();
}

void TMButton::AddAnimation(TGAnimation* animation)
{
  AddAnimationWithDefault(animation, ButtonAnimation);
}

void TMButton::GetActions(TBrindlemarObjectList& actions) const
{
  GetSortedLinkList(ButtonActions, actions);
}

void TMButton::RefreshAnimation()
{
  if (fVisible && fCurrentAnimation == nullptr && !GetLink(ButtonAnimation).IsInvalid())
  {
    // SetVisible returns early when the flag already agrees, so the button is hidden first; the
    // show that follows then starts the animation again.
    SetVisible(false);
    SetVisible(true);
  }
}
