/*
 * Checks the creation, conversion, copying and parent-to-child passes of skeleton poses on small
 * hand-made skeletons. Poses come from a recording allocator, which shows how many blocks were
 * asked for, can run out of memory on request, and must have everything back when a test ends. The
 * passes turn local values into global ones, either into a second pose or in place, and depend on
 * each parent standing before its children. Refused input is checked through the return value and
 * the number of log entries.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Runtime/Bindings/SkeletonPose.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"

namespace
{
// Hands out aligned blocks from the C heap, records each request, and gives no memory from a chosen request on.
class RecordingAllocator : public AnimationAllocator
{
public:
    struct Request
    {
        size_t size;
        size_t alignment;
    };
    // Holds refused requests as well, in order of arrival, so tests can pick one by its index.
    std::vector<Request> requests;
    std::vector<void*> live;
    // The number of requests that still succeed, counted from the allocator's first. Below zero
    // nothing is refused.
    int failFrom = -1;
    int deallocations = 0;

    void* Allocate(size_t size, size_t alignment) override
    {
        // Recorded before the check, so the size already counts this request. With failFrom 1 the
        // first passes (1 > 1 is false) and the second is refused (2 > 1).
        requests.push_back({size, alignment});
        if (failFrom >= 0 && int(requests.size()) > failFrom)
            return nullptr;
        // aligned_alloc is given a size that is a multiple of the alignment, so it is rounded up:
        // 20 bytes at 16 become (20 + 15) / 16 * 16 = 32.
        void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        live.push_back(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        // Counts each call, even one with null, so a needless call from a destroy function would
        // show.
        ++deallocations;
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i] == pointer)
                live.erase(live.begin() + long(i));
        std::free(pointer);
    }
};

// A skeleton over a parent table the test keeps alive.
struct TestSkeleton
{
    // The skeleton refers into this vector, so it must not grow or move once the constructor is
    // done. Tests therefore pass a TestSkeleton by reference or pointer and don't copy it.
    std::vector<SkeletonNode> nodes;
    Skeleton skeleton{};

    // Entry i is the parent of node i, and -1 marks a root: {-1, 0, 1} is a chain of three.
    explicit TestSkeleton(std::vector<int32_t> parents)
    {
        for (int32_t parent : parents)
            nodes.push_back({parent, 0});
        skeleton.count = uint32_t(nodes.size());
        // An empty vector's data() need not be null, so null is set explicitly for a skeleton
        // without nodes.
        skeleton.nodes.Set(nodes.empty() ? nullptr : nodes.data());
    }
};

// Compares each component by absolute difference, with the tolerance itself still allowed. A NaN
// makes its comparison false, so it never passes as equal.
bool SameVector(const PoseVector& a, const PoseVector& b, float tolerance = 1e-6f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance &&
           std::fabs(a.w - b.w) <= tolerance;
}

class SkeletonPoseTest : public ::testing::Test
{
protected:
    // Each test has to destroy its poses through this allocator, or it fails here.
    void TearDown() override { EXPECT_TRUE(allocator.live.empty()); }
    RecordingAllocator allocator;
};

TEST_F(SkeletonPoseTest, ANodelessPoseHasNoArrayAndFreesOnlyItsRecord)
{
    TestSkeleton empty({});
    SkeletonPose* pose = CreateSkeletonPose(empty.skeleton, allocator);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->count, 0u);
    // An offset of 0 stands for no array.
    EXPECT_EQ(pose->transforms.offset, 0);
    // Only the pose's record is requested. There is no request for an array of zero elements.
    ASSERT_EQ(allocator.requests.size(), 1u);
    EXPECT_EQ(allocator.requests[0].alignment, 8u);
    DestroySkeletonPose(pose, allocator);
    EXPECT_EQ(allocator.deallocations, 1);
    // Destroying null does nothing: the count stays at 1.
    DestroySkeletonPose(nullptr, allocator);
    DestroySkeletonMatrixPose(nullptr, allocator);
    EXPECT_EQ(allocator.deallocations, 1);
}

TEST_F(SkeletonPoseTest, NewPosesHoldIdentityElementsOnSixteenByteBoundaries)
{
    TestSkeleton chain({-1, 0, 1});
    SkeletonPose* pose = CreateSkeletonPose(chain.skeleton, allocator);
    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(chain.skeleton, allocator);
    ASSERT_NE(pose, nullptr);
    ASSERT_NE(matrices, nullptr);
    // Each pose makes two requests, its record and then its array, so the arrays are at indices 1
    // and 3.
    ASSERT_EQ(allocator.requests.size(), 4u);
    EXPECT_EQ(allocator.requests[1].size, 3 * sizeof(PoseTransform));
    EXPECT_EQ(allocator.requests[1].alignment, 16u);
    EXPECT_EQ(allocator.requests[3].size, 3 * sizeof(PoseMatrix));
    // Looks at the address actually in use, not just at the alignment that was asked for.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pose->transforms.Get()) % 16, 0u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const PoseTransform& t = pose->transforms.Get()[i];
        EXPECT_TRUE(SameVector(t.translation, {0, 0, 0, 0}));
        EXPECT_TRUE(SameVector(t.rotation, {0, 0, 0, 1}));
        EXPECT_TRUE(SameVector(t.scale, {1, 1, 1, 1}));
        const PoseMatrix& m = matrices->matrices.Get()[i];
        EXPECT_TRUE(SameVector(m.columns[0], {1, 0, 0, 0}));
        // The fourth component is 0 here, not the 1 of a usual homogeneous matrix, because the
        // column is simply the translation of the new pose.
        EXPECT_TRUE(SameVector(m.columns[3], {0, 0, 0, 0}));
    }
    DestroySkeletonPose(pose, allocator);
    DestroySkeletonMatrixPose(matrices, allocator);
}

TEST_F(SkeletonPoseTest, AFailedAllocationGivesNullAndKeepsNothing)
{
    TestSkeleton chain({-1, 0});
    // 0 refuses the record itself. 1 grants the record and refuses the array, the case where the
    // record must be given back.
    for (int failFrom : {0, 1})
    {
        SCOPED_TRACE(failFrom);
        // The limit counts from the allocator's first request, so those already made are added.
        // With 2 made and failFrom 1 it is 3: the third request succeeds and the fourth fails.
        allocator.failFrom = int(allocator.requests.size()) + failFrom;
        EXPECT_EQ(CreateSkeletonPose(chain.skeleton, allocator), nullptr);
        // Worked out again, because the call above added requests of its own.
        allocator.failFrom = int(allocator.requests.size()) + failFrom;
        EXPECT_EQ(CreateSkeletonMatrixPose(chain.skeleton, allocator), nullptr);
        EXPECT_TRUE(allocator.live.empty());
    }
}

TEST_F(SkeletonPoseTest, TransformsBecomeScaledAxesAndATranslationColumn)
{
    TestSkeleton two({-1, 0});
    SkeletonPose* pose = CreateSkeletonPose(two.skeleton, allocator);
    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(two.skeleton, allocator);
    // Only node 1 is changed. Node 0 keeps the identity and shows that the conversion treats each
    // node by itself.
    PoseTransform& scaled = pose->transforms.Get()[1];
    scaled.scale = {2, 3, 4, 1};
    scaled.translation = {5, 6, 7, 8};
    SkeletonPoseToMatrices(*pose, *matrices);
    const PoseMatrix& identity = matrices->matrices.Get()[0];
    EXPECT_TRUE(SameVector(identity.columns[0], {1, 0, 0, 0}));
    EXPECT_TRUE(SameVector(identity.columns[1], {0, 1, 0, 0}));
    EXPECT_TRUE(SameVector(identity.columns[2], {0, 0, 1, 0}));
    EXPECT_TRUE(SameVector(identity.columns[3], {0, 0, 0, 0}));
    const PoseMatrix& m = matrices->matrices.Get()[1];
    // The rotation is still the identity, so each column is a plain axis times its scale: 2, 3 and
    // 4.
    EXPECT_TRUE(SameVector(m.columns[0], {2, 0, 0, 0}));
    EXPECT_TRUE(SameVector(m.columns[1], {0, 3, 0, 0}));
    EXPECT_TRUE(SameVector(m.columns[2], {0, 0, 4, 0}));
    // The translation is copied whole, with its fourth component 8.
    EXPECT_TRUE(SameVector(m.columns[3], {5, 6, 7, 8}));
    DestroySkeletonPose(pose, allocator);
    DestroySkeletonMatrixPose(matrices, allocator);
}

TEST_F(SkeletonPoseTest, AChildOfARotatedScaledRootLandsWhereTheRootPutsIt)
{
    TestSkeleton two({-1, 0});
    SkeletonPose* local = CreateSkeletonPose(two.skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(two.skeleton, allocator);
    // Sine and cosine of 45 degrees. As z and w of a quaternion they make a turn of 90 degrees
    // about z.
    const float half = std::sqrt(0.5f);
    local->transforms.Get()[0] = {{1, 0, 0, 0}, {0, 0, half, half}, {2, 2, 2, 1}};
    local->transforms.Get()[1] = {{1, 0, 0, 0}, {0, 0, 0, 1}, {1.5f, 1, 0.5f, 1}};
    ASSERT_TRUE(SkeletonPoseLocalToGlobal(two.skeleton, *local, *global));
    const PoseTransform& child = global->transforms.Get()[1];
    // The child's (1, 0, 0) is scaled by the root's 2 to (2, 0, 0), turned to (0, 2, 0) and moved
    // by the root's (1, 0, 0), which gives (1, 2, 0).
    EXPECT_TRUE(SameVector(child.translation, {1, 2, 0, 0}));
    EXPECT_TRUE(SameVector(child.rotation, {0, 0, half, half}));
    // Scales multiply by component: 2 * 1.5 = 3, 2 * 1 = 2 and 2 * 0.5 = 1.
    EXPECT_TRUE(SameVector(child.scale, {3, 2, 1, 1}));

    // In place the pass gives the same.
    ASSERT_TRUE(SkeletonPoseLocalToGlobal(two.skeleton, *local, *local));
    // Compared byte for byte. Going in place works because a parent's slot already holds its
    // global value when the child is reached.
    EXPECT_EQ(memcmp(local->transforms.Get(), global->transforms.Get(), 2 * sizeof(PoseTransform)), 0);
    DestroySkeletonPose(local, allocator);
    DestroySkeletonPose(global, allocator);
}

TEST_F(SkeletonPoseTest, MatrixPassInPlaceEqualsTheSeparatePass)
{
    // Two branches under the root, 0-1-2 and 0-3-4, so a node's parent is not always the node just
    // before it.
    TestSkeleton tree({-1, 0, 1, 0, 3});
    SkeletonPose* transforms = CreateSkeletonPose(tree.skeleton, allocator);
    for (uint32_t i = 0; i < tree.skeleton.count; ++i)
    {
        const float f = float(i + 1);
        // Each node gets different values, so using the wrong parent would change the result. The
        // rotations aren't unit length, which doesn't matter when two passes over the same
        // matrices are compared.
        transforms->transforms.Get()[i] = {{f, -f, 0.5f * f, 1}, {0.1f * f, 0.2f, -0.3f, 0.9f}, {1 + 0.1f * f, 2, 0.5f, 1}};
    }
    SkeletonMatrixPose* local = CreateSkeletonMatrixPose(tree.skeleton, allocator);
    SkeletonMatrixPose* global = CreateSkeletonMatrixPose(tree.skeleton, allocator);
    SkeletonPoseToMatrices(*transforms, *local);
    // The separate pass has to run first, since the next one overwrites its input.
    ASSERT_TRUE(SkeletonMatrixPoseLocalToGlobal(tree.skeleton, *local, *global));
    ASSERT_TRUE(SkeletonMatrixPoseLocalToGlobal(tree.skeleton, *local, *local));
    EXPECT_EQ(memcmp(local->matrices.Get(), global->matrices.Get(), 5 * sizeof(PoseMatrix)), 0);
    // Node 2's translation: its parent's matrix applied to its local translation.
    const PoseMatrix& parent = global->matrices.Get()[1];
    // Taken from the transforms, because the local matrices now hold global values.
    const PoseVector t = transforms->transforms.Get()[2].translation;
    const PoseVector& c0 = parent.columns[0];
    const PoseVector& c1 = parent.columns[1];
    const PoseVector& c2 = parent.columns[2];
    const PoseVector& c3 = parent.columns[3];
    const PoseVector expected = {c3.x + c0.x * t.x + c1.x * t.y + c2.x * t.z, c3.y + c0.y * t.x + c1.y * t.y + c2.y * t.z,
                                 c3.z + c0.z * t.x + c1.z * t.y + c2.z * t.z, c3.w + c0.w * t.x + c1.w * t.y + c2.w * t.z};
    // The sums are worked out separately here and may round differently, hence the wider
    // tolerance.
    EXPECT_TRUE(SameVector(global->matrices.Get()[2].columns[3], expected, 1e-4f));
    DestroySkeletonPose(transforms, allocator);
    DestroySkeletonMatrixPose(local, allocator);
    DestroySkeletonMatrixPose(global, allocator);
}

TEST_F(SkeletonPoseTest, ScatterWritesOnlyIndicesInsideTheDestination)
{
    struct Case
    {
        std::vector<int32_t> indices;
        // How many indices to read. It may be larger than the source, as the fourth case tries.
        uint32_t n;
        bool complete;
        std::vector<float> written;  // destination translations' x after the scatter (source element i has x = 10 + i)
    };
    // In the first case source 0 (x = 10) goes to slot 3 and source 1 (x = 11) to slot 0. In the
    // third, index 4 is past the four slots and is skipped, yet 11 still reaches slot 2: a bad
    // index doesn't stop the rest.
    const Case cases[] = {
        {{3, 0}, 2, true, {11, 0, 0, 10}},
        {{1, -1}, 2, false, {0, 10, 0, 0}},
        {{4, 2}, 2, false, {0, 0, 11, 0}},
        {{0, 1, 2}, 3, false, {10, 11, 0, 0}},  // the source holds two elements
        {{}, 0, true, {0, 0, 0, 0}},
    };
    TestSkeleton two({-1, 0});
    TestSkeleton four({-1, 0, 0, 0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        SkeletonPose* source = CreateSkeletonPose(two.skeleton, allocator);
        SkeletonPose* destination = CreateSkeletonPose(four.skeleton, allocator);
        for (uint32_t i = 0; i < 2; ++i)
            source->transforms.Get()[i].translation.x = 10.0f + float(i);
        RecordedLogEntries log;
        EXPECT_EQ(ScatterSkeletonPose(*source, *destination, c.n, c.indices.data()), c.complete);
        // An incomplete scatter logs one message, a complete one none.
        EXPECT_EQ(log.Count(), c.complete ? 0u : 1u);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(destination->transforms.Get()[i].translation.x, c.written[i]) << i;
        DestroySkeletonPose(source, allocator);
        DestroySkeletonPose(destination, allocator);
    }
}

TEST_F(SkeletonPoseTest, PassesRefuseShortPosesAndMisorderedParents)
{
    TestSkeleton three({-1, 0, 1});
    TestSkeleton two({-1, 0});
    SkeletonPose* shortPose = CreateSkeletonPose(two.skeleton, allocator);
    SkeletonPose* pose = CreateSkeletonPose(three.skeleton, allocator);
    SkeletonMatrixPose* shortMatrices = CreateSkeletonMatrixPose(two.skeleton, allocator);
    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(three.skeleton, allocator);
    // Differs from the 0 of a new pose, so a refused pass that had already written its first node
    // would be noticed below.
    pose->transforms.Get()[0].translation.x = 7;
    {
        RecordedLogEntries log;
        EXPECT_FALSE(SkeletonPoseLocalToGlobal(three.skeleton, *pose, *shortPose));
        // A short input is refused as well as a short output.
        EXPECT_FALSE(SkeletonPoseLocalToGlobal(three.skeleton, *shortPose, *pose));
        EXPECT_FALSE(SkeletonMatrixPoseLocalToGlobal(three.skeleton, *matrices, *shortMatrices));
        EXPECT_EQ(log.Count(), 3u);
        EXPECT_EQ(shortPose->transforms.Get()[0].translation.x, 0.0f);
    }
    // Node 1 names node 2 as its parent, which comes later and would not be global yet.
    TestSkeleton forward({-1, 2, 0});
    // Node 1 has no parent at all. A root is accepted only at node 0.
    TestSkeleton orphan({-1, -1, 0});
    for (const TestSkeleton* bad : {&forward, &orphan})
    {
        RecordedLogEntries log;
        // These poses have the full three nodes, so the size check passes and only the order of
        // the parents can be the reason for refusal.
        EXPECT_FALSE(SkeletonPoseLocalToGlobal(bad->skeleton, *pose, *pose));
        EXPECT_FALSE(SkeletonMatrixPoseLocalToGlobal(bad->skeleton, *matrices, *matrices));
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.Contains("does not come before it"));
    }
    DestroySkeletonPose(shortPose, allocator);
    DestroySkeletonPose(pose, allocator);
    DestroySkeletonMatrixPose(shortMatrices, allocator);
    DestroySkeletonMatrixPose(matrices, allocator);
}

TEST_F(SkeletonPoseTest, CopyStopsAtTheSmallerPose)
{
    TestSkeleton two({-1, 0});
    TestSkeleton three({-1, 0, 1});
    SkeletonPose* small = CreateSkeletonPose(two.skeleton, allocator);
    SkeletonPose* large = CreateSkeletonPose(three.skeleton, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        large->transforms.Get()[i].scale.y = float(5 + i);
    CopySkeletonPose(*large, *small);
    // The large pose holds 5, 6 and 7. The first two fit, so node 1 of the small one gets 6.
    EXPECT_EQ(small->transforms.Get()[1].scale.y, 6.0f);
    small->transforms.Get()[0].rotation.w = -1;
    CopySkeletonPose(*small, *large);
    EXPECT_EQ(large->transforms.Get()[0].rotation.w, -1.0f);
    // Going the other way only two nodes are written, and the third keeps its 7.
    EXPECT_EQ(large->transforms.Get()[2].scale.y, 7.0f);
    DestroySkeletonPose(small, allocator);
    DestroySkeletonPose(large, allocator);
}
} // namespace
