// Skeletal animation on scenes built in memory, checked against a separate
// computation of the same bone chain with glm.
#include "graphics/model_animator.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A key of a position or a scaling channel: a time in ticks and a vector, which MakeChannel copies
// into an aiVectorKey.
struct TVecKey
{
  double time;
  glm::vec3 value;
};

// A rotation key; MakeChannel hands the quaternion to aiQuaternion in the order w, x, y, z.
struct TRotKey
{
  double time;
  glm::quat value;  // w, x, y, z
};

// The keys of one node. Any of the three lists may be empty: MakeChannel then stores a count of 0
// and a null array.
struct TChannelKeys
{
  const char* node;
  std::vector<TVecKey> positions;
  std::vector<TRotKey> rotations;
  std::vector<TVecKey> scalings;
};

// glm indexes a matrix as [column][row] and aiMatrix4x4 as [row][column], so swapping the indices
// keeps the same matrix; glm's translation column m[3] lands in the fourth column of each assimp
// row.
aiMatrix4x4 ToAssimp(const glm::mat4& m)
{
  aiMatrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[r][c] = m[c][r];
  return out;
}

// The inverse of ToAssimp, so ToGlm(ToAssimp(m)) gives back m.
glm::mat4 ToGlm(const aiMatrix4x4& m)
{
  glm::mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[c][r] = m[r][c];
  return out;
}

// Compares with the same index swap as ToAssimp, within 1e-5, and names the assimp row and column
// of any mismatch.
void ExpectMatrix(const aiMatrix4x4& actual, const glm::mat4& expected, const std::string& what)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual[r][c], expected[c][r], 1e-5f) << what << " row " << r << " column " << c;
}

// Children are appended in call order. That is why the animator's tree lists Root's children as
// Bone1, Body, Prop, which SelectsAnimationsAndIgnoresAZeroDuration relies on.
aiNode* MakeNode(const char* name, const glm::mat4& transform, aiNode* parent)
{
  auto* node = new aiNode(name);
  node->mTransformation = ToAssimp(transform);
  if (parent != nullptr)
    parent->addChildren(1, &node);
  return node;
}

// Each key list is copied into an array allocated with new[] and attached to the channel, with its
// count set from the list size.
aiNodeAnim* MakeChannel(const TChannelKeys& keys)
{
  auto* channel = new aiNodeAnim();
  channel->mNodeName = aiString(keys.node);
  channel->mNumPositionKeys = unsigned(keys.positions.size());
  channel->mPositionKeys = keys.positions.empty() ? nullptr : new aiVectorKey[keys.positions.size()];
  for (size_t i = 0; i < keys.positions.size(); ++i)
  {
    const glm::vec3& v = keys.positions[i].value;
    channel->mPositionKeys[i] = aiVectorKey(keys.positions[i].time, aiVector3D(v.x, v.y, v.z));
  }
  channel->mNumRotationKeys = unsigned(keys.rotations.size());
  channel->mRotationKeys = keys.rotations.empty() ? nullptr : new aiQuatKey[keys.rotations.size()];
  for (size_t i = 0; i < keys.rotations.size(); ++i)
  {
    const glm::quat& q = keys.rotations[i].value;
    channel->mRotationKeys[i] = aiQuatKey(keys.rotations[i].time, aiQuaternion(q.w, q.x, q.y, q.z));
  }
  channel->mNumScalingKeys = unsigned(keys.scalings.size());
  channel->mScalingKeys = keys.scalings.empty() ? nullptr : new aiVectorKey[keys.scalings.size()];
  for (size_t i = 0; i < keys.scalings.size(); ++i)
  {
    const glm::vec3& v = keys.scalings[i].value;
    channel->mScalingKeys[i] = aiVectorKey(keys.scalings[i].time, aiVector3D(v.x, v.y, v.z));
  }
  return channel;
}

