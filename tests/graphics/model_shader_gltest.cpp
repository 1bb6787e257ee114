// The GLSL programs of the 3D model renderer compile and link on the driver,
// and a broken source is reported without losing the program object.
#include "graphics/model_gl.h"
#include "graphics/model_shaders.h"
#include "graphics/shader_program.h"

#include "platform/log.h"
#include "support/graphics/gl_window.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

// Each case pairs a vertex and a fragment source with the locations that must resolve to a value
// of at least 0 once the program links.
TEST(TShaderProgram, TheModelProgramsCompileAndLink)
{
  REQUIRE_GL_WINDOW();
  TLogCapture log;
  // The compile and link status lines compared below are logged at INFO, so this level is needed
  // for them to be captured.
  SetLogLevel(LOG_LEVEL_INFO);
  struct TCase
  {
    const char* vertex;
    const char* fragment;
    std::vector<TShaderLocation> present;
  };
  const TCase cases[] = {
    {MODEL_SKINNING_VERTEX_SHADER,
     MODEL_PLAIN_FRAGMENT_SHADER,
     {eInPosition, eInNormal, eInColor, eInTexCoord, eInBoneWeights, eInBoneIndices, eProjectionMatrix,
      eViewMatrix, eModelMatrix, eBoneMatrices, eLightPosition, eLightAmbientColor, eLightDiffuseColor,
      eContourColor, eUseTexture, eTexture}},
    {MODEL_SKINNING_VERTEX_SHADER, MODEL_TOON_FRAGMENT_SHADER, {eToonTexture, eBoneMatrices, eInBoneIndices}},
    {MODEL_SHADOW_VERTEX_SHADER,
     MODEL_SHADOW_FRAGMENT_SHADER,
     {eInPosition, eInTexCoord, eProjectionMatrix, eViewMatrix, eModelMatrix, eShadowTranslucency}},
  };
  for (const TCase& c : cases)
  {
    // Cleared for each case, so the three expected lines come only from the program built next.
    log.Clear();
    TShaderProgram program(c.vertex, c.fragment);
    EXPECT_TRUE(program.IsLinked());
    EXPECT_EQ(log.GetTexts(), (std::vector<std::string>{"Vertex shader compiled (status: 1)\n",
                                                        "Fragment shader compiled (status: 1)\n",
                                                        "Shader linked (status: 1)\n"}));
    for (TShaderLocation which : c.present)
      EXPECT_GE(program.GetLocation(which), 0) << TShaderProgram::GetLocationName(which);
    program.Use();
    // Binding the linked program must leave no GL error; Unuse then unbinds it before the next
    // case.
    EXPECT_FALSE(CheckGLError());
    TShaderProgram::Unuse();
  }
}

// The vertex source uses an undeclared name and fails to compile, while the fragment source still
// compiles; the link then fails.
TEST(TShaderProgram, ReportsAFailedCompileAndLink)
{
  REQUIRE_GL_WINDOW();
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  {
    TShaderProgram program("#version 120\nvoid main() { gl_Position = undefinedThing; }\n",
                           MODEL_SHADOW_FRAGMENT_SHADER);
    EXPECT_FALSE(program.IsLinked());
    // After the failed link the program object is still nonzero, and its locations come back as
    // −1.
    EXPECT_NE(program.GetProgram(), 0u) << "the program object is kept";
    EXPECT_EQ(program.GetLocation(eInPosition), -1);
  }
  // Empties the GL error queue after the failed program goes out of scope, so no error is left for
  // later tests.
  ClearGLErrors();
  EXPECT_EQ(log.GetTexts(), (std::vector<std::string>{"Vertex shader not compiled (status: 0)\n",
                                                      "Fragment shader compiled (status: 1)\n",
                                                      "Shader not linked (status: 0)\n"}));
}

// CheckGLError returns true and logs a warning when an error is queued; ClearGLErrors returns
// whether one was queued and logs nothing.
TEST(ModelGL, ErrorQueueAndExtensionWords)
{
  REQUIRE_GL_WINDOW();
  TLogCapture log;
  EXPECT_FALSE(CheckGLError());
  glEnable(0x1234);  // not a capability: GL_INVALID_ENUM
  EXPECT_TRUE(CheckGLError());
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{"An OpenGL error occured: invalid enumerant"});
  // Raised again and left pending, so the first ClearGLErrors has one error to remove and the
  // second finds the queue empty.
  glEnable(0x1234);
  log.Clear();
  EXPECT_TRUE(ClearGLErrors());
  EXPECT_FALSE(ClearGLErrors());
  EXPECT_TRUE(log.GetTexts().empty());

  // Only whole names match; a prefix of a supported extension is not reported as supported.
  EXPECT_TRUE(IsExtensionSupported("GL_EXT_framebuffer_object"));
  EXPECT_FALSE(IsExtensionSupported("GL_EXT_framebuffer"));
  // A name matches only as a whole space-separated word, in any position; a word that merely ends
  // in it (GL_XAB) or starts with it (GL_ABC) does not count, and an empty list has no match.
  EXPECT_TRUE(IsExtensionInList("GL_A GL_AB GL_ABC", "GL_AB"));
  EXPECT_TRUE(IsExtensionInList("GL_ABC GL_AB", "GL_AB"));
  EXPECT_FALSE(IsExtensionInList("GL_ABC GL_XAB", "GL_AB"));
  EXPECT_FALSE(IsExtensionInList("", "GL_AB"));
}
