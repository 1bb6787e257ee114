/*
 * Builds one test project in two shapes from a single function. Build with upgraded false writes
 * the version-99 shape; with true it writes the shape expected after the upgrade, so every
 * difference sits beside its counterpart. Rows that later steps link to by name are kept in the
 * rows map, and kParts resolves its link names through that map or through the interface class
 * rows, which exist only in the upgraded shape. The order of creation matters: several SetIndex
 * calls give the indices that follow from object ids in the old shape.
 */
#include "support/data/version99_project.h"

#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "support/data/old_project.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{

// Every Set call below passes this same mode.
constexpr int kSet = eSetAlways;

TSprite Sprite(const char* path, int x = 0, int y = 0)
{
  // Sprites come from a bare file name; their position defaults to (0, 0).
  TSprite sprite{wxFileName(path)};
  sprite.SetPosition({x, y});
  return sprite;
}

// A row the upgrade creates itself: with the table's defaults.
TBrindlemarObject NewRow(TBrindlemar& game, int tableId, const TBrindlemarObject& parent, int parentField)
{
  TBrindlemarObject row;
  // Rows made here get no name and keep their table's defaults, the way rows the upgrade creates
  // do.
  game.CreateObject(row, tableId, parent, parentField);
  return row;
}

struct TPart
{
  int command;
  int a;
  int b;
  int c;
  // Each link name is either a key of the rows map, "class:" followed by an entry of kClassNames,
  // or empty for no link.
  const char* linkA;
  const char* linkB;
};

// The parts of one action: the form of version 99 and the form the upgrade
// gives.
const std::pair<TPart, TPart> kParts[] = {
    {{11, 7, 8, 9, "", ""}, {59, 8, 7, 9, "", ""}},
    {{31, 7, 8, 9, "X", "Y"}, {31, 0, 8, 9, "Y", "X"}},
    {{80, 7, 8, 9, "X", "Y"}, {80, 7, 8, 9, "Y", ""}},
    {{1, 7, 8, 9, "", ""}, {139, 0, 8, 9, "", ""}},
    {{41, 7, 8, 9, "", ""}, {141, 0, 8, 9, "", ""}},
    {{104, 5000, 8, 9, "", ""}, {30, 5, 1, 9, "", ""}},
    {{20, 7, 8, 9, "", ""}, {19, 1, 0, 0, "", ""}},
    {{56, 1, 1, 9, "", ""}, {56, 0, 0, 0, "class:MainInterface", ""}},
    {{56, 7, 8, 9, "Panel", ""}, {56, 7, 0, 0, "class:MainInterface", ""}},
    {{112, 7, 8, 9, "Shared", ""}, {112, 7, 8, 0, "class:Miscellaneous", ""}},
    {{90, 7, 8, 9, "Bag", "X"}, {90, 0, 8, 9, "Bag", ""}},
    {{45, 7, 8, 9, "Look", ""}, {45, 7, 8, 9, "Look", ""}},
    {{139, 7, 8, 9, "Open", "Count"}, {139, 0, 8, 9, "Open", "Count"}},
    {{123, 1, 8, 9, "", ""}, {123, 3, 8, 9, "", ""}},
    {{103, 0, 1, 9, "", ""}, {103, 2, 0, 9, "", ""}},
};

// The order matches classes[i]: "class:Miscellaneous" resolves to classes[4], the class that
// Shared links to.
const char* const kClassNames[] = {"MainInterface", "Inventory", "SecondaryInterface", "OptionsInterface",
                                   "Miscellaneous"};

