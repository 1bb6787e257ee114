// 3D models under a real OpenGL context: a small skinned glTF model written by
// a script at test time is imported, rendered into its render picture with
// and without toon shading, contour and shadow, and shared through the model
// cache.
#include "graphics/model.h"
#include "graphics/model_cache.h"
#include "graphics/model_camera.h"
#include "graphics/model_gl.h"
#include "graphics/model_instance.h"
#include "graphics/model_light.h"
#include "graphics/model_mesh.h"

#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "platform/log.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <GL/glew.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = TModel::RENDER_SIZE;

// The models the test script writes: "column.gltf", the skinned column, and
// "quads2.gltf", "quads3.gltf", unskinned quads with one material each. The
// script runs once per build tree and script text (every GL test is a
// process of its own): into a fresh folder that is then renamed into place,
// so that tests running side by side never see half-written files.
std::string ModelFile(const std::string& name)
{
  static const std::string folder = []() {
    const std::string script = SourcePath("tests/graphics/make_skinned_gltf.py");
    const std::string target =
      BinaryPath("test-models-" + std::to_string(std::hash<std::string>()(ReadFileBytes(script))));
    struct stat info;
    if (stat(target.c_str(), &info) != 0)
    {
      TTempDir temp;
      const std::string fresh = temp.File("models");
      const std::string command = "mkdir '" + fresh + "' && python3 '" + script + "' '" + fresh + "'";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      // Another test process may have been first; its folder is as good.
      std::rename(fresh.c_str(), target.c_str());
    }
    return target;
  }();
  return folder + "/" + name;
}

// A PNG of one colour, through libpng.
void WritePNG(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4)
  {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = 255;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = unsigned(width);
  image.height = unsigned(height);
  image.format = PNG_FORMAT_RGBA;
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
}

// The render texture's pixels, rows bottom-up.
struct TPixels
{
  std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t(SIZE) * SIZE * 4);

  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * SIZE + x) * 4]; }
  int Count(bool (*test)(const uint8_t*)) const
  {
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      count += test(&rgba[i]) ? 1 : 0;
    return count;
  }
  // Colours of pixels whose eight neighbours have the same colour: face
  // interiors, away from edges that multisampling blends.
  std::set<uint32_t> InteriorColours() const
  {
    std::set<uint32_t> colours;
    for (int y = 1; y < SIZE - 1; ++y)
      for (int x = 1; x < SIZE - 1; ++x)
      {
        const uint8_t* p = At(x, y);
        if (p[3] == 0)
          continue;
        bool same = true;
        for (int dy = -1; dy <= 1 && same; ++dy)
          for (int dx = -1; dx <= 1 && same; ++dx)
            same = std::equal(p, p + 4, At(x + dx, y + dy));
        if (same)
          colours.insert(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
      }
    return colours;
  }
};

TPixels ReadRender(const TModel& model)
{
  TPixels pixels;
  ReadTexturePixels(unsigned(model.GetRenderTexture()), SIZE, SIZE, pixels.rgba.data());
  return pixels;
}

class ModelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    fPath = ModelFile("column.gltf");
    if (!OpenTestGLWindow())
      BRD_SKIP_TEST("No OpenGL window: " << GetTestGLWindowError());
    TOglTestSettings settings;
    settings.swap = false;
    fGraphics = MakeTestRenderer(settings);
    ASSERT_TRUE(fGraphics);
    // The state the model cache sets up before the first model.
    ASSERT_TRUE(CheckModelSupport());
    fOutfit = MakeOutfit(fPath);
  }

  void TearDown() override
  {
    fGraphics.reset();
    ResetTestGLState();
  }

  TBrindlemarObject MakeOutfit(const std::string& path)
  {
    TBrindlemarObject outfit;
    fGame.CreateObject(outfit, eOutfits, TBrindlemarObject(), -1);
    outfit.SetPath(OutfitModelFile, wxFileName(wxString::FromUTF8(path)), eSetAlways);
    // Plain look unless a test turns the extras on.
    outfit.SetBool(OutfitModelShadow, false, eSetAlways);
    outfit.SetBool(OutfitModelContour, false, eSetAlways);
    outfit.SetBool(OutfitModelToonShading, false, eSetAlways);
    return outfit;
  }

  // The renderer that makes the render pictures' textures and draws them;
  // it outlives the models of a test.
  std::unique_ptr<TGraphicsOGL> fGraphics;
  TTempDir fTemp;
  TBrindlemarGame fGame;
  std::string fPath;
  TBrindlemarObject fOutfit;
};

