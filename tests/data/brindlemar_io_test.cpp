/*
 * Tests that a Brindlemar game writes project and savegame documents and reads them back byte for
 * byte, from plain files and from password-protected savegame containers in each entry form of
 * kForms. Most tests build a sample game, save it through a string writer, store the text in a
 * temporary folder or a registered container, load it into a fresh game and save that again to
 * compare. The fixture resets the global field-order permutation and rebuilds the shared type
 * groups before and after every test, and clears the container registry afterwards, so containers
 * or older type groups from one test cannot change the next.
 */
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "data/xml/project_file_parser.h"
#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/container_registry.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "support/data/recording_message_handler.h"
#include "support/data/sample_game.h"
#include "support/data/test_game.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

std::string WrittenText(const TXMLWriter& writer)
{
  // The writer keeps its output as raw bytes; they are copied as they are, with no conversion, so
  // comparisons see the exact line endings and encoding written.
  const TMemoryBuffer& buffer = writer.GetTextBuffer();
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

std::string SaveProject(TBrindlemar& game)
{
  // The depth check after saving shows that every element the save opened was closed again; a
  // failed save leaves it above zero.
  TXMLStringWriter writer;
  EXPECT_TRUE(game.Save(writer));
  EXPECT_EQ(writer.GetDepth(), 0);
  return WrittenText(writer);
}

std::string SaveSaveGame(TBrindlemar& game)
{
  TXMLStringWriter writer;
  EXPECT_TRUE(game.WriteSaveGame(writer));
  EXPECT_EQ(writer.GetDepth(), 0);
  return WrittenText(writer);
}

// The line of the first element after the game object's end.
std::string FirstTableLine(const std::string& text)
{
  // The closing tag searched for is 10 characters long (tab, seven for the tag, CR and LF), so
  // start lands on the first character of the next line.
  const size_t end = text.find("\t</T116>\r\n");
  const size_t start = end + 10;
  // The result runs up to, but not including, that line's CRLF, so callers can compare its leading
  // characters directly.
  return text.substr(start, text.find("\r\n", start) - start);
}

// The four entry forms a stored document is tried in: plain, scrambled, chunked, and chunked and
// scrambled together.
const uint32_t kForms[] = {0u, uint32_t(ENTRY_SCRAMBLED), uint32_t(ENTRY_CHUNKED),
                           uint32_t(ENTRY_CHUNKED | ENTRY_SCRAMBLED)};

// Shared setup for the round-trip tests; fDir gives each test its own temporary folder for plain
// files, containers and lint input.
class BrindlemarIO : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The permutation is process-wide state; a test that turns it on would otherwise leave later
    // saves in the scrambled order.
    SetFieldOrderPermutation(false);
    TBrindlemarGame::RegisterXMLNames();
    // The type groups are shared: tests that read older data rebuild them.
    TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION);
  }
  void TearDown() override
  {
    SetFieldOrderPermutation(false);
    // StoreInContainer registers containers globally, so they are dropped here before the next
    // test opens its own store.sav.
    TContainerRegistry::Get().Clear();
    TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION);
  }

  wxFileName WritePlain(const std::string& text, const std::string& name)
  {
    WriteFileBytes(fDir.File(name), text);
    return wxFileName(fDir.File(name));
  }

  // Puts the document into a savegame container as an entry of the form
  // and registers the container; returns the entry's virtual name.
  wxFileName StoreInContainer(const std::string& text, uint32_t flags, const wxString& password)
  {
    // Every call writes to the same entry.xml and store.sav, so only the most recent container is
    // valid; tests call it again for each form.
    const wxFileName plain = WritePlain(text, "entry.xml");
    TComposedFile container;
    // Reset starts an empty container of the savegame kind; AddFile then fills in virtualName, the
    // name later passed to Load.
    container.Reset(-1, CONTAINER_SAVEGAME);
    wxString virtualName;
    EXPECT_TRUE(container.AddFile(plain, virtualName, flags, false));
    const wxFileName path(fDir.File("store.sav"));
    EXPECT_TRUE(container.Compose(path, password));
    // Registering the composed file is what lets a later Load resolve the virtual name and decrypt
    // it with the same password.
    EXPECT_TRUE(OpenSaveGameContainer(path, password));
    return wxFileName(virtualName);
  }

  void ExpectXmllintAccepts(const std::string& text)
  {
    const std::string path = fDir.File("lint.xml");
    WriteFileBytes(path, text);
    // Runs the external xmllint tool, which must be on the PATH; --nonet stops it from fetching
    // anything, and exit status 0 means the text is well-formed XML.
    EXPECT_EQ(std::system(("xmllint --noout --nonet " + path).c_str()), 0);
  }

  // Temporary folder owned by the fixture; all files the tests write go under it.
  TTempDir fDir;
};

} // namespace

