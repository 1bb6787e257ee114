/*
 * Tests TProjectFileParser, which reads a project or savegame XML document from a TBmdFile into
 * the tables of a TBrindlemar game. Each document is first stored by TFile::PasteFile in one of
 * four forms, plain, scrambled, chunked or both, and is then parsed from a fresh file, so the path
 * from stored bytes through decoding to the XML callbacks is covered. The cases cover load scopes,
 * savegame merging, older data versions, every value type through TFormatGame's own table, the
 * exact error messages, damaged chunk streams, external entities and random damage.
 */
#include "data/xml/project_file_parser.h"

#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/xml_names.h"
#include "platform/log.h"
#include "support/data/recording_message_handler.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// Messages from the reader's own checks begin with this text; libxml2 failures log 'Failed to
// parse xml of project file. File is corrupt.' instead.
const std::string kPrefix = "Error reading project file. ";

// A container of one table whose fields cover every value type, for the
// value forms the game's own schema does not use (string lists, for one).
// Field ids 100 to 116 lie below those of the schema.
enum TFormatField
{
  // The order must match the types array in CreateTypeGroups, which gives field eFBool + i the
  // type types[i]; inside a row, attributes and child elements named T100 to T116 refer to these
  // fields.
  eFBool = 100,
  eFInt,
  eFString,
  eFPath,
  eFFloat,
  eFRectList,
  eFSpriteList,
  eFPointList,
  eFStringList,
  eFIntList,
  eFPathList,
  eFFloatList,
  eFPoint,
  eFRect,
  eFSprite,
  eFLink,
  eFLinkList,
};
// The same element ids as the game's Characters table and its rows, T105 and T148 in the
// documents.
constexpr int kFormatTableTag = 105;
constexpr int kFormatRowTag = 148;

class TFormatGame : public TBrindlemar
{
public:
  // Without type groups, both the game and its table get null groups and no Reset runs, which is
  // the setup MissingTypeGroupsAreErrors needs.
  explicit TFormatGame(bool withTypeGroups = true)
    : TBrindlemar(withTypeGroups ? &GameGroup() : nullptr, CURRENT_DATA_VERSION)
  {
    // One table at index 0, which the tests address as table 0.
    PrepareTables(1);
    AddTable(kFormatTableTag, 0, "eItems", "Item", "Items", withTypeGroups ? &ItemGroup() : nullptr, -1);
    if (withTypeGroups)
    {
      CreateTypeGroups(CURRENT_DATA_VERSION);
      Reset();
    }
  }

  void CreateTypeGroups(int version) override
  {
    ItemGroup().Reset(version, CURRENT_DATA_VERSION);
    const int types[] = {eValueBool,     eValueInt,        eValueString,    eValuePath,       eValueFloat,
                         eValueRectList, eValueSpriteList, eValuePointList, eValueStringList, eValueIntList,
                         eValuePathList, eValueFloatList,  eValuePoint,     eValueRect,       eValueSprite,
                         eValueLink,     eValueLinkList};
    // Field ids follow the array order, from 100 for eValueBool up to 116 for eValueLinkList.
    for (int i = 0; i < int(std::size(types)); ++i)
      ItemGroup().AddField(TFieldDescription(eFBool + i, types[i], -1, -1));
    GameGroup().Reset(version, CURRENT_DATA_VERSION);
  }

  // Function-local statics shared by every TFormatGame, so each CreateTypeGroups call resets and
  // refills the same groups.
  static TTypeGroup& ItemGroup()
  {
    static TTypeGroup group(kFormatRowTag, 0, -1, -1);
    return group;
  }
  static TTypeGroup& GameGroup()
  {
    // Tag 116 is the game object's element, written T116 in the documents.
    static TTypeGroup group(116, -1, -1, -1);
    return group;
  }
};

std::string Document(const std::string& body)
{
  return kDeclaration + body;
}

// How a test reads a document.
struct TRead
{
  // The defaults read the whole project in plain form, with no password and no handler.
  int scope = eLoadScopeAll;
  bool saveGame = false;
  uint32_t flags = 0;
  wxString password;
  // When set, it receives one request per table element reached, which the scope tests count.
  TSignalSlot* handler = nullptr;
};

class ProjectFileParser : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetFieldOrderPermutation(false);
    TBrindlemarGame::RegisterXMLNames();
    // The type groups are shared: tests that read older data rebuild them.
    TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION);
  }

  // The stored bytes of a document in one of the four forms, made by the
  // container writer.
  std::string Encode(const std::string& text, uint32_t flags, const wxString& password)
  {
    const std::string plain = fDir.File("plain.xml");
    const std::string encoded = fDir.File("encoded.bin");
    WriteFileBytes(plain, text);
    TFile out;
    EXPECT_TRUE(out.Create(wxFileName(encoded)));
    int32_t stored = int32_t(text.size());
    EXPECT_TRUE(out.PasteFile(wxFileName(plain), password, flags, stored));
    EXPECT_TRUE(out.Commit());
    return ReadFileBytes(encoded);
  }

  // The file's flags and save-game mode must match how the bytes were stored. The root id passed
  // is 33 for savegames and 100 for projects, as the 'Expected tag T100 but found T33' error
  // shows.
  bool ParseBytes(TBrindlemar& game, const std::string& bytes, const TRead& read, int* version = nullptr)
  {
    // A new file each time: rewriting one file makes the file system flush.
    const std::string path = fDir.File("document" + std::to_string(++fDocuments) + ".bmd");
    WriteFileBytes(path, bytes);
    TBmdFile file;
    EXPECT_TRUE(file.Open(wxFileName(path)));
    file.SetFlags(read.flags);
    file.SetSaveGameMode(read.saveGame);
    TProjectFileParser parser(game);
    const bool result = parser.Parse(file, read.password, read.saveGame ? 33 : 100, read.scope, version,
                                     read.handler, game.GetTableCount());
    file.Close();
    // Removing each document after its parse keeps the directory small across the fuzz test's 600
    // rounds.
    std::remove(path.c_str());
    return result;
  }

  bool ParseText(TBrindlemar& game, const std::string& text, const TRead& read = TRead(),
                 int* version = nullptr)
  {
    // The same flags and password serve both the encoding and the read, so a round trip must give
    // back the text.
    return ParseBytes(game, Encode(text, read.flags, read.password), read, version);
  }

  TTempDir fDir;
  int fDocuments = 0;
};

