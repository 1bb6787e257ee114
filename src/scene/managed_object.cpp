// The managed-object base: defaults of the virtual operations, fades, the
// owner roles and the interaction algorithm.
//
// Matching never tests a condition: an action matches by its execution
// type, its command and its item alone. The character turns to the object
// and the action starts only for an action that matched.
#include "scene/managed_object.h"

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_action.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/g_animation.h"
#include "game/running_actions.h"
#include "graphics/picture_io.h"
#include "platform/log.h"
#include "scene/cursor_target.h"
#include "scene/scene.h"
#include "scene/text.h"

#include <algorithm>

namespace
{

bool HasItem(const TInteractionEvent& event)
{
  return !event.item.IsInvalid();
}

bool IsEnterOrLeave(int kind)
{
  return kind == INTERACTION_CURSOR_ENTERS || kind == INTERACTION_CURSOR_LEAVES;
}

// Searched types after which the character, away from the object, turns to
// face it when the game asks for that (game field 582).
bool TurnsCharacter(int searchedType)
{
  // 13, 15 and 16 are the menu types ClassifyInteraction searches for double clicks, holds and
  // right clicks; 18, 19 and 20 are left-click types.
  switch (searchedType)
  {
  case 13:
  case 15:
  case 16:
  case 18:
  case 19:
  case 20:
    return true;
  default:
    return false;
  }
}

// The command of the action matches the event's: the command button itself,
// or one of the commands a combined command button stands for.
bool CommandMatches(const TTButton& actionCommand, const TBrindlemarObject& eventCommand)
{
  // A plain command button matches only itself; otherwise each command linked from its
  // ButtonCommands list is compared, so a combined button matches any command it names.
  if (actionCommand.IsCommandButton() && actionCommand == eventCommand)
    return true;
  TBrindlemarObjectList commands;
  actionCommand.GetSortedLinkList(ButtonCommands, commands);
  for (const TBrindlemarObject& command : commands)
  {
    if (command == eventCommand)
      return true;
  }
  return false;
}

TCursorTarget* CursorTargetOfGame()
{
  TGameControl* control = GetGameControl();
  // Without a game control there is no cursor target, and callers skip their cursor-target step.
  return control != nullptr ? &control->GetCursorTarget() : nullptr;
}

} // namespace

TManagedObject::TManagedObject() = default;

TManagedObject::TManagedObject(const TBrindlemarObject& row)
  : TBrindlemarObject(row)
{
}

TManagedObject::~TManagedObject()
{
  HideCurrentAnimation();
  std::vector<TGAnimation*> owned;
  // The owned list is moved into a local vector before each animation drops this owner, so the
  // loop stays valid even if RemoveOwner leads back into OnAnimationRemoved, which erases from the
  // member list.
  owned.swap(fOwnedAnimations);
  for (TGAnimation* animation : owned)
    animation->RemoveOwner(this);
  if (fCurrentText != nullptr)
  {
    TGText* text = fCurrentText;
    // The member is cleared before ForgetOwner, so a call back into OnTextRemoved finds nothing
    // left to clear.
    fCurrentText = nullptr;
    text->ForgetOwner(this);
  }
}

// ---- Interaction ----