bool Opaque(const uint8_t* p)
{
  return p[3] != 0;
}

}  // namespace

TEST_F(ModelTest, ImportsTheSkinnedModel)
{
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  TModel model(fOutfit);
  EXPECT_EQ(model.GetModelPath(), wxString::FromUTF8(fPath));
  ASSERT_TRUE(model.Load());
  EXPECT_TRUE(log.Has("Loading model \"" + fPath + "\".", LOG_LEVEL_INFO));
  EXPECT_TRUE(log.Has("Model \"" + fPath + "\" loaded successfully.", LOG_LEVEL_INFO));
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());

  const aiScene* scene = model.GetScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->mNumMeshes, 1u);
  EXPECT_EQ(scene->mNumMaterials, 1u);
  EXPECT_EQ(scene->mNumAnimations, 2u);
  const TModelMesh* mesh = model.GetMesh(0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->fVertexCount, 40);
  EXPECT_EQ(mesh->fFaceCount, 20);
  EXPECT_EQ(mesh->fBoneCount, 2);
  EXPECT_EQ(mesh->fMaterialIndex, 0);
  // Every vertex has weights that add up to 1.
  for (int v = 0; v < mesh->fVertexCount; ++v)
  {
    const float* w = &mesh->fBoneWeights[size_t(v) * 4];
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6f) << "vertex " << v;
  }
  EXPECT_EQ(model.GetBoundsMin(), glm::vec3(-0.5f, 0.0f, -0.5f));
  EXPECT_EQ(model.GetBoundsMax(), glm::vec3(0.5f, 2.0f, 0.5f));

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES_EXT, &maxSamples);
  EXPECT_EQ(model.GetSampleCount(), std::min(5, int(maxSamples)));
  EXPECT_EQ(model.GetFacing(), 0.0f) << "the load sets the facing to -90, which is 0";
  EXPECT_TRUE(model.IsCurrentAnimation(0));
  EXPECT_FALSE(CheckGLError());
}

TEST_F(ModelTest, RendersIntoItsRenderPictureAndRestoresTheCaller)
{
  TModel model(fOutfit);
  ASSERT_TRUE(model.Load());

  // The caller draws into a framebuffer of its own with a viewport inside it.
  GLuint texture = 0, framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffersEXT(1, &framebuffer);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
  glViewport(10, 20, 30, 40);
  glLineWidth(1.0f);

  fOutfit.SetBool(OutfitModelContour, true, eSetAlways);
  model.ApplySettings(-90);
  model.Render(0, 1000.0);

  GLint draw = -1, read = -1, program = -1, viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &read);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(draw, GLint(framebuffer));
  EXPECT_EQ(read, GLint(framebuffer));
  EXPECT_EQ(program, 0);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{10, 20, 30, 40}));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  GLfloat lineWidth = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &lineWidth);
  EXPECT_EQ(lineWidth, 1.0f);
  EXPECT_FALSE(CheckGLError());
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &framebuffer);
  glDeleteTextures(1, &texture);
  fOutfit.SetBool(OutfitModelContour, false, eSetAlways);
  model.ApplySettings(-90);
  model.Render(0, 1000.0);

  // The model is drawn where its origin is projected: the column stands on
  // its origin, so pixels next to the anchor are the model's.
  const TPixels rest = ReadRender(model);
  const TPoint anchor = model.GetAnchorPoint();
  EXPECT_GT(anchor.x, 400);
  EXPECT_LT(anchor.x, 624);
  ASSERT_GE(anchor.y, 10);
  ASSERT_LT(anchor.y, SIZE - 10);
  int covered = 0;
  for (int dy = -8; dy <= 8; ++dy)
    covered += Opaque(rest.At(anchor.x, anchor.y + dy)) ? 1 : 0;
  EXPECT_GE(covered, 8) << "anchor " << anchor.x << "," << anchor.y;
  const int restPixels = rest.Count(Opaque);
  EXPECT_GT(restPixels, 10000);
  EXPECT_LT(restPixels, SIZE * SIZE / 2);

  // Half-way through "bend" (1000 ticks at 1000 per second) the upper
  // segment has turned by 45 degrees: the picture changes, and at the end
  // of the loop it is back where it started.
  model.Render(500, 1000.0);
  const TPixels bent = ReadRender(model);
  int changed = 0;
  for (size_t i = 3; i < bent.rgba.size(); i += 4)
    changed += (bent.rgba[i] != 0) != (rest.rgba[i] != 0) ? 1 : 0;
  EXPECT_GT(changed, 1000);
  model.Render(1000, 1000.0);
  EXPECT_EQ(ReadRender(model).rgba, rest.rgba);
}

