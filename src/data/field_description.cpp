/*
 * Builds field descriptions in three constructor forms and answers which kind of data holds a
 * field and which version range decides whether a build knows it. Members a constructor does not
 * set keep their in-class defaults: link table -2, savegame range -1 to -1, and applies to project
 * data.
 */
#include "data/field_description.h"

#include <algorithm>

TFieldDescription::TFieldDescription(int fieldId, int valueType, int projectFrom, int projectTo)
  : fFieldId(fieldId)
  , fValueType(valueType)
  , fProjectFrom(projectFrom)
  , fProjectTo(projectTo)
{
}

TFieldDescription::TFieldDescription(int fieldId, int valueType, int linkTable, int projectFrom,
                                     int projectTo)
  : fFieldId(fieldId)
  , fLinkTable(linkTable)
  , fValueType(valueType)
  , fProjectFrom(projectFrom)
  , fProjectTo(projectTo)
{
}

TFieldDescription::TFieldDescription(int fieldId, int valueType, int appliesTo, int projectFrom,
                                     int projectTo, int saveGameFrom, int saveGameTo)
  : fFieldId(fieldId)
  , fValueType(valueType)
  , fProjectFrom(projectFrom)
  , fProjectTo(projectTo)
  , fSaveGameFrom(saveGameFrom)
  , fSaveGameTo(saveGameTo)
  , fAppliesTo(appliesTo)
{
}

bool TFieldDescription::AppliesTo(bool saveGame) const
{
  // Savegame mode accepts applies-to 1 or 2, and project mode accepts 0 or 2, so a field of both
  // kinds passes either test.
  if (saveGame)
    return fAppliesTo == eAppliesToSaveGame || fAppliesTo == eAppliesToBoth;
  return fAppliesTo == eAppliesToProject || fAppliesTo == eAppliesToBoth;
}

void TFieldDescription::GetEffectiveRange(int& from, int& to) const
{
  switch (fAppliesTo)
  {
  case eAppliesToProject:
    from = fProjectFrom;
    to = fProjectTo;
    break;
  case eAppliesToSaveGame:
    from = fSaveGameFrom;
    to = fSaveGameTo;
    break;
  // Covers eAppliesToBoth and any other applies-to value.
  default:
    // For example, project [5, 20) and savegame [8, 12) give [8, 20), while a project from of -1
    // gives from -1 whatever the savegame from is.
    from = (fProjectFrom == -1 || fSaveGameFrom == -1) ? -1 : std::max(fProjectFrom, fSaveGameFrom);
    to = (fProjectTo == -1 || fSaveGameTo == -1) ? -1 : std::max(fProjectTo, fSaveGameTo);
    break;
  }
}
