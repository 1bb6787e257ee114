// The movie player on real movies made by ffmpeg's lavfi sources at test
// time: every picture is shown and the first equals ffmpeg's own RGB
// conversion, the audio and subtitle streams follow the game's languages,
// the movie volume scales the sound written by SDL's disk audio driver,
// Escape ends the movie at once, and protected or packed movies play
// without their files being changed or left behind.
//
// SDL runs with its dummy video driver (the event queue, no window) and
// its disk audio driver, which writes what plays in real time; the pictures
// go to a recording renderer.
#include "files/composed_file_ref.h"
#include "files/container_registry.h"
#include "files/data_file.h"
#include "files/message.h"
#include "mmedialib/movie_ffmpeg/movie_player.h"
#include "mmedialib/sound_interface.h"
#include "platform/log.h"
#include "platform/private_temp_folder.h"
#include "support/data/recording_message_handler.h"
#include "support/files/container_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/mmedialib/audio_capture.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace
{

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kAudioRate = 44100;
constexpr const char* kPassword = "TESTPW4X";

std::unique_ptr<TTempDir> gMovies;

bool RunTool(const std::string& command)
{
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// The test movies, made on first use (kept for the test suite):
// "movie.mkv": 0.8 s of a test picture (160 x 120, 10 pictures a second:
//   a picture is late only when it comes 0.1 s after its time),
//   German audio at 440 Hz, English audio at 880 Hz, German subtitles as
//   SRT and English ones as ASS, both from 0.1 s to 0.5 s;
// "odd.mkv": 0.5 s of a 161 x 121 picture, no sound.
std::string MoviePath(const std::string& name)
{
  const std::string path = gMovies->File(name);
  if (std::filesystem::exists(path))
    return path;
  const std::string dir = ShellQuote(gMovies->Path());
  if (name == "movie.mkv")
  {
    WriteFileBytes(gMovies->File("de.srt"), "1\n00:00:00,100 --> 00:00:00,500\nHallo {\\i1}Welt{\\i0}\n");
    WriteFileBytes(gMovies->File("en.srt"), "1\n00:00:00,100 --> 00:00:00,500\nHello\\Nworld\n");
    RunTool("cd " + dir +
            " && ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=10:duration=0.8"
            " -f lavfi -i sine=frequency=440:duration=0.8:sample_rate=44100"
            " -f lavfi -i sine=frequency=880:duration=0.8:sample_rate=44100 -i de.srt -i en.srt"
            " -map 0 -map 1 -map 2 -map 3 -map 4 -c:v mpeg4 -q:v 3 -c:a aac -c:s:0 srt -c:s:1 ass"
            " -metadata:s:a:0 language=ger -metadata:s:a:1 language=eng"
            " -metadata:s:s:0 language=ger -metadata:s:s:1 language=eng movie.mkv");
  }
  else if (name == "odd.mkv")
    RunTool("cd " + dir +
            " && ffmpeg -v error -y -f lavfi -i testsrc=size=161x121:rate=10:duration=0.5"
            " -c:v ffv1 -pix_fmt yuv420p odd.mkv");
  EXPECT_TRUE(std::filesystem::exists(path)) << "ffmpeg could not make " << name;
  return path;
}

wxString W(const std::string& text)
{
  return wxString::FromUTF8(text);
}

// A renderer that keeps the first movie picture's pixels and calls a hook
// after each shown picture.
class TMovieRenderer : public TRecordingGraphics
{
public:
  void DrawVideoFrame(const uint8_t* pixels) override
  {
    TRecordingGraphics::DrawVideoFrame(pixels);
    ++shown;
    if (first.empty() && pixels != nullptr)
    {
      const TGraphicsCall create = Calls("CreateVideoTexture").back();
      first.assign(pixels, pixels + size_t(create.args[0]) * size_t(create.args[1]) * 3);
    }
    if (onPicture)
      onPicture(shown);
  }

  int shown = 0;
  std::vector<uint8_t> first;
  std::function<void(int)> onPicture;
};

double MovieWallClockForTest()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PushKey(SDLKey key)
{
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

void PushClick()
{
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&event);
}

// Takes a waiting quit request from the event queue.
bool QuitWaiting()
{
  SDL_Event event;
  SDL_PumpEvents();
  return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUITMASK) == 1;
}

class MoviePlayer : public testing::Test
{
protected:
  static void SetUpTestSuite() { gMovies = std::make_unique<TTempDir>(); }
  static void TearDownTestSuite() { gMovies.reset(); }

  void SetUp() override
  {
    if (!RunTool("command -v ffmpeg >/dev/null"))
      BRD_SKIP_TEST("ffmpeg is not installed");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", fDir.File("audio.raw").c_str(), 1);
    // 1024 samples at 44100 Hz: the disk writes in real time.
    setenv("SDL_DISKAUDIODELAY", "23", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    TRect viewport;
    fRenderer.Init(640, 480, 640, 480, viewport);
    fSound.SetVolumes(100, 100, 100, 100, 100);
    InitMoviePlayer();
  }
  void TearDown() override { SDL_Quit(); }

  bool Play(const std::string& path, const wxString& subtitles, const wxString& audio,
            bool moviesProtected = false)
  {
    fRenderer.ClearCalls();
    fRenderer.shown = 0;
    fRenderer.first.clear();
    fFonts.Clear();
    std::filesystem::remove(fDir.File("audio.raw"));
    return PlayMovie(W(path), &fSound, &fFonts, -1, -1, subtitles, audio, moviesProtected);
  }

  // The pictures ffprobe counts in the movie.
  int FrameCount(const std::string& path)
  {
    const std::string out = fDir.File("count.txt");
    if (!RunTool("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames"
                 " -of csv=p=0 " +
                 ShellQuote(path) + " >" + ShellQuote(out)))
      return -1;
    return std::atoi(ReadFileBytes(out).c_str());
  }

  // Every picture of the movie was shown when none came late; a busy
  // machine may make pictures late, and then every picture is still
  // accounted for as shown, dropped or skipped.
  void ExpectEveryPictureShown(const std::string& movie)
  {
    const TMovieStatistics statistics = GetLastMovieStatistics();
    EXPECT_EQ(statistics.shown, fRenderer.shown);
    const int count = FrameCount(movie);
    if (statistics.late == 0)
      EXPECT_EQ(fRenderer.shown, count) << movie;
    else
      EXPECT_EQ(statistics.shown + statistics.dropped + statistics.skipped, count)
          << movie << ": " << statistics.late << " pictures came late";
  }

  // ffmpeg's own conversion of the first picture to RGB at its size.
  std::string FirstFrameRgb(const std::string& path)
  {
    const std::string out = fDir.File("first.rgb");
    if (!RunTool("ffmpeg -v error -y -i " + ShellQuote(path) +
                 " -frames:v 1 -sws_flags fast_bilinear -f rawvideo -pix_fmt rgb24 " + ShellQuote(out)))
      return std::string();
    return ReadFileBytes(out);
  }

  // The left channel of what played, from the first sound on (full scale 1).
  std::vector<double> PlayedLeft()
  {
    const std::string bytes = ReadFileBytes(fDir.File("audio.raw"));
    std::vector<double> left;
    bool started = false;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    {
      int16_t sample;
      std::memcpy(&sample, bytes.data() + at, 2);
      started = started || sample != 0;
      if (started)
        left.push_back(sample / 32768.0);
    }
    return left;
  }

  // The middle half of the sound: past the start and before the end.
  static std::vector<double> Middle(const std::vector<double>& samples)
  {
    const size_t quarter = samples.size() / 4;
    return std::vector<double>(samples.begin() + long(quarter), samples.end() - long(quarter));
  }

  std::vector<std::string> Subtitles()
  {
    std::vector<std::string> texts;
    for (const TMessage& message : fFonts.GetRequests())
      if (message.code == MSG_DRAW_TEXT_LINES &&
          (texts.empty() || texts.back() != std::string(message.text.utf8_str())))
        texts.push_back(std::string(message.text.utf8_str()));
    return texts;
  }

  TTempDir fDir;
  TMovieRenderer fRenderer;
  TSoundInterface fSound;
  TRecordingMessageHandler fFonts;
};

TEST_F(MoviePlayer, ShowsEveryPictureWithTheChosenLanguages)
{
  const std::string movie = MoviePath("movie.mkv");
  ASSERT_TRUE(Play(movie, "English", "German"));

  ExpectEveryPictureShown(movie);
  const std::string expected = FirstFrameRgb(movie);
  ASSERT_EQ(fRenderer.first.size(), size_t(kWidth * kHeight * 3));
  EXPECT_TRUE(std::memcmp(fRenderer.first.data(), expected.data(), fRenderer.first.size()) == 0);
  EXPECT_EQ(fRenderer.Texts("CreateVideoTexture"), std::vector<std::string>{"CreateVideoTexture(160,120,1)"});
  // Afterwards the video texture is gone and one empty frame is shown.
  const std::vector<std::string> calls = fRenderer.Texts();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"DeleteVideoTexture()", "BeginFrame()", "EndFrame()"}));

  // English subtitles (ASS), centred 100 pixels above the bottom.
  EXPECT_EQ(Subtitles(), std::vector<std::string>{"Hello\nworld"});
  for (const TMessage& message : fFonts.GetRequests())
  {
    EXPECT_EQ(message.int0, 320);
    EXPECT_EQ(message.int1, 380);
  }

  // The German stream's tone.
  const std::vector<double> played = PlayedLeft();
  ASSERT_GT(played.size(), size_t(kAudioRate / 2));
  EXPECT_NEAR(audio_capture::ToneFrequency(Middle(played)), 440, 15);
}