int RowCount(const TBrindlemar& game, int tableId)
{
  return game.GetObjectCount(tableId);
}

// position is the row's place in the table, which can differ from its object id: Villain, id 2,
// sits at position 1 in kProject.
TBrindlemarObject Row(const TBrindlemar& game, int tableId, int position)
{
  return TBrindlemarObject(&game.GetTable(tableId)->GetRow(size_t(position)));
}

// A project document: game object, then Characters, Loadings, Interfaces.
const std::string kProject =
    Document("<T100 T53=\"4\" T54=\"5\" T17=\"157\">\r\n"
             "\t<T116 T12=\"ignored\" T13=\"9\" T14=\"9\" T55=\"77\" T234=\"250\">\r\n"
             "\t</T116>\r\n"
             "\t<T105 T18=\"3\" T52=\"8\" T19=\"0\">\r\n"
             "\t\t<T148 T12=\"Hero\" T13=\"0\" T14=\"0\" T55=\"-1\" T464=\"12\"/>\r\n"
             "\t\t<T148 T12=\"Villain\" T13=\"2\" T14=\"1\" T55=\"-1\"/>\r\n"
             "\t</T105>\r\n"
             "\t<T351 T18=\"1\" T52=\"-1\" T19=\"21\">\r\n"
             "\t\t<T352 T12=\"Start\" T13=\"0\" T14=\"0\" T55=\"-1\" T356=\"T\"/>\r\n"
             "\t</T351>\r\n"
             "\t<T102 T18=\"1\" T52=\"-1\" T19=\"1\">\r\n"
             "\t\t<T137 T12=\"Panel\" T13=\"0\" T14=\"0\" T55=\"-1\"/>\r\n"
             "\t</T102>\r\n"
             "</T100>\r\n");

} // namespace

TEST_F(ProjectFileParser, ReadsEveryFormAlike)
{
  // Longer than one chunk and one block, so that chunk and block borders
  // fall inside elements.
  std::string big = "<T100 T17=\"157\">\r\n\t<T105 T18=\"0\" T52=\"-1\" T19=\"0\">\r\n";
  const std::string padding(400, 'p');
  // Each row is over 400 bytes, and rows are added until the text passes 2200 KiB, beyond the
  // 2097152-byte chunk limit that DamagedChunkStreams quotes; this gives over 4000 rows, and &amp;
  // must decode to & in each.
  for (int i = 0; big.size() < 2200u * 1024; ++i)
    big += "\t\t<T148 T12=\"Row number " + std::to_string(i) + " &amp; more" + padding + "\" T13=\"" +
           std::to_string(i) + "\" T14=\"" + std::to_string(i) + "\" T55=\"-1\" T464=\"" +
           std::to_string(i * 3) + "\"/>\r\n";
  big += "\t</T105>\r\n</T100>\r\n";
  const std::string text = Document(big);
  for (uint32_t flags :
       {0u, uint32_t(ENTRY_SCRAMBLED), uint32_t(ENTRY_CHUNKED), uint32_t(ENTRY_CHUNKED | ENTRY_SCRAMBLED)})
  {
    TBrindlemarGame game;
    game.Clear();
    TRead read;
    read.flags = flags;
    // A password with a space, used both for encoding and for reading.
    read.password = "pass word";
    ASSERT_TRUE(ParseText(game, text, read)) << flags;
    const int rows = RowCount(game, eCharacters);
    ASSERT_GT(rows, 4000) << flags;
    const TBrindlemarObject last = Row(game, eCharacters, rows - 1);
    // Rows carry ids 0, 1, 2 and so on in order, so the last id is rows - 1 and the next free id
    // is rows; T464 is three times the row number.
    EXPECT_EQ(last.GetObjectId(), rows - 1);
    EXPECT_EQ(last.GetName(), wxString::Format("Row number %d & more", rows - 1) + wxString(padding));
    EXPECT_EQ(last.GetInt(CharacterDialogLineSpacing), (rows - 1) * 3);
    EXPECT_EQ(game.GetTable(eCharacters)->GetNextObjectId(), rows);
  }
}

TEST_F(ProjectFileParser, ScopeZeroReadsTheGameObjectAndLoadingsThenStops)
{
  TBrindlemarGame game;
  game.Clear();
  TRecordingMessageHandler handler;
  TRead read;
  // eLoadScopeStart reads the game object and the Loadings table (T351), skips Characters (T105)
  // and stops before Interfaces (T102).
  read.scope = eLoadScopeStart;
  read.handler = &handler;
  int version = 0;
  ASSERT_TRUE(ParseText(game, kProject, read, &version));
  EXPECT_EQ(version, 157);
  EXPECT_EQ(game.GetProjectT53(), 4);
  EXPECT_EQ(game.GetProjectT54(), 5);
  const TBrindlemarObject gameObject = game.GetGameObject();
  EXPECT_EQ(gameObject.GetInt(GameSceneTransitionDuration), 250);
  // The game object gets id 1, index 1 and an empty name whatever its element holds: in kProject,
  // T13 and T14 are 9 and T12 is 'ignored', yet its T55 of 77 still arrives as the extra int.
  EXPECT_EQ(gameObject.GetObjectId(), 1);
  EXPECT_EQ(gameObject.GetIndex(), 1);
  EXPECT_EQ(gameObject.GetName(), "");
  EXPECT_EQ(gameObject.GetDataGroup()->GetExtraInt(), 77);
  EXPECT_EQ(RowCount(game, eCharacters), 0);
  EXPECT_EQ(RowCount(game, eLoadings), 1);
  EXPECT_EQ(RowCount(game, eInterfaces), 0);
  EXPECT_TRUE(Row(game, eLoadings, 0).GetBool(LoadingBarShrinks));
  // The skipped Characters table counts as a table element; the stop comes
  // before the Interfaces table.
  ASSERT_EQ(handler.GetRequests().size(), 2u);
  for (int i = 0; i < 2; ++i)
  {
    // Requests follow the order of the table elements, with each element's position in int0:
    // Characters 0, Loadings 1.
    EXPECT_EQ(handler.GetRequests()[size_t(i)].code, 256);
    EXPECT_EQ(handler.GetRequests()[size_t(i)].int0, i);
    EXPECT_EQ(handler.GetRequests()[size_t(i)].int1, 36);
  }
}