TEST_F(ModelTest, ToonShadingContourAndShadowShowTheirColours)
{
  // Light from the front right; the model turned so that a side face shows.
  fOutfit.SetFloat(OutfitModelLightX, 0.3f, eSetAlways);
  fOutfit.SetFloat(OutfitModelLightY, 0.0f, eSetAlways);
  fOutfit.SetFloat(OutfitModelLightZ, 1.0f, eSetAlways);
  fOutfit.SetInt(OutfitModelCameraPitch, 30, eSetAlways);
  fOutfit.SetInt(OutfitModelToonLevels, 3, eSetAlways);
  fOutfit.SetInt(OutfitModelContourColor, 0xFF0000, eSetAlways);  // red: bits 16 to 23
  fOutfit.SetInt(OutfitModelContourWidth, 40, eSetAlways);
  TModel model(fOutfit);
  ASSERT_TRUE(model.Load());
  auto render = [&model]() {
    model.ApplySettings(-50);
    model.Render(0, 1000.0);
    return ReadRender(model);
  };
  auto red = [](const uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255; };
  auto shadowOnly = [](const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] != 0; };

  const TPixels plain = render();
  EXPECT_EQ(plain.Count(red), 0);
  EXPECT_EQ(plain.Count(shadowOnly), 0);

  // The plain faces: grey 0.5 times (ambient + diffuse * n.l).
  const glm::vec4 ambient = model.GetLight().GetAmbientColor();
  const glm::vec4 diffuse = model.GetLight().GetDiffuseColor();
  auto lit = [&](float factor) {
    glm::vec4 c = 0.5f * ambient + 0.5f * diffuse * factor;
    return uint32_t(std::lround(c.r * 255)) | uint32_t(std::lround(c.g * 255)) << 8 |
           uint32_t(std::lround(c.b * 255)) << 16 | 0xFF000000u;
  };
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
        return false;
    return true;
  };

  fOutfit.SetBool(OutfitModelToonShading, true, eSetAlways);
  const TPixels toon = render();
  // Three bands (0, 0.5, 1) below the middle of the lighting range, full
  // light above it: every face interior has one of those colours.
  const std::set<uint32_t> allowed = {lit(0.0f), lit(0.5f), lit(1.0f)};
  const std::set<uint32_t> toonColours = toon.InteriorColours();
  ASSERT_FALSE(toonColours.empty());
  for (uint32_t colour : toonColours)
  {
    bool banded = false;
    for (uint32_t a : allowed)
      banded = banded || near(colour, a);
    EXPECT_TRUE(banded) << std::hex << colour;
  }
  bool plainHasOther = false;
  for (uint32_t colour : plain.InteriorColours())
  {
    bool banded = false;
    for (uint32_t a : allowed)
      banded = banded || near(colour, a);
    plainHasOther = plainHasOther || !banded;
  }
  EXPECT_TRUE(plainHasOther) << "without toon shading some face has light between the bands";

  fOutfit.SetBool(OutfitModelToonShading, false, eSetAlways);
  fOutfit.SetBool(OutfitModelContour, true, eSetAlways);
  const TPixels contour = render();
  EXPECT_GT(contour.Count(red), 500) << "the outline in the contour colour";
  EXPECT_GT(contour.Count(Opaque), plain.Count(Opaque)) << "the outline reaches beyond the faces";

  fOutfit.SetBool(OutfitModelContour, false, eSetAlways);
  fOutfit.SetBool(OutfitModelShadow, true, eSetAlways);
  fOutfit.SetInt(OutfitModelShadowTranslucency, 20, eSetAlways);
  const TPixels shadow = render();
  EXPECT_GT(shadow.Count(shadowOnly), 200) << "black, partly transparent floor pixels";
  EXPECT_EQ(shadow.Count(red), 0);
  EXPECT_FALSE(CheckGLError());
}