// The axis is normalized first, so (0, 1, 1) can be given as is; the angle goes in as degrees.
glm::quat AxisAngle(float degrees, glm::vec3 axis)
{
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// The scene: Root > (Bone1 > Bone2), Body (mesh 0), Prop (no channel).
// Mesh 0 has the bones Bone1, Bone2 and Ghost (which names no node).
// Animation 0 ("walk", 40 ticks) moves Bone1 and Bone2; animation 1
// ("still", duration 0) moves Bone1.
class TTwoBoneScene
{
public:
  // The file transforms are set before anything else because the bone offsets below are computed
  // from them.
  TTwoBoneScene()
  {
    fRootT = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, -1.0f, 2.0f));
    // glm::rotate multiplies on the right, so Bone1's local transform is a translation by (0, 1,
    // 0) times a rotation of 0.3 radians about x.
    fBone1T = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)), 0.3f, glm::vec3(1, 0, 0));
    fBone2T = glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 0));
    // Translation times scale: Body scales by 2, then shifts by 0.25 along x.
    fBodyT = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.25f, 0, 0)), glm::vec3(2, 2, 2));
    fPropT = glm::translate(glm::mat4(1.0f), glm::vec3(7, 8, 9));

    fScene = std::make_unique<aiScene>();
    aiNode* root = MakeNode("Root", fRootT, nullptr);
    fScene->mRootNode = root;
    fBone1 = MakeNode("Bone1", fBone1T, root);
    fBone2 = MakeNode("Bone2", fBone2T, fBone1);
    fBody = MakeNode("Body", fBodyT, root);
    fProp = MakeNode("Prop", fPropT, root);
    // Body refers to mesh 0, which is the mesh ComputeBonePalette(fBody, 0) poses.
    fBody->mNumMeshes = 1;
    fBody->mMeshes = new unsigned int[1]{0};

    auto* mesh = new aiMesh();
    const char* boneNames[] = {"Bone1", "Bone2", "Ghost"};
    // The first two offsets invert the bones' rest world transforms, so a bone at rest times its
    // offset is the identity. Ghost gets a plain translation, since no node carries its name.
    fOffsets = {glm::inverse(fRootT * fBone1T), glm::inverse(fRootT * fBone1T * fBone2T),
                glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3))};
    mesh->mNumBones = 3;
    mesh->mBones = new aiBone*[3];
    for (int b = 0; b < 3; ++b)
    {
      mesh->mBones[b] = new aiBone();
      mesh->mBones[b]->mName = aiString(boneNames[b]);
      mesh->mBones[b]->mOffsetMatrix = ToAssimp(fOffsets[b]);
    }
    fScene->mNumMeshes = 1;
    fScene->mMeshes = new aiMesh*[1]{mesh};

    // Bone1 has position keys at 0 and 30, rotation keys at 0, 20 and 30, and scaling keys at 0
    // and 20. Bone2 has only rotation keys, at 0 and 10. Past a channel's last key, the expected
    // values blend towards its first key across the wrap.
    fWalk = {
      {"Bone1",
       {{0, {0, 0, 0}}, {30, {3, 0, 0}}},
       {{0, AxisAngle(0, {0, 0, 1})}, {20, AxisAngle(90, {0, 0, 1})}, {30, AxisAngle(120, {0, 1, 1})}},
       {{0, {1, 1, 1}}, {20, {2, 2, 2}}}},
      {"Bone2", {}, {{0, AxisAngle(-40, {1, 0, 0})}, {10, AxisAngle(50, {1, 0, 0})}}, {}},
    };
    // A single position key for Bone1 only, so Bone2 has no channel in this animation.
    fStill = {{"Bone1", {{0, {5, 5, 5}}}, {}, {}}};
    fScene->mNumAnimations = 2;
    fScene->mAnimations = new aiAnimation*[2];
    fScene->mAnimations[0] = MakeAnimation("walk", 40.0, fWalk);
    fScene->mAnimations[1] = MakeAnimation("still", 0.0, fStill);
  }

  // Both animations use 20 ticks per second. The tests give the rate to Evaluate themselves.
  static aiAnimation* MakeAnimation(const char* name, double duration, const std::vector<TChannelKeys>& channels)
  {
    auto* animation = new aiAnimation();
    animation->mName = aiString(name);
    animation->mDuration = duration;
    animation->mTicksPerSecond = 20.0;
    animation->mNumChannels = unsigned(channels.size());
    animation->mChannels = new aiNodeAnim*[channels.size()];
    for (size_t c = 0; c < channels.size(); ++c)
      animation->mChannels[c] = MakeChannel(channels[c]);
    return animation;
  }

  // The local transform of a channel at the ticks of a 40-tick animation,
  // searching the keys from the start each time.
  static glm::mat4 ExpectedLocal(const TChannelKeys& keys, double ticks)
  {
    // Fixed at 40, so this is only valid for the walk channels.
    const double duration = 40.0;
    // Returns the index of the last key whose time is at or before ticks, or 0 when ticks lies
    // before the second key. With rotations at 0, 20 and 30, tick 24 gives 1.
    auto find = [ticks](auto& list) {
      size_t k = 0;
      while (k + 1 < list.size() && list[k + 1].time <= ticks)
        ++k;
      return k;
    };
    // The gap is negative only when the next key wraps to the first. Adding the duration measures
    // across the wrap: from 30 to 0 gives -30 + 40 = 10. A gap of 0, as with a single key where n
    // equals k, yields no factor and the key's own value.
    auto factor = [ticks, duration](double from, double to) {
      double gap = to - from;
      if (gap < 0)
        gap += duration;
      return gap > 0 ? std::optional<float>(float((ticks - from) / gap)) : std::nullopt;
    };
    glm::vec3 position(0.0f);
    if (!keys.positions.empty())
    {
      // After the last key, n wraps to 0, the first key.
      size_t k = find(keys.positions), n = (k + 1) % keys.positions.size();
      std::optional<float> f = factor(keys.positions[k].time, keys.positions[n].time);
      position = f ? glm::mix(keys.positions[k].value, keys.positions[n].value, *f) : keys.positions[k].value;
    }
    glm::quat rotation(1, 0, 0, 0);
    if (!keys.rotations.empty())
    {
      size_t k = find(keys.rotations), n = (k + 1) % keys.rotations.size();
      std::optional<float> f = factor(keys.rotations[k].time, keys.rotations[n].time);
      rotation = f ? glm::slerp(keys.rotations[k].value, keys.rotations[n].value, *f) : keys.rotations[k].value;
    }
    glm::vec3 scaling(1.0f);
    // Scaling is not interpolated. It steps to the value of the latest key, so at tick 19.8 it is
    // still 1.
    if (!keys.scalings.empty())
      scaling = keys.scalings[find(keys.scalings)].value;
    // Composed as translation times rotation times scale.
    return glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), scaling);
  }

  // The palette of the body mesh at the ticks of the walk animation.
  std::vector<glm::mat4> ExpectedPalette(double ticks) const
  {
    // World transforms: Root times each bone's animated local, with Bone2 under Bone1.
    glm::mat4 bone1 = fRootT * ExpectedLocal(fWalk[0], ticks);
    glm::mat4 bone2 = bone1 * ExpectedLocal(fWalk[1], ticks);
    glm::mat4 inverseBody = glm::inverse(fRootT * fBodyT);
    // Each entry is the bone's world transform times its offset, taken relative to Body's world.
    // Ghost has no node, so its world part is the identity and only inverseBody times its offset
    // remains.
    return {inverseBody * bone1 * fOffsets[0], inverseBody * bone2 * fOffsets[1], inverseBody * fOffsets[2]};
  }

  // The scene owns every node, mesh and animation; the node pointers below point into it.
  std::unique_ptr<aiScene> fScene;
  aiNode* fBone1;
  aiNode* fBone2;
  aiNode* fBody;
  aiNode* fProp;
  // The nodes' file transformations, before any animation.
  glm::mat4 fRootT, fBone1T, fBone2T, fBodyT, fPropT;
  std::vector<glm::mat4> fOffsets;
  std::vector<TChannelKeys> fWalk;
  std::vector<TChannelKeys> fStill;
};

