// The picture file formats: the base that a picture asks for the size and
// the pixels of its file, and the choice of the format by file extension.
// Every format applies the picture's colour key while it decodes: with
// transparency kind 1 a pixel of the key colour gets alpha 0, every other
// pixel alpha 255.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

class TFile;
class TPictureMEM;

class TPictureFormat
{
public:
  enum TKind
  {
    FORMAT_NONE = 0,
    FORMAT_JPG = 1,
    FORMAT_PCX = 2,
    FORMAT_PNG = 3,
    FORMAT_GIF = 4,
  };

  explicit TPictureFormat(int kind = FORMAT_NONE)
    : fKind(kind)
  {
  }
  TPictureFormat(const TPictureFormat&) = delete;
  TPictureFormat& operator=(const TPictureFormat&) = delete;
  virtual ~TPictureFormat() = default;

  // Reads the header of the open file: true when it was understood. Logs
  // nothing.
  virtual bool ReadHeader(TFile& file, int& width, int& height) = 0;
  // Decodes the pixels into the picture, whose pixels were allocated for
  // the size the header gave; true when decoded.
  virtual bool ReadPixels(TFile& file, TPictureMEM& picture) = 0;
  // Ends decoding and frees the decoder's state.
  virtual bool Finish() { return true; }
  // Writes the picture as a file of the format; only PNG writes.
  virtual bool Write(const wxFileName& path, const TPictureMEM& picture, int width, int height,
                     int bytesPerPixel, bool hasAlpha);

  int GetKind() const { return fKind; }

  // Alpha of a decoded pixel: 0 for the key colour when keyed, else 255.
  static uint8_t KeyAlpha(bool keyed, int key, uint8_t red, uint8_t green, uint8_t blue)
  {
    return keyed && red == (key & 0xFF) && green == ((key >> 8) & 0xFF) && blue == ((key >> 16) & 0xFF) ? 0
                                                                                                        : 255;
  }

private:
  int fKind;
};

// The format of a file extension: its first three characters compared,
// ignoring case, with "PNG", "JPG", "GIF" and "PCX". False (and no format)
// for any other extension, so "jpeg" is refused and "Png" accepted.
bool CreatePictureFormat(const wxString& extension, std::unique_ptr<TPictureFormat>& format);
