// One particle effect layer: a fixed pool of particles that are emitted at a
// point or inside a box, moved under one force, aged, coloured, sized and
// animated along curves of 100 life steps, and kept in depth order when they
// are drawn with alpha blending. The renderer reads the vertex records.
#pragma once

#include "graphics/matrix3.h"
#include "graphics/radix_sort.h"
#include "graphics/vector3.h"

#include <cstdint>
#include <memory>

// Number of life steps of every curve.
constexpr int PARTICLE_CURVE_STEPS = 100;
// Number of colour curves an emitter holds.
constexpr int PARTICLE_COLOR_CURVES = 4;

// Mixes two colours (red in bits 0 to 7, green 8 to 15, blue 16 to 23) channel
// by channel: each channel is trunc(x·a + (1 − x)·b), so x = 1 gives a.
// Bits 24 to 31 of the result are 0.
uint32_t LerpColor(uint32_t a, uint32_t b, float x);

// Motion record of one particle.
struct TParticleMotion
{
  TVector3 velocity; // world units per update
  int remaining = 0; // updates left
  int total = 0;     // life in updates
  uint32_t baseColor = 0;
  float baseSize = 0.0f;
};

class TParticleEmitter
{
public:
  // Where new particles appear.
  enum TSourceKind
  {
    SOURCE_NONE = 0,
    SOURCE_POINT = 1,
    SOURCE_BOX = 2,
  };

  // Float indices inside a vertex record.
  enum TVertexField
  {
    VERTEX_X = 0,
    VERTEX_Y = 1,
    VERTEX_Z = 2,
    VERTEX_SIZE = 3,
    VERTEX_COLOR = 4,
    // Layout 1: the particle's one frame.
    VERTEX_FRAME_COLUMN = 5,
    VERTEX_FRAME_ROW = 6,
    // Layout 2: the position before the latest move.
    VERTEX_PREVIOUS_X = 5,
    VERTEX_PREVIOUS_Y = 6,
    VERTEX_PREVIOUS_Z = 7,
    // Layout 3: cross-fade between the current and the next frame.
    VERTEX_BLEND = 5,
    VERTEX_CURRENT_COLUMN = 6,
    VERTEX_CURRENT_ROW = 7,
    VERTEX_NEXT_COLUMN = 8,
    VERTEX_NEXT_ROW = 9,
  };

  TParticleEmitter();
  virtual ~TParticleEmitter();
  TParticleEmitter(const TParticleEmitter&) = delete;
  TParticleEmitter& operator=(const TParticleEmitter&) = delete;

  // Discards all particles and allocates capacity vertex and motion records
  // for the vertex layout (0 to 3: 5, 7, 8 or 10 floats per particle). A
  // negative capacity counts as 0 and a layout outside 0 to 3 as layout 0.
  // Reseeds the particle random generator, which all emitters share, with the
  // millisecond clock.
  void Init(int capacity, int layout);

  // Emits from a point given in pixels, towards direction, deflected by two
  // random angles of the full widths spread1 and spread2 (radians).
  void SetPointSource(const TVector3& position, const TVector3& direction, float spread1, float spread2);
  // Emits inside the box between two corners in pixels (in any order).
  void SetBoxSource(const TVector3& cornerA, const TVector3& cornerB, const TVector3& direction,
                    float spread1, float spread2);
  // Builds the emission matrix that carries local +z onto direction. A zero
  // direction emits along +z.
  void SetDirection(const TVector3& direction);

  // One step: moves, ages and removes particles, emits new ones and, in blend
  // mode 0, sorts them by depth.
  void Update();

  // The depth order: float offsets (particle index × floats per particle) into
  // the vertex records, by ascending z; none while the emitter has no pool.
  const int* SortByDepth();

  // The particles, for drawing.
  const float* GetVertices() const { return fVertices.get(); }
  const TParticleMotion& GetMotion(int index) const { return fMotion[index]; }
  int GetFloatsPerParticle() const { return fFloatsPerParticle; }
  int GetCount() const { return fCount; }
  int GetCapacity() const { return fCapacity; }
  int GetLayout() const { return fLayout; }
  // A vertex record's colour or blend word.
  static uint32_t GetWord(const float* record, int field);

