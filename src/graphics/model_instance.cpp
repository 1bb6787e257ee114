// One animation's use of a cached 3D model.
#include "graphics/model_instance.h"

#include "graphics/model.h"

#include <cmath>

namespace {

// The rate of an animation whose instance has none.
constexpr double DEFAULT_TICKS_PER_SECOND = 15.0;

}  // namespace

TModelInstance::TModelInstance(TModel* model)
  : fModel(model)
{
}

void TModelInstance::SetDirection(int angle)
{
  // The angle goes to the shared model, which every instance of it uses.
  if (fModel != nullptr)
    fModel->ApplySettings(angle);
}

void TModelInstance::Render(int timeMs)
{
  if (fModel != nullptr)
    fModel->Render(timeMs, fTicksPerSecond);
}

void TModelInstance::ApplyAnimation()
{
  if (fModel != nullptr)
    fModel->SetAnimation(fAnimationIndex);
}

bool TModelInstance::IsAnimationApplied() const
{
  return fModel != nullptr && fModel->IsCurrentAnimation(fAnimationIndex);
}

int TModelInstance::GetTimeMs() const
{
  const double rate = fTicksPerSecond != 0.0 ? fTicksPerSecond : DEFAULT_TICKS_PER_SECOND;
  // Example: a duration of 30 ticks at 15 ticks per second gives 30 / 15 * 1000 = 2000 ms.
  return int(std::lround(fDuration / rate * 1000.0));
}

TPoint TModelInstance::GetAnchorPoint() const
{
  return fModel != nullptr ? fModel->GetAnchorPoint() : TPoint{0, 0};
}

TRect TModelInstance::GetHitRect(int x, int y, int width, int height) const
{
  // Without a model, the rectangle comes back exactly as given.
  return fModel != nullptr ? fModel->GetHitRect(x, y, width, height) : TRect{x, y, width, height};
}
