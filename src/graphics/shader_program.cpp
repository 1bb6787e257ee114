// Compiling and linking the GLSL programs of the 3D model renderer.
#include "graphics/shader_program.h"

#include <GL/glew.h>

#include <wx/log.h>

namespace {

// These names are indexed by TShaderLocation, so their order must follow the enum. The first six
// are attribute names, matching IsAttribute, which treats everything up to eInBoneIndices as an
// attribute.
const char* const LOCATION_NAMES[SHADER_LOCATION_COUNT] = {
  "inPosition",       "inNormal",          "inColor",           "inTexCoord",   "inBoneWeights",
  "inBoneIndices",    "projectionMatrix",  "viewMatrix",        "modelMatrix",  "boneMatrices",
  "lightPosition",    "lightAmbientColor", "lightDiffuseColor", "contourColor", "useTexture",
  "texture",          "toonTexture",       "shadowTranslucency",
};

// Compiles one shader; true when the compile status says so and the object
// is a shader.
bool Compile(GLuint shader, const char* source, GLint& status)
{
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  // The status is preset so that it reads GL_FALSE if the query writes nothing.
  status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  return status == GL_TRUE && glIsShader(shader) == GL_TRUE;
}

}  // namespace

TShaderProgram::TShaderProgram(const char* vertexSource, const char* fragmentSource)
{
  for (int& location : fLocations)
    location = -1;

  GLint status = GL_FALSE;
  // Both compiles share one status variable; each log line shows the status of the compile just
  // done.
  fVertexShader = glCreateShader(GL_VERTEX_SHADER);
  if (Compile(fVertexShader, vertexSource, status))
    wxLogInfo("Vertex shader compiled (status: %i)\n", int(status));
  else
    wxLogWarning("Vertex shader not compiled (status: %i)\n", int(status));

  fFragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
  if (Compile(fFragmentShader, fragmentSource, status))
    wxLogInfo("Fragment shader compiled (status: %i)\n", int(status));
  else
    wxLogWarning("Fragment shader not compiled (status: %i)\n", int(status));

  // Linking goes ahead even when a shader failed to compile; fLinked records whether it succeeded.
  fProgram = glCreateProgram();
  glAttachShader(fProgram, fVertexShader);
  glAttachShader(fProgram, fFragmentShader);
  glLinkProgram(fProgram);
  status = GL_FALSE;
  glGetProgramiv(fProgram, GL_LINK_STATUS, &status);
  fLinked = status == GL_TRUE && glIsProgram(fProgram) == GL_TRUE;
  if (fLinked)
    wxLogInfo("Shader linked (status: %i)\n", int(status));
  else
    wxLogWarning("Shader not linked (status: %i)\n", int(status));
}

TShaderProgram::~TShaderProgram()
{
  glDeleteProgram(fProgram);
  glDeleteShader(fVertexShader);
  glDeleteShader(fFragmentShader);
}

void TShaderProgram::Use() const
{
  glUseProgram(fProgram);
}

void TShaderProgram::Unuse()
{
  glUseProgram(0);
}

int TShaderProgram::GetLocation(TShaderLocation which)
{
  // An out-of-range value returns -1 and is not cached.
  if (which < 0 || which >= SHADER_LOCATION_COUNT)
    return -1;
  if (!fLookedUp[which])
  {
    // The entry is marked before the query, so a -1 result (a name the program lacks) is also kept
    // and never queried again.
    fLookedUp[which] = true;
    fLocations[which] = IsAttribute(which) ? glGetAttribLocation(fProgram, LOCATION_NAMES[which])
                                           : glGetUniformLocation(fProgram, LOCATION_NAMES[which]);
  }
  return fLocations[which];
}

const char* TShaderProgram::GetLocationName(TShaderLocation which)
{
  // An out-of-range value gives an empty name instead of indexing past the table.
  return which >= 0 && which < SHADER_LOCATION_COUNT ? LOCATION_NAMES[which] : "";
}
