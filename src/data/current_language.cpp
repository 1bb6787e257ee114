// The current text language: one global object id, used on the main thread.
#include "data/current_language.h"

#include "data/brindlemar_object.h"
#include "data/table_ids.h"

namespace
{

int gCurrentLanguage = -1;

} // namespace

void SetCurrentLanguage(const TBrindlemarObject& language)
{
  if (language.IsInvalid() || language.GetTableId() != eLanguages)
    return;
  gCurrentLanguage = language.GetObjectId();
}

int GetCurrentLanguage()
{
  return gCurrentLanguage;
}

void ResetCurrentLanguage()
{
  gCurrentLanguage = -1;
}
