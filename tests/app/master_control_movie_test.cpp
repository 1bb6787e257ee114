// Movies played by the master control: the sounds are stopped or paused
// around the movie by its kind, and the movie's pictures reach the
// renderer. The movie is made by ffmpeg at test time; SDL runs with its
// dummy video driver (events only) and its disk audio driver.
#include "app/master_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "mmedialib/sound_interface.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// A sound system that notes what is done to all sounds.
class TAllSounds : public TSoundInterface
{
public:
  explicit TAllSounds(std::vector<std::string>& log)
    : fLog(log)
  {
  }
  void PauseAll() override { fLog.push_back("PauseAll"); }
  void ResumeAll() override { fLog.push_back("ResumeAll"); }
  void StopAll() override { fLog.push_back("StopAll"); }

private:
  std::vector<std::string>& fLog;
};

class TMovieControl : public TMasterControl
{
public:
  TMovieControl()
  {
    fGameData = new TBrindlemarGame();
    fGameWidth = 640;
    fGameHeight = 480;
    ReplaceSound(new TAllSounds(sounds));
  }
  ~TMovieControl() override { delete fGameData; }
  void Update() override {}
  bool PaintDialog() override { return false; }
  bool PaintTexts() override { return false; }
  void PaintConsole() override {}
  void OnMouseDown(const TPoint&, int) override {}
  void OnMouseMove(const TPoint&) override {}
  void OnMouseUp(const TPoint&, int) override {}
  void OnMouseHold(const TPoint&) override {}
  void OnKey(int, int, int) override {}

  std::vector<std::string> sounds;
};

TEST(MasterControlMovie, KindDecidesWhatHappensToTheSounds)
{
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
    BRD_SKIP_TEST("ffmpeg is not installed");
  TTempDir dir;
  const std::string movie = dir.File("movie.mkv");
  ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=0.3 -c:v ffv1 " +
                         ShellQuote(movie))
                            .c_str()),
            0);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", dir.File("audio.raw").c_str(), 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();

  const struct
  {
    int kind;
    std::vector<std::string> sounds;
  } cases[] = {
      {2, {"StopAll"}},
      {1, {"PauseAll", "ResumeAll"}},
      {0, {"PauseAll"}},
      {5, {"PauseAll"}},
  };
  for (const auto& c : cases)
  {
    TRecordingGraphics renderer;
    TRect viewport;
    renderer.Init(640, 480, 640, 480, viewport);
    TMovieControl control;
    EXPECT_TRUE(control.PlayVideo(wxString::FromUTF8(movie), c.kind)) << c.kind;
    EXPECT_EQ(control.sounds, c.sounds) << c.kind;
    EXPECT_EQ(renderer.Count("DrawVideoFrame"), 3) << c.kind;
    EXPECT_EQ(renderer.Texts("CreateVideoTexture"), std::vector<std::string>{"CreateVideoTexture(64,48,1)"});
  }
  SDL_Quit();
}

} // namespace
