// brdtool's dump and write commands, run as a separate process.
#include "data/brindlemar_game.h"
#include "data/type_group.h"
#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"
#include "support/data/sample_game.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{

using TRun = TToolRun;

// Copies the writer's text buffer into a std::string by its length, byte for byte, so the text can
// be written to files and compared exactly with the standard output of a tool run.
std::string Text(const TXMLWriter& writer)
{
  const TMemoryBuffer& buffer = writer.GetTextBuffer();
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// Each test gets its own temporary folder holding project.xml and save.xml, both written from a
// sample game built in this process; fProject and fSaveGame keep the exact bytes that the tool's
// dump output is compared against.
class BrdToolDocuments : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // These process-wide settings come before any game is built, because the text saved here must
    // match what the tool writes in its own process.
    SetFieldOrderPermutation(false);
    TBrindlemarGame::RegisterXMLNames();
    TBrindlemarGame game;
    game.CreateTypeGroups(CURRENT_DATA_VERSION);
    BuildSampleGame(game, 2);
    TXMLStringWriter project;
    ASSERT_TRUE(game.Save(project));
    fProject = Text(project);
    TXMLStringWriter savegame;
    ASSERT_TRUE(game.WriteSaveGame(savegame));
    fSaveGame = Text(savegame);
    WriteFileBytes(fDir.File("project.xml"), fProject);
    WriteFileBytes(fDir.File("save.xml"), fSaveGame);
  }

  // Passes the fixture's folder along with the arguments, so every run works with the files
  // written in SetUp.
  TRun Run(const std::vector<std::string>& arguments) { return RunBrdTool(arguments, fDir); }

  TTempDir fDir;
  std::string fProject;
  std::string fSaveGame;
};

} // namespace

// For each of the four forms, write stores project.xml in that form and dump, given the same form
// and -p value, must give back the project text byte for byte. The plain file on disk equals the
// text, the scrambled one does not, and a dump of project.xml with no --form reads the plain XML
// as it is.
TEST_F(BrdToolDocuments, WriteThenDumpEveryForm)
{
  const std::string project = fDir.File("project.xml");
  for (const char* form : {"plain", "scrambled", "chunked", "chunked-scrambled"})
  {
    const std::string stored = fDir.File(std::string(form) + ".bmd");
    TRun run = Run({"write", project, stored, "--form", form, "-p", "secret"});
    ASSERT_EQ(run.status, 0) << form << run.err;
    run = Run({"dump", stored, "--form", form, "-p", "secret"});
    ASSERT_EQ(run.status, 0) << form << run.err;
    // EXPECT_TRUE on == rather than EXPECT_EQ keeps a failure from printing both whole documents.
    EXPECT_TRUE(run.out == fProject) << form;
  }
  EXPECT_EQ(ReadFileBytes(fDir.File("plain.bmd")), fProject);
  EXPECT_NE(ReadFileBytes(fDir.File("scrambled.bmd")), fProject);
  EXPECT_EQ(Run({"dump", project}).out, fProject);
}

TEST_F(BrdToolDocuments, DumpAContainerEntry)
{
  TComposedFile container;
  // Entries get indices in the order they are added: save.xml is index 0 and project.xml is index
  // 1, as the dumps below select them.
  container.Reset(-1, CONTAINER_SAVEGAME);
  wxString virtualName;
  ASSERT_TRUE(container.AddFile(wxFileName(fDir.File("save.xml")), virtualName, ENTRY_SCRAMBLED, false));
  ASSERT_TRUE(container.AddFile(wxFileName(fDir.File("project.xml")), virtualName,
                                ENTRY_CHUNKED | ENTRY_SCRAMBLED, false));
  const std::string path = fDir.File("game.sav");
  ASSERT_TRUE(container.Compose(wxFileName(path), "pw"));
  // Index 1 is project.xml, stored chunked and scrambled, and it is read back with the container's
  // password "pw".
  TRun run = Run({"dump", "--container", path, "--index", "1", "-p", "pw"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == fProject);
  // Savegame data read into a fresh container keep the run-time tables.
  run = Run({"dump", "--container", path, "--index", "0", "-p", "pw", "--savegame"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Only fragments are checked, including the CRLF line ends and the tab indent of the dumped
  // text.
  EXPECT_NE(run.out.find("\r\n<T33 T17=\"157\">\r\n"), std::string::npos);
  EXPECT_NE(run.out.find("\r\n\t<T532 "), std::string::npos);
}

TEST_F(BrdToolDocuments, BadInputFails)
{
  // Only the first half of the project text is kept, so the XML is incomplete and the load must
  // fail with status 1 and the error text on standard error.
  WriteFileBytes(fDir.File("broken.xml"), fProject.substr(0, fProject.size() / 2));
  TRun run = Run({"dump", fDir.File("broken.xml")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Failed to load bmd file"), std::string::npos) << run.err;
  run = Run({"dump", fDir.File("project.xml"), "--form", "zipped"});
  EXPECT_EQ(run.status, 1);
  run = Run({"write", fDir.File("missing.xml"), fDir.File("out.bmd"), "--form", "chunked"});
  EXPECT_EQ(run.status, 1);
  // A write with no --form fails and prints the write usage.
  run = Run({"write", fDir.File("project.xml"), fDir.File("out.bmd")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("usage: brdtool write"), std::string::npos);
}
