// Conversion of imported meshes into the vertex arrays of the model programs,
// on meshes built in memory.
#include "graphics/model_mesh.h"

#include "platform/log.h"

#include <assimp/mesh.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A quad of four vertices in two triangles, with normals.
std::unique_ptr<aiMesh> MakeQuad()
{
  // Builds a unit square in the z = 0 plane with every normal along +z, so each test can change
  // one part of a drawable mesh at a time.
  auto mesh = std::make_unique<aiMesh>();
  mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  mesh->mNumVertices = 4;
  mesh->mVertices = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh->mNormals = new aiVector3D[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  mesh->mNumFaces = 2;
  mesh->mFaces = new aiFace[2];
  const unsigned int indices[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int f = 0; f < 2; ++f)
  {
    mesh->mFaces[f].mNumIndices = 3;
    mesh->mFaces[f].mIndices = new unsigned int[3]{indices[f][0], indices[f][1], indices[f][2]};
  }
  // A material index other than 0 lets the conversion test see that the index is copied rather
  // than left at a default.
  mesh->mMaterialIndex = 2;
  return mesh;
}

void AddBone(aiMesh& mesh, const char* name, const std::vector<std::pair<unsigned, float>>& weights)
{
  // Grows the bone pointer array by one on each call. The old pointers are copied over and only
  // the old array is freed, so bones added earlier stay with the mesh. On the first call the old
  // array is null and delete[] does nothing.
  aiBone** bones = new aiBone*[mesh.mNumBones + 1];
  for (unsigned int b = 0; b < mesh.mNumBones; ++b)
    bones[b] = mesh.mBones[b];
  delete[] mesh.mBones;
  auto* bone = new aiBone();
  bone->mName = aiString(name);
  bone->mNumWeights = unsigned(weights.size());
  // A bone with no weights gets a null weight array, which is how meshes below are padded with
  // bones that touch no vertex.
  bone->mWeights = weights.empty() ? nullptr : new aiVertexWeight[weights.size()];
  for (size_t i = 0; i < weights.size(); ++i)
    bone->mWeights[i] = aiVertexWeight(weights[i].first, weights[i].second);
  bones[mesh.mNumBones] = bone;
  mesh.mBones = bones;
  ++mesh.mNumBones;
}

}  // namespace