// timeMs and rate are passed to Evaluate; ticks is the expected GetLastTime.
struct TTimeCase
{
  int timeMs;
  double rate;
  double ticks;  // expected position in the 40-tick animation
  const char* what;
};

}  // namespace

// Ticks are timeMs / 1000 times the rate, with rate 0 counting as 15, taken modulo the 40-tick
// duration. For example, 250 ms at rate 20 gives 5, and 5900 ms at rate 10 gives 59, wrapped to
// 19.
TEST(TModelAnimator, PosesTheBoneChainLikeAnIndependentComputation)
{
  // One animator runs the whole sequence, so that the key cache carries over
  // from case to case (including the backward steps); a fresh animator per
  // case must give the same result.
  const TTimeCase cases[] = {
    {0, 20, 0.0, "start"},
    {250, 20, 5.0, "between the first keys"},
    {1000, 20, 20.0, "on a key: rate 20, 1000 ms"},
    {1000, 0, 15.0, "rate 0 runs at 15 ticks per second"},
    {1320, 15, 19.8, "scaling still at the first key"},
    {2000, 25, 10.0, "rate 25: 2000 ms are tick 50, wrapped to 10"},
    {2500, 15, 37.5, "between the last key and the first"},
    {1600, 15, 24.0, "earlier than before: the key search restarts"},
    {5900, 10, 19.0, "several wraps"},
    {3990, 10, 39.9, "just before the end"},
  };
  TTwoBoneScene model;
  // Index 0 selects "walk".
  TModelAnimator animator(model.fScene.get(), 0);
  for (const TTimeCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The palette is read after each Evaluate, so it reflects this case's pose.
    animator.Evaluate(c.timeMs, c.rate);
    EXPECT_NEAR(animator.GetLastTime(), c.ticks, 1e-9);
    std::vector<glm::mat4> expected = model.ExpectedPalette(c.ticks);
    const std::vector<aiMatrix4x4>& palette = animator.ComputeBonePalette(model.fBody, 0);
    // One entry per mesh bone, Ghost included, although it names no node.
    ASSERT_EQ(palette.size(), 3u);
    for (size_t b = 0; b < 3; ++b)
      ExpectMatrix(palette[b], expected[b], "bone " + std::to_string(b));

    // A new animator starts with no cached key positions, so matching results show that the cache
    // carried over from earlier cases changes nothing.
    TModelAnimator fresh(model.fScene.get(), 0);
    fresh.Evaluate(c.timeMs, c.rate);
    const std::vector<aiMatrix4x4>& again = fresh.ComputeBonePalette(model.fBody, 0);
    for (size_t b = 0; b < 3; ++b)
      ExpectMatrix(again[b], expected[b], "fresh bone " + std::to_string(b));
  }
}

