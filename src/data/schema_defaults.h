// The start values of rows: the defaults callback that a table's type group
// runs on a row created in the running game (plain values from the schema
// records plus the child rows and links that a new row of the table gets),
// and the state initialiser that it runs on a row read from project data
// (the run-time fields a game starts with).
#pragma once

#include "data/type_group.h"

class TBrindlemarObject;

// The defaults callback of a table id (-1 the game object); an empty
// function for a table without one.
TRowCallback GetNewRowDefaults(int tableId);
// The state initialiser of a table id (-1 the game object); an empty
// function for a table without one.
TRowCallback GetRowStateInitializer(int tableId);

// The defaults of a new game: a loading screen, one language that is the
// current one, the five interface classes, the plain settings, and the
// decimal text of a random number (the generator is seeded with the time).
void NewGameDefaults(TBrindlemarObject& game);
