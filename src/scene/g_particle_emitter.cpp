// Configuring an emitter from its Particles row: which field sets which
// engine setting, with which conversion and fall-back, and the warm-up.
#include "scene/g_particle_emitter.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "graphics/vector3.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <wx/log.h>

namespace
{

constexpr int COLOR_CURVE_FIELDS[PARTICLE_COLOR_CURVES] = {ParticleCurveWeights1, ParticleCurveWeights2,
                                                           ParticleCurveWeights3, ParticleCurveWeights4};
constexpr int CURVE_COLOR_FIELDS[PARTICLE_COLOR_CURVES] = {ParticleCurveColor1, ParticleCurveColor2,
                                                           ParticleCurveColor3, ParticleCurveColor4};

// The engine's camera constants, for a Particles row without a container.
constexpr float DEFAULT_CAMERA_Z = -3.0f;
constexpr float DEFAULT_VIEW_SLOPE = 2.0f / 3.0f;

// A warm-up is a few seconds of effect; damaged data may hold any int, and
// 40 steps for each of its seconds would stall the scene change for hours.
constexpr int MAX_WARM_UP_SECONDS = 3600;

// A curve of exactly 100 values is taken; any other length gives a flat
// curve of the fall-back value.
void ReadCurve(const TBrindlemarObject& row, int fieldId, float fallback,
               float (&curve)[PARTICLE_CURVE_STEPS])
{
  TFloatList values;
  if (row.GetFloatList(fieldId, values) == PARTICLE_CURVE_STEPS)
    std::copy(values.begin(), values.end(), std::begin(curve));
  else
    std::fill(std::begin(curve), std::end(curve), fallback);
}

// (0, 1, 0) or another unit vector turned about x, then about z (degrees).
TVector3 Turned(TVector3 v, int degreesX, int degreesZ)
{
  v.RotateX(ParticleDegreesToRadians(degreesX));
  v.RotateZ(ParticleDegreesToRadians(degreesZ));
  return v;
}

// Units per pixel of a system with the container's camera constants shown at
// the game's height, as TParticleSystem::SetViewSize gives them.
float UnitsPerPixel(const TBrindlemarObject& container, const TBrindlemar* game)
{
  float cameraZ = DEFAULT_CAMERA_Z;
  float viewSlope = DEFAULT_VIEW_SLOPE;
  if (!container.IsInvalid())
  {
    cameraZ = container.GetFloat(ParticleContainerCameraZ);
    viewSlope = container.GetFloat(ParticleContainerViewSlope);
  }
  const int height = game != nullptr ? game->GetGameObject().GetPoint(GameSize).y : 0;
  return height > 0 ? cameraZ * -2.0f * viewSlope / float(height) : 0.0f;
}

} // namespace

float ParticleDegreesToRadians(int degrees)
{
  return float(degrees) * 3.1415927f / 180.0f;
}