TEST_F(BrindlemarIO, ProjectDataRoundTripInEveryForm)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 3);
  const std::string first = SaveProject(game);
  // The saved text is checked once as XML, then stored in each entry form; every form must load
  // back to the same bytes and the reported version 157.
  ExpectXmllintAccepts(first);
  for (uint32_t flags : kForms)
  {
    const wxFileName name = StoreInContainer(first, flags, "pass");
    TBrindlemarGame loaded;
    int version = 0;
    ASSERT_TRUE(loaded.Load(name, "pass", false, eLoadScopeAll, &version, nullptr)) << flags;
    EXPECT_EQ(version, 157);
    EXPECT_EQ(SaveProject(loaded), first) << flags;
    // An empty string from CheckLinkRecords means the loaded game's link records agree with its
    // links.
    EXPECT_EQ(CheckLinkRecords(loaded), "") << flags;
  }
}

TEST_F(BrindlemarIO, SavegameDataRoundTrip)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 3);
  const std::string project = SaveProject(game);
  const std::string first = SaveSaveGame(game);
  ExpectXmllintAccepts(first);
  // The root element must start right after the first CRLF, that is on the second line, directly
  // after the XML declaration.
  EXPECT_EQ(first.find("<T33 T17=\"157\">\r\n"), first.find("\r\n") + 2);

  const wxFileName projectFile = WritePlain(project, "project.bmd");
  for (uint32_t flags : kForms)
  {
    TBrindlemarGame loaded;
    // The savegame document holds no project rows, so each pass first loads the project from a
    // plain file into a new game and then applies the savegame on top with the savegame flag set.
    ASSERT_TRUE(loaded.Load(projectFile, "", false, eLoadScopeAll, nullptr, nullptr));
    const wxFileName name = StoreInContainer(first, flags, "pass");
    int version = 0;
    ASSERT_TRUE(loaded.Load(name, "pass", true, eLoadScopeAll, &version, nullptr)) << flags;
    EXPECT_EQ(version, 157);
    EXPECT_EQ(SaveSaveGame(loaded), first) << flags;
    // Loading the savegame must not change the project side: the project saved afterwards still
    // equals the original bytes.
    EXPECT_EQ(SaveProject(loaded), project) << flags;
    EXPECT_EQ(CheckLinkRecords(loaded), "") << flags;
    // Restoring again replaces the links the first restore set, records
    // included.
    ASSERT_TRUE(loaded.Load(name, "pass", true, eLoadScopeAll, &version, nullptr)) << flags;
    EXPECT_EQ(SaveSaveGame(loaded), first) << flags;
    EXPECT_EQ(CheckLinkRecords(loaded), "") << flags;
  }
}

