// Shut-down of a running game: the game control goes first and the game
// data last, so scripts that still run while the script state closes may
// write the game object's fields; no such write may reach the deleted game
// control. Shut-down takes the whole process's libraries down, so it runs
// in a fresh process.
#include "app/h_game_control.h"
#include "app/player.h"
#include "scripting/command.h"
#include "scripting/lua_host.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

TEST(PlayerShutdown, AFieldWrittenWhileTheScriptStateClosesReachesNoDeletedControl)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TTempDir folder;
  const std::string written = folder.File("written");
  EXPECT_EXIT(
      {
        {
          TSampleGameCopy sample;
          // Shut-down deletes the renderer.
          new TRecordingGraphics();
          TPlayerState& state = GetPlayerState();
          state.gameControl = new THGameControl();
          if (!sample.Load(*state.gameControl))
          {
            std::fprintf(stderr, "the sample game did not load\n");
            std::_Exit(2);
          }
          RegisterPlayerCommands(state.gameControl->GetGameData(), wxString());
          state.gameControl->RegisterFieldObserver();
          // A finalizer that runs when the script state closes, after the
          // game control was deleted and before the game data goes: it sets
          // the scroll speed with notification, then leaves a file behind
          // to show that the write went through.
          RunLuaString(wxString::FromUTF8("shutdownGuard = newproxy(true) "
                                          "getmetatable(shutdownGuard).__gc = function() "
                                          "  game:setValue(T246, 1234) "
                                          "  local file = io.open([[" +
                                          written +
                                          "]], 'w') file:write('x') file:close() "
                                          "end"));
          ShutdownPlayer();
        }
        const bool wrote = std::filesystem::exists(written);
        std::fprintf(stderr, "%s\n", wrote ? "shut down" : "the finalizer did not write");
        std::fflush(stderr);
        std::_Exit(wrote ? 0 : 1);
      },
      testing::ExitedWithCode(0), "shut down");
}
