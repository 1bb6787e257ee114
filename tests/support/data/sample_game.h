// A game for tests of loading and saving: rows in every table (some owned
// by the game object), every field of every row holding a value of its type
// that a round trip through the data format keeps (texts with markup, tabs
// and line breaks, lists of every kind, sprites of every transparency kind,
// plain, owned and any links).
#pragma once

class TBrindlemar;

// Fills the container: rowsPerTable rows in each of its tables, created
// with their defaults, then every field overwritten. The game object's name
// is empty, as the reader leaves it.
void BuildSampleGame(TBrindlemar& game, int rowsPerTable);