TEST(TModelAnimator, InterpolatesAcrossTheWrapAndStepsScaling)
{
  // Spelled out by hand for two of the cases above.
  TTwoBoneScene model;
  TModelAnimator animator(model.fScene.get(), 0);
  // Tick 37.5 lies between the position key at 30 (3, 0, 0) and the first
  // key (0, 0, 0) a wrap later: gap 10, factor 0.75, x = 0.75.
  animator.Evaluate(2500, 15);
  // FindNodeTransform gives the world transform; removing Root leaves Bone1's local transform,
  // whose column 3 holds the translation.
  glm::mat4 local = glm::inverse(model.fRootT) * ToGlm(animator.FindNodeTransform(model.fBone1));
  EXPECT_NEAR(local[3][0], 0.75f, 1e-5f);
  // Scaling 2 from the key at 20 on: the columns of the rotation are twice
  // as long.
  EXPECT_NEAR(glm::length(glm::vec3(local[0])), 2.0f, 1e-5f);

  // 1320 ms at 15 ticks per second is tick 19.8.
  animator.Evaluate(1320, 15);  // tick 19.8: still the first scaling key
  local = glm::inverse(model.fRootT) * ToGlm(animator.FindNodeTransform(model.fBone1));
  EXPECT_NEAR(glm::length(glm::vec3(local[0])), 1.0f, 1e-5f);
  // Position between the keys at 0 and 30: 3 * 19.8 / 30 = 1.98.
  EXPECT_NEAR(local[3][0], 1.98f, 1e-5f);
}

