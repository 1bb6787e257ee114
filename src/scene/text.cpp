// The displayed texts: set-up with the speaker, the font and the start mode,
// the line layout, the place over or beside the speaker, painting, stopping
// with the talk animation, the menu pause, savegames, the displayed-text
// list and the script events.
//
// Positions are scene pixels, like the speaker's bounds; field 523 holds the
// centre of the text block's top edge.
#include "scene/text.h"

#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/table_ids.h"
#include "game/character.h"
#include "graphics/font_manager.h"
#include "mmedialib/sound_interface.h"
#include "scene/text_owner.h"
#include "scripting/lua_host.h"

#include <algorithm>

namespace
{

std::vector<TGText*> gTexts;
wxString gStartedHandler;
wxString gStoppedHandler;
wxString gPositionHook;

// Runs from the first menu pause on; restarted by every pause.
TStopwatch& MenuWatch()
{
  static TStopwatch watch;
  return watch;
}

TSignalSlot* GameSoundInterface()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? control->GetSound() : nullptr;
}

int GameInt(const TBrindlemarObject& row, int fieldId)
{
  TBrindlemar* container = row.GetContainer();
  return container != nullptr ? container->GetGameObject().GetInt(fieldId) : 0;
}

// Calls the function for every text of the list; a talk animation may run
// script handlers that end texts, so a text is visited only while it is
// still listed.
template <typename TFunction> void ForEachText(TFunction function)
{
  const std::vector<TGText*> texts = gTexts;
  for (TGText* text : texts)
    if (std::find(gTexts.begin(), gTexts.end(), text) != gTexts.end())
      function(text);
}

void SetLinkOrClear(TBrindlemarObject& row, int fieldId, const TBrindlemarObject& target)
{
  if (target.IsInvalid())
    row.ClearLink(fieldId, false);
  else
    row.SetLink(fieldId, target, false);
}

} // namespace

TPoint PlaceTextBlock(const TRect& speaker, int width, int height, const TRect& area)
{
  int x = 0;
  int y = 0;
  if (speaker.y - height >= 0)
  {
    x = speaker.x + speaker.width / 2 - width / 2;
    y = speaker.y - height;
  }
  else
  {
    // No room above: beside the speaker, on the side with more room.
    y = speaker.y;
    const int roomLeft = speaker.x - area.x;
    const int roomRight = area.x + area.width - speaker.x - speaker.width;
    x = roomLeft > roomRight ? speaker.x - width : speaker.x + speaker.width - 1;
  }
  // The far edge first, so that a block larger than the area starts at its
  // near edge.
  if (x + width - 1 > area.x + area.width - 1)
    x = area.x + area.width - width - 1;
  if (x < area.x)
    x = area.x;
  if (y + height - 1 > area.y + area.height - 1)
    y = area.y + area.height - height - 1;
  if (y < area.y)
    y = area.y;
  return {x, y};
}

// ---- Construction and destruction ----

TGText::TGText(const TBrindlemarObject& activeText, const TBrindlemarObject& text, TGCharacter* speaker,
               const TBrindlemarObject& ownerObject, int alignment, const TBrindlemarObject& font,
               const TPoint& position, bool background, bool timed)
  : TSText(activeText, text, GameSoundInterface(), timed)
{
  if (!text.IsInvalid())
    SetName(text.GetName());
  Setup(speaker, ownerObject, alignment, font, position, background);
  gTexts.push_back(this);
}

TGText::TGText(const TBrindlemarObject& activeText)
  : TSText(activeText, activeText.GetLink(ActiveTextDefinition), GameSoundInterface(), true)
{
  // Restored texts are on the screen as well: the menu pause and the scene
  // activation reach them like new ones.
  gTexts.push_back(this);
}

TGText::~TGText()
{
  gTexts.erase(std::remove(gTexts.begin(), gTexts.end(), this), gTexts.end());
  if (fOwner != nullptr)
  {
    TTextOwner* owner = fOwner;
    fOwner = nullptr;
    owner->OnTextRemoved(this);
  }
  Stop();
  Delete();
}

