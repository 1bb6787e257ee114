// Skipping a test that cannot run here (no display, a tool missing). Where
// every tool is installed, as in the project's own test run, a skip would
// hide a broken set-up: with BRD_NO_SKIP=1 in the environment such a test
// fails instead.
#pragma once

#include <gtest/gtest.h>

bool TestSkipsAreFailures();

#define BRD_SKIP_TEST(reason)                                                                                \
  do                                                                                                         \
  {                                                                                                          \
    if (TestSkipsAreFailures())                                                                              \
      FAIL() << "cannot run (BRD_NO_SKIP=1): " << reason;                                                    \
    GTEST_SKIP() << reason;                                                                                  \
  } while (false)
