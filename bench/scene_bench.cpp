// One frame of a scene: the scene's part of the per-frame update (the draw
// list sort and the marker fade) and its paint, for a scene of 200 objects
// whose 64 x 64 pictures (eight files, so they share texture pages) are
// spread over the screen and 10 characters standing among them, against a
// raw GL loop that draws the same 210 quads from the same textures. Both run
// on the same context (Mesa's software renderer under Xvfb with
// scripts/bench) and end each frame with glFinish. The characters show no
// picture of their own yet, so the scene draws the 200 object quads while
// the baseline draws all 210. Without a display or ImageMagick both skip.
#include "app/game_control.h"
#include "bench_gl_window.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character.h"
#include "graphics/graphics_ogl.h"
#include "graphics/picture_io.h"
#include "graphics/sprite_texture.h"
#include "scene/managed_object.h"
#include "scene/scene.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <wx/filefn.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int SCENE_WIDTH = BENCH_WINDOW_WIDTH;
constexpr int SCENE_HEIGHT = BENCH_WINDOW_HEIGHT;
constexpr int OBJECTS = 200;
constexpr int CHARACTERS = 10;
constexpr int PICTURES = 8;
constexpr int SIDE = 64;

// The game control with the game size set, as loading a game sets it.
class TBenchControl : public TGameControl
{
public:
  TBenchControl()
  {
    fGameWidth = SCENE_WIDTH;
    fGameHeight = SCENE_HEIGHT;
  }
};

// The pictures, made once per process in a temporary folder.
bool MakePictures(std::vector<std::string>& paths, std::string& error)
{
  static std::vector<std::string> made;
  static bool tried = false;
  static std::string reason;
  if (!tried)
  {
    tried = true;
    char folder[] = "/tmp/brdbench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
      reason = "no temporary folder";
    for (int i = 0; reason.empty() && i < PICTURES; ++i)
    {
      const std::string path = std::string(folder) + "/picture" + std::to_string(i) + ".png";
      const std::string command = "convert -size " + std::to_string(SIDE) + "x" + std::to_string(SIDE) +
                                  " xc:'rgb(" + std::to_string(30 * i) + ",120,200)' -depth 8 " + path;
      if (std::system(command.c_str()) != 0)
        reason = "ImageMagick's convert could not make the pictures";
      made.push_back(path);
    }
  }
  paths = made;
  error = reason;
  return reason.empty();
}

// A game whose shown scene holds the objects and characters, drawn by the
// OpenGL renderer; the positions of the 210 quads.
struct TSceneFrame
{
  std::unique_ptr<TGraphicsOGL> renderer;
  std::unique_ptr<TGameControl> control;
  std::vector<TPictureIO*> pictures;
  std::vector<TRect> quads;

