// One GLSL program of the 3D model renderer: a vertex and a fragment shader
// compiled from their source texts and linked, with the locations of the
// attributes and uniforms the model programs use, each looked up once.
#pragma once

// The attributes and uniforms of the model programs.
enum TShaderLocation
{
  eInPosition,
  eInNormal,
  eInColor,
  eInTexCoord,
  eInBoneWeights,
  eInBoneIndices,
  eProjectionMatrix,
  eViewMatrix,
  eModelMatrix,
  eBoneMatrices,
  eLightPosition,
  eLightAmbientColor,
  eLightDiffuseColor,
  eContourColor,
  eUseTexture,
  eTexture,
  eToonTexture,
  eShadowTranslucency,
  SHADER_LOCATION_COUNT
};

class TShaderProgram
{
public:
  // Compiles both shaders and links the program, logging the outcome of each
  // step ("Vertex shader compiled (status: %i)\n" and so on; failures as
  // warnings). The program object is kept even when a step failed.
  TShaderProgram(const char* vertexSource, const char* fragmentSource);
  // Deletes the program and both shaders.
  ~TShaderProgram();
  TShaderProgram(const TShaderProgram&) = delete;
  TShaderProgram& operator=(const TShaderProgram&) = delete;

  // Makes the program current / makes no program current.
  void Use() const;
  static void Unuse();

  // The location of an attribute or uniform, -1 when the program has none.
  int GetLocation(TShaderLocation which);
  // The GLSL name of a location ("inPosition", "boneMatrices", ...).
  static const char* GetLocationName(TShaderLocation which);
  static bool IsAttribute(TShaderLocation which) { return which <= eInBoneIndices; }

  bool IsLinked() const { return fLinked; }
  unsigned int GetProgram() const { return fProgram; }

private:
  unsigned int fVertexShader = 0;
  unsigned int fFragmentShader = 0;
  unsigned int fProgram = 0;
  bool fLinked = false;
  // Each location is looked up on first use and kept, -1 included.
  int fLocations[SHADER_LOCATION_COUNT];
  bool fLookedUp[SHADER_LOCATION_COUNT] = {};
};
