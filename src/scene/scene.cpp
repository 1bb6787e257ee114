// The scene object between scene changes: activation, objects and the kept
// list, characters, the draw list, painting, light, markers, savegame pages
// and the reactions to the shown scene's fields.
#include "scene/scene.h"

#include "app/cursor_control.h"
#include "app/game_control.h"
#include "app/m_savegame.h"
#include "app/m_savegame_area.h"
#include "app/savegame_files.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "graphics/graphics_interface.h"
#include "mmedialib/sound_interface.h"
#include "scene/cursor_target.h"
#include "scene/h_object.h"
#include "scene/text.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// A playable scene's characters keep their graphics this many changes while
// a menu is shown (game field 642).
constexpr int MENU_CHARACTER_KEEP_COUNT = 3;
// The fade of a scene's music that replaces the music after a change of
// its music file.
constexpr int MUSIC_CHANGE_FADE_MS = 3000;

// Gives an empty object when there is no game control or no game data, so callers can read its
// fields and links without checking the control first.
TBrindlemarObject GameObjectOf(const TGameControl* control)
{
  if (control == nullptr || control->GetGameData() == nullptr)
    return TBrindlemarObject();
  return control->GetGameData()->GetGameObject();
}

} // namespace

TGScene::TGScene() = default;

// ReleaseObjects runs first: it skips objects that are in the kept list, and the loop below then
// deletes each kept object exactly once.
TGScene::~TGScene()
{
  ReleaseObjects();
  for (TManagedObject* object : fKept)
    delete object;
  fKept.clear();
}

// ---- Activation ----

void TGScene::Activate()
{
  // The playable scene's scroll position is saved before the view is set up again; while a menu is
  // shown it keeps the value from before the menu.
  TGameControl* control = GetGameControl();
  if (!fMenuShown)
    fLastPlayableScroll = GetScrollPosition();

  // The old texture is released before the sprite is reassigned. It is loaded only when the scene
  // names a background file, and the light map below is measured against this background.
  fBackground.ReleaseTexture();
  fBackground.Assign(GetSprite(SceneBackground));
  if (!fBackground.GetPath().GetFullPath().empty())
    fBackground.EnsureLoaded(LOAD_MODE_TEXTURE);
  LoadLightMap();

  // The brightness is a percent of 0 to 100 however it was stored.
  const int percent = GetInt(SceneBrightness);
  // For example, a stored 150 is written back as 100, quietly, and 100 is used; values from 0 to
  // 100 are left as they are.
  const int clamped = std::clamp(percent, 0, 100);
  if (clamped != percent)
    SetInt(SceneBrightness, clamped, eSetIfChangedQuietly);
  SetBrightnessPercent(clamped);

  int width = 0;
  int height = 0;
  if (control != nullptr)
    control->GetGameSize(width, height);
  SetViewSize(width, height);
  ApplyScrollBounds();
  SetScrollable(GetBool(SceneScrollable));

  // A playable scene entered from a menu resumes what the menu paused and becomes the scene to
  // return to. Entering a menu from play pauses it. Menu to menu and play to play do neither.
  if (!GetBool(SceneIsMenu))
  {
    if (fMenuShown)
      ContinueAfterMenu();
    fLastPlayableScene = *this;
  }
  else if (!fMenuShown)
  {
    PauseForMenu();
  }

  // PauseForMenu sets the pending scroll to the last playable position, so returning from a menu
  // restores that view; without one, the view centres on the character.
  if (IsUndefinedPoint(fPendingScroll))
  {
    if (control != nullptr)
      control->CenterOnCharacter();
  }
  else
  {
    SetScrollX(float(fPendingScroll.x));
    SetScrollY(float(fPendingScroll.y));
    fPendingScroll = {-1, -1};
  }

  StartTalkAnimationsInScene(*this);
  if (control == nullptr)
    return;
  control->ArrangeInterfaces(false, nullptr);
  if (TCursorControl* cursor = control->GetCursorControl(); cursor != nullptr)
  {
    // A menu shows the scene's own menu cursor. Play shows the cursor of the game's active
    // command, if any.
    if (fMenuShown)
    {
      cursor->SelectCursor(false, GetLink(SceneMenuCursor).GetObjectId(), true);
    }
    else
    {
      const TBrindlemarObject command = GameObjectOf(control).GetLink(GameActiveCommand);
      if (!command.IsInvalid())
        cursor->SelectCursor(false, command.GetObjectId(), false);
    }
  }
}

