// Error diffusion over a pixel provider.
#include "graphics/pixel_dither.h"

#include "graphics/color_reducer.h"
#include "graphics/pixel_provider.h"

#include <algorithm>

// The image is kept in fImage only for the length of the run, so that Diffuse can reach it; it is
// cleared at the end.
void TPixelDither::Run(TPixelProvider& image, const TColorReducer& reducer)
{
  fImage = &image;
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      int offset = image.GetOffset(x, y);
      int pixel[4];
      image.GetPixel(offset, pixel[0], pixel[1], pixel[2], pixel[3]);
      int reduced[4];
      reducer.Reduce(pixel, reduced);
      image.PutPixel(offset, reduced[0], reduced[1], reduced[2], reduced[3]);
      // The error is the original value minus the reduced one, per channel. The weights 7, 3, 5
      // and 1 add up to 16, so the whole error is passed on when all four neighbours exist.
      for (int i = 0; i < 4; ++i)
        fError[i] = pixel[i] - reduced[i];
      Diffuse(x - 1, y + 1, 3);
      Diffuse(x, y + 1, 5);
      Diffuse(x + 1, y + 1, 1);
      Diffuse(x + 1, y, 7);
    }
  }
  fImage = nullptr;
}

void TPixelDither::Diffuse(int x, int y, int weight)
{
  // Neighbours outside the image receive nothing, so the share meant for them is lost.
  if (!fImage->InBounds(x, y))
    return;
  int offset = fImage->GetOffset(x, y);
  fImage->GetPixel(offset, fNeighbour[0], fNeighbour[1], fNeighbour[2], fNeighbour[3]);
  for (int i = 0; i < 4; ++i)
    fNeighbour[i] = std::clamp(fNeighbour[i] + fError[i] * weight / 16, 0, 255);
  fImage->PutPixel(offset, fNeighbour[0], fNeighbour[1], fNeighbour[2], fNeighbour[3]);
}
