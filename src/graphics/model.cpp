// A 3D model: construction from the outfit, the import and conversion of its
// file, its material textures, its instances, its render target, the
// settings read from the outfit and the drawing into the render texture.
#include "graphics/model.h"

#include "data/field_ids.h"
#include "files/composed_file_ref.h"
#include "files/data_file.h"
#include "files/memory_file.h"
#include "graphics/model_animator.h"
#include "graphics/model_camera.h"
#include "graphics/model_gl.h"
#include "graphics/model_instance.h"
#include "graphics/model_light.h"
#include "graphics/model_mesh.h"
#include "graphics/model_shaders.h"
#include "graphics/picture_io.h"
#include "graphics/shader_program.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <wx/log.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The import steps: tangents, shared vertices, triangles only, smooth
// normals, meshes split to a drawable size, at most four bone weights per
// vertex, validation, cache-friendly order, merged materials, meshes sorted
// by primitive kind, degenerate and invalid data removed, texture
// coordinates made and transformed, instances found, meshes joined.
constexpr unsigned int IMPORT_STEPS =
  aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
  aiProcess_GenSmoothNormals | aiProcess_SplitLargeMeshes | aiProcess_LimitBoneWeights |
  aiProcess_ValidateDataStructure | aiProcess_ImproveCacheLocality | aiProcess_RemoveRedundantMaterials |
  aiProcess_SortByPType | aiProcess_FindDegenerates | aiProcess_FindInvalidData | aiProcess_GenUVCoords |
  aiProcess_TransformUVCoords | aiProcess_FindInstances | aiProcess_OptimizeMeshes;
// Breaks the build when the flags above stop combining to this mask, so the list and the value
// must change together.
static_assert(IMPORT_STEPS == 0x3F9ECB);

// Remove points and lines when sorting by primitive kind.
constexpr int REMOVE_POINTS_AND_LINES = aiPrimitiveType_POINT | aiPrimitiveType_LINE;

// The framebuffer-object entry points of the models, fetched by name through
// SDL's GL loader.
struct TFramebufferFunctions
{
  // Each pointer stays null until FetchFramebufferFunctions finds its name; Complete is true only
  // when all eight were found.
  PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer = nullptr;
  PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DEXTPROC framebufferTexture2D = nullptr;
  PFNGLGENRENDERBUFFERSEXTPROC genRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFEREXTPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEEXTPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebufferRenderbuffer = nullptr;

  bool Complete() const
  {
    return genFramebuffers != nullptr && bindFramebuffer != nullptr && deleteFramebuffers != nullptr &&
           framebufferTexture2D != nullptr && genRenderbuffers != nullptr && bindRenderbuffer != nullptr &&
           renderbufferStorage != nullptr && framebufferRenderbuffer != nullptr;
  }
};

// One table shared by every model; Load fetches it again each time, and the destructor uses it
// only when the delete entry was found.
TFramebufferFunctions sFramebuffer;

template <class TFunction>
void Fetch(TFunction& function, const char* name)
{
  // SDL_GL_GetProcAddress gives null for a name it cannot resolve, which Complete then reports.
  function = reinterpret_cast<TFunction>(SDL_GL_GetProcAddress(name));
}

void FetchFramebufferFunctions()
{
  Fetch(sFramebuffer.genFramebuffers, "glGenFramebuffersEXT");
  Fetch(sFramebuffer.bindFramebuffer, "glBindFramebufferEXT");
  Fetch(sFramebuffer.deleteFramebuffers, "glDeleteFramebuffersEXT");
  Fetch(sFramebuffer.framebufferTexture2D, "glFramebufferTexture2DEXT");
  Fetch(sFramebuffer.genRenderbuffers, "glGenRenderbuffersEXT");
  Fetch(sFramebuffer.bindRenderbuffer, "glBindRenderbufferEXT");
  Fetch(sFramebuffer.renderbufferStorage, "glRenderbufferStorageEXT");
  Fetch(sFramebuffer.framebufferRenderbuffer, "glFramebufferRenderbufferEXT");
}

// The entry points the models take from GLEW: shaders, integer attributes,
// multisampled renderbuffers and the blit.
bool HasGlewFunctions()
{
  // Checks a selection of the GLEW entry points the drawing code calls; a null one means GLEW
  // could not provide it.
  return glCreateShader != nullptr && glUseProgram != nullptr && glVertexAttribPointer != nullptr &&
         glVertexAttribIPointerEXT != nullptr && glActiveTexture != nullptr &&
         glRenderbufferStorageMultisampleEXT != nullptr && glBlitFramebufferEXT != nullptr &&
         glBindBuffer != nullptr;
}