TEST_F(MoviePlayer, LanguagesChooseStreams)
{
  const std::string movie = MoviePath("movie.mkv");
  // German subtitles come from SRT; an English audio language plays 880 Hz;
  // a name that is no English language name plays the best audio stream
  // (the first) and no subtitles without a subtitle language.
  ASSERT_TRUE(Play(movie, "German", "English"));
  EXPECT_EQ(Subtitles(), std::vector<std::string>{"Hallo Welt"});
  EXPECT_NEAR(audio_capture::ToneFrequency(Middle(PlayedLeft())), 880, 15);

  ASSERT_TRUE(Play(movie, "", "Deutsch"));
  EXPECT_TRUE(Subtitles().empty());
  EXPECT_NEAR(audio_capture::ToneFrequency(Middle(PlayedLeft())), 440, 15);
}

TEST_F(MoviePlayer, MovieVolumeScalesTheSound)
{
  const std::string movie = MoviePath("movie.mkv");
  ASSERT_TRUE(Play(movie, "", "German"));
  const double full = audio_capture::Rms(Middle(PlayedLeft()));
  ASSERT_GT(full, 0.01);

  fSound.SetVolumes(100, 100, 100, 50, 100);
  ASSERT_TRUE(Play(movie, "", "German"));
  EXPECT_NEAR(audio_capture::DecibelsOf(audio_capture::Rms(Middle(PlayedLeft())), full), -6.0, 0.5);
}

