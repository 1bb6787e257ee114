// Project data of older data versions for the tests of the version upgrade:
// a container is prepared for rows of an older version (the type groups of
// that version, legacy blocks for the fields only it has) and written as a
// document of that version, with exactly the tables and fields that version
// stores. Also a description of rows that does not depend on object ids, to
// compare two models, and a scope that restores the working directory.
#pragma once

#include "data/brindlemar_object.h"

#include <string>
#include <vector>

#include <wx/string.h>

class TBrindlemar;

// Empties the container (the game object keeps no rows) and rebuilds the
// process-wide type groups for the version; every row then has a legacy
// block. The caller rebuilds them for the current version when done.
void BeginOldProject(TBrindlemar& game, int version);

// The project document of the container as data of the version: the root
// with T17 = version, then every field of the game object and of each table
// that the version stores (also the fields only older versions have). The
// type groups must be those of the version (BeginOldProject).
std::string WriteProjectAtVersion(TBrindlemar& game, int version);

// A new row of the table, named, under the parent's field (or without a
// parent), with the start values of the value types as a read row has them:
// the table's defaults are not applied.
TBrindlemarObject AddRow(TBrindlemar& game, int tableId, const wxString& name,
                         const TBrindlemarObject& parent = TBrindlemarObject(), int parentField = -1);

// One text per row of the table (or the game object for -1), sorted: the
// name, the parent and its field, the index, and every field of the type
// group's current build in field order; links name their targets by table
// and name path (interface classes by their class name), so that equal
// models with other object ids give equal texts.
std::vector<std::string> DescribeRows(const TBrindlemar& game, int tableId);

// The name of a link target as the tests write it: "" for none, "*" for the
// any-link, "class:<name>" for an interface class, else the row's name.
std::string TargetName(const TBrindlemarObject& target);

// Restores the process's working directory at its end.
class TWorkingDirectoryScope
{
public:
  TWorkingDirectoryScope();
  ~TWorkingDirectoryScope();
  TWorkingDirectoryScope(const TWorkingDirectoryScope&) = delete;
  TWorkingDirectoryScope& operator=(const TWorkingDirectoryScope&) = delete;

private:
  wxString fDirectory;
};
