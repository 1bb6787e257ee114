// The particle emitter: pool, sources, forces, curves and depth order.
#include "graphics/particle_emitter.h"

#include "platform/clock.h"

#include <wx/log.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{

// The generator state that all emitters share; every Init reseeds it.
uint32_t gParticleRandomState = 1;

// Next draw: 0 to 65535.
int Draw(uint32_t& state)
{
  // One linear-congruential step on the caller's state. Bits 10 to 25 of the new state are the
  // draw.
  state = state * 214013u + 2531011u;
  return int((state >> 10) & 0xFFFF);
}

float Uniform(uint32_t& state)
{
  // Ranges from 0 up to 65535/65536, never reaching 1.
  return float(Draw(state)) / 65536.0f;
}

void SetWord(float* record, int field, uint32_t word)
{
  // Copies the word's bits into a float slot, so the slot holds a packed colour or blend and not a
  // number.
  std::memcpy(record + field, &word, sizeof word);
}

// Floats per particle of the four vertex layouts.
constexpr int FLOATS_PER_LAYOUT[4] = {5, 7, 8, 10};

} // namespace

namespace
{
// One channel of LerpColor. Weights outside 0 to 1 would leave the channel's
// range (and, far out, the int range): the channel stays a byte.
inline uint32_t LerpChannel(uint32_t a, uint32_t b, float x, float y)
{
  // Only the low byte of each input counts; the clamp keeps weights outside 0 to 1 inside 0 to
  // 255.
  float mixed = x * float(a & 0xFF) + y * float(b & 0xFF);
  return uint32_t(std::clamp(mixed, 0.0f, 255.0f));
}

inline uint32_t MixColor(uint32_t a, uint32_t b, float x)
{
  const float y = 1.0f - x;
  // Only three channels are mixed, so bits 24 to 31 are always 0.
  return LerpChannel(a, b, x, y) | LerpChannel(a >> 8, b >> 8, x, y) << 8 |
         LerpChannel(a >> 16, b >> 16, x, y) << 16;
}
} // namespace

uint32_t LerpColor(uint32_t a, uint32_t b, float x)
{
  return MixColor(a, b, x);
}

TParticleEmitter::TParticleEmitter()
{
  // With every factor 1, a particle keeps its base size for its whole life.
  std::fill(std::begin(fSizeCurve), std::end(fSizeCurve), 1.0f);
}

TParticleEmitter::~TParticleEmitter() = default;

uint32_t TParticleEmitter::GetWord(const float* record, int field)
{
  uint32_t word;
  std::memcpy(&word, record + field, sizeof word);
  return word;
}

void TParticleEmitter::Init(int capacity, int layout)
{
  // The pool is released before reallocating, so a failed allocation leaves an emitter with
  // capacity 0.
  fVertices.reset();
  fMotion.reset();
  fCapacity = 0;
  fCount = 0;
  fEmissionRemainder = 0.0f;
  fLayout = (layout >= 0 && layout <= 3) ? layout : 0;
  fFloatsPerParticle = FLOATS_PER_LAYOUT[fLayout];
  // The clock's milliseconds, taken as the 32-bit value the generator holds.
  gParticleRandomState = uint32_t(GetCounterMilliseconds());

  // An empty pool keeps the reseed; Update then emits nothing because room is 0.
  if (capacity <= 0)
    return;
  size_t records = size_t(capacity);
  // Either allocation failing frees both, so the vertex and motion arrays always have the same
  // length.
  fVertices.reset(new (std::nothrow) float[records * size_t(fFloatsPerParticle)]);
  fMotion.reset(new (std::nothrow) TParticleMotion[records]);
  if (!fVertices || !fMotion)
  {
    fVertices.reset();
    fMotion.reset();
    wxLogError("Not enough memory for %d particles.", capacity);
    return;
  }
  fCapacity = capacity;
}

void TParticleEmitter::SetPointSource(const TVector3& position, const TVector3& direction, float spread1,
                                      float spread2)
{
  fPointSource = position;
  fDirection = direction;
  fSpread1 = spread1;
  fSpread2 = spread2;
  SetDirection(direction);
  fSourceKind = SOURCE_POINT;
}

void TParticleEmitter::SetBoxSource(const TVector3& cornerA, const TVector3& cornerB,
                                    const TVector3& direction, float spread1, float spread2)
{
  // Ordering the corners makes the extent non-negative, so each box draw below lands between the
  // minimum and the maximum.
  fBoxMinimum = {std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y),
                 std::min(cornerA.z, cornerB.z)};
  fBoxMaximum = {std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y),
                 std::max(cornerA.z, cornerB.z)};
  fBoxExtent = {fBoxMaximum.x - fBoxMinimum.x, fBoxMaximum.y - fBoxMinimum.y, fBoxMaximum.z - fBoxMinimum.z};
  fDirection = direction;
  fSpread1 = spread1;
  fSpread2 = spread2;
  SetDirection(direction);
  fSourceKind = SOURCE_BOX;
}