TEST_F(BrindlemarIO, ScrambledFieldOrderReadsBackToTheSameBytes)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 2);
  const std::string plainOrder = SaveProject(game);
  // With the permutation off, the first line after the game object's end starts with T351; with it
  // on, a different element leads, so the order of tables and fields depends on the global flag.
  EXPECT_EQ(FirstTableLine(plainOrder).substr(0, 6), "\t<T351");
  SetFieldOrderPermutation(true);
  const std::string scrambled = SaveProject(game);
  EXPECT_NE(scrambled, plainOrder);
  EXPECT_EQ(FirstTableLine(scrambled).substr(0, 6), "\t<T326"); // Values lead the fixed order
  TBrindlemarGame loaded;
  ASSERT_TRUE(
      loaded.Load(WritePlain(scrambled, "scrambled.bmd"), "", false, eLoadScopeAll, nullptr, nullptr));
  // The reader accepts the permuted order and the loaded game saves it again unchanged, since the
  // flag is still on.
  EXPECT_EQ(SaveProject(loaded), scrambled);
  // All 36 tables are registered whether or not the document held them.
  EXPECT_EQ(loaded.GetTablesInDocumentOrder().size(), 36u);
}

TEST_F(BrindlemarIO, SaveWritesTheRootsAndTablesOfEachKind)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 2);
  // The value set here must appear in the root's attributes; the head string pins the declaration,
  // root and the start of the game object's element byte for byte.
  game.SetProjectT53(12);
  const std::string project = SaveProject(game);
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                           "<T100 T53=\"12\" T54=\"-1\" T17=\"157\">\r\n"
                           "\t<T116 T12=\"\" T13=\"1\" T14=\"1\" T55=\"-1\" T";
  EXPECT_EQ(project.substr(0, head.size()), head);
  // The last 9 characters are the closing root tag (7) and its CRLF (2).
  EXPECT_EQ(project.substr(project.size() - 9), "</T100>\r\n");
  // Registration order; Models are not stored in data of version 157.
  size_t at = 0;
  for (TTable* table : game.GetTablesInDocumentOrder())
  {
    const std::string tag = "\r\n\t<T" + std::to_string(table->GetXMLTag()) + " T18=";
    const size_t found = project.find(tag);
    // Tables of the Models kind and savegame-only tables must not appear in project data; their
    // type groups report that they are not in a project file of version 157.
    if (table->GetTableId() == eModels || table->IsSaveGameOnly())
    {
      EXPECT_EQ(found, std::string::npos) << tag;
      EXPECT_FALSE(table->GetTypeGroup()->IsInFile(false, 157));
      continue;
    }
    ASSERT_NE(found, std::string::npos) << tag;
    // Each table element found must lie after the previous one, which proves the document follows
    // GetTablesInDocumentOrder.
    EXPECT_GT(found, at) << tag;
    at = found;
  }
  // The searched prefix is 9 characters (CR, LF, tab and "<T351 "), so the attributes must follow
  // the tag name directly in this order.
  EXPECT_EQ(project.find("T18=\"3\" T52=\"-1\" T19=\"21\""), project.find("\r\n\t<T351 ") + 9);

  const std::string savegame = SaveSaveGame(game);
  EXPECT_NE(savegame.find("\r\n<T33 T17=\"157\">\r\n"), std::string::npos);
  // The savegame root carries only its version attribute; the project value set above is absent,
  // as are tables that hold project data only.
  EXPECT_EQ(savegame.find("T53="), std::string::npos);
  EXPECT_EQ(savegame.find("<T351 "), std::string::npos); // Loadings hold project data only
  // A table of both kinds whose rows carry no savegame field: each row is
  // its element with the four header attributes.
  game.CreateTypeGroups(CURRENT_DATA_VERSION);
  for (TTable* table : game.GetTablesInDocumentOrder())
  {
    TTypeGroup* group = table->GetTypeGroup();
    group->SelectFields(true, false, true);
    // Only savegame tables with rows and no selected fields are checked; for them each row must be
    // written as an empty element with just the header attributes.
    if (!group->IsInFile(true, 157) || !group->GetSelectedFields().empty() || table->GetObjectCount() == 0)
      continue;
    const TBrindlemarObject& row = table->GetRow(0);
    // The name goes through TXMLValue so that characters needing escapes appear as the writer
    // escapes them.
    const std::string line = "\t\t<T" + std::to_string(group->GetRowTag()) + " T12=\"" +
                             std::string(TXMLValue(row.GetName()).ToString().utf8_str()) + "\" T13=\"" +
                             std::to_string(row.GetObjectId()) + "\" T14=\"" +
                             std::to_string(row.GetIndex()) + "\" T55=\"-1\">\r\n\t\t</T" +
                             std::to_string(group->GetRowTag()) + ">\r\n";
    EXPECT_NE(savegame.find(line), std::string::npos) << table->GetEnumName();
  }
}

