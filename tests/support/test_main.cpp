// Main of every test executable: initialises wxWidgets as the player does
// (no application object) before running the tests.
#include "platform/log.h"

#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  wxInitializer initializer(argc, argv);
  if (!initializer.IsOk())
  {
    std::fprintf(stderr, "wxWidgets failed to initialise\n");
    return 1;
  }
  SetLogLevel(DEFAULT_LOG_LEVEL);
  return RUN_ALL_TESTS();
}
