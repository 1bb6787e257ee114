// The upgrade of project data from older data versions (99 and later) to the
// current one: every change that the data format went through, as a list of
// steps that each run when the version read lies in their range, in the
// order of the versions. The reader has put the values of fields that the
// current version no longer has into legacy blocks; the steps carry them
// over before the type groups are rebuilt for the current version.
//
// Unless a step says otherwise, values are set only when they differ and
// without telling anyone, and links are set without notification. Every step
// reads the old values it needs before it assigns new ones, and never walks a
// link list that it changes: it walks a copy.
#include "data/brindlemar.h"

#include "data/brindlemar_game.h"
#include "data/brindlemar_load_completion.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/tt_dialog_part.h"

#include <wx/log.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace
{

// The oldest data version that can be upgraded.
constexpr int kOldestVersion = 99;

// Action-part commands of the current version that the steps name.
enum TCommand
{
  eCmdChangeSceneMusic = 59,
  eCmdPause = 30,
  eCmdSendCharacterToObject = 31,
  eCmdSendCharacterToPosition = 47,
  eCmdSetActiveCommand = 45,
  eCmdShowHideInterface = 56,
  eCmdSetInterface = 90,
  eCmdIfActiveCommand = 95,
  eCmdIfCurrentObject = 103,
  eCmdSetButtonActive = 105,
  eCmdFadeInterface = 112,
  eCmdIfSavegameExists = 123,
  eCmdSetAnimationPosition = 152,
};

// Every command number of every version lies below this.
constexpr int kCommandLimit = 256;

// ---------------------------------------------------------------------------
// Walking the rows.

TBrindlemarObjectList Rows(const TBrindlemar& container, int tableId)
{
  TBrindlemarObjectList rows;
  container.GetObjects(tableId, rows, false);
  return rows;
}

// Calls the function with every row the table has when the walk starts, in
// the table's order, without copying handles. The function may create rows
// (they are appended and not visited) but must not delete rows of the table:
// steps that delete walk a copy (Rows).
template <typename TFunction> void ForEachRow(const TBrindlemar& container, int tableId, TFunction&& function)
{
  const TTable* table = container.GetTable(tableId);
  if (table == nullptr)
    return;
  const int count = table->GetObjectCount();
  for (int i = 0; i < count && i < table->GetObjectCount(); ++i)
    function(table->GetRow(size_t(i)));
}

TBrindlemarObjectList LinkList(const TBrindlemarObject& row, int fieldId, bool byIndex)
{
  TBrindlemarObjectList list;
  row.GetLinkList(fieldId, byIndex ? 1 : 0, list);
  return list;
}

// Sets a link field to what another link field held: the target, the
// any-link, or nothing.
void AssignLink(TBrindlemarObject& row, int fieldId, const TBrindlemarObject& target, bool notify)
{
  if (target.IsAny())
    row.SetLinkAny(fieldId, notify);
  else if (target.IsInvalid())
    row.ClearLink(fieldId, notify);
  else
    row.SetLink(fieldId, target, notify);
}

// Changes of plain links of many rows: each link changes at once, and the
// container's link records follow for all of them in one pass
// (ReplaceLinkRecords) instead of one sorted erase and one sorted insert per
// link, each of which moves the record list. Links that are owned or any are
// set through the row, as they have no records.
//
// Until Apply the records of the changed links name their old targets. Rows
// may be deleted meanwhile: a deleted row clears only the links that still
// point at it and drops the records that name it, and the changes of rows
// deleted meanwhile are dropped. Apart from deletions, nothing may look up
// the records of the old or new targets of changed links meanwhile.
class TLinkRetargeting
{
public:
  explicit TLinkRetargeting(TBrindlemar& container)
    : fContainer(container)
  {
  }

  // The link field of the row is to link to the target (an empty handle: no
  // target). Nothing when it links there already.
  void Set(const TBrindlemarObject& row, int fieldId, const TBrindlemarObject& target)
  {
    TLink* link = Slot(row, fieldId);
    if (link == nullptr)
      return;
    if (link->IsOwned() || link->IsAny() || target.IsAny())
    {
      TBrindlemarObject handle(row);
      AssignLink(handle, fieldId, target, false);
      return;
    }
    Change(row, *link, fieldId, target.IsInvalid() ? TObjectId() : target.GetId());
  }

  // The first link field takes the target of the second, which takes the
  // first's old target or, with clearSecond, none.
  void Exchange(const TBrindlemarObject& row, int first, int second, bool clearSecond)
  {
    TLink* a = Slot(row, first);
    TLink* b = Slot(row, second);
    if (a == nullptr || b == nullptr)
      return;
    if (a->IsOwned() || a->IsAny() || b->IsOwned() || b->IsAny())
    {
      const TBrindlemarObject oldA = row.GetLink(first);
      const TBrindlemarObject oldB = row.GetLink(second);
      Set(row, first, oldB);
      Set(row, second, clearSecond ? TBrindlemarObject() : oldA);
      return;
    }
    const TObjectId oldA = a->GetTarget();
    const TObjectId oldB = b->GetTarget();
    Change(row, *a, first, oldB);
    Change(row, *b, second, clearSecond ? TObjectId() : oldA);
  }

  void Apply()
  {
    if (fChanges.empty())
      return;
    std::vector<TLinkRecord> removed;
    std::vector<TLinkRecord> added;
    for (const TChange& change : fChanges)
    {
      // A handle of a deleted row is empty.
      if (change.source.IsInvalid())
        continue;
      const TObjectId source = change.source.GetId();
      if (!change.from.IsEmpty())
        removed.push_back({source, change.from, change.fieldId});
      if (!change.to.IsEmpty())
        added.push_back({source, change.to, change.fieldId});
    }
    fChanges.clear();
    // A link changed twice names its middle target on both sides.
    std::sort(removed.begin(), removed.end());
    std::sort(added.begin(), added.end());
    std::vector<TLinkRecord> netRemoved;
    std::vector<TLinkRecord> netAdded;
    std::set_difference(removed.begin(), removed.end(), added.begin(), added.end(),
                        std::back_inserter(netRemoved));
    std::set_difference(added.begin(), added.end(), removed.begin(), removed.end(),
                        std::back_inserter(netAdded));
    fContainer.ReplaceLinkRecords(std::move(netRemoved), std::move(netAdded));
  }

private:
  struct TChange
  {
    TBrindlemarObject source;
    int fieldId;
    TObjectId from;
    TObjectId to;
  };

  static TLink* Slot(const TBrindlemarObject& row, int fieldId)
  {
    TDataGroup* group = row.ValidDataGroup();
    void* slot = group == nullptr ? nullptr : group->GetValue(fieldId, eValueLink);
    return slot == nullptr ? nullptr : &ValueAsLink(slot);
  }

  void Change(const TBrindlemarObject& row, TLink& link, int fieldId, const TObjectId& to)
  {
    if (link.GetTarget() == to)
      return;
    fChanges.push_back({TBrindlemarObject(row), fieldId, link.GetTarget(), to});
    link = TLink(to, fieldId, false);
  }

  TBrindlemar& fContainer;
  std::vector<TChange> fChanges;
};

bool IsRowOf(const TBrindlemarObject& row, int tableId)
{
  return !row.IsInvalid() && row.GetTableId() == tableId;
}

// Float to int, truncated toward zero; values outside the int range (and
// NaN, which becomes 0) are held at its ends.
int32_t TruncateToInt(float value)
{
  if (std::isnan(value))
    return 0;
  if (value >= 2147483648.0f)
    return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f)
    return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

// Sums that wrap around like the 32-bit arithmetic of stored data.
int32_t WrappingAdd(int32_t a, int32_t b)
{
  return int32_t(uint32_t(a) + uint32_t(b));
}

// ---------------------------------------------------------------------------
// Command renumbering tables: an action part whose command is listed gets the
// new command and its three int parameters from the old values.

enum TParamKind : uint8_t
{
  eKeep,              // unchanged
  eValue,             // the value given
  eOldA,              // the old int A
  eOldB,              // the old int B
  eOldC,              // the old int C
  eOneWhenOldAIsZero, // 1 when the old int A is 0, else 0
  eSwapZeroOneOldA,   // 1 for an old int A of 0, 0 for 1, else the old int A
};

struct TParam
{
  TParamKind kind = eKeep;
  int32_t value = 0;
};

constexpr TParam Keep{eKeep, 0};
constexpr TParam OldA{eOldA, 0};
constexpr TParam OldB{eOldB, 0};
constexpr TParam OldC{eOldC, 0};
constexpr TParam OneWhenOldAIsZero{eOneWhenOldAIsZero, 0};
constexpr TParam SwapZeroOneOldA{eSwapZeroOneOldA, 0};
constexpr TParam Value(int32_t value)
{
  return TParam{eValue, value};
}

struct TCommandChange
{
  int32_t oldCommand;
  int32_t newCommand;
  TParam a = Keep;
  TParam b = Keep;
  TParam c = Keep;
};

struct TOldParams
{
  int32_t a;
  int32_t b;
  int32_t c;
};

int32_t ParamValue(const TParam& param, const TOldParams& old, int32_t current)
{
  switch (param.kind)
  {
  case eKeep:
    return current;
  case eValue:
    return param.value;
  case eOldA:
    return old.a;
  case eOldB:
    return old.b;
  case eOldC:
    return old.c;
  case eOneWhenOldAIsZero:
    return old.a == 0 ? 1 : 0;
  case eSwapZeroOneOldA:
    return old.a == 0 ? 1 : old.a == 1 ? 0 : old.a;
  }
  return current;
}

// Renumbers the command of a part that the table lists and moves its
// parameters.
void ChangeCommand(TBrindlemarObject& part, int32_t& command,
                   const std::array<const TCommandChange*, kCommandLimit>& byCommand)
{
  if (command < 0 || command >= kCommandLimit || byCommand[size_t(command)] == nullptr)
    return;
  const TCommandChange& change = *byCommand[size_t(command)];
  const TOldParams old{part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB), part.GetInt(ActionPartIntC)};
  part.SetInt(ActionPartCommand, change.newCommand, eSetIfChangedQuietly);
  command = change.newCommand;
  if (change.a.kind != eKeep)
    part.SetInt(ActionPartIntA, ParamValue(change.a, old, old.a), eSetIfChangedQuietly);
  if (change.b.kind != eKeep)
    part.SetInt(ActionPartIntB, ParamValue(change.b, old, old.b), eSetIfChangedQuietly);
  if (change.c.kind != eKeep)
    part.SetInt(ActionPartIntC, ParamValue(change.c, old, old.c), eSetIfChangedQuietly);
}