TEST_F(BrindlemarIO, SaveWithoutAGameObjectFails)
{
  // A container that never made its game object.
  class TEmpty : public TBrindlemar
  {
  public:
    TEmpty()
      : TBrindlemar(nullptr, CURRENT_DATA_VERSION)
    {
    }
    // CreateTypeGroups does nothing, so the container never gets a game object, which is what
    // makes Save fail below.
    void CreateTypeGroups(int) override {}
  } game;
  TXMLStringWriter writer;
  EXPECT_FALSE(game.Save(writer));
  // Save stops after opening the root and does not close it, so the writer is left one element
  // deep.
  EXPECT_EQ(writer.GetDepth(), 1); // the root stays open
}

TEST_F(BrindlemarIO, LoadLogsItsThreePhases)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 2);
  const wxFileName file = WritePlain(SaveProject(game), "project.bmd");
  // Each table element takes 3 ms of the fake clock.
  class TSlowHandler : public TRecordingMessageHandler
  {
  public:
    explicit TSlowHandler(TFakeClock& clock)
      : fClock(clock)
    {
    }
    // Each table element read sends one signal; advancing the fake clock by 3 ms per signal makes
    // the logged time predictable.
    void HandleSignal(const TMessage& request, TMessage& reply) override
    {
      TRecordingMessageHandler::HandleSignal(request, reply);
      fClock.Advance(3);
    }

  private:
    TFakeClock& fClock;
  };
  TFakeClock clock;
  TSlowHandler handler(clock);
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  TBrindlemarGame loaded;
  ASSERT_TRUE(loaded.Load(file, "", false, eLoadScopeAll, nullptr, &handler));
  // Every table of project data: not Models, not the four run-time tables.
  EXPECT_EQ(handler.GetRequests().size(), 31u);
  for (size_t i = 0; i < handler.GetRequests().size(); ++i)
  {
    // Each request carries its running index and the total of 36 tables.
    EXPECT_EQ(handler.GetRequests()[i].int0, int(i));
    EXPECT_EQ(handler.GetRequests()[i].int1, 36);
  }
  // 31 signals times 3 ms gives the 93 ms logged for serialization; the two later phases use no
  // fake-clock time.
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_INFO),
            (std::vector<std::string>{"Serialization finished. Needed time: 93 ms",
                                      "SetupParents finished. Needed time: 0 ms",
                                      "SortLinks finished. Needed time: 0 ms"}));
}

TEST_F(BrindlemarIO, ScopeZeroThenOneReadsWhatScopeTwoReads)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 3);
  const std::string project = SaveProject(game);
  const wxFileName file = WritePlain(project, "project.bmd");
  TBrindlemarGame loaded;
  int version = 0;
  // The start scope reads only the loading screens: their count matches while characters stay
  // empty until the rest scope runs.
  ASSERT_TRUE(loaded.Load(file, "", false, eLoadScopeStart, &version, nullptr));
  EXPECT_EQ(version, 157);
  const int loadings = game.GetObjectCount(eLoadings);
  EXPECT_EQ(loaded.GetObjectCount(eLoadings), loadings);
  EXPECT_EQ(loaded.GetObjectCount(eCharacters), 0);
  ASSERT_TRUE(loaded.Load(file, "", false, eLoadScopeRest, &version, nullptr));
  EXPECT_EQ(loaded.GetObjectCount(eLoadings), loadings);
  // Start followed by rest must give the same bytes as a single full load would.
  EXPECT_EQ(SaveProject(loaded), project);
  EXPECT_EQ(CheckLinkRecords(loaded), "");
  // Every row has its parent, also the rows of the game object, which the
  // first step read.
  for (TTable* table : game.GetTablesInDocumentOrder())
  {
    // Only tables that are written to project data are compared; run-time tables have no rows in
    // the loaded game.
    if (!table->GetTypeGroup()->IsInFile(false, CURRENT_DATA_VERSION))
      continue;
    for (int i = 0; i < table->GetObjectCount(); ++i)
    {
      // Rows are found by id, not by position, so the parent id and parent field are checked for
      // the same row.
      const TBrindlemarObject& row = table->GetRow(size_t(i));
      const TBrindlemarObject* read = loaded.GetTable(table->GetTableId())->FindById(row.GetId());
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->GetParentId(), row.GetParentId()) << table->GetEnumName() << " " << i;
      EXPECT_EQ(read->GetParentField(), row.GetParentField()) << table->GetEnumName() << " " << i;
    }
  }
}