void TGText::Setup(TGCharacter* speaker, const TBrindlemarObject& ownerObject, int alignment,
                   const TBrindlemarObject& font, const TPoint& position, bool background)
{
  if (speaker != nullptr)
  {
    SetLinkOrClear(*this, ActiveTextFont, speaker->GetLink(CharacterTextFont));
  }
  else
  {
    SetLinkOrClear(*this, ActiveTextFont, font);
    SetPoint(ActiveTextPosition, position, eSetIfChanged);
  }

  int mode = GameInt(*this, GameTextStartMode);
  if (!ownerObject.IsInvalid() && ownerObject.GetTableId() != eCharacters)
    mode = GameInt(*this, GameObjectTextStartMode);
  // The text runs from the row view's own start: this start stops it first,
  // which tells the "textStopped" handler.
  Start(mode);

  fPaused = false;
  SetBool(ActiveTextBackground, background, eSetIfChanged);
  SetInt(ActiveTextAlignment, alignment, eSetIfChanged);

  fSpeaker = speaker;
  SetLinkIfChanged(ActiveTextOwner,
                   speaker != nullptr ? static_cast<const TBrindlemarObject&>(*speaker) : ownerObject);
  if (!IsRunning())
    return;
  if (!gStartedHandler.empty())
    CallLuaEventHandler(gStartedHandler, this);
  // A background text lets a walking speaker walk on.
  if (speaker != nullptr && (!speaker->IsWalking() || !background))
  {
    speaker->StopWalking(false);
    speaker->PlayTalkAnimation();
  }
}

// ---- Parts, layout and position ----

void TGText::Stop()
{
  if (IsRunning() && !gStoppedHandler.empty())
    CallLuaEventHandler(gStoppedHandler, this);
  TSText::Stop();
  if (fSpeaker != nullptr)
  {
    fSpeaker->StopTalkAnimation();
    fSpeaker = nullptr;
    SetLinkIfChanged(ActiveTextOwner, TBrindlemarObject());
  }
  if (fOwner != nullptr)
  {
    TTextOwner* owner = fOwner;
    fOwner = nullptr;
    owner->OnTextRemoved(this);
  }
}

void TGText::NextPart()
{
  TSText::NextPart();
  fPositionSet = false;
  if (!GetString(ActiveTextCurrentPart).empty())
    Layout();
}

wxString TGText::GetShownPart() const
{
  wxString part = GetString(ActiveTextCurrentPart);
  part.Replace("<br/>", "\n");
  return part;
}

TFontManager* TGText::SelectFont() const
{
  TGameControl* control = GetGameControl();
  TFontManager* fonts = control != nullptr ? control->GetFontManager() : nullptr;
  if (fonts != nullptr)
    fonts->SelectFont(GetLink(ActiveTextFont));
  return fonts;
}

void TGText::Layout()
{
  fLines.Clear();
  fLineWidths.clear();
  TFontManager* fonts = SelectFont();
  if (fonts == nullptr)
    return;
  fonts->WrapText(GetShownPart(), fLines);
  for (const wxString& line : fLines)
    fLineWidths.push_back(fonts->GetTextSize(line).width);
}

void TGText::UpdatePosition()
{
  if (!gPositionHook.empty() && CallLuaBoolHook(gPositionHook, this))
    return;
  if (fSpeaker == nullptr)
    return;
  fPositionSet = true;
  TGameControl* control = GetGameControl();
  TFontManager* fonts = SelectFont();
  if (control == nullptr || fonts == nullptr)
    return;

  const TTextSize size = fonts->GetLinesSize(fLines);
  const THScene& scene = control->GetScene();
  TRect area;
  if (GetBool(ActiveTextBackground))
  {
    area = scene.GetScrollBounds();
  }
  else
  {
    const TPoint scroll = scene.GetScrollPosition();
    area = {scroll.x, scroll.y, 0, 0};
    scene.GetViewSize(area.width, area.height);
  }
  const TPoint corner = PlaceTextBlock(fSpeaker->GetBounds(), size.width, size.height, area);
  SetPoint(ActiveTextPosition, {corner.x + size.width / 2, corner.y}, eSetIfChanged);
}