// A step of one command table, for one part; the table is indexed by old
// command once.
template <const auto& kTable>
void ChangeCommands(TBrindlemarObject& part, int32_t& command, TLinkRetargeting&)
{
  static const std::array<const TCommandChange*, kCommandLimit> byCommand = []
  {
    std::array<const TCommandChange*, kCommandLimit> index{};
    for (const TCommandChange& change : kTable)
      index[size_t(change.oldCommand)] = &change;
    return index;
  }();
  ChangeCommand(part, command, byCommand);
}

constexpr TCommandChange kCommands99[] = {
    {11, eCmdChangeSceneMusic},
};

constexpr TCommandChange kCommands101[] = {
    {1, 139, Value(1)},
    {2, 139, Value(0)},
    {3, 140, Value(1)},
    {4, 140, Value(0)},
};

constexpr TCommandChange kCommands102[] = {
    {31, 31, Value(0)},
    {97, 31, Value(0)},
    {47, 47, Keep, Keep, Value(0)},
    {96, 47, Keep, Keep, Value(0)},
};

constexpr TCommandChange kCommands105[] = {
    {41, 141, Value(1)},
    {42, 141, Value(0)},
    {43, 142, Value(1)},
    {44, 142, Value(0)},
    {104, eCmdPause},
    {118, 19, Keep, Value(1)},
    {119, eCmdSendCharacterToObject, Value(1)},
    {120, eCmdSendCharacterToPosition, Keep, Keep, Value(1)},
};

constexpr TCommandChange kCommands106[] = {
    {15, 148, Value(0)},
    {93, 148, Value(1)},
    {17, 150, Value(0), OldA},
    {18, 150, Value(1), OldA},
    {19, 19, Value(0), OldA, OldB},
    {20, 19, Value(1), Value(0), Value(0)},
    {21, 19, Value(1), Value(0), Value(0)},
    {23, 23, Value(0)},
    {35, 146, Value(1), OldA},
    {36, 146, Value(0), OldA},
    {62, 151, Value(0)},
    {63, 151, Value(1)},
    {64, 145, Value(1), OldA, OldB},
    {65, 145, Value(0), OldA, OldB},
    {67, 144, Value(0)},
    {68, 144, Value(1)},
    {71, 71, Keep, Keep, Value(0)},
    {74, 147, Value(0), OldA, OldB},
    {75, 147, Value(1), OldA, OldB},
    {76, 147, Value(2), OldA, OldB},
    {101, 23, Value(1)},
    {102, 71, Keep, Keep, Value(1)},
    {108, 143, Value(0), OldA, OldB},
    {109, 143, Value(1), OldA, OldB},
    {128, 149, Value(0)},
    {129, 149, Value(1)},
    {141, 141, OneWhenOldAIsZero},
    {142, 142, OneWhenOldAIsZero},
};

constexpr TCommandChange kCommands107[] = {
    {eCmdShowHideInterface, eCmdShowHideInterface, OldB, SwapZeroOneOldA},
    {eCmdFadeInterface, eCmdFadeInterface, OldC, OldA, OldB},
};