// A float turned into an int by truncation; 0 for a value that is not a
// number, the int range's end for one beyond it.
int TruncateToInt(double value)
{
  // trunc goes toward zero: 3.9 gives 3, -3.9 gives -3, 1e20 gives INT_MAX, and infinity or NaN
  // gives 0.
  if (!std::isfinite(value))
    return 0;
  return int(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

int RoundToInt(double value)
{
  // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3; non-finite values give
  // 0.
  if (!std::isfinite(value))
    return 0;
  return int(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}

// Enables an attribute array of floats at the location (nothing for -1).
void SetFloatAttribute(int location, int size, const float* data)
{
  if (location < 0)
    return;
  glEnableVertexAttribArray(GLuint(location));
  // Stride 0 means tightly packed, size floats per vertex, read from client memory since Render
  // unbinds the array buffer.
  glVertexAttribPointer(GLuint(location), size, GL_FLOAT, GL_FALSE, 0, data);
}

void DisableAttribute(int location)
{
  if (location >= 0)
    glDisableVertexAttribArray(GLuint(location));
}

// Imports the model file. A plain file is imported by its path, so that
// files it names beside it are found; a file inside a packed container (a
// virtual name) is read through the game's file layer and imported from
// memory, its format told by the extension before the entry suffix. Such a
// model must hold everything in its one file (a glTF file with embedded
// buffers, for instance). Null when nothing could be imported.
const aiScene* ImportModelFile(const wxString& path, const aiPropertyStore* properties)
{
  TComposedFileRef reference;
  // A name that is not virtual goes straight to assimp with its path.
  if (!ParseVirtualFileName(path, reference))
    return aiImportFileExWithProperties(path.utf8_str(), IMPORT_STEPS, nullptr, properties);
  TMemoryFile bytes;
  LoadMemoryFile(bytes, path);
  // An empty or unreadable entry gives null, as a failed import does.
  if (!bytes.HasData() || bytes.GetSize() <= 0)
    return nullptr;
  // GetExt returns the text after the last dot, so an extension such as "gltf#2" becomes "gltf"
  // for assimp's format hint.
  const wxString extension = wxFileName(path).GetExt().BeforeFirst('#');
  return aiImportFileFromMemoryWithProperties(reinterpret_cast<const char*>(bytes.GetData()),
                                              unsigned(bytes.GetSize()), IMPORT_STEPS, extension.utf8_str(),
                                              properties);
}

}  // namespace

TModel::TModel(const TBrindlemarObject& outfit)
  : fOutfit(outfit)
{
  fRenderPicture = std::make_unique<TPictureIO>();
  // The render texture is RENDER_SIZE square and belongs to fRenderPicture's texture set; Load
  // refuses to run when this gives -1.
  fRenderTexture = fRenderPicture->CreateRenderTexture(RENDER_SIZE, RENDER_SIZE, false);
  // The clear colour in force now is kept so that Render can restore it after clearing its own
  // target to transparent black.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, fSavedClearColor);

  fModelPath = fOutfit.GetPath(OutfitModelFile).GetFullPath();
  fModelMatrix = glm::mat4(1.0f);
  // Outfit percentages become factors: a scale of 150 gives 1.5, and anything below MIN_SCALE ×
  // 100 gives MIN_SCALE.
  fScale = std::max(float(fOutfit.GetInt(OutfitModelScale)) / 100.0f, MIN_SCALE);
  fFacing = 0.0f;
  fCamera = std::make_unique<TModelCamera>(0.0f, float(fOutfit.GetInt(OutfitModelCameraPitch)));
  fLight = std::make_unique<TModelLight>(fOutfit.GetFloat(OutfitModelLightX), fOutfit.GetFloat(OutfitModelLightY),
                                         fOutfit.GetFloat(OutfitModelLightZ),
                                         fOutfit.GetInt(OutfitModelAmbientColor),
                                         fOutfit.GetInt(OutfitModelDiffuseColor));

  fShadowOn = fOutfit.GetBool(OutfitModelShadow);
  fShadowTranslucency = float(fOutfit.GetInt(OutfitModelShadowTranslucency)) / 100.0f;
  fToonShadingOn = fOutfit.GetBool(OutfitModelToonShading);
  // BuildToonRamp skips the work when the level count is the one already built.
  BuildToonRamp(fOutfit.GetInt(OutfitModelToonLevels));
  fContourOn = fOutfit.GetBool(OutfitModelContour);
  fContourColor = TModelLight::ColorToVector(fOutfit.GetInt(OutfitModelContourColor));
  fContourWidth = float(fOutfit.GetInt(OutfitModelContourWidth)) / 10.0f;
}

TModel::~TModel()
{
  fPlainProgram.reset();
  fToonProgram.reset();
  fShadowProgram.reset();
  fRenderPicture.reset();
  fMeshes.clear();
  // -1 marks materials that never got a texture.
  for (int texture : fMaterialTextures)
  {
    if (texture != -1)
    {
      GLuint name = GLuint(texture);
      glDeleteTextures(1, &name);
    }
  }
  // The animator was built on fScene, so it goes before the scene is released.
  fAnimator.reset();
  if (fScene != nullptr)
    aiReleaseImport(fScene);
  fLight.reset();
  fCamera.reset();

  // The render texture belongs to the render picture's texture set and went
  // with the picture; the target's own objects go here.
  if (sFramebuffer.deleteFramebuffers != nullptr)
  {
    for (int framebuffer : {fMultisampleFramebuffer, fTextureFramebuffer})
    {
      if (framebuffer != -1)
      {
        GLuint name = GLuint(framebuffer);
        sFramebuffer.deleteFramebuffers(1, &name);
      }
    }
  }
  if (glDeleteRenderbuffersEXT != nullptr)
  {
    for (int renderbuffer : {fColorRenderbuffer, fDepthRenderbuffer})
    {
      if (renderbuffer != -1)
      {
        GLuint name = GLuint(renderbuffer);
        glDeleteRenderbuffersEXT(1, &name);
      }
    }
  }
  if (fToonRamp != -1)
  {
    GLuint name = GLuint(fToonRamp);
    glDeleteTextures(1, &name);
  }

  // Instances are not deleted here: each loses its model pointer and stays with whoever holds it.
  for (TModelInstance* instance : fInstances)
    instance->fModel = nullptr;
  fInstances.clear();
}

bool TModel::Load()
{
  // Without a render texture there is nothing to draw into.
  if (fRenderTexture == -1)
    return false;

  CheckGLError();
  // The framebuffer entry points are fetched by name through SDL and the rest checked through
  // GLEW; either gap ends the load with a warning.
  FetchFramebufferFunctions();
  if (!sFramebuffer.Complete() || !HasGlewFunctions())
  {
    wxLogWarning("The OpenGL driver does not offer what model \"%s\" needs.", fModelPath);
    return false;
  }
  if (CheckGLError())
    return false;

  // A shader failure ends the load before any file is read.
  if (!BuildPrograms())
    return false;

  // Assimp settings: texture coordinates for terrain imports, an 80° limit for the generated
  // smooth normals, removal of point and line primitives by the sort step, and timing of the
  // import in assimp's log.
  aiPropertyStore* properties = aiCreatePropertyStore();
  aiSetImportPropertyInteger(properties, "IMPORT_TER_MAKE_UVS", 1);
  aiSetImportPropertyFloat(properties, "PP_GSN_MAX_SMOOTHING_ANGLE", 80.0f);
  aiSetImportPropertyInteger(properties, "PP_SBP_REMOVE", REMOVE_POINTS_AND_LINES);
  aiSetImportPropertyInteger(properties, "GLOB_MEASURE_TIME", 1);
  wxLogInfo("Loading model \"%s\".", fModelPath);
  fScene = ImportModelFile(fModelPath, properties);
  // The store is needed only during the import and is released right after, on success or failure.
  aiReleasePropertyStore(properties);
  if (fScene == nullptr || fScene->mRootNode == nullptr)
  {
    wxLogWarning("Loading of model \"%s\" failed.", fModelPath);
    return false;
  }

  // Starting at ±1e10 lets the first vertex set both ends; a scene without vertices keeps min 1e10
  // and max -1e10, centre (0, 0, 0).
  fBoundsMin = glm::vec3(1e10f);
  fBoundsMax = glm::vec3(-1e10f);
  ComputeBoundingBox(fScene->mRootNode);
  fBoundsCentre = (fBoundsMin + fBoundsMax) / 2.0f;

  // One entry per material, -1 until SetTextures loads a texture for it.
  fMaterialTextures.assign(fScene->mNumMaterials, -1);

  fMeshes.clear();
  // Meshes keep their scene index; a null scene mesh leaves a null entry, which GetMesh returns
  // and DrawNode skips.
  fMeshes.resize(fScene->mNumMeshes);
  for (unsigned int m = 0; m < fScene->mNumMeshes; ++m)
  {
    if (fScene->mMeshes[m] == nullptr)
      continue;
    // Only bad bone weights fail the load; any other result from Convert carries on.
    if (TModelMesh::Convert(*fScene->mMeshes[m], int(m), fModelPath, fMeshes[m]) == eMeshInvalidWeights)
      return false;
  }

  if (fScene->mNumAnimations > 0)
    fAnimator = std::make_unique<TModelAnimator>(fScene, 0);

  wxLogInfo("Model \"%s\" loaded successfully.", fModelPath);

  if (!BuildRenderTarget())
    return false;

  // A first draw at time 0 with 25 ticks per second, still with the identity model matrix; then
  // facing -90 gives an fFacing of 0.
  Render(0, 25.0);
  ApplySettings(-90);
  return true;
}

bool TModel::BuildPrograms()
{
  // Each entry refers to a member pointer, so the loop fills fPlainProgram, fToonProgram and
  // fShadowProgram in place; plain and toon share the skinning vertex shader.
  struct
  {
    std::unique_ptr<TShaderProgram>& program;
    const char* vertex;
    const char* fragment;
  } programs[] = {
    {fPlainProgram, MODEL_SKINNING_VERTEX_SHADER, MODEL_PLAIN_FRAGMENT_SHADER},
    {fToonProgram, MODEL_SKINNING_VERTEX_SHADER, MODEL_TOON_FRAGMENT_SHADER},
    {fShadowProgram, MODEL_SHADOW_VERTEX_SHADER, MODEL_SHADOW_FRAGMENT_SHADER},
  };
  for (auto& p : programs)
  {
    p.program = std::make_unique<TShaderProgram>(p.vertex, p.fragment);
    if (CheckGLError())
      return false;
    // Making the program current once and releasing it lets CheckGLError catch an error in using
    // it.
    p.program->Use();
    TShaderProgram::Unuse();
    if (CheckGLError())
      return false;
  }
  return true;
}

bool TModel::BuildRenderTarget()
{
  // Drivers differ in how many samples they allow (Mesa's software
  // renderer four); ask for no more than that.
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES_EXT, &maxSamples);
  // 0 samples gives ordinary single-sample storage, so a driver without multisampling still gets a
  // target.
  fSampleCount = std::clamp(int(maxSamples), 0, WANTED_SAMPLES);

  GLuint names[2] = {0, 0};
  sFramebuffer.genRenderbuffers(1, &names[0]);
  fColorRenderbuffer = int(names[0]);
  sFramebuffer.bindRenderbuffer(GL_RENDERBUFFER_EXT, names[0]);
  // Colour and depth share the sample count, as one framebuffer's attachments must.
  glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, fSampleCount, GL_RGBA8, RENDER_SIZE, RENDER_SIZE);
  sFramebuffer.genRenderbuffers(1, &names[1]);
  fDepthRenderbuffer = int(names[1]);
  sFramebuffer.bindRenderbuffer(GL_RENDERBUFFER_EXT, names[1]);
  glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, fSampleCount, GL_DEPTH_COMPONENT, RENDER_SIZE,
                                      RENDER_SIZE);

  GLint previousFramebuffer = 0;
  // The binding in force is saved and restored at the end, so building the target leaves the
  // caller's framebuffer bound.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previousFramebuffer);
  GLuint framebuffer = 0;
  sFramebuffer.genFramebuffers(1, &framebuffer);
  fMultisampleFramebuffer = int(framebuffer);
  sFramebuffer.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
  // All four channels are writable so that the transparent clear and the drawn alpha reach the
  // target.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  sFramebuffer.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, names[0]);
  sFramebuffer.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, names[1]);

  // A second framebuffer wraps the render texture; renderbuffers cannot be sampled, so Render
  // blits the image into it, resolving the samples.
  sFramebuffer.genFramebuffers(1, &framebuffer);
  fTextureFramebuffer = int(framebuffer);
  sFramebuffer.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
  sFramebuffer.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                    GLuint(fRenderTexture), 0);
  sFramebuffer.bindFramebuffer(GL_FRAMEBUFFER_EXT, GLuint(previousFramebuffer));
  // Any GL error while building makes the load fail.
  return !CheckGLError();
}

