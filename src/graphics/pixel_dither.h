// Floyd-Steinberg error diffusion: quantises an image in place with a colour
// reducer and pushes each pixel's error (alpha included) to its right and
// lower neighbours, which hides the banding of reduced colour depths.
#pragma once

class TColorReducer;
class TPixelProvider;

class TPixelDither
{
public:
  virtual ~TPixelDither() = default;

  // Dithers the image row by row, left to right.
  void Run(TPixelProvider& image, const TColorReducer& reducer);

private:
  // Adds the error times weight / 16 to the pixel's channels, clamped.
  void Diffuse(int x, int y, int weight);

  int fError[4] = {0, 0, 0, 0};
  int fNeighbour[4] = {0, 0, 0, 0};
  TPixelProvider* fImage = nullptr;
};
