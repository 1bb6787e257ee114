// brdtool picture IN OUT.rgba [--key RRGGBB]: decodes a picture file (PNG,
// JPEG, GIF or PCX, plain or a virtual name) through the player's picture
// formats, prints "WIDTHxHEIGHT" and writes its pixels as raw RGBA, rows top
// to bottom. With --key the colour is the picture's colour key
// (transparency kind 1); without, the kind is resolved from the file as the
// player does.
#include "tool_command.h"

#include "graphics/picture_io.h"

#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// RRGGBB as the colour red | green << 8 | blue << 16.
bool ParseKey(const std::string& text, int& color)
{
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  const long rgb = std::strtol(text.c_str(), nullptr, 16);
  color = int((rgb >> 16) & 0xFF) | int((rgb >> 8) & 0xFF) << 8 | int(rgb & 0xFF) << 16;
  return true;
}

} // namespace

int RunPicture(const std::vector<std::string>& arguments)
{
  TToolArguments parsed;
  if (!parsed.Parse(arguments, {"--key"}) || parsed.positional.size() != 2)
    return -1;
  const wxString input = FromArgument(parsed.positional[0]);
  const wxString output = FromArgument(parsed.positional[1]);

  TPictureIO picture;
  if (parsed.options.count("--key"))
  {
    int key = 0;
    if (!ParseKey(parsed.Get("--key"), key))
    {
      wxLogError("Invalid colour key '%s': expected RRGGBB.", FromArgument(parsed.Get("--key")));
      return 1;
    }
    picture.SetTransparency(eTransparencyColorKey, key);
  }
  if (!picture.Load(wxFileName(input), LOAD_MODE_PIXELS_ONLY))
  {
    wxLogError("Could not decode the picture '%s'.", input);
    return 1;
  }

  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  std::vector<uint8_t> rgba(size_t(width) * 4);
  std::FILE* file = std::fopen(output.utf8_str().data(), "wb");
  bool written = file != nullptr;
  for (int r = 0; written && r < height; ++r)
  {
    const uint8_t* pixel = picture.GetRow(r);
    for (int i = 0; i < width; ++i)
      pixel = picture.ReadPixel(pixel, rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
    written = std::fwrite(rgba.data(), 1, rgba.size(), file) == rgba.size();
  }
  if (file && std::fclose(file) != 0)
    written = false;
  if (!written)
  {
    wxLogError("Could not write the pixels to '%s'.", output);
    std::remove(output.utf8_str().data());
    return 1;
  }
  std::printf("%dx%d\n", width, height);
  return 0;
}
