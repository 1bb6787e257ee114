// Skeletal animation of an imported 3D model: one animation of the model's
// scene is evaluated at a time in milliseconds (position, rotation and
// scaling keys of the scene nodes it moves), the node tree's global
// transforms are rebuilt, and the bone matrices of each skinned mesh are
// handed to the renderer.
//
// All matrices are the model library's 4 x 4 matrices, row-major with the
// translation in the fourth column; the renderer transposes them for OpenGL.
#pragma once

#include <assimp/matrix4x4.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct aiAnimation;
struct aiBone;
struct aiNode;
struct aiScene;

// One scene node as the animator poses it.
class TAnimatedNode
{
public:
  TAnimatedNode(const std::string& name, TAnimatedNode* parent);

  std::string fName;
  TAnimatedNode* fParent;
  // In the scene node's child order.
  std::vector<std::unique_ptr<TAnimatedNode>> fChildren;
  // The scene node's transformation, replaced by its channel's transform
  // while the node is animated.
  aiMatrix4x4 fLocalTransform;
  // Product of the local transforms from the root down to this node.
  aiMatrix4x4 fGlobalTransform;
  // The channel of the current animation that moves this node; -1 for none.
  int fChannelIndex = -1;
};

class TModelAnimator
{
public:
  // Builds the map from every mesh bone to the scene node of its name, then
  // selects the animation (the model passes 0). The scene is not owned and
  // must outlive the animator.
  TModelAnimator(const aiScene* scene, int animationIndex);
  ~TModelAnimator();
  TModelAnimator(const TModelAnimator&) = delete;
  TModelAnimator& operator=(const TModelAnimator&) = delete;

  // Switches to the animation of the index (below the scene's animation
  // count; other indices are ignored): the node tree and the key cache are
  // built anew. Nothing when it is already the current one.
  void SelectAnimation(int index);
  int GetCurrentIndex() const { return fCurrentIndex; }

  // Poses the node tree at the time in milliseconds with the rate in ticks
  // per second (0 means 15). The time wraps around the animation's duration;
  // nothing happens for an animation without duration.
  void Evaluate(int timeMs, double ticksPerSecond);

  // The bone matrices of mesh number meshNumber of the scene node (its
  // meshNumber-th mesh reference), one per bone in the mesh's bone order.
  // The returned array is the animator's working array: valid until the
  // next call of Evaluate or ComputeBonePalette. For a mesh number the node
  // does not have, the array comes back unchanged.
  const std::vector<aiMatrix4x4>& ComputeBonePalette(const aiNode* node, unsigned int meshNumber);

  // Global transform of the scene node as last posed, the identity for a
  // node the tree does not know (or null).
  const aiMatrix4x4& FindNodeTransform(const aiNode* node) const;

  // Ticks of the previous evaluation (0 at first).
  double GetLastTime() const { return fLastTime; }
  const TAnimatedNode* GetRoot() const { return fRoot.get(); }

private:
  TAnimatedNode* BuildNodeTree(const aiNode* node, TAnimatedNode* parent);
  static void ComputeNodeTransform(TAnimatedNode* node);
  void PropagateTransforms(TAnimatedNode* node);

  std::unordered_map<const aiNode*, TAnimatedNode*> fNodeMap;
  std::unordered_map<const aiBone*, const aiNode*> fBoneMap;
  // Per-channel transforms during evaluation, then the bone palette of the
  // mesh asked for last.
  std::vector<aiMatrix4x4> fMatrices;
  aiMatrix4x4 fIdentity;
  const aiScene* fScene;
  double fLastTime = 0.0;
  std::unique_ptr<TAnimatedNode> fRoot;
  int fCurrentIndex = -1;
  const aiAnimation* fAnimation = nullptr;
  // Per channel: index of the last used position, rotation and scaling key.
  std::vector<std::array<unsigned int, 3>> fKeyCache;
};