TEST_F(ModelTest, SettingsFromTheOutfit)
{
  TModel model(fOutfit);
  ASSERT_TRUE(model.Load());

  // A scale of 0 is raised to the smallest scale: no division by zero in
  // the shadow quad, a finite model matrix.
  fOutfit.SetInt(OutfitModelScale, 0, eSetAlways);
  model.ApplySettings(0);
  EXPECT_EQ(model.GetScale(), TModel::MIN_SCALE);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_TRUE(std::isfinite(model.GetModelMatrix()[c][r]));
  const TPoint anchor = model.GetAnchorPoint();
  EXPECT_GE(anchor.x, 0);
  EXPECT_EQ(model.GetFacing(), 90.0f);

  // Camera, light, contour and shadow come from the row every time.
  fOutfit.SetInt(OutfitModelScale, 200, eSetAlways);
  fOutfit.SetInt(OutfitModelCameraHeight, 50, eSetAlways);
  fOutfit.SetInt(OutfitModelCameraPitch, 95, eSetAlways);
  fOutfit.SetFloat(OutfitModelLightX, 2.0f, eSetAlways);
  fOutfit.SetFloat(OutfitModelLightY, 3.0f, eSetAlways);
  fOutfit.SetInt(OutfitModelDiffuseColor, 0x336699, eSetAlways);
  fOutfit.SetInt(OutfitModelContourColor, 0x00FF00, eSetAlways);
  fOutfit.SetInt(OutfitModelContourWidth, 25, eSetAlways);
  fOutfit.SetInt(OutfitModelShadowTranslucency, 40, eSetAlways);
  model.ApplySettings(10);
  EXPECT_EQ(model.GetScale(), 2.0f);
  EXPECT_EQ(model.GetFacing(), 100.0f);
  EXPECT_FLOAT_EQ(model.GetCamera().GetHeight(), -0.5f * 2.0f * 2.0f * 0.5f);  // -710/100 * ey * k * 0.5
  EXPECT_EQ(model.GetCamera().GetPitch(), 95.0f);
  EXPECT_NEAR(model.GetCamera().GetEye().z, 2.0f * std::cos(glm::radians(89.0f)), 1e-6f);
  EXPECT_EQ(model.GetLight().GetPosition().y, -3.0f);
  EXPECT_EQ(model.GetLight().GetDiffuseColor(), glm::vec4(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f));
  EXPECT_EQ(model.GetContourColor(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(model.GetContourWidth(), 2.5f);
  EXPECT_FLOAT_EQ(model.GetShadowTranslucency(), 0.4f);

  // The ramp texture is made again only when the level count changes.
  const int ramp = model.GetToonRamp();
  EXPECT_EQ(model.GetToonLevels(), 3);
  model.ApplySettings(10);
  EXPECT_EQ(model.GetToonRamp(), ramp);
  fOutfit.SetInt(OutfitModelToonLevels, 1, eSetAlways);
  model.ApplySettings(10);
  EXPECT_EQ(model.GetToonLevels(), 1);
  EXPECT_TRUE(glIsTexture(GLuint(model.GetToonRamp())));
  EXPECT_FALSE(CheckGLError());
}

TEST(TModelToonRamp, TexelsOfTheLevelCounts)
{
  // 4 levels: 16 texels each of 0, 1/3, 2/3 and 1, then 64 of 1.
  std::vector<float> four = TModel::BuildToonRampTexels(4);
  ASSERT_EQ(four.size(), 384u);
  for (int t = 0; t < 128; ++t)
  {
    const float expected = t < 64 ? float(t / 16) / 3.0f : 1.0f;
    for (int c = 0; c < 3; ++c)
      EXPECT_FLOAT_EQ(four[size_t(t) * 3 + c], expected) << "texel " << t;
  }
  // One band: fully lit, no 0 / 0.
  for (float texel : TModel::BuildToonRampTexels(1))
    EXPECT_EQ(texel, 1.0f);
  // None or more bands than texels: all 1.
  for (int levels : {0, -3, 100})
    for (float texel : TModel::BuildToonRampTexels(levels))
      EXPECT_EQ(texel, 1.0f) << levels;
  // 3 levels: 21 texels each of 0, 0.5, 1, then 1.
  std::vector<float> three = TModel::BuildToonRampTexels(3);
  EXPECT_EQ(three[20 * 3], 0.0f);
  EXPECT_EQ(three[21 * 3], 0.5f);
  EXPECT_EQ(three[41 * 3], 0.5f);
  EXPECT_EQ(three[42 * 3], 1.0f);
}

TEST_F(ModelTest, MaterialTextures)
{
  TLogCapture log;
  const std::string png = fTemp.File("skin.png");
  WritePNG(png, 8, 8, 0, 0, 255);
  TModel model(fOutfit);
  ASSERT_TRUE(model.Load());

  // More files than materials: a warning and no texture.
  model.SetTextures({wxFileName(wxString::FromUTF8(png)), wxFileName(wxString::FromUTF8(png))});
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{"The number of textures in the BMD file and the model file \"" + fPath +
                                     "\" differ."});
  EXPECT_EQ(model.GetMaterialTexture(0), -1);

  // A file that cannot be read leaves the material untextured.
  log.Clear();
  const std::string missing = fTemp.File("missing.png");
  model.SetTextures({wxFileName(wxString::FromUTF8(missing))});
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{"The texture file \"" + missing + "\" of model \"" + fPath +
                                     "\" was not found."});
  EXPECT_EQ(model.GetMaterialTexture(0), -1);

  // The texture's blue, lit, replaces the grey of the vertex colours.
  log.Clear();
  model.SetTextures({wxFileName(wxString::FromUTF8(png))});
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());
  EXPECT_TRUE(glIsTexture(GLuint(model.GetMaterialTexture(0))));
  model.ApplySettings(-90);
  model.Render(0, 1000.0);
  const TPixels pixels = ReadRender(model);
  const TPoint anchor = model.GetAnchorPoint();
  // The model's up is towards the texture's first row.
  const uint8_t* p = pixels.At(anchor.x, anchor.y - 20);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_GT(p[2], 60);
  EXPECT_FALSE(CheckGLError());
}