void TModel::ComputeBoundingBox(const aiNode* node)
{
  // Positions are taken in each mesh's own coordinates; the nodes' transformations are not
  // applied. A mesh index beyond the scene's count, a null mesh or one without positions is
  // skipped.
  for (unsigned int i = 0; i < node->mNumMeshes; ++i)
  {
    if (node->mMeshes[i] >= fScene->mNumMeshes)
      continue;
    const aiMesh* mesh = fScene->mMeshes[node->mMeshes[i]];
    if (mesh == nullptr || mesh->mVertices == nullptr)
      continue;
    for (unsigned int v = 0; v < mesh->mNumVertices; ++v)
    {
      const glm::vec3 p(mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z);
      fBoundsMin = glm::min(fBoundsMin, p);
      fBoundsMax = glm::max(fBoundsMax, p);
    }
  }
  // Children are visited recursively; a mesh under several nodes is visited each time, which
  // leaves min and max unchanged.
  for (unsigned int c = 0; c < node->mNumChildren; ++c)
    ComputeBoundingBox(node->mChildren[c]);
}

void TModel::SetTextures(const TPathList& files)
{
  // The list is kept even when it does not fit the materials.
  fTextureFiles = files;
  // File i goes to material i: with 3 materials and 2 files, materials 0 and 1 get textures and
  // material 2 keeps whatever it had; 4 files for 3 materials load nothing.
  if (fMaterialTextures.size() < fTextureFiles.size())
  {
    wxLogWarning("The number of textures in the BMD file and the model file \"%s\" differ.", fModelPath);
    return;
  }

  // The binding and unpack alignment are saved and restored, so the 2D renderer's state is left as
  // it was.
  GLint previousTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  GLint previousAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  // Alignment 1 lets 3-byte rows of any width be read without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t i = 0; i < fTextureFiles.size(); ++i)
  {
    TPictureIO picture;
    if (!picture.Load(fTextureFiles[i], 2) || picture.GetPixels() == nullptr)
    {
      wxLogWarning("The texture file \"%s\" of model \"%s\" was not found.", fTextureFiles[i].GetFullPath(),
                   fModelPath);
      // A missing file leaves that material's previous texture in place.
      continue;
    }
    if (fMaterialTextures[i] != -1)
    {
      GLuint old = GLuint(fMaterialTextures[i]);
      glDeleteTextures(1, &old);
      fMaterialTextures[i] = -1;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The driver builds the mipmap levels from the upload below, which the trilinear minifying
    // filter reads.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    const bool alpha = picture.GetBytesPerPixel() == 4;
    // Pictures store red first or blue first; the upload format follows, with alpha only for 4
    // bytes per pixel.
    const GLenum format = picture.IsRedFirst() ? (alpha ? GL_RGBA : GL_RGB) : (alpha ? GL_BGRA : GL_BGR);
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA : GL_RGB, picture.GetWidth(), picture.GetHeight(), 0, format,
                 GL_UNSIGNED_BYTE, picture.GetPixels());
    fMaterialTextures[i] = int(texture);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
}

TModelInstance* TModel::CreateInstance(int animationIndex)
{
  auto* instance = new TModelInstance(this);
  // Every instance shares the model's one render picture and texture.
  instance->fRenderPicture = fRenderPicture.get();
  instance->fRenderTexture = fRenderTexture;
  instance->fModelName = fModelPath;
  // An index outside the scene's animations gives an instance with no animation: index -1, an
  // empty name, zero duration and zero rate.
  if (fScene != nullptr && fScene->mNumAnimations > 0 && animationIndex >= 0 &&
      unsigned(animationIndex) < fScene->mNumAnimations)
  {
    const aiAnimation* animation = fScene->mAnimations[animationIndex];
    instance->fAnimationIndex = animationIndex;
    instance->fAnimationName = wxString::FromUTF8(animation->mName.C_Str());
    instance->fDuration = animation->mDuration;
    instance->fTicksPerSecond = animation->mTicksPerSecond;
  }
  else
  {
    instance->fAnimationIndex = -1;
    instance->fAnimationName.clear();
    instance->fDuration = 0.0;
    instance->fTicksPerSecond = 0.0;
  }
  // The model keeps the raw pointer; RemoveInstance deletes it, while the model's destructor only
  // detaches it.
  fInstances.push_back(instance);
  return instance;
}

int TModel::RemoveInstance(TModelInstance* instance)
{
  // A pointer not in the list is neither removed nor deleted; the result is always the number
  // left.
  auto found = std::find(fInstances.begin(), fInstances.end(), instance);
  if (found != fInstances.end())
  {
    fInstances.erase(found);
    delete instance;
  }
  return int(fInstances.size());
}

const TModelMesh* TModel::GetMesh(unsigned int index) const
{
  // Out-of-range indices give null, as do null entries.
  return index < fMeshes.size() ? fMeshes[index].get() : nullptr;
}

int TModel::GetMaterialTexture(unsigned int material) const
{
  return material < fMaterialTextures.size() ? fMaterialTextures[material] : -1;
}

// ---- Settings ----

void TModel::ApplySettings(int facingAngle)
{
  // The angle is shifted by 90 degrees: Load's -90 gives a facing of 0.
  fFacing = float(facingAngle) + 90.0f;
  fScale = std::max(float(fOutfit.GetInt(OutfitModelScale)) / 100.0f, MIN_SCALE);
  const float k = fScale;

  // Per axis, ex, ey and ez combine both bounds' distances from the origin: x bounds -1 and 3 give
  // √10 ≈ 3.16. extent, their length, brings the model to about unit size through s.
  const float ex = std::sqrt(fBoundsMin.x * fBoundsMin.x + fBoundsMax.x * fBoundsMax.x);
  const float ey = std::sqrt(fBoundsMin.y * fBoundsMin.y + fBoundsMax.y * fBoundsMax.y);
  const float ez = std::sqrt(fBoundsMin.z * fBoundsMin.z + fBoundsMax.z * fBoundsMax.z);
  const float extent = std::sqrt(ex * ex + ey * ey + ez * ez);
  // A model whose vertices all lie at its origin keeps its own size.
  const float s = extent > 0.0f ? 1.0f / extent : 1.0f;

  // glm multiplies each step on the right, so vertices go through them in reverse: moved by
  // -ey·k/2 in y, turned about y, scaled by k, then by s with y mirrored. With extent 10 and k 1.5
  // the total factor is 0.15.
  glm::mat4 m(1.0f);
  m = glm::scale(m, glm::vec3(s, -s, s));
  m = glm::scale(m, glm::vec3(k, k, k));
  m = glm::rotate(m, glm::radians(fFacing), glm::vec3(0.0f, 1.0f, 0.0f));
  m = glm::translate(m, glm::vec3(0.0f, -ey * k / 2.0f, 0.0f));
  fModelMatrix = m;

  // The shadow is a square on the model's y = 0 plane with half-side min(ex, ez) / 2k; it is drawn
  // with fModelMatrix, whose k scales it back. ex 4, ez 6 and k 2 give h = 1.
  const float h = std::min(ex, ez) / (2.0f * k);
  const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  for (int c = 0; c < 4; ++c)
  {
    fShadowQuad[c][0] = corners[c][0];
    fShadowQuad[c][1] = 0.0f;
    fShadowQuad[c][2] = corners[c][1];
    fShadowQuad[c][3] = 1.0f;
  }

  // The height setting is a percentage of half the scaled model height, negated: 50 with ey 2 and
  // k 1 gives -0.5.
  fCamera->SetHeight(-float(fOutfit.GetInt(OutfitModelCameraHeight)) / 100.0f * ey * k * 0.5f);
  fCamera->SetPitch(float(fOutfit.GetInt(OutfitModelCameraPitch)));
  fCamera->UpdateEye();
  // Screen bounds are recomputed only when TakeChanged reports a camera change.
  if (fCamera->TakeChanged())
    ComputeScreenBounds();

  fLight->SetPosition(fOutfit.GetFloat(OutfitModelLightX), fOutfit.GetFloat(OutfitModelLightY),
                      fOutfit.GetFloat(OutfitModelLightZ));
  fLight->SetDiffuseColor(fOutfit.GetInt(OutfitModelDiffuseColor));
  fLight->SetAmbientColor(fOutfit.GetInt(OutfitModelAmbientColor));

  fShadowOn = fOutfit.GetBool(OutfitModelShadow);
  fShadowTranslucency = float(fOutfit.GetInt(OutfitModelShadowTranslucency)) / 100.0f;
  fToonShadingOn = fOutfit.GetBool(OutfitModelToonShading);
  BuildToonRamp(fOutfit.GetInt(OutfitModelToonLevels));
  fContourOn = fOutfit.GetBool(OutfitModelContour);
  fContourColor = TModelLight::ColorToVector(fOutfit.GetInt(OutfitModelContourColor));
  fContourWidth = float(fOutfit.GetInt(OutfitModelContourWidth)) / 10.0f;
}

std::vector<float> TModel::BuildToonRampTexels(int levels)
{
  // Texels start white; zero or negative levels leave the whole ramp white.
  std::vector<float> texels(TOON_RAMP_SIZE * 3, 1.0f);
  if (levels <= 0)
    return texels;
  // Bands cover only the first half of the ramp, (TOON_RAMP_SIZE / 2) / levels texels each; the
  // integer remainder and the second half stay white. Three levels give bands of 0, 0.5 and 1;
  // more levels than half the ramp size make the width 0 and write nothing.
  const int width = (TOON_RAMP_SIZE / 2) / levels;
  for (int level = 0; level < levels; ++level)
  {
    // One band has nothing to step between: it is fully lit.
    const float value = levels > 1 ? float(level) / float(levels - 1) : 1.0f;
    for (int t = level * width; t < level * width + width; ++t)
      texels[size_t(t) * 3] = texels[size_t(t) * 3 + 1] = texels[size_t(t) * 3 + 2] = value;
  }
  return texels;
}

void TModel::BuildToonRamp(int levels)
{
  // A ramp with this level count already exists; nothing changes.
  if (fHasToonLevels && levels == fToonLevels)
    return;
  fHasToonLevels = true;
  fToonLevels = levels;
  const std::vector<float> texels = BuildToonRampTexels(levels);

  if (fToonRamp != -1)
  {
    GLuint old = GLuint(fToonRamp);
    glDeleteTextures(1, &old);
  }
  GLint previous = 0;
  // The 1D binding is saved and restored around the upload.
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &previous);
  GLuint ramp = 0;
  glGenTextures(1, &ramp);
  glBindTexture(GL_TEXTURE_1D, ramp);
  // Nearest filtering keeps the bands sharp instead of blending neighbours.
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, TOON_RAMP_SIZE, 0, GL_RGB, GL_FLOAT, texels.data());
  glBindTexture(GL_TEXTURE_1D, GLuint(previous));
  fToonRamp = int(ramp);
}

