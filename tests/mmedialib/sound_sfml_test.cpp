#include "mmedialib/sfml_sound_item.h"
#include "mmedialib/sound_sfml.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "support/mmedialib/audio_capture.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{

wxString Wx(const std::string& text)
{
  return wxString::FromUTF8(text);
}

// A sound system with a few tone files: "a.wav" and "b.wav" (1 s, looped
// as music), "effect.wav" (0.5 s). Time runs on a fake clock.
class SoundSFML : public testing::Test
{
protected:
  void SetUp() override
  {
    WriteFileBytes(dir.File("a.wav"), audio_capture::SineWave(440, 1.0));
    WriteFileBytes(dir.File("b.wav"), audio_capture::SineWave(880, 1.0));
    WriteFileBytes(dir.File("effect.wav"), audio_capture::SineWave(660, 0.5));
  }

  wxString Path(const std::string& name) const { return Wx(dir.File(name)); }

  // The loaded sounds of a file, in list order.
  std::vector<TSFMLSoundItem*> Items(const std::string& name)
  {
    std::vector<TSFMLSoundItem*> found;
    for (TSoundItem* item : sound.GetItems())
      if (item->name == Path(name))
        found.push_back(static_cast<TSFMLSoundItem*>(item));
    return found;
  }
  TSFMLSoundItem* Item(const std::string& name)
  {
    auto found = Items(name);
    return found.empty() ? nullptr : found.front();
  }

  TTempDir dir;
  TFakeClock clock;
  TSoundSFML sound;
};

TEST_F(SoundSFML, EffectVolumeIsScaledByItsKindAndFollowsTheVolumes)
{
  sound.SetVolumes(-1, 50, -1, -1, -1);
  ASSERT_TRUE(sound.PlaySound(Path("effect.wav"), 80, 30, false, eSoundEffect, false));
  TSFMLSoundItem* item = Item("effect.wav");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->volume, 80);
  EXPECT_FLOAT_EQ(item->effectiveVolume, 40.0f);
  EXPECT_FLOAT_EQ(item->GetSourceVolume(), 40.0f);
  EXPECT_FLOAT_EQ(item->balance, 0.3f);
  EXPECT_TRUE(sound.IsPlaying(Path("effect.wav")));

  sound.SetVolumes(-1, 100, -1, -1, -1);
  EXPECT_FLOAT_EQ(item->effectiveVolume, 80.0f);
  EXPECT_FLOAT_EQ(item->GetSourceVolume(), 80.0f);
  // A volume that is not stored changes nothing.
  sound.SetVolumes(-1, 150, -1, -1, -5);
  EXPECT_FLOAT_EQ(item->GetSourceVolume(), 80.0f);
  EXPECT_FLOAT_EQ(sound.GetGlobalLevel(), 100.0f);
  sound.SetVolumes(-1, -1, -1, -1, 50);
  EXPECT_FLOAT_EQ(sound.GetGlobalLevel(), 50.0f);

  // Out of range volumes and balances are clamped.
  sound.SetVolumeAndBalance(Path("effect.wav"), 130, -250, eSoundEffect);
  EXPECT_EQ(item->volume, 100);
  EXPECT_FLOAT_EQ(item->balance, -1.0f);
  EXPECT_EQ(item->GetBalance(), -1);
}

TEST_F(SoundSFML, MutedSoundsPlaySilentlyAndGetTheirVolumeBack)
{
  ASSERT_TRUE(sound.PlaySound(Path("a.wav"), 70, 0, true, eSoundMusic, false));
  TSFMLSoundItem* music = Item("a.wav");
  sound.SetMuted(true);
  EXPECT_FLOAT_EQ(music->GetSourceVolume(), 0.0f);

  // While muted a fade changes no volume and waiting sounds start silent.
  ASSERT_TRUE(sound.PlaySound(Path("b.wav"), 60, 0, true, eSoundMusic, true));
  sound.StartFade(eFadeToNew, 1000, false);
  clock.Advance(500);
  sound.FadeStep(false);
  EXPECT_FLOAT_EQ(music->GetSourceVolume(), 0.0f);
  EXPECT_FLOAT_EQ(Item("b.wav")->GetSourceVolume(), 0.0f);
  EXPECT_TRUE(Item("b.wav")->IsPlaying());
  // The muted state is a message answer as well.
  TMessage request, reply;
  request.code = MSG_SOUND_GET_MUTED;
  sound.HandleSignal(request, reply);
  EXPECT_EQ(reply.int0, 1);

  sound.SetMuted(false);
  EXPECT_FLOAT_EQ(music->GetSourceVolume(), 70.0f);
  EXPECT_FLOAT_EQ(Item("b.wav")->GetSourceVolume(), 60.0f);
}

