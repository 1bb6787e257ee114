// Evaluation of one animation of a model's scene and the bone palettes of its
// skinned meshes.
#include "graphics/model_animator.h"

#include <assimp/anim.h>
#include <assimp/scene.h>

#include <cmath>

namespace {

// The animation's rate when the caller gives none.
constexpr double DEFAULT_TICKS_PER_SECOND = 15.0;

// Steps from the start index while a next key exists whose time is not after
// the ticks.
template <class TKey>
unsigned int FindKey(const TKey* keys, unsigned int count, unsigned int start, double ticks)
{
  // A start index past the keys falls back to 0. The scan only moves forward, so callers pass 0
  // once time has gone back. Example: keys at 0, 10 and 20 with ticks 15 and start 0 stop at k =
  // 1.
  unsigned int k = start < count ? start : 0;
  while (k + 1 < count && keys[k + 1].mTime <= ticks)
    ++k;
  return k;
}

// The key after k (wrapping to the first), and the interpolation factor at
// the ticks; the factor is negative when the two keys do not span time.
template <class TKey>
bool Interpolation(const TKey* keys, unsigned int count, unsigned int k, double ticks, double duration,
                   unsigned int& next, float& factor)
{
  // The last key's partner is the first key, so its time gap is negative and gets the duration
  // added. Example: duration 100, key k at 90 and next key at 10 give a diff of -80 + 100 = 20;
  // ticks 95 then give factor (95 - 90) / 20 = 0.25.
  next = (k + 1) % count;
  double diff = keys[next].mTime - keys[k].mTime;
  if (diff < 0.0)
    diff += duration;
  // A single key (next == k) or keys sharing one time leave no gap, and the caller then uses key
  // k's value unchanged.
  if (diff <= 0.0)
    return false;
  factor = float((ticks - keys[k].mTime) / diff);
  return true;
}

}  // namespace

TAnimatedNode::TAnimatedNode(const std::string& name, TAnimatedNode* parent)
  : fName(name)
  , fParent(parent)
{
}

TModelAnimator::TModelAnimator(const aiScene* scene, int animationIndex)
  : fScene(scene)
{
  const aiNode* root = scene->mRootNode;
  for (unsigned int m = 0; m < scene->mNumMeshes; ++m)
  {
    const aiMesh* mesh = scene->mMeshes[m];
    for (unsigned int b = 0; b < mesh->mNumBones; ++b)
    {
      const aiBone* bone = mesh->mBones[b];
      // Each bone maps to the scene node of the same name, or to null when there is no root or no
      // such node. FindNodeTransform turns a null node into the identity.
      fBoneMap[bone] = root == nullptr ? nullptr : root->FindNode(bone->mName);
    }
  }
  // fCurrentIndex starts at -1, so index 0 is not taken as already current. An index the scene
  // lacks leaves fAnimation null, and Evaluate then does nothing.
  SelectAnimation(animationIndex);
}

TModelAnimator::~TModelAnimator() = default;

void TModelAnimator::SelectAnimation(int index)
{
  if (index == fCurrentIndex || index < 0 || unsigned(index) >= fScene->mNumAnimations)
    return;
  // fNodeMap holds raw pointers into the tree, so both are dropped together before the tree is
  // rebuilt.
  fRoot.reset();
  fKeyCache.clear();
  fNodeMap.clear();

  fCurrentIndex = index;
  fAnimation = fScene->mAnimations[index];
  if (fScene->mRootNode != nullptr)
    fRoot.reset(BuildNodeTree(fScene->mRootNode, nullptr));
  // One triple of cached key indices per channel, all starting at key 0.
  fKeyCache.assign(fAnimation->mNumChannels, {0, 0, 0});
}

// Returns an owning raw pointer, which the caller wraps: the parent's fChildren, or fRoot for the
// root.
TAnimatedNode* TModelAnimator::BuildNodeTree(const aiNode* node, TAnimatedNode* parent)
{
  auto animated = std::make_unique<TAnimatedNode>(std::string(node->mName.C_Str()), parent);
  animated->fLocalTransform = node->mTransformation;
  fNodeMap[node] = animated.get();
  ComputeNodeTransform(animated.get());

  // Only the first channel whose node name matches is used; later channels for the same node are
  // ignored.
  for (unsigned int c = 0; c < fAnimation->mNumChannels; ++c)
  {
    if (fAnimation->mChannels[c]->mNodeName == node->mName)
    {
      animated->fChannelIndex = int(c);
      break;
    }
  }

  for (unsigned int i = 0; i < node->mNumChildren; ++i)
    animated->fChildren.emplace_back(BuildNodeTree(node->mChildren[i], animated.get()));
  return animated.release();
}

void TModelAnimator::ComputeNodeTransform(TAnimatedNode* node)
{
  node->fGlobalTransform = node->fLocalTransform;
  // Multiplies every ancestor's local transform on the left, without using the parent's global.
  // For root R, parent P and node N this gives N, then P*N, then R*P*N.
  for (const TAnimatedNode* ancestor = node->fParent; ancestor != nullptr; ancestor = ancestor->fParent)
    node->fGlobalTransform = ancestor->fLocalTransform * node->fGlobalTransform;
}