glm::mat4 TModel::GetTransform() const
{
  // glm's column-vector order: the model matrix applies first, then view, then projection.
  return fCamera->GetProjection() * fCamera->GetView() * fModelMatrix;
}

void TModel::ComputeScreenBounds()
{
  const glm::mat4 transform = GetTransform();
  // Bounds are in 0..1 across the render picture and start inverted, so the first vertex sets
  // them; without vertices min x stays 1 and max x 0.
  fScreenBounds[0] = 1.0f;  // min x
  fScreenBounds[1] = 0.0f;  // max y
  fScreenBounds[2] = 0.0f;  // max x
  fScreenBounds[3] = 1.0f;  // min y
  for (const std::unique_ptr<TModelMesh>& mesh : fMeshes)
  {
    if (!mesh)
      continue;
    // The mesh's stored positions are used; the skinning done in the shader is not applied here.
    for (int v = 0; v < mesh->fVertexCount; ++v)
    {
      const float* p = &mesh->fPositions[size_t(v) * 4];
      const glm::vec4 q = transform * glm::vec4(p[0], p[1], p[2], p[3]);
      // A vertex with w = 0 cannot be divided out and is skipped.
      if (q.w == 0.0f)
        continue;
      // Normalised x of -0.5 after the division gives (-0.5 + 1) / 2 = 0.25.
      const float x = (q.x / q.w + 1.0f) / 2.0f;
      const float y = (q.y / q.w + 1.0f) / 2.0f;
      fScreenBounds[0] = std::min(fScreenBounds[0], x);
      fScreenBounds[1] = std::max(fScreenBounds[1], y);
      fScreenBounds[2] = std::max(fScreenBounds[2], x);
      fScreenBounds[3] = std::min(fScreenBounds[3], y);
    }
  }
}

