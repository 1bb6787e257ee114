// The movie player: plays one movie file full screen with its sound and
// subtitles and returns when the movie has ended or the player pressed
// Escape (the space bar pauses). The main thread runs the movie's own event
// loop meanwhile, while a reading thread, a video and a subtitle decoding
// thread, a refresh thread and SDL's audio callback do the rest. Pictures go
// through the renderer's video texture, subtitles through the font
// manager's message 8196, and the sound system supplies the movie volume and
// the muted state (messages 4102, 4097, 4098).
//
// SDL's video subsystem must be initialised (its event queue); audio opens
// itself. Everything here is called on the main thread.
#pragma once

#include <wx/string.h>

class TSignalSlot;

// Prepares the libraries and frees a frame buffer a previous movie left.
// Returns true.
bool InitMoviePlayer();

// The password with which the game's protected movie files were scrambled
// (a player setting). Never logged.
void SetMoviePassword(const wxString& password);

// Plays the movie named by path (a virtual name of a container entry or a
// movie part file, or a plain file). soundSystem and fontManager may be
// null (then the movie plays at full volume, or without subtitles). A
// subtitle position of (-1, -1) means centred 100 pixels above the bottom.
// The languages are English names ("German"); an empty subtitle language
// shows no subtitles, an empty or unknown audio language plays the best
// audio stream. A protected movie is read through an unscrambling reader;
// its file is never changed. Returns true.
bool PlayMovie(const wxString& path, TSignalSlot* soundSystem, TSignalSlot* fontManager, int subtitleX,
               int subtitleY, const wxString& subtitleLanguage, const wxString& audioLanguage,
               bool moviesProtected);

// What happened to the pictures of the last movie played: shown, come
// after their time (late; shown or dropped), dropped for being over 0.5 s
// late, and skipped by the decoder to catch up.
struct TMovieStatistics
{
  int shown = 0;
  int late = 0;
  int dropped = 0;
  int skipped = 0;
};
TMovieStatistics GetLastMovieStatistics();

// The SDL mix volume (0..128) of a movie volume 0..100.
int MovieMixVolume(int movieVolume);
