/*
 * Makes sure the registry holds the base XML names plus T100 to T749, rebuilding it only when
 * needed.
 */
#include "support/files/xml_name_fixtures.h"

#include "files/xml_names.h"

#include <wx/string.h>

void EnsureGameXMLNames()
{
  if (GetXMLNameCount() >= 749)
    return;
  if (GetXMLNameCount() != 99)
  {
    ClearXMLNames();
    RegisterBaseXMLNames();
  }
  for (int id = 100; id <= 749; ++id)
    AddXMLName(wxString::Format("T%d", id), id);
}
