#include "platform/audio_library_log.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/string.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <dlfcn.h>

namespace
{

// ALSA's error handler and the two calls of its library used here, looked
// up at run time: the player does not need ALSA to run.
using TAlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                   const char* format, ...);
using TAlsaSetErrorHandler = int (*)(TAlsaErrorHandler handler);
using TAlsaErrorText = const char* (*)(int error);

TAlsaErrorText gAlsaErrorText = nullptr;

wxString FromLibraryText(const char* text)
{
  return wxString(text != nullptr ? text : "", wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL));
}

// Called by ALSA's library on whatever thread met the error; the log keeps
// lines of other threads until the main thread flushes it.
void LogAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format != nullptr ? format : "", arguments);
  va_end(arguments);
  wxString message =
      wxString::Format("ALSA lib %s:%d:(%s) ", FromLibraryText(file), line, FromLibraryText(function)) +
      FromLibraryText(text);
  if (error != 0 && gAlsaErrorText != nullptr)
    message += ": " + FromLibraryText(gAlsaErrorText(error));
  wxLogInfo("%s", message);
}

void RouteAlsaMessages()
{
  // The library stays loaded for the rest of the process, so the handler
  // set here is the one the audio libraries' own loads of it find.
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr)
    return;
  const auto setHandler = reinterpret_cast<TAlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
  gAlsaErrorText = reinterpret_cast<TAlsaErrorText>(dlsym(library, "snd_strerror"));
  if (setHandler != nullptr)
    setHandler(&LogAlsaMessage);
}

} // namespace

void QuietAudioLibraryLog()
{
  // Without overwriting: a level the user chose stays.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  static std::once_flag routed;
  std::call_once(routed, RouteAlsaMessages);
}