void TManagedObject::HandleInteraction(const TInteractionEvent& event)
{
  BeforeInteraction(event);

  TInteractionResult result;
  std::vector<int> types;
  ClassifyInteraction(event, types, result);

  TGCharacter* character = event.character;
  // Enter and leave events never align the character, and neither do objects that act in place.
  if (!IsEnterOrLeave(event.kind) && !fActsInPlace && character != nullptr && HasSamePosition(character))
    AlignCharacter(character);

  TBrindlemarObject game = GetGameObject();
  // The active command is noted before any action runs, so a command change made by the actions
  // can be detected afterwards.
  const TBrindlemarObject commandBefore = game.GetLink(GameActiveCommand);

  TBrindlemarObjectList actions;
  GetActions(actions);
  FindMatchingAction(actions, types, event, result);

  // A double click or a hold without an action of its own falls back to
  // the left-click actions.
  if (!result.started && !result.deferred &&
      (event.kind == INTERACTION_DOUBLE_CLICK || event.kind == INTERACTION_HOLD_RELEASE))
  {
    // The fallback rebuilds the event as a left click and classifies it again, which replaces the
    // searched types and the comment, drop and at-object flags.
    TInteractionEvent click(INTERACTION_LEFT_CLICK, event.command, event.item, event.itemInUse, character);
    ClassifyInteraction(click, types, result);
    FindMatchingAction(actions, types, click, result);
  }

  // Nothing on this object: the used item's own actions for the types that
  // name both objects, with this object as the item.
  if (!result.started && !result.deferred && HasItem(event) && fSearchesItemActions)
  {
    // Example: a left click with the item in use searches 3, 25, 20, 26; 3 maps to 27, 25 and 20
    // to 28, 26, while 25 and 26 add nothing.
    std::vector<int> itemTypes;
    for (int type : types)
    {
      switch (type)
      {
      case 3:
        itemTypes.insert(itemTypes.end(), {27, 25});
        break;
      case 20:
        itemTypes.insert(itemTypes.end(), {28, 26});
        break;
      case 11:
        itemTypes.insert(itemTypes.end(), {23, 21});
        break;
      case 19:
        itemTypes.insert(itemTypes.end(), {24, 22});
        break;
      default:
        break;
      }
    }
    if (!itemTypes.empty())
    {
      TBrindlemarObjectList itemActions;
      event.item.GetSortedLinkList(ObjectActions, itemActions);
      const TBrindlemarObject& self = *this;
      // This object takes the event's item place, so an action of the used item matches when its
      // item link names this object.
      TInteractionEvent itemEvent(event.kind, event.command, self, event.itemInUse, character);
      FindMatchingAction(itemActions, itemTypes, itemEvent, result);
    }
  }

  // A changed active command makes AfterInteraction stop before clearing the used item or
  // resetting the command.
  result.commandChanged = !(game.GetLink(GameActiveCommand) == commandBefore);

  // Objects that skip the after-interaction step, and any interaction in a menu scene, get no
  // comment, walk or reset.
  if (!fSkipsAfterInteraction && !IsShownSceneMenu())
    AfterInteraction(event, result);
}

void TManagedObject::ClassifyInteraction(const TInteractionEvent& event, std::vector<int>& types,
                                         TInteractionResult& result)
{
  types.clear();
  const bool menu = IsShownSceneMenu();
  result.commentIfUnhandled = false;
  result.itemDropped = false;
  result.enterOrLeave = false;
  // The character counts as at the object when both interaction positions are equal; objects
  // acting in place always count as reached.
  result.atObject = fActsInPlace || (event.character != nullptr && HasSamePosition(event.character));

  switch (event.kind)
  {
  case INTERACTION_DOUBLE_CLICK:
    types.push_back(menu ? 13 : 12);
    break;
  case INTERACTION_HOLD_RELEASE:
    types.push_back(menu ? 15 : 14);
    break;
  case INTERACTION_RIGHT_CLICK:
    types.push_back(menu ? 16 : 0);
    break;
  case INTERACTION_LEFT_CLICK:
    // Type 7 is searched for every left click; in a menu scene it is the only one.
    types.push_back(7);
    if (menu)
      break;
    result.commentIfUnhandled = result.atObject;
    if (!HasItem(event))
    {
      // Without an item, 10 and 18 stand for execution types 6 and 17 with no item on the action.
      types.insert(types.end(), {10, 18});
    }
    else if (event.itemInUse)
    {
      // An item already in use is being dropped on this object, which AfterInteraction uses to
      // offer a takeover.
      result.itemDropped = true;
      types.insert(types.end(), {3, 25, 20, 26});
    }
    else
    {
      // An item that is held but not yet in use searches the command-and-item types.
      types.insert(types.end(), {11, 21, 19, 22});
    }
    break;
  case INTERACTION_CURSOR_ENTERS:
    types.push_back(1);
    result.enterOrLeave = true;
    result.commentIfUnhandled = false;
    break;
  case INTERACTION_CURSOR_LEAVES:
    types.push_back(2);
    result.enterOrLeave = true;
    result.commentIfUnhandled = false;
    break;
  default:
    break;
  }

  // A default command without an item never leads to a comment, even when the object was reached.
  if (menu || (event.command.IsDefaultCommand() && !HasItem(event)))
    result.commentIfUnhandled = false;
}