TPoint TModel::GetAnchorPoint() const
{
  // The model origin in render-picture pixels: normalised x 0 gives RENDER_SIZE / 2, y -0.5 gives
  // RENDER_SIZE / 4. A w of 0 makes the values non-finite, and TruncateToInt turns them into 0.
  const glm::vec4 q = GetTransform() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  return TPoint{TruncateToInt((double(q.x) / q.w + 1.0) / 2.0 * RENDER_SIZE),
                TruncateToInt((double(q.y) / q.w + 1.0) / 2.0 * RENDER_SIZE)};
}

TRect TModel::GetHitRect(int x, int y, int width, int height) const
{
  // The given rectangle is the fallback: each axis is narrowed only if the new span lies inside it
  // and fits RENDER_SIZE.
  TRect rect{x, y, width, height};
  const glm::vec4 q = GetTransform() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const double e = (double(q.x) / q.w + 1.0) / 2.0;
  const double dx = double(fScreenBounds[2]) - fScreenBounds[0];
  const double dy = double(fScreenBounds[1]) - fScreenBounds[3];

  // Horizontally, e is the anchor's share and dx the bounds' width, with 25 added on the left and
  // 50 in total. x 0, width 200, e 0.5 and dx 0.4 give newX = 60 - 25 = 35 and newWidth = 80 + 50
  // = 130, which fits.
  const int newX = TruncateToInt(width * e * (1.0 - dx)) + x - 25;
  const int newWidth = RoundToInt(width * dx) + 50;
  if (newX >= x && newX <= x + width && newWidth <= RENDER_SIZE && newX + newWidth <= x + width)
  {
    rect.x = newX;
    rect.width = newWidth;
  }
  // The render picture's rows run the way the projected y does (the anchor
  // point maps y to rows the same way), so the model's top row is its
  // smallest projected y. Taking 1 - max y instead gives the same only for a
  // model centred in its picture and moves the rectangle off any other (one
  // scaled below 100 per cent, or seen from another camera height).
  const int newY = TruncateToInt(height * double(fScreenBounds[3])) + y - 50;
  // Vertically, 50 is added above and 25 below the bounds: height 200, min y 0.4 and dy 0.3 give
  // newY = y + 30 and newHeight 135, ending at y + 165, inside.
  const int newHeight = RoundToInt(height * dy) + 75;
  if (newY >= y && newY <= y + height && newHeight <= RENDER_SIZE && newY + newHeight <= y + height)
  {
    rect.y = newY;
    rect.height = newHeight;
  }
  return rect;
}