constexpr TCommandChange kCommands109[] = {
    {24, 24, OldB, OldA}, {59, 59, OldB, OldA},          {72, 72, OldB, OldA},
    {77, 77, OldB, OldA}, {139, 139, OneWhenOldAIsZero}, {140, 140, OneWhenOldAIsZero},
};

// ---------------------------------------------------------------------------
// Version 99 only.

void UpgradeVersion99(TBrindlemar& container)
{
  ForEachRow(container, eCharacters,
             [](TBrindlemarObject& row)
             {
               row.SetInt(CharacterVisibility, 100, eSetIfChangedQuietly);
               row.SetInt(CharacterTargetVisibility, 100, eSetIfChangedQuietly);
             });
  ForEachRow(container, eObjects,
             [](TBrindlemarObject& row)
             {
               row.SetInt(ObjectVisibility, 100, eSetIfChangedQuietly);
               row.SetInt(ObjectFadeTarget, 100, eSetIfChangedQuietly);
             });
  ForEachRow(container, eScenes,
             [](TBrindlemarObject& row) { row.SetInt(SceneBrightness, 100, eSetIfChangedQuietly); });
  ForEachRow(container, eButtons,
             [](TBrindlemarObject& row)
             {
               const int32_t type = row.GetInt(ButtonType);
               const int32_t newType = row.GetInt(ButtonInt153);
               const bool includesCharacter = row.GetBool(ButtonBool387);
               row.SetInt(ButtonInt612, type, eSetIfChangedQuietly);
               row.SetInt(ButtonType, newType, eSetIfChangedQuietly);
               row.SetBool(ButtonIncludesCurrentCharacter, includesCharacter, eSetIfChangedQuietly);
             });
  ForEachRow(container, eDialogParts,
             [](TBrindlemarObject& row) {
               row.SetBool(DialogPartNegateCondition, !row.GetBool(DialogPartBool219), eSetIfChangedQuietly);
             });

  // The width of a blank: that of the glyph "a".
  ForEachRow(container, eFonts,
             [](TBrindlemarObject& font)
             {
               const size_t found = font.GetString(FontAlphabet).find('a');
               const size_t index = found == wxString::npos ? 0 : found;
               TRectList rects;
               font.GetRectList(FontCharacterRects, rects);
               font.SetInt(FontSpaceWidth, index < rects.size() ? rects[index].width : 10,
                           eSetIfChangedQuietly);
             });

  TBrindlemarObject game = container.GetGameObject();
  game.SetInt(GameContainerSCount, 0, eSetIfChangedQuietly);
  game.SetInt(GameContainerCCount, 0, eSetIfChangedQuietly);
  game.SetInt(GameMoviePartCount, 0, eSetIfChangedQuietly);
  game.SetBool(GameBool642, true, eSetIfChangedQuietly);
  ForEachRow(container, eInterfaces,
             [](TBrindlemarObject& row) { row.SetBool(InterfaceShown, true, eSetIfChangedQuietly); });
  game.SetBool(GameHideInterfacesInMenus, true, eSetIfChangedQuietly);
  game.SetInt(GameBlockInteraction, 1, eSetIfChanged);
  game.SetString(GameString125, ReplaceBreakTags(game.GetString(GameString125), "<br>", "<br/>"),
                 eSetIfChanged);

  ForEachRow(container, eTextLanguages,
             [](TBrindlemarObject& row)
             {
               wxString text = row.GetString(TextLanguageText);
               if (!text.empty())
                 text = ReplaceBreakTags(text, "<br>", "<br/>");
               auto trailing = [](wxUniChar c) { return c == ' ' || c == '\n'; };
               if (text.length() > 1 && trailing(text.Last()))
               {
                 size_t end = text.length();
                 while (end > 1 && trailing(text[end - 1]))
                   --end;
                 text.Truncate(end);
               }
               row.SetString(TextLanguageText, text, eSetIfChanged);
             });

  // The hot spot moves from the cursor into its two animations.
  ForEachRow(container, eCursors,
             [](TBrindlemarObject& cursor)
             {
               const TPoint hotSpot = cursor.GetPoint(CursorHotSpot);
               for (int field : {CursorActiveAnimation, CursorInactiveAnimation})
               {
                 TBrindlemarObject animation = cursor.GetLink(field);
                 if (animation.IsInvalid())
                   continue;
                 animation.SetPoint(AnimationOrigin, hotSpot, eSetIfChanged);
                 animation.SetInt(AnimationLoops, 0, eSetIfChanged);
               }
             });
}

// ---------------------------------------------------------------------------
// Versions 100 to 110.

void UpgradeBelow101(TBrindlemar& container)
{
  TBrindlemarObject game = container.GetGameObject();
  game.SetInt(GameBlockInteraction, 0, eSetIfChangedQuietly);
  if (game.GetInt(GameHoldActionKind) == 3)
    game.SetInt(GameHoldActionKind, 4, eSetIfChangedQuietly);
}

void UpgradeBelow103(TBrindlemar& container)
{
  ForEachRow(container, eObjects,
             [](TBrindlemarObject& object)
             {
               if (!object.GetBool(ObjectIsItem))
                 return;
               for (TBrindlemarObject& action : LinkList(object, ObjectActions, false))
               {
                 const int32_t type = action.GetInt(ActionExecutionType);
                 if (type == 6)
                   action.SetInt(ActionExecutionType, 17, eSetIfChangedQuietly);
                 else if (type == 3)
                   action.SetInt(ActionExecutionType, 20, eSetIfChangedQuietly);
               }
             });
}

// The action of a dialog part moves from its old link into the link that the
// dialog part runs. When the old link owns the action, the ownership moves
// with it: clearing an owning link would delete the action.
void MoveDialogPartAction(TBrindlemarObject& part, const TBrindlemarObject& action)
{
  TDataGroup* group = part.ValidDataGroup();
  void* slot = group->GetValue(DialogPartAction, eValueLink);
  if (slot != nullptr && ValueAsLink(slot).IsOwned())
  {
    // Owned links have no link records: the old link is dropped in place
    // and the action gets its new parent field.
    ValueAsLink(slot).Reset();
    TBrindlemarObject(action).SetParentId(part.GetId(), DialogPartSecondAction);
    group->SetOwnedLink(DialogPartSecondAction, action.GetId(), true);
    return;
  }
  part.SetLink(DialogPartSecondAction, action, true);
  part.ClearLink(DialogPartAction, false);
}

void UpgradeBelow104(TBrindlemar& container)
{
  ForEachRow(container, eDialogParts,
             [](TBrindlemarObject& part)
             {
               TBrindlemarObject action = part.GetLink(DialogPartAction);
               if (action.IsInvalid())
                 return;
               action.SetName(part.GetName());
               action.SetInt(ActionExecutionType, 5, eSetIfChangedQuietly);
               MoveDialogPartAction(part, action);
             });
}