  bool Make(std::string& error)
  {
    std::vector<std::string> paths;
    if (!OpenBenchWindow(error) || !MakePictures(paths, error))
      return false;
    renderer = std::make_unique<TGraphicsOGL>(nullptr, true, false, false, 1, 0, 16384, 1, 1024);
    TRect viewport;
    if (!renderer->Init(SCENE_WIDTH, SCENE_HEIGHT, SCENE_WIDTH, SCENE_HEIGHT, viewport))
    {
      error = "the renderer could not be initialised";
      return false;
    }
    TGraphicsInterface::SetRenderer(renderer.get());
    control = std::make_unique<TBenchControl>();
    TBrindlemarGame& data = *control->GetGameData();
    data.CreateTypeGroups(CURRENT_DATA_VERSION);
    TBrindlemarObject game = data.GetGameObject();
    game.SetPoint(GameSize, {SCENE_WIDTH, SCENE_HEIGHT}, eSetIfChangedQuietly);

    TBrindlemarObject scene;
    data.CreateObject(scene, eScenes, game, GameScenes);
    uint32_t state = 12345;
    auto next = [&](int range)
    {
      state = state * 1664525u + 1013904223u;
      return int(state >> 8) % range;
    };
    for (int i = 0; i < OBJECTS; ++i)
    {
      TBrindlemarObject object;
      data.CreateObject(object, eObjects, scene, SceneObjects);
      object.SetIndex(i);
      object.SetInt(ObjectVisibility, 100, eSetIfChangedQuietly);
      object.SetInt(ObjectDrawOrder, next(SCENE_HEIGHT), eSetIfChangedQuietly);
      // The object's picture: one of the files, placed on the screen.
      TSprite picture(wxFileName(paths[size_t(i % PICTURES)]));
      picture.SetPosition({next(SCENE_WIDTH - SIDE), next(SCENE_HEIGHT - SIDE)});
      TBrindlemarObject sprite;
      data.CreateObject(sprite, eSprites, object, ObjectPicture);
      sprite.SetSprite(SpriteValue, picture, eSetIfChangedQuietly);
      if (object.GetLink(ObjectPicture).IsInvalid())
        object.SetLink(ObjectPicture, sprite, false);
    }
    for (int i = 0; i < CHARACTERS; ++i)
    {
      TBrindlemarObject row;
      data.CreateObject(row, eCharacters, game, GameCharacters);
      TGCharacter* character = new THCharacter(row, scene);
      character->PlaceInScene(scene, {next(SCENE_WIDTH - SIDE), next(SCENE_HEIGHT - SIDE) + SIDE}, 270);
      control->GetCharacters().push_back(character);
    }
    control->GetScene().ShowScene(scene, false);

    // The quads of the baseline: where the objects' pictures land, and one
    // per character at its feet.
    for (TManagedObject* entry : control->GetScene().GetSceneObjects())
      if (entry->GetCurrentPicture() != nullptr)
        pictures.push_back(entry->GetCurrentPicture());
    // Loads the textures before the timing starts.
    renderer->BeginFrame();
    control->GetScene().Paint();
    glFinish();
    for (TPictureIO* picture : pictures)
      quads.push_back(picture->GetDrawRect());
    for (TGCharacter* character : control->GetScene().GetCharacterList())
      quads.push_back({character->GetPosition().x, character->GetPosition().y - SIDE, SIDE, SIDE});
    // Every object is drawn where the baseline draws it.
    if (pictures.size() != size_t(OBJECTS) || pictures[0]->GetTexture() == nullptr ||
        renderer->GetRenderWidth() != SCENE_WIDTH)
    {
      error = "the scene's pictures did not load";
      return false;
    }
    return true;
  }

  ~TSceneFrame()
  {
    control.reset();
    if (renderer)
    {
      renderer->ClearSpriteCache();
      TGraphicsInterface::SetRenderer(nullptr);
    }
  }
};

void BM_ScenePaint(benchmark::State& state)
{
  TSceneFrame frame;
  std::string error;
  if (!frame.Make(error))
  {
    state.SkipWithError(error.c_str());
    return;
  }
  THScene& scene = frame.control->GetScene();
  for (auto _ : state)
  {
    glClear(GL_COLOR_BUFFER_BIT);
    scene.SortDrawList();
    scene.UpdateMarkerFade();
    scene.Paint();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * (OBJECTS + CHARACTERS));
}

void BM_ScenePaint_Baseline(benchmark::State& state)
{
  TSceneFrame frame;
  std::string error;
  if (!frame.Make(error))
  {
    state.SkipWithError(error.c_str());
    return;
  }
  // Each quad with the texture and place in its page of the picture drawn
  // there (the characters take the pictures in turn).
  struct TQuad
  {
    GLuint texture;
    float s0, t0, s1, t1;
    TRect at;
  };
  std::vector<TQuad> quads;
  const float page = float(TGraphicsInterface::PAGE_SIZE);
  for (size_t i = 0; i < frame.quads.size(); ++i)
  {
    TSpriteTexture* texture = frame.pictures[i % frame.pictures.size()]->GetTexture();
    const TTextureTile& tile = texture->GetTiles()[0];
    quads.push_back({GLuint(frame.renderer->GetTextureId(texture)), (tile.pageX + 1) / page,
                     (tile.pageY + 1) / page, (tile.pageX + 1 + SIDE) / page, (tile.pageY + 1 + SIDE) / page,
                     frame.quads[i]});
  }
  for (auto _ : state)
  {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4ub(255, 255, 255, 255);
    for (const TQuad& q : quads)
    {
      glBindTexture(GL_TEXTURE_2D, q.texture);
      glBegin(GL_QUADS);
      glTexCoord2f(q.s0, q.t0);
      glVertex2f(float(q.at.x), float(q.at.y));
      glTexCoord2f(q.s1, q.t0);
      glVertex2f(float(q.at.x + q.at.width), float(q.at.y));
      glTexCoord2f(q.s1, q.t1);
      glVertex2f(float(q.at.x + q.at.width), float(q.at.y + q.at.height));
      glTexCoord2f(q.s0, q.t1);
      glVertex2f(float(q.at.x), float(q.at.y + q.at.height));
      glEnd();
    }
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * (OBJECTS + CHARACTERS));
}

} // namespace

BENCHMARK(BM_ScenePaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScenePaint_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