void TGScene::ApplyScrollBounds()
{
  // This uses the background image's size. The scroll-bounds field handler in OnFieldChanged uses
  // the content size instead.
  SetScrollBounds(GetRect(SceneScrollBounds), fBackground.GetImageWidth(), fBackground.GetImageHeight());
}

// This mirrors PauseForMenu: actions, animations, texts and character timers resume, and a dialog
// that the menu interrupted is started again and then cleared from the game object.
void TGScene::ContinueAfterMenu()
{
  TGameControl* control = GetGameControl();
  ContinueActionsAfterMenu();
  ContinueAnimationsAfterMenu();
  ContinueTextsAfterMenu();
  if (control != nullptr)
    for (TGCharacter* character : control->GetCharacters())
      character->ResumeTimers();
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
    renderer->ReleaseScreenPicture(false);
  TBrindlemarObject game = GameObjectOf(control);
  const TBrindlemarObject dialog = game.GetLink(GameDialogBeforeMenu);
  if (!dialog.IsInvalid())
  {
    control->StartDialog(dialog);
    game.ClearLink(GameDialogBeforeMenu, true);
  }
  fMenuShown = false;
}

// Restarts the menu stopwatch and stops actions, animations and texts. A running dialog is stored
// on the game object and ended; with no dialog the stored link is cleared, so a stale one is never
// resumed.
void TGScene::PauseForMenu()
{
  TGameControl* control = GetGameControl();
  GetMenuStopwatch().Restart();
  StopActionsForMenu();
  StopAnimationsForMenu();
  PauseTextsForMenu();
  TBrindlemarObject game = GameObjectOf(control);
  if (control != nullptr)
  {
    const TBrindlemarObject dialog = control->GetDialog();
    if (dialog.IsInvalid())
      game.ClearLink(GameDialogBeforeMenu, true);
    else
      game.SetLink(GameDialogBeforeMenu, dialog, true);
    if (!dialog.IsInvalid())
      control->EndDialog();
  }
  // The characters of the playable scene are still the listed ones.
  if (game.GetBool(GameBool642))
    for (TGCharacter* character : fCharacters)
      if (character->GetGraphicsKeepCount() <= 0)
        character->SetGraphicsKeepCount(MENU_CHARACTER_KEEP_COUNT);
  fPendingScroll = fLastPlayableScroll;
  fMenuShown = true;
}

// ---- Light map ----

void TGScene::LoadLightMap()
{
  // Every load starts from an empty map with ratios of 0. Each failure path clears the map, so
  // GetLightColorAt falls back to plain brightness.
  fLightMap.Assign(TSprite());
  fLightMapRatioX = 0;
  fLightMapRatioY = 0;
  const wxFileName& path = GetPath(SceneLightMap);
  if (IsInvalid() || path.GetFullPath().empty())
  {
    fLightMap.Clear();
    return;
  }
  // The ratios map scene points onto the map; without a background to
  // measure against the light map cannot be used.
  const int width = fBackground.GetImageWidth();
  const int height = fBackground.GetImageHeight();
  if (!fLightMap.Load(path, LOAD_MODE_PIXELS_ONLY) || !fLightMap.HasPixels() || width <= 0 || height <= 0)
  {
    fLightMap.Clear();
    return;
  }
  // For example, a map 400 pixels wide over a 1600-pixel background gives a ratio of 0.25, so
  // scene x 800 reads map x 200.
  fLightMapRatioX = float(fLightMap.GetWidth()) / float(width);
  fLightMapRatioY = float(fLightMap.GetHeight()) / float(height);
}

int TGScene::GreyOfBrightness(float brightness)
{
  // Scales 0..1 brightness to a grey byte: 1.0 gives 255 and 0.5 gives 127.
  return int(brightness * 255.0f) & 0xFF;
}

