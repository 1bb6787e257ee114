// The process-wide cache of 3D models: every model file is loaded once, for
// the first outfit that shows it, and shared by the animations that play it
// through instances. A model lives until its last instance is released. The
// cache exists only while the OpenGL driver can show models at all.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <unordered_map>

class TModel;
class TModelInstance;

class TModelCache
{
public:
  TModelCache();
  // Frees the map; models still stored are not deleted (their GL objects
  // may outlive the context at shut-down).
  ~TModelCache();
  TModelCache(const TModelCache&) = delete;
  TModelCache& operator=(const TModelCache&) = delete;

  // Whether a model of that name (the model file's full path) is stored.
  bool Contains(const wxString& name) const;
  // Loads a new model for the outfit and stores it under the name; null
  // (and nothing stored) when the load fails. A name stored already gives
  // its stored model.
  TModel* LoadModel(const wxString& name, const TBrindlemarObject& outfit);
  // A new instance of the stored model for the animation index; null when
  // no model of that name is stored.
  TModelInstance* CreateInstance(const wxString& name, int animationIndex);
  // Deletes the instance; when it was the last one of its model, the model
  // is deleted and removed too. Nothing for null or an instance whose model
  // has gone.
  void ReleaseInstance(TModelInstance* instance);
  // Deletes the stored model of that name; nothing when there is none.
  void RemoveModel(const wxString& name);

  // The stored model of the name, or null.
  TModel* Find(const wxString& name) const;
  int GetCount() const { return int(fModels.size()); }

private:
  struct THash
  {
    size_t operator()(const wxString& name) const { return std::hash<std::wstring>()(name.ToStdWstring()); }
  };

  std::unordered_map<wxString, TModel*, THash> fModels;
};

// The cache, made on first use. Null when the driver cannot show models; the
// check (and its warning) runs again on the next call then.
TModelCache* GetModelCache();
// Frees the cache at shut-down (the models still stored are not deleted).
void FreeModelCache();

// Whether the driver offers the extensions the models need, in this order:
// "GL_EXT_framebuffer_object", "GL_EXT_framebuffer_sRGB",
// "GL_EXT_vertex_array", "GL_ARB_vertex_program", "GL_ARB_fragment_program",
// "GL_ARB_vertex_buffer_object", then the multisampled renderbuffers and the
// blit of the render target, "GL_EXT_framebuffer_multisample" and
// "GL_EXT_framebuffer_blit". The first missing one is logged ("%s is not
// supported, 3D models cannot be displayed."). With all present it turns on
// multisampling, sets the clear depth to 1 and clockwise front faces, and
// succeeds unless a GL error is pending.
bool CheckModelSupport();
