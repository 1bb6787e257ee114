// brdtool dump --upgrade, run as a separate process, on project data that
// damaged or hostile files hold: a temporary mirrored animation of version
// 130, which the upgrade deletes, owning a chain of 20,000 animations through
// its mirror-source link. The chain goes with it, however deep, and the
// other rows stay.
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "files/xml_names.h"
#include "support/data/old_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int CHAIN_LENGTH = 20000;

size_t Count(const std::string& text, const std::string& part)
{
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

} // namespace

TEST(BrdToolDamagedData, UpgradeDeletesADeepOwnedChain)
{
  SetFieldOrderPermutation(false);
  TBrindlemarGame::RegisterXMLNames();
  TTempDir dir;
  {
    TBrindlemarGame old;
    BeginOldProject(old, 130);
    TBrindlemarObject key = AddRow(old, eObjects, "Key", old.GetGameObject(), GameObjects);
    TBrindlemarObject link = AddRow(old, eAnimations, "<TempMirroredAnimation>", key, ObjectAnimations);
    for (int i = 0; i < CHAIN_LENGTH; ++i)
      link = AddRow(old, eAnimations, "Chained", link, AnimationMirrorSource);
    AddRow(old, eAnimations, "Spin", key, ObjectAnimations);
    const std::string project = WriteProjectAtVersion(old, 130);
    ASSERT_EQ(Count(project, "T12=\"Chained\""), size_t(CHAIN_LENGTH));
    WriteFileBytes(dir.File("deep.bmd"), project);
    old.CreateTypeGroups(CURRENT_DATA_VERSION);
  }

  const TToolRun run = RunBrdTool({"dump", dir.File("deep.bmd"), "--upgrade"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.out, "T12=\"Chained\""), 0u);
  EXPECT_EQ(Count(run.out, "TempMirroredAnimation"), 0u);
  EXPECT_EQ(Count(run.out, "T12=\"Spin\""), 1u);
  EXPECT_EQ(Count(run.out, "T12=\"Key\""), 1u);
}