void TManagedObject::FindMatchingAction(const TBrindlemarObjectList& actions, const std::vector<int>& types,
                                        const TInteractionEvent& event, TInteractionResult& result)
{
  // Only started and deferred are reset on each pass; anyItem and matchedType keep values set by
  // an earlier pass.
  result.started = false;
  result.deferred = false;
  bool done = false;
  for (const TBrindlemarObject& action : actions)
  {
    if (done)
      break;
    const int actionType = action.GetInt(ActionExecutionType);
    const TBrindlemarObject actionItem = action.GetLink(ActionItem);
    const TTButton actionCommand(action.GetLink(ActionCommand));
    // A wildcard item link matches any event item; noItem holds only for an empty link that is not
    // the wildcard.
    const bool wildcard = actionItem.IsAny();
    const bool noItem = !wildcard && actionItem.IsInvalid();
    const bool commandMatches = CommandMatches(actionCommand, event.command);
    const bool itemMatches = wildcard || actionItem == event.item;

    for (int searched : types)
    {
      if (done)
        break;
      bool match = false;
      switch (searched)
      {
      case 3:
      case 20:
      case 25:
      case 26:
      case 27:
      case 28:
        // These item types match by execution type and item alone, without the command; only 25 to
        // 28 record a wildcard match.
        match = actionType == searched && itemMatches;
        if (match && searched >= 25 && wildcard)
          result.anyItem = true;
        break;
      case 10:
        // Searched 10 and 11 both look for execution type 6; 10 wants an action without an item,
        // 11 one whose item matches.
        match = actionType == 6 && commandMatches && noItem;
        break;
      case 18:
        match = actionType == 17 && commandMatches && noItem;
        break;
      case 11:
        match = actionType == 6 && commandMatches && itemMatches;
        break;
      case 19:
        match = actionType == 17 && commandMatches && itemMatches;
        break;
      case 21:
      case 22:
      case 23:
      case 24:
        match = actionType == searched && commandMatches && itemMatches;
        if (match && wildcard)
          result.anyItem = true;
        break;
      default:
        // All other searched types, such as 0, 1, 2, 7 and 12 to 16, match on the execution type
        // alone.
        match = actionType == searched;
        break;
      }
      if (!match)
        continue;

      done = true;
      result.matchedType = actionType;
      // A direct execution type starts even when the character is away from the object.
      if (result.atObject || TTAction::IsDirectExecutionType(searched))
        result.started = true;
      else if (wildcard)
        done = false; // remembered only: a more specific action may follow
      else
        result.deferred = true;

      TGCharacter* character = event.character;
      // The turn happens for every match, deferred ones included; an object at (300,200) and a
      // character at (100,200) give the vector (200,0).
      if (character != nullptr && !fActsInPlace && TurnsCharacter(searched) &&
          GetGameObject().GetBool(GameBool582))
      {
        character->StopWalking(true);
        const TPoint& from = character->GetInteractionPosition();
        const int direction = DirectionFromVector(static_cast<float>(fInteractionPosition.x - from.x),
                                                  static_cast<float>(fInteractionPosition.y - from.y));
        character->SetInt(CharacterDirection, direction, eSetAlways);
      }
      // The action starts only once the character is at the object or the type executes directly;
      // a deferred match waits for the walk.
      if (result.started)
        StartAction(action);
    }
  }
}

