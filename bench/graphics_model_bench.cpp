// Posing a skeleton frame by frame: the animator resumes every key search at
// the previous frame's key, against the same evaluations with the times
// running backwards, where every search starts again at the first key (the
// cost without the key cache). A chain of 40 bones, 600 keys per list.
#include "graphics/model_animator.h"

#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int BONES = 40;
constexpr int KEYS = 600;
constexpr double DURATION = 600.0;
// 25 ticks per second; frames 40 ms apart cover the 24-second animation.
constexpr double RATE = 25.0;
constexpr int FRAMES = 600;

std::unique_ptr<aiScene> MakeChainScene()
{
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode("Root");
  aiNode* parent = scene->mRootNode;
  for (int b = 0; b < BONES; ++b)
  {
    auto* node = new aiNode("Bone" + std::to_string(b));
    node->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(0, 1, 0));
    parent->addChildren(1, &node);
    parent = node;
  }

  auto* animation = new aiAnimation();
  animation->mDuration = DURATION;
  animation->mTicksPerSecond = RATE;
  animation->mNumChannels = BONES;
  animation->mChannels = new aiNodeAnim*[BONES];
  for (int b = 0; b < BONES; ++b)
  {
    auto* channel = new aiNodeAnim();
    channel->mNodeName = aiString("Bone" + std::to_string(b));
    channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = KEYS;
    channel->mPositionKeys = new aiVectorKey[KEYS];
    channel->mRotationKeys = new aiQuatKey[KEYS];
    channel->mScalingKeys = new aiVectorKey[KEYS];
    for (int k = 0; k < KEYS; ++k)
    {
      const double time = DURATION * k / KEYS;
      const float angle = float(std::sin(k * 0.1 + b)) * 0.5f;
      channel->mPositionKeys[k] = aiVectorKey(time, aiVector3D(0, 1, angle));
      channel->mRotationKeys[k] = aiQuatKey(time, aiQuaternion(aiVector3D(0, 0, 1), angle));
      channel->mScalingKeys[k] = aiVectorKey(time, aiVector3D(1, 1, 1));
    }
    animation->mChannels[b] = channel;
  }
  scene->mNumAnimations = 1;
  scene->mAnimations = new aiAnimation*[1]{animation};
  return scene;
}

void RunFrames(benchmark::State& state, bool forward)
{
  std::unique_ptr<aiScene> scene = MakeChainScene();
  TModelAnimator animator(scene.get(), 0);
  const aiNode* tip = scene->mRootNode;
  while (tip->mNumChildren > 0)
    tip = tip->mChildren[0];
  for (auto _ : state)
  {
    for (int frame = 0; frame < FRAMES; ++frame)
    {
      const int time = (forward ? frame : FRAMES - 1 - frame) * 40;
      animator.Evaluate(time, RATE);
    }
    benchmark::DoNotOptimize(animator.FindNodeTransform(tip).a4);
  }
  state.SetItemsProcessed(state.iterations() * FRAMES);
}

}  // namespace

static void BM_ModelAnimatorFrames(benchmark::State& state)
{
  RunFrames(state, true);
}
BENCHMARK(BM_ModelAnimatorFrames);

static void BM_ModelAnimatorFrames_Baseline(benchmark::State& state)
{
  RunFrames(state, false);
}
BENCHMARK(BM_ModelAnimatorFrames_Baseline);