void TModel::SetAnimation(int index)
{
  // The same index twice does nothing; an index with no matching animation is still recorded, and
  // the animator keeps its current one.
  if (index == fCurrentAnimation)
    return;
  fCurrentAnimation = index;
  if (fAnimator && fScene != nullptr && index >= 0 && unsigned(index) < fScene->mNumAnimations)
    fAnimator->SelectAnimation(index);
}

// ---- Drawing ----

void TModel::SetCommonUniforms(TShaderProgram& program)
{
  // OpenGL ignores a location of -1, which a program returns for a uniform it lacks, so every
  // program can be given the full set.
  glUniformMatrix4fv(program.GetLocation(eProjectionMatrix), 1, GL_FALSE,
                     glm::value_ptr(fCamera->GetProjection()));
  const glm::mat4 view = fCamera->GetView();
  glUniformMatrix4fv(program.GetLocation(eViewMatrix), 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(program.GetLocation(eModelMatrix), 1, GL_FALSE, glm::value_ptr(fModelMatrix));
  glUniform3fv(program.GetLocation(eLightPosition), 1, glm::value_ptr(fLight->GetPosition()));
  glUniform4fv(program.GetLocation(eLightAmbientColor), 1, glm::value_ptr(fLight->GetAmbientColor()));
  glUniform4fv(program.GetLocation(eLightDiffuseColor), 1, glm::value_ptr(fLight->GetDiffuseColor()));
  glUniform4fv(program.GetLocation(eContourColor), 1, glm::value_ptr(fContourColor));
}

void TModel::Render(int timeMs, double ticksPerSecond)
{
  // A model that was never loaded has nothing to draw into.
  if (fScene == nullptr || fMultisampleFramebuffer == -1 || !fPlainProgram)
    return;
  // The animator is evaluated before drawing, so DrawNode's bone palettes are those of timeMs.
  if (fAnimator)
    fAnimator->Evaluate(timeMs, ticksPerSecond);

  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_1D);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);

  // Toon shading picks the toon program; DrawMesh picks the same one for each mesh.
  TShaderProgram& program = fToonShadingOn ? *fToonProgram : *fPlainProgram;
  program.Use();
  SetCommonUniforms(program);

  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The contour widens the lines; the 2D renderer's lines keep their width.
  GLfloat lineWidth = 1.0f;
  glGetFloatv(GL_LINE_WIDTH, &lineWidth);
  GLint drawFramebuffer = 0;
  GLint readFramebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &drawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &readFramebuffer);
  // The vertex arrays are the meshes' own memory: no buffer object may be
  // bound while they are given.
  GLint arrayBuffer = 0;
  GLint elementBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  // Drawing goes into the multisampled target at RENDER_SIZE square, cleared to transparent black.
  sFramebuffer.bindFramebuffer(GL_FRAMEBUFFER_EXT, GLuint(fMultisampleFramebuffer));
  glViewport(0, 0, RENDER_SIZE, RENDER_SIZE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  DrawNode(fScene->mRootNode);

  TShaderProgram::Unuse();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_CULL_FACE);
  // The shadow comes after the model, with the model's program released and culling off, so its
  // quad shows from either side.
  if (fShadowOn)
    DrawShadow();

  // The multisampled image is resolved into the render texture's framebuffer of the same size.
  sFramebuffer.bindFramebuffer(GL_READ_FRAMEBUFFER_EXT, GLuint(fMultisampleFramebuffer));
  sFramebuffer.bindFramebuffer(GL_DRAW_FRAMEBUFFER_EXT, GLuint(fTextureFramebuffer));
  glBlitFramebufferEXT(0, 0, RENDER_SIZE, RENDER_SIZE, 0, 0, RENDER_SIZE, RENDER_SIZE, GL_COLOR_BUFFER_BIT,
                       GL_LINEAR);

  // Everything saved above is restored: framebuffers, buffer bindings, viewport, line width and
  // clear colour.
  sFramebuffer.bindFramebuffer(GL_READ_FRAMEBUFFER_EXT, GLuint(readFramebuffer));
  sFramebuffer.bindFramebuffer(GL_DRAW_FRAMEBUFFER_EXT, GLuint(drawFramebuffer));
  glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elementBuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glLineWidth(lineWidth);
  glClearColor(fSavedClearColor[0], fSavedClearColor[1], fSavedClearColor[2], fSavedClearColor[3]);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Toon drawing left unit 1 active for the ramp; unit 0 becomes active again.
  if (fToonShadingOn)
    glActiveTexture(GL_TEXTURE0);
  glDisable(GL_TEXTURE_1D);
}

