/*
 * Checks SamePath, which compares names after making them absolute and resolving . and .. and
 * keeps case significant, and checks ToForwardSlashes.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

TEST(Paths, SamePathComparesNormalisedAbsolutePaths)
{
  wxString cwd = wxFileName::GetCwd();
  EXPECT_TRUE(SamePath(wxFileName("a/b/../c.png"), wxFileName("a/c.png")));
  EXPECT_TRUE(SamePath(wxFileName("pics/x.png"), wxFileName(cwd + "/pics/./x.png")));
  EXPECT_FALSE(SamePath(wxFileName("pics/X.png"), wxFileName("pics/x.png")));
  // Two empty names compare equal, but an empty name and a set one do not.
  EXPECT_TRUE(SamePath(wxFileName(), wxFileName()));
  EXPECT_FALSE(SamePath(wxFileName(), wxFileName("x.png")));
}

TEST(Paths, BackslashesBecomeForwardSlashes)
{
  EXPECT_EQ(ToForwardSlashes("pics\\rooms\\hall.png"), "pics/rooms/hall.png");
}
