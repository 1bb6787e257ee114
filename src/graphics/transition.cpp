// The blocking screen transitions: frame after frame until the duration has
// passed, with the live game updated and painted where the effect shows it
// and the sound system's fade driven in step.
#include "graphics/transition.h"
#include "graphics/graphics_interface.h"

#include "data/stopwatch.h"
#include "files/signal_slot.h"
#include "graphics/sprite_texture.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int BLACK = 0;
// Pictures are drawn untinted.
constexpr int WHITE = -1;

// Sends a command; the reply is not read.
void Send(TSignalSlot* handler, int code, int value)
{
  if (!handler)
    return;
  TMessage request;
  request.code = code;
  request.int0 = value;
  TMessage reply;
  handler->HandleSignal(request, reply);
}

// One per-frame update of the live game, then its frame painted without
// beginning or ending it.
void RunGame(TSignalSlot* gameControl)
{
  Send(gameControl, MSG_UPDATE, 0);
  Send(gameControl, MSG_PAINT_FRAME, 0);
}

void EmptyFrame(TGraphicsInterface& renderer)
{
  renderer.BeginFrame();
  renderer.EndFrame();
}

// Runs the step at least once and again while the duration has not passed,
// measured after each frame. The step gets the elapsed time at its start.
template <typename TStep> void RunSteps(TGraphicsInterface& renderer, int duration, TStep step)
{
  TStopwatch stopwatch;
  stopwatch.Restart();
  do
  {
    const int elapsed = stopwatch.Elapsed();
    renderer.BeginFrame();
    step(elapsed);
    renderer.EndFrame();
  } while (stopwatch.Elapsed() < duration);
}

void DrawPicture(TGraphicsInterface& renderer, TSpriteTexture* picture, const TRect& source,
                 const TRect& destination, float alpha)
{
  if (picture)
    renderer.DrawTextureSet(picture, source, destination, alpha, WHITE);
}

// The iris over the live game: the mask's disc in a square of side s centred
// on the screen, black around it. Closing shrinks s from the largest size D
// to 0, opening grows it from 0 to D. Draws nothing when the mask texture
// cannot be made.
void RunIris(TGraphicsInterface& renderer, bool closing, int duration, TSignalSlot* gameControl)
{
  std::vector<uint8_t> pixels = MakeIrisMask();
  TSpriteTexture* mask = nullptr;
  const bool made = renderer.CreateTextureSet(mask, pixels.data(), IRIS_MASK_SIZE, IRIS_MASK_SIZE, 4,
                                              IRIS_MASK_SIZE * 4, true);
  if (!made)
  {
    renderer.FreeTextureSet(mask);
    return;
  }

  const int width = renderer.GetRenderWidth();
  const int height = renderer.GetRenderHeight();
  const float largest = float(width) * 1.2f;
  RunSteps(renderer, duration,
           [&](int elapsed)
           {
             const float grown = largest * float(elapsed) / float(duration);
             int side = int(closing ? largest - grown : grown);
             if (side < 0)
               side = 0;
             else if (float(side) > largest)
               side = int(largest);
             const int half = side >> 1;
             const int x = (width >> 1) - half;
             const int y = (height >> 1) - half;
             const int right = x + 2 * half - 1;
             const int bottom = y + 2 * half - 1;

             RunGame(gameControl);
             renderer.DrawTextureSet(mask, {0, 0, IRIS_MASK_SIZE, IRIS_MASK_SIZE}, {x, y, 2 * half, 2 * half},
                                     1.0f, WHITE);
             if (y > 0)
               renderer.FillRect({0, 0, width, y}, BLACK, 1.0f);
             if (bottom < height)
               renderer.FillRect({0, bottom, width, height - bottom}, BLACK, 1.0f);
             if (x > 0)
               renderer.FillRect({0, 0, x, height}, BLACK, 1.0f);
             if (right < width)
               renderer.FillRect({right, 0, width - right, height}, BLACK, 1.0f);
           });
  if (closing)
    EmptyFrame(renderer);
  renderer.FreeTextureSet(mask);
}

} // namespace

std::vector<uint8_t> MakeIrisMask()
{
  std::vector<uint8_t> pixels(size_t(IRIS_MASK_SIZE) * IRIS_MASK_SIZE * 4, 0);
  uint8_t* pixel = pixels.data();
  for (int row = 0; row < IRIS_MASK_SIZE; ++row)
  {
    for (int column = 0; column < IRIS_MASK_SIZE; ++column, pixel += 4)
    {
      const int dx = 127 - column;
      const int dy = 127 - row;
      // Black in both cases; only the alpha differs.
      pixel[3] = dx * dx + dy * dy >= 127 * 127 ? 255 : 0;
    }
  }
  return pixels;
}

void TGraphicsInterface::DoTransition(int kind, int duration, TSpriteTexture* oldPicture,
                                      TSpriteTexture* newPicture, TSignalSlot* soundSystem,
                                      TSignalSlot* gameControl)
{
  // The effects divide by the duration; the scene change passes half of a
  // duration from the game data, which may be 0 or 1.
  if (duration < 1)
    duration = 1;
  const int width = fRenderWidth;
  const int height = fRenderHeight;
  const TRect full{0, 0, width, height};
  const TRect source = fFramebufferActive ? full : TRect{0, 0, fViewport.width, fViewport.height};
  const float d = float(duration);

  switch (kind)
  {
  case eTransitionFadeIn:
    EmptyFrame(*this);
    RunSteps(*this, duration,
             [&](int elapsed)
             {
               const float t = std::max(0.0f, 1.0f - float(elapsed) / d);
               RunGame(gameControl);
               FillRect(full, BLACK, t);
             });
    break;
  case eTransitionFadeOut:
    RunSteps(*this, duration,
             [&](int elapsed)
             {
               const float t = std::min(1.0f, float(elapsed) / d);
               RunGame(gameControl);
               FillRect(full, BLACK, t);
             });
    EmptyFrame(*this);
    break;
  case eTransitionCrossFade:
    RunSteps(*this, duration,
             [&](int elapsed)
             {
               const float t = std::max(0.0f, float(elapsed) / d);
               DrawPicture(*this, oldPicture, source, full, 1.0f);
               DrawPicture(*this, newPicture, source, full, t);
               Send(soundSystem, MSG_SOUND_FADE, 0);
             });
    break;
  case eTransitionPushLeft:
  case eTransitionPushRight:
  {
    const bool left = kind == eTransitionPushLeft;
    RunSteps(*this, duration,
             [&](int elapsed)
             {
               const int x = int(std::trunc((left ? -float(width) : float(width)) * float(elapsed) / d));
               DrawPicture(*this, oldPicture, source, {x, 0, width, height}, 1.0f);
               DrawPicture(*this, newPicture, source, {left ? x + width : x - width, 0, width, height}, 1.0f);
               Send(gameControl, MSG_PAINT_INTERFACES, 0);
               Send(soundSystem, MSG_SOUND_FADE, 0);
             });
    break;
  }
  case eTransitionIrisClose:
  case eTransitionIrisOpen:
    RunIris(*this, kind == eTransitionIrisClose, duration, gameControl);
    break;
  default:
    // Kinds 3 and 7 are made by the scene change from two others.
    break;
  }

  Send(soundSystem, MSG_SOUND_FADE, 1);
  if (oldPicture)
    FreeTextureSet(oldPicture);
  if (newPicture && newPicture != oldPicture)
    FreeTextureSet(newPicture);
}