void UpgradeBelow107(TBrindlemar& container)
{
  TBrindlemarObject game = container.GetGameObject();
  const TBrindlemarObject firstCharacter = game.GetLink(GameFirstCharacter);
  TBrindlemarObjectList interfaces;
  if (!firstCharacter.IsInvalid() && firstCharacter.GetLinkList(CharacterInterfaces, 1, interfaces))
  {
    const TBrindlemarObject font = interfaces[0].GetLink(InterfaceActionTextFont);
    AssignLink(game, GameActionTextFont, font, true);
  }
  ForEachRow(container, eCursors,
             [](TBrindlemarObject& cursor)
             {
               for (int field : {CursorActiveAnimation, CursorInactiveAnimation})
               {
                 TBrindlemarObject animation = cursor.GetLink(field);
                 if (!animation.IsInvalid())
                   animation.SetBool(AnimationUseSpritePauses, true, eSetIfChangedQuietly);
               }
             });
}

void UpgradeBelow108(TBrindlemar& container)
{
  ForEachRow(container, eDialogParts,
             [](TBrindlemarObject& part) { part.SetName(TTDialogPart(part).BuildOutlineName()); });
  ForEachRow(container, eDialogs,
             [](TBrindlemarObject& dialog)
             {
               const TBrindlemarObject parent = dialog.GetParent();
               if (IsRowOf(parent, eDialogParts))
                 dialog.SetName(parent.GetName());
             });
}

// ---------------------------------------------------------------------------
// Version 110: standing animations of outfits, frame events that place the
// last sprite of object and button animations.

// The last entry of the list whose direction is the one given, or an empty
// handle.
TBrindlemarObject LastWithDirection(const TBrindlemarObjectList& animations, int direction)
{
  for (size_t i = animations.size(); i > 0; --i)
    if (animations[i - 1].GetInt(AnimationDirection) == direction)
      return animations[i - 1];
  return TBrindlemarObject();
}

TBrindlemarObject CreateStandingAnimation(TBrindlemar& container, const TBrindlemarObject& outfit,
                                          const TBrindlemarObject& model)
{
  TBrindlemarObject created;
  container.CreateObject(created, eAnimations, outfit, OutfitStandingAnimations);
  created.SetName(model.GetName());
  return created;
}

void UpgradeOutfitAnimations(TBrindlemar& container, const TBrindlemarObject& outfit)
{
  // A walk animation with a single sprite stood for the standing image of
  // its direction.
  for (const TBrindlemarObject& walk : LinkList(outfit, OutfitWalkAnimations, false))
  {
    const TSprite sprite = walk.GetSprite(AnimationSprite360);
    if (sprite.IsEmpty() || !walk.GetLink(AnimationMirrorSource).IsInvalid())
      continue;
    const int direction = walk.GetInt(AnimationDirection);
    const TPoint origin = walk.GetPoint(AnimationOrigin);
    if (!LastWithDirection(LinkList(outfit, OutfitStandingAnimations, false), direction).IsInvalid())
      continue;
    TBrindlemarObject standing = CreateStandingAnimation(container, outfit, walk);
    standing.SetSpriteList(AnimationSprites, TSpriteList{sprite}, eSetIfChangedQuietly);
    standing.SetPoint(AnimationOrigin, origin, eSetIfChangedQuietly);
    standing.SetInt(AnimationDirection, direction, eSetIfChangedQuietly);
    standing.SetInt(AnimationLoops, 0, eSetIfChangedQuietly);
    standing.SetIndex(direction);
  }
  // A walk animation that mirrors one with a single sprite gets a standing
  // animation that mirrors the standing animation of the mirrored direction.
  for (const TBrindlemarObject& walk : LinkList(outfit, OutfitWalkAnimations, false))
  {
    const TBrindlemarObject mirrored = walk.GetLink(AnimationMirrorSource);
    if (mirrored.IsInvalid() || mirrored.GetSprite(AnimationSprite360).IsEmpty())
      continue;
    const int direction = walk.GetInt(AnimationDirection);
    const int mirroredDirection = mirrored.GetInt(AnimationDirection);
    const TBrindlemarObjectList standings = LinkList(outfit, OutfitStandingAnimations, false);
    if (!LastWithDirection(standings, direction).IsInvalid())
      continue;
    const TBrindlemarObject source = LastWithDirection(standings, mirroredDirection);
    if (source.IsInvalid())
      continue;
    TBrindlemarObject standing = CreateStandingAnimation(container, outfit, walk);
    standing.SetInt(AnimationDirection, direction, eSetIfChangedQuietly);
    standing.SetLink(AnimationMirrorSource, source, true);
    standing.SetIndex(direction);
  }
  // Walk animations left without sprites and without a source are gone.
  for (TBrindlemarObject& walk : LinkList(outfit, OutfitWalkAnimations, false))
  {
    if (walk.GetListSize(AnimationSprites) == 0 && walk.GetLink(AnimationMirrorSource).IsInvalid())
      container.DeleteObject(walk);
  }
}

// The position of the last sprite of an animation of an object or a button
// becomes a frame event that sets the animation's position when that sprite
// is shown.
void AddLastSpritePosition(TBrindlemar& container, const TBrindlemarObject& animation)
{
  const TBrindlemarObject parent = animation.GetParent();
  const bool ofSceneObject = IsRowOf(parent, eObjects) && IsRowOf(parent.GetParent(), eScenes);
  if (!ofSceneObject && !IsRowOf(parent, eButtons))
    return;
  if (animation.GetBool(AnimationBool366) || animation.GetInt(AnimationLoops) == 1)
    return;
  TSpriteList sprites;
  if (animation.GetSpriteList(AnimationSprites, sprites) == 0)
    return;
  const TPoint position = sprites.back().GetPosition();
  if (position == TPoint{0, 0})
    return;
  const int last = int(sprites.size()) - 1;

  TBrindlemarObject frame;
  for (const TBrindlemarObject& candidate : LinkList(animation, AnimationFrameEvents, false))
  {
    if (candidate.GetInt(AnimationFrameIndex) == last)
    {
      frame = candidate;
      break;
    }
  }
  if (frame.IsInvalid())
  {
    container.CreateObject(frame, eAnimationFrames, animation, AnimationFrameEvents);
    frame.SetInt(AnimationFrameIndex, last, eSetIfChangedQuietly);
  }
  TBrindlemarObject action = frame.GetLink(AnimationFrameAction);
  if (action.IsInvalid())
    container.CreateObject(action, eActions, frame, AnimationFrameAction);
  TBrindlemarObject part;
  container.CreateObject(part, eActionParts, action, ActionPartList);
  part.SetInt(ActionPartCommand, eCmdSetAnimationPosition, eSetIfChangedQuietly);
  part.SetInt(ActionPartIntA, position.x, eSetIfChangedQuietly);
  part.SetInt(ActionPartIntB, position.y, eSetIfChangedQuietly);
  part.SetInt(ActionPartIntC, 1, eSetIfChangedQuietly);
  // One place at a time, so that the other parts keep their order.
  while (part.Move(eMoveUp))
  {
  }
}

