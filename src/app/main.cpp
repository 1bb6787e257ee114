// The player executable. Start-up, the window and the main loop come with
// the application control; until then it only reports that it cannot run.
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
  wxInitializer initializer(argc, argv);
  if (!initializer.IsOk())
    return 1;
  std::fprintf(stderr, "brdplayer: the player cannot run games yet.\n");
  return 1;
}
