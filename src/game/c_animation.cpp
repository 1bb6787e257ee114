// Animation playback: frames, passes, loops, the random pause, the model
// instance and the draw position. Every row write is silent (mode 2): the
// row only keeps the state for savegames, and no listener must react to
// the playback's own steps.
#include "game/c_animation.h"

#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/value.h"
#include "graphics/model.h"
#include "graphics/model_cache.h"
#include "graphics/model_instance.h"
#include "graphics/picture_io.h"
#include "platform/random.h"

#include <wx/log.h>

#include <algorithm>

namespace
{

// A random pause lasts 5000 to 19999 ms.
constexpr int kRandomPauseMinMs = 5000;
constexpr int kRandomPauseSpanMs = 15000;

int RandomPauseLength()
{
  return PlatformRand() % kRandomPauseSpanMs + kRandomPauseMinMs;
}

// Rounds half away from zero, then truncates toward zero.
int ScaleOffset(int value, float factor)
{
  // Worked example: value 7 and factor 0.5 give 3.5 + 0.5 = 4.0, so 4. Value -7 gives -3.5 - 0.5 =
  // -4.0, so -4.
  const float scaled = static_cast<float>(value) * factor;
  return static_cast<int>(scaled < 0 ? scaled - 0.5f : scaled + 0.5f);
}

} // namespace

// The name is copied only when both the row and the definition are valid. The outfit flag depends
// on whether the definition's parent is an Outfits row; a missing parent counts as no outfit.
TCAnimation::TCAnimation(const TBrindlemarObject& row, const TBrindlemarObject& definition)
  : TSAnimation(row)
  , fDefinition(definition)
{
  if (!IsInvalid() && !fDefinition.IsInvalid())
    SetName(fDefinition.GetName());

  const TBrindlemarObject parent = fDefinition.GetParent();
  fOutfit = !parent.IsInvalid() && parent.GetTableId() == eOutfits;
  // An outfit's model animation gets a model instance and returns early, so it keeps no frame
  // pictures.
  if (fOutfit && fDefinition.IsModelAnimation())
  {
    CreateModelInstance(parent);
    return;
  }
  TSpriteList sprites;
  fDefinition.GetSpriteList(AnimationSprites, sprites);
  fFramePictures.reserve(sprites.size());
  // Characters are hit-tested on their frames: outfit frames get a mask.
  for (const TSprite& sprite : sprites)
    fFramePictures.push_back(new TPictureIO(sprite, fOutfit));
}

// The frame pictures are deleted before the row. The model instance goes back to the cache only
// while a cache exists.
TCAnimation::~TCAnimation()
{
  for (TPictureIO* picture : fFramePictures)
    delete picture;
  fFramePictures.clear();
  fCurrentPicture = nullptr;
  // Deleting a row whose handle has gone empty (a savegame load replaced the
  // rows) does nothing, so no loaded row is touched.
  Delete();
  if (fModelInstance != nullptr)
  {
    if (TModelCache* cache = GetModelCache(); cache != nullptr)
      cache->ReleaseInstance(fModelInstance);
    fModelInstance = nullptr;
  }
}

// A model file is loaded into the cache only the first time; its textures are set only on that
// load. The instance plays the definition's model animation number at the definition's frames per
// second. Its render picture is what Draw shows.
void TCAnimation::CreateModelInstance(const TBrindlemarObject& outfit)
{
  TModelCache* cache = GetModelCache();
  if (cache == nullptr)
    return;
  fModelName = outfit.GetPath(OutfitModelFile).GetFullPath();
  if (!cache->Contains(fModelName))
  {
    if (TModel* model = cache->LoadModel(fModelName, outfit); model != nullptr)
    {
      TPathList textures;
      outfit.GetPathList(OutfitModelTextures, textures);
      model->SetTextures(textures);
    }
  }
  // Checked again because LoadModel may have failed; then no instance is made and fModelInstance
  // stays null.
  if (!cache->Contains(fModelName))
    return;
  fModelInstance = cache->CreateInstance(fModelName, fDefinition.GetInt(AnimationModelAnimation));
  if (fModelInstance == nullptr)
    return;
  fModelInstance->SetFramesPerSecond(fDefinition.GetInt(AnimationModelFps));
  fModelPicture = fModelInstance->GetRenderPicture();
}