void UpgradeBelow111(TBrindlemar& container)
{
  for (const TBrindlemarObject& outfit : Rows(container, eOutfits))
    UpgradeOutfitAnimations(container, outfit);
  for (const TBrindlemarObject& animation : Rows(container, eAnimations))
  {
    if (!animation.IsInvalid())
      AddLastSpritePosition(container, animation);
  }
  TBrindlemarObject game = container.GetGameObject();
  const int32_t shown = game.GetInt(GameShowActionText);
  if (shown != 0 && shown != 1 && shown != 2)
    game.SetInt(GameShowActionText, 0, eSetIfChangedQuietly);
}

void UpgradeBelow112(TBrindlemar& container)
{
  ForEachRow(container, eAnimations,
             [](TBrindlemarObject& animation)
             {
               const int mode = animation.GetBool(AnimationBool186)     ? 2
                                : animation.GetBool(AnimationBackwards) ? 1
                                                                        : 0;
               animation.SetInt(AnimationReplayMode, mode, eSetIfChangedQuietly);
             });
}

void UpgradeBelow113(TBrindlemar& container)
{
  ForEachRow(container, eAnimations,
             [](TBrindlemarObject& animation)
             {
               const TBrindlemarObject parent = animation.GetParent();
               if (!IsRowOf(parent, eOutfits) && !IsRowOf(parent, eCursors))
                 animation.SetPoint(AnimationOrigin, TPoint{0, 0}, eSetIfChangedQuietly);
             });
}

// ---------------------------------------------------------------------------
// Version 113: interfaces move from the characters to the game and get
// interface classes.

enum TInterfaceClass
{
  eClassMain = 0,
  eClassInventory = 1,
  eClassSecondary = 2,
  eClassOptions = 3,
  eClassMiscellaneous = 4,
  INTERFACE_CLASS_COUNT = 5,
};

const char* const kInterfaceClassNames[INTERFACE_CLASS_COUNT] = {
    "MainInterface", "Inventory", "SecondaryInterface", "OptionsInterface", "Miscellaneous",
};

// An interface that a character owned, its copy under the game, and the lists
// whose entries map to each other by position.
class TInterfaceMove
{
public:
  TInterfaceMove(const TBrindlemarObject& from, const TBrindlemarObject& to)
    : fFrom(from)
    , fTo(to)
  {
    for (int i = 0; i < kListCount; ++i)
    {
      from.GetSortedLinkList(kLists[i], fFromLists[i]);
      to.GetSortedLinkList(kLists[i], fToLists[i]);
    }
  }

  // Every reference that is to be redirected points at one of these.
  std::vector<TObjectId> Targets() const
  {
    std::vector<TObjectId> targets{fFrom.GetId()};
    for (const TBrindlemarObjectList& list : fFromLists)
      for (const TBrindlemarObject& entry : list)
        targets.push_back(entry.GetId());
    return targets;
  }

  // Redirects the references of one row to the old interface and what it
  // owns, by the rules of the row's table. Link fields change through the
  // retargeting, link lists at once.
  void Redirect(TBrindlemarObject& row, TLinkRetargeting& links) const
  {
    switch (row.GetTableId())
    {
    case eActionParts:
      RedirectActionPart(row, links);
      break;
    case eActions:
      RedirectLink(row, ActionCommand, {kButtons}, links);
      break;
    case eInterfaces:
      RedirectLink(row, InterfaceDefaultCommand, {kButtons}, links);
      break;
    case eObjects:
      RedirectLink(row, ObjectCondition, {kConditions}, links);
      break;
    case eButtons:
      RedirectLink(row, ButtonCondition, {kConditions}, links);
      RedirectButtonCommands(row);
      break;
    default:
      break;
    }
  }

private:
  enum TList
  {
    kButtons = 0,
    kConditions = 1,
    kValues = 2,
  };
  static constexpr int kListCount = 3;
  static constexpr int kLists[kListCount] = {InterfaceButtons, InterfaceConditions, InterfaceValues};

  // The entry of the copy's list at the position of the target in the old
  // interface's list; the target itself when it is not there. found tells
  // whether it was there; the result is empty when the copy's list is
  // shorter.
  TBrindlemarObject Map(const TBrindlemarObject& target, int list, bool& found) const
  {
    found = false;
    if (target.IsInvalid())
      return target;
    const TBrindlemarObjectList& from = fFromLists[list];
    for (size_t j = 0; j < from.size(); ++j)
    {
      if (from[j] == target)
      {
        found = true;
        return j < fToLists[list].size() ? fToLists[list][j] : TBrindlemarObject();
      }
    }
    return target;
  }

  // The target looked up in the lists in turn; a target found at a position
  // that the copy's list does not have stays.
  TBrindlemarObject MapThrough(TBrindlemarObject target, std::initializer_list<int> lists) const
  {
    for (int list : lists)
    {
      bool found = false;
      TBrindlemarObject mapped = Map(target, list, found);
      if (found && !mapped.IsInvalid())
        target = mapped;
    }
    return target;
  }

  void RedirectLink(const TBrindlemarObject& row, int fieldId, std::initializer_list<int> lists,
                    TLinkRetargeting& links) const
  {
    const TBrindlemarObject target = row.GetLink(fieldId);
    const TBrindlemarObject mapped = MapThrough(target, lists);
    if (!(mapped == target))
      links.Set(row, fieldId, mapped);
  }

  void RedirectActionPart(const TBrindlemarObject& part, TLinkRetargeting& links) const
  {
    const int32_t command = part.GetInt(ActionPartCommand);
    const TBrindlemarObject oldA = part.GetLink(ActionPartLinkA);
    TBrindlemarObject a = oldA;
    if (command == eCmdSetActiveCommand || command == eCmdIfActiveCommand || command == eCmdSetButtonActive)
      a = MapThrough(a, {kButtons});
    if ((command == eCmdShowHideInterface || command == eCmdSetInterface || command == eCmdFadeInterface) &&
        a == fFrom)
      a = fTo;
    a = MapThrough(a, {kConditions, kValues});
    if (!(a == oldA))
      links.Set(part, ActionPartLinkA, a);
    RedirectLink(part, ActionPartLinkB, {kConditions, kValues}, links);
  }