  int GetSourceKind() const { return fSourceKind; }
  const TVector3& GetPointSource() const { return fPointSource; }
  const TVector3& GetBoxMinimum() const { return fBoxMinimum; }
  const TVector3& GetBoxMaximum() const { return fBoxMaximum; }
  const TVector3& GetBoxExtent() const { return fBoxExtent; }
  const TVector3& GetDirection() const { return fDirection; }
  float GetSpread1() const { return fSpread1; }
  float GetSpread2() const { return fSpread2; }
  const TMatrix3& GetEmissionMatrix() const { return fEmissionMatrix; }
  float GetEmissionRemainder() const { return fEmissionRemainder; }

  // The sprite-sheet grid as used (columns and rows at least 1) and the
  // highest frame index used.
  int GetSheetColumns() const;
  int GetSheetRows() const;
  int64_t GetLastFrameIndex() const;

  // Parameters that the configuring caller writes directly.
  float fEmissionRate = 10.0f; // particles per update
  TVector3 fForceCenter;       // world units
  TVector3 fForceVector{0.0f, -1.0f, 0.0f};
  float fForceStrength = 0.0f; // factor of force kind 2
  // The angles (radians) about x and z by which the configuring caller
  // turned the force vector; kept for it, the update reads the vector only.
  float fForceAngleX = 0.0f;
  float fForceAngleZ = 0.0f;
  int fForceKind = 0;      // 0 constant, 1 weakened by distance, 2 inverse-square push
  float fDamping = 0.999f; // weight of the old velocity
  float fSizeMinimum = 0.03f;
  float fSizeMaximum = 0.3f;
  float fSpeedMinimum = 1.0f;
  float fSpeedMaximum = 1.0f;
  int fLifeMinimum = 10000; // updates
  int fLifeMaximum = 10000;
  uint32_t fColorA = 0xFFFFFF;
  uint32_t fColorB = 0xFFFFFF;
  int fColorCurveCount = 1; // 0 to 4
  uint32_t fCurveColors[PARTICLE_COLOR_CURVES] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  float fCurveWeights[PARTICLE_COLOR_CURVES][PARTICLE_CURVE_STEPS] = {};
  float fSizeCurve[PARTICLE_CURVE_STEPS];       // factor on the base size; 1.0
  float fFrameCurve[PARTICLE_CURVE_STEPS] = {}; // 0 first frame, 1 last frame
  int fColumns = 1;                             // sprite-sheet grid
  int fRows = 1;
  int fLastFrame = -1;         // −1: all frames
  int fBlendMode = 0;          // 0 alpha (depth-sorted), 1 additive, 2 screen-like
  float fFrameAspect = 1.0f;   // width : height of one frame, written by the renderer
  float fUnitsPerPixel = 0.0f; // set by the particle system's view size

private:
  // The life step 0 to 99 of a particle whose remaining count was just taken.
  static int LifeStep(const TParticleMotion& motion);
  uint32_t CurveColor(uint32_t baseColor, int step, int curveCount) const;
  void SetFrameFields(float* record, int step, int64_t last, int columns) const;
  void Emit(int columns, int64_t last, int curveCount);

  float fEmissionRemainder = 0.0f;
  TVector3 fPointSource{99999.9f, 0.0f, 0.0f};
  TVector3 fBoxMinimum;
  TVector3 fBoxMaximum;
  TVector3 fBoxExtent;
  TVector3 fDirection;
  float fSpread1 = 0.0f;
  float fSpread2 = 0.0f;
  TMatrix3 fEmissionMatrix;
  TRadixSort fDepthSorter;
  int fSourceKind = SOURCE_NONE;
  int fLayout = 0;
  int fFloatsPerParticle = 5;
  int fCapacity = 0;
  int fCount = 0;
  std::unique_ptr<float[]> fVertices;
  std::unique_ptr<TParticleMotion[]> fMotion;
};
