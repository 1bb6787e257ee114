// The managed-object base: defaults of the virtual operations, fades, the
// owner roles and the interaction algorithm.
#include "scene/managed_object.h"

#include "data/field_ids.h"
#include "platform/log.h"

#include <algorithm>

TManagedObject::TManagedObject() = default;

TManagedObject::TManagedObject(const TBrindlemarObject& row)
  : TBrindlemarObject(row)
{
}

TManagedObject::~TManagedObject() = default;

void TManagedObject::HandleInteraction(const TInteractionEvent&)
{
}

bool TManagedObject::HitTestFor(const TPoint& point, const TTargetFilter&)
{
  return HitTest(point);
}

bool TManagedObject::HitTest(const TPoint& point)
{
  if (!fVisible)
    return false;
  const TRect& r = fPolygonBounds;
  if (point.x < r.x || point.y < r.y || point.x - r.x >= r.width || point.y - r.y >= r.height)
    return false;
  return PointInPolygonSet(point, fPolygons);
}

bool TManagedObject::AllowsWalkTo() const
{
  return false;
}

bool TManagedObject::HasSamePosition(const TManagedObject* other) const
{
  return other != nullptr && other->fInteractionPosition == fInteractionPosition;
}

void TManagedObject::AlignCharacter(TGCharacter*)
{
}

void TManagedObject::SendCharacterTo(TGCharacter*, int)
{
}

int TManagedObject::GetDrawOrder() const
{
  return fDrawOrder;
}

void TManagedObject::SetVisible(bool show)
{
  fVisible = show;
}

void TManagedObject::SetActive(bool)
{
}

void TManagedObject::Paint()
{
}

void TManagedObject::ShowMarker(bool)
{
}

void TManagedObject::ReleaseGraphics()
{
}

wxString TManagedObject::GetDisplayName() const
{
  return wxString();
}

void TManagedObject::AddAnimation(TGAnimation*)
{
}

void TManagedObject::RestoreState()
{
}

void TManagedObject::StoreState()
{
}

void TManagedObject::BeforeInteraction(const TInteractionEvent&)
{
}

void TManagedObject::AfterInteraction(const TInteractionEvent&, const TInteractionResult&)
{
}

void TManagedObject::StoreAlpha()
{
}

int TManagedObject::GetDirection() const
{
  return -1;
}

void TManagedObject::GetActions(TBrindlemarObjectList&) const
{
}

bool TManagedObject::TakeOverInteraction(const TInteractionEvent&)
{
  return false;
}

void TManagedObject::OnAnimationRemoved(TGAnimation* animation)
{
  if (fCurrentAnimation == animation)
    fCurrentAnimation = nullptr;
  std::erase(fOwnedAnimations, animation);
}

wxString TManagedObject::GetOwnerName() const
{
  return GetName();
}

TObjectId TManagedObject::GetOwnerId() const
{
  return GetId();
}

void TManagedObject::OnTextRemoved(TGText* text)
{
  if (fCurrentText == text)
    fCurrentText = nullptr;
}

void TManagedObject::LoadPolygon(const std::vector<TPoint>& points)
{
  BuildPolygonSet(points, fPolygons);
  fPolygonBounds = BoundingRect(fPolygons);
}

bool TManagedObject::CompareDrawOrder(const TManagedObject* a, const TManagedObject* b)
{
  return a->GetDrawOrder() < b->GetDrawOrder();
}

bool TManagedObject::HasCharacterAnimation() const
{
  return false;
}

void TManagedObject::SetCurrentText(TGText* text)
{
  fCurrentText = text;
}

void TManagedObject::FadeTo(int, int)
{
}

void TManagedObject::StepFade()
{
}

void TManagedObject::ForgetAnimations()
{
  fCurrentAnimation = nullptr;
  fOwnedAnimations.clear();
}

void TManagedObject::ReleaseAllAnimations()
{
  fCurrentAnimation = nullptr;
  fOwnedAnimations.clear();
}

void TManagedObject::ClassifyInteraction(const TInteractionEvent&, std::vector<int>& types,
                                         TInteractionResult&)
{
  types.clear();
}

void TManagedObject::FindMatchingAction(const TBrindlemarObjectList&, const std::vector<int>&,
                                        const TInteractionEvent&, TInteractionResult&)
{
}

void TManagedObject::HideCurrentAnimation()
{
  fCurrentAnimation = nullptr;
}

bool TManagedObject::IsMenuShown() const
{
  return false;
}
