// The model cache, its global instance and the driver check for 3D models.
#include "graphics/model_cache.h"

#include "graphics/model.h"
#include "graphics/model_gl.h"
#include "graphics/model_instance.h"

#include <GL/glew.h>

#include <wx/log.h>

namespace {

// Room for about this many models before the map grows.
constexpr size_t EXPECTED_MODELS = 100;

TModelCache* sModelCache = nullptr;

const char* const REQUIRED_EXTENSIONS[] = {
  "GL_EXT_framebuffer_object",      "GL_EXT_framebuffer_sRGB",    "GL_EXT_vertex_array",
  "GL_ARB_vertex_program",          "GL_ARB_fragment_program",    "GL_ARB_vertex_buffer_object",
  "GL_EXT_framebuffer_multisample", "GL_EXT_framebuffer_blit",
};

}  // namespace

TModelCache::TModelCache()
{
  fModels.reserve(EXPECTED_MODELS);
}

TModelCache::~TModelCache() = default;

bool TModelCache::Contains(const wxString& name) const
{
  return fModels.find(name) != fModels.end();
}

TModel* TModelCache::Find(const wxString& name) const
{
  auto found = fModels.find(name);
  return found == fModels.end() ? nullptr : found->second;
}

TModel* TModelCache::LoadModel(const wxString& name, const TBrindlemarObject& outfit)
{
  // The callers ask Contains first; a second load of a stored name would
  // lose the first model, so the stored one is kept and returned.
  if (TModel* stored = Find(name))
    return stored;
  auto* model = new TModel(outfit);
  if (!model->Load())
  {
    delete model;
    return nullptr;
  }
  fModels.emplace(name, model);
  return model;
}

TModelInstance* TModelCache::CreateInstance(const wxString& name, int animationIndex)
{
  TModel* model = Find(name);
  return model == nullptr ? nullptr : model->CreateInstance(animationIndex);
}

void TModelCache::ReleaseInstance(TModelInstance* instance)
{
  if (instance == nullptr || instance->GetModel() == nullptr)
    return;
  // The name is needed after the instance is gone.
  const wxString name = instance->GetModelName();
  if (instance->GetModel()->RemoveInstance(instance) == 0)
    RemoveModel(name);
}

void TModelCache::RemoveModel(const wxString& name)
{
  auto found = fModels.find(name);
  if (found == fModels.end())
    return;
  TModel* model = found->second;
  fModels.erase(found);
  delete model;
}

TModelCache* GetModelCache()
{
  if (sModelCache == nullptr)
  {
    sModelCache = new TModelCache();
    if (!CheckModelSupport())
    {
      delete sModelCache;
      sModelCache = nullptr;
    }
  }
  return sModelCache;
}

void FreeModelCache()
{
  delete sModelCache;
  sModelCache = nullptr;
}

bool CheckModelSupport()
{
  for (const char* extension : REQUIRED_EXTENSIONS)
  {
    if (!IsExtensionSupported(extension))
    {
      wxLogWarning("%s is not supported, 3D models cannot be displayed.", extension);
      return false;
    }
  }
  glEnable(GL_MULTISAMPLE);
  glClearDepth(1.0);
  glFrontFace(GL_CW);
  return !CheckGLError();
}