void TManagedObject::AfterInteraction(const TInteractionEvent& event, const TInteractionResult& result)
{
  TGCharacter* character = event.character;
  if (!result.started)
  {
    if (result.commentIfUnhandled)
    {
      // The object may take the item over (a character given an item); it
      // is asked only for a command that hands items over or a dropped
      // item, and then nobody comments.
      const bool handsOver = event.command.GetInt(ButtonInt612) == 2 || result.itemDropped;
      const bool takenOver = handsOver && HasItem(event) && TakeOverInteraction(event);
      if (!takenOver && character != nullptr)
        character->SayRandomComment(event.command);
    }
    else if (!result.enterOrLeave && !result.atObject && character != nullptr)
    {
      // The destination link makes the character walk to this object, and the event kind is kept
      // by the cursor target.
      SendCharacterTo(character, event.kind);
    }
  }

  TBrindlemarObject game = GetGameObject();
  const int rule = game.GetInt(GameUsedItemReset);
  if (result.commandChanged)
    return;
  // Only a started action that is not an enter or leave, or an unhandled interaction that would
  // comment, goes on to clear the used item and reset the command.
  const bool goesOn =
      (result.started && !result.enterOrLeave) || (!result.started && result.commentIfUnhandled);
  if (!goesOn)
    return;

  // A held item that was not yet in use is cleared as the game's used item once the interaction
  // went on.
  if (!event.itemInUse && HasItem(event))
    game.ClearLink(GameUsedItem, true);

  // Rule 0 resets after any interaction unless a wildcard item action matched; rule 2 resets only
  // after a started action; any other value never resets.
  const bool reset =
      (result.started && (rule == 0 || rule == 2)) || (!result.started && !result.anyItem && rule == 0);
  if (!reset)
    return;
  // The command's parent row is the panel; its active command falls back to the panel's default
  // command, or is cleared when there is none.
  TBrindlemarObject panel = event.command.GetParent();
  if (!panel.IsInvalid())
  {
    const TBrindlemarObject defaultCommand = panel.GetLink(InterfaceDefaultCommand);
    if (defaultCommand.IsInvalid())
      panel.ClearLink(InterfaceActiveCommand, true);
    else
      panel.SetLink(InterfaceActiveCommand, defaultCommand, true);
  }
  if (event.itemInUse)
  {
    if (TCursorTarget* target = CursorTargetOfGame())
      target->DropUsedItem(true);
  }
}

// ---- Default virtual operations ----

bool TManagedObject::HitTestFor(const TPoint& point, const TTargetFilter&)
{
  return HitTest(point);
}

bool TManagedObject::HitTest(const TPoint& point)
{
  if (!fVisible)
    return false;
  const TRect& r = fPolygonBounds;
  // The bounding rectangle rejects far points before the polygon test; its right and bottom edges
  // are exclusive, so x 10 with width 5 accepts 10 to 14.
  if (point.x < r.x || point.y < r.y || point.x - r.x >= r.width || point.y - r.y >= r.height)
    return false;
  return PointInPolygonSet(point, fPolygons);
}

bool TManagedObject::AllowsWalkTo() const
{
  return false;
}

bool TManagedObject::HasSamePosition(const TManagedObject* other) const
{
  return other != nullptr && other->fInteractionPosition == fInteractionPosition;
}

void TManagedObject::AlignCharacter(TGCharacter*)
{
}

void TManagedObject::SendCharacterTo(TGCharacter* character, int eventKind)
{
  if (character == nullptr)
    return;
  const TBrindlemarObject& self = *this;
  character->SetLink(CharacterDestinationObject, self, true);
  if (TCursorTarget* target = CursorTargetOfGame())
    target->StoreInteraction(eventKind);
}