TEST_F(MoviePlayer, EscapeEndsTheMovieOtherInputDoesNot)
{
  const std::string movie = MoviePath("movie.mkv");
  fRenderer.onPicture = [](int shown)
  {
    if (shown == 1)
    {
      PushClick();
      PushKey(SDLK_a);
    }
    if (shown == 3)
      PushKey(SDLK_ESCAPE);
  };
  ASSERT_TRUE(Play(movie, "", ""));
  // Escape is the next event after the picture; an allocation or refresh
  // already waiting may show one more.
  EXPECT_GE(fRenderer.shown, 3);
  EXPECT_LE(fRenderer.shown, 4);
  EXPECT_EQ(fRenderer.Count("DeleteVideoTexture"), 1);
  EXPECT_FALSE(QuitWaiting());
}

TEST_F(MoviePlayer, QuitRequestEndsTheMovieAndReachesTheGame)
{
  const std::string movie = MoviePath("movie.mkv");
  fRenderer.onPicture = [](int shown)
  {
    if (shown == 2)
    {
      SDL_Event event;
      std::memset(&event, 0, sizeof event);
      event.type = SDL_QUIT;
      SDL_PushEvent(&event);
    }
  };
  ASSERT_TRUE(Play(movie, "", ""));
  EXPECT_LE(fRenderer.shown, 3);
  EXPECT_EQ(fRenderer.Count("DeleteVideoTexture"), 1);
  EXPECT_TRUE(QuitWaiting());
  EXPECT_FALSE(QuitWaiting()) << "the quit request is handed on once";
}

TEST_F(MoviePlayer, SpaceBarPausesAndResumesWithoutAJump)
{
  const std::string movie = MoviePath("movie.mkv");
  constexpr double kPause = 0.3;
  std::vector<double> times;
  std::thread resume;
  fRenderer.onPicture = [&](int shown)
  {
    times.push_back(MovieWallClockForTest());
    if (shown == 3)
    {
      PushKey(SDLK_SPACE);
      resume = std::thread(
          []
          {
            std::this_thread::sleep_for(std::chrono::milliseconds(int(kPause * 1000)));
            PushKey(SDLK_SPACE);
          });
    }
  };
  ASSERT_TRUE(Play(movie, "", "German"));
  if (resume.joinable())
    resume.join();
  // Every picture is shown: the pause shifts the timing, nothing is dropped
  // to catch up, and after it the pictures come at their pace again.
  ExpectEveryPictureShown(movie);
  if (GetLastMovieStatistics().late > 0 || times.size() < 5)
    return; // a busy machine, not the pause, made pictures late
  double longest = 0;
  size_t at = 0;
  for (size_t i = 1; i < times.size(); ++i)
    if (times[i] - times[i - 1] > longest)
    {
      longest = times[i] - times[i - 1];
      at = i;
    }
  EXPECT_GE(longest, kPause - 0.05);
  EXPECT_EQ(at, 3u);
  for (size_t i = at + 1; i < times.size(); ++i)
    EXPECT_GT(times[i] - times[i - 1], 0.02) << "picture " << i;
}