TEST_F(ModelTest, ThreeMaterialsAndFourTextureFiles)
{
  const std::string quads = ModelFile("quads3.gltf");
  TBrindlemarObject outfit = MakeOutfit(quads);
  TModel model(outfit);
  ASSERT_TRUE(model.Load());
  ASSERT_EQ(model.GetScene()->mNumMaterials, 3u);
  TLogCapture log;
  const wxFileName file(fTemp.File("any.png"));
  model.SetTextures({file, file, file, file});
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING).size(), 1u);
  for (unsigned m = 0; m < 3; ++m)
    EXPECT_EQ(model.GetMaterialTexture(m), -1);
}

TEST_F(ModelTest, TwoModelsKeepTheirOwnSceneAndBounds)
{
  const std::string quads = ModelFile("quads2.gltf");
  TBrindlemarObject quadOutfit = MakeOutfit(quads);
  auto column = std::make_unique<TModel>(fOutfit);
  auto quadModel = std::make_unique<TModel>(quadOutfit);
  ASSERT_TRUE(column->Load());
  ASSERT_TRUE(quadModel->Load());
  EXPECT_NE(column->GetScene(), quadModel->GetScene());
  EXPECT_EQ(quadModel->GetBoundsMax(), glm::vec3(3.0f, 1.0f, 0.0f));
  column.reset();
  EXPECT_EQ(quadModel->GetScene()->mNumMeshes, 2u);
  EXPECT_EQ(quadModel->GetBoundsMin(), glm::vec3(0.0f, 0.0f, 0.0f));
  quadModel->Render(0, 0.0);
  EXPECT_GT(ReadRender(*quadModel).Count(Opaque), 1000);
}