int TManagedObject::GetDrawOrder() const
{
  return fDrawOrder;
}

void TManagedObject::SetVisible(bool show)
{
  if (!show)
    HideCurrentAnimation();
  fVisible = show;
}

void TManagedObject::SetActive(bool)
{
}

void TManagedObject::Paint()
{
  const int colour = static_cast<int>(fDrawColour);
  if (fVisible)
  {
    // The fade steps only while the object is visible, but its stopwatch keeps running, so a fade
    // that ran out while hidden lands on its target at the next visible paint.
    StepFade();
    // An animation without a valid frame or a model falls back to the static picture.
    if (fCurrentAnimation != nullptr && (fCurrentAnimation->HasValidFrame() || fCurrentAnimation->HasModel()))
      fCurrentAnimation->Draw(fAlpha, colour, GetDirection());
    else if (fCurrentPicture != nullptr)
      fCurrentPicture->Draw(fAlpha, colour);
    if (fCurrentText != nullptr)
    {
      fCurrentText->Update();
      // The update may end the text, which then leaves this object.
      if (fCurrentText != nullptr)
        fCurrentText->Paint(fAlpha);
    }
  }
  // Owned animations are drawn from a copy of the list, even for a hidden object, at full opacity
  // and with no direction.
  const std::vector<TGAnimation*> owned = fOwnedAnimations;
  for (TGAnimation* animation : owned)
  {
    if (animation->HasValidFrame())
      animation->Draw(1.0f, colour, -1);
  }
}

void TManagedObject::ShowMarker(bool)
{
}

void TManagedObject::ReleaseGraphics()
{
  if (fCurrentPicture != nullptr)
    fCurrentPicture->ReleaseTexture();
  if (fCurrentAnimation != nullptr)
    fCurrentAnimation->UnloadFrameTextures();
}

wxString TManagedObject::GetDisplayName() const
{
  return wxString();
}

void TManagedObject::AddAnimation(TGAnimation* animation)
{
  AddAnimationWithDefault(animation, ObjectDefaultAnimation);
}

void TManagedObject::RestoreState()
{
}

void TManagedObject::StoreState()
{
}

void TManagedObject::BeforeInteraction(const TInteractionEvent&)
{
}

void TManagedObject::StoreAlpha()
{
}

int TManagedObject::GetDirection() const
{
  return -1;
}

void TManagedObject::GetActions(TBrindlemarObjectList&) const
{
}

bool TManagedObject::TakeOverInteraction(const TInteractionEvent&)
{
  return false;
}

// ---- Owner roles ----

void TManagedObject::OnAnimationRemoved(TGAnimation* animation)
{
  if (fCurrentAnimation == animation)
    fCurrentAnimation = nullptr;
  std::erase(fOwnedAnimations, animation);
}

wxString TManagedObject::GetOwnerName() const
{
  return GetName();
}

TObjectId TManagedObject::GetOwnerId() const
{
  return GetId();
}

void TManagedObject::OnTextRemoved(TGText* text)
{
  if (fCurrentText == text)
    fCurrentText = nullptr;
}

// ---- Non-virtual operations ----

void TManagedObject::LoadPolygon(const std::vector<TPoint>& points)
{
  // A polygon border that fails to build is only logged; the bounds are still taken from whatever
  // polygon set results.
  if (!BuildPolygonSet(points, fPolygons))
    wxLogWarning("Illegal polygon border for object '%s' (id: %d)", GetNamePath(3), GetObjectId());
  fPolygonBounds = BoundingRect(fPolygons);
}

bool TManagedObject::CompareDrawOrder(const TManagedObject* a, const TManagedObject* b)
{
  return a->GetDrawOrder() < b->GetDrawOrder();
}