TEST_F(ProjectFileParser, ScopeOneAddsTheRestAndScopeTwoReadsEverything)
{
  TBrindlemarGame game;
  game.Clear();
  TRead read;
  read.scope = eLoadScopeStart;
  ASSERT_TRUE(ParseText(game, kProject, read));
  // A second read of the game object would overwrite this 999.
  game.GetGameObject().SetInt(GameSceneTransitionDuration, 999, eSetAlways);

  TRecordingMessageHandler handler;
  read.scope = eLoadScopeRest;
  read.handler = &handler;
  ASSERT_TRUE(ParseText(game, kProject, read));
  EXPECT_EQ(game.GetGameObject().GetInt(GameSceneTransitionDuration), 999); // the game object is skipped
  EXPECT_EQ(RowCount(game, eLoadings), 1);                                  // read once
  EXPECT_EQ(RowCount(game, eCharacters), 2);
  EXPECT_EQ(RowCount(game, eInterfaces), 1);
  EXPECT_EQ(Row(game, eCharacters, 0).GetInt(CharacterDialogLineSpacing), 12);
  EXPECT_EQ(game.GetTable(eCharacters)->GetCounter52(), 8);
  // With rows of ids 0 and 2, the next object id is 3, and T52=8 becomes the counter.
  EXPECT_EQ(game.GetTable(eCharacters)->GetNextObjectId(), 3);
  ASSERT_EQ(handler.GetRequests().size(), 3u);
  // The third request, with int0 2, is for Interfaces, the element the start scope stopped before.
  EXPECT_EQ(handler.GetRequests()[2].int0, 2);

  TBrindlemarGame all;
  all.Clear();
  ASSERT_TRUE(ParseText(all, kProject));
  EXPECT_EQ(all.GetGameObject().GetInt(GameSceneTransitionDuration), 250);
  EXPECT_EQ(RowCount(all, eLoadings), 1);
  EXPECT_EQ(RowCount(all, eCharacters), 2);
  EXPECT_EQ(RowCount(all, eInterfaces), 1);
}

TEST_F(ProjectFileParser, SavegameDataFillsExistingRowsAndAcceptsTheOldNames)
{
  TBrindlemarGame game;
  game.Clear();
  ASSERT_TRUE(ParseText(game, kProject));
  // Savegames use root T33; rows are matched to project rows by T13, and the element names
  // TextsSave and TextSave still fill the active texts table.
  const std::string savegame =
      Document("<T33 T17=\"157\">\r\n"
               "\t<T116 T12=\"\" T13=\"1\" T14=\"1\" T55=\"-1\" T561=\"T\"/>\r\n"
               "\t<T105 T18=\"3\" T52=\"99\" T19=\"0\">\r\n"
               "\t\t<T148 T12=\"\" T13=\"2\" T14=\"1\" T55=\"-1\" T502=\"T\">\r\n"
               "\t\t\t<T512 T1=\"30\" T2=\"40\"/>\r\n"
               "\t\t</T148>\r\n"
               "\t\t<T148 T12=\"\" T13=\"7\" T14=\"5\" T55=\"-1\" T502=\"T\"/>\r\n"
               "\t</T105>\r\n"
               "\t<TextsSave T18=\"1\" T52=\"-1\" T19=\"24\">\r\n"
               "\t\t<TextSave T12=\"Line\" T13=\"0\" T14=\"0\" T55=\"-1\" T521=\"rest\"/>\r\n"
               "\t</TextsSave>\r\n"
               "</T33>\r\n");
  TLogCapture log;
  TRead read;
  read.saveGame = true;
  // saveGame sets the file's save-game mode and makes ParseBytes expect root 33.
  ASSERT_TRUE(ParseText(game, savegame, read));
  EXPECT_TRUE(game.GetGameObject().GetBool(GameFollowCharacter));
  // Project rows keep their project values and receive savegame fields;
  // the row 7, which the project data lack, is ignored without a message.
  ASSERT_EQ(RowCount(game, eCharacters), 2);
  EXPECT_EQ(Row(game, eCharacters, 1).GetName(), "Villain");
  // T502 and the T512 point are savegame fields, and they land in the row with id 2, Villain, at
  // position 1.
  EXPECT_TRUE(Row(game, eCharacters, 1).GetBool(CharacterActive));
  EXPECT_EQ(Row(game, eCharacters, 1).GetPoint(CharacterPosition), (TPoint{30, 40}));
  EXPECT_EQ(game.GetTable(eCharacters)->GetCounter52(), 8); // savegame data leave it
  ASSERT_EQ(RowCount(game, eActiveTexts), 1);
  EXPECT_EQ(Row(game, eActiveTexts, 0).GetString(ActiveTextRemaining), "rest");
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{"Invalid table description: -1"});
}

