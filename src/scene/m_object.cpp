// Scene objects and items: picture, stored opacity and default animation.
#include "scene/m_object.h"

#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/tt_text.h"
#include "game/active_animations.h"

#include <algorithm>

TMObject::TMObject(const TBrindlemarObject& row, bool usesDefaultAnimation)
  : TManagedObject(row)
{
  const TBrindlemarObject pictureRow = GetLink(ObjectPicture);
  if (!pictureRow.IsInvalid())
    fPicture.Assign(pictureRow.GetSprite(SpriteValue));
  // The static picture is what Paint draws whenever no animation is current.
  fCurrentPicture = &fPicture;
  fVisible = false;
  // A row with no picture link has nothing static to draw, so it falls back to the default
  // animation.
  fUsesDefaultAnimation = usesDefaultAnimation || pictureRow.IsInvalid();
  // The stored percent is clamped before scaling: 150 becomes 1.0 and 45 becomes 0.45.
  fAlpha = static_cast<float>(std::clamp(GetInt(ObjectVisibility), 0, 100) / 100.0);
  // A fade stored in the row (a savegame taken while it ran) goes on.
  FadeTo(GetInt(ObjectFadeTarget), GetInt(ObjectFadeTime));
}

TMObject::~TMObject()
{
  fCurrentPicture = nullptr;
}

void TMObject::SetVisible(bool show)
{
  if (fVisible == show)
    return;
  HideCurrentAnimation();
  if (show)
  {
    const TBrindlemarObject animation = GetLink(ObjectDefaultAnimation);
    if (fUsesDefaultAnimation && !animation.IsInvalid())
    {
      TBrindlemarObjectList animations;
      GetLinkList(ObjectAnimations, 0, animations);
      // The default animation is shown only when it also appears in the object's animation list;
      // otherwise the static picture stays.
      bool own = false;
      for (const TBrindlemarObject& entry : animations)
        own = own || entry == animation;
      if (own)
        fCurrentAnimation = ShowAnimation(animation, this, false, 100);
    }
  }
  else
  {
    // Only the texture is released; the picture keeps its sprite.
    fPicture.ReleaseTexture();
  }
  fVisible = show;
}

wxString TMObject::GetDisplayName() const
{
  const TBrindlemarObject text = GetLink(ObjectNameText);
  if (text.IsInvalid())
    return wxString();
  return TTText(text).GetText();
}

void TMObject::StoreAlpha()
{
  // The opacity is truncated to whole percent: 0.457 is stored as 45.
  SetInt(ObjectVisibility, static_cast<int>(fAlpha * 100.0f), eSetIfChangedQuietly);
}

void TMObject::GetActions(TBrindlemarObjectList& actions) const
{
  GetSortedLinkList(ObjectActions, actions);
}

void TMObject::RefreshAnimation()
{
  if (fVisible && fCurrentAnimation == nullptr && !GetLink(ObjectDefaultAnimation).IsInvalid())
  {
    // SetVisible returns early when the flag already agrees, so the object is hidden first and the
    // show that follows restarts the default animation.
    SetVisible(false);
    SetVisible(true);
  }
}
