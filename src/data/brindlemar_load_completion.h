// The completion of every project load, whatever its data version: values
// that the project data do not store in the form the running game uses, and
// the check that the game can start.
#pragma once

class TBrindlemar;

// Removes object pictures without a picture, gives objects without one a
// walk-to position, draws random start values, derives the scroll margins
// from the game size and, for loads that are not of full scope (load scope
// 0 or 1), copies mirrored animations from their source and checks the
// first character. False (logged) only when a game with scenes has no first
// character.
bool CompleteProjectLoad(TBrindlemar& container, bool fullScope);