TEST_F(ProjectFileParser, OlderDataKeepFieldsOfTheirVersionInLegacyBlocks)
{
  const std::string text = Document("<T100 T17=\"110\"><T116 T234=\"40\"/><T351 T19=\"21\"/>"
                                    "<T110 T19=\"9\"><T182 T13=\"0\" T185=\"T\"/></T110></T100>");
  TBrindlemarGame game;
  game.Clear();
  int version = 0;
  ASSERT_TRUE(ParseText(game, text, TRead(), &version));
  EXPECT_EQ(version, 110);
  // AnimationBackwards exists in data before version 112 only.
  EXPECT_EQ(game.GetGameTypeGroup()->GetVersionBeingRead(), 110);
  EXPECT_TRUE(Row(game, eAnimations, 0).GetBool(AnimationBackwards));
  // T234 fills GameSceneTransitionDuration here, as in kProject.
  EXPECT_EQ(game.GetGameObject().GetInt(GameSceneTransitionDuration), 40);

  // The first step of a start drops the game object's legacy values.
  TBrindlemarGame start;
  start.Clear();
  TRead read;
  read.scope = eLoadScopeStart;
  ASSERT_TRUE(ParseText(start, text, read));
  EXPECT_FALSE(start.GetGameObject().GetDataGroup()->HasLegacyBlock());
}

TEST_F(ProjectFileParser, ValuesOfEveryType)
{
  TFormatGame game;
  std::string items;
  // Point i is written as (i, -i), so the last one is (199, -199).
  for (int i = 0; i < 200; ++i)
    items += "<T24 T1=\"" + std::to_string(i) + "\" T2=\"" + std::to_string(-i) + "\"/>";
  // Inside the T148 row, <T105> and <T116> are the rect-list and link-list fields, not the table
  // and game object those tags mean at the upper levels; T13, T14 and T55 give the object id,
  // index and extra int.
  const std::string text = Document(
      "<T100 T17=\"157\"><T116/><T105 T19=\"0\">"
      "<T148 T12=\"A &amp; &lt;b&gt; &#9;tab&#10;line\" T13=\"4\" T14=\"2\" T55=\"6\" T100=\"t\" "
      "T101=\"12abc\" "
      "T102=\"x&quot;y&apos;\" T103=\"a\\b/c.png\" T104=\"1.5\">"
      "<T105><T22 T3=\"2\" T4=\"1\" T5=\"5\" T6=\"3\"/><T22 T3=\"7\" T4=\"5\" T5=\"7\" T6=\"5\"/></T105>"
      "<T106><T29 T12=\"s\" T7=\"p\\q.png\" T50=\"1\" T51=\"255\"><T8 T1=\"3\" "
      "T2=\"4\"/><T9/></T29><T29/></T106>"
      "<T107>" +
      items +
      "</T107>"
      "<T108><T25 T26=\"one\"/><T25/><T25 T26=\"\xE2\x82\xAC\"/></T108>"
      "<T109><T27 int=\"5\"/><T27 T27=\"9\"/></T109>"
      "<T110><T7 T26=\"d\\e.ogg\"/><T7 T7=\"skipped\"/></T110>"
      "<T111><T34 T34=\"0.25\"/><T34/></T111>"
      "<T112 T1=\"8\"/>"
      "<T113 T3=\"10\" T4=\"20\" T5=\"10\" T6=\"29\"/>"
      "<T114 T12=\"k\" T32=\"5\" T7=\"x.png\" T50=\"0\" T51=\"77\"><T8 T1=\"1\" T2=\"2\"/></T114>"
      "<T115 T21=\"F\" T13=\"3\" T19=\"0\" T36=\"F\"/>"
      "<T116><T15 T21=\"T\" T13=\"5\" T19=\"0\" T36=\"F\"/><T15 T36=\"T\"/><T15 T13=\"6\" T19=\"0\"/></T116>"
      "</T148></T105></T100>");
  ASSERT_TRUE(ParseText(game, text));
  ASSERT_EQ(game.GetObjectCount(0), 1);
  TBrindlemarObject row = Row(game, 0, 0);
  // The character references &#9; and &#10; become a tab and a line feed in the name.
  EXPECT_EQ(row.GetName(), "A & <b> \ttab\nline");
  EXPECT_EQ(row.GetObjectId(), 4);
  EXPECT_EQ(row.GetIndex(), 2);
  EXPECT_EQ(row.GetDataGroup()->GetExtraInt(), 6);
  EXPECT_TRUE(row.GetBool(eFBool));
  // The leading digits of 12abc give 12, and the rest is dropped.
  EXPECT_EQ(row.GetInt(eFInt), 12);
  EXPECT_EQ(row.GetString(eFString), "x\"y'");
  // Backslashes in stored paths become slashes.
  EXPECT_EQ(row.GetPath(eFPath).GetFullPath(), "a/b/c.png");
  EXPECT_EQ(row.GetFloat(eFFloat), 1.5f);

  TRectList rects;
  row.GetRectList(eFRectList, rects);
  ASSERT_EQ(rects.size(), 2u);
  // T4=1 and T3=2 give the first two members, and 3 - 1 + 1 = 3 and 5 - 2 + 1 = 4 give the other
  // two.
  EXPECT_EQ(rects[0], (TRect{1, 2, 3, 4}));
  EXPECT_EQ(rects[1], (TRect{5, 7, 0, 0})); // a 1 x 1 item gets no size

  TSpriteList sprites;
  row.GetSpriteList(eFSpriteList, sprites);
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].GetName(), "s");
  EXPECT_EQ(sprites[0].GetPathRef().GetFullPath(), "p/q.png");
  EXPECT_EQ(sprites[0].GetTransparency(), 1);
  EXPECT_EQ(sprites[0].GetTransparentColor(), 255);
  EXPECT_EQ(sprites[0].GetPosition(), (TPoint{3, 4}));
  // This sprite has no T32, so its pause is 0; T50=1 with T51=255 keeps the colour.
  EXPECT_EQ(sprites[0].GetPause(), 0);
  EXPECT_EQ(sprites[1].GetTransparency(), -1);
  EXPECT_EQ(sprites[1].GetPosition(), (TPoint{0, 0})); // nothing carried over from the item before

  TPointList points;
  row.GetPointList(eFPointList, points);
  ASSERT_EQ(points.size(), 200u); // beyond the 128 items the stacks start with
  EXPECT_EQ(points[199], (TPoint{199, -199}));

  void* strings = row.GetValue(eFStringList, eValueStringList);
  ASSERT_NE(strings, nullptr);
  // The T25 without T26 adds no item, and a multi-byte UTF-8 value arrives unchanged.
  EXPECT_EQ(*static_cast<TStringList*>(strings), (TStringList{"one", wxString::FromUTF8("\xE2\x82\xAC")}));

  TIntList ints;
  row.GetIntList(eFIntList, ints);
  // The item's number comes from its attribute named int, so T27="9" is not read.
  EXPECT_EQ(ints, (TIntList{5, -1})); // an item without "int" gives -1

  TPathList paths;
  row.GetPathList(eFPathList, paths);
  ASSERT_EQ(paths.size(), 1u);
  // The second path item has T7 instead of T26 and is skipped.
  EXPECT_EQ(paths[0].GetFullPath(), "d/e.ogg");

  TFloatList floats;
  row.GetFloatList(eFFloatList, floats);
  // A T34 without its attribute gives -1.
  EXPECT_EQ(floats, (TFloatList{0.25f, -1.0f}));

  // T1=8 is read, and the absent T2 gives -1.
  EXPECT_EQ(row.GetPoint(eFPoint), (TPoint{8, -1}));
  // Right > left gives the width; bottom = top keeps the height the field had.
  EXPECT_EQ(row.GetRect(eFRect), (TRect{20, 10, 10, 0}));
  const TSprite& sprite = row.GetSprite(eFSprite);
  EXPECT_EQ(sprite.GetName(), "k");
  EXPECT_EQ(sprite.GetPause(), 5);
  EXPECT_EQ(sprite.GetTransparency(), 0);
  EXPECT_EQ(sprite.GetTransparentColor(), 0); // no colour without a colour key
  EXPECT_EQ(sprite.GetPosition(), (TPoint{1, 2}));

  void* link = row.GetValue(eFLink, eValueLink);
  ASSERT_NE(link, nullptr);
  // T13 and T19 give the target's object id and table; T21 and T36 are the owned and any flags,
  // which the list items below set.
  EXPECT_EQ(static_cast<TLink*>(link)->GetTarget(), TObjectId(3, 0));
  void* links = row.GetValue(eFLinkList, eValueLinkList);
  ASSERT_NE(links, nullptr);
  const TLinkList& list = *static_cast<TLinkList*>(links);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].IsOwned());
  EXPECT_TRUE(list[1].IsAny());
  EXPECT_EQ(list[2].GetTarget(), TObjectId(6, 0));
  // A link inside a list records the list's own field id.
  EXPECT_EQ(list[2].GetFieldId(), eFLinkList);
  // Plain links are recorded, the owned one became a parent record.
  const std::vector<TLinkRecord>& records = game.GetLinkRecords();
  ASSERT_EQ(records.size(), 2u);
}

