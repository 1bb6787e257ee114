// A displayed text for tests: a TSText whose Stop override records each
// call (and whether the text was running then) before it calls the base
// Stop, as the displayed texts of the scenes do.
#pragma once

#include "data/ts_text.h"

#include <vector>

class TRecordingText : public TSText
{
public:
  using TSText::TSText;

  void Stop() override;

  // One entry per Stop call: the running flag of the row at the call.
  std::vector<bool> stops;
};