TEST_F(ModelTest, FilesThatDoNotImport)
{
  TLogCapture log;
  struct TCase
  {
    const char* name;
    const char* content;
  };
  const TCase cases[] = {
    {"missing.gltf", nullptr},
    {"broken.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [{\"primitives\": [{\"attributes\": "
                    "{\"POSITION\": 7}}]}]}"},
    {"noise.obj", "\x01\x02garbage\xff"},
  };
  for (const TCase& c : cases)
  {
    const std::string path = fTemp.File(c.name);
    if (c.content != nullptr)
      WriteFileBytes(path, c.content);
    log.Clear();
    TModel model(MakeOutfit(path));
    EXPECT_FALSE(model.Load()) << c.name;
    EXPECT_TRUE(log.Has("Loading of model \"" + path + "\" failed.", LOG_LEVEL_WARNING)) << c.name;
    model.Render(0, 0.0);  // nothing to draw, nothing breaks
  }
  EXPECT_FALSE(CheckGLError());
}

TEST_F(ModelTest, AnchorAndHitRectangle)
{
  TModel model(fOutfit);
  ASSERT_TRUE(model.Load());
  model.ApplySettings(-90);

  // The anchor is the projected origin.
  const glm::mat4 transform =
    model.GetCamera().GetProjection() * model.GetCamera().GetView() * model.GetModelMatrix();
  const glm::vec4 q = transform * glm::vec4(0, 0, 0, 1);
  const TPoint anchor = model.GetAnchorPoint();
  EXPECT_EQ(anchor.x, int((q.x / q.w + 1) / 2 * SIZE));
  EXPECT_EQ(anchor.y, int((q.y / q.w + 1) / 2 * SIZE));

  // A large rectangle is narrowed around the model, each axis on its own.
  const float* bounds = model.GetScreenBounds();
  const double e = (q.x / q.w + 1) / 2;
  const double dx = double(bounds[2]) - bounds[0], dy = double(bounds[1]) - bounds[3];
  ASSERT_GT(dx, 0.0);
  ASSERT_GT(dy, 0.0);
  const TRect wide = model.GetHitRect(100, 200, 1000, 1000);
  EXPECT_EQ(wide.x, int(1000 * e * (1 - dx)) + 100 - 25);
  EXPECT_EQ(wide.width, int(std::lround(1000 * dx)) + 50);
  EXPECT_EQ(wide.y, int(1000 * double(bounds[3])) + 200 - 50) << "from the model's top row";
  EXPECT_EQ(wide.height, int(std::lround(1000 * dy)) + 75);
  // One smaller than the model's projected size stays as given.
  const TRect small = model.GetHitRect(5, 6, 20, 30);
  EXPECT_EQ(small, (TRect{5, 6, 20, 30}));
}

// ---- Model cache and instances ----

class ModelCacheTest : public ModelTest
{
protected:
  void TearDown() override
  {
    FreeModelCache();
    ModelTest::TearDown();
  }
};

