// The format base and the choice of a format by extension.
#include "graphics/picture_format.h"

#include "graphics/picture_gif.h"
#include "graphics/picture_jpg.h"
#include "graphics/picture_pcx.h"
#include "graphics/picture_png.h"

// Every format that does not override Write refuses to write and ignores all its arguments.
bool TPictureFormat::Write(const wxFileName&, const TPictureMEM&, int, int, int, bool)
{
  return false;
}

bool CreatePictureFormat(const wxString& extension, std::unique_ptr<TPictureFormat>& format)
{
  // The format is reset first, so a refused extension leaves it null instead of keeping an earlier
  // format.
  format.reset();
  // Only the first three characters are compared, so "pngx" is accepted as PNG, while a two-letter
  // "pn" matches nothing.
  const wxString prefix = extension.Left(3).Upper();
  if (prefix == "PNG")
    format = std::make_unique<TPicturePNG>();
  else if (prefix == "JPG")
    format = std::make_unique<TPictureJPG>();
  else if (prefix == "GIF")
    format = std::make_unique<TPictureGIF>();
  else if (prefix == "PCX")
    format = std::make_unique<TPicturePCX>();
  return format != nullptr;
}
