// Scene music with the real sound system: after a scene change of every
// transition kind the new scene's music plays at its volume and the old one
// is gone; the same music, or a scene that continues the music, goes on
// without starting again. Halfway through each transition the sounds are
// listed as they play then.
#include "mmedialib/sfml_sound_item.h"
#include "mmedialib/sound_sfml.h"
#include "scene_test_game.h"
#include "support/mmedialib/audio_capture.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace
{

constexpr int MUSIC_TRANSITION_MS = 1000;

// Lists the playing sounds of a sound system as "file:volume", in list
// order, with the waiting ones as "file:waits".
std::string Playing(TSoundSFML& sound)
{
  std::string list;
  for (TSoundItem* item : sound.GetItems())
  {
    auto* sfml = static_cast<TSFMLSoundItem*>(item);
    const std::string file = wxFileName(item->name).GetName().utf8_string();
    if (!list.empty())
      list += " ";
    if (sfml->IsPlaying())
      list += file + ":" + std::to_string(int(sfml->GetSourceVolume() + 0.5f));
    else
      list += file + ":waits";
  }
  return list;
}

// The renderer runs each transition as far as its middle: the fake clock
// moves by half the duration and the sound system takes one fade step.
class THalfwayGraphics : public TSceneTestGraphics
{
public:
  THalfwayGraphics(TCallLog& log, TFakeClock& clock)
    : TSceneTestGraphics(log)
    , fClock(clock)
  {
  }

  void DoTransition(int kind, int duration, TSpriteTexture* first, TSpriteTexture* second, TSignalSlot* sound,
                    TSignalSlot* owner) override
  {
    TSceneTestGraphics::DoTransition(kind, duration, first, second, sound, owner);
    fClock.Advance(duration / 2);
    TMessage request, reply;
    request.code = MSG_SOUND_FADE;
    request.int0 = 0;
    if (sound != nullptr)
      sound->HandleSignal(request, reply);
    if (TSoundSFML* sfml = dynamic_cast<TSoundSFML*>(sound); sfml != nullptr)
      halfway.push_back(Playing(*sfml));
  }

  std::vector<std::string> halfway;

private:
  TFakeClock& fClock;
};

class TMusicControl : public TSceneTestControl
{
public:
  explicit TMusicControl(TCallLog& log)
    : TSceneTestControl(log, 64, 48)
  {
    ReplaceSound(new TSoundSFML());
  }
};

class SceneMusic : public testing::Test
{
protected:
  SceneMusic()
    : graphics(log, clock)
    , control(log)
    , scene(log)
  {
    WriteFileBytes(dir.File("room.wav"), audio_capture::SineWave(440, 1.0));
    WriteFileBytes(dir.File("hall.wav"), audio_capture::SineWave(880, 1.0));
    room = AddScene("room", "room.wav", 80);
    hall = AddScene("hall", "hall.wav", 60);
  }

  TBrindlemarObject AddScene(const std::string& name, const std::string& music, int volume)
  {
    TBrindlemarGame& data = *control.GetGameData();
    TBrindlemarObject row;
    data.CreateObject(row, eScenes, data.GetGameObject(), GameScenes);
    row.SetName(wxString::FromUTF8(name));
    row.SetPath(SceneMusicFile, wxFileName(wxString::FromUTF8(dir.File(music))), eSetIfChangedQuietly);
    row.SetInt(SceneMusicVolume, volume, eSetIfChangedQuietly);
    return row;
  }
  void SetTransition(int kind)
  {
    TBrindlemarObject game = control.GetGameData()->GetGameObject();
    game.SetInt(GameSceneTransitionKind, kind, eSetIfChangedQuietly);
    game.SetInt(GameSceneTransitionDuration, MUSIC_TRANSITION_MS, eSetIfChangedQuietly);
  }
  TSoundSFML& Sound() { return *static_cast<TSoundSFML*>(control.GetSound()); }

  TTempDir dir;
  TFakeClock clock;
  TCallLog log;
  THalfwayGraphics graphics;
  TMusicControl control;
  TSceneTestScene scene;
  TBrindlemarObject room;
  TBrindlemarObject hall;
};

TEST_F(SceneMusic, TheNewScenesMusicPlaysAfterEveryTransition)
{
  struct TCase
  {
    int kind;
    std::vector<std::string> halfway;
  };
  const TCase cases[] = {
      {0, {}},
      {1, {"hall:30"}},
      {2, {"room:40"}},
      {3, {"room:40", "hall:30"}},
      {4, {"room:40 hall:30"}},
      {5, {"room:40 hall:30"}},
      {6, {"room:40 hall:30"}},
      {7, {"room:40", "hall:30"}},
  };
  for (const TCase& c : cases)
    for (bool withTransition : {false, true})
    {
      SCOPED_TRACE(testing::Message()
                   << "kind " << c.kind << (withTransition ? " with" : " without") << " transition");
      Sound().StopAll();
      SetTransition(0);
      scene.ShowScene(room, false);
      ASSERT_EQ(Playing(Sound()), "room:80");
      graphics.halfway.clear();
      SetTransition(c.kind);
      scene.ShowScene(hall, withTransition);
      EXPECT_EQ(Playing(Sound()), "hall:60");
      EXPECT_EQ(Sound().GetFadeKind(), eFadeNone);
      if (withTransition)
      {
        EXPECT_EQ(graphics.halfway, c.halfway);
      }
    }
}

TEST_F(SceneMusic, TheSameMusicGoesOnThroughTheChange)
{
  hall.SetPath(SceneMusicFile, room.GetPath(SceneMusicFile), eSetIfChangedQuietly);
  for (int kind : {0, 1, 2, 3, 4, 5, 7})
  {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    Sound().StopAll();
    SetTransition(0);
    scene.ShowScene(room, false);
    TSoundItem* music = Sound().GetItems().at(0);
    SetTransition(kind);
    scene.ShowScene(hall, true);
    ASSERT_EQ(Sound().GetItems().size(), 1u);
    EXPECT_EQ(Sound().GetItems().at(0), music);
    EXPECT_EQ(Playing(Sound()), "room:80");
  }

  // A scene that continues the music keeps the one that plays.
  Sound().StopAll();
  SetTransition(0);
  scene.ShowScene(hall, false);
  room.SetBool(SceneContinueMusic, true, eSetIfChangedQuietly);
  room.SetPath(SceneMusicFile, wxFileName(wxString::FromUTF8(dir.File("hall.wav"))), eSetIfChangedQuietly);
  SetTransition(4);
  scene.ShowScene(room, true);
  EXPECT_EQ(Playing(Sound()), "room:60");
}

} // namespace