uint32_t TGScene::GetLightColorAt(const TPoint& point) const
{
  // Without a light map, brightness 0.5 gives the opaque grey 0xFF7F7F7F. The byte is repeated
  // into red, green and blue.
  if (!fLightMap.HasPixels())
    return 0xFF000000u + uint32_t(GreyOfBrightness(fBrightness)) * 0x010101u;
  int x = int(fLightMapRatioX * float(point.x));
  int y = int(fLightMapRatioY * float(point.y));
  // Points beyond the background are clamped to the map's edge pixels.
  x = std::clamp(x, 0, fLightMap.GetWidth() - 1);
  y = std::clamp(y, 0, fLightMap.GetHeight() - 1);
  return uint32_t(fLightMap.GetPixelColor({x, y}, fBrightness));
}

// ---- Objects ----

void TGScene::BuildObjects()
{
  // The sorted links are read before ReleaseObjects, which empties the object and draw lists and
  // deletes the savegame slots.
  TBrindlemarObjectList sorted;
  GetSortedLinkList(SceneObjects, sorted);
  ReleaseObjects();

  // The sorted list is walked backwards, so fObjects holds the rows in reverse of their sorted
  // order.
  for (size_t i = sorted.size(); i-- > 0;)
  {
    const TBrindlemarObject& row = sorted[i];
    auto kept = std::find_if(fKept.begin(), fKept.end(),
                             [&](const TManagedObject* object) { return *object == row; });
    if (kept != fKept.end())
    {
      // A kept object of this row is reused with its graphics and leaves the kept list; its count
      // drops to 0, so the next ReleaseObjects deletes it unless it is kept again.
      TManagedObject* object = *kept;
      fKept.erase(kept);
      object->SetGraphicsKeepCount(0);
      fObjects.push_back(object);
    }
    else
    {
      fObjects.push_back(new THObject(row));
    }
  }
  for (TManagedObject* object : fObjects)
    AttachOwnerToRunningAnimations(object);

  // Savegame state is reset on every build; only menu scenes create areas and slots. The first
  // area's size sets the size of every slot.
  fSelectedSavegame = -1;
  fFirstShownSavegame = 0;
  if (GetBool(SceneIsMenu))
  {
    TRectList areas;
    GetRectList(SceneSavegameAreas, areas);
    for (const TRect& area : areas)
      fSavegameAreas.push_back(new TMSavegameArea(area));
    if (!areas.empty())
    {
      fSavegameAreaWidth = areas[0].width;
      fSavegameAreaHeight = areas[0].height;
      LoadSavegames();
    }
  }

  // One more scene change survived by the objects kept from other scenes.
  for (auto at = fKept.begin(); at != fKept.end();)
  {
    // For example, an object kept with count 2 survives this change with 1 and is deleted at the
    // next change that does not reuse it.
    TManagedObject* object = *at;
    object->SetGraphicsKeepCount(std::max(0, object->GetGraphicsKeepCount() - 1));
    if (object->GetGraphicsKeepCount() <= 0)
    {
      at = fKept.erase(at);
      delete object;
    }
    else
    {
      ++at;
    }
  }

  // Characters are listed before sorting, because SortDrawList merges them into the draw list.
  UpdateCharacters();
  SortDrawList();
  if (TGameControl* control = GetGameControl(); control != nullptr)
    control->ResetInteraction();
}

bool TGScene::IsInKeptList(const TManagedObject* object) const
{
  return std::find(fKept.begin(), fKept.end(), object) != fKept.end();
}

// Objects with a positive count that are not in the kept list are also left undeleted here.
void TGScene::ReleaseObjects()
{
  // An object in the kept list belongs to it, whatever its count says.
  for (TManagedObject* object : fObjects)
    if (object->GetGraphicsKeepCount() <= 0 && !IsInKeptList(object))
      delete object;
  fObjects.clear();
  fDrawList.clear();
  DeleteSavegameSlots();
}

// Objects move into or out of the kept list to match the count. Characters only get the count;
// UpdateCharacters decides their release.
void TGScene::SetGraphicsKeepCount(int kind, int count)
{
  if (kind == KEEP_OBJECTS_AND_CHARACTERS || kind == KEEP_OBJECTS)
  {
    for (TManagedObject* object : fObjects)
    {
      object->SetGraphicsKeepCount(count);
      // Only a count above 0 keeps an object: one listed with less would be
      // deleted by the next change while still listed.
      auto at = std::find(fKept.begin(), fKept.end(), object);
      if (count > 0 && at == fKept.end())
        fKept.push_back(object);
      else if (count <= 0 && at != fKept.end())
        fKept.erase(at);
    }
  }
  if (kind == KEEP_OBJECTS_AND_CHARACTERS || kind == KEEP_CHARACTERS)
    for (TGCharacter* character : fCharacters)
      character->SetGraphicsKeepCount(count);
}

