// The game data container of a game: the 36 tables with their names, XML
// tags and type groups, the XML names of the data fields, and a game object
// that starts with the defaults of a new game. Also the adjustment that
// project data older than version 129 needs after loading, and the text
// rewrite of line-break tags that the upgrade of old project data uses.
#pragma once

#include "data/brindlemar.h"

#include <wx/string.h>

class TBrindlemarGame : public TBrindlemar
{
public:
  // Registers the tables, the XML names (once per process) and, for the
  // first container of the process, builds the type groups of the current
  // data version; then resets the game object to a new game.
  TBrindlemarGame();
  ~TBrindlemarGame() override;

  // Builds the type groups of the game object and all tables for data of
  // the version being read (the container's own version is the current one).
  void CreateTypeGroups(int version) override;
  // For project data older than version 129: renumbers the walk, talk and
  // standing animations of every outfit by direction, and names the default
  // animation of every object of the game after the object. True.
  bool PostLoad() override;

  // Empties the container and gives the game object the defaults and child
  // rows of a new game. True.
  bool ResetGameObject();

  // Registers "T1" to "T749" as the XML names of ids 1 to 749; does nothing
  // when they are registered already. A failure ends the program.
  static void RegisterXMLNames();
};

// The text with every occurrence of search replaced by replacement, scanning
// from the start; the search goes on after the inserted replacement. The
// upgrade of old project data turns "<br>" into "<br/>" with it.
wxString ReplaceBreakTags(const wxString& text, const wxString& search, const wxString& replacement);