TEST_F(ModelCacheTest, InstancesShareOneModelUntilTheLastIsReleased)
{
  TModelCache* cache = GetModelCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(GetModelCache(), cache);
  const wxString name = wxString::FromUTF8(fPath);
  EXPECT_FALSE(cache->Contains(name));
  EXPECT_EQ(cache->CreateInstance(name, 0), nullptr);

  TModel* model = cache->LoadModel(name, fOutfit);
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(cache->Contains(name));
  EXPECT_EQ(cache->LoadModel(name, fOutfit), model) << "a stored name is not loaded twice";

  TModelInstance* first = cache->CreateInstance(name, 0);
  TModelInstance* second = cache->CreateInstance(name, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(model->GetInstanceCount(), 2);
  EXPECT_EQ(first->GetModel(), model);
  EXPECT_EQ(first->GetRenderPicture(), model->GetRenderPicture());
  EXPECT_EQ(second->GetRenderTexture(), model->GetRenderTexture());
  EXPECT_EQ(first->GetModelName(), name);
  EXPECT_EQ(first->GetAnimationName(), "bend");
  EXPECT_EQ(second->GetAnimationName(), "twist");
  EXPECT_EQ(first->GetTimeMs(), 1000) << "1000 ticks at the file's 1000 per second";

  // Applying an animation switches the shared model.
  EXPECT_TRUE(first->IsAnimationApplied());
  EXPECT_FALSE(second->IsAnimationApplied());
  second->ApplyAnimation();
  EXPECT_TRUE(second->IsAnimationApplied());
  EXPECT_FALSE(first->IsAnimationApplied());
  second->SetDirection(0);
  second->Render(20);
  EXPECT_EQ(model->GetFacing(), 90.0f);
  EXPECT_GT(first->GetAnchorPoint().x, 0);

  cache->ReleaseInstance(first);
  EXPECT_TRUE(cache->Contains(name));
  EXPECT_EQ(model->GetInstanceCount(), 1);
  cache->ReleaseInstance(second);
  EXPECT_FALSE(cache->Contains(name)) << "the last release deletes the model";
  EXPECT_EQ(cache->GetCount(), 0);
  cache->ReleaseInstance(nullptr);
}

TEST_F(ModelCacheTest, AnimationIndicesAndDurations)
{
  TModelCache* cache = GetModelCache();
  ASSERT_NE(cache, nullptr);
  const wxString name = wxString::FromUTF8(fPath);
  ASSERT_NE(cache->LoadModel(name, fOutfit), nullptr);

  // "twist" lasts 40 ticks: 2000 ms at 20 ticks per second, 2667 at rate 0
  // (15 ticks per second).
  TModelInstance* twist = cache->CreateInstance(name, 1);
  ASSERT_NE(twist, nullptr);
  EXPECT_EQ(twist->GetDuration(), 40.0);
  twist->SetFramesPerSecond(20.0);
  EXPECT_EQ(twist->GetTimeMs(), 2000);
  twist->SetFramesPerSecond(0.0);
  EXPECT_EQ(twist->GetTimeMs(), 2667);

  // An index the file does not have: -1 and 0 ms.
  for (int index : {2, -1, 99})
  {
    TModelInstance* missing = cache->CreateInstance(name, index);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetAnimationIndex(), -1);
    EXPECT_EQ(missing->GetAnimationName(), "");
    EXPECT_EQ(missing->GetDuration(), 0.0);
    EXPECT_EQ(missing->GetTimeMs(), 0);
    cache->ReleaseInstance(missing);
  }
  EXPECT_TRUE(cache->Contains(name));
  cache->ReleaseInstance(twist);
}

TEST_F(ModelCacheTest, ALoadThatFailsStoresNothingAndInstancesOutliveTheirModel)
{
  TModelCache* cache = GetModelCache();
  ASSERT_NE(cache, nullptr);
  TLogCapture log;
  const std::string missing = fTemp.File("gone.gltf");
  EXPECT_EQ(cache->LoadModel(wxString::FromUTF8(missing), MakeOutfit(missing)), nullptr);
  EXPECT_EQ(cache->GetCount(), 0);

  const wxString name = wxString::FromUTF8(fPath);
  ASSERT_NE(cache->LoadModel(name, fOutfit), nullptr);
  TModelInstance* instance = cache->CreateInstance(name, 0);
  cache->RemoveModel(name);
  EXPECT_EQ(instance->GetModel(), nullptr) << "the model's end detaches its instances";
  // Without model every call does nothing.
  instance->SetDirection(0);
  instance->Render(0);
  instance->ApplyAnimation();
  EXPECT_FALSE(instance->IsAnimationApplied());
  EXPECT_EQ(instance->GetHitRect(1, 2, 3, 4), (TRect{1, 2, 3, 4}));
  EXPECT_EQ(instance->GetTimeMs(), 1000);
  cache->ReleaseInstance(instance);  // nothing
  EXPECT_EQ(instance->GetModelName(), name);
  delete instance;
  cache->RemoveModel(name);  // absent: nothing
}