// An object that is still in the current list is not deleted here; its count is set to 0, so
// ReleaseObjects deletes it later. The others lose their animations without telling them, then are
// deleted.
void TGScene::DeleteKeptObjects()
{
  for (TManagedObject* object : fKept)
  {
    if (std::find(fObjects.begin(), fObjects.end(), object) != fObjects.end())
    {
      object->SetGraphicsKeepCount(0);
      continue;
    }
    object->ForgetAnimations();
    delete object;
  }
  fKept.clear();
}

// ---- Characters ----

void TGScene::UpdateCharacters()
{
  // The previous list is kept so that characters that leave the shown scene can be told apart from
  // ones that were never listed.
  const std::vector<TGCharacter*> old = fCharacters;
  fCharacters.clear();
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  const bool menu = GetBool(SceneIsMenu);
  const bool keepInMenus = GameObjectOf(control).GetBool(GameBool642);
  const TBrindlemarObject& shown = *this;
  for (TGCharacter* character : control->GetCharacters())
  {
    const bool wasListed = std::find(old.begin(), old.end(), character) != old.end();
    const TBrindlemarObject scene = character->GetLink(CharacterCurrentScene);
    // Characters of the shown scene restart their step sound and idle timer and rescale to the
    // background height. Outfit animations are loaded only for newly listed characters whose
    // graphics were not kept.
    if (!IsInvalid() && scene == shown)
    {
      character->PlayStepSound();
      character->RestartIdleTimer();
      character->RebuildScaleTable(fBackground.GetImageHeight());
      if (!wasListed && character->GetGraphicsKeepCount() <= 0)
      {
        character->PreloadOutfitAnimations();
        character->UpdateAnimationForState();
      }
      character->SetGraphicsKeepCount(0);
      fCharacters.push_back(character);
      continue;
    }
    if (character->IsStepSoundPlaying())
      character->StopStepSound();
    // A character leaving the scene releases its graphics. A positive keep count delays this: a
    // count of 3 lasts through menu scenes, but a playable scene releases at once when game field
    // 642 is set, so the keep only spans menus.
    bool release = wasListed;
    if (character->GetGraphicsKeepCount() > 0)
    {
      character->SetGraphicsKeepCount(std::max(0, character->GetGraphicsKeepCount() - 1));
      release = character->GetGraphicsKeepCount() <= 0 || (!menu && keepInMenus);
    }
    if (release)
    {
      character->ReleaseGraphics();
      character->UnloadOutfitAnimations();
    }
  }
  for (TGCharacter* character : fCharacters)
    character->PlayStandingAnimation();
}

void TGScene::PlaceCharacter(const TBrindlemarObject& character, const TPoint& position, int direction,
                             const TBrindlemarObject& scene)
{
  TGameControl* control = GetGameControl();
  TGCharacter* placed = control != nullptr ? control->FindCharacterOrCurrent(character) : nullptr;
  if (placed == nullptr)
    return;
  // Without a defined position, the character stands at the character position of the target
  // scene's first sorted object, if the scene has one.
  TPoint point = position;
  if (IsUndefinedPoint(point))
  {
    // The first object of the scene the character goes to.
    TBrindlemarObjectList objects;
    scene.GetSortedLinkList(SceneObjects, objects);
    if (!objects.empty() && !objects[0].IsInvalid())
      point = objects[0].GetPoint(ObjectCharacterPosition);
  }
  placed->PlaceInScene(scene, point, direction);
}

