/*
 * Checks how transform changes reach the systems that registered for them. A registered system
 * gets a handle that is also its bit number in the masks, and a node needs interest for that
 * system before its writes are reported. A normal write flags the written subtree and queues the
 * hierarchy; a gather or read consumes one system's bits, and the hierarchy leaves the queue once
 * no other system has unread changes. A separate path sends OnTransformChanged with per-node
 * pending bits, which silent writes leave for a later write or flush. Structural changes go
 * through a second dispatcher that calls its systems back directly.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <mutex>
#include <set>
#include "Runtime/BaseClasses/Transform/Tests/TransformTestWorld.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
class TransformChangeDispatchTests : public TransformTestWorld
{
protected:
    void SetUp() override
    {
        TransformTestWorld::SetUp();
        // Fetched after the base SetUp has run, so the tests use the instance that is current once
        // the world is set up.
        dispatch = TransformChangeDispatch::Get();
    }

    // Every queued hierarchy knows its place in the queue.
    void ExpectQueueConsistent()
    {
        for (size_t i = 0; i < dispatch->GetQueueLength(); ++i)
            EXPECT_EQ(dispatch->GetQueuedHierarchy(i)->queuePosition, static_cast<int32_t>(i));
    }

    // Returns the argument of the first recorded OnTransformChanged for t, or -1 if there is none.
    // Because the first match wins, a test that writes twice must clear messages in between, or it
    // reads the argument of the earlier write.
    int ChangedArgumentFor(const Transform* t) const
    {
        for (const SentMessage& m : messages)
            if (m.target == t && m.message == "OnTransformChanged")
                return m.argument;
        return -1;
    }

    TransformChangeDispatch* dispatch = nullptr;
};

TEST_F(TransformChangeDispatchTests, RegistrationStopsAtThirtyTwoSystems)
{
    // The has-changed system already holds one of the 32 bits, which is why the loop below can
    // register 31 more and the next attempt fails.
    ASSERT_NE(dispatch->HasChangedSystemMask(), 0u);
    LogCapture capture;
    std::vector<TransformChangeDispatch::SystemHandle> handles;
    for (int i = 0; i < 31; ++i)
    {
        handles.push_back(dispatch->RegisterSystem(kTransformChangePosition));
        EXPECT_GE(handles.back(), 0);
    }
    // Take also empties the capture, so the entries read after the failing call come from that
    // call alone.
    EXPECT_TRUE(capture.Take().empty());
    EXPECT_EQ(dispatch->RegisterSystem(kTransformChangePosition), -1);
    const std::vector<CapturedLogEntry> entries = capture.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Only up to 32 systems are supported in TransformChangeDispatch");
    EXPECT_EQ(entries[0].mode & kLogModeError, kLogModeError);

    // A released handle is the next one handed out; -1 is accepted.
    TransformChangeDispatch::SystemHandle released = handles[5];
    // UnregisterSystem resets the handle it is given to -1, so the number is copied to released
    // first; the second call below therefore passes -1.
    dispatch->UnregisterSystem(handles[5]);
    EXPECT_EQ(handles[5], -1);
    dispatch->UnregisterSystem(handles[5]);
    EXPECT_EQ(dispatch->RegisterSystem(kTransformChangeScale), released);
    // Shift binds tighter than |, so this is the released bit plus the has-changed bit. The other
    // 30 handles were registered for position and must not appear in the scale mask, and the
    // reused handle must not keep its old kind.
    EXPECT_EQ(dispatch->KindMask(kTransformChangeScale), 1u << released | dispatch->HasChangedSystemMask());
}

TEST_F(TransformChangeDispatchTests, HierarchyDispatchStopsAtThirtyOneSystems)
{
    TransformHierarchyChangeDispatch* hierarchyDispatch = TransformHierarchyChangeDispatch::Get();
    LogCapture capture;
    auto callback = [](const TransformAccess*, int) {};
    // Nothing is registered here beforehand, so the handles are exactly 0 to 30 and the 32nd call
    // gets -1.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(hierarchyDispatch->RegisterSystem(kHierarchyChangeParent, callback), i);
    EXPECT_EQ(hierarchyDispatch->RegisterSystem(kHierarchyChangeParent, callback), -1);
    const std::vector<CapturedLogEntry> entries = capture.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "TransformHierarchyChangeDispatch only supports up to 31 systems");
}

TEST_F(TransformChangeDispatchTests, HasChangedOnlyChangesNeverQueue)
{
    // No system is registered and no interest is set, so the has-changed bit is the only one these
    // writes can raise. The bit is recorded on the node (GetChild(1) is node 2), but it alone must
    // not put the hierarchy in the queue.
    Transform* root = MakeTree(3, false);
    root->WriteLocalPosition(Vector3f(1, 0, 0));
    root->GetChild(1)->WriteLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(root->GetHierarchy()->queuePosition, -1);
    EXPECT_EQ(dispatch->GetQueueLength(), 0u);
    EXPECT_NE(root->GetHierarchy()->changedBits[2] & dispatch->HasChangedSystemMask(), 0u);
}

TEST_F(TransformChangeDispatchTests, WritesFlagOnlyTheKindsTheyChange)
{
    const TransformChangeDispatch::SystemHandle position = dispatch->RegisterSystem(kTransformChangePosition);
    const TransformChangeDispatch::SystemHandle rotation = dispatch->RegisterSystem(kTransformChangeRotation);
    const TransformChangeDispatch::SystemHandle scale = dispatch->RegisterSystem(kTransformChangeScale);
    Transform* root = MakeTree(1, false);
    TransformHierarchy* h = root->GetHierarchy();
    // Both nodes get interest in all three systems, so a bit missing after a write means the write
    // did not count as that kind of change, not that the node was untracked.
    for (int32_t node = 0; node < 2; ++node)
        for (TransformChangeDispatch::SystemHandle s : {position, rotation, scale})
            TransformChangeDispatch::SetNodeInterest(*h, node, s, true);
    const uint32_t p = 1u << position, r = 1u << rotation, sc = 1u << scale;

    struct Case
    {
        void (*write)(Transform&);
        uint32_t expected;
    };
    // A rotation write also counts as a position change and a scale write as all three kinds, on
    // the written node as well as below it. The silent position write must flag the systems just
    // like the normal one.
    const Case cases[] = {
        {[](Transform& t) { t.WriteLocalPosition(Vector3f(1, 0, 0)); }, p},
        {[](Transform& t) { t.WriteLocalRotation(Quaternionf(0, 1, 0, 1)); }, p | r},
        {[](Transform& t) { t.WriteLocalScale(Vector3f(1, 2, 1)); }, p | r | sc},
        {[](Transform& t) { t.WriteLocalPositionSilently(Vector3f(3, 0, 0)); }, p},
    };
    for (const Case& c : cases)
    {
        // Bits accumulate until a system reads them, so both the node bits and the hierarchy's
        // summary are zeroed to isolate the effect of one write.
        h->changedBits[0] = h->changedBits[1] = 0;
        h->changedSystems = 0;
        c.write(*root);
        // Masked to the three test systems because changedBits also carries the has-changed bit.
        EXPECT_EQ(h->changedBits[0] & (p | r | sc), c.expected);
        EXPECT_EQ(h->changedBits[1] & (p | r | sc), c.expected) << "the subtree is flagged too";
        EXPECT_EQ(h->changedSystems & (p | r | sc), c.expected);
    }
    // The silent write queued nothing it had not queued before and left its pending bit.
    EXPECT_EQ(h->pendingMessageBits[0], kTransformChangedPosition);
}

// Traces the message argument: 0x01 is position, 0x02 rotation, and 0x10 marks a node that changed
// only through an ancestor. Pending bits of a node are merged into its own message and into those
// of its descendants.
TEST_F(TransformChangeDispatchTests, ChangeMessagesCarryAncestorAndPendingBits)
{
    Transform* root = Make(nullptr, true);
    Transform* child = Make(root, true);
    Transform* grandchild = Make(child, true);
    root->EnsureHierarchy();
    TransformHierarchy* h = root->GetHierarchy();

    messages.clear();
    root->WriteLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(ChangedArgumentFor(root), 0x01);
    EXPECT_EQ(ChangedArgumentFor(child), 0x11);
    EXPECT_EQ(ChangedArgumentFor(grandchild), 0x11);

    // A child with its own pending rotation loses the "ancestor only" bit.
    messages.clear();
    // Set by hand to stand for an earlier silent rotation of the child. The child then gets 0x01 |
    // 0x02 = 0x03 without 0x10, since it has a change of its own, while the grandchild inherits
    // both bits and keeps 0x10, giving 0x13.
    h->pendingMessageBits[1] = kTransformChangedRotation;
    root->WriteLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(ChangedArgumentFor(child), 0x03);
    EXPECT_EQ(ChangedArgumentFor(grandchild), 0x13);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(h->pendingMessageBits[i], 0);
}

// A chain of three nodes without receivers: there is nobody to tell, yet the pending bits must
// still be used up, or they would show in the argument of some later message.
TEST_F(TransformChangeDispatchTests, MarkChangedWithoutReceiversClearsPendingBits)
{
    Transform* root = MakeTree(2, true);
    TransformHierarchy* h = root->GetHierarchy();
    h->pendingMessageBits[1] = 0x02;
    h->pendingMessageBits[2] = 0x08;
    messages.clear();
    root->MarkChanged(kTransformChangedPosition);
    EXPECT_TRUE(messages.empty());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(h->pendingMessageBits[i], 0);
}

// A silent write is only recorded; FlushPendingChanges later delivers both the messages and the
// queue entry it held back.
TEST_F(TransformChangeDispatchTests, FlushSendsWhatSilentWritesLeftPending)
{
    Transform* root = Make();
    Transform* a = Make(root, true);
    Transform* b = Make(root, true);
    Transform* bChild = Make(b, true);
    root->EnsureHierarchy();
    const TransformChangeDispatch::SystemHandle system = dispatch->RegisterSystem(kTransformChangeRotation);
    TransformChangeDispatch::SetNodeInterest(*root->GetHierarchy(), b->GetNodeIndex(), system, true);
    messages.clear();

    b->WriteLocalRotationSilently(Quaternionf(0, 0, 1, 1));
    EXPECT_TRUE(messages.empty());
    // The rotation system does track b, so staying out of the queue here is due to the write being
    // silent and not to missing interest.
    EXPECT_EQ(root->GetHierarchy()->queuePosition, -1);

    // Starting at the root, only b has something pending. Sibling a gets no message; b gets 0x40
    // for animation plus its rotation 0x02, without the position bit passed in; bChild gets the
    // same bits plus 0x11, position through an ancestor, so 0x53 in all.
    root->FlushPendingChanges(kTransformChangedByAnimation | kTransformChangedPosition);
    EXPECT_EQ(ChangedArgumentFor(a), -1);
    EXPECT_EQ(ChangedArgumentFor(b), 0x42);
    EXPECT_EQ(ChangedArgumentFor(bChild), 0x42 | 0x11);
    EXPECT_EQ(root->GetHierarchy()->queuePosition, 0);
}

// Compares a parallel gather with a separately computed set of changed nodes, then checks that the
// gather consumed one system's changes without touching those of another.
TEST_F(TransformChangeDispatchTests, GatherCollectsEveryChangedNodeOnceInParallel)
{
    InitializeJobSystem(3);
    const TransformChangeDispatch::SystemHandle renderer = dispatch->RegisterSystem(kTransformChangePosition);
    const TransformChangeDispatch::SystemHandle other = dispatch->RegisterSystem(kTransformChangePosition);

    std::vector<Transform*> roots;
    std::set<std::pair<TransformHierarchy*, int32_t>> expected;
    for (int tree = 0; tree < 40; ++tree)
    {
        std::vector<Transform*> nodes;
        // Trees have 41 to 47 nodes, alternating flat and chained. The root write in tree 0 thus
        // changes more nodes than the 32 a batch may hold, and has to be split.
        roots.push_back(MakeTree(tree % 7 + 40, (tree & 1) != 0, &nodes));
        TransformHierarchy* h = roots.back()->GetHierarchy();
        for (Transform* t : nodes)
            TransformChangeDispatch::SetNodeInterest(*h, t->GetNodeIndex(), renderer, true);
        // Every third tree is also tracked by the other system, so it survives the gather.
        if (tree % 3 == 0)
            TransformChangeDispatch::SetNodeInterest(*h, nodes[1]->GetNodeIndex(), other, true);
        // Leaves 8 of the 40 trees tracked but unwritten, so the gather must not report a node
        // merely for having interest.
        if (tree % 5 == 4)
            continue;  // unchanged
        Transform* written = nodes[tree % nodes.size()];
        written->WriteLocalPosition(Vector3f(1, 2, 3));
        // nextIndices links nodes depth first, so a subtree is a run of subtreeSizes nodes
        // starting at its top. In tree 1, a chain of 42 nodes written at nodes[1], the walk
        // inserts 41 entries; in flat tree 2 the written leaf gives one.
        for (int32_t i = written->GetNodeIndex(), k = 0; k < static_cast<int>(h->subtreeSizes[written->GetNodeIndex()]); ++k, i = h->nextIndices[i])
            expected.insert({h, i});
    }
    ExpectQueueConsistent();

    // Shared by callbacks that may run on several job threads at once, hence the mutex around both
    // the flag and the list.
    struct Collected
    {
        std::mutex mutex;
        std::vector<std::pair<TransformHierarchy*, int32_t>> nodes;
        bool batchTooLarge = false;
    } collected;
    dispatch->GatherChanges(renderer, [](void* user, int, const TransformAccess* nodes, int count) {
        Collected& c = *static_cast<Collected*>(user);
        std::lock_guard<std::mutex> lock(c.mutex);
        c.batchTooLarge |= count < 1 || count > 32;
        for (int i = 0; i < count; ++i)
            c.nodes.push_back({nodes[i].hierarchy, nodes[i].index});
    }, &collected);

    EXPECT_FALSE(collected.batchTooLarge);
    // Batches arrive in no fixed order. Sorting pairs gives the same order as the std::set, and
    // unlike a set the vector keeps duplicates, so a node reported twice shows up in the size.
    std::vector<std::pair<TransformHierarchy*, int32_t>> sorted = collected.nodes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.size(), expected.size()) << "no node twice";
    EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), expected.begin(), expected.end()));

    // Only hierarchies with unread changes of the other system stay queued, at their positions.
    ExpectQueueConsistent();
    for (Transform* root : roots)
    {
        TransformHierarchy* h = root->GetHierarchy();
        // Read from the hierarchy instead of derived from the tree number: a tree tracked by the
        // other system has unread changes only if the written subtree includes nodes[1], as in
        // tree 0, where the root was written.
        const bool otherPending = (h->changedSystems & (1u << other)) != 0;
        EXPECT_EQ(h->queuePosition >= 0, otherPending);
    }
    dynamic_array<TransformAccess> again;
    dispatch->GetChangedTransforms(renderer, again);
    EXPECT_EQ(again.size(), 0u);
    // The checks in this test are EXPECTs, so a failed one does not return early and skip this
    // shutdown.
    CleanupJobSystem();
}

TEST_F(TransformChangeDispatchTests, GetChangedTransformsReturnsAndClearsChanges)
{
    const TransformChangeDispatch::SystemHandle system = dispatch->RegisterSystem(kTransformChangeScale);
    std::vector<Transform*> nodes;
    Transform* root = MakeTree(3, false, &nodes);
    TransformHierarchy* h = root->GetHierarchy();
    TransformChangeDispatch::SetNodeInterest(*h, 1, system, true);
    TransformChangeDispatch::SetNodeInterest(*h, 3, system, true);
    EXPECT_TRUE(TransformChangeDispatch::IsNodeTracked(*h, 3, system));
    root->WriteLocalPosition(Vector3f(1, 1, 1));  // not a scale change
    // Flags the whole subtree, but only nodes 1 and 3 have interest, so 0 and 2 must be missing
    // from the result.
    root->WriteLocalScale(Vector3f(2, 2, 2));

    dynamic_array<TransformAccess> out;
    dispatch->GetChangedTransforms(system, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (TransformAccess{h, 1}));
    EXPECT_EQ(out[1], (TransformAccess{h, 3}));
    // No other registered system has unread changes, so reading them takes the hierarchy out of
    // the queue.
    EXPECT_EQ(h->queuePosition, -1);
    dispatch->GetChangedTransforms(system, out);
    EXPECT_EQ(out.size(), 0u);

    // Turning interest off also drops an unread change.
    nodes[1]->WriteLocalScale(Vector3f(3, 3, 3));
    TransformChangeDispatch::SetNodeInterest(*h, 1, system, false);
    dispatch->GetChangedTransforms(system, out);
    EXPECT_EQ(out.size(), 0u);
}

TEST_F(TransformChangeDispatchTests, DestroyedHierarchyLeavesQueue)
{
    const TransformChangeDispatch::SystemHandle system = dispatch->RegisterSystem(kTransformChangePosition);
    std::vector<Transform*> roots;
    for (int i = 0; i < 3; ++i)
    {
        roots.push_back(MakeTree(0, false));
        TransformChangeDispatch::SetNodeInterest(*roots.back()->GetHierarchy(), 0, system, true);
        roots.back()->WriteLocalPosition(Vector3f(1, 0, 0));
    }
    ASSERT_EQ(dispatch->GetQueueLength(), 3u);
    // The queue fills the gap with its last entry instead of shifting: [0, 1, 2] becomes [2, 1].
    // The moved hierarchy must have its queuePosition updated to 0, which the consistency check
    // verifies.
    roots[0]->ReleaseHierarchy();
    EXPECT_EQ(dispatch->GetQueueLength(), 2u);
    EXPECT_EQ(dispatch->GetQueuedHierarchy(0), roots[2]->GetHierarchy());
    ExpectQueueConsistent();

    // Resizing keeps the unread changes queued.
    roots[1]->ResizeHierarchy(8);
    ExpectQueueConsistent();
    dynamic_array<TransformAccess> out;
    dispatch->GetChangedTransforms(system, out);
    EXPECT_EQ(out.size(), 2u);
}

TEST_F(TransformChangeDispatchTests, StructuralChangesReachTrackingSystems)
{
    // Static because the captureless lambdas cannot reach locals of the test; cleared since it
    // outlives a single run. The first number of a pair only tells which of the two callbacks ran,
    // the second is the node count.
    static std::vector<std::pair<uint32_t, int>> calls;
    calls.clear();
    TransformHierarchyChangeDispatch* hierarchyDispatch = TransformHierarchyChangeDispatch::Get();
    TransformHierarchyChangeDispatch::SystemHandle parentWatch = hierarchyDispatch->RegisterSystem(
        kHierarchyChangeParent | kHierarchyChangeStorage, [](const TransformAccess*, int count) { calls.push_back({5, count}); });
    TransformHierarchyChangeDispatch::SystemHandle childWatch = hierarchyDispatch->RegisterSystem(
        kHierarchyChangeChildren, [](const TransformAccess*, int count) { calls.push_back({2, count}); });

    std::vector<Transform*> a;
    Transform* rootA = MakeTree(2, true, &a);
    Transform* rootB = MakeTree(0, false);
    TransformHierarchy* ha = rootA->GetHierarchy();
    for (int32_t i = 0; i < 3; ++i)
    {
        TransformHierarchyChangeDispatch::SetNodeInterest(*ha, i, parentWatch, true);
        TransformHierarchyChangeDispatch::SetNodeInterest(*ha, i, childWatch, true);
    }
    // rootB is tracked by childWatch alone, so gaining a child is reported for it while
    // parentWatch has nothing to report there.
    TransformHierarchyChangeDispatch::SetNodeInterest(*rootB->GetHierarchy(), 0, childWatch, true);

    ASSERT_TRUE(a[1]->SetParent(rootB));
    // Parent and storage for the two moved nodes (their interest moves with them), then children
    // changed for the old father (the root) and for the new parent.
    const std::vector<std::pair<uint32_t, int>> expected = {{5, 2}, {2, 1}, {2, 1}};
    EXPECT_EQ(calls, expected);

    // Larger subtrees than the on-stack record buffer holds.
    std::vector<Transform*> big;
    Transform* bigRoot = MakeTree(199, false, &big);
    for (Transform* t : big)
        TransformHierarchyChangeDispatch::SetNodeInterest(*bigRoot->GetHierarchy(), t->GetNodeIndex(), parentWatch, true);
    calls.clear();
    // Resizing gives the nodes new storage, which parentWatch asked for. All 200 nodes, the root
    // and its 199 children, must come in one call.
    bigRoot->ResizeHierarchy(400);
    EXPECT_EQ(calls, (std::vector<std::pair<uint32_t, int>>{{5, 200}}));

    // Unregistering also sets the handle variable to -1.
    hierarchyDispatch->UnregisterSystem(parentWatch);
    hierarchyDispatch->UnregisterSystem(childWatch);
    EXPECT_EQ(childWatch, -1);
}

// Uses 151 receivers, the root and 150 children, to check that no receiver is dropped in a large
// subtree. The scale write reports 0x0B, which includes position and rotation, and children add
// the ancestor bit for 0x1B.
TEST_F(TransformChangeDispatchTests, EveryReceiverOfALargeSubtreeIsTold)
{
    Transform* root = Make(nullptr, true);
    for (int i = 0; i < 150; ++i)
        Make(root, true);
    root->EnsureHierarchy();
    messages.clear();
    root->WriteLocalScale(Vector3f(2, 2, 2));
    ASSERT_EQ(CountMessages("OnTransformChanged"), 151);
    EXPECT_EQ(ChangedArgumentFor(root), 0x0B);
    EXPECT_EQ(ChangedArgumentFor(root->GetChild(149)), 0x1B);
}
}