TEST(TModelAnimator, NodesWithoutChannelAndBonesWithoutNode)
{
  TTwoBoneScene model;
  TModelAnimator animator(model.fScene.get(), 0);
  animator.Evaluate(700, 20);
  // Nodes without a channel keep their file transformation, chained under Root.
  ExpectMatrix(animator.FindNodeTransform(model.fProp), model.fRootT * model.fPropT, "prop keeps its transform");
  ExpectMatrix(animator.FindNodeTransform(model.fBody), model.fRootT * model.fBodyT, "body keeps its transform");
  // A node the tree does not know yields the identity.
  ExpectMatrix(animator.FindNodeTransform(nullptr), glm::mat4(1.0f), "unknown node");
  const std::vector<aiMatrix4x4>& palette = animator.ComputeBonePalette(model.fBody, 0);
  ExpectMatrix(palette[2], glm::inverse(model.fRootT * model.fBodyT) * model.fOffsets[2], "ghost bone");

  // A mesh number the node does not have leaves the array as it is.
  const std::vector<aiMatrix4x4> before = palette;
  // Mesh number 1 is not among Body's meshes.
  const std::vector<aiMatrix4x4>& same = animator.ComputeBonePalette(model.fBody, 1);
  ASSERT_EQ(same.size(), before.size());
  for (size_t b = 0; b < before.size(); ++b)
    EXPECT_TRUE(same[b].Equal(before[b]));
}

TEST(TModelAnimator, SelectsAnimationsAndIgnoresAZeroDuration)
{
  TTwoBoneScene model;
  TModelAnimator animator(model.fScene.get(), 0);
  EXPECT_EQ(animator.GetCurrentIndex(), 0);
  ASSERT_NE(animator.GetRoot(), nullptr);
  EXPECT_EQ(animator.GetRoot()->fName, "Root");
  ASSERT_EQ(animator.GetRoot()->fChildren.size(), 3u);
  // Root's children come in the order MakeNode added them. fChannelIndex is the position in the
  // animation's channel array, or -1 for a node without a channel.
  const TAnimatedNode* bone1 = animator.GetRoot()->fChildren[0].get();
  EXPECT_EQ(bone1->fChannelIndex, 0);
  EXPECT_EQ(bone1->fChildren[0]->fName, "Bone2");
  EXPECT_EQ(bone1->fChildren[0]->fChannelIndex, 1);
  EXPECT_EQ(animator.GetRoot()->fChildren[1]->fChannelIndex, -1);

  animator.Evaluate(500, 20);
  const TAnimatedNode* root = animator.GetRoot();
  // Selecting the current index keeps the same tree object.
  animator.SelectAnimation(0);  // already current: the tree stays
  EXPECT_EQ(animator.GetRoot(), root);
  animator.SelectAnimation(5);  // not in the scene: ignored
  EXPECT_EQ(animator.GetCurrentIndex(), 0);

  // The still animation has duration 0: evaluating it changes nothing, so
  // every node keeps its file transformation in the new tree.
  animator.SelectAnimation(1);
  EXPECT_EQ(animator.GetCurrentIndex(), 1);
  // In "still" only Bone1 has a channel, so Bone2 now shows -1.
  EXPECT_EQ(animator.GetRoot()->fChildren[0]->fChannelIndex, 0);
  EXPECT_EQ(animator.GetRoot()->fChildren[0]->fChildren[0]->fChannelIndex, -1);
  animator.Evaluate(1234, 20);
  ExpectMatrix(animator.FindNodeTransform(model.fBone2), model.fRootT * model.fBone1T * model.fBone2T,
               "bone 2 at rest");
  const std::vector<aiMatrix4x4>& palette = animator.ComputeBonePalette(model.fBody, 0);
  glm::mat4 inverseBody = glm::inverse(model.fRootT * model.fBodyT);
  // At rest, Root * Bone1's transform times its offset cancels to the identity, leaving only
  // inverseBody.
  ExpectMatrix(palette[0], inverseBody, "rest pose: bone times offset is the identity");
}

TEST(TModelAnimator, SceneWithoutAnimationsPosesNothing)
{
  TTwoBoneScene model;
  aiScene& scene = *model.fScene;
  // Hide the animations from the animator for this case.
  unsigned int count = scene.mNumAnimations;
  // Restored below before the scene is destroyed, so its destructor sees both animations again.
  scene.mNumAnimations = 0;
  {
    TModelAnimator animator(&scene, 0);
    EXPECT_EQ(animator.GetCurrentIndex(), -1);
    animator.Evaluate(1000, 20);
    // Without an animation there is no tree, so even a real node gives the identity.
    ExpectMatrix(animator.FindNodeTransform(model.fBone1), glm::mat4(1.0f), "no tree");
  }
  scene.mNumAnimations = count;
}