void TModel::DrawNode(const aiNode* node)
{
  // The palette is MODEL_MAX_BONES matrices of 16 floats on the stack, reset to identities for
  // every mesh, so a mesh without skinning or animation is drawn unposed.
  float palette[MODEL_MAX_BONES * 16];
  for (unsigned int i = 0; i < node->mNumMeshes; ++i)
  {
    const TModelMesh* mesh = GetMesh(node->mMeshes[i]);
    if (mesh == nullptr)
      continue;
    for (int b = 0; b < MODEL_MAX_BONES; ++b)
    {
      float* m = &palette[b * 16];
      for (int k = 0; k < 16; ++k)
        m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
    }
    if (mesh->fBoneCount > 0 && !mesh->fUnskinned && fAnimator)
    {
      const std::vector<aiMatrix4x4>& bones = fAnimator->ComputeBonePalette(node, i);
      // A palette whose size differs from the mesh's bone count skips the mesh this frame.
      if (bones.size() != size_t(mesh->fBoneCount))
        continue;
      // Bones beyond MODEL_MAX_BONES are not sent.
      const int count = std::min(MODEL_MAX_BONES, mesh->fBoneCount);
      for (int b = 0; b < count; ++b)
      {
        // Row-major to OpenGL's column order.
        float* m = &palette[b * 16];
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c)
            m[c * 4 + r] = bones[size_t(b)][r][c];
      }
    }
    DrawMesh(*mesh, palette);
  }
  // Children are drawn after the node's own meshes, depth first.
  for (unsigned int c = 0; c < node->mNumChildren; ++c)
    DrawNode(node->mChildren[c]);
}