void TGScene::SetCharacterToObject(const TBrindlemarObject& character, const TBrindlemarObject& object,
                                   int direction)
{
  if (object.IsInvalid())
    return;
  TGameControl* control = GetGameControl();
  TGCharacter* placed = control != nullptr ? control->FindCharacterOrCurrent(character) : nullptr;
  if (placed == nullptr)
    return;
  const TBrindlemarObject target = object.GetParent();
  const TBrindlemarObject current = placed->GetLink(CharacterCurrentScene);
  const TPoint position = object.GetPoint(ObjectCharacterPosition);
  // Within the same scene the character only moves, and turns unless the direction is -1. There is
  // no scene change, character refresh or clearing of the used item.
  if (current == target)
  {
    placed->SetPoint(CharacterPosition, position, eSetIfChanged);
    if (direction != -1)
      placed->SetInt(CharacterDirection, direction, eSetIfChanged);
    return;
  }
  const TBrindlemarObject& shown = *this;
  // The character list is rebuilt only when the shown scene gains or loses this character.
  const bool refresh = (!target.IsInvalid() && target == shown) || (!current.IsInvalid() && current == shown);
  PlaceCharacter(*placed, position, direction, target);
  if (refresh)
    UpdateCharacters();
  control->GetCursorTarget().ClearUsedItem();
}

void TGScene::SetCharacterToScene(const TBrindlemarObject& character, const TBrindlemarObject& scene,
                                  const TPoint& position)
{
  TGameControl* control = GetGameControl();
  TGCharacter* placed = control != nullptr ? control->FindCharacterOrCurrent(character) : nullptr;
  if (placed == nullptr)
    return;
  const TBrindlemarObject current = placed->GetLink(CharacterCurrentScene);
  // An invalid scene is treated like the current one: only the position changes.
  if (scene.IsInvalid() || scene == current)
  {
    placed->SetPoint(CharacterPosition, position, eSetIfChanged);
    return;
  }
  const TBrindlemarObject& shown = *this;
  const bool refresh = scene == shown || (!current.IsInvalid() && current == shown);
  PlaceCharacter(*placed, position, -1, scene);
  if (refresh)
    UpdateCharacters();
  control->GetCursorTarget().ClearUsedItem();
}

// ---- Draw list ----

void TGScene::SortDrawList()
{
  // Characters and objects that play outfit animations are sorted together by draw order.
  // stable_sort keeps their given order among equal orders.
  std::vector<TManagedObject*> sorted(fCharacters.begin(), fCharacters.end());
  for (TManagedObject* object : fObjects)
    if (object->HasCharacterAnimation())
      sorted.push_back(object);
  std::stable_sort(sorted.begin(), sorted.end(), TManagedObject::CompareDrawOrder);

  fDrawList.clear();
  size_t next = 0;
  for (TManagedObject* object : fObjects)
  {
    if (object->HasCharacterAnimation())
      continue;
    const int order = object->GetDrawOrder();
    // Sorted entries are merged before the first plain object whose order is not lower. For
    // example, objects with orders 10 and 30 and a character at 20 give 10, character, 30. A
    // character at 30 goes before the object at 30, so the object covers it.
    while (next < sorted.size() && sorted[next]->GetDrawOrder() <= order)
      fDrawList.push_back(sorted[next++]);
    fDrawList.push_back(object);
  }
  // Characters with an order above every plain object are painted last.
  fDrawList.insert(fDrawList.end(), sorted.begin() + std::ptrdiff_t(next), sorted.end());
}

TManagedObject* TGScene::FindObjectAt(const TPoint& screen)
{
  if (!IsVisible())
    return nullptr;
  TTargetFilter filter;
  if (TGameControl* control = GetGameControl(); control != nullptr)
    control->GetCursorTarget().BuildTargetFilter(filter);
  const TPoint point = ScreenToContent(screen);
  // The list is searched from its end, so the object painted last, the topmost one, wins the hit.
  for (size_t i = fDrawList.size(); i-- > 0;)
    if (fDrawList[i]->HitTestFor(point, filter))
      return fDrawList[i];
  return nullptr;
}

TManagedObject* TGScene::FindObject(const TBrindlemarObject& object) const
{
  if (object.IsInvalid())
    return nullptr;
  for (TManagedObject* entry : fDrawList)
    if (*entry == object)
      return entry;
  return nullptr;
}

// ---- Painting ----

