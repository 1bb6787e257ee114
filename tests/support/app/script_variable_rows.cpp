/*
 * Builds ScriptVariables rows directly in the container, as a savegame could hold them: one row
 * that is either a global or an entry under a parent's table, and a chain of table rows in which
 * each table lists the next one, possibly several times over.
 */
#include "support/app/script_variable_rows.h"

#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"

TBrindlemarObject AddScriptVariableRow(TBrindlemar& game, const TBrindlemarObject& parent,
                                       const wxString& name, int keyType, int valueType,
                                       const wxString& value)
{
  TBrindlemarObject row;
  if (parent.IsInvalid())
    game.CreateObject(row, eScriptVariables, TBrindlemarObject(), -1);
  else
    game.CreateObject(row, eScriptVariables, parent, ScriptVariableEntries);
  row.SetName(name);
  row.SetInt(ScriptVariableKeyType, keyType, eSetIfChanged);
  row.SetInt(ScriptVariableValueType, valueType, eSetIfChanged);
  row.SetString(ScriptVariableValue, value, eSetIfChanged);
  // The global flag follows the parent: only a row created without a parent is marked global.
  row.SetBool(ScriptVariableIsGlobal, parent.IsInvalid(), eSetIfChanged);
  return row;
}

TBrindlemarObject AddScriptTableChain(TBrindlemar& game, const wxString& name, int count, int times)
{
  const TBrindlemarObject first = AddScriptVariableRow(game, TBrindlemarObject(), name, 4, 5);
  TBrindlemarObject table = first;
  for (int i = 1; i < count; ++i)
  {
    const TBrindlemarObject next = AddScriptVariableRow(game, table, "next", 4, 5);
    // The row already sits in the entries once from its creation under the table; this loop adds
    // times - 1 more links to it, so times 3 gives three entries of the same row.
    for (int again = 1; again < times; ++again)
      table.SetLink(ScriptVariableEntries, next, false);
    table = next;
  }
  return first;
}