// The volume of the old music (fading out) and the new one (waiting) at 0,
// T/4, T/2, 3T/4 and T of each fade kind, T = 1000 ms; -1: removed, -2:
// loaded but not playing.
struct TFadeRow
{
  int kind;
  float oldVolume[5];
  float newVolume[5];
};

constexpr float kGone = -1.0f;
constexpr float kSilentWaiting = -2.0f;

const TFadeRow kFadeTable[] = {
    {eFadeNone, {kGone, kGone, kGone, kGone, kGone}, {60, 60, 60, 60, 60}},
    {eFadeIn, {kGone, kGone, kGone, kGone, kGone}, {0, 15, 30, 45, 60}},
    {eFadeOut, {80, 60, 40, 20, kGone}, {kSilentWaiting, kSilentWaiting, kSilentWaiting, kSilentWaiting, 60}},
    {eFadeInAndOut, {80, 40, kGone, kGone, kGone}, {kSilentWaiting, kSilentWaiting, 0, 30, 60}},
    {eFadeToNew, {80, 60, 40, 20, kGone}, {0, 15, 30, 45, 60}},
};

TEST_F(SoundSFML, FadeKindsMoveTheOldAndTheNewMusic)
{
  auto state = [this](const std::string& name)
  {
    TSFMLSoundItem* item = Item(name);
    if (item == nullptr)
      return kGone;
    return item->IsPlaying() ? item->GetSourceVolume() : kSilentWaiting;
  };
  for (const TFadeRow& row : kFadeTable)
  {
    SCOPED_TRACE("fade kind " + std::to_string(row.kind));
    sound.StopAll();
    ASSERT_TRUE(sound.PlaySound(Path("a.wav"), 80, 0, true, eSoundMusic, false));
    ASSERT_TRUE(sound.PlaySound(Path("b.wav"), 60, 0, true, eSoundMusic, true));
    EXPECT_EQ(state("b.wav"), kSilentWaiting);
    sound.StartFade(row.kind, 1000, false);
    for (int step = 0; step < 5; ++step)
    {
      if (step > 0)
        clock.Advance(250);
      sound.FadeStep(false);
      EXPECT_FLOAT_EQ(state("a.wav"), row.oldVolume[step]) << "at " << step * 250 << " ms";
      EXPECT_FLOAT_EQ(state("b.wav"), row.newVolume[step]) << "at " << step * 250 << " ms";
    }
    EXPECT_EQ(sound.GetFadeKind(), eFadeNone);
    EXPECT_EQ(Item("b.wav")->fadeState, eFadeStateNone);
  }
}

TEST_F(SoundSFML, FadesEndAtOnceAndDoNothingWithoutAFade)
{
  // A waiting music stays silent while no fade runs.
  ASSERT_TRUE(sound.PlaySound(Path("a.wav"), 80, 0, true, eSoundMusic, false));
  ASSERT_TRUE(sound.PlaySound(Path("b.wav"), 60, 0, true, eSoundMusic, true));
  sound.FinishFade();
  sound.FadeStep(true);
  clock.Advance(5000);
  sound.Update();
  sound.Update();
  ASSERT_NE(Item("b.wav"), nullptr);
  EXPECT_FALSE(Item("b.wav")->IsPlaying());
  EXPECT_EQ(Item("b.wav")->fadeState, eFadeStateWaiting);

  // A step that finishes now ends a cross-fade with its end state.
  sound.StartFade(eFadeToNew, 1000, false);
  clock.Advance(100);
  sound.FadeStep(true);
  EXPECT_EQ(Item("a.wav"), nullptr);
  EXPECT_FLOAT_EQ(Item("b.wav")->GetSourceVolume(), 60.0f);
  EXPECT_EQ(sound.GetFadeKind(), eFadeNone);

  // Fading out all others leaves kept and waiting sounds alone; a kept
  // sound plays on and takes part in fades again afterwards.
  ASSERT_TRUE(sound.PlaySound(Path("effect.wav"), 50, 0, true, eSoundEffect, false));
  ASSERT_TRUE(sound.PlaySound(Path("a.wav"), 40, 0, true, eSoundMusic, true));
  EXPECT_EQ(Item("b.wav")->fadeState, eFadeStateFadingOut);
  sound.MarkKept(Path("b.wav"));
  sound.StartFade(eFadeOut, 1000, true);
  EXPECT_EQ(Item("effect.wav")->fadeState, eFadeStateFadingOut);
  EXPECT_EQ(Item("b.wav")->fadeState, eFadeStateKept);
  EXPECT_EQ(Item("a.wav")->fadeState, eFadeStateWaiting);
  sound.FinishFade();
  EXPECT_EQ(Item("effect.wav"), nullptr);
  EXPECT_EQ(Item("b.wav")->fadeState, eFadeStateNone);
  EXPECT_FLOAT_EQ(Item("a.wav")->GetSourceVolume(), 40.0f);
  EXPECT_TRUE(Item("a.wav")->IsPlaying());

  // A fade of an unknown kind still hands over to the waiting music.
  TLogCapture log;
  ASSERT_TRUE(sound.PlaySound(Path("b.wav"), 30, 0, true, eSoundMusic, true));
  sound.StartFade(8, 1000, true);
  EXPECT_TRUE(log.Has("Unknown sound fade kind 8: the sounds change without a fade.", 2));
  EXPECT_EQ(Item("a.wav"), nullptr);
  EXPECT_TRUE(Item("b.wav")->IsPlaying());
  EXPECT_FLOAT_EQ(Item("b.wav")->GetSourceVolume(), 30.0f);
}