void Build(TBrindlemar& game, bool upgraded)
{
  // Keyed by row name; every name a kParts entry uses must be added before the parts loop, because
  // rows.at throws on an unknown key.
  std::map<std::string, TBrindlemarObject> rows;
  TBrindlemarObject g = game.GetGameObject();

  // The game object.
  g.SetPoint(GameSize, {640, 480}, kSet);
  // The two shapes differ only in the line-break tag, "<br>" against "<br/>".
  g.SetString(GameString125, upgraded ? "Hello<br/>world" : "Hello<br>world", kSet);
  g.SetInt(GameContainerSCount, upgraded ? 0 : 5, kSet);
  g.SetBool(GameBool642, upgraded, kSet);
  g.SetInt(GameBlockInteraction, upgraded ? 0 : 7, kSet);
  if (upgraded)
  {
    g.SetInt(GameContainerCCount, 0, kSet);
    g.SetInt(GameMoviePartCount, 0, kSet);
    g.SetBool(GameHideInterfacesInMenus, true, kSet);
    g.SetInt(GameShowActionText, 0, kSet);
    g.SetInt(GameSpriteCacheSize, 40, kSet);
    g.SetInt(GameContainerICount, 0, kSet);
    g.SetInt(GameContainerOSize, 0, kSet);
    g.SetBool(GameMoviesProtected, true, kSet);
    g.SetInt(GameInt731, 3, kSet);
    g.SetInt(GamePreloadThreadBufferSize, 16384, kSet);
    g.SetInt(GamePictureBufferSize, 40000, kSet);
  }
  // In the old shape these five stay default objects and are never linked: no old part form uses a
  // "class:" name.
  TBrindlemarObject classes[5];
  if (upgraded)
  {
    for (int i = 0; i < 5; ++i)
    {
      // The classes are created unnamed under the game object in kClassNames order, and each then
      // gets its name.
      classes[i] = NewRow(game, eInterfaceClasses, g, GameInterfaceClasses);
      classes[i].SetString(InterfaceClassName, kClassNames[i], kSet);
    }
  }

  // Texts.
  rows["X"] = AddRow(game, eTexts, "X");
  rows["Y"] = AddRow(game, eTexts, "Y");
  // The text's language row hangs under X; the old text also ends with a space and a line break
  // that the upgraded text lacks.
  AddRow(game, eTextLanguages, "X en", rows["X"], TextLanguageList)
      .SetString(TextLanguageText, upgraded ? "Hi<br/>there" : "Hi<br>there \n", kSet);

  // Characters and fonts.
  TBrindlemarObject hero = AddRow(game, eCharacters, "Hero", g, GameCharacters);
  TBrindlemarObject villain = AddRow(game, eCharacters, "Villain", g, GameCharacters);
  g.SetLink(GameFirstCharacter, hero, false);
  if (upgraded)
  {
    hero.SetPoint(CharacterInteractionPosition, {-1, -1}, kSet);
    villain.SetPoint(CharacterInteractionPosition, {-1, -1}, kSet);
  }
  TBrindlemarObject big = AddRow(game, eFonts, "Big", g, GameFonts);
  big.SetString(FontAlphabet, "xab", kSet);
  big.SetRectList(FontCharacterRects, {{0, 0, 4, 9}, {4, 0, 5, 9}, {9, 0, 6, 9}}, kSet);
  TBrindlemarObject small = AddRow(game, eFonts, "Small", g, GameFonts);
  small.SetString(FontAlphabet, "xyz", kSet);
  if (upgraded)
  {
    big.SetInt(FontSpaceWidth, 5, kSet);
    small.SetInt(FontSpaceWidth, 10, kSet);
    g.SetLink(GameActionTextFont, big, false);
  }

  // Interfaces: two the first character owns (in version 99), one of the
  // game that it lists third.
  TBrindlemarObject shared = AddRow(game, eInterfaces, "Shared", g, GameInterfaces);
  // Shared has index 7 in both shapes.
  shared.SetIndex(7);
  // In the old shape the hero owns Panel and Bag; in the upgraded shape the game owns them and the
  // hero only links to them.
  TBrindlemarObject panel = upgraded ? AddRow(game, eInterfaces, "Panel", g, GameInterfaces)
                                     : AddRow(game, eInterfaces, "Panel", hero, CharacterInterfaces);
  TBrindlemarObject bag = upgraded ? AddRow(game, eInterfaces, "Bag", g, GameInterfaces)
                                   : AddRow(game, eInterfaces, "Bag", hero, CharacterInterfaces);
  if (upgraded)
  {
    // Panel, Bag, Shared is the order of the hero's list in the old shape, with the two owned rows
    // first and the linked Shared after them.
    for (const TBrindlemarObject* listed : {&panel, &bag, &shared})
      hero.SetLink(CharacterInterfaces, *listed, false);
    // Panel gets MainInterface (0), Bag gets Inventory (1), and Shared gets Miscellaneous (4).
    panel.SetLink(InterfaceClassLink, classes[0], false);
    bag.SetLink(InterfaceClassLink, classes[1], false);
    shared.SetLink(InterfaceClassLink, classes[4], false);
  }
  else
  {
    hero.SetLink(CharacterInterfaces, shared, false);
  }
  rows["Panel"] = panel;
  rows["Bag"] = bag;
  rows["Shared"] = shared;
  panel.SetLink(InterfaceActionTextFont, big, false);
  // Look, Open and Count go into rows because the kParts link names refer to them.
  TBrindlemarObject look = rows["Look"] = AddRow(game, eButtons, "Look", panel, InterfaceButtons);
  TBrindlemarObject use = rows["Use"] = AddRow(game, eButtons, "Use", panel, InterfaceButtons);
  TBrindlemarObject open = rows["Open"] = AddRow(game, eConditions, "Open", panel, InterfaceConditions);
  rows["Count"] = AddRow(game, eValues, "Count", panel, InterfaceValues);
  // Project data store the default command from version 100 on (its
  // savegame range starts there): data of version 99 have none.
  look.SetLink(ButtonCondition, open, false);
  TBrindlemarObject take = AddRow(game, eButtons, "Take", bag, InterfaceButtons);
  using TRows = std::vector<const TBrindlemarObject*>;
  // Take lists its commands in the order Use, Look in the old shape and Look, Use in the upgraded
  // one.
  for (const TBrindlemarObject* command : upgraded ? TRows{&look, &use} : TRows{&use, &look})
    take.SetLink(ButtonCommands, *command, false);
  // Button types: {old type, old int 153, old flag 387}.
  const std::pair<TBrindlemarObject*, std::array<int, 3>> buttons[] = {
      {&look, {3, 5, 1}}, {&use, {2, 1, 0}}, {&take, {0, 0, 0}}};
  // In the upgraded shape the three old values move to other fields: Look's old type 3 goes to
  // ButtonInt612, its int 5 becomes ButtonType, and its flag 1 becomes
  // ButtonIncludesCurrentCharacter true.
  for (const auto& [button, old] : buttons)
  {
    if (upgraded)
    {
      button->SetInt(ButtonInt612, old[0], kSet);
      button->SetInt(ButtonType, old[1], kSet);
      button->SetBool(ButtonIncludesCurrentCharacter, old[2] != 0, kSet);
    }
    else
    {
      button->SetInt(ButtonType, old[0], kSet);
      button->SetInt(ButtonInt153, old[1], kSet);
      button->SetBool(ButtonBool387, old[2] != 0, kSet);
    }
  }

  // A scene with way points and an object.
  TBrindlemarObject hall = AddRow(game, eScenes, "Hall", g, GameScenes);
  TBrindlemarObject paths = AddRow(game, eWaySystems, "Paths", hall, SceneWaySystems);
  hall.SetLink(SceneWaySystem, paths, false);
  TBrindlemarObject p1 = AddRow(game, ePoints, "P1", paths, WaySystemPoints);
  TBrindlemarObject p2 = AddRow(game, ePoints, "P2", paths, WaySystemPoints);
  p1.SetPoint(PointPosition, {10, 20}, kSet);
  p2.SetPoint(PointPosition, {30, 40}, kSet);
  // In the old shape P1 lists P2 twice and then itself; in the upgraded shape it lists P2 once and
  // then itself.
  for (const TBrindlemarObject* neighbour : upgraded ? TRows{&p2, &p1} : TRows{&p2, &p2, &p1})
    p1.SetLink(PointNeighbours, *neighbour, false);
  p2.SetLink(PointNeighbours, p1, false);
  TBrindlemarObject door = AddRow(game, eObjects, "Door", hall, SceneObjects);
  door.SetLink(ObjectCondition, open, false);
  door.SetPoint(ObjectCharacterPosition, {-1, -1}, kSet);
  if (!upgraded)
    AddRow(game, eSprites, "Empty", door, ObjectPicture);

  // The door's animation places its last sprite.
  TBrindlemarObject swing = AddRow(game, eAnimations, "Swing", door, ObjectAnimations);
  // Two sprites, so the last one is index 1 at (5, 6); the upgraded frame event at the end carries
  // these numbers.
  swing.SetSpriteList(AnimationSprites, {Sprite("a.png"), Sprite("b.png", 5, 6)}, kSet);
  swing.SetInt(AnimationLoops, 0, kSet);
  // The old shape sets AnimationBackwards and origin (1, 1); the upgraded shape sets replay mode 1
  // instead.
  if (upgraded)
    swing.SetInt(AnimationReplayMode, 1, kSet);
  else
  {
    swing.SetBool(AnimationBackwards, true, kSet);
    swing.SetPoint(AnimationOrigin, {1, 1}, kSet);
  }

  // The door's action with a part of every kind the upgrade changes.
  TBrindlemarObject knock = AddRow(game, eActions, "Knock", door, ObjectActions);
  knock.SetLink(ActionCommand, look, false);
  // One part row is added under Knock for each pair, in table order; the upgraded shape takes the
  // second form of the pair.
  for (const auto& [old, now] : kParts)
  {
    const TPart& form = upgraded ? now : old;
    TBrindlemarObject part = AddRow(game, eActionParts, "part", knock, ActionPartList);
    part.SetInt(ActionPartCommand, form.command, kSet);
    part.SetInt(ActionPartIntA, form.a, kSet);
    part.SetInt(ActionPartIntB, form.b, kSet);
    part.SetInt(ActionPartIntC, form.c, kSet);
    for (const auto& [field, name] :
         {std::pair{int(ActionPartLinkA), form.linkA}, std::pair{int(ActionPartLinkB), form.linkB}})
    {
      const std::string target = name;
      // rfind with position 0 tests whether the name starts with "class:".
      if (target.rfind("class:", 0) == 0)
      {
        for (int i = 0; i < 5; ++i)
          if (target == std::string("class:") + kClassNames[i])
            part.SetLink(field, classes[i], false);
      }
      else if (!target.empty())
      {
        // Any other non-empty name must be a key of rows, e.g. "Open" resolves to the Open
        // condition.
        part.SetLink(field, rows.at(target), false);
      }
    }
  }

  // An item with actions of the old execution types, an animation with a
  // stray frame event and a temporary mirrored animation.
  TBrindlemarObject key = AddRow(game, eObjects, "Key", g, GameObjects);
  key.SetBool(ObjectIsItem, true, kSet);
  TBrindlemarObject keyPicture = AddRow(game, eSprites, "KeyPic", key, ObjectPicture);
  keyPicture.SetSprite(SpriteValue, Sprite("key.png"), kSet);
  // Rows under link fields are indexed by their object ids in the old
  // project, where the door's empty picture came first.
  if (upgraded)
    keyPicture.SetIndex(1);
  // Execution type 6 corresponds to 17, and 3 corresponds to 20.
  AddRow(game, eActions, "Use key", key, ObjectActions).SetInt(ActionExecutionType, upgraded ? 17 : 6, kSet);
  AddRow(game, eActions, "Look key", key, ObjectActions).SetInt(ActionExecutionType, upgraded ? 20 : 3, kSet);
  TBrindlemarObject spin = AddRow(game, eAnimations, upgraded ? "Key" : "Spin", key, ObjectAnimations);
  key.SetLink(ObjectDefaultAnimation, spin, false);
  spin.SetSpriteList(AnimationSprites, {Sprite("a.png"), Sprite("b.png")}, kSet);
  // Spin has two sprites (frames 0 and 1), so the old frame event at index 5 below lies past its
  // last sprite; only frame 0 exists in both shapes.
  AddRow(game, eAnimationFrames, "Frame 0", spin, AnimationFrameEvents).SetInt(AnimationFrameIndex, 0, kSet);
  if (upgraded)
  {
    spin.SetInt(AnimationReplayMode, 2, kSet);
  }
  else
  {
    spin.SetBool(AnimationBool186, true, kSet);
    AddRow(game, eAnimationFrames, "Frame 5", spin, AnimationFrameEvents)
        .SetInt(AnimationFrameIndex, 5, kSet);
    AddRow(game, eAnimations, "<TempMirroredAnimation>", key, ObjectAnimations);
  }

  // Dialogs: the action of a dialog part moves, the parts get outline
  // names.
  TBrindlemarObject talk = AddRow(game, eDialogs, "Talk", hero, CharacterDialogs);
  // Upgraded dialog parts are named by outline: "1. " and "2. " at the top level, "1.1. " under
  // the sub-dialog, which is itself named "1. ".
  TBrindlemarObject choice = AddRow(game, eDialogParts, upgraded ? "1. " : "Choice", talk, DialogPartList);
  TBrindlemarObject bye = AddRow(game, eDialogParts, upgraded ? "2. " : "Bye", talk, DialogPartList);
  TBrindlemarObject sub = AddRow(game, eDialogs, upgraded ? "1. " : "Sub", choice, DialogPartNextDialog);
  TBrindlemarObject deeper = AddRow(game, eDialogParts, upgraded ? "1.1. " : "Deeper", sub, DialogPartList);
  TBrindlemarObject reply = AddRow(game, eActions, upgraded ? "Choice" : "Reply", hero, CharacterActions);
  reply.SetInt(ActionExecutionType, upgraded ? 5 : 2, kSet);
  // The old shape sets DialogPartBool219 true on Choice only; the upgraded shape negates the
  // condition of Bye and Deeper but not of Choice.
  if (upgraded)
  {
    choice.SetBool(DialogPartNegateCondition, false, kSet);
    bye.SetBool(DialogPartNegateCondition, true, kSet);
    deeper.SetBool(DialogPartNegateCondition, true, kSet);
    // The reply moves from DialogPartAction to DialogPartSecondAction.
    choice.SetLink(DialogPartSecondAction, reply, false);
  }
  else
  {
    choice.SetBool(DialogPartBool219, true, kSet);
    choice.SetLink(DialogPartAction, reply, false);
  }

  // A cursor whose hot spot moves into its animations.
  TBrindlemarObject hand = AddRow(game, eCursors, "Hand", g, GameCursors);
  // The two animations are owned by Hand through its two link fields; in the old shape each loops
  // 5 times.
  for (int field : {CursorActiveAnimation, CursorInactiveAnimation})
  {
    TBrindlemarObject animation =
        AddRow(game, eAnimations, field == CursorActiveAnimation ? "Hand active" : "Hand idle", hand, field);
    animation.SetInt(AnimationLoops, upgraded ? 0 : 5, kSet);
    if (upgraded)
    {
      // Indexed by their object ids in the old project, after the door's,
      // the key's and the temporary animation.
      animation.SetIndex(field == CursorActiveAnimation ? 3 : 4);
      // The same (3, 4) as the old cursor's hot spot.
      animation.SetPoint(AnimationOrigin, {3, 4}, kSet);
      animation.SetBool(AnimationUseSpritePauses, true, kSet);
      animation.SetInt(AnimationReplayMode, 0, kSet);
    }
  }
  if (!upgraded)
    hand.SetPoint(CursorHotSpot, {3, 4}, kSet);

  // An outfit whose single-sprite walk animations become standing
  // animations.
  TBrindlemarObject outfit = AddRow(game, eOutfits, "Plain", hero, CharacterOutfits);
  // Stand 90 exists in both shapes and gets index 1 in the upgraded one.
  TBrindlemarObject stand90 = AddRow(game, eAnimations, "Stand 90", outfit, OutfitStandingAnimations);
  stand90.SetInt(AnimationDirection, 90, kSet);
  if (upgraded)
  {
    outfit.SetInt(OutfitModelCameraHeight, 0, kSet);
    outfit.SetInt(OutfitModelCameraPitch, 0, kSet);
    outfit.SetFloat(OutfitModelLightX, 1.0f, kSet);
    outfit.SetFloat(OutfitModelLightY, 1.0f, kSet);
    outfit.SetFloat(OutfitModelLightZ, 1.0f, kSet);
    outfit.SetInt(OutfitModelDiffuseColor, 0x99998E, kSet);
    outfit.SetInt(OutfitModelScale, 100, kSet);
    outfit.SetBool(OutfitModelShadow, true, kSet);
    outfit.SetInt(OutfitModelShadowTranslucency, 20, kSet);
    outfit.SetBool(OutfitModelToonShading, false, kSet);
    outfit.SetInt(OutfitModelToonLevels, 3, kSet);
    outfit.SetBool(OutfitModelContour, true, kSet);
    outfit.SetInt(OutfitModelContourColor, 0, kSet);
    outfit.SetInt(OutfitModelContourWidth, 20, kSet);
    outfit.SetInt(OutfitModelAmbientColor, 0x7F7F66, kSet);
    stand90.SetIndex(1);
    stand90.SetInt(AnimationReplayMode, 0, kSet);
    TBrindlemarObject walk270 = AddRow(game, eAnimations, "Walk 270", outfit, OutfitWalkAnimations);
    walk270.SetInt(AnimationDirection, 270, kSet);
    walk270.SetPoint(AnimationOrigin, {2, 3}, kSet);
    walk270.SetSpriteList(AnimationSprites, {Sprite("w.png"), Sprite("w.png")}, kSet);
    walk270.SetInt(AnimationReplayMode, 0, kSet);
    // In the upgraded shape the standing list is ordered by direction: Walk 0 at index 0, Stand 90
    // at index 1, Walk 180 at index 2.
    TBrindlemarObject stand0 = NewRow(game, eAnimations, outfit, OutfitStandingAnimations);
    stand0.SetName("Walk 0");
    // The old single sprite from AnimationSprite360 becomes a one-element sprite list and keeps
    // its position (4, 5).
    stand0.SetSpriteList(AnimationSprites, {Sprite("w0.png", 4, 5)}, kSet);
    stand0.SetPoint(AnimationOrigin, {2, 3}, kSet);
    stand0.SetInt(AnimationDirection, 0, kSet);
    stand0.SetInt(AnimationLoops, 0, kSet);
    stand0.SetInt(AnimationReplayMode, 0, kSet);
    stand0.SetIndex(0);
    TBrindlemarObject stand180 = NewRow(game, eAnimations, outfit, OutfitStandingAnimations);
    stand180.SetName("Walk 180");
    stand180.SetInt(AnimationDirection, 180, kSet);
    // The mirror link is carried over: Walk 180 mirrors Walk 0 in both shapes.
    stand180.SetLink(AnimationMirrorSource, stand0, false);
    stand180.SetInt(AnimationReplayMode, 0, kSet);
    stand180.SetIndex(2);
  }
  else
  {
    TBrindlemarObject walk0 = AddRow(game, eAnimations, "Walk 0", outfit, OutfitWalkAnimations);
    walk0.SetInt(AnimationDirection, 0, kSet);
    walk0.SetPoint(AnimationOrigin, {2, 3}, kSet);
    walk0.SetSprite(AnimationSprite360, Sprite("w0.png", 4, 5), kSet);
    TBrindlemarObject walk180 = AddRow(game, eAnimations, "Walk 180", outfit, OutfitWalkAnimations);
    walk180.SetInt(AnimationDirection, 180, kSet);
    walk180.SetPoint(AnimationOrigin, {2, 3}, kSet);
    walk180.SetLink(AnimationMirrorSource, walk0, false);
    TBrindlemarObject walk270 = AddRow(game, eAnimations, "Walk 270", outfit, OutfitWalkAnimations);
    walk270.SetInt(AnimationDirection, 270, kSet);
    walk270.SetPoint(AnimationOrigin, {2, 3}, kSet);
    walk270.SetSpriteList(AnimationSprites, {Sprite("w.png"), Sprite("w.png")}, kSet);
  }
  if (upgraded)
  {
    // Replay modes and origins of the remaining animations.
    swing.SetPoint(AnimationOrigin, {0, 0}, kSet);
    spin.SetPoint(AnimationOrigin, {0, 0}, kSet);
  }

  // A particle whose source becomes ints, and a random value.
  TBrindlemarObject smoke = AddRow(game, eParticles, "Smoke");
  if (upgraded)
  {
    smoke.SetInt(ParticleSourceX, 12, kSet);
    smoke.SetInt(ParticleSourceY, -3, kSet);
  }
  else
  {
    smoke.SetFloat(ParticleSourceXFloat, 12.9f, kSet);
    smoke.SetFloat(ParticleSourceYFloat, -3.7f, kSet);
  }
  // Dice is identical in both shapes.
  TBrindlemarObject dice = AddRow(game, eValues, "Dice");
  dice.SetBool(ValueIsRandom, true, kSet);
  dice.SetInt(ValueRandomMin, 1, kSet);
  dice.SetInt(ValueRandomMax, 6, kSet);

  if (upgraded)
  {
    // The frame event that places the door's last sprite. A row under a
    // link field takes its object id as its index: its action is the fifth.
    TBrindlemarObject frame = NewRow(game, eAnimationFrames, swing, AnimationFrameEvents);
    // Frame 1 is the last sprite of Swing; the part's ints 5 and 6 match that sprite's position
    // (5, 6).
    frame.SetInt(AnimationFrameIndex, 1, kSet);
    TBrindlemarObject action = NewRow(game, eActions, frame, AnimationFrameAction);
    TBrindlemarObject part = NewRow(game, eActionParts, action, ActionPartList);
    part.SetInt(ActionPartCommand, 152, kSet);
    part.SetInt(ActionPartIntA, 5, kSet);
    part.SetInt(ActionPartIntB, 6, kSet);
    part.SetInt(ActionPartIntC, 1, kSet);
  }
}

} // namespace

void BuildVersion99Project(TBrindlemar& game)
{
  // Builds the old shape: every upgraded branch in Build takes its false side.
  Build(game, false);
}

void BuildUpgradedVersion99Project(TBrindlemar& game)
{
  Build(game, true);
}