void TCAnimation::Start(bool backwards, int16_t scale)
{
  // A loop count of 0 is kept. Step never counts it down, so the animation repeats until it is
  // stopped.
  int loops = fDefinition.GetInt(AnimationLoops);
  if (loops < 0)
  {
    wxLogWarning("Animation \"%s\" (data id: %d) has an invalid number of loops (%d).", fDefinition.GetName(),
                 fDefinition.GetObjectId(), loops);
    loops = 0;
  }
  SetInt(ActiveAnimationLoops, loops, eSetIfChangedQuietly);
  const bool definitionBackwards = fDefinition.GetInt(AnimationReplayMode) == 1;
  // The caller's flag reverses the definition's direction. Example: a definition with replay mode
  // 1 started with backwards = true plays forward.
  SetBool(ActiveAnimationBackwards, definitionBackwards != backwards, eSetIfChangedQuietly);
  SetPoint(ActiveAnimationPosition, fDefinition.GetPoint(AnimationPosition), eSetIfChangedQuietly);
  SetInt(ActiveAnimationScale, scale, eSetIfChangedQuietly);
  // Frame -1 stands before the first frame, so the first Step calls RestartLoop at once. The range
  // set below is 1-based: 0-based frame indices run from first-1 to last-1.
  SetInt(ActiveAnimationFrame, -1, eSetIfChangedQuietly);
  fCurrentPicture = nullptr;
  fMenuPaused = false;
  SetBool(ActiveAnimationActivate, true, eSetIfChangedQuietly);
  // With a random pause, the first Step waits the whole pause before any frame is shown.
  if (HasRandomPause())
  {
    SetInt(ActiveAnimationRandomPause, RandomPauseLength(), eSetIfChangedQuietly);
    SetBool(ActiveAnimationPausePending, true, eSetIfChangedQuietly);
  }
  else
  {
    SetBool(ActiveAnimationPausePending, false, eSetIfChangedQuietly);
  }
  SetInt(ActiveAnimationRandomCount, 0, eSetIfChangedQuietly);
  SetInt(ActiveAnimationFirstFrame, 1, eSetIfChangedQuietly);
  SetInt(ActiveAnimationLastFrame, GetFrameCount(), eSetIfChangedQuietly);
  if (fModelInstance == nullptr)
  {
    fFrameStopwatch.Restart();
  }
  else if (!fModelInstance->IsAnimationApplied())
  {
    // The model shows another animation: this one starts from its
    // beginning; otherwise it goes on where it is.
    fFrameStopwatch.Restart();
    fModelInstance->ApplyAnimation();
  }
}

// Random mode (replay mode 2) never counts as the last loop, so Step does not release its frame
// textures.
bool TCAnimation::IsInLastLoop() const
{
  return fCurrentPicture != nullptr && GetLoopCount() == 1 && GetInt(ActiveAnimationFrame) != -1 &&
         fDefinition.GetInt(AnimationReplayMode) != 2;
}

int TCAnimation::GetLoopCount() const
{
  return GetInt(ActiveAnimationLoops);
}