TEST_F(SoundSFML, FinishingACrossFadeLetsTheNewMusicPlayOn)
{
  ASSERT_TRUE(sound.PlaySound(Path("b.wav"), 60, 0, true, eSoundMusic, true));
  sound.StartFade(eFadeToNew, 1000, false);
  // The music streams in real time: wait until it has played a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  TSFMLSoundItem* item = Item("b.wav");
  ASSERT_NE(item, nullptr);
  while (item->GetPlayingOffsetMs() < 200 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(item->GetPlayingOffsetMs(), 200);
  sound.FinishFade();
  EXPECT_GE(item->GetPlayingOffsetMs(), 200);
  EXPECT_FLOAT_EQ(item->GetSourceVolume(), 60.0f);
}

TEST_F(SoundSFML, EndedSoundsAreMarkedThenDeleted)
{
  ASSERT_TRUE(sound.PlaySound(Path("effect.wav"), 80, 0, false, eSoundEffect, false));
  ASSERT_TRUE(sound.PlaySound(Path("a.wav"), 80, 0, true, eSoundMusic, true));
  ASSERT_TRUE(sound.PlaySound(Path("effect.wav"), 50, 0, false, eSoundSpeech, false));
  ASSERT_EQ(Items("effect.wav").size(), 2u);
  TSFMLSoundItem* first = Items("effect.wav")[0];
  TSFMLSoundItem* second = Items("effect.wav")[1];
  sound.PauseAll();
  sound.ResumeAll();
  EXPECT_TRUE(second->IsPlaying());

  // The first effect plays to its end (its source stops).
  first->Stop();
  sound.Update();
  EXPECT_TRUE(first->finished);
  EXPECT_FALSE(second->finished);
  // The name now finds the second one only.
  EXPECT_TRUE(sound.IsPlaying(Path("effect.wav")));
  sound.Stop(Path("effect.wav"));
  EXPECT_EQ(Items("effect.wav").size(), 1u);
  EXPECT_FALSE(sound.IsPlaying(Path("effect.wav")));
  sound.Update();
  EXPECT_TRUE(Items("effect.wav").empty());

  // The waiting music is not playing but stays; so does a paused sound.
  ASSERT_TRUE(sound.PlaySound(Path("effect.wav"), 80, 0, false, eSoundEffect, false));
  sound.PauseAll();
  sound.Update();
  sound.Update();
  EXPECT_NE(Item("a.wav"), nullptr);
  EXPECT_NE(Item("effect.wav"), nullptr);
  EXPECT_FALSE(sound.IsPlaying(Path("effect.wav")));
  sound.ResumeAll();
  EXPECT_TRUE(sound.IsPlaying(Path("effect.wav")));
}

TEST_F(SoundSFML, KeptSoundsAreStoppedAndPlayedAgainWithoutLoading)
{
  ASSERT_TRUE(sound.PlaySound(Path("effect.wav"), 80, 0, true, eSoundKept, false));
  TSFMLSoundItem* item = Item("effect.wav");
  sound.Stop(Path("effect.wav"));
  EXPECT_TRUE(item->stopped);
  EXPECT_FALSE(sound.IsPlaying(Path("effect.wav")));
  sound.Update();
  sound.Update();
  ASSERT_EQ(Items("effect.wav").size(), 1u);

  // The file is gone: the sound plays from its buffer.
  std::remove(dir.File("effect.wav").c_str());
  ASSERT_TRUE(sound.PlaySound(Path("effect.wav"), 40, 100, false, eSoundKept, false));
  ASSERT_EQ(Items("effect.wav").size(), 1u);
  EXPECT_EQ(Item("effect.wav"), item);
  EXPECT_FALSE(item->stopped);
  EXPECT_TRUE(sound.IsPlaying(Path("effect.wav")));
  EXPECT_FLOAT_EQ(item->GetSourceVolume(), 40.0f);
  EXPECT_FLOAT_EQ(item->balance, 1.0f);
}

// Every sound that cannot play is reported by the sound system; a file
// that cannot be opened is named by the file reader first.
TEST_F(SoundSFML, FilesThatCannotPlayAreReported)
{
  WriteFileBytes(dir.File("noise.wav"), "RIFF but no sound");
  WriteFileBytes(dir.File("empty.ogg"), "");
  const auto format = [](const std::string& name)
  {
    return "Failed to open soundfile '" + name +
           "'. Audio format is probably not supported or file is corrupt.";
  };
  const struct
  {
    std::string path;
    std::vector<std::string> errors;
  } cases[] = {
      {dir.File("noise.wav"), {format(dir.File("noise.wav"))}},
      {dir.File("empty.ogg"), {format(dir.File("empty.ogg"))}},
      {dir.File("missing.wav"),
       {"Could not open file '" + dir.File("missing.wav") + "'", format(dir.File("missing.wav"))}},
      // A container entry whose container is not open.
      {dir.File("music.ogg#m#-01#00003#"), {format(dir.File("music.ogg"))}},
  };
  for (const auto& c : cases)
    for (int kind : {eSoundMusic, eSoundEffect})
    {
      SCOPED_TRACE(c.path + " kind " + std::to_string(kind));
      TLogCapture log;
      EXPECT_FALSE(sound.LoadAndPlay(Wx(c.path), 100, 0, false, false, false, kind));
      EXPECT_EQ(log.GetTexts(), c.errors);
    }
  EXPECT_TRUE(sound.GetItems().empty());
}

TEST_F(SoundSFML, DumpListsTheFadeAndEverySound)
{
  wxArrayString lines;
  sound.Dump(lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "No Loaded Sounds");

  sound.SetVolumes(-1, 50, -1, -1, -1);
  ASSERT_TRUE(sound.PlaySound(Path("a.wav"), 80, 0, true, eSoundMusic, false));
  ASSERT_TRUE(sound.PlaySound(Path("effect.wav"), 75, -100, true, eSoundKept, false));
  sound.Stop(Path("effect.wav"));
  ASSERT_TRUE(sound.PlaySound(Path("b.wav"), 60, 50, true, eSoundMusic, true));
  sound.PauseAll();
  sound.StartFade(eFadeOut, 1000, false);
  lines.clear();
  sound.Dump(lines);
  const std::vector<std::string> expected = {
      "Current Sound Fade: Fade Out",
      "",
      "Loaded Sounds:",
      "Sound File: " + dir.File("a.wav"),
      "Volume: 80, Balance: 0",
      "Paused: True, Streamed: True, Stopped: False",
      "Sound Fade: Fade Out",
      "",
      "Sound File: " + dir.File("effect.wav"),
      "Volume: 37, Balance: -1",
      "Paused: True, Streamed: False, Stopped: True",
      "Sound Fade: No Fade",
      "",
      "Sound File: " + dir.File("b.wav"),
      "Volume: 60, Balance: 0",
      "Paused: True, Streamed: True, Stopped: False",
      "Sound Fade: Fade In",
      "",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[i].utf8_string(), expected[i]) << "line " << i;
  EXPECT_EQ(TSoundBase::GetFadeName(eFadeStateKept), "Keep");
  EXPECT_EQ(TSoundBase::GetFadeName(7), "");
}

} // namespace

// Without a sound device (the audio library is given no driver it knows)
// the sound system says so once, turns itself off and plays nothing, so a
// fade or a streamed music cannot spin on a library that fails every call.
// The library looks for its drivers once a process: the check runs in a
// fresh one.
TEST_F(SoundSFML, WithoutASoundDeviceTheGameGoesOnSilently)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        TLogCapture log;
        const bool played = sound.LoadAndPlay(Path("a.wav"), 100, 0, true, false, false, eSoundMusic);
        const bool warned =
            log.GetTexts() ==
            std::vector<std::string>{"No sound device could be opened. The game runs without sound."};
        const bool disabled = sound.IsDisabled();
        const bool playedAgain = sound.PlaySound(Path("effect.wav"), 100, 0, false, eSoundEffect, false);
        sound.StartFade(eFadeOut, 500, true);
        sound.FadeStep(true);
        const bool silent = !played && warned && disabled && !playedAgain && sound.GetItems().empty() &&
                            log.GetTexts().size() == 1;
        std::fprintf(stderr, "%s\n", silent ? "silent" : "sound or noise");
        std::fflush(stderr);
        std::_Exit(silent ? 0 : 1);
      },
      testing::ExitedWithCode(0), "silent");
}
