// The GLSL 1.20 sources of the 3D model renderer. A model builds three
// programs from them: plain (skinning vertex, plain fragment), toon (skinning
// vertex, toon fragment) and shadow (shadow vertex, shadow fragment).
#pragma once

// At most this many bone matrices reach the skinning program per draw.
constexpr int MODEL_MAX_BONES = 60;

// Skins each vertex with four bone weights (the fourth is 1 minus the other
// three) through the palette "boneMatrices"; needs GL_EXT_gpu_shader4 for the
// integer bone indices.
extern const char* const MODEL_SKINNING_VERTEX_SHADER;
// Vertex colour, texture or contour colour, lit by an ambient and a diffuse
// term from the light direction.
extern const char* const MODEL_PLAIN_FRAGMENT_SHADER;
// The same with the diffuse factor looked up in the toon ramp.
extern const char* const MODEL_TOON_FRAGMENT_SHADER;
// The floor quad of the round shadow.
extern const char* const MODEL_SHADOW_VERTEX_SHADER;
// Black, fading outwards from the quad's centre, less the translucency.
extern const char* const MODEL_SHADOW_FRAGMENT_SHADER;