TEST_F(ProjectFileParser, BoolAttributesAreTrueOnlyForAOneLetterT)
{
  TFormatGame game;
  const char* texts[] = {"T", "t", "F", "true", "1", "TT", ""};
  const bool expected[] = {true, true, false, false, false, false, false};
  for (size_t i = 0; i < std::size(texts); ++i)
  {
    // The game is cleared each round, so the one row read is row 0 again.
    game.Clear();
    const std::string text = Document("<T100 T17=\"157\"><T105 T19=\"0\"><T148 T13=\"0\" T100=\"" +
                                      std::string(texts[i]) + "\"/></T105></T100>");
    ASSERT_TRUE(ParseText(game, text)) << texts[i];
    EXPECT_EQ(Row(game, 0, 0).GetBool(eFBool), expected[i]) << texts[i];
  }
}

TEST_F(ProjectFileParser, UnknownFieldsAreReportedAndIgnored)
{
  TBrindlemarGame game;
  game.Clear();
  TLogCapture log;
  // The unknown attribute T700 and the unknown child T701 are each warned about and skipped, while
  // the T464 after them is still read.
  const std::string text = Document("<T100 T17=\"157\"><T105 T19=\"0\">"
                                    "<T148 T13=\"0\" T700=\"x\" T464=\"3\"><T701 T1=\"2\"/></T148>"
                                    "</T105></T100>");
  ASSERT_TRUE(ParseText(game, text));
  EXPECT_EQ(Row(game, eCharacters, 0).GetInt(CharacterDialogLineSpacing), 3);
  EXPECT_EQ(
      log.GetTexts(LOG_LEVEL_WARNING),
      (std::vector<std::string>{
          "Tried to access invalid field. Field T700 (id: 700) does not exist in table T148 (id: 148).",
          "Tried to access invalid field. Field T701 (id: 701) does not exist in table T148 (id: 148)."}));
}