bool TGParticleEmitter::LoadFromData(const TBrindlemarObject& row)
{
  if (row.IsInvalid() || row.GetTableId() != eParticles)
    return false;

  const int blendMode = row.GetInt(ParticleBlendMode);
  if (blendMode >= 0 && blendMode <= 2)
    fBlendMode = blendMode;
  fColumns = row.GetInt(ParticleFrameColumns);
  fRows = row.GetInt(ParticleFrameRows);
  int layout = row.GetInt(ParticleVertexLayout);
  if (layout < 0 || layout > 3)
    layout = GetLayout();

  const TVector3 position{float(row.GetInt(ParticleSourceX)), float(row.GetInt(ParticleSourceY)), 0.0f};
  const TVector3 direction =
      Turned({0.0f, 1.0f, 0.0f}, row.GetInt(ParticleDirectionAngleX), row.GetInt(ParticleDirectionAngleZ));
  const float spread1 = ParticleDegreesToRadians(row.GetInt(ParticleSpread1));
  const float spread2 = ParticleDegreesToRadians(row.GetInt(ParticleSpread2));
  switch (row.GetInt(ParticleSourceKind))
  {
  case SOURCE_POINT:
    SetPointSource(position, direction, spread1, spread2);
    break;
  case SOURCE_BOX:
  {
    const float hx = float(row.GetInt(ParticleBoxWidth)) * 0.5f;
    const float hy = float(row.GetInt(ParticleBoxHeight)) * 0.5f;
    const float hz = float(row.GetInt(ParticleBoxDepth)) * 0.5f;
    SetBoxSource({position.x - hx, position.y - hy, -hz}, {position.x + hx, position.y + hy, hz}, direction,
                 spread1, spread2);
    break;
  }
  default:
    break; // the engine's source stays
  }

  Init(row.GetInt(ParticleCapacity), layout);

  fEmissionRate = row.GetFloat(ParticleEmissionRate);
  fSizeMinimum = row.GetFloat(ParticleSizeMin);
  fSizeMaximum = row.GetFloat(ParticleSizeMax);
  fSpeedMinimum = row.GetFloat(ParticleSpeedMin);
  fSpeedMaximum = row.GetFloat(ParticleSpeedMax);
  fLifeMinimum = row.GetInt(ParticleLifeMin);
  fLifeMaximum = row.GetInt(ParticleLifeMax);
  fColorA = uint32_t(row.GetInt(ParticleColorA));
  fColorB = uint32_t(row.GetInt(ParticleColorB));
  fColorCurveCount = row.GetInt(ParticleColorCurveCount);
  for (int k = 0; k < PARTICLE_COLOR_CURVES; ++k)
    fCurveColors[k] = uint32_t(row.GetInt(CURVE_COLOR_FIELDS[k]));
  for (int k = 0; k < PARTICLE_COLOR_CURVES; ++k)
    ReadCurve(row, COLOR_CURVE_FIELDS[k], 0.0f, fCurveWeights[k]);

  const int forceKind = row.GetInt(ParticleForceKind);
  if (forceKind >= 0 && forceKind <= 2)
    fForceKind = forceKind;
  fForceStrength = row.GetFloat(ParticleForceStrength);
  const int forceAngleX = row.GetInt(ParticleForceAngleX);
  const int forceAngleZ = row.GetInt(ParticleForceAngleZ);
  fForceAngleX = ParticleDegreesToRadians(forceAngleX);
  fForceAngleZ = ParticleDegreesToRadians(forceAngleZ);
  fForceVector = Turned({0.0f, -1.0f, 0.0f}, forceAngleX, forceAngleZ).Scale(fForceStrength);
  fForceCenter = {row.GetFloat(ParticleForceCenterX), row.GetFloat(ParticleForceCenterY),
                  row.GetFloat(ParticleForceCenterZ)};
  fDamping = row.GetFloat(ParticleDamping);

  ReadCurve(row, ParticleSizeCurve, 1.0f, fSizeCurve);
  fLastFrame = row.GetInt(ParticleLastFrame);
  ReadCurve(row, ParticleFrameCurve, 1.0f, fFrameCurve);

  // The system is given its view size only after loading: without units
  // per pixel now, the particles of the first step and the warm-up would
  // all start at the world origin.
  const TBrindlemarObject container = row.GetParent();
  fUnitsPerPixel = UnitsPerPixel(container, row.GetContainer());

  Update();

  int warmUp = container.GetInt(ParticleContainerWarmUpTime);
  if (warmUp > MAX_WARM_UP_SECONDS)
  {
    wxLogWarning("Particle warm-up of %d seconds (%s) is cut to %d seconds.", warmUp, row.GetNamePath(1),
                 MAX_WARM_UP_SECONDS);
    warmUp = MAX_WARM_UP_SECONDS;
  }
  const int steps = warmUp * 1000 / PARTICLE_STEP_MS;
  for (int i = 0; i < steps; ++i)
    Update();
  return true;
}