  // The command buttons of a button: entries of the old interface's buttons
  // become the copy's buttons at the same position (or are dropped when the
  // copy has fewer); the list is stored in index order when anything was
  // found.
  void RedirectButtonCommands(TBrindlemarObject& button) const
  {
    TBrindlemarObjectList commands;
    button.GetSortedLinkList(ButtonCommands, commands);
    TBrindlemarObjectList mapped;
    bool anyFound = false;
    for (const TBrindlemarObject& command : commands)
    {
      bool found = false;
      const TBrindlemarObject target = Map(command, kButtons, found);
      anyFound = anyFound || found;
      if (!target.IsInvalid())
        mapped.Add(target);
    }
    if (anyFound)
      button.SetLinkList(ButtonCommands, mapped, true);
  }

  TBrindlemarObject fFrom;
  TBrindlemarObject fTo;
  TBrindlemarObjectList fFromLists[kListCount];
  TBrindlemarObjectList fToLists[kListCount];
};

// Redirects every reference to the old interface and what it owns. The rows
// that hold such references are found through the link records (one lookup
// per target) instead of by walking every row of the tables once per
// interface.
void RedirectInterfaceReferences(TBrindlemar& container, const TInterfaceMove& move, TLinkRetargeting& links)
{
  std::vector<TLinkRecord> records;
  for (const TObjectId& target : move.Targets())
    container.GetLinksTo(target, records);
  std::vector<TObjectId> sources;
  sources.reserve(records.size());
  for (const TLinkRecord& record : records)
    sources.push_back(record.source);
  // Each row once, in a fixed order.
  std::sort(sources.begin(), sources.end(),
            [](const TObjectId& a, const TObjectId& b)
            { return a.tableId != b.tableId ? a.tableId < b.tableId : a.objectId < b.objectId; });
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  for (const TObjectId& source : sources)
  {
    TBrindlemarObject row;
    if (container.GetObject(source, row, false))
      move.Redirect(row, links);
  }
}

void UpgradeBelow114(TBrindlemar& container)
{
  TBrindlemarObject game = container.GetGameObject();
  TBrindlemarObject classes[INTERFACE_CLASS_COUNT];
  for (int i = 0; i < INTERFACE_CLASS_COUNT; ++i)
  {
    container.CreateObject(classes[i], eInterfaceClasses, game, GameInterfaceClasses);
    classes[i].SetString(InterfaceClassName, kInterfaceClassNames[i], eSetIfChanged);
  }

  // The records of the redirected links follow once, at the end: the
  // interfaces still to move are not among their old or new targets.
  TLinkRetargeting links(container);
  for (const TBrindlemarObject& character : Rows(container, eCharacters))
  {
    if (character.IsInvalid())
      continue;
    TBrindlemarObjectList moved;
    int position = 0;
    for (const TBrindlemarObject& old : LinkList(character, CharacterInterfaces, true))
    {
      // An interface deleted meanwhile (another character's) is gone.
      if (old.IsInvalid())
        continue;
      ++position;
      const bool owned = IsRowOf(old.GetParent(), eCharacters);
      TBrindlemarObject moving = old;
      if (owned)
        container.CopyObject(moving, old, game, GameInterfaces);
      moved.Add(moving);
      const int interfaceClass = position == 1   ? eClassMain
                                 : position == 2 ? eClassInventory
                                                 : eClassMiscellaneous;
      moving.SetLink(InterfaceClassLink, classes[interfaceClass], true);
      if (!owned)
        continue;
      RedirectInterfaceReferences(container, TInterfaceMove(old, moving), links);
      container.DeleteObject(old);
    }
    TBrindlemarObject(character).SetLinkList(CharacterInterfaces, moved, true);
  }

  // Showing, hiding and fading name an interface class instead of an
  // interface.
  ForEachRow(container, eActionParts,
             [&](TBrindlemarObject& part)
             {
               const int32_t command = part.GetInt(ActionPartCommand);
               if (command == eCmdShowHideInterface || command == eCmdFadeInterface)
               {
                 const int32_t oldA = part.GetInt(ActionPartIntA);
                 const int32_t oldB = part.GetInt(ActionPartIntB);
                 const int32_t oldC = part.GetInt(ActionPartIntC);
                 const TBrindlemarObject target = part.GetLink(ActionPartLinkA);
                 TBrindlemarObject interfaceClass;
                 if (target.IsInvalid())
                   interfaceClass = classes[oldA == 1   ? eClassMain
                                            : oldA == 2 ? eClassInventory
                                                        : eClassMiscellaneous];
                 else if (target.GetTableId() == eInterfaces)
                   interfaceClass = target.GetLink(InterfaceClassLink);
                 if (interfaceClass.IsInvalid())
                   interfaceClass = classes[eClassMiscellaneous];
                 links.Set(part, ActionPartLinkA, interfaceClass);
                 part.SetInt(ActionPartIntA, oldB, eSetIfChangedQuietly);
                 part.SetInt(ActionPartIntB, command == eCmdFadeInterface ? oldC : 0, eSetIfChangedQuietly);
                 part.SetInt(ActionPartIntC, 0, eSetIfChangedQuietly);
               }
               else if (command == eCmdSetInterface)
               {
                 links.Set(part, ActionPartLinkB, TBrindlemarObject());
                 part.SetInt(ActionPartIntA, 0, eSetIfChangedQuietly);
               }
             });
  links.Apply();
}

// ---------------------------------------------------------------------------
// Versions 114 to 123.

void UpgradeBelow115(TBrindlemar& container)
{
  ForEachRow(container, eCharacters,
             [](TBrindlemarObject& row) { row.SetInt(CharacterTint, -1, eSetIfChangedQuietly); });
}

void UpgradeBelow118(TBrindlemar& container)
{
  container.GetGameObject().SetInt(GameSpriteCacheSize, 40, eSetIfChangedQuietly);
}

void UpgradeBelow119(TBrindlemar& container)
{
  container.GetGameObject().SetInt(GameContainerICount, 0, eSetIfChangedQuietly);
}

void UpgradeBelow121(TBrindlemar& container)
{
  container.GetGameObject().SetInt(GameContainerOSize, 0, eSetIfChangedQuietly);
}

// ---------------------------------------------------------------------------
// Versions 126 to 153.

// Neighbours of a way point are way points, each once.
void UpgradeBelow127(TBrindlemar& container)
{
  ForEachRow(container, ePoints,
             [](TBrindlemarObject& point)
             {
               TBrindlemarObjectList neighbours;
               point.GetLinkList(PointNeighbours, 0, neighbours);
               TBrindlemarObjectList kept;
               std::vector<int> seen;
               for (const TBrindlemarObject& neighbour : neighbours)
               {
                 if (neighbour.GetTableId() != ePoints ||
                     std::find(seen.begin(), seen.end(), neighbour.GetObjectId()) != seen.end())
                   continue;
                 seen.push_back(neighbour.GetObjectId());
                 kept.Add(neighbour);
               }
               if (int(kept.size()) != point.GetListSize(PointNeighbours))
                 point.SetLinkList(PointNeighbours, kept, true);
             });
}