void TCAnimation::Step()
{
  if (!GetBool(ActiveAnimationActivate))
    return;
  // While the pause runs, fCurrentPicture is null and nothing is drawn. Once it has elapsed, the
  // stopwatch restarts and the frame timing below begins.
  if (HasRandomPause() && IsPauseAllowed() && GetBool(ActiveAnimationPausePending))
  {
    if (fFrameStopwatch.Elapsed() < GetInt(ActiveAnimationRandomPause))
    {
      fCurrentPicture = nullptr;
      return;
    }
    SetBool(ActiveAnimationPausePending, false, eSetIfChangedQuietly);
    fFrameStopwatch.Restart();
  }

  const int index = GetInt(ActiveAnimationFrame);
  int frameTime;
  // The sprite pause applies only to a shown frame. For index -1 the frame time is 0, although -1
  // advances anyway.
  if (fDefinition.GetBool(AnimationUseSpritePauses))
    frameTime = index >= 0 && index < GetFrameCount() ? fFramePictures[index]->GetPause() : 0;
  else
    frameTime = fDefinition.GetInt(AnimationFrameTime);

  // Model animations are not stepped by frames: they are rendered at the
  // stopwatch's time and play until they are removed.
  if (fModelInstance != nullptr)
    return;
  // A negative frame time holds the frame until the animation is stopped.
  if (index != -1 && (frameTime < 0 || fFrameStopwatch.Elapsed() < frameTime))
    return;

  const int loops = GetLoopCount();
  // In the last loop, the texture of the frame being left is released because that frame will not
  // be shown again.
  if (fCurrentPicture != nullptr && IsInLastLoop())
    fCurrentPicture->ReleaseTexture();
  fFrameStopwatch.Restart();
  if (index == -1)
    RestartLoop();
  else
    NextFrame();

  // Loops 3: after the first pass the count becomes 2, after the second 1, and the third pass
  // deactivates. With loops 0, the pass restarts and the count stays 0.
  if (IsLoopFinished())
  {
    if (loops == 1)
    {
      SetBool(ActiveAnimationActivate, false, eSetIfChangedQuietly);
    }
    else
    {
      if (HasRandomPause())
        ArmRandomPause();
      else
        RestartLoop();
      if (loops > 1)
        SetInt(ActiveAnimationLoops, loops - 1, eSetIfChangedQuietly);
    }
  }

  // After deactivation or on a model animation, fCurrentPicture is null, so Draw shows nothing
  // from the frame list.
  if (GetBool(ActiveAnimationActivate) && HasValidFrame())
    fCurrentPicture = fFramePictures[GetInt(ActiveAnimationFrame)];
  else
    fCurrentPicture = nullptr;
}

// Frame -1 makes the Step after the pause call RestartLoop.
void TCAnimation::ArmRandomPause()
{
  SetInt(ActiveAnimationFrame, -1, eSetIfChangedQuietly);
  SetInt(ActiveAnimationRandomPause, RandomPauseLength(), eSetIfChangedQuietly);
  SetBool(ActiveAnimationPausePending, true, eSetIfChangedQuietly);
  fFrameStopwatch.Restart();
}

void TCAnimation::GetRange(int& first, int& last) const
{
  last = GetInt(ActiveAnimationLastFrame);
  // The first frame is clamped so it never lies past the last. Example: first 5 and last 3 give
  // first 3.
  first = std::min(GetInt(ActiveAnimationFirstFrame), last);
}

void TCAnimation::SetFrameIndex(int index)
{
  SetInt(ActiveAnimationFrame, index, eSetIfChangedQuietly);
  OnFrameChanged();
}

void TCAnimation::RestartLoop()
{
  if (fModelInstance != nullptr)
    return;
  int first;
  int last;
  GetRange(first, last);
  int index;
  // Random pass start, for first 1 and last 4: PlatformRand() % 3 gives 0..2, which is then used
  // as the index. Index 3, the last frame, is never chosen.
  if (fDefinition.GetInt(AnimationReplayMode) == 2)
  {
    if (fFramePictures.empty())
      index = -1;
    else if (first == last)
      index = first - 1;
    else
      // The last frame of the range never opens a random pass.
      index = first + PlatformRand() % (last - first) - 1;
    SetInt(ActiveAnimationRandomCount, 0, eSetIfChangedQuietly);
  }
  else
  {
    index = GetBool(ActiveAnimationBackwards) ? last - 1 : first - 1;
  }
  // The max keeps the index at -1 or above, for example when the range is empty (last 0).
  SetFrameIndex(std::max(index, -1));
}

void TCAnimation::NextFrame()
{
  if (fModelInstance != nullptr)
    return;
  const int current = GetInt(ActiveAnimationFrame);
  int index;
  if (fDefinition.GetInt(AnimationReplayMode) == 2)
  {
    int first;
    int last;
    GetRange(first, last);
    const int count = last - first + 1;
    if (count <= 1)
    {
      index = first - 1;
    }
    else
    {
      // The loop redraws until the frame differs from the current one. With count 2 or more,
      // another frame always exists.
      do
        index = PlatformRand() % count + first - 1;
      while (index == current);
    }
    // Each random step counts toward the pass. IsLoopFinished ends the pass after as many steps as
    // the range has frames.
    SetInt(ActiveAnimationRandomCount, GetInt(ActiveAnimationRandomCount) + 1, eSetIfChangedQuietly);
  }
  else
  {
    index = GetBool(ActiveAnimationBackwards) ? current - 1 : current + 1;
  }
  SetFrameIndex(index);
}

