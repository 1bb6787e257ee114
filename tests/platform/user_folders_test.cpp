/*
 * Tests the user folder and locale helpers against the environment: the executable folder, the XDG
 * data and runtime folders with their fallbacks under HOME, the login name and German locale
 * detection. TScopedEnvironment sets or removes one variable for a scope and puts back the old
 * value or absence when the scope ends. Nested instances therefore unwind in reverse order, which
 * the locale test relies on.
 */
#include "platform/user_folders.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// Sets (or unsets) an environment variable for one scope.
class TScopedEnvironment
{
public:
  TScopedEnvironment(const char* name, const char* value)
    : fName(name)
  {
    // The old value is copied before setenv, since the string getenv returned may not survive a
    // change of the variable.
    if (const char* old = std::getenv(name))
      fOld = old;
    // A null value removes the variable, so a case can test an absent variable apart from an empty
    // one.
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TScopedEnvironment()
  {
    if (fOld)
      setenv(fName.c_str(), fOld->c_str(), 1);
    else
      unsetenv(fName.c_str());
  }

private:
  std::string fName;
  // Empty when the variable was absent, so the destructor removes it instead of setting it to an
  // empty string.
  std::optional<std::string> fOld;
};

} // namespace

TEST(UserFolders, ExecutableFolderHoldsTheRunningTestBinary)
{
  const wxString folder = GetExecutableFolder();
  // The folder must be absolute and carry no trailing slash.
  EXPECT_TRUE(wxString(folder).StartsWith("/"));
  EXPECT_FALSE(folder.EndsWith("/"));
  EXPECT_EQ(folder, wxString::FromUTF8(BinaryPath("tests").c_str()));
}

TEST(UserFolders, LocalDataFolderFollowsXdgDataHomeOrDefaultsUnderHome)
{
  TScopedEnvironment home("HOME", "/home/tester");
  {
    TScopedEnvironment data("XDG_DATA_HOME", "/data/own/");
    // A trailing slash on XDG_DATA_HOME is dropped from the result.
    EXPECT_EQ(GetUserLocalDataFolder(), "/data/own");
  }
  // Unset, empty and relative values are all ignored, and the default under HOME is used.
  for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/share"})
  {
    TScopedEnvironment data("XDG_DATA_HOME", ignored);
    EXPECT_EQ(GetUserLocalDataFolder(), "/home/tester/.local/share");
  }
}

TEST(UserFolders, RuntimeFolderMustExistElseHome)
{
  TTempDir temp;
  TScopedEnvironment home("HOME", "/home/tester");
  {
    TScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path().c_str());
    EXPECT_EQ(GetUserRuntimeFolder(), wxString::FromUTF8(temp.Path().c_str()));
  }
  {
    TScopedEnvironment runtime("XDG_RUNTIME_DIR", (temp.Path() + "/missing").c_str());
    // A runtime folder that does not exist falls back to HOME itself, not to a folder below it.
    EXPECT_EQ(GetUserRuntimeFolder(), "/home/tester");
  }
}

TEST(UserFolders, LoginNameIsKnown)
{
  EXPECT_FALSE(GetUserLoginName().empty());
}

TEST(UserFolders, GermanLocalesOfTheSixCountries)
{
  struct TCase
  {
    const char* locale;
    bool german;
  };
  // Only the six listed countries count. A bare "de" and an "@euro" modifier count as well, while
  // "de_IT", French Swiss and the C locales do not.
  const TCase cases[] = {
      {"de_DE.UTF-8", true},  {"de_AT", true},        {"de_BE.UTF-8", true}, {"de_LI.UTF-8", true},
      {"de_LU", true},        {"de_CH.UTF-8", true},  {"de", true},          {"de_DE@euro", true},
      {"de_IT.UTF-8", false}, {"en_US.UTF-8", false}, {"C", false},          {"fr_CH", false},
      {"C.UTF-8", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsGermanLocaleName(c.locale), c.german) << c.locale;
}

TEST(UserFolders, SystemLanguageTakesTheFirstSetLocaleVariable)
{
  // An empty LC_ALL counts as unset, so LC_MESSAGES decides before LANG.
  TScopedEnvironment all("LC_ALL", "");
  TScopedEnvironment messages("LC_MESSAGES", "de_AT.UTF-8");
  TScopedEnvironment lang("LANG", "en_US.UTF-8");
  EXPECT_TRUE(IsGermanSystemLanguage());
  {
    // A non-empty LC_ALL wins over LC_MESSAGES.
    TScopedEnvironment all2("LC_ALL", "C");
    EXPECT_FALSE(IsGermanSystemLanguage());
  }
  // With LC_MESSAGES removed and LC_ALL empty again, LANG's English decides.
  TScopedEnvironment messages2("LC_MESSAGES", nullptr);
  EXPECT_FALSE(IsGermanSystemLanguage());
}