// Every message of the reader, each with a document that makes it.
TEST_F(ProjectFileParser, ErrorsOfTheDocument)
{
  struct TCase
  {
    const char* name;
    std::string body;
    std::string message;
    int scope;
  };
  // In the identifier messages, 'expected' names the T19 the document gives, with -2 where it
  // gives none, and 'found' is the Characters table's own 0; a row without T13 counts as id -1,
  // and the first row is measured against -1, so ids must rise strictly.
  const TCase cases[] = {
      {"wrong root", "<T33 T17=\"157\"/>", kPrefix + "Expected tag T100 but found T33", 2},
      {"no version", "<T100 T53=\"1\"/>", kPrefix + "Missing file version.", 2},
      {"no attributes", "<T100/>", kPrefix + "Missing file version.", 2},
      {"unknown table tag", "<T100 T17=\"157\"><T300 T19=\"0\"/></T100>",
       kPrefix + "Failed to get table T300 (identifier -2).", 2},
      {"table without identifier", "<T100 T17=\"157\"><T105/></T100>",
       kPrefix + "Table Characters has invalid identifier. Expected identifier -2 but found 0.", 2},
      {"wrong identifier", "<T100 T17=\"157\"><T105 T19=\"5\"/></T100>",
       kPrefix + "Table Characters has invalid identifier. Expected identifier 5 but found 0.", 2},
      {"sprite child",
       "<T100 T17=\"157\"><T105 T19=\"0\"><T148 T13=\"0\"><T459><T22/></T459></T148></T105></T100>",
       kPrefix + "Failed to read sprite. Expected tag T8 but found T22.", 2},
      {"unknown element", "<T100 T17=\"157\"><T105 T19=\"0\"><Row T13=\"0\"/></T105></T100>",
       kPrefix + "Found unknown tag: Row.", 2},
      {"row twice", "<T100 T17=\"157\"><T105 T19=\"0\"><T148 T13=\"3\"/><T148 T13=\"3\"/></T105></T100>",
       kPrefix + "Row T148 (id: 3) of table Characters does not follow the previous row (id: 3) in id order.",
       2},
      {"row out of order",
       "<T100 T17=\"157\"><T105 T19=\"0\"><T148 T13=\"5\"/><T148 T13=\"2\"/></T105></T100>",
       kPrefix + "Row T148 (id: 2) of table Characters does not follow the previous row (id: 5) in id order.",
       2},
      {"row without id", "<T100 T17=\"157\"><T105 T19=\"0\"><T148 T12=\"x\"/></T105></T100>",
       kPrefix +
           "Row T148 (id: -1) of table Characters does not follow the previous row (id: -1) in id order.",
       2},
      {"root never ends", "<T100 T17=\"157\"><T105 T19=\"0\"><T148 T13=\"0\"/></T105>",
       kPrefix + "The document ended before its root element was complete.", 2},
      {"no root", "", kPrefix + "The document ended before its root element was complete.", 2},
      {"malformed", "<T100 T17=\"157\"><T105 T19=\"0\"></T100>",
       "Failed to parse xml of project file. File is corrupt.", 2},
      {"text garbage", "this is not xml", "Failed to parse xml of project file. File is corrupt.", 2},
  };
  for (const TCase& c : cases)
  {
    TBrindlemarGame game;
    game.Clear();
    TLogCapture log;
    TRead read;
    read.scope = c.scope;
    int version = 0;
    EXPECT_FALSE(ParseText(game, Document(c.body), read, &version)) << c.name;
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    ASSERT_FALSE(errors.empty()) << c.name;
    EXPECT_EQ(errors[0], c.message) << c.name;
    // The version is -1 until a root with its version was read.
    if (c.body.find("T17") == std::string::npos)
    {
      EXPECT_EQ(version, -1) << c.name;
    }
    else if (c.body.rfind("<T100 T17", 0) == 0)
    {
      // Bodies that carry T17 on another root, as in 'wrong root', leave the version unchecked.
      EXPECT_EQ(version, 157) << c.name;
    }
  }
}

// After a malformed document the parser library's own report follows, with
// its place; bytes of the document that it quotes and that are no UTF-8
// stay in it as octal escapes.
TEST_F(ProjectFileParser, TheParserLibrarysReportFollowsAMalformedDocument)
{
  const struct
  {
    const char* name;
    std::string body;
    std::string report;
  } cases[] = {
      {"tag mismatch", "<T100 T17=\"157\">\n<T105 T19=\"0\">\n</T100>",
       "XML parser: line 4, column 8: Opening and ending tag mismatch: T105 line 3 and T100"},
      {"byte that is no UTF-8", "<T100 T17=\"157\">\n<T105\xffT19=\"0\"/></T100>",
       "XML parser: line 3, column 10: Couldn't find end of Start Tag T105\\377T19"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    TBrindlemarGame game;
    game.Clear();
    TLogCapture log;
    EXPECT_FALSE(ParseText(game, Document(c.body)));
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR),
              (std::vector<std::string>{"Failed to parse xml of project file. File is corrupt.", c.report}));
  }
}

TEST_F(ProjectFileParser, MissingTypeGroupsAreErrors)
{
  // Built without type groups, so neither the game object nor the Items table finds one.
  TFormatGame game(false);
  {
    TLogCapture log;
    EXPECT_FALSE(ParseText(game, Document("<T100 T17=\"157\"><T116/></T100>")));
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR),
              std::vector<std::string>{kPrefix + "Could not find type group for game object."});
  }
  {
    TLogCapture log;
    EXPECT_FALSE(ParseText(game, Document("<T100 T17=\"157\"><T105 T19=\"0\"/></T100>")));
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR),
              std::vector<std::string>{kPrefix + "Could not find type group for table Items"});
  }
}

