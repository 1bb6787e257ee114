// brdtool password GAME-IDENTIFIER main|parts: prints the password of the
// game's main container or of its part containers, as the player derives
// it from the game identifier, so that scripts pack containers the player
// opens.
#include "tool_command.h"

#include "files/container_passwords.h"

#include <cstdio>

int RunPassword(const std::vector<std::string>& arguments)
{
  if (arguments.size() != 2 || (arguments[1] != "main" && arguments[1] != "parts"))
    return -1;
  const wxString identifier = FromArgument(arguments[0]);
  const wxString password = arguments[1] == "main" ? DeriveMainContainerPassword(identifier)
                                                   : DerivePartContainerPassword(identifier);
  std::printf("%s\n", password.utf8_str().data());
  return 0;
}
