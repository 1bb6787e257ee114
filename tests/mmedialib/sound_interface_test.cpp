/*
 * Drives TSoundSFML directly and checks its state through getters, the message interface and its
 * item list, without listening to the output. The fixture writes two one-second tones as distinct
 * loadable files, and two helpers look items up by full path. The tests cover which volume each
 * sound kind uses, which message codes answer and act, and how music is replaced, kept, faded,
 * stopped or retried. The tests finish fades with StartFade, FinishFade or a fade-in rather than
 * by waiting.
 */
#include "mmedialib/sound_sfml.h"
#include "platform/fake_clock.h"
#include "support/mmedialib/audio_capture.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace
{

class SoundInterface : public testing::Test
{
protected:
  void SetUp() override
  {
    WriteFileBytes(dir.File("hall.wav"), audio_capture::SineWave(440, 1.0));
    WriteFileBytes(dir.File("cellar.wav"), audio_capture::SineWave(880, 1.0));
  }

  wxString Path(const std::string& name) const { return wxString::FromUTF8(dir.File(name)); }

  // Returns the fade state of the first item whose name equals the full path, or -1 when no item
  // has that name.
  int FadeStateOf(const std::string& name)
  {
    for (TSoundItem* item : sound.GetItems())
      if (item->name == Path(name))
        return item->fadeState;
    return -1;
  }
  // Counts every item with exactly that name, so a music added twice instead of kept would show as
  // 2.
  int CountItems(const std::string& name)
  {
    int count = 0;
    for (TSoundItem* item : sound.GetItems())
      count += item->name == Path(name) ? 1 : 0;
    return count;
  }

  TTempDir dir;
  // Declared before sound, so the fake clock is built before the sound system and destroyed after
  // it.
  TFakeClock clock;
  TSoundSFML sound;
};

TEST_F(SoundInterface, VolumesAreStoredWhenInRangeAndScaleByKind)
{
  // The order is music, sound, speech, movie, global; -1 leaves a volume as it was.
  sound.SetVolumes(-1, 50, -1, -1, -1);
  EXPECT_EQ(sound.GetMusicVolume(), 100);
  EXPECT_EQ(sound.GetSoundVolume(), 50);
  EXPECT_EQ(sound.GetSpeechVolume(), 100);
  // 101 and -7 are out of range and are ignored, while 30, 20 and 10 set speech, movie and global.
  sound.SetVolumes(101, -7, 30, 20, 10);
  EXPECT_EQ(sound.GetMusicVolume(), 100);
  EXPECT_EQ(sound.GetSoundVolume(), 50);

  // Each kind scales by its own volume only, with no global factor: effect 80 * 50 / 100 = 40,
  // speech 80 * 30 / 100 = 24, movie 80 * 20 / 100 = 16, global 80 * 10 / 100 = 8. Kinds outside
  // the known range give 0.
  const struct
  {
    int kind;
    int scaled;
  } cases[] = {{eSoundMusic, 80},
               {eSoundEffect, 40},
               {eSoundSpeech, 24},
               {eSoundKept, 40},
               {eSoundMovie, 16},
               {eSoundGlobal, 8},
               {6, 0},
               {-1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(sound.ScaleVolume(80, c.kind), c.scaled) << "kind " << c.kind;
}

TEST_F(SoundInterface, MessagesAnswerAndAct)
{
  sound.SetVolumes(11, 22, 33, 44, 55);
  // reply.code starts at 77, so each answer shows that the handler wrote it: a handled read echoes
  // its code with the value in int0, and anything else leaves 0.
  auto ask = [this](int code, const wxString& path = wxString(), int int0 = -1)
  {
    TMessage request, reply;
    request.code = code;
    request.path = wxFileName(path);
    request.int0 = int0;
    request.int1 = 0;
    request.int2 = 1;
    request.int3 = eSoundSpeech;
    reply.code = 77;
    sound.HandleSignal(request, reply);
    return std::make_pair(reply.code, reply.int0);
  };
  using TAnswer = std::pair<int, int>;
  // Codes 4100 to 4103 read the music, speech, movie and global volumes set above; 4097 reads the
  // mute flag and 4099 the disabled flag.
  EXPECT_EQ(ask(4100), TAnswer(4100, 11));
  EXPECT_EQ(ask(4101), TAnswer(4101, 33));
  EXPECT_EQ(ask(4102), TAnswer(4102, 44));
  EXPECT_EQ(ask(4103), TAnswer(4103, 55));
  EXPECT_EQ(ask(4099), TAnswer(4099, 0));
  EXPECT_EQ(ask(4097), TAnswer(4097, 0));
  // No message reads the sound volume; unknown codes are ignored.
  for (int code : {4105, 4110, 4113, 0})
    EXPECT_EQ(ask(code).first, 0) << code;

  // 4104 plays the path at volume int0 with the kind in int3, 4096 tells whether it plays, and
  // 4111 stops it and drops its item.
  EXPECT_EQ(ask(4104, Path("hall.wav"), 90).first, 0);
  EXPECT_EQ(ask(4096, Path("hall.wav")), TAnswer(4096, 1));
  EXPECT_EQ(sound.GetItems().front()->kind, eSoundSpeech);
  EXPECT_EQ(sound.GetItems().front()->volume, 90);
  ask(4111, Path("hall.wav"));
  EXPECT_EQ(ask(4096, Path("hall.wav")), TAnswer(4096, 0));
  EXPECT_TRUE(sound.GetItems().empty());

  ask(4098, wxString(), 1);
  EXPECT_TRUE(sound.IsMuted());
  EXPECT_EQ(ask(4097), TAnswer(4097, 1));
  ask(4098, wxString(), 0);
  EXPECT_FALSE(sound.IsMuted());

  // 4112 keeps a running fade when int0 is 0 and ends it when int0 is 1.
  sound.StartFade(eFadeOut, 1000, false);
  ask(4112, wxString(), 0);
  EXPECT_EQ(sound.GetFadeKind(), eFadeOut);
  ask(4112, wxString(), 1);
  EXPECT_EQ(sound.GetFadeKind(), eFadeNone);

  sound.SetDisabled(true);
  EXPECT_EQ(ask(4099), TAnswer(4099, 1));
  ask(4104, Path("hall.wav"), 90);
  EXPECT_TRUE(sound.GetItems().empty());
}

TEST_F(SoundInterface, TheSameMusicGoesOnAndAnotherWaitsForTheFade)
{
  ASSERT_TRUE(sound.PlaySound(Path("hall.wav"), 80, 0, true, eSoundMusic, true));
  EXPECT_EQ(sound.GetCurrentMusic(), Path("hall.wav"));
  // Ends any fade first, so hall.wav is the current music and nothing is fading.
  sound.StartFade(eFadeNone, 0, false);

  // The same music, named as a container entry: kept through the fade.
  EXPECT_FALSE(sound.PlaySound(Path("hall.wav") + "#m#-01#00001#", 80, 0, true, eSoundMusic, true));
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateKept);
  EXPECT_EQ(CountItems("hall.wav"), 1);
  sound.StartFade(eFadeOut, 1000, true);
  sound.FinishFade();
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateNone);
  EXPECT_TRUE(sound.IsPlaying(Path("hall.wav")));
  // Without fade the same music changes nothing.
  EXPECT_FALSE(sound.PlaySound(Path("hall.wav"), 80, 0, true, eSoundMusic, false));
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateNone);

  // Another music without fade: both play until a fade or a stop.
  EXPECT_TRUE(sound.PlaySound(Path("cellar.wav"), 80, 0, true, eSoundMusic, false));
  EXPECT_TRUE(sound.IsPlaying(Path("hall.wav")));
  EXPECT_TRUE(sound.IsPlaying(Path("cellar.wav")));
  EXPECT_EQ(sound.GetCurrentMusic(), Path("cellar.wav"));

  // With fade the current music fades out and the new one waits.
  sound.Stop(Path("hall.wav"));
  // hall.wav was stopped, so it is new again: cellar.wav, the current music, fades out and
  // hall.wav waits without playing.
  EXPECT_TRUE(sound.PlaySound(Path("hall.wav"), 80, 0, true, eSoundMusic, true));
  EXPECT_EQ(FadeStateOf("cellar.wav"), eFadeStateFadingOut);
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateWaiting);
  EXPECT_FALSE(sound.IsPlaying(Path("hall.wav")));
  sound.KeepMusicIfCurrent(Path("cellar.wav"));
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateWaiting);
  // Kept, the waiting music would never start: it goes on waiting.
  sound.KeepMusicIfCurrent(Path("hall.wav") + "#m#-01#00001#");
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateWaiting);
  sound.StartFade(eFadeOut, 1000, false);
  sound.FinishFade();
  EXPECT_TRUE(sound.IsPlaying(Path("hall.wav")));
  EXPECT_EQ(CountItems("cellar.wav"), 0);
}