void TParticleEmitter::SetDirection(const TVector3& direction)
{
  // Turn about y until the direction lies in the y-z plane, then about x
  // until it lies on +z; the emission matrix is the inverse (the transpose)
  // of the two turns.
  TMatrix3 turnY;
  // Starts as the identity, which stays in place when the direction has no x-z component, such as
  // a straight-up direction.
  turnY.SetRotationY(0.0f);
  TVector3 d = direction;
  float c = std::sqrt(d.x * d.x + d.z * d.z);
  if (c != 0.0f)
  {
    // acos gives 0 to π and the sign of x picks the side. The clamp keeps rounding past ±1 from
    // turning acos into NaN.
    float g = std::acos(std::clamp(d.z / c, -1.0f, 1.0f));
    if (d.x <= 0.0f)
      g = -g;
    turnY.SetRotationY(g);
    d.Transform(turnY);
  }
  TMatrix3 turnX;
  turnX.SetRotationX(0.0f);
  // After the first turn x is zero, so this length is the whole length of the direction.
  float e = std::sqrt(d.y * d.y + d.z * d.z);
  if (e != 0.0f) // only a zero direction has e = 0: it emits along +z
  {
    float h = std::acos(std::clamp(d.z / e, -1.0f, 1.0f));
    if (d.y > 0.0f)
      h = -h;
    turnX.SetRotationX(h);
  }
  TMatrix3 both;
  turnX.Multiply(both, turnY);
  // A rotation's inverse is its transpose; writing rows as columns makes the emission matrix carry
  // +z back onto the direction.
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col)
      fEmissionMatrix.m[3 * r + col] = both.m[3 * col + r];
}

int TParticleEmitter::GetSheetColumns() const
{
  return std::max(fColumns, 1);
}

int TParticleEmitter::GetSheetRows() const
{
  return std::max(fRows, 1);
}

int64_t TParticleEmitter::GetLastFrameIndex() const
{
  // The product is taken in 64 bits so large grids cannot overflow. Example 4 × 4: highest 15; a
  // last frame of −1 or 20 gives 15.
  int64_t highest = int64_t(GetSheetColumns()) * GetSheetRows() - 1;
  if (fLastFrame < 0 || fLastFrame > highest)
    return highest;
  return fLastFrame;
}

int TParticleEmitter::LifeStep(const TParticleMotion& motion)
{
  // total is at least 1 so the division below never divides by zero. Example: total 200, remaining
  // 150 gives done 50 and step 50·99/200 = 24; remaining 0 gives 99.
  const int total = std::max(motion.total, 1);
  const int done = std::clamp(total - motion.remaining, 0, total);
  // A life above 21,691,754 updates times 99 leaves the int range.
  const int64_t step =
      done <= std::numeric_limits<int>::max() / 99 ? done * 99 / total : int64_t(done) * 99 / total;
  return int(std::min<int64_t>(step, PARTICLE_CURVE_STEPS - 1));
}

uint32_t TParticleEmitter::CurveColor(uint32_t baseColor, int step, int curveCount) const
{
  uint32_t color = baseColor;
  // Curves apply in order on top of each other; a weight of 1 replaces the colour with the curve's
  // colour.
  for (int j = 0; j < curveCount; ++j)
  {
    // A weight of 0 leaves the colour as it is.
    float weight = fCurveWeights[j][step];
    if (weight != 0.0f)
      color = MixColor(fCurveColors[j], color, weight);
  }
  return color;
}

void TParticleEmitter::SetFrameFields(float* record, int step, int64_t last, int columns) const
{
  // A frame position outside 0 to 1 would name frames outside the sheet.
  float t = std::clamp(fFrameCurve[step], 0.0f, 1.0f) * float(last);
  int64_t frame = std::min(int64_t(t), last);
  uint32_t blend = uint32_t((t - float(frame)) * 255.0f) & 0xFF;
  SetWord(record, VERTEX_BLEND, blend * 0x01010101u);
  // The last frame cross-fades with itself.
  int64_t next = frame < last ? frame + 1 : frame;
  record[VERTEX_CURRENT_COLUMN] = float(frame % columns);
  record[VERTEX_CURRENT_ROW] = float(frame / columns);
  record[VERTEX_NEXT_COLUMN] = float(next % columns);
  record[VERTEX_NEXT_ROW] = float(next / columns);
}

