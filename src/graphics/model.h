// One 3D model file loaded for an outfit: the file is imported through the
// model library, its meshes are converted for the model's GLSL programs, its
// material textures come from the outfit's texture list, and each frame the
// model is drawn into its own multisampled off-screen target of 1024 x 1024
// pixels, resolved into the render texture of its render picture, which the
// characters' animations draw like any other picture.
//
// The model's settings (camera, light, scale, shadow, toon shading, contour)
// come from the outfit's row and are read again every time the facing is
// set, so that changes to the row show on the next frame. Models are made,
// shared and released by the model cache; a current GL context is needed
// from construction to destruction.
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "data/value.h"

#include <glm/glm.hpp>

#include <wx/filename.h>
#include <wx/string.h>

#include <memory>
#include <vector>

struct aiNode;
struct aiScene;
class TModelAnimator;
class TModelCamera;
class TModelInstance;
class TModelLight;
class TModelMesh;
class TPictureIO;
class TShaderProgram;

class TModel
{
public:
  // Size of the render target and texture in pixels (square).
  static constexpr int RENDER_SIZE = 1024;
  // Samples of the multisampled target, unless the driver allows fewer.
  static constexpr int WANTED_SAMPLES = 5;
  // The smallest model scale: the outfit's scale percent is raised to this
  // (as a factor) so that the model never collapses to nothing.
  static constexpr float MIN_SCALE = 0.01f;
  // Texels of the toon ramp.
  static constexpr int TOON_RAMP_SIZE = 128;

  // Builds the model object from the outfit: render picture and texture,
  // camera, light, shading settings and toon ramp; imports nothing yet.
  explicit TModel(const TBrindlemarObject& outfit);
  // Releases the programs, meshes, textures, the imported scene, the
  // animator and every GL object; instances still registered lose their
  // model (they are not deleted).
  ~TModel();
  TModel(const TModel&) = delete;
  TModel& operator=(const TModel&) = delete;

  // Imports the file and prepares everything for drawing; false (with the
  // reason in the log) when the model cannot be shown.
  bool Load();
  // Replaces the texture file list and loads material texture i from file
  // i. More files than the scene has materials loads none (with a warning);
  // a file that cannot be read leaves its material untextured.
  void SetTextures(const TPathList& files);

  // A new instance registered with the model, playing the animation of the
  // index (-1 and no duration when the scene has no such animation).
  TModelInstance* CreateInstance(int animationIndex);
  // Deletes the instance when it is one of the model's; returns the number
  // of instances left.
  int RemoveInstance(TModelInstance* instance);
  int GetInstanceCount() const { return int(fInstances.size()); }

  // Facing := angle + 90 degrees, then every setting is read again from the
  // outfit: scale, model matrix, shadow quad, camera (and the screen bounds
  // when it moved), light, shadow, toon ramp and contour.
  void ApplySettings(int facingAngle);
  // Draws the model posed at the time into the render texture. Leaves the
  // caller's framebuffer bindings, viewport and line width as they were, the
  // depth test off (depth function "less or equal") and no program current.
  void Render(int timeMs, double ticksPerSecond);
  // Makes the animation current (the animator plays it when the scene has
  // it); nothing when it is current already.
  void SetAnimation(int index);
  bool IsCurrentAnimation(int index) const { return index == fCurrentAnimation; }
  int GetCurrentAnimation() const { return fCurrentAnimation; }

  // Where the model's origin lands in the render texture, in pixels.
  TPoint GetAnchorPoint() const;
  // The rectangle narrowed to the model's projected size where that fits
  // inside it (each axis on its own); otherwise as given.
  TRect GetHitRect(int x, int y, int width, int height) const;

  // The 128 RGB texels of a toon ramp of the level count: the lower half of
  // the lighting range in bands from 0 to 1, the upper half 1. A ramp of
  // one band is 1 throughout.
  static std::vector<float> BuildToonRampTexels(int levels);

