// The GLSL sources of the 3D model renderer.
#include "graphics/model_shaders.h"

// Blends four bone transforms per vertex from the palette of 60 matrices, the same count as
// MODEL_MAX_BONES. The fourth weight is rebuilt as 1 minus the first three, so the stored fourth
// weight is never read and the four weights always sum to 1. A slot with weight 0 still indexes
// bone 0, but it adds nothing. The world normal is left unnormalised because the fragment programs
// normalise it.
const char* const MODEL_SKINNING_VERTEX_SHADER = R"(#version 120
#extension GL_EXT_gpu_shader4 : enable
uniform mat4 projectionMatrix;
uniform mat4 viewMatrix;
uniform mat4 modelMatrix;
uniform mat4 boneMatrices[60];
attribute vec4 inPosition;
attribute vec3 inNormal;
attribute vec4 inColor;
attribute vec2 inTexCoord;
attribute vec4 inBoneWeights;
attribute ivec4 inBoneIndices;
varying vec3 worldNormal;
varying vec4 worldPosition;
varying vec4 vertexColor;
varying vec2 texCoord;
void main()
{
  vec4 w = vec4(inBoneWeights.xyz, 1.0 - (inBoneWeights.x + inBoneWeights.y + inBoneWeights.z));
  vec4 position = vec4(0.0);
  vec4 normal = vec4(0.0);
  for (int i = 0; i < 4; ++i)
  {
    mat4 bone = boneMatrices[inBoneIndices[i]];
    position += w[i] * (bone * inPosition);
    normal += w[i] * (bone * vec4(inNormal, 0.0));
  }
  worldNormal = (modelMatrix * normal).xyz;
  worldPosition = modelMatrix * position;
  vertexColor = inColor;
  texCoord = inTexCoord;
  gl_Position = projectionMatrix * viewMatrix * modelMatrix * position;
}
)";

// useTexture picks the base colour: 0 vertex colour, 1 texture, any other value the contour
// colour. The light term treats lightPosition as a direction from the origin, not from the
// fragment. Values above 1 replace the lit result with the flat contour colour, and alpha is
// forced to 1 before that.
const char* const MODEL_PLAIN_FRAGMENT_SHADER = R"(#version 120
uniform vec3 lightPosition;
uniform vec4 lightAmbientColor;
uniform vec4 lightDiffuseColor;
uniform vec4 contourColor;
uniform int useTexture;
uniform sampler2D texture;
varying vec3 worldNormal;
varying vec4 worldPosition;
varying vec4 vertexColor;
varying vec2 texCoord;
void main()
{
  vec4 base;
  if (useTexture == 0)
    base = vertexColor;
  else if (useTexture == 1)
    base = texture2D(texture, texCoord);
  else
    base = contourColor;
  vec3 n = normalize(worldNormal);
  vec3 l = normalize(lightPosition);
  vec4 color = base * lightAmbientColor + base * lightDiffuseColor * max(0.0, dot(n, l));
  color.a = 1.0;
  if (useTexture > 1)
    color = contourColor;
  gl_FragColor = color;
}
)";

// Same as the plain program, except that the clamped cosine (0 to 1) indexes the 1D toon ramp and
// its red channel becomes the diffuse factor.
const char* const MODEL_TOON_FRAGMENT_SHADER = R"(#version 120
uniform vec3 lightPosition;
uniform vec4 lightAmbientColor;
uniform vec4 lightDiffuseColor;
uniform vec4 contourColor;
uniform int useTexture;
uniform sampler2D texture;
uniform sampler1D toonTexture;
varying vec3 worldNormal;
varying vec4 worldPosition;
varying vec4 vertexColor;
varying vec2 texCoord;
void main()
{
  vec4 base;
  if (useTexture == 0)
    base = vertexColor;
  else if (useTexture == 1)
    base = texture2D(texture, texCoord);
  else
    base = contourColor;
  vec3 n = normalize(worldNormal);
  vec3 l = normalize(lightPosition);
  float diffuse = texture1D(toonTexture, max(0.0, dot(n, l))).r;
  vec4 color = base * lightAmbientColor + base * lightDiffuseColor * diffuse;
  color.a = 1.0;
  if (useTexture > 1)
    color = contourColor;
  gl_FragColor = color;
}
)";

// Transforms the shadow quad without skinning and passes its texture coordinate on to the fade.
const char* const MODEL_SHADOW_VERTEX_SHADER = R"(#version 120
uniform mat4 projectionMatrix;
uniform mat4 viewMatrix;
uniform mat4 modelMatrix;
attribute vec4 inPosition;
attribute vec2 inTexCoord;
varying vec2 texCoord;
void main()
{
  texCoord = inTexCoord;
  gl_Position = projectionMatrix * viewMatrix * modelMatrix * inPosition;
}
)";

// The fade is measured from the quad's centre in texture space: with translucency 0.2, alpha is
// 0.8 at the centre, 0.3 at distance 0.25 and 0 from the edge (0.5) outwards.
const char* const MODEL_SHADOW_FRAGMENT_SHADER = R"(#version 120
uniform float shadowTranslucency;
varying vec2 texCoord;
void main()
{
  float d = distance(texCoord, vec2(0.5, 0.5));
  gl_FragColor = vec4(0.0, 0.0, 0.0, clamp(1.0 - d / 0.5 - shadowTranslucency, 0.0, 1.0));
}
)";