void TModel::DrawMesh(const TModelMesh& mesh, const float* palette)
{
  TShaderProgram& program = fToonShadingOn ? *fToonProgram : *fPlainProgram;
  program.Use();
  if (fToonShadingOn)
  {
    // The toon ramp sits on unit 1 so that unit 0 stays free for the material texture.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_1D, GLuint(fToonRamp));
    glUniform1i(program.GetLocation(eToonTexture), 1);
  }
  // All MODEL_MAX_BONES matrices are sent every time, identities included.
  glUniformMatrix4fv(program.GetLocation(eBoneMatrices), MODEL_MAX_BONES, GL_FALSE, palette);

  const int position = program.GetLocation(eInPosition);
  const int normal = program.GetLocation(eInNormal);
  const int texCoord = program.GetLocation(eInTexCoord);
  const int weights = program.GetLocation(eInBoneWeights);
  const int indices = program.GetLocation(eInBoneIndices);
  const int color = program.GetLocation(eInColor);
  // Attributes the program lacks have location -1 and are skipped.
  SetFloatAttribute(position, 4, mesh.fPositions.data());
  SetFloatAttribute(normal, 3, mesh.fNormals.data());
  SetFloatAttribute(texCoord, 2, mesh.fTexCoords.data());
  SetFloatAttribute(weights, 4, mesh.fBoneWeights.data());
  if (indices >= 0)
  {
    glEnableVertexAttribArray(GLuint(indices));
    glVertexAttribIPointerEXT(GLuint(indices), 4, GL_INT, 0, mesh.fBoneIndices.data());
  }

  // useTexture tells the shader what to colour with: 1 the material texture, 0 the per-vertex
  // colours; the contour pass below sets 2.
  const int texture = mesh.fMaterialIndex >= 0 ? GetMaterialTexture(unsigned(mesh.fMaterialIndex)) : -1;
  const int useTexture = texture != -1 ? 1 : 0;
  const int useTextureLocation = program.GetLocation(eUseTexture);
  if (texture != -1)
  {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glUniform1i(program.GetLocation(eTexture), 0);
  }
  else
  {
    SetFloatAttribute(color, 4, mesh.fColors.data());
  }
  glUniform1i(useTextureLocation, useTexture);

  // Three 32-bit indices per face, read from the mesh's own memory.
  const GLsizei indexCount = GLsizei(mesh.fFaceCount) * 3;
  if (fContourOn)
  {
    // The back faces as thick lines in the contour colour, behind the front
    // faces drawn next: the outline.
    glUniform1i(useTextureLocation, 2);
    glCullFace(GL_FRONT);
    glPolygonMode(GL_BACK, GL_LINE);
    // GL_LEQUAL lets the lines pass at depths equal to those already written; the filled pass
    // returns to GL_LESS.
    glDepthFunc(GL_LEQUAL);
    glLineWidth(fContourWidth);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, mesh.fTriangles.data());
    glUniform1i(useTextureLocation, useTexture);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthFunc(GL_LESS);
  }
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, mesh.fTriangles.data());
  ClearGLErrors();

  // Every attribute enabled above is disabled again, so the next program does not read pointers
  // into this mesh.
  for (int location : {position, normal, texCoord, weights, indices, color})
    DisableAttribute(location);
}

void TModel::DrawShadow()
{
  // Texture coordinates run 0..1 around the quad's corners; triangles (0, 2, 1) and (0, 3, 2)
  // cover it, and culling is off while it is drawn.
  static const float TEX_COORDS[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  static const uint32_t TRIANGLES[6] = {0, 2, 1, 0, 3, 2};
  TShaderProgram& program = *fShadowProgram;
  program.Use();
  glUniformMatrix4fv(program.GetLocation(eProjectionMatrix), 1, GL_FALSE,
                     glm::value_ptr(fCamera->GetProjection()));
  const glm::mat4 view = fCamera->GetView();
  glUniformMatrix4fv(program.GetLocation(eViewMatrix), 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(program.GetLocation(eModelMatrix), 1, GL_FALSE, glm::value_ptr(fModelMatrix));
  // The outfit's percentage as 0..1.
  glUniform1f(program.GetLocation(eShadowTranslucency), fShadowTranslucency);
  const int position = program.GetLocation(eInPosition);
  const int texCoord = program.GetLocation(eInTexCoord);
  // The quad's four homogeneous corners come from fShadowQuad and the indices from TRIANGLES, both
  // client memory.
  SetFloatAttribute(position, 4, &fShadowQuad[0][0]);
  SetFloatAttribute(texCoord, 2, TEX_COORDS);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, TRIANGLES);
  DisableAttribute(position);
  DisableAttribute(texCoord);
  TShaderProgram::Unuse();
}