// The end-tag checks and the state check cannot be reached through the
// parser, which rejects mismatched tags itself: the callbacks are driven
// directly.
TEST_F(ProjectFileParser, EndTagChecksOfTheCallbacks)
{
  TBrindlemarGame game;
  game.Clear();
  // Element names arrive as libxml2's unsigned xmlChar strings, hence the cast.
  auto name = [](const char* text) { return reinterpret_cast<const unsigned char*>(text); };
  {
    TLogCapture log;
    TProjectFileParserState s;
    s.owner = &game;
    // This state places the parser inside table element 105, so closing T101 there closes the
    // wrong element.
    s.state = eParserInTable;
    s.tableElement = 105;
    s.tableLevel = 2;
    s.depth = 3;
    // EndElement takes libxml2's SAX2 endElementNs arguments: context, local name, prefix and
    // namespace URI.
    TProjectFileParser::EndElement(&s, name("T101"), nullptr, nullptr);
    EXPECT_TRUE(s.error);
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR),
              std::vector<std::string>{
                  kPrefix + "Found invalid end tag. Excepted T105 (id: 105) but found T101 (id: 101)."});
  }
  {
    TLogCapture log;
    TProjectFileParserState s;
    s.owner = &game;
    s.state = eParserInSprite;
    // Inside a sprite of field 459, only T8 or the field's own T459 may end.
    s.fieldElement = 459;
    s.fieldLevel = 4;
    s.spriteLevel = 4;
    s.depth = 5;
    TProjectFileParser::EndElement(&s, name("T22"), nullptr, nullptr);
    EXPECT_TRUE(s.error);
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR),
              std::vector<std::string>{kPrefix +
                                       "Found invalid end tag. Excepted T8 (id: 8) or T459 (id: 459) but "
                                       "found T22 (id: 22)."});
  }
  {
    TLogCapture log;
    TProjectFileParserState s;
    s.owner = &game;
    // 9 is not a state the callbacks handle, so StartElement reports an invalid state; its
    // arguments follow libxml2's startElementNs, with no namespaces or attributes.
    s.state = 9;
    TProjectFileParser::StartElement(&s, name("T105"), nullptr, nullptr, 0, nullptr, 0, 0, nullptr);
    EXPECT_TRUE(s.error);
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR), std::vector<std::string>{kPrefix + "Invalid parser state."});
  }
}

namespace
{

// Builds one chunk as the chunked form stores it: an 8-byte header of the uncompressed size and
// the stored size, each big-endian, followed by zlib compress output. A nonzero declaredSize
// replaces the first size, which makes a false header.
std::string Chunk(const std::string& piece, uint32_t declaredSize = 0)
{
  // compressBound gives the largest output compress can produce, and the call shrinks length to
  // the real size.
  uLongf length = compressBound(uLong(piece.size()));
  std::string stored(length, '\0');
  compress(reinterpret_cast<Bytef*>(stored.data()), &length, reinterpret_cast<const Bytef*>(piece.data()),
           uLong(piece.size()));
  stored.resize(length);
  const uint32_t size = declaredSize != 0 ? declaredSize : uint32_t(piece.size());
  std::string header(8, '\0');
  for (int i = 0; i < 4; ++i)
  {
    // Shifts of 24, 16, 8 and 0 put the most significant byte first, so a size of 258 gives 00 00
    // 01 02.
    header[size_t(i)] = char(size >> (24 - 8 * i));
    header[size_t(4 + i)] = char(uint32_t(stored.size()) >> (24 - 8 * i));
  }
  return header + stored;
}

std::string Header(uint32_t original, uint32_t stored)
{
  std::string header(8, '\0');
  for (int i = 0; i < 4; ++i)
  {
    header[size_t(i)] = char(original >> (24 - 8 * i));
    header[size_t(4 + i)] = char(stored >> (24 - 8 * i));
  }
  return header;
}

// A header with stored size 0 that closes the stream; without it the read fails, as the 'no end
// mark' case shows, though that case checks no message.
const std::string kEndMark = Header(0xFFEEFFEE, 0);

} // namespace

TEST_F(ProjectFileParser, DamagedChunkStreams)
{
  const std::string text = Document("<T100 T17=\"157\"></T100>");
  struct TCase
  {
    const char* name;
    std::string bytes;
    std::vector<std::string> errors;
  };
  // Sizes above 2097152 are refused in either header field; 'truncated data' declares 100 stored
  // bytes but supplies 10, and 'does not inflate' gives 12 bytes that are not zlib data.
  const TCase cases[] = {
      {"valid", Chunk(text) + kEndMark, {}},
      {"no end mark", Chunk(text), {}},
      {"short header", Chunk(text) + kEndMark.substr(0, 5), {"Invalid chunk, file is corrupt."}},
      {"stored size too large",
       Header(100, 3000000) + std::string(100, 'x'),
       {"Invalid chunk size, compressed chunk size is 3000000, maximum chunk size is 2097152. File is "
        "corrupt."}},
      {"original size too large",
       Chunk(text, 3000000) + kEndMark,
       {"Invalid chunk size, uncompressed chunk size is 3000000, maximum chunk size is 2097152. File is "
        "corrupt."}},
      {"truncated data",
       Header(uint32_t(text.size()), 100) + std::string(10, 'x'),
       {"Invalid chunk size, expected chunk size is 100, read chunk size is 10. File is corrupt."}},
      {"does not inflate",
       Header(uint32_t(text.size()), 12) + std::string(12, 'x') + kEndMark,
       {"TMemoryBuffer::Deompress failed (srclen: 12, destlen: 0)",
        "Failed to uncompress buffer of project file. File is corrupt."}},
      {"piece malformed",
       Chunk("<T100 T17=\"157\"></T1>") + kEndMark,
       {"Failed to parse xml of project file. File is corrupt."}},
  };
  for (const TCase& c : cases)
  {
    TBrindlemarGame game;
    game.Clear();
    TLogCapture log;
    TRead read;
    read.flags = ENTRY_CHUNKED;
    const bool ok = ParseBytes(game, c.bytes, read);
    // Only 'valid' may succeed; an empty expected list checks no message, since the logged errors
    // are cut to the expected length below.
    EXPECT_EQ(ok, std::string(c.name) == "valid") << c.name;
    std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    if (errors.size() > c.errors.size())
      errors.resize(c.errors.size()); // the parser library's own report follows
    EXPECT_EQ(errors, c.errors) << c.name;
  }
}

