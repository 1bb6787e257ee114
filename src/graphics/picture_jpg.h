// JPEG pictures, decoded by libjpeg. The file is read through its TFile, so
// a picture may be an entry of a packed container; libjpeg's errors return
// here and make the read fail instead of ending the program.
#pragma once

#include "graphics/picture_format.h"

class TPictureJPG : public TPictureFormat
{
public:
  TPictureJPG()
    : TPictureFormat(FORMAT_JPG)
  {
  }

  bool ReadHeader(TFile& file, int& width, int& height) override;
  // Greyscale files read as grey RGB, CMYK files are converted to RGB. A
  // file whose data ends before the last row fails.
  bool ReadPixels(TFile& file, TPictureMEM& picture) override;
};