  // ---- State, for the cache, the instances and the tests ----
  const wxString& GetModelPath() const { return fModelPath; }
  const aiScene* GetScene() const { return fScene; }
  TPictureIO* GetRenderPicture() const { return fRenderPicture.get(); }
  int GetRenderTexture() const { return fRenderTexture; }
  // The converted mesh of the scene's mesh index, null for a skipped one.
  const TModelMesh* GetMesh(unsigned int index) const;
  const glm::vec3& GetBoundsMin() const { return fBoundsMin; }
  const glm::vec3& GetBoundsMax() const { return fBoundsMax; }
  int GetMaterialTexture(unsigned int material) const;
  // Samples of the render target's renderbuffers; -1 before it exists.
  int GetSampleCount() const { return fSampleCount; }
  float GetScale() const { return fScale; }
  float GetFacing() const { return fFacing; }
  const glm::mat4& GetModelMatrix() const { return fModelMatrix; }
  const TModelCamera& GetCamera() const { return *fCamera; }
  const TModelLight& GetLight() const { return *fLight; }
  int GetToonLevels() const { return fToonLevels; }
  int GetToonRamp() const { return fToonRamp; }
  // min x, max y, max x, min y of the projected vertices, 0..1.
  const float* GetScreenBounds() const { return fScreenBounds; }
  bool IsShadowOn() const { return fShadowOn; }
  bool IsToonShadingOn() const { return fToonShadingOn; }
  bool IsContourOn() const { return fContourOn; }
  const glm::vec4& GetContourColor() const { return fContourColor; }
  float GetContourWidth() const { return fContourWidth; }
  float GetShadowTranslucency() const { return fShadowTranslucency; }

private:
  bool BuildPrograms();
  bool BuildRenderTarget();
  void ComputeBoundingBox(const aiNode* node);
  void BuildToonRamp(int levels);
  void ComputeScreenBounds();
  void DrawNode(const aiNode* node);
  void DrawMesh(const TModelMesh& mesh, const float* palette);
  void DrawShadow();
  void SetCommonUniforms(TShaderProgram& program);
  // Perspective, view and model matrix in one.
  glm::mat4 GetTransform() const;

  std::vector<TModelInstance*> fInstances;
  TBrindlemarObject fOutfit;
  wxString fModelPath;
  const aiScene* fScene = nullptr;
  glm::vec3 fBoundsMin{0.0f};
  glm::vec3 fBoundsMax{0.0f};
  glm::vec3 fBoundsCentre{0.0f};
  std::vector<std::unique_ptr<TModelMesh>> fMeshes;
  TPathList fTextureFiles;
  std::vector<int> fMaterialTextures;

  std::unique_ptr<TPictureIO> fRenderPicture;
  int fRenderTexture = -1;
  int fColorRenderbuffer = -1;
  int fDepthRenderbuffer = -1;
  int fMultisampleFramebuffer = -1;
  int fTextureFramebuffer = -1;
  int fSampleCount = -1;

  std::unique_ptr<TShaderProgram> fPlainProgram;
  std::unique_ptr<TShaderProgram> fToonProgram;
  std::unique_ptr<TShaderProgram> fShadowProgram;
  std::unique_ptr<TModelCamera> fCamera;
  std::unique_ptr<TModelLight> fLight;
  std::unique_ptr<TModelAnimator> fAnimator;
  int fCurrentAnimation = 0;

  float fScale = 1.0f;
  float fFacing = 0.0f;
  glm::mat4 fModelMatrix{1.0f};

  bool fShadowOn = false;
  float fShadowTranslucency = 0.0f;
  bool fToonShadingOn = false;
  // No count before the first setting, so that the first one builds a ramp.
  int fToonLevels = -1;
  bool fHasToonLevels = false;
  int fToonRamp = -1;
  bool fContourOn = false;
  glm::vec4 fContourColor{0.0f};
  float fContourWidth = 0.0f;

  float fShadowQuad[4][4] = {};
  float fSavedClearColor[4] = {};
  float fScreenBounds[4] = {1.0f, 0.0f, 0.0f, 1.0f};
};