TEST(TModelMesh, ConvertsPositionsNormalsColoursAndTextureCoordinates)
{
  std::unique_ptr<aiMesh> mesh = MakeQuad();
  std::unique_ptr<TModelMesh> converted;
  ASSERT_EQ(TModelMesh::Convert(*mesh, 0, "m.gltf", converted), eMeshConverted);
  const TModelMesh& m = *converted;
  EXPECT_EQ(m.fVertexCount, 4);
  EXPECT_EQ(m.fFaceCount, 2);
  EXPECT_EQ(m.fBoneCount, 0);
  EXPECT_EQ(m.fMaterialIndex, 2);
  // Positions come out as four floats per vertex with w = 1, e.g. vertex 1 at (1, 0, 0) becomes 1,
  // 0, 0, 1.
  EXPECT_EQ(m.fPositions, (std::vector<float>{0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(m.fTriangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // Normals are packed three floats per vertex, so indices 10 and 11 are the y and z of vertex 3,
  // which is (0, 0, 1).
  EXPECT_EQ(m.fNormals[10], 0.0f);
  EXPECT_EQ(m.fNormals[11], 1.0f);
  // Without a colour set every vertex is grey; without texture coordinates
  // every vertex gets (0, 0).
  for (int v = 0; v < 4; ++v)
  {
    EXPECT_EQ(m.fColors[v * 4 + 0], 0.5f);
    EXPECT_EQ(m.fColors[v * 4 + 3], 1.0f);
    EXPECT_EQ(m.fTexCoords[v * 2 + 0], 0.0f);
    EXPECT_EQ(m.fTexCoords[v * 2 + 1], 0.0f);
  }
  // Four bone slots per vertex give 16 entries for the four vertices. With no bones, each slot is
  // index 0 with weight 0.
  EXPECT_EQ(m.fBoneIndices, std::vector<int32_t>(16, 0));
  EXPECT_EQ(m.fBoneWeights, std::vector<float>(16, 0.0f));

  // With a first colour set and texture coordinates: (u, 1 - v), except a
  // coordinate of exactly (0, 0, 0), which stays (0, 0) instead of (0, 1).
  mesh->mColors[0] = new aiColor4D[4]{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
  // Through the flip, vertex 1 (1, 0) becomes (1, 1), vertex 2 (1, 1) becomes (1, 0), and vertex 3
  // (0.25, 0.75) becomes (0.25, 0.25).
  mesh->mTextureCoords[0] = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.25f, 0.75f, 0}};
  mesh->mNumUVComponents[0] = 2;
  ASSERT_EQ(TModelMesh::Convert(*mesh, 0, "m.gltf", converted), eMeshConverted);
  EXPECT_EQ(converted->fTexCoords, (std::vector<float>{0, 0, 1, 1, 1, 0, 0.25f, 0.25f}));
  // Colours keep four floats per vertex, so index 5 is the green of vertex 1 and index 15 is the
  // alpha of vertex 3.
  EXPECT_EQ(converted->fColors[4 * 1 + 1], 1.0f);
  EXPECT_EQ(converted->fColors[4 * 3 + 3], 0.5f);
}

TEST(TModelMesh, SkipsMeshesItCannotDraw)
{
  TLogCapture log;
  std::unique_ptr<TModelMesh> converted;

  std::unique_ptr<aiMesh> empty = std::make_unique<aiMesh>();
  EXPECT_EQ(TModelMesh::Convert(*empty, 3, "m.gltf", converted), eMeshSkipped);
  // Nothing is logged at any level, so the warning for the mesh without normals below is the only
  // warning-level text.
  EXPECT_TRUE(log.GetTexts().empty()) << "no faces and no vertices: skipped silently";

  std::unique_ptr<aiMesh> noNormals = MakeQuad();
  delete[] noNormals->mNormals;
  noNormals->mNormals = nullptr;
  EXPECT_EQ(TModelMesh::Convert(*noNormals, 0, "/models/a.gltf", converted), eMeshSkipped);
  // A skipped mesh leaves no converted result behind.
  EXPECT_EQ(converted, nullptr);
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{"Mesh 0 of model \"/models/a.gltf\" has no normals and is not loaded."});
}

TEST(TModelMesh, BoneWeights)
{
  TLogCapture log;
  std::unique_ptr<aiMesh> mesh = MakeQuad();
  AddBone(*mesh, "a", {{0, 1.0f}, {2, 0.25f}});
  AddBone(*mesh, "b", {{2, 0.75f}, {1, 0.5f}});
  AddBone(*mesh, "c", {{1, 0.5f}, {9, 1.0f}});  // vertex 9 does not exist: ignored
  std::unique_ptr<TModelMesh> converted;
  ASSERT_EQ(TModelMesh::Convert(*mesh, 0, "m.gltf", converted), eMeshConverted);
  EXPECT_EQ(converted->fBoneCount, 3);
  // Slots fill in bone order, not by weight. Vertex 1 gets bone 1 then bone 2 at 0.5 each, vertex
  // 2 gets bone 0 at 0.25 then bone 1 at 0.75, and vertex 3 has no weights, so it keeps four empty
  // slots.
  EXPECT_EQ(converted->fBoneIndices, (std::vector<int32_t>{0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(converted->fBoneWeights,
            (std::vector<float>{1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0.25f, 0.75f, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(log.GetTexts().empty());

  // A fifth weight on one vertex fails the whole model.
  AddBone(*mesh, "d", {{2, 0.1f}});
  // With these bones, vertex 2 carries weights from bones a, b, d, e and f, one more than its four
  // slots.
  AddBone(*mesh, "e", {{2, 0.1f}});
  AddBone(*mesh, "f", {{2, 0.1f}});
  EXPECT_EQ(TModelMesh::Convert(*mesh, 0, "m.gltf", converted), eMeshInvalidWeights);
  EXPECT_EQ(converted, nullptr);
  // This warning names only the model, unlike the skip warning, which also gives the mesh index.
  EXPECT_TRUE(log.Has("Model \"m.gltf\" has invalid bone weights and is not loaded.", LOG_LEVEL_WARNING));
}

TEST(TModelMesh, MoreBonesThanThePaletteHoldsDrawsUnskinned)
{
  std::unique_ptr<aiMesh> mesh = MakeQuad();
  // Only the 61st bone, index 60, carries a weight, so its index is the one that would fall
  // outside a 60-entry palette.
  for (int b = 0; b < 61; ++b)
    AddBone(*mesh, "bone", b == 60 ? std::vector<std::pair<unsigned, float>>{{3, 1.0f}}
                                   : std::vector<std::pair<unsigned, float>>{});
  std::unique_ptr<TModelMesh> converted;
  {
    // The capture lives only in this block, so it sees just the warning from this conversion.
    TLogCapture log;
    ASSERT_EQ(TModelMesh::Convert(*mesh, 1, "m.gltf", converted), eMeshConverted);
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
              std::vector<std::string>{
                "Mesh 1 of model \"m.gltf\" has 61 bones, more than 60; it is drawn without its bones."});
  }
  EXPECT_TRUE(converted->fUnskinned);
  // The bone count still reports all 61 bones, even though every slot is cleared.
  EXPECT_EQ(converted->fBoneCount, 61);
  EXPECT_EQ(converted->fBoneIndices, std::vector<int32_t>(16, 0)) << "no index reaches past the palette";
  EXPECT_EQ(converted->fBoneWeights, std::vector<float>(16, 0.0f));

  // Sixty bones still fit.
  std::unique_ptr<aiMesh> sixty = MakeQuad();
  for (int b = 0; b < 60; ++b)
    AddBone(*sixty, "bone", b == 59 ? std::vector<std::pair<unsigned, float>>{{3, 1.0f}}
                                    : std::vector<std::pair<unsigned, float>>{});
  ASSERT_EQ(TModelMesh::Convert(*sixty, 1, "m.gltf", converted), eMeshConverted);
  EXPECT_FALSE(converted->fUnskinned);
  // Vertex 3 starts at slot 12, and with 60 bones its only weight keeps the last palette index,
  // 59.
  EXPECT_EQ(converted->fBoneIndices[12], 59);
}
