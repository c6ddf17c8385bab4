// A 25-bone human in a T pose for the human tests: node 0 the avatar root, node b + 1 human bone b, plain limited
// axes of ±1 radian on every bone, masses given per bone; bones can be left out (-1) and hands given or not. The
// constant is written by the blob writer into one block, as a stored one is.
#pragma once

#include "Runtime/Animation/Records/HumanConstant.h"
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"

#include <memory>
#include <set>
#include <vector>

namespace movrel::testing
{
struct HumanSource
{
    std::vector<SkeletonNode> nodes;
    std::vector<uint32_t> ids;
    std::vector<LimitedAxes> axes;
    std::vector<xform> defaults;
    Skeleton skeleton;
    SkeletonPose pose;
    HandConstant leftHand;
    HandConstant rightHand;
    HumanConstant human;
};

constexpr int kFixtureParents[kLastHumanBone] = {
    -1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 10, 9, 9, 12, 13, 14, 15, 16, 17, 5, 6, 11, 11, 11};
inline const float4 kFixtureOffsets[kLastHumanBone] = {
    math::F4(0, 1, 0, 0),        math::F4(-0.1f, -0.05f, 0, 0), math::F4(0.1f, -0.05f, 0, 0),
    math::F4(0, -0.45f, 0, 0),   math::F4(0, -0.45f, 0, 0),     math::F4(0, -0.45f, 0, 0),
    math::F4(0, -0.45f, 0, 0),   math::F4(0, 0.1f, 0, 0),       math::F4(0, 0.15f, 0, 0),
    math::F4(0, 0.15f, 0, 0),    math::F4(0, 0.15f, 0, 0),      math::F4(0, 0.1f, 0, 0),
    math::F4(-0.05f, 0.1f, 0, 0), math::F4(0.05f, 0.1f, 0, 0),  math::F4(-0.1f, 0, 0, 0),
    math::F4(0.1f, 0, 0, 0),     math::F4(-0.3f, 0, 0, 0),      math::F4(0.3f, 0, 0, 0),
    math::F4(-0.25f, 0, 0, 0),   math::F4(0.25f, 0, 0, 0),      math::F4(0, -0.05f, 0.1f, 0),
    math::F4(0, -0.05f, 0.1f, 0), math::F4(-0.03f, 0.05f, 0.08f, 0), math::F4(0.03f, 0.05f, 0.08f, 0),
    math::F4(0, -0.02f, 0.05f, 0)};

struct HumanOptions
{
    std::set<int> missing;
    float mass = 1.0f;
    bool leftHand = false;
    bool rightHand = false;
    // Hands whose phalanges name nodes that do not exist: a hand that is used would be refused.
    bool bogusLeftHand = false;
};

class HumanFixture
{
public:
    // ids: the nodes' identifiers (one per node, root first); empty: 5000 + the node index.
    explicit HumanFixture(const HumanOptions& options = {}, const std::vector<uint32_t>& ids = {})
    {
        HumanSource& s = m_Source;
        const int nodeCount = kNodeCount; // root, bones, three phalanges of five fingers per hand
        s.nodes.resize(nodeCount);
        s.ids.resize(nodeCount);
        s.defaults.resize(nodeCount, IdentityTransform());
        LimitedAxes axes;
        axes.preQ = math::QuatIdentity();
        axes.postQ = math::QuatIdentity();
        axes.sign = math::F4(1, 1, 1, 1);
        axes.min = math::F4(-1, -1, -1, 0);
        axes.max = math::F4(1, 1, 1, 0);
        axes.length = 0.1f;
        s.axes.assign(nodeCount, axes);
        s.nodes[0] = SkeletonNode{-1, 0};
        for (int b = 0; b < kLastHumanBone; ++b)
        {
            s.nodes[b + 1] = SkeletonNode{kFixtureParents[b] + 1, b + 1};
            s.defaults[b + 1].t = kFixtureOffsets[b];
        }
        for (int n = 0; n < nodeCount; ++n)
            s.ids[n] = ids.size() == s.ids.size() ? ids[n] : 5000u + static_cast<uint32_t>(n);
        // Fingers: a chain of three phalanges off each hand.
        for (int hand = 0; hand < 2; ++hand)
            for (int finger = 0; finger < 5; ++finger)
                for (int p = 0; p < 3; ++p)
                {
                    const int node = kLastHumanBone + 1 + hand * 15 + finger * 3 + p;
                    const int parent = p == 0 ? (hand == 0 ? kLeftHand : kRightHand) + 1 : node - 1;
                    s.nodes[node] = SkeletonNode{parent, node};
                    s.defaults[node].t = math::F4(hand == 0 ? -0.03f : 0.03f, 0, 0.02f * finger - 0.04f, 0);
                    (hand == 0 ? s.leftHand : s.rightHand).bones[finger * 3 + p] = node;
                }
        if (options.bogusLeftHand)
            for (int32_t& bone : s.leftHand.bones)
                bone = 9999;
        s.skeleton.nodes.count = static_cast<uint32_t>(nodeCount);
        s.skeleton.nodes.data = s.nodes.data();
        s.skeleton.ids = s.ids.data();
        s.skeleton.axes.count = static_cast<uint32_t>(nodeCount);
        s.skeleton.axes.data = s.axes.data();
        s.pose.transforms.count = static_cast<uint32_t>(nodeCount);
        s.pose.transforms.data = s.defaults.data();
        HumanConstant& h = s.human;
        h.root = IdentityTransform();
        h.skeleton = &s.skeleton;
        h.defaultPose = &s.pose;
        h.leftHand = &s.leftHand;
        h.rightHand = &s.rightHand;
        for (int b = 0; b < kLastHumanBone; ++b)
        {
            h.bones[b] = options.missing.count(b) ? -1 : b + 1;
            h.masses[b] = options.mass;
        }
        h.hasLeftHand = options.leftHand || options.bogusLeftHand;
        h.hasRightHand = options.rightHand;
        h.hasTranslation = 1;
        m_Blob = std::make_unique<BlobRecord<HumanConstant>>(h);
        if (options.bogusLeftHand)
            m_Blob->Get()->hasLeftHand = options.leftHand ? 1 : 0;
    }
    HumanConstant& Human() const { return **m_Blob; }
    const Skeleton& Bones() const { return *Human().skeleton; }
    HumanConstant& Source() { return m_Source.human; }
    // The node count: the root, the bones and the fingers' phalanges.
    static constexpr int kNodeCount = kLastHumanBone + 1 + 30;

private:
    HumanSource m_Source;
    std::unique_ptr<BlobRecord<HumanConstant>> m_Blob;
};

// The avatar's local and global poses and a work pose over a fixture's skeleton, at its default.
struct HumanPoses
{
    explicit HumanPoses(const HumanConstant& human)
        : skeleton(*human.skeleton)
    {
        local = CreateSkeletonPose(skeleton, allocator);
        global = CreateSkeletonPose(skeleton, allocator);
        work = CreateSkeletonPose(skeleton, allocator);
        CopySkeletonPose(*human.defaultPose, *local);
        ComputeGlobalPose(skeleton, *local, *global);
    }
    ~HumanPoses()
    {
        DestroySkeletonPose(local, allocator);
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(work, allocator);
    }
    HumanPoses(const HumanPoses&) = delete;
    HumanPoses& operator=(const HumanPoses&) = delete;
    memory::MovrelAllocator allocator{kMemAnimation};
    const Skeleton& skeleton;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    SkeletonPose* work = nullptr;
};
} // namespace movrel::testing