void TGScene::Paint()
{
  if (!IsVisible())
    return;
  MakeCurrent();
  // Exactly full brightness draws untinted. Otherwise the background is tinted with the same grey
  // as GetLightColorAt's fallback.
  const int colour = fBrightness == 1.0f
                         ? int(DRAW_COLOUR_UNTINTED)
                         : int(0xFF000000u + uint32_t(GreyOfBrightness(fBrightness)) * 0x010101u);
  fBackground.Draw(1.0f, colour);
  for (TManagedObject* entry : fDrawList)
    entry->Paint();

  if (!fSavegames.empty())
  {
    // Slots from fFirstShownSavegame are given the areas in order. For example, with 3 areas,
    // first 3 and 5 slots, slots 3 and 4 paint into areas 0 and 1.
    const size_t end = std::min(size_t(fFirstShownSavegame) + fSavegameAreas.size(), fSavegames.size());
    size_t area = 0;
    for (size_t i = size_t(std::max(0, fFirstShownSavegame)); i < end; ++i, ++area)
    {
      fSavegames[i]->SetArea(fSavegameAreas[area]->GetArea());
      fSavegames[i]->Paint();
    }
  }

  if (fParticlesActive)
  {
    fParticles.UpdateByTimer(fParticleTimer);
    fParticles.Draw();
  }
}

void TGScene::GetSceneAndScrollPosition(TBrindlemarObject& scene, TPoint& position) const
{
  // While a menu is shown, the scene and scroll to report are those of the playable scene behind
  // it.
  if (fMenuShown)
  {
    scene = fLastPlayableScene;
    position = fLastPlayableScroll;
    return;
  }
  scene = *this;
  position = GetScrollPosition();
}

// ---- Marker fade ----

void TGScene::StartMarkerFade(bool show, int duration)
{
  const int elapsed = fMarkerTimer.Elapsed();
  if (show)
  {
    if (fMarkerState == MARKER_FADE_IN || fMarkerState == MARKER_FADE_SHOWN)
      return;
    fMarkerStart = 0.0f;
    fMarkerTarget = 1.0f;
    // Reversing a fade-out part way starts the fade-in at the current value, over the same share
    // of the new duration. For example, 100 of 400 ms done gives a start of 0.75 and a duration a
    // quarter as long.
    if (fMarkerState == MARKER_FADE_OUT && elapsed < fMarkerDuration)
    {
      const float done = float(elapsed) / float(fMarkerDuration);
      fMarkerStart = 1.0f - done;
      fMarkerDuration = int(done * float(duration));
    }
    else
    {
      fMarkerDuration = duration;
    }
    fMarkerState = MARKER_FADE_IN;
    fMarkerTimer.Restart();
    for (TManagedObject* entry : fDrawList)
      entry->ShowMarker(true);
    return;
  }
  // Hiding only applies while markers are fading in or shown.
  if (fMarkerState != MARKER_FADE_IN && fMarkerState != MARKER_FADE_SHOWN)
    return;
  fMarkerStart = 1.0f;
  fMarkerTarget = 0.0f;
  // Reversing a fade-in part way starts the fade-out from the fraction reached, over that fraction
  // of the new duration.
  if (fMarkerState == MARKER_FADE_IN && elapsed < fMarkerDuration)
  {
    const float done = float(elapsed) / float(fMarkerDuration);
    fMarkerStart = done;
    fMarkerDuration = int(float(duration) * done);
  }
  else
  {
    fMarkerDuration = duration;
  }
  fMarkerState = MARKER_FADE_OUT;
  fMarkerTimer.Restart();
}

// While the value differs from its target, it is interpolated; a zero duration or an elapsed time
// jumps to the target. Only the next call after it arrives settles the state: a fade-out hides the
// markers, a fade-in becomes shown.
void TGScene::UpdateMarkerFade()
{
  if (fMarkerValue != fMarkerTarget)
  {
    const int elapsed = fMarkerTimer.Elapsed();
    if (fMarkerDuration != 0 && elapsed < fMarkerDuration)
      fMarkerValue = fMarkerStart + float(elapsed) / float(fMarkerDuration) * (fMarkerTarget - fMarkerStart);
    else
      fMarkerValue = fMarkerTarget;
    return;
  }
  if (fMarkerState == MARKER_FADE_OUT)
  {
    for (TManagedObject* entry : fDrawList)
      entry->ShowMarker(false);
    fMarkerState = MARKER_FADE_NONE;
  }
  else if (fMarkerState == MARKER_FADE_IN)
  {
    fMarkerState = MARKER_FADE_SHOWN;
  }
}

