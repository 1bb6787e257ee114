// What the sound system plays, captured from OpenAL Soft's wave-file output
// (see support/mmedialib/audio_capture.h) and measured: levels in dB of one
// channel or one stretch against another, and the tone that plays.
#include "mmedialib/sound_sfml.h"
#include "platform/fake_clock.h"
#include "support/mmedialib/audio_capture.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using audio_capture::TStereo;

// Skips the first 0.1 s of a stretch: the sound starts with the next mix.
constexpr int64_t kMarginFrames = audio_capture::kRate / 10;
constexpr int64_t kStretchFrames = audio_capture::kRate * 4 / 10;
constexpr double kSilence = 1e-4;

class SoundCapture : public testing::Test
{
protected:
  void SetUp() override
  {
    WriteFileBytes(dir.File("low.wav"), audio_capture::SineWave(440, 1.0));
    WriteFileBytes(dir.File("high.wav"), audio_capture::SineWave(880, 1.0));
  }

  wxString Path(const std::string& name) const { return wxString::FromUTF8(dir.File(name)); }

  // Marks where the stretch that plays now begins in the output, and waits
  // until it has played.
  struct TStretch
  {
    int64_t first = 0;
    int64_t last = 0;
  };
  TStretch Record()
  {
    TStretch stretch;
    stretch.first = audio_capture::WrittenFrames() + kMarginFrames;
    EXPECT_TRUE(audio_capture::WaitForFrames(stretch.first + kStretchFrames));
    stretch.last = audio_capture::WrittenFrames();
    return stretch;
  }
  // The samples of a stretch, once the sound system (and with it the audio
  // device) is gone.
  TStereo Read(const TStretch& stretch)
  {
    TStereo samples;
    EXPECT_TRUE(audio_capture::ReadFrames(stretch.first, stretch.last, samples));
    return samples;
  }

  // One stretch of what a new sound system plays after start.
  TStereo Play(const std::function<void(TSoundSFML&)>& start)
  {
    TStretch stretch;
    {
      TSoundSFML sound;
      start(sound);
      stretch = Record();
    }
    return Read(stretch);
  }

  TTempDir dir;
};

TEST_F(SoundCapture, EffectVolumeIsScaledByTheSoundVolume)
{
  // Full volume on the left (speech at 100), the effect on the right.
  const TStereo out = Play(
      [this](TSoundSFML& sound)
      {
        sound.SetVolumes(100, 50, 100, 100, 100);
        ASSERT_TRUE(sound.PlaySound(Path("low.wav"), 100, -100, true, eSoundSpeech, false));
        ASSERT_TRUE(sound.PlaySound(Path("high.wav"), 80, 100, true, eSoundEffect, false));
      });
  ASSERT_GT(audio_capture::Rms(out.left), 0.1);
  EXPECT_NEAR(audio_capture::DecibelsOf(audio_capture::Rms(out.right), audio_capture::Rms(out.left)), -7.96,
              0.25);
  EXPECT_NEAR(audio_capture::ToneFrequency(out.right), 880, 10);
}

TEST_F(SoundCapture, GlobalVolumeAndBalance)
{
  auto playRight = [this](int global)
  {
    return Play(
        [&](TSoundSFML& sound)
        {
          sound.SetVolumes(100, 100, 100, 100, global);
          ASSERT_TRUE(sound.PlaySound(Path("low.wav"), 100, 40, true, eSoundEffect, false));
        });
  };
  const TStereo full = playRight(100);
  const TStereo half = playRight(50);
  // A mono sound with a positive balance plays on the right only.
  EXPECT_LT(audio_capture::Rms(full.left), kSilence);
  EXPECT_LT(audio_capture::Rms(half.left), kSilence);
  ASSERT_GT(audio_capture::Rms(full.right), 0.1);
  EXPECT_NEAR(audio_capture::DecibelsOf(audio_capture::Rms(half.right), audio_capture::Rms(full.right)),
              -6.02, 0.25);
}

TEST_F(SoundCapture, MutedIsSilent)
{
  const TStereo out = Play(
      [this](TSoundSFML& sound)
      {
        sound.SetMuted(true);
        ASSERT_TRUE(sound.PlaySound(Path("low.wav"), 100, 0, true, eSoundMusic, false));
        ASSERT_TRUE(sound.PlaySound(Path("high.wav"), 100, 0, true, eSoundEffect, false));
        ASSERT_TRUE(sound.IsPlaying(Path("high.wav")));
      });
  EXPECT_LT(audio_capture::Rms(out.left), kSilence);
  EXPECT_LT(audio_capture::Rms(out.right), kSilence);
}

TEST_F(SoundCapture, FadeOutHandsOverToTheWaitingMusic)
{
  TFakeClock clock;
  TStretch before, halfway, after;
  {
    TSoundSFML sound;
    ASSERT_TRUE(sound.PlaySound(Path("low.wav"), 100, 0, true, eSoundMusic, false));
    ASSERT_TRUE(sound.PlaySound(Path("high.wav"), 100, 0, true, eSoundMusic, true));
    sound.StartFade(eFadeOut, 1000, false);
    sound.FadeStep(false);
    before = Record();
    clock.Advance(500);
    sound.FadeStep(false);
    halfway = Record();
    clock.Advance(500);
    sound.FadeStep(false);
    after = Record();
  }
  const TStereo first = Read(before);
  const TStereo middle = Read(halfway);
  const TStereo last = Read(after);
  const double level = audio_capture::Rms(first.left);
  ASSERT_GT(level, 0.1);
  EXPECT_NEAR(audio_capture::ToneFrequency(first.left), 440, 10);
  EXPECT_NEAR(audio_capture::ToneFrequency(middle.left), 440, 10);
  EXPECT_NEAR(audio_capture::DecibelsOf(audio_capture::Rms(middle.left), level), -6.02, 0.25);
  // The waiting music plays at its full volume once the old one is gone.
  EXPECT_NEAR(audio_capture::ToneFrequency(last.left), 880, 10);
  EXPECT_NEAR(audio_capture::DecibelsOf(audio_capture::Rms(last.left), level), 0.0, 0.25);
  EXPECT_NEAR(audio_capture::Rms(last.left), audio_capture::Rms(last.right), 0.01);
}

} // namespace