void TGText::Paint(float alpha)
{
  if (fPaused)
    return;
  TGameControl* control = GetGameControl();
  if (control == nullptr || SelectFont() == nullptr || GetShownPart().empty())
    return;
  if (fSpeaker != nullptr)
  {
    // A speaker outside the shown scene keeps its text, unseen.
    if (!(fSpeaker->GetLink(CharacterCurrentScene) ==
          static_cast<const TBrindlemarObject&>(control->GetScene())))
      return;
    if (fSpeaker->IsWalking() || !fPositionSet)
      UpdatePosition();
    alpha = fSpeaker->GetAlpha();
  }
  else
  {
    // Only the script's hook can place a text without a speaker.
    UpdatePosition();
  }
  // The hook may have drawn with another font.
  TFontManager* fonts = SelectFont();
  fonts->DrawLines(fLines, fLineWidths, GetInt(ActiveTextAlignment), GetPoint(ActiveTextPosition), alpha);
}

// ---- Savegames and menus ----

void TGText::StoreElapsedTime()
{
  int32_t elapsed = GetDisplayWatch().Elapsed();
  // A part that began in the menu has shown for no time yet.
  if (fPaused)
    elapsed = std::max(elapsed - MenuWatch().Elapsed(), 0);
  SetInt(ActiveTextElapsed, elapsed, eSetIfChangedQuietly);
}

void TGText::RestoreAfterLoad()
{
  fPositionSet = false;
  fPaused = false;
  // A damaged negative time counts as none.
  GetDisplayWatch().Restart();
  GetDisplayWatch().Shift(-std::max(GetInt(ActiveTextElapsed), 0));
  fSpeaker = nullptr;
  const TBrindlemarObject owner = GetLink(ActiveTextOwner);
  TGameControl* control = GetGameControl();
  if (control != nullptr && !owner.IsInvalid() && owner.GetTableId() == eCharacters)
    fSpeaker = control->FindCharacter(owner);
  Layout();
}

void TGText::ContinueAfterMenu(int32_t menuMs)
{
  if (!fPaused)
    return;
  if (fSpeaker != nullptr && !fSpeaker->IsWalking())
    fSpeaker->PlayTalkAnimation();
  fPaused = false;
  // The texts go on to their next parts while the menu is shown: of a part
  // that began in the menu, only the time since it began is taken out.
  GetDisplayWatch().Shift(std::min(menuMs, std::max(GetDisplayWatch().Elapsed(), 0)));
}

// ---- THText ----

THText::THText(const TBrindlemarObject& activeText, const TBrindlemarObject& text, TGCharacter* speaker,
               const TBrindlemarObject& ownerObject, int alignment, const TBrindlemarObject& font,
               const TPoint& position, bool background, bool timed)
  : TGText(activeText, text, speaker, ownerObject, alignment, font, position, background, timed)
{
  AddEventHandler(this, CHANGE_KIND_FIELD);
}

THText::THText(const TBrindlemarObject& activeText)
  : TGText(activeText)
{
  AddEventHandler(this, CHANGE_KIND_FIELD);
}

THText::~THText()
{
  RemoveEventHandler(this);
}

void THText::OnFieldChanged(int, int, TBrindlemarObject*)
{
}

// ---- The displayed-text list ----

const std::vector<TGText*>& GetDisplayedTexts()
{
  return gTexts;
}

void PauseTextsForMenu()
{
  for (TGText* text : gTexts)
    text->PauseForMenu();
  MenuWatch().Restart();
}

void ContinueTextsAfterMenu()
{
  const int32_t menuMs = MenuWatch().Elapsed();
  ForEachText([menuMs](TGText* text) { text->ContinueAfterMenu(menuMs); });
}

void StartTalkAnimationsInScene(const TBrindlemarObject& scene)
{
  ForEachText(
      [&scene](TGText* text)
      {
        TGCharacter* speaker = text->GetCharacter();
        if (speaker != nullptr && !speaker->IsWalking() && speaker->GetLink(CharacterCurrentScene) == scene)
          speaker->PlayTalkAnimation();
      });
}

void SetTextStartedHandler(const wxString& name)
{
  gStartedHandler = name;
}

void SetTextStoppedHandler(const wxString& name)
{
  gStoppedHandler = name;
}

void SetTextPositionHook(const wxString& name)
{
  gPositionHook = name;
}
