// The swap interval through GLX. The GLX entry points are taken from the
// process (the GL library is loaded by whoever made the context), and the
// swap-control functions through glXGetProcAddressARB, since they exist
// only when the driver offers them.
#include "platform/swap_interval.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <cstring>

namespace {

using TGetCurrentDisplay = Display* (*)();
using TGetCurrentDrawable = GLXDrawable (*)();
using TGetCurrentContext = GLXContext (*)();
using TQueryContext = int (*)(Display*, GLXContext, int, int*);
using TQueryExtensionsString = const char* (*)(Display*, int);
using TGetProcAddress = void (*(*)(const GLubyte*))();
using TSwapIntervalEXT = void (*)(Display*, GLXDrawable, int);
using TSwapIntervalMESA = int (*)(unsigned int);
using TSwapIntervalSGI = int (*)(int);

// RTLD_DEFAULT searches the symbols already loaded into the process, so a null result means no
// loaded library provides the name.
template <typename T> T Lookup(const char* name)
{
  return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

bool HasExtension(const char* list, const char* name)
{
  if (!list)
    return false;
  const size_t length = std::strlen(name);
  // strstr also finds a name that is only the start of a longer entry, such as
  // GLX_EXT_swap_control inside GLX_EXT_swap_control_tear. A hit counts only when it begins the
  // list or follows a space, and ends at a space or the list's end. Stepping by the name's length
  // moves past each rejected hit.
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
    if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
      return true;
  return false;
}

} // namespace

bool SetSwapInterval(int interval)
{
  auto getDisplay = Lookup<TGetCurrentDisplay>("glXGetCurrentDisplay");
  auto getDrawable = Lookup<TGetCurrentDrawable>("glXGetCurrentDrawable");
  auto getContext = Lookup<TGetCurrentContext>("glXGetCurrentContext");
  auto queryContext = Lookup<TQueryContext>("glXQueryContext");
  auto queryExtensions = Lookup<TQueryExtensionsString>("glXQueryExtensionsString");
  auto getProcAddress = Lookup<TGetProcAddress>("glXGetProcAddressARB");
  // glXQueryContext is the only optional entry point. Without it the screen stays 0.
  if (!getDisplay || !getDrawable || !getContext || !queryExtensions || !getProcAddress)
    return false;
  Display* display = getDisplay();
  GLXContext context = getContext();
  const GLXDrawable drawable = getDrawable();
  if (!display || !context || !drawable)
    return false;
  // Screen 0 is used when glXQueryContext is missing or leaves the value unset.
  int screen = 0;
  if (queryContext)
    queryContext(display, context, GLX_SCREEN, &screen);
  const char* extensions = queryExtensions(display, screen);
  auto proc = [&](const char* name) { return getProcAddress(reinterpret_cast<const GLubyte*>(name)); };

  if (HasExtension(extensions, "GLX_EXT_swap_control"))
    if (auto swapInterval = reinterpret_cast<TSwapIntervalEXT>(proc("glXSwapIntervalEXT")))
    {
      // The EXT function returns nothing, so the call itself counts as success.
      swapInterval(display, drawable, interval);
      return true;
    }
  // MESA takes an unsigned interval, so a negative interval is sent as 0. A zero return means
  // success.
  if (HasExtension(extensions, "GLX_MESA_swap_control"))
    if (auto swapInterval = reinterpret_cast<TSwapIntervalMESA>(proc("glXSwapIntervalMESA")))
      return swapInterval(interval < 0 ? 0u : unsigned(interval)) == 0;
  // The SGI form cannot switch synchronisation off.
  if (interval > 0 && HasExtension(extensions, "GLX_SGI_swap_control"))
    if (auto swapInterval = reinterpret_cast<TSwapIntervalSGI>(proc("glXSwapIntervalSGI")))
      return swapInterval(interval) == 0;
  // Also reached when an extension is listed but its function cannot be obtained.
  return false;
}
