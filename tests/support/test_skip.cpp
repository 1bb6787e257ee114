// Whether a test that cannot run here fails rather than skips.
#include "support/test_skip.h"

#include <cstdlib>
#include <cstring>

bool TestSkipsAreFailures()
{
  const char* value = std::getenv("BRD_NO_SKIP");
  return value && std::strcmp(value, "1") == 0;
}
