// Converting an imported mesh into the vertex arrays of the model programs.
#include "graphics/model_mesh.h"

#include "graphics/model_shaders.h"

#include <assimp/mesh.h>

#include <wx/log.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int WEIGHTS_PER_VERTEX = 4;

}  // namespace

TMeshConversion TModelMesh::Convert(const aiMesh& mesh, int index, const wxString& modelPath,
                                    std::unique_ptr<TModelMesh>& converted)
{
  // Cleared first, so every skip or failure leaves converted empty.
  converted.reset();
  // A mesh without faces or vertices is skipped silently, unlike the cases below, which log a
  // warning.
  if (mesh.mNumFaces == 0 || mesh.mNumVertices == 0)
    return eMeshSkipped;
  if (mesh.mVertices == nullptr)
  {
    wxLogWarning("Mesh %i of model \"%s\" has no vertices and is not loaded.", index, modelPath);
    return eMeshSkipped;
  }
  if (mesh.mNormals == nullptr)
  {
    wxLogWarning("Mesh %i of model \"%s\" has no normals and is not loaded.", index, modelPath);
    return eMeshSkipped;
  }
  if (mesh.mFaces == nullptr)
  {
    wxLogWarning("Mesh %i of model \"%s\" has no polygon faces and is not loaded.", index, modelPath);
    return eMeshSkipped;
  }

  auto result = std::make_unique<TModelMesh>();
  TModelMesh& m = *result;
  const unsigned int vertexCount = mesh.mNumVertices;
  m.fFaceCount = int(mesh.mNumFaces);
  m.fVertexCount = int(vertexCount);
  m.fBoneCount = int(mesh.mNumBones);
  m.fMaterialIndex = int(mesh.mMaterialIndex);
  // Positions use 4 floats per vertex with w = 1, normals 3, colours 4, texture coordinates 2 and
  // triangles 3 indices per face.
  m.fPositions.resize(size_t(vertexCount) * 4);
  m.fNormals.resize(size_t(vertexCount) * 3);
  m.fColors.resize(size_t(vertexCount) * 4);
  m.fTexCoords.resize(size_t(vertexCount) * 2);
  m.fTriangles.resize(size_t(mesh.mNumFaces) * 3);
  // Zero-filled, so an unused slot names bone 0 with weight 0 and adds nothing.
  m.fBoneIndices.assign(size_t(vertexCount) * WEIGHTS_PER_VERTEX, 0);
  m.fBoneWeights.assign(size_t(vertexCount) * WEIGHTS_PER_VERTEX, 0.0f);

  // Only the first colour set and the first texture coordinate channel are read; either may be
  // null.
  const aiColor4D* colors = mesh.mColors[0];
  const aiVector3D* uvs = mesh.mTextureCoords[0];
  for (unsigned int v = 0; v < vertexCount; ++v)
  {
    const aiVector3D& p = mesh.mVertices[v];
    float* position = &m.fPositions[size_t(v) * 4];
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
    position[3] = 1.0f;

    const aiVector3D& n = mesh.mNormals[v];
    float* normal = &m.fNormals[size_t(v) * 3];
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;

    float* color = &m.fColors[size_t(v) * 4];
    if (colors != nullptr)
    {
      color[0] = colors[v].r;
      color[1] = colors[v].g;
      color[2] = colors[v].b;
      color[3] = colors[v].a;
    }
    else
    {
      // Without colours, each vertex is an opaque mid-grey.
      color[0] = color[1] = color[2] = 0.5f;
      color[3] = 1.0f;
    }

    float* uv = &m.fTexCoords[size_t(v) * 2];
    // A coordinate of exactly (0, 0, 0) is treated like a missing one. V is flipped, so y 0.25
    // becomes 0.75.
    if (uvs != nullptr && !(uvs[v].x == 0.0f && uvs[v].y == 0.0f && uvs[v].z == 0.0f))
    {
      uv[0] = uvs[v].x;
      uv[1] = 1.0f - uvs[v].y;
    }
    else
    {
      uv[0] = 0.0f;
      uv[1] = 0.0f;
    }
  }

  // The triangulation step leaves only triangles; a shorter face (which the
  // import should never give) repeats its last index, and an index outside
  // the mesh becomes 0, so that drawing never reads past the vertex arrays.
  for (unsigned int f = 0; f < mesh.mNumFaces; ++f)
  {
    const aiFace& face = mesh.mFaces[f];
    for (unsigned int k = 0; k < 3; ++k)
    {
      uint32_t vertex = 0;
      if (face.mNumIndices > 0 && face.mIndices != nullptr)
        vertex = face.mIndices[k < face.mNumIndices ? k : face.mNumIndices - 1];
      m.fTriangles[size_t(f) * 3 + k] = vertex < vertexCount ? vertex : 0;
    }
  }

  // Up to four (bone, weight) pairs per vertex, in bone order.
  std::vector<int> used(vertexCount, 0);
  for (unsigned int b = 0; b < mesh.mNumBones; ++b)
  {
    const aiBone* bone = mesh.mBones[b];
    if (bone == nullptr || bone->mWeights == nullptr)
      continue;
    for (unsigned int w = 0; w < bone->mNumWeights; ++w)
    {
      const aiVertexWeight& weight = bone->mWeights[w];
      // Weights on vertices outside the mesh are ignored.
      if (weight.mVertexId >= vertexCount)
        continue;
      // Counts the filled slots of this vertex; weights fill slots in bone order.
      int& slot = used[weight.mVertexId];
      // A fifth weight on any vertex rejects the whole mesh, and converted stays empty because
      // result is never moved out.
      if (slot >= WEIGHTS_PER_VERTEX)
      {
        wxLogWarning("Model \"%s\" has invalid bone weights and is not loaded.", modelPath);
        return eMeshInvalidWeights;
      }
      m.fBoneIndices[size_t(weight.mVertexId) * WEIGHTS_PER_VERTEX + slot] = int32_t(b);
      m.fBoneWeights[size_t(weight.mVertexId) * WEIGHTS_PER_VERTEX + slot] = weight.mWeight;
      ++slot;
    }
  }

  // Bone numbers from 60 on would index past the palette: such a mesh is
  // drawn in its rest pose (every vertex on palette entry 0, the identity).
  if (m.fBoneCount > MODEL_MAX_BONES)
  {
    wxLogWarning("Mesh %i of model \"%s\" has %i bones, more than %i; it is drawn without its bones.", index,
                 modelPath, m.fBoneCount, MODEL_MAX_BONES);
    // The mesh is still converted, and callers can tell it apart by this flag.
    m.fUnskinned = true;
    std::fill(m.fBoneIndices.begin(), m.fBoneIndices.end(), 0);
    std::fill(m.fBoneWeights.begin(), m.fBoneWeights.end(), 0.0f);
  }

  // Ownership passes to the caller only on success.
  converted = std::move(result);
  return eMeshConverted;
}