TEST_F(BrindlemarIO, SavegameLoadKeepsProjectRowsAndReplacesRunTimeRows)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 2);
  const wxFileName projectFile = WritePlain(SaveProject(game), "project.bmd");
  const wxFileName saveFile = WritePlain(SaveSaveGame(game), "save.xml");
  TBrindlemarGame loaded;
  ASSERT_TRUE(loaded.Load(projectFile, "", false, eLoadScopeAll, nullptr, nullptr));
  TBrindlemarObject extra;
  // Two extra run-time rows are added before the savegame load; afterwards the count equals the
  // original game's, so that table's rows are replaced rather than appended to.
  loaded.CreateObject(extra, eActiveTexts, TBrindlemarObject(), -1);
  loaded.CreateObject(extra, eActiveTexts, TBrindlemarObject(), -1);
  const int characters = loaded.GetObjectCount(eCharacters);
  const int actions = loaded.GetObjectCount(eActions);
  ASSERT_TRUE(loaded.Load(saveFile, "", true, eLoadScopeAll, nullptr, nullptr));
  // Project tables keep their row counts across a savegame load.
  EXPECT_EQ(loaded.GetObjectCount(eCharacters), characters);
  EXPECT_EQ(loaded.GetObjectCount(eActions), actions);
  EXPECT_EQ(loaded.GetObjectCount(eActiveTexts), game.GetObjectCount(eActiveTexts));
}

TEST_F(BrindlemarIO, AMissingFileLeavesTheContainerAlone)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 2);
  const std::string before = SaveProject(game);
  const std::string beforeSave = SaveSaveGame(game);
  TLogCapture log;
  // Both kinds of load are tried in each scope, with a missing plain file and with a name that no
  // registered container holds.
  for (bool saveGame : {false, true})
  {
    for (int scope : {eLoadScopeStart, eLoadScopeRest, eLoadScopeAll})
    {
      EXPECT_FALSE(game.Load(wxFileName(fDir.File("missing.bmd")), "", saveGame, scope, nullptr, nullptr));
      EXPECT_FALSE(game.Load(wxFileName("missing.sav#g#-01#00003#"), "", saveGame, scope, nullptr, nullptr));
    }
  }
  // A missing file fails without logging anything, and the game saves exactly as before, in both
  // document kinds.
  EXPECT_TRUE(log.GetTexts().empty());
  EXPECT_EQ(SaveProject(game), before);
  EXPECT_EQ(SaveSaveGame(game), beforeSave);
}