TEST(ModelSupportDeathTest, ADriverWithoutAnExtensionGetsNoCache)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A driver without one of the extensions, in a process of its own since
  // the driver reads the override once.
  // (Mesa cannot switch GL_EXT_vertex_array or GL_EXT_framebuffer_blit off.)
  for (const char* extension : {"GL_EXT_framebuffer_sRGB", "GL_EXT_framebuffer_multisample"})
  {
    auto check = [extension]() {
      setenv("MESA_EXTENSION_OVERRIDE", (std::string("-") + extension).c_str(), 1);
      if (!OpenTestGLWindow())
        std::exit(2);
      TLogCapture log;
      if (GetModelCache() != nullptr || GetModelCache() != nullptr)
        std::exit(3);
      const std::string warning = std::string(extension) + " is not supported, 3D models cannot be displayed.";
      const std::vector<std::string> warnings = log.GetTexts(LOG_LEVEL_WARNING);
      std::exit(warnings == std::vector<std::string>{warning, warning} ? 0 : 4);
    };
    if (std::getenv("DISPLAY") == nullptr)
      BRD_SKIP_TEST("no display");
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "") << extension;
  }
}

TEST_F(ModelTest, RenderedDuringAFrameShowsUprightOnTheScreen)
{
  // As a scene paints: the model renders into its picture in the middle of
  // the renderer's frame, then the renderer draws the picture and goes on.
  TModel model(fOutfit);
  ASSERT_TRUE(model.Load());
  constexpr int RED = 0x0000FF;
  constexpr int GREEN = 0x00FF00;
  fGraphics->BeginFrame();
  fGraphics->FillRect({0, 0, kTestWindowWidth, kTestWindowHeight}, RED, 1.0f);
  model.Render(0, 1000.0);
  // Raised by 300 pixels, so that the anchor shows on the screen.
  constexpr int RAISE = 300;
  model.GetRenderPicture()->DrawToScreenRect({0, -RAISE, SIZE, SIZE}, 1.0f, 0xFFFFFF);
  fGraphics->FillRect({10, 10, 20, 20}, GREEN, 1.0f);
  fGraphics->EndFrame();
  TPictureIO frame;
  ASSERT_TRUE(fGraphics->CaptureScreenTo(frame));
  EXPECT_EQ(frame.GetPixelColor({20, 20}, 1.0f), GREEN);

  // The picture's rows are top to bottom: the screen shows the model where
  // the render picture has it, and the column stands on its anchor: its
  // lowest pixels are at the anchor's row.
  const TPixels render = ReadRender(model);
  const TPoint anchor = model.GetAnchorPoint();
  ASSERT_LT(anchor.y - RAISE, SIZE - RAISE - 20);
  int shownPixels = 0, mismatches = 0, lowest = -1;
  // The picture ends RAISE pixels above its size.
  for (int y = 40; y < SIZE - RAISE; ++y)
    for (int x = 0; x < kTestWindowWidth; ++x)
    {
      const bool shown = frame.GetPixelColor({x, y}, 1.0f) != RED;
      shownPixels += shown ? 1 : 0;
      mismatches += shown != Opaque(render.At(x, y + RAISE)) ? 1 : 0;
      if (shown)
        lowest = std::max(lowest, y);
    }
  EXPECT_GT(shownPixels, 10000);
  EXPECT_LT(mismatches, shownPixels / 100);
  // (The base seen from above the floor reaches a few pixels below it.)
  EXPECT_NEAR(lowest, anchor.y - RAISE, 10) << "anchor " << anchor.x << "," << anchor.y;
}
