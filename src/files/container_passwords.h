// The passwords of a game's containers, derived from the game identifier (a
// setting of the player, nine characters of upper-case letters and one
// digit). The main container and the part containers each have their own
// password: the decimal text of an unsigned 32-bit hash of the identifier,
// computed by two different hashes. The player opens the containers with
// them and brdtool packs them with them, so both use these functions.
#pragma once

#include <wx/string.h>

wxString DeriveMainContainerPassword(const wxString& gameIdentifier);
wxString DerivePartContainerPassword(const wxString& gameIdentifier);