void TParticleEmitter::Update()
{
  const int columns = GetSheetColumns();
  const int64_t last = GetLastFrameIndex();
  const int curveCount = std::clamp(fColorCurveCount, 0, PARTICLE_COLOR_CURVES);
  const float k = fDamping;
  const int stride = fFloatsPerParticle;

  for (int i = 0; i < fCount;)
  {
    float* v = fVertices.get() + size_t(i) * stride;
    TParticleMotion& motion = fMotion[i];
    if (fLayout == 2)
    {
      // Layout 2 keeps the position before this move for the renderer.
      v[VERTEX_PREVIOUS_X] = v[VERTEX_X];
      v[VERTEX_PREVIOUS_Y] = v[VERTEX_Y];
      v[VERTEX_PREVIOUS_Z] = v[VERTEX_Z];
    }
    // The move uses the velocity from the previous update; the force changes it only afterwards.
    v[VERTEX_X] += motion.velocity.x;
    v[VERTEX_Y] += motion.velocity.y;
    v[VERTEX_Z] += motion.velocity.z;

    TVector3& vel = motion.velocity;
    switch (fForceKind)
    {
    case 0:
      // Blends toward the force vector, which is the terminal velocity. With k 0.999, each update
      // closes 0.1 % of the gap.
      vel.x = k * vel.x + (1.0f - k) * fForceVector.x;
      vel.y = k * vel.y + (1.0f - k) * fForceVector.y;
      vel.z = k * vel.z + (1.0f - k) * fForceVector.z;
      break;
    case 1:
    {
      float dx = v[VERTEX_X] - fForceCenter.x, dy = v[VERTEX_Y] - fForceCenter.y,
            dz = v[VERTEX_Z] - fForceCenter.z;
      float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
      // The pull is the force vector divided by the distance from the force centre.
      vel.x = k * vel.x + (1.0f - k) * fForceVector.x / dist;
      vel.y = k * vel.y + (1.0f - k) * fForceVector.y / dist;
      vel.z = k * vel.z + (1.0f - k) * fForceVector.z / dist;
      break;
    }
    case 2:
    {
      float dx = v[VERTEX_X] - fForceCenter.x, dy = v[VERTEX_Y] - fForceCenter.y,
            dz = v[VERTEX_Z] - fForceCenter.z;
      // Distance is floored at 0.1. The push runs along the offset from the centre with magnitude
      // (1−k)·strength/dist, away from it for a positive strength.
      float dist = std::max(std::sqrt(dx * dx + dy * dy + dz * dz), 0.1f);
      float f = (1.0f - k) * fForceStrength / (dist * dist);
      vel.x = k * vel.x + f * dx;
      vel.y = k * vel.y + f * dy;
      vel.z = k * vel.z + f * dz;
      break;
    }
    // Any other force kind leaves the velocity unchanged.
    default:
      break;
    }

    // Ageing before the lookup means the first update already uses step done = 1.
    motion.remaining -= 1;
    int step = LifeStep(motion);
    SetWord(v, VERTEX_COLOR, CurveColor(motion.baseColor, step, curveCount));
    v[VERTEX_SIZE] = fSizeCurve[step] * motion.baseSize;
    if (fLayout == 3)
      SetFrameFields(v, step, last, columns);

    if (motion.remaining <= 0)
    {
      // The last live particle takes the dead one's slot and is processed
      // in this same update.
      --fCount;
      if (i < fCount)
      {
        // Moves the last record into the hole, so live particles stay packed at the front of the
        // pool, but their order changes.
        std::memcpy(v, fVertices.get() + size_t(fCount) * stride, sizeof(float) * stride);
        fMotion[i] = fMotion[fCount];
        continue;
      }
      break;
    }
    ++i;
  }

  // Emitting after the removals lets slots freed in this update refill at once.
  Emit(columns, last, curveCount);

  // Only alpha blending needs back-to-front order; additive and screen-like modes skip the sort.
  if (fBlendMode == 0 && fCapacity > 0)
  {
    fDepthSorter.Prepare(fCapacity, fCount, fFloatsPerParticle);
    fDepthSorter.Sort(fVertices.get() + VERTEX_Z, fCount);
  }
}