// ---- Savegame slots ----

void TGScene::LoadSavegames()
{
  std::vector<int> numbers;
  if (!ListSavegameNumbers(numbers))
    return;
  fFirstShownSavegame = 0;
  // The start is moved forward a page at a time until the rest fits the areas. For example, 7
  // savegames, 3 areas and 3 per page give starts 3 and then 6, showing the last page. A page
  // value of 0 stays on the first page.
  const int page = std::abs(GetInt(SceneSavegamesPerPage));
  if (page != 0)
  {
    int n = int(numbers.size());
    while (n > int(fSavegameAreas.size()))
    {
      fFirstShownSavegame += page;
      n -= page;
    }
  }
  for (int number : numbers)
    fSavegames.push_back(new TMSavegame(false, number, fSavegameAreaWidth, fSavegameAreaHeight));
  ShowSavegamePage();
}

void TGScene::ShowSavegamePage()
{
  // Only slots on the current page are visible.
  const int last = fFirstShownSavegame + int(fSavegameAreas.size()) - 1;
  for (size_t i = 0; i < fSavegames.size(); ++i)
    fSavegames[i]->SetVisible(int(i) >= fFirstShownSavegame && int(i) <= last);
}

void TGScene::ScrollSavegames(bool up)
{
  const int page = GetInt(SceneSavegamesPerPage);
  const int previous = fFirstShownSavegame;
  // For example, with 6 savegames, 3 per page and a start of 6, scrolling down would give 9, so
  // the start stays at 6.
  fFirstShownSavegame += up ? -page : page;
  if (fFirstShownSavegame < 0)
    fFirstShownSavegame = 0;
  // A page that starts right behind the last savegame is empty but
  // accepted: a new savegame can be made there.
  if (fFirstShownSavegame > int(fSavegames.size()))
    fFirstShownSavegame = previous;
  ShowSavegamePage();
}

TMSavegame* TGScene::FindSavegameAt(const TPoint& point) const
{
  // Area i stands for savegame fFirstShownSavegame + i. An area with no savegame behind it, on the
  // last page, gives null.
  int i = fFirstShownSavegame;
  for (TMSavegameArea* area : fSavegameAreas)
  {
    if (area->HitTest(point))
      return i >= 0 && i < int(fSavegames.size()) ? fSavegames[size_t(i)] : nullptr;
    ++i;
  }
  return nullptr;
}

void TGScene::SelectSavegameAt(const TPoint& point)
{
  for (size_t i = 0; i < fSavegameAreas.size(); ++i)
  {
    if (fSavegameAreas[i]->HitTest(point))
    {
      // The selection may point past the existing savegames; GetSelectedSavegame with create then
      // makes a slot for it.
      fSelectedSavegame = fFirstShownSavegame + int(i);
      return;
    }
  }
}

TMSavegame* TGScene::GetSelectedSavegame(bool create)
{
  if (fSelectedSavegame < 0)
    return nullptr;
  if (fSelectedSavegame < int(fSavegames.size()))
    return fSavegames[size_t(fSelectedSavegame)];
  if (!create)
    return nullptr;
  // The new slot is numbered one after the last slot, or 0 when there are none, and is appended at
  // the end.
  const int number = fSavegames.empty() ? 0 : fSavegames.back()->GetNumber() + 1;
  fSavegames.push_back(new TMSavegame(false, number, fSavegameAreaWidth, fSavegameAreaHeight));
  return fSavegames.back();
}

void TGScene::ForgetSavegame(TMSavegame* slot)
{
  const auto at = std::find(fSavegames.begin(), fSavegames.end(), slot);
  if (at == fSavegames.end())
    return;
  delete *at;
  fSavegames.erase(at);
}

// The selection index is left as it is, so it may now name the following slot or none.
void TGScene::DeleteSelectedSavegame()
{
  if (fSelectedSavegame < 0 || fSelectedSavegame >= int(fSavegames.size()))
    return;
  delete fSavegames[size_t(fSelectedSavegame)];
  fSavegames.erase(fSavegames.begin() + fSelectedSavegame);
}