bool TCAnimation::IsLoopFinished() const
{
  int first;
  int last;
  GetRange(first, last);
  if (fDefinition.GetInt(AnimationReplayMode) == 2)
    // At or past the range length: a range narrowed during the pass must
    // still end it.
    return GetInt(ActiveAnimationRandomCount) >= last - first + 1;
  const int index = GetInt(ActiveAnimationFrame);
  // Forward, frames 1..3 give indices 0, 1, 2, and the pass ends at 3 (index >= last). Backward,
  // the pass ends at -1 (index < first - 1).
  return index >= last || index < first - 1;
}

bool TCAnimation::HasValidFrame() const
{
  if (fModelInstance != nullptr)
    return false;
  const int index = GetInt(ActiveAnimationFrame);
  return index >= 0 && index < GetFrameCount();
}

void TCAnimation::LoadFrames()
{
  for (TPictureIO* picture : fFramePictures)
    picture->EnsureLoaded(LOAD_MODE_TEXTURE);
}

void TCAnimation::UnloadFrameTextures()
{
  for (TPictureIO* picture : fFramePictures)
    picture->ReleaseTexture();
}

TPoint TCAnimation::GetDrawPosition()
{
  if (fCurrentPicture == nullptr)
    return {0, 0};
  fCurrentPicture->EnsureLoaded(LOAD_MODE_TEXTURE);
  const TPoint at = fCurrentPicture->GetPosition();
  TPoint position;
  // Mirrored frames are placed leftward from the origin. Example: origin.x 100, frame x 30, width
  // 40 give x 100 - 30 - 40 = 30.
  if (fCurrentPicture->IsMirrored())
  {
    const TPoint origin = fDefinition.GetPoint(AnimationOrigin);
    position = {origin.x - at.x - fCurrentPicture->GetImageWidth(), at.y - origin.y};
  }
  else
  {
    const TPoint reference =
        fModelInstance != nullptr ? fModelInstance->GetAnchorPoint() : fDefinition.GetPoint(AnimationOrigin);
    position = {at.x - reference.x, at.y - reference.y};
  }
  const int scale = GetInt(ActiveAnimationScale);
  // Only outfit offsets are scaled; the row's position offset is added unscaled. Example: frame
  // (120, 80), origin (100, 200), scale 50 give (20, -120), which becomes (10, -60).
  if (fOutfit && scale != 100)
  {
    const float factor = static_cast<float>(scale) / 100.0f;
    position = {ScaleOffset(position.x, factor), ScaleOffset(position.y, factor)};
  }
  const TPoint offset = GetPoint(ActiveAnimationPosition);
  return {position.x + offset.x, position.y + offset.y};
}

void TCAnimation::Draw(float alpha, int color, int direction)
{
  if (fModelInstance != nullptr)
  {
    fModelInstance->SetDirection(direction);
    // The model is rendered at the stopwatch's time, so its playback follows the time since Start
    // or the last restart.
    fModelInstance->Render(fFrameStopwatch.Elapsed());
    fCurrentPicture = fModelPicture;
  }
  if (fCurrentPicture == nullptr)
    return;
  // GetDrawPosition reads the picture's own position. It is restored after drawing so that the
  // offsets do not add up from one frame to the next.
  const TPoint remembered = fCurrentPicture->GetPosition();
  fCurrentPicture->SetPosition(GetDrawPosition(), static_cast<int16_t>(GetInt(ActiveAnimationScale)));
  fCurrentPicture->Draw(alpha, color);
  fCurrentPicture->SetPosition(remembered);
}

void TCAnimation::SetPositionAndScale(const TPoint& position, int scale)
{
  SetPoint(ActiveAnimationPosition, position, eSetIfChangedQuietly);
  // A scale of -1 leaves the current scale unchanged.
  if (scale != -1)
    SetInt(ActiveAnimationScale, scale, eSetIfChangedQuietly);
}

bool TCAnimation::IsCharacterAnimation() const
{
  return fDefinition.GetBool(AnimationIsCharacterAnimation);
}

bool TCAnimation::HasRandomPause() const
{
  return fDefinition.GetBool(AnimationRandomPause);
}