void TParticleEmitter::Emit(int columns, int64_t last, int curveCount)
{
  // Fractions carry over: a rate of 2.5 emits 2, then 3, and so on. Whole particles beyond the
  // free room are dropped, not carried.
  float wanted = fEmissionRate + fEmissionRemainder;
  float whole = std::trunc(wanted);
  fEmissionRemainder = wanted - whole;
  int room = fCapacity - fCount;
  int n = 0;
  if (whole >= float(room))
    n = room;
  else if (whole > 0.0f)
    n = int(whole);

  const int stride = fFloatsPerParticle;
  const float u = fUnitsPerPixel;
  // Works on a local copy and writes it back at the end, so the next emitter's draws continue the
  // same sequence.
  uint32_t state = gParticleRandomState;
  for (int j = 0; j < n; ++j)
  {
    float* v = fVertices.get() + size_t(fCount) * stride;
    TParticleMotion& motion = fMotion[fCount];

    // Each angle lies within ±spread/2.
    float a1 = fSpread1 * (Uniform(state) - 0.5f);
    float a2 = fSpread2 * (Uniform(state) - 0.5f);
    float mix = Uniform(state);
    float speed = fSpeedMinimum + (fSpeedMaximum - fSpeedMinimum) * Uniform(state);
    // A unit vector; with both angles 0 it is +z, which the emission matrix turns onto the
    // direction.
    TVector3 velocity{-std::cos(a1) * std::sin(a2), std::sin(a1), std::cos(a1) * std::cos(a2)};
    velocity.Scale(speed);
    velocity.Transform(fEmissionMatrix);

    if (fSourceKind == SOURCE_POINT)
    {
      // Pixels are scaled to world units and y changes sign.
      v[VERTEX_X] = fPointSource.x * u;
      v[VERTEX_Y] = -fPointSource.y * u;
      v[VERTEX_Z] = fPointSource.z * u;
    }
    else if (fSourceKind == SOURCE_BOX)
    {
      // Three draws per particle in this order; r7 places x and r5 places z.
      int r5 = Draw(state);
      int r6 = Draw(state);
      int r7 = Draw(state);
      v[VERTEX_X] = (fBoxMinimum.x + fBoxExtent.x * float(r7) / 65536.0f) * u;
      v[VERTEX_Y] = -(fBoxMinimum.y + fBoxExtent.y * float(r6) / 65536.0f) * u;
      v[VERTEX_Z] = (fBoxMinimum.z + fBoxExtent.z * float(r5) / 65536.0f) * u;
    }
    else
    {
      // Without a source the particles start at the origin.
      v[VERTEX_X] = v[VERTEX_Y] = v[VERTEX_Z] = 0.0f;
    }

    motion.baseSize = fSizeMinimum + (fSizeMaximum - fSizeMinimum) * Uniform(state);
    // The first size and colour use step 0 so a new particle shows its curves' start before its
    // first update.
    v[VERTEX_SIZE] = motion.baseSize * fSizeCurve[0];
    motion.baseColor = LerpColor(fColorA, fColorB, mix);
    SetWord(v, VERTEX_COLOR, CurveColor(motion.baseColor, 0, curveCount));

    if (fLayout == 1)
    {
      int64_t frames = last + 1;
      // Maps a draw to 0 to last: with 16 frames, 65535 gives frame 15.
      int64_t frame = (int64_t(Draw(state)) * frames) >> 16;
      v[VERTEX_FRAME_COLUMN] = float(frame % columns);
      v[VERTEX_FRAME_ROW] = float(frame / columns);
    }
    else if (fLayout == 2)
    {
      v[VERTEX_PREVIOUS_X] = v[VERTEX_X];
      v[VERTEX_PREVIOUS_Y] = v[VERTEX_Y];
      v[VERTEX_PREVIOUS_Z] = v[VERTEX_Z];
    }
    else if (fLayout == 3)
      SetFrameFields(v, 0, last, columns);

    // A life below one update would never end (or divide by zero).
    int64_t life =
        fLifeMinimum + ((int64_t(Draw(state)) * (int64_t(fLifeMaximum) - int64_t(fLifeMinimum))) >> 16);
    life = std::clamp<int64_t>(life, 1, std::numeric_limits<int>::max());
    motion.remaining = motion.total = int(life);
    motion.velocity = velocity;
    ++fCount;
  }
  gParticleRandomState = state;
}

const int* TParticleEmitter::SortByDepth()
{
  // Without a pool there are no records to order.
  if (fCapacity <= 0)
    return nullptr;
  // Sorts again only when Prepare reports true; otherwise the ranks from the last sort are
  // returned.
  if (fDepthSorter.Prepare(fCapacity, fCount, fFloatsPerParticle))
    fDepthSorter.Sort(fVertices.get() + VERTEX_Z, fCount);
  return fDepthSorter.GetRanks();
}