void UpgradeBelow129(TBrindlemar& container)
{
  container.PostLoad();
}

void UpgradeBelow131(TBrindlemar& container)
{
  for (TBrindlemarObject& animation : Rows(container, eAnimations))
  {
    if (!animation.IsInvalid() && animation.GetName() == "<TempMirroredAnimation>")
      container.DeleteObject(animation);
  }
}

void UpgradeBelow134(TBrindlemar& container)
{
  container.GetGameObject().SetBool(GameMoviesProtected, true, eSetIfChangedQuietly);
}

// Frame events of frames that the animation does not have are gone.
void UpgradeBelow135(TBrindlemar& container)
{
  for (const TBrindlemarObject& animation : Rows(container, eAnimations))
  {
    if (animation.IsInvalid())
      continue;
    const int sprites = animation.GetListSize(AnimationSprites);
    for (TBrindlemarObject& frame : LinkList(animation, AnimationFrameEvents, false))
    {
      const int index = frame.GetInt(AnimationFrameIndex);
      if (IsRowOf(frame, eAnimationFrames) && (index < 0 || index >= sprites))
        container.DeleteObject(frame);
    }
  }
}

void UpgradeBelow137(TBrindlemar& container)
{
  container.GetGameObject().SetInt(GameObjectTextStartMode, 0, eSetIfChangedQuietly);
}

void UpgradeBelow140(TBrindlemar& container)
{
  ForEachRow(container, eOutfits,
             [](TBrindlemarObject& outfit)
             {
               outfit.SetInt(OutfitModelCameraHeight, 0, eSetIfChanged);
               outfit.SetInt(OutfitModelCameraPitch, 0, eSetIfChanged);
               outfit.SetFloat(OutfitModelLightX, 1.0f, eSetIfChanged);
               outfit.SetFloat(OutfitModelLightY, 1.0f, eSetIfChanged);
               outfit.SetFloat(OutfitModelLightZ, 1.0f, eSetIfChanged);
               outfit.SetInt(OutfitModelDiffuseColor, 0x99998E, eSetIfChanged);
             });
}

void UpgradeBelow142(TBrindlemar& container)
{
  ForEachRow(container, eOutfits,
             [](TBrindlemarObject& outfit)
             {
               outfit.SetInt(OutfitModelScale, 100, eSetIfChanged);
               outfit.SetBool(OutfitModelShadow, true, eSetIfChanged);
               outfit.SetInt(OutfitModelShadowTranslucency, 20, eSetIfChanged);
               outfit.SetBool(OutfitModelToonShading, false, eSetIfChanged);
               outfit.SetInt(OutfitModelToonLevels, 3, eSetIfChanged);
               outfit.SetBool(OutfitModelContour, true, eSetIfChanged);
               outfit.SetInt(OutfitModelContourColor, 0, eSetIfChanged);
               outfit.SetInt(OutfitModelContourWidth, 20, eSetIfChanged);
             });
}

void UpgradeBelow144(TBrindlemar& container)
{
  ForEachRow(container, eOutfits,
             [](TBrindlemarObject& outfit)
             { outfit.SetInt(OutfitModelAmbientColor, 0x7F7F66, eSetIfChangedQuietly); });
}

void UpgradeBelow147(TBrindlemar& container)
{
  TBrindlemarObject game = container.GetGameObject();
  game.SetInt(GameInt731, 3, eSetIfChangedQuietly);
  game.SetInt(GamePreloadThreadBufferSize, 0x4000, eSetIfChangedQuietly);
  game.SetInt(GamePictureBufferSize, 40000, eSetIfChangedQuietly);
}

void UpgradeBelow149(TBrindlemar& container)
{
  ForEachRow(container, eCharacters,
             [](TBrindlemarObject& character) {
               character.SetPoint(CharacterInteractionPosition, TPoint{-1, -1}, eSetIfChangedQuietly);
             });
}

void UpgradeBelow152(TBrindlemar& container)
{
  ForEachRow(container, eParticles,
             [](TBrindlemarObject& particle)
             {
               const int32_t x = TruncateToInt(particle.GetFloat(ParticleSourceXFloat));
               const int32_t y = TruncateToInt(particle.GetFloat(ParticleSourceYFloat));
               particle.SetInt(ParticleSourceX, x, eSetIfChangedQuietly);
               particle.SetInt(ParticleSourceY, y, eSetIfChangedQuietly);
             });
}

void UpgradeFrom151To153(TBrindlemar& container)
{
  TBrindlemarObject game = container.GetGameObject();
  game.SetInt(GamePreallocatedTextures, WrappingAdd(game.GetInt(GameInt740), game.GetInt(GameInt739)),
              eSetIfChangedQuietly);
}

// ---------------------------------------------------------------------------
// The steps of single action parts. Each reads and writes the fields of its
// own part only.

// Version 99 only: command 11 becomes CHANGE_SCENE_MUSIC; some commands
// exchange their links, 80 takes link B into link A.
void ChangePartOfVersion99(TBrindlemarObject& part, int32_t& command, TLinkRetargeting& links)
{
  ChangeCommands<kCommands99>(part, command, links);
  const bool exchange = command == 31 || command == 50 || command == 81 || command == 97 || command == 119;
  if (!exchange && command != 80)
    return;
  links.Exchange(part, ActionPartLinkA, ActionPartLinkB, !exchange);
}

// Below 110: a pause in milliseconds gets a unit: minutes (2), seconds (1)
// or milliseconds (0).
void ChangePauseBelow110(TBrindlemarObject& part, int32_t& command, TLinkRetargeting&)
{
  if (command != eCmdPause)
    return;
  if (!part.GetLink(ActionPartLinkA).IsInvalid())
  {
    part.SetInt(ActionPartIntB, 0, eSetIfChangedQuietly);
    return;
  }
  const int32_t pause = part.GetInt(ActionPartIntA);
  if (pause % 60000 == 0)
  {
    part.SetInt(ActionPartIntA, pause / 60000, eSetIfChangedQuietly);
    part.SetInt(ActionPartIntB, 2, eSetIfChangedQuietly);
  }
  else if (pause % 1000 == 0)
  {
    part.SetInt(ActionPartIntA, pause / 1000, eSetIfChangedQuietly);
    part.SetInt(ActionPartIntB, 1, eSetIfChangedQuietly);
  }
  else
  {
    part.SetInt(ActionPartIntB, 0, eSetIfChangedQuietly);
  }
}

// Below 122 and 123: IF_SAVEGAME_EXISTS.
void ChangeSavegameTestBelow122(TBrindlemarObject& part, int32_t& command, TLinkRetargeting&)
{
  if (command == eCmdIfSavegameExists && part.GetInt(ActionPartIntA) != 0)
    part.SetInt(ActionPartIntA, 2, eSetIfChangedQuietly);
}

