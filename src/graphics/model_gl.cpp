// The GL error queue and the extension test of the 3D model renderer.
#include "graphics/model_gl.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <wx/log.h>
#include <wx/string.h>

#include <cstring>

namespace {
// A lost context may report the same error for ever; the queue never holds
// more than a few entries otherwise.
constexpr int MAX_PENDING_ERRORS = 64;
}  // namespace

bool CheckGLError()
{
  bool any = false;
  GLenum error = glGetError();
  for (int i = 0; error != GL_NO_ERROR && i < MAX_PENDING_ERRORS; ++i, error = glGetError())
  {
    any = true;
    const GLubyte* text = gluErrorString(error);
    if (text != nullptr)
      wxLogWarning("An OpenGL error occured: %s", wxString::FromUTF8(reinterpret_cast<const char*>(text)));
    else
      wxLogWarning("An unknown OpenGL error occured.");
  }
  return any;
}

bool ClearGLErrors()
{
  bool any = false;
  for (int i = 0; i < MAX_PENDING_ERRORS && glGetError() != GL_NO_ERROR; ++i)
    any = true;
  return any;
}

bool IsExtensionInList(const char* extensions, const char* name)
{
  if (extensions == nullptr || name == nullptr || *name == '\0')
    return false;
  const size_t length = std::strlen(name);
  for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length)
  {
    bool startsWord = p == extensions || p[-1] == ' ';
    bool endsWord = p[length] == ' ' || p[length] == '\0';
    if (startsWord && endsWord)
      return true;
  }
  return false;
}

bool IsExtensionSupported(const char* name)
{
  return IsExtensionInList(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}