bool TManagedObject::HasCharacterAnimation() const
{
  // An animation counts as a character animation when its definition's parent row belongs to the
  // Outfits table.
  return fCurrentAnimation != nullptr &&
         fCurrentAnimation->GetDefinition().GetParent().GetTableId() == eOutfits;
}

void TManagedObject::SetCurrentText(TGText* text)
{
  fCurrentText = text;
  if (text != nullptr)
    text->SetOwner(this);
}

void TManagedObject::FadeTo(int percent, int durationMs)
{
  // Example: FadeTo(150, 0) clamps to 100 and sets the opacity to 1.0 at once, because the elapsed
  // time is never below a zero duration.
  percent = std::clamp(percent, 0, 100);
  fFadeStartAlpha = fAlpha;
  fFadeDuration = durationMs;
  fFadeTargetAlpha = static_cast<float>(percent / 100.0);
  if (durationMs == 0)
    StepFade();
  // The stopwatch restarts after the immediate step, so later steps of a timed fade measure from
  // this call.
  fFadeTimer.Restart();
}

void TManagedObject::StepFade()
{
  if (fAlpha == fFadeTargetAlpha)
    return;
  // Example: from 1.0 to 0.0 over 1000 ms, 250 ms elapsed gives 250 / 1000 × (0.0 − 1.0) + 1.0 =
  // 0.75.
  const int32_t elapsed = std::max(fFadeTimer.Elapsed(), 0);
  if (elapsed < fFadeDuration)
    fAlpha = static_cast<float>(static_cast<double>(elapsed) / fFadeDuration *
                                    (fFadeTargetAlpha - fFadeStartAlpha) +
                                fFadeStartAlpha);
  else
    fAlpha = fFadeTargetAlpha;
  StoreAlpha();
}

void TManagedObject::ForgetAnimations()
{
  HideCurrentAnimation();
  // Unlike ReleaseAllAnimations, the owned animations are only dropped from the list, neither
  // hidden nor told.
  fOwnedAnimations.clear();
}

void TManagedObject::ReleaseAllAnimations()
{
  HideCurrentAnimation();
  std::vector<TGAnimation*> owned;
  owned.swap(fOwnedAnimations);
  for (TGAnimation* animation : owned)
    HideAnimation(animation, nullptr);
}

void TManagedObject::HideCurrentAnimation()
{
  TGAnimation* animation = fCurrentAnimation;
  // The member is cleared before HideAnimation, so any call back into OnAnimationRemoved finds
  // nothing to clear.
  fCurrentAnimation = nullptr;
  if (animation != nullptr)
    HideAnimation(animation, this);
}

void TManagedObject::AddAnimationWithDefault(TGAnimation* animation, int defaultAnimationField)
{
  if (animation == nullptr)
    return;
  // An animation of the default definition becomes the current one and replaces any other; every
  // other animation is kept once in the owned list.
  if (animation->GetDefinition() == GetLink(defaultAnimationField))
  {
    if (fCurrentAnimation != animation)
      HideCurrentAnimation();
    fCurrentAnimation = animation;
    return;
  }
  if (std::find(fOwnedAnimations.begin(), fOwnedAnimations.end(), animation) == fOwnedAnimations.end())
    fOwnedAnimations.push_back(animation);
}

TGScene* TManagedObject::GetShownScene()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? &control->GetScene() : nullptr;
}

bool TManagedObject::IsShownSceneMenu()
{
  const TGScene* scene = GetShownScene();
  return scene != nullptr && scene->GetBool(SceneIsMenu);
}

TBrindlemarObject TManagedObject::GetGameObject() const
{
  // The game row comes from the object's container first, then from the game control's data; with
  // neither, an invalid row is returned.
  if (TBrindlemar* container = GetContainer())
    return container->GetGameObject();
  TGameControl* control = GetGameControl();
  if (control != nullptr && control->GetGameData() != nullptr)
    return control->GetGameData()->GetGameObject();
  return TBrindlemarObject();
}