void ChangeSavegameTestBelow123(TBrindlemarObject& part, int32_t& command, TLinkRetargeting&)
{
  if (command != eCmdIfSavegameExists)
    return;
  const int32_t a = part.GetInt(ActionPartIntA);
  if (a > 0)
    part.SetInt(ActionPartIntA, WrappingAdd(a, 1), eSetIfChangedQuietly);
}

// Below 124: IF_CURRENT_OBJECT: the kind of object (int A) and the old
// object kind (int B) become one kind in int A.
void ChangeCurrentObjectTestBelow124(TBrindlemarObject& part, int32_t& command, TLinkRetargeting&)
{
  if (command != eCmdIfCurrentObject)
    return;
  const int32_t a = part.GetInt(ActionPartIntA);
  const int32_t b = part.GetInt(ActionPartIntB);
  const bool numbered = b >= 1 && b <= 3;
  int32_t kind = a;
  bool invalid = false;
  if (a == 0)
  {
    kind = numbered ? b + 1 : -1;
    invalid = !numbered;
  }
  else if (a == 1)
  {
    kind = numbered ? b + 1 : 0;
  }
  else if (a == 2)
  {
    kind = numbered ? -1 : 1;
    invalid = numbered;
  }
  if (invalid)
  {
    const TBrindlemarObject action = part.GetParent();
    const TBrindlemarObject owner = action.GetParent();
    wxLogWarning("IF_CURRENT_OBJECT action part (id: %d) of action '%s' (id: %d) contains invalid settings. "
                 "Action is stored in '%s' (id %d, table: %s). Please correct this settings.",
                 part.GetObjectId(), action.GetName(), action.GetObjectId(), owner.GetName(),
                 owner.GetObjectId(), part.GetContainer()->GetTableSingularName(owner.GetTableId(), false));
  }
  part.SetInt(ActionPartIntA, kind, eSetIfChangedQuietly);
  part.SetInt(ActionPartIntB, 0, eSetIfChangedQuietly);
}

struct TPartStep
{
  int from;
  int below;
  // The command is the part's, kept up to date by the steps that change it.
  void (*run)(TBrindlemarObject& part, int32_t& command, TLinkRetargeting& links);
};

constexpr int kAny = -1;

// The part steps of versions 99 to 109. The steps of other rows between
// them (items, dialog parts, the action text font, cursors, outline names)
// neither read nor write action parts, so these run first, in one pass over
// the action parts, each part going through them in version order.
const TPartStep kEarlyPartSteps[] = {
    {99, 100, ChangePartOfVersion99},          {kAny, 101, ChangeCommands<kCommands101>},
    {kAny, 102, ChangeCommands<kCommands102>}, {kAny, 105, ChangeCommands<kCommands105>},
    {kAny, 106, ChangeCommands<kCommands106>}, {kAny, 107, ChangeCommands<kCommands107>},
    {kAny, 109, ChangeCommands<kCommands109>}, {kAny, 110, ChangePauseBelow110},
};

// The part steps of versions 121 to 123, in one pass after the interfaces
// moved (the warning of IF_CURRENT_OBJECT names actions and their owners by
// the names the steps before gave them).
const TPartStep kLatePartSteps[] = {
    {kAny, 122, ChangeSavegameTestBelow122},
    {kAny, 123, ChangeSavegameTestBelow123},
    {kAny, 124, ChangeCurrentObjectTestBelow124},
};

template <size_t N> void RunPartSteps(TBrindlemar& container, int version, const TPartStep (&steps)[N])
{
  std::vector<const TPartStep*> due;
  for (const TPartStep& step : steps)
    if (version >= step.from && version < step.below)
      due.push_back(&step);
  if (due.empty())
    return;
  TLinkRetargeting links(container);
  ForEachRow(container, eActionParts,
             [&](TBrindlemarObject& part)
             {
               int32_t command = part.GetInt(ActionPartCommand);
               for (const TPartStep* step : due)
                 step->run(part, command, links);
             });
  links.Apply();
}

void UpgradeEarlyActionParts(TBrindlemar& container, int version)
{
  RunPartSteps(container, version, kEarlyPartSteps);
}

void UpgradeLateActionParts(TBrindlemar& container, int version)
{
  RunPartSteps(container, version, kLatePartSteps);
}

// ---------------------------------------------------------------------------
// The steps in the order they run. A step runs when the version read is at
// least from and below below; the two passes over the action parts check the
// range of each of their part steps themselves.

struct TUpgradeStep
{
  int from;
  int below;
  void (*run)(TBrindlemar& container, int version);
};

template <void (*kStep)(TBrindlemar&)> void Step(TBrindlemar& container, int)
{
  kStep(container);
}

const TUpgradeStep kSteps[] = {
    {kAny, 110, UpgradeEarlyActionParts},  {99, 100, Step<UpgradeVersion99>},
    {kAny, 101, Step<UpgradeBelow101>},    {kAny, 103, Step<UpgradeBelow103>},
    {kAny, 104, Step<UpgradeBelow104>},    {kAny, 107, Step<UpgradeBelow107>},
    {kAny, 108, Step<UpgradeBelow108>},    {kAny, 111, Step<UpgradeBelow111>},
    {kAny, 112, Step<UpgradeBelow112>},    {kAny, 113, Step<UpgradeBelow113>},
    {kAny, 114, Step<UpgradeBelow114>},    {kAny, 115, Step<UpgradeBelow115>},
    {kAny, 118, Step<UpgradeBelow118>},    {kAny, 119, Step<UpgradeBelow119>},
    {kAny, 121, Step<UpgradeBelow121>},    {kAny, 124, UpgradeLateActionParts},
    {kAny, 127, Step<UpgradeBelow127>},    {kAny, 129, Step<UpgradeBelow129>},
    {kAny, 131, Step<UpgradeBelow131>},    {kAny, 134, Step<UpgradeBelow134>},
    {kAny, 135, Step<UpgradeBelow135>},    {kAny, 137, Step<UpgradeBelow137>},
    {kAny, 140, Step<UpgradeBelow140>},    {kAny, 142, Step<UpgradeBelow142>},
    {kAny, 144, Step<UpgradeBelow144>},    {kAny, 147, Step<UpgradeBelow147>},
    {kAny, 149, Step<UpgradeBelow149>},    {kAny, 152, Step<UpgradeBelow152>},
    {151, 154, Step<UpgradeFrom151To153>},
};

} // namespace

bool TBrindlemar::UpdateVersion(int version, bool fullScope)
{
  if (version < kOldestVersion)
  {
    wxLogError(
        "only games in Version >= 99 are supported... (please convert your game from 2.x to 3.0 with the "
        "converter tool)");
    return false;
  }
  for (const TUpgradeStep& step : kSteps)
  {
    if (version >= step.from && version < step.below)
      step.run(*this, version);
  }
  return CompleteProjectLoad(*this, fullScope);
}