TEST_F(SoundInterface, MusicStartsAgainOnceItsSoundIsGone)
{
  ASSERT_TRUE(sound.PlaySound(Path("hall.wav"), 80, 0, true, eSoundMusic, false));
  // StopAll removes the item, so the same name played again with fade waits like a new music, and
  // a fade-in starts it.
  sound.StopAll();
  EXPECT_TRUE(sound.PlaySound(Path("hall.wav"), 80, 0, true, eSoundMusic, true));
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateWaiting);
  sound.StartFade(eFadeIn, 500, false);
  EXPECT_TRUE(sound.IsPlaying(Path("hall.wav")));

  // A music that could not be loaded is tried again.
  std::remove(dir.File("cellar.wav").c_str());
  EXPECT_FALSE(sound.PlaySound(Path("cellar.wav"), 80, 0, true, eSoundMusic, false));
  WriteFileBytes(dir.File("cellar.wav"), audio_capture::SineWave(880, 1.0));
  EXPECT_TRUE(sound.PlaySound(Path("cellar.wav"), 80, 0, true, eSoundMusic, false));
}

TEST_F(SoundInterface, StopMusicFadesOrStopsAndForgetsIt)
{
  // With no music this call has no effect and must not fail.
  sound.StopMusic(true);
  ASSERT_TRUE(sound.PlaySound(Path("hall.wav"), 80, 0, true, eSoundMusic, false));
  // Fading out also forgets the current music, so KeepMusic afterwards cannot bring it back.
  sound.StopMusic(true);
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateFadingOut);
  EXPECT_TRUE(sound.GetCurrentMusic().empty());
  sound.KeepMusic();
  EXPECT_EQ(FadeStateOf("hall.wav"), eFadeStateFadingOut);

  ASSERT_TRUE(sound.PlaySound(Path("cellar.wav"), 80, 0, true, eSoundMusic, false));
  // Without fade the item is removed at once.
  sound.StopMusic(false);
  EXPECT_EQ(CountItems("cellar.wav"), 0);
  EXPECT_TRUE(sound.GetCurrentMusic().empty());

  sound.SetDisabled(true);
  EXPECT_FALSE(sound.PlaySound(Path("cellar.wav"), 80, 0, true, eSoundMusic, false));
  EXPECT_FALSE(sound.PlaySound(Path("cellar.wav"), 80, 0, false, eSoundEffect, false));
  EXPECT_EQ(CountItems("cellar.wav"), 0);
}

} // namespace
