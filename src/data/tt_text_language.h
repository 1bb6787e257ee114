// The typed view of a TextLanguages row: the text and the speech file of
// one Texts row in one language.
#pragma once

#include "data/brindlemar_object.h"

class TTTextLanguage : public TBrindlemarObject
{
public:
  TTTextLanguage() = default;
  explicit TTTextLanguage(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();
};
