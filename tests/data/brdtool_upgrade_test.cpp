// brdtool dump --upgrade, run as a separate process: project data of version
// 99 from a plain file and from a container entry come out as the document
// of the current version that TBrindlemar::LoadGame gives; data older than
// version 99 fail with the refusal message.
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "data/xml/project_file_parser.h"
#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"
#include "support/data/old_project.h"
#include "support/data/version99_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{

using TRun = TToolRun;

// SetUp writes project99.bmd as project data of version 99, then loads it in this process with
// LoadGame and saves it at the current version. fUpgraded holds that text, and the tool's upgraded
// dump must equal it byte for byte.
class BrdToolUpgrade : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetFieldOrderPermutation(false);
    TBrindlemarGame::RegisterXMLNames();
    TBrindlemarGame old;
    BeginOldProject(old, 99);
    BuildVersion99Project(old);
    // No random values: the tool's draws are its own.
    TBrindlemarObject dice;
    // SetUp stops here if the version 99 sample has no value row named "Dice".
    ASSERT_TRUE(old.FindObjectByName("Dice", eValues, dice));
    dice.SetBool(ValueIsRandom, false, eSetAlways);
    WriteFileBytes(fDir.File("project99.bmd"), WriteProjectAtVersion(old, 99));
    // Puts the shared type groups back at the current version before the file is loaded and saved
    // below.
    old.CreateTypeGroups(CURRENT_DATA_VERSION);

    // What LoadGame makes of it in this process.
    TWorkingDirectoryScope directory;
    TBrindlemarGame loaded;
    ASSERT_TRUE(loaded.LoadGame(wxFileName(fDir.File("project99.bmd")), "", eLoadScopeAll, true, nullptr));
    TXMLStringWriter writer;
    ASSERT_TRUE(loaded.Save(writer));
    const TMemoryBuffer& text = writer.GetTextBuffer();
    // Copied by length, so the text is kept exactly, including any null bytes.
    fUpgraded.assign(reinterpret_cast<const char*>(text.GetData()), text.GetLength());
  }
  // Runs even after a failed SetUp, so later tests always start from type groups of the current
  // version.
  void TearDown() override { TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION); }

  TRun Run(const std::vector<std::string>& arguments) { return RunBrdTool(arguments, fDir); }

  TTempDir fDir;
  std::string fUpgraded;
};

} // namespace

// The upgraded dump of the plain file equals the in-process result, and the fragment it must
// contain is one line of that text.
TEST_F(BrdToolUpgrade, DumpUpgradesAPlainDocument)
{
  TRun run = Run({"dump", fDir.File("project99.bmd"), "--upgrade"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == fUpgraded);
  EXPECT_NE(run.out.find("<T100 T53=\"-1\" T54=\"-1\" T17=\"157\">"), std::string::npos);
  // Without the flag the document is read as it is.
  run = Run({"dump", fDir.File("project99.bmd")});
  ASSERT_EQ(run.status, 0) << run.err;
  // The unupgraded output must differ from fUpgraded, which shows that the match above comes from
  // --upgrade.
  EXPECT_FALSE(run.out == fUpgraded);
}

TEST_F(BrdToolUpgrade, DumpUpgradesAContainerEntry)
{
  // The same chunked, scrambled entry is placed at index 0 of containers named with each
  // extension, and both must dump to fUpgraded.
  for (const char* extension : {"sav", "brd"})
  {
    TComposedFile container;
    container.Reset(-1, CONTAINER_SAVEGAME);
    wxString virtualName;
    ASSERT_TRUE(container.AddFile(wxFileName(fDir.File("project99.bmd")), virtualName,
                                  ENTRY_CHUNKED | ENTRY_SCRAMBLED, false));
    const std::string path = fDir.File(std::string("game.") + extension);
    ASSERT_TRUE(container.Compose(wxFileName(path), "pw"));
    const TRun run = Run({"dump", "--container", path, "--index", "0", "--upgrade", "-p", "pw"});
    ASSERT_EQ(run.status, 0) << extension << run.err;
    EXPECT_TRUE(run.out == fUpgraded) << extension;
  }
}

// Data of version 98 fail with status 1, empty standard output and the refusal text on standard
// error.
TEST_F(BrdToolUpgrade, DataBelowVersion99Fail)
{
  TBrindlemarGame old;
  BeginOldProject(old, 98);
  WriteFileBytes(fDir.File("project98.bmd"), WriteProjectAtVersion(old, 98));
  // Restores type groups of the current version after the version 98 file is written, as SetUp
  // does.
  old.CreateTypeGroups(CURRENT_DATA_VERSION);
  TRun run = Run({"dump", fDir.File("project98.bmd"), "--upgrade"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(
      run.err.find("only games in Version >= 99 are supported... (please convert your game from 2.x to 3.0 "
                   "with the converter tool)\n"),
      std::string::npos)
      << run.err;
  // A missing file fails with status 1. A dump with --upgrade but no file only needs a non-zero
  // status and the dump usage.
  run = Run({"dump", fDir.File("missing.bmd"), "--upgrade"});
  EXPECT_EQ(run.status, 1);
  run = Run({"dump", "--upgrade"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("usage: brdtool dump"), std::string::npos) << run.err;
}
