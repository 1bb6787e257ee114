/*
 * Copies the sample game into a temporary folder, applies text edits to its project file, and
 * loads it into a game control the way start-up does. The constructor must finish its edits before
 * Load reads the file. TSampleScripting registers the script commands for the game's definition
 * script and later clears the handler names before shutting the host down. TRecordingSound turns
 * each sound call into a line of text for the tests to compare. RunSampleFramesUntil drives the
 * control on the fake clock.
 */
#include "support/app/sample_game_copy.h"

#include "app/game_control.h"
#include "files/container_registry.h"
#include "game/active_animations.h"
#include "platform/fake_clock.h"
#include "scene/text.h"
#include "scripting/command.h"
#include "support/graphics/picture_fixtures.h"

#include <wx/filefn.h>

TSampleGameCopy::TSampleGameCopy(const std::vector<std::pair<std::string, std::string>>& edits)
  : fWorkingFolder(wxGetCwd().utf8_string())
{
  // The "/." source copies the folder's contents, hidden files included, into the existing
  // temporary folder rather than into a subfolder of it.
  RunShell("cp -r " + ShellQuote(SourcePath("games/sample")) + "/. " + ShellQuote(fFolder.Path()));
  std::string text = ReadFileBytes(ProjectFile());
  for (const auto& [find, replace] : edits)
  {
    const size_t at = text.find(find);
    if (at == std::string::npos)
    {
      // A text that is not found skips only that edit, and the later edits still apply;
      // AllEditsApplied reports the miss.
      fAllApplied = false;
      continue;
    }
    // Edits apply in order to the already edited text, so a later edit can match text that an
    // earlier one inserted.
    text.replace(at, find.size(), replace);
  }
  WriteFileBytes(ProjectFile(), text);
}

TSampleGameCopy::~TSampleGameCopy()
{
  wxSetWorkingDirectory(wxString::FromUTF8(fWorkingFolder));
}

TSampleScripting::TSampleScripting()
{
  RegisterPlayerCommands(nullptr, wxString());
}

TSampleScripting::~TSampleScripting()
{
  // The handler and hook names are cleared before the host shuts down, because they would
  // otherwise outlive the Lua state.
  SetAnimationStartedHandler(wxString());
  SetAnimationStoppedHandler(wxString());
  SetTextStartedHandler(wxString());
  SetTextStoppedHandler(wxString());
  SetTextPositionHook(wxString());
  ShutdownPlayerCommands();
}

bool TSampleGameCopy::Load(TGameControl& control, const std::string& language)
{
  // Emptied first so this load starts from an empty container registry.
  TContainerRegistry::Get().Clear();
  control.SetGameIdentifier("VELMARCH7");
  wxString path = wxString::FromUTF8(ProjectFile());
  wxString password;
  if (!control.OpenGameData(path, password, true))
    return false;
  return control.LoadGame(path, password, wxString::FromUTF8(language));
}

void TRecordingSound::SetVolumeAndBalance(const wxString& name, int volume, int balance, int kind)
{
  calls.push_back("Volume " + name.utf8_string() + " " + std::to_string(volume) + " " +
                  std::to_string(balance) + " " + std::to_string(kind));
}

bool TRecordingSound::PlaySound(const wxString& path, int volume, int balance, bool loop, int kind, bool)
{
  calls.push_back("Play " + path.utf8_string() + " " + std::to_string(volume) + " " +
                  std::to_string(balance) + " " + (loop ? "1" : "0") + " " + std::to_string(kind));
  return true;
}

bool RunSampleFramesUntil(TGameControl& control, TFakeClock& clock, const std::function<bool()>& condition,
                          int maxMs)
{
  constexpr int kFrameMs = 20;
  // The condition is checked before each frame. With maxMs 100 it is checked at 0, 20, … 100 ms
  // and six frames run; a condition already true returns before any frame.
  for (int elapsed = 0; elapsed <= maxMs; elapsed += kFrameMs)
  {
    if (condition())
      return true;
    clock.Advance(kFrameMs);
    control.Update();
    control.PaintFrame(true);
  }
  return false;
}