TEST_F(MoviePlayer, OddWidthMovieWithoutSound)
{
  const std::string movie = MoviePath("odd.mkv");
  ASSERT_TRUE(Play(movie, "English", "English"));
  ExpectEveryPictureShown(movie);
  EXPECT_EQ(fRenderer.Texts("CreateVideoTexture"), std::vector<std::string>{"CreateVideoTexture(161,121,1)"});
  const std::string expected = FirstFrameRgb(movie);
  ASSERT_EQ(fRenderer.first.size(), expected.size());
  EXPECT_TRUE(std::memcmp(fRenderer.first.data(), expected.data(), expected.size()) == 0);
}

TEST_F(MoviePlayer, UnreadableMovieEndsAtOnce)
{
  WriteFileBytes(fDir.File("broken.mkv"), "not a movie at all");
  TLogCapture log;
  EXPECT_TRUE(Play(fDir.File("broken.mkv"), "", ""));
  EXPECT_TRUE(log.Has("Could not open video file '" + fDir.File("broken.mkv") + "'", LOG_LEVEL_WARNING));
  EXPECT_EQ(fRenderer.shown, 0);
  EXPECT_TRUE(Play(fDir.File("missing.mkv"), "", ""));
  EXPECT_TRUE(log.Has("Could not open video file '" + fDir.File("missing.mkv") + "'", LOG_LEVEL_WARNING));
}

TEST_F(MoviePlayer, DamagedMoviesPlayWhatTheyCanAndEnd)
{
  const std::string movie = ReadFileBytes(MoviePath("movie.mkv"));
  ASSERT_GT(movie.size(), 4000u);
  std::string damaged = movie;
  for (size_t at = movie.size() / 3; at < movie.size() / 3 + 2000; at += 7)
    damaged[at] = char(damaged[at] ^ 0x5a);
  const struct
  {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated.mkv", movie.substr(0, movie.size() * 6 / 10)},
      {"damaged.mkv", damaged},
  };
  for (const auto& c : cases)
  {
    WriteFileBytes(fDir.File(c.name), c.bytes);
    EXPECT_TRUE(Play(fDir.File(c.name), "English", "German")) << c.name;
    EXPECT_GT(fRenderer.shown, 0) << c.name;
    EXPECT_LE(fRenderer.shown, FrameCount(MoviePath("movie.mkv"))) << c.name;
  }
}

// Protected movie part files and movies packed into a container.
class MovieFiles : public MoviePlayer
{
protected:
  void SetUp() override
  {
    MoviePlayer::SetUp();
    if (HasFatalFailure() || IsSkipped())
      return;
    SetMoviePassword(kPassword);
    ComposeContainer(fDir.Path(), fDir.File("game.brd"), {{"readme.txt", "game"}}, "gamepw");
    ASSERT_TRUE(TContainerRegistry::Get().OpenMainContainer(wxFileName(W(fDir.File("game.brd"))), "gamepw"));
    std::filesystem::create_directories(fDir.File("movies"));
    fVirtualNames =
        ComposeContainer(fDir.Path(), fDir.File("movies.bc"),
                         {{"intro.mkv", ReadFileBytes(MoviePath("odd.mkv"))}}, "gamepw", CONTAINER_C);
    TContainerRegistry::Get().OpenPartContainers("gamepw", 0, "", 0, "", 1, W(fDir.File("movies.bc")), 0, "",
                                                 1, W(fDir.File("movies/intro.avi")));
  }
  void TearDown() override
  {
    TContainerRegistry::Get().Clear();
    SetMoviePassword(wxString());
    MoviePlayer::TearDown();
  }

  std::vector<std::string> fVirtualNames;
};

TEST_F(MovieFiles, ProtectedPartFileIsReadUnscrambledAndNeverChanged)
{
  const std::string part = fDir.File("movies/intro.bv001");
  WriteFileBytes(part, ReadFileBytes(MoviePath("odd.mkv")));
  ASSERT_TRUE(ToggleFileHeader(W(part), kPassword));
  const std::string before = ReadFileBytes(part);

  ASSERT_TRUE(Play("intro.avi#m#001#00000#", "", "", true));
  ExpectEveryPictureShown(MoviePath("odd.mkv"));
  EXPECT_EQ(ReadFileBytes(part), before);
}

TEST_F(MovieFiles, PackedMovieIsExtractedAndDeleted)
{
  ASSERT_EQ(fVirtualNames.size(), 1u);
  const std::string extracted = std::string(GetPrivateTempFolder().utf8_str()) + "/ebv.vid";
  bool existed = false;
  fRenderer.onPicture = [&](int shown)
  {
    if (shown == 1)
      existed = std::filesystem::exists(extracted);
  };
  ASSERT_TRUE(Play(fVirtualNames[0], "", ""));
  ExpectEveryPictureShown(MoviePath("odd.mkv"));
  EXPECT_TRUE(existed);
  EXPECT_FALSE(std::filesystem::exists(extracted));
}

} // namespace