void TGScene::DeleteSavegameSlots()
{
  for (TMSavegameArea* area : fSavegameAreas)
    delete area;
  fSavegameAreas.clear();
  for (TMSavegame* slot : fSavegames)
    delete slot;
  fSavegames.clear();
}

// ---- THScene ----

THScene::~THScene()
{
  if (!IsInvalid())
    RemoveEventHandler(this);
}

void THScene::ListenTo(const TBrindlemarObject& scene)
{
  if (scene.IsInvalid())
    return;
  // The listener leaves the scene it watched before it joins the new one. An invalid scene changes
  // nothing.
  if (!IsInvalid())
    RemoveEventHandler(this);
  TBrindlemarObject target(scene);
  target.AddEventHandler(this, CHANGE_KIND_FIELD);
}

// During a change the listener stays where it is: the scene object's own
// operation makes the request wait, and carrying it out comes back here.

void THScene::ShowScene(const TBrindlemarObject& scene, bool withTransition)
{
  if (!IsChangingScene())
    ListenTo(scene);
  TGScene::ShowScene(scene, withTransition);
}

void THScene::ShowSceneWithCharacter(const TBrindlemarObject& character, const TBrindlemarObject& scene,
                                     bool withTransition, const TPoint& position, int direction)
{
  if (!IsChangingScene())
    ListenTo(scene);
  TGScene::ShowSceneWithCharacter(character, scene, withTransition, position, direction);
}

void THScene::ShowSceneAtObject(const TBrindlemarObject& character, const TBrindlemarObject& object,
                                bool withTransition, int direction)
{
  if (!IsChangingScene())
    ListenTo(object.GetParent());
  TGScene::ShowSceneAtObject(character, object, withTransition, direction);
}

void THScene::LeaveScene()
{
  if (!IsInvalid())
    RemoveEventHandler(this);
  SetSceneObject(TBrindlemarObject());
}

void THScene::OnFieldChanged(int, int fieldId, TBrindlemarObject*)
{
  TGameControl* control = GetGameControl();
  TSoundInterface* sound = control != nullptr ? control->GetSound() : nullptr;
  switch (fieldId)
  {
  case SceneMusicFile:
    if (sound != nullptr)
    {
      // A running fade is finished first. The new file then starts and a fade of
      // MUSIC_CHANGE_FADE_MS begins.
      sound->FinishFade();
      sound->PlaySound(GetPath(SceneMusicFile).GetFullPath(), GetInt(SceneMusicVolume),
                       GetInt(SceneMusicBalance), true, 0, true);
      sound->StartFade(4, MUSIC_CHANGE_FADE_MS, false);
    }
    break;
  case SceneScrollable:
    SetScrollable(GetBool(SceneScrollable));
    break;
  case SceneMusicVolume:
  case SceneMusicBalance:
    if (sound != nullptr)
      sound->SetVolumeAndBalance(GetPath(SceneMusicFile).GetFullPath(), GetInt(SceneMusicVolume),
                                 GetInt(SceneMusicBalance), 0);
    break;
  case SceneLightMap:
    LoadLightMap();
    break;
  case SceneScrollBounds:
    // This uses the content size, not the background image size that ApplyScrollBounds uses.
    SetScrollBounds(GetRect(SceneScrollBounds), GetContentWidth(), GetContentHeight());
    break;
  case SceneBrightness:
  {
    // The same clamp as in Activate: an out-of-range value is written back quietly and the clamped
    // one is used.
    const int percent = GetInt(SceneBrightness);
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped != percent)
      SetInt(SceneBrightness, clamped, eSetIfChangedQuietly);
    SetBrightnessPercent(clamped);
    break;
  }
  case SceneWaySystem:
  {
    if (control == nullptr)
      break;
    // The new way system goes to each character whose current scene is the way system's parent.
    const TBrindlemarObject waySystem = GetLink(SceneWaySystem);
    const TBrindlemarObject owner = waySystem.GetParent();
    for (TGCharacter* character : control->GetCharacters())
    {
      const TBrindlemarObject scene = character->GetLink(CharacterCurrentScene);
      if (!scene.IsInvalid() && scene == owner)
        character->SetWaySystem(waySystem, true);
    }
    break;
  }
  default:
    break;
  }
}