TEST_F(ProjectFileParser, NeverLoadsExternalEntitiesOrADocumentType)
{
  // Static so that the captureless lambda below, which converts to the C function pointer libxml2
  // takes, can count its calls.
  static int loads = 0;
  loads = 0;
  const xmlExternalEntityLoader previous = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(
      [](const char*, const char*, xmlParserCtxtPtr) -> xmlParserInputPtr
      {
        ++loads;
        return nullptr;
      });
  const std::string secret = fDir.File("secret.txt");
  WriteFileBytes(secret, "SECRET");
  const std::string dtd = fDir.File("doc.dtd");
  WriteFileBytes(dtd, "<!ENTITY hidden \"SECRET\">");
  // Three ways a document can ask for outside text: a SYSTEM entity in the internal subset, an
  // external DTD that declares an entity, and a parameter entity with a network location.
  const std::string documents[] = {
      "<!DOCTYPE T100 [<!ENTITY x SYSTEM \"file://" + secret +
          "\">]>"
          "<T100 T17=\"157\"><T105 T19=\"0\"><T148 T13=\"0\" T12=\"&x;\"/></T105></T100>",
      "<!DOCTYPE T100 SYSTEM \"file://" + dtd +
          "\">"
          "<T100 T17=\"157\"><T105 T19=\"0\"><T148 T13=\"0\" T12=\"[&hidden;]\"/></T105></T100>",
      "<!DOCTYPE T100 [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x.dtd\"> %p;]>"
      "<T100 T17=\"157\"><T105 T19=\"0\"><T148 T13=\"0\"/></T105></T100>",
  };
  for (const std::string& body : documents)
  {
    TBrindlemarGame game;
    game.Clear();
    TLogCapture log;
    // The result is ignored: either outcome passes as long as no row's name holds the files' text.
    ParseText(game, Document(body));
    for (int i = 0; i < game.GetObjectCount(eCharacters); ++i)
      EXPECT_EQ(Row(game, eCharacters, i).GetName().Find("SECRET"), wxNOT_FOUND);
  }
  // The previous loader is put back before the count is checked, so a failing check leaves no
  // counting loader for later tests.
  xmlSetExternalEntityLoader(previous);
  EXPECT_EQ(loads, 0);
}

// Random damage to valid documents in every form: the reader must finish
// every one with a result, never crash or hang.
TEST_F(ProjectFileParser, FuzzedDocumentsEndWithAResult)
{
  // The project must parse cleanly, and its plain encoding then serves the savegame rounds as the
  // project they fill.
  TBrindlemarGame source;
  source.Clear();
  ASSERT_TRUE(ParseText(source, kProject));
  const std::string savegame =
      Document("<T33 T17=\"157\"><T116 T561=\"T\"/><TextsSave T19=\"24\">"
               "<TextSave T13=\"0\"><T684 T13=\"0\" T19=\"0\"/></TextSave></TextsSave></T33>");
  // Version 123 data with a sprite list and a rect list, so rounds also read older data and list
  // items.
  const std::string lists = Document("<T100 T17=\"123\"><T116/><T110 T19=\"9\"><T182 T13=\"0\"><T235><T29 "
                                     "T7=\"a.png\"><T8 T1=\"1\"/></T29></T235>"
                                     "</T182></T110><T103 T19=\"3\"><T141 T13=\"1\"><T143><T22 T3=\"1\" "
                                     "T6=\"4\"/></T143></T141></T103></T100>");
  const std::string* bases[] = {&kProject, &savegame, &lists};
  const uint32_t forms[] = {0u, uint32_t(ENTRY_SCRAMBLED), uint32_t(ENTRY_CHUNKED),
                            uint32_t(ENTRY_CHUNKED | ENTRY_SCRAMBLED)};
  // Each base is encoded once in each form, with the password 'key'.
  std::string encoded[3][4];
  for (int b = 0; b < 3; ++b)
    for (int f = 0; f < 4; ++f)
      encoded[b][f] = Encode(*bases[b], forms[f], "key");
  const std::string project = encoded[0][0];
  std::mt19937 random(20261216);
  int accepted = 0;
  TBrindlemarGame game;
  for (int round = 0; round < 600; ++round)
  {
    // The base cycles with period 3 and the form with period 4, so all twelve pairings recur every
    // 12 rounds.
    const int base = round % 3;
    TRead read;
    read.flags = forms[round % 4];
    read.password = "key";
    read.saveGame = base == 1;
    read.scope = int(random() % 3);
    std::string bytes = encoded[base][round % 4];
    // One to eight edits per round, each one of: overwrite a byte, erase 1 to 16 bytes, insert 1
    // to 4 copies of a byte, or cut the rest off; the loop stops early once nothing is left.
    const int edits = 1 + int(random() % 8);
    for (int e = 0; e < edits && !bytes.empty(); ++e)
    {
      const size_t at = random() % bytes.size();
      switch (random() % 4)
      {
      case 0:
        bytes[at] = char(random());
        break;
      case 1:
        bytes.erase(at, 1 + random() % 16);
        break;
      case 2:
        bytes.insert(at, std::string(1 + random() % 4, char(random())));
        break;
      default:
        bytes.resize(at);
        break;
      }
    }
    game.Clear();
    // Savegame rounds first load the undamaged project, so their rows have something to fill.
    if (read.saveGame)
      ParseBytes(game, project, TRead());
    TLogCapture log;
    if (ParseBytes(game, bytes, read))
      ++accepted;
  }
  // At least one damaged document must be refused, and reaching this line shows that every round
  // returned.
  EXPECT_LT(accepted, 600);
  // Puts the shared type groups back to the current version, since rounds with older data may
  // leave them built for that version.
  TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION);
}