TEST_F(BrindlemarIO, BadDocumentsFailTheLoad)
{
  TBrindlemarGame game;
  BuildSampleGame(game, 2);
  const std::string project = SaveProject(game);
  struct TCase
  {
    const char* name;
    std::string text;
    uint32_t flags;
    std::string error;
  };
  const TCase cases[] = {
      {"malformed", project.substr(0, project.size() / 2) + "</T1>", 0,
       "Failed to parse xml of project file. File is corrupt."},
      {"unknown tag",
       project.substr(0, project.find("\t</T116>")) + "<Stray/>" + project.substr(project.find("\t</T116>")),
       0, "Error reading project file. Found unknown tag: Stray."},
      {"cut short", project.substr(0, project.size() - 12), ENTRY_CHUNKED | ENTRY_SCRAMBLED,
       "Error reading project file. The document ended before its root element was complete."},
  };
  for (const TCase& c : cases)
  {
    const wxFileName name = StoreInContainer(c.text, c.flags, "pw");
    TBrindlemarGame loaded;
    TLogCapture log;
    EXPECT_FALSE(loaded.Load(name, "pw", false, eLoadScopeAll, nullptr, nullptr)) << c.name;
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    // At least two errors: the specific reason first, then the general failure naming the
    // container file rather than the entry's virtual name.
    ASSERT_GE(errors.size(), 2u) << c.name;
    EXPECT_EQ(errors.front(), c.error) << c.name;
    EXPECT_EQ(errors.back(), "Failed to load bmd file " + std::string(fDir.File("store.sav"))) << c.name;
    // What was read stays, with its link records sorted.
    const std::vector<TLinkRecord>& records = loaded.GetLinkRecords();
    // A failed load keeps what it read up to the error, and its link records must still be sorted.
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end())) << c.name;
  }
}

// The steps of the savegame upgrade by the version read: each runs below
// its bound.
TEST_F(BrindlemarIO, SavegameUpgradeStepsByVersion)
{
  // A minimal project with one row of a table, onto which each savegame below is loaded.
  const std::string project =
      "<?xml version=\"1.0\"?><T100 T17=\"157\"><T116/><T105 T19=\"0\"><T148 T13=\"0\"/></T105></T100>";
  const wxFileName projectFile = WritePlain(project, "project.bmd");
  // Each bound (155, 133, 124, 59, 50) is tried at the bound and one below it, plus the current
  // version 157, so each step is shown to run just below its bound only.
  for (int version : {157, 155, 154, 133, 132, 125, 124, 123, 59, 58, 50, 49})
  {
    const std::string save =
        "<?xml version=\"1.0\"?><T33 T17=\"" + std::to_string(version) +
        "\"><T116 T561=\"F\" T583=\"7\"/>"
        "<T532 T19=\"24\"><T531 T13=\"0\" T744=\"9\"><T528 T13=\"0\" T19=\"0\"/></T531></T532>"
        "<T536 T19=\"26\"><T535 T13=\"0\" T691=\"F\"/></T536></T33>";
    TBrindlemarGame game;
    ASSERT_TRUE(game.Load(projectFile, "", false, eLoadScopeAll, nullptr, nullptr));
    TLogCapture log;
    int read = 0;
    ASSERT_TRUE(game.Load(WritePlain(save, "save.xml"), "", true, eLoadScopeAll, &read, nullptr)) << version;
    ASSERT_EQ(read, version);
    // The upgrade runs separately after the load, with the version the load reported.
    EXPECT_TRUE(game.UpdateSaveGameVersion(read));
    const TBrindlemarObject gameObject = game.GetGameObject();
    const TBrindlemarObject text(&game.GetTable(eActiveTexts)->GetRow(0));
    const TBrindlemarObject animation(&game.GetTable(eActiveAnimations)->GetRow(0));
    // From 155 up the value read from the file is kept; below, the step gives 0.
    EXPECT_EQ(text.GetInt(ActiveTextAlignment), version < 155 ? 0 : 9) << version;
    // The flag is only set by the step below 133, so from 133 up it stays false.
    EXPECT_EQ(animation.GetBool(ActiveAnimationKeepInSavegame), version < 133) << version;
    // The old owner link exists in data before version 124 only.
    EXPECT_EQ(text.GetLink(ActiveTextOwner).GetId(), version < 124 ? TObjectId(0, eCharacters) : TObjectId())
        << version;
    // Below 59 the value read is replaced by 0; from 59 up the 7 from the file stays.
    EXPECT_EQ(gameObject.GetInt(GameTextStartMode), version < 59 ? 0 : 7) << version;
    // The flag is set only by the step below 50.
    EXPECT_EQ(gameObject.GetBool(GameFollowCharacter), version < 50) << version;
  }
}