void TModelAnimator::Evaluate(int timeMs, double ticksPerSecond)
{
  if (fAnimation == nullptr || fAnimation->mDuration <= 0.0)
    return;
  const double duration = fAnimation->mDuration;
  const double rate = ticksPerSecond != 0.0 ? ticksPerSecond : DEFAULT_TICKS_PER_SECOND;
  // Example: 2500 ms at the default 15 ticks per second is 37.5 ticks, and with a duration of 30
  // this wraps to 7.5.
  const double ticks = std::fmod(timeMs / 1000.0 * rate, duration);

  const unsigned int channelCount = fAnimation->mNumChannels;
  // fMatrices may still hold a bone palette of another length from ComputeBonePalette. Each
  // channel entry is fully rewritten below.
  if (fMatrices.size() != channelCount)
    fMatrices.resize(channelCount, fIdentity);

  for (unsigned int c = 0; c < channelCount; ++c)
  {
    const aiNodeAnim* channel = fAnimation->mChannels[c];
    std::array<unsigned int, 3>& cache = fKeyCache[c];

    aiVector3D position(0, 0, 0);
    if (channel->mNumPositionKeys > 0)
    {
      const aiVectorKey* keys = channel->mPositionKeys;
      // When ticks went back, from a loop wrap or an earlier time, the search restarts at key 0.
      unsigned int k = FindKey(keys, channel->mNumPositionKeys, ticks >= fLastTime ? cache[0] : 0, ticks);
      cache[0] = k;
      unsigned int n;
      float f;
      if (Interpolation(keys, channel->mNumPositionKeys, k, ticks, duration, n, f))
        position = keys[k].mValue + (keys[n].mValue - keys[k].mValue) * f;
      else
        position = keys[k].mValue;
    }

    // Assimp's default quaternion is the identity rotation, which a channel without rotation keys
    // keeps.
    aiQuaternion rotation;
    if (channel->mNumRotationKeys > 0)
    {
      const aiQuatKey* keys = channel->mRotationKeys;
      unsigned int k = FindKey(keys, channel->mNumRotationKeys, ticks >= fLastTime ? cache[1] : 0, ticks);
      cache[1] = k;
      unsigned int n;
      float f;
      if (Interpolation(keys, channel->mNumRotationKeys, k, ticks, duration, n, f))
        aiQuaternion::Interpolate(rotation, keys[k].mValue, keys[n].mValue, f);
      else
        rotation = keys[k].mValue;
    }

    // Scaling steps from key to key without interpolation.
    aiVector3D scaling(1, 1, 1);
    if (channel->mNumScalingKeys > 0)
    {
      const aiVectorKey* keys = channel->mScalingKeys;
      unsigned int k = FindKey(keys, channel->mNumScalingKeys, ticks >= fLastTime ? cache[2] : 0, ticks);
      cache[2] = k;
      scaling = keys[k].mValue;
    }

    // The matrix is translation * rotation * scale: each rotation column is multiplied by its
    // axis' scale, and the position goes in the fourth column.
    const aiMatrix3x3 r = rotation.GetMatrix();
    aiMatrix4x4& m = fMatrices[c];
    m.a1 = r.a1 * scaling.x;
    m.a2 = r.a2 * scaling.y;
    m.a3 = r.a3 * scaling.z;
    m.a4 = position.x;
    m.b1 = r.b1 * scaling.x;
    m.b2 = r.b2 * scaling.y;
    m.b3 = r.b3 * scaling.z;
    m.b4 = position.y;
    m.c1 = r.c1 * scaling.x;
    m.c2 = r.c2 * scaling.y;
    m.c3 = r.c3 * scaling.z;
    m.c4 = position.z;
    m.d1 = 0.0f;
    m.d2 = 0.0f;
    m.d3 = 0.0f;
    m.d4 = 1.0f;
  }
  // Stored after the loop, so every channel compares against the same previous time.
  fLastTime = ticks;

  if (fRoot)
    PropagateTransforms(fRoot.get());
}

void TModelAnimator::PropagateTransforms(TAnimatedNode* node)
{
  if (node->fChannelIndex >= 0)
  {
    // Returning here skips this node and its whole subtree.
    if (size_t(node->fChannelIndex) >= fMatrices.size())
      return;
    node->fLocalTransform = fMatrices[node->fChannelIndex];
  }
  ComputeNodeTransform(node);
  for (auto& child : node->fChildren)
    PropagateTransforms(child.get());
}

const std::vector<aiMatrix4x4>& TModelAnimator::ComputeBonePalette(const aiNode* node, unsigned int meshNumber)
{
  // An invalid request returns fMatrices untouched, which holds either channel matrices or the
  // previous palette.
  if (node == nullptr || meshNumber >= node->mNumMeshes || node->mMeshes[meshNumber] >= fScene->mNumMeshes)
    return fMatrices;
  const aiMesh* mesh = fScene->mMeshes[node->mMeshes[meshNumber]];

  for (aiMatrix4x4& m : fMatrices)
    m = fIdentity;
  // From here on fMatrices is the palette, one entry per bone; the next Evaluate resizes it back
  // to the channel count.
  fMatrices.resize(mesh->mNumBones, fIdentity);

  aiMatrix4x4 inverse = FindNodeTransform(node);
  inverse.Inverse();
  for (unsigned int b = 0; b < mesh->mNumBones; ++b)
  {
    const aiBone* bone = mesh->mBones[b];
    auto found = fBoneMap.find(bone);
    const aiNode* boneNode = found == fBoneMap.end() ? nullptr : found->second;
    // The bone node's posed global times the offset matrix, made relative to the mesh's node. A
    // bone without a node uses the identity for its global transform.
    fMatrices[b] = inverse * FindNodeTransform(boneNode) * bone->mOffsetMatrix;
  }
  return fMatrices;
}

const aiMatrix4x4& TModelAnimator::FindNodeTransform(const aiNode* node) const
{
  auto found = fNodeMap.find(node);
  // A default-constructed aiMatrix4x4 is the identity.
  return found == fNodeMap.end() ? fIdentity : found->second->fGlobalTransform;
}
