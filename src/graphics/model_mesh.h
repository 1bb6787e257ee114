// One mesh of an imported 3D model converted into the vertex arrays that the
// model's GLSL programs read: positions, normals, colours, texture
// coordinates, triangles and four bone indices and weights per vertex.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

struct aiMesh;

// The outcome of converting one mesh.
enum TMeshConversion
{
  // The mesh has its converted record.
  eMeshConverted,
  // The mesh is left out; the rest of the model is usable.
  eMeshSkipped,
  // A vertex has more than four bone weights: the model cannot be loaded.
  eMeshInvalidWeights,
};

class TModelMesh
{
public:
  // Converts the mesh number index of the model (for the messages). A mesh
  // without faces or vertices is skipped silently; one without vertex
  // positions, normals or faces is skipped with a warning naming the index
  // and the model. A mesh with more bones than one draw can take keeps its
  // geometry but loses its bone weights (it is drawn unskinned), with a
  // warning.
  static TMeshConversion Convert(const aiMesh& mesh, int index, const wxString& modelPath,
                                 std::unique_ptr<TModelMesh>& converted);

  // x, y, z, 1 per vertex.
  std::vector<float> fPositions;
  // x, y, z per vertex.
  std::vector<float> fNormals;
  // The first vertex-colour set, or (0.5, 0.5, 0.5, 1.0).
  std::vector<float> fColors;
  // (u, 1 - v) from the first set; (0, 0) without one or where the
  // coordinate is (0, 0, 0).
  std::vector<float> fTexCoords;
  // Three vertex indices per face.
  std::vector<uint32_t> fTriangles;
  // Four bone numbers of the mesh per vertex, 0 in slots without a bone.
  std::vector<int32_t> fBoneIndices;
  // Four weights per vertex, 0 in slots without a bone.
  std::vector<float> fBoneWeights;
  int fMaterialIndex = -1;
  int fFaceCount = 0;
  int fVertexCount = 0;
  int fBoneCount = 0;
  // The mesh has more bones than the palette holds and is drawn without its
  // bones.
  bool fUnskinned = false;
};
