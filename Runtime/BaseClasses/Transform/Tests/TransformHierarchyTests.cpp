/*
 * Checks the node storage that the transforms of one tree share: how it is built from the stored
 * pose and links, grown, split and released, and how its slots are reused. Tests build small
 * trees, edit them through SetParent, SetSiblingIndex or detaching, and then compare the Transform
 * links with the index arrays through ExpectConsistentTree. Slots stay where they are when nodes
 * leave, so capacity, node count and free list are checked apart from each other. Messages, scene
 * root events and structural callbacks are recorded on the side and compared too.
 */
#include <gtest/gtest.h>
#include <random>
#include "Runtime/BaseClasses/Transform/Tests/TransformTestWorld.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
// Adds nothing to the shared fixture; it exists so that these tests form a suite of their own.
class TransformHierarchyTests : public TransformTestWorld
{
};

TEST_F(TransformHierarchyTests, LoneTransformGetsOneSlotHierarchy)
{
    Transform* t = Make();
    t->EnsureHierarchy();
    TransformHierarchy* h = t->GetHierarchy();
    ASSERT_NE(h, nullptr);
    // Capacity matches the single node exactly, which is why the free list below is empty (-1).
    EXPECT_EQ(h->capacity, 1u);
    EXPECT_EQ(t->GetNodeIndex(), 0);
    EXPECT_EQ(h->parentIndices[0], -1);
    EXPECT_EQ(h->subtreeSizes[0], 1u);
    EXPECT_EQ(h->firstFree, -1);
    EXPECT_EQ(h->queuePosition, -1);
}

TEST_F(TransformHierarchyTests, RebuildLaysOutTreeDepthFirstFromSerializedPose)
{
    // root { a { a1, a2 }, b }
    Transform* root = Make();
    Transform* a = Make(root);
    Transform* a1 = Make(a, true);
    Transform* a2 = Make(a);
    Transform* b = Make(root);
    // Set on the stored fields before any storage exists, so the rebuild has to pick these values
    // up.
    a2->m_LocalPosition = Vector3f(1, 2, 3);
    a2->m_LocalScale = Vector3f(2, 2, 2);
    b->EnsureHierarchy();  // from any member of the tree

    TransformHierarchy* h = root->GetHierarchy();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->capacity, 5u);
    const Transform* expected[] = {root, a, a1, a2, b};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(h->transforms[i], expected[i]) << i;
    // Slots follow depth-first order: root 0, a 1, a1 2, a2 3, b 4. Both children of a therefore
    // name parent 1, b names 0, and a's subtree size is 3, counting itself.
    const int32_t parents[] = {-1, 0, 1, 1, 0};
    const uint32_t sizes[] = {5, 3, 1, 1, 1};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(h->parentIndices[i], parents[i]) << i;
        EXPECT_EQ(h->subtreeSizes[i], sizes[i]) << i;
    }
    EXPECT_EQ(h->localTRS[3].position, Vector3f(1, 2, 3));
    EXPECT_EQ(h->localTRS[3].positionPad, 0.0f);
    // The uniform scale (2, 2, 2) is classed as 1; the release test below gets 2 for the
    // non-uniform scale (1, 2, 3).
    EXPECT_EQ(h->transformTypes[3], 1u);
    EXPECT_TRUE(h->IsMessageReceiver(2));
    EXPECT_FALSE(h->IsMessageReceiver(3));
    const uint32_t hasChanged = TransformChangeDispatch::Get()->HasChangedSystemMask();
    // A fresh node starts out both changed and tracked for the has-changed system, and for no
    // other.
    EXPECT_EQ(h->changedBits[4], hasChanged);
    EXPECT_EQ(h->interestBits[4], hasChanged);
    ExpectConsistentTree(root);
}

TEST_F(TransformHierarchyTests, ParentingAcrossHierarchiesGrowsDestinationToTwiceTheNeed)
{
    Transform* big = MakeTree(4, false);    // 5 nodes, capacity 5
    Transform* small = MakeTree(2, true);   // 3 nodes
    ASSERT_EQ(big->GetHierarchy()->capacity, 5u);
    Transform* target = big->GetChild(1);

    // The destination holds 5 nodes and needs room for 3 more, so it grows to 2 * (5 + 3) = 16.
    // One more node makes 9, which fits without another resize.
    ASSERT_TRUE(small->SetParent(target, Transform::kLocalPositionStays));
    EXPECT_EQ(big->GetHierarchy()->capacity, 16u);
    EXPECT_EQ(small->GetHierarchy(), big->GetHierarchy());
    EXPECT_EQ(target->GetChild(target->GetChildCount() - 1), small);
    ExpectConsistentTree(big);

    // No growth while the nodes fit.
    Transform* extra = MakeTree(0, false);
    ASSERT_TRUE(extra->SetParent(big, Transform::kLocalPositionStays));
    EXPECT_EQ(big->GetHierarchy()->capacity, 16u);
    ExpectConsistentTree(big);
}

TEST_F(TransformHierarchyTests, FreedSlotsAreReusedFirst)
{
    std::vector<Transform*> nodes;
    Transform* root = MakeTree(5, false, &nodes);  // slots 0..5
    // Adds free slots 6 to 11 behind the six used ones, so the test can tell a reused hole from
    // untouched space.
    root->ResizeHierarchy(12);
    ExpectConsistentTree(root);
    TransformHierarchy* h = root->GetHierarchy();

    // Move out node 2 (slot 2), making it a root of its own with exactly one slot.
    Transform* leaving = nodes[2];
    // Slot 2 goes to the head of the free list and the old storage keeps its capacity of 12; only
    // the leaving node moves to new storage.
    ASSERT_TRUE(leaving->SetParent(nullptr, Transform::kLocalPositionStays));
    EXPECT_EQ(leaving->GetHierarchy()->capacity, 1u);
    EXPECT_EQ(h->capacity, 12u);
    EXPECT_EQ(h->firstFree, 2);
    ExpectConsistentTree(root);
    ExpectConsistentTree(leaving);

    Transform* incoming = MakeTree(1, false);  // 2 nodes
    ASSERT_TRUE(incoming->SetParent(nodes[4], Transform::kLocalPositionStays));
    // The two incoming nodes take the hole at 2 first and then 6, the next free slot. A subtree's
    // slots need not be adjacent; the links carry the order.
    EXPECT_EQ(incoming->GetNodeIndex(), 2);
    EXPECT_EQ(incoming->GetChild(0)->GetNodeIndex(), 6);
    ExpectConsistentTree(root);
}

TEST_F(TransformHierarchyTests, ChildBecomingRootGetsHierarchyOfItsSubtreeSize)
{
    std::vector<Transform*> nodes;
    Transform* root = MakeTree(4, true, &nodes);  // chain of 5
    Transform* middle = nodes[2];
    middle->WriteLocalPosition(Vector3f(5, 0, 0));
    const Vector3f worldBefore = nodes[4]->ComputeWorldPosition();

    // The upper three nodes of the chain's lower part move out into storage of exactly that size,
    // while the old one keeps capacity 5 with 2 nodes left. With the default mode the world
    // position must survive losing the parents.
    ASSERT_TRUE(middle->SetParent(nullptr));
    EXPECT_EQ(middle->GetHierarchy()->capacity, 3u);
    EXPECT_EQ(root->GetHierarchy()->capacity, 5u);
    EXPECT_EQ(root->GetHierarchy()->NodeCount(), 2u);
    EXPECT_EQ(nodes[4]->ComputeWorldPosition(), worldBefore);
    ExpectConsistentTree(root);
    ExpectConsistentTree(middle);
}

TEST_F(TransformHierarchyTests, SetParentRefusesCyclesAndAcceptsCurrentFatherSilently)
{
    std::vector<Transform*> nodes;
    Transform* root = MakeTree(3, true, &nodes);
    messages.clear();

    // The node already has this father, so the call succeeds without doing or sending anything.
    // The next two fail: nodes[3] lies below nodes[1], and a node cannot be its own parent.
    EXPECT_TRUE(nodes[2]->SetParent(nodes[1]));
    EXPECT_FALSE(nodes[1]->SetParent(nodes[3]));
    EXPECT_FALSE(nodes[1]->SetParent(nodes[1]));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(nodes[1]->GetParent(), root);
    ExpectConsistentTree(root);
}

TEST_F(TransformHierarchyTests, SetParentRefusesDuringDestructionAndActivation)
{
    Transform* a = MakeTree(0, false);
    Transform* b = MakeTree(0, false);
    activationStates[b] = kGameObjectBeingDestroyed;
    EXPECT_FALSE(a->SetParent(b));

    // Another state of the parent that blocks the change. Output is captured from here on, so the
    // text is tied to this call and not to the refusal above.
    activationStates[b] = 0x01;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(a->SetParent(b));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cannot change GameObject hierarchy while activating or deactivating the parent."), std::string::npos);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TransformHierarchyTests, SetParentSendsItsMessagesInOrder)
{
    Transform* oldFather = MakeTree(1, false);
    Transform* mover = oldFather->GetChild(0);
    Transform* newFather = MakeTree(0, false);
    // Drops whatever building the trees recorded, so the sequence starts with SetParent.
    messages.clear();

    ASSERT_TRUE(mover->SetParent(newFather));
    std::vector<std::string> sequence;
    // Tags each message with its receiver; anything other than the mover or the old father is
    // labelled as new.
    for (const SentMessage& m : messages)
        sequence.push_back(m.message + (m.target == mover ? ":mover" : m.target == oldFather ? ":old" : ":new"));
    const std::vector<std::string> expected = {
        "OnBeforeTransformParentChanged:mover", "OnTransformParentChanged:mover",
        "OnTransformChildrenChanged:old", "OnTransformChildrenChanged:new"};
    EXPECT_EQ(sequence, expected);
}

TEST_F(TransformHierarchyTests, SetSiblingIndexReordersChildrenAndNodes)
{
    struct Case
    {
        int moving;
        int index;
        std::vector<int> order;
    };
    // The index is the final position after the child is taken out: moving 1 to 2 turns [0, 2, 3]
    // into [0, 2, 1, 3]. Both -1 and an index past the end mean last.
    const Case cases[] = {
        {0, -1, {1, 2, 3, 0}},
        {0, 99, {1, 2, 3, 0}},
        {3, 0, {3, 0, 1, 2}},
        {1, 2, {0, 2, 1, 3}},
        {2, 2, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        Transform* root = MakeTree(4, false);
        // A copy, because SetSiblingIndex reorders the root's own list while the expected orders
        // refer to the initial one.
        std::vector<Transform*> children(root->GetChildren().begin(), root->GetChildren().end());
        Make(children[1]);  // a grandchild moves with its parent
        // Make links the grandchild after the storage was built, so a rebuild is needed to give it
        // a node.
        root->RebuildHierarchy();
        messages.clear();

        children[c.moving]->SetSiblingIndex(c.index);
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(root->GetChild(i), children[c.order[i]]) << "moving " << c.moving << " to " << c.index;
        ExpectConsistentTree(root);
        const bool moved = c.order != std::vector<int>{0, 1, 2, 3};
        // The father hears of a real move once, and of a request for the current index not at all.
        EXPECT_EQ(MessagesTo(root).size(), moved ? 1u : 0u);
    }
}

TEST_F(TransformHierarchyTests, DetachForDestroyFreesSubtreeAndTellsFatherOnce)
{
    std::vector<Transform*> nodes;
    Transform* root = MakeTree(2, false, &nodes);
    Transform* doomed = nodes[1];
    Make(doomed);
    Make(doomed);
    root->RebuildHierarchy();
    ASSERT_EQ(root->GetHierarchy()->NodeCount(), 5u);

    // Static so that the captureless callback can count into them, and zeroed by hand because they
    // keep their values between runs.
    static int destroyingCalls;
    static int destroyingNodes;
    destroyingCalls = destroyingNodes = 0;
    TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get();
    TransformHierarchyChangeDispatch::SystemHandle system = dispatch->RegisterSystem(
        kHierarchyChangeDestroying, [](const TransformAccess*, int count) { ++destroyingCalls; destroyingNodes += count; });
    TransformHierarchy* h = root->GetHierarchy();
    // All five nodes are tracked, so the expected count of 3 shows that just the doomed node and
    // its two children are reported, in a single call.
    for (int32_t i = 0; i < 5; ++i)
        TransformHierarchyChangeDispatch::SetNodeInterest(*h, i, system, true);
    messages.clear();

    doomed->DetachForDestroy();
    EXPECT_EQ(h->NodeCount(), 2u);
    EXPECT_EQ(root->GetChildCount(), 1u);
    // The total over all receivers is 1, so the doomed nodes are not told about losing each other.
    EXPECT_EQ(CountMessages("OnTransformChildrenChanged"), 1);
    EXPECT_EQ(MessagesTo(root), std::vector<std::string>{"OnTransformChildrenChanged"});
    EXPECT_EQ(destroyingCalls, 1);
    EXPECT_EQ(destroyingNodes, 3);
    ExpectConsistentTree(root);
    dispatch->UnregisterSystem(system);
}

TEST_F(TransformHierarchyTests, ReleaseHierarchyWritesLivePoseBack)
{
    Transform* root = MakeTree(1, false);
    Transform* child = root->GetChild(0);
    child->WriteLocalPosition(Vector3f(4, 5, 6));
    child->WriteLocalScale(Vector3f(1, 2, 3));
    // Live values sit in the shared storage, so they must be written to the stored fields before
    // it goes; rebuilding below reads them back from there.
    root->ReleaseHierarchy();
    EXPECT_EQ(child->GetHierarchy(), nullptr);
    EXPECT_EQ(child->m_LocalPosition, Vector3f(4, 5, 6));
    EXPECT_EQ(child->m_LocalScale, Vector3f(1, 2, 3));

    root->EnsureHierarchy();
    EXPECT_EQ(child->ReadLocalPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(child->GetHierarchy()->transformTypes[1], 2u);
}

TEST_F(TransformHierarchyTests, RandomEditsKeepEveryTreeConsistent)
{
    // A fixed seed lets a failing step be repeated with the same build.
    std::mt19937 random(1234);
    std::vector<Transform*> all;
    for (int i = 0; i < 24; ++i)
    {
        Transform* t = Make();
        t->EnsureHierarchy();
        all.push_back(t);
    }
    for (int step = 0; step < 400; ++step)
    {
        // A quarter of the steps make a node a root, a quarter reorder with an index from -1 to 3,
        // and half pick a random parent. That parent can be the node itself or a descendant, so
        // some calls are refused; the result is ignored because a refusal must leave the trees
        // consistent too.
        Transform* t = all[random() % all.size()];
        const int action = random() % 4;
        if (action == 0)
            t->SetParent(nullptr, (random() & 1) ? Transform::kWorldPositionStays : Transform::kLocalPositionStays);
        else if (action == 1)
            t->SetSiblingIndex(static_cast<int>(random() % 5) - 1);
        else
            t->SetParent(all[random() % all.size()], (random() & 1) ? Transform::kWorldPositionStays : Transform::kLocalPositionStays);
        for (Transform* x : all)
        {
            if (x->GetParent() == nullptr)
                ExpectConsistentTree(x);
            EXPECT_EQ(x->GetHierarchy(), x->GetRoot()->GetHierarchy());
        }
        // Stops at the first step that breaks something, since later edits would only pile more
        // failures onto a damaged tree.
        if (HasFailure())
            FAIL() << "after step " << step;
    }
}

TEST_F(TransformHierarchyTests, RootsLeaveAndJoinSceneRootLists)
{
    Transform* father = MakeTree(1, false);
    Transform* child = father->GetChild(0);
    Transform* loner = MakeTree(0, false);

    // Gaining a parent takes a transform off the scene's root list and losing it adds one, so the
    // two moves give one removal and one addition, in that order.
    ASSERT_TRUE(loner->SetParent(father));
    ASSERT_TRUE(child->SetParent(nullptr));
    ASSERT_EQ(sceneEvents.size(), 2u);
    EXPECT_EQ(sceneEvents[0].transform, loner);
    EXPECT_FALSE(sceneEvents[0].added);
    EXPECT_EQ(sceneEvents[1].transform, child);
    EXPECT_TRUE(sceneEvents[1].added);
}

TEST_F(TransformHierarchyTests, ClonedNodesStartTrackedAndAdoptTheirCopies)
{
    // source: root { a { c }, b }
    Transform* root = Make();
    Transform* a = Make(root);
    Make(a);
    Make(root);
    root->EnsureHierarchy();
    TransformHierarchy* source = root->GetHierarchy();
    // Marks the source node as tracked for structural changes, to show below that this interest
    // does not carry over to the copy.
    source->hierarchyInterestBits[1] = 0x4;
    a->WriteLocalPosition(Vector3f(7, 0, 0));

    const uint32_t tracking = TransformChangeDispatch::Get()->HasChangedSystemMask();
    // Sized to the node count, so the copy has no free slots left and firstFree ends at -1.
    TransformHierarchy* copy = TransformHierarchy::Create(source->NodeCount(), kMemBaseObject);
    TransformHierarchy::CopyNodesFrom(*source, 0, *copy, tracking, true);
    EXPECT_EQ(copy->firstFree, -1);
    EXPECT_EQ(copy->localTRS[1].position, Vector3f(7, 0, 0));
    EXPECT_EQ(copy->changedBits[1], tracking);
    EXPECT_EQ(copy->interestBits[1], tracking);
    EXPECT_EQ(copy->hierarchyInterestBits[1], 0u);

    // What cloning does around the copy: new Transforms in the slots, parents from the source.
    Transform* sourceOfSlot[4];
    int32_t slotOfSource[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        // After the copy the slots still point at the source's Transforms. They must be saved
        // before being replaced, since adoption needs both maps: slot to source Transform, and
        // source node index to slot.
        sourceOfSlot[i] = copy->transforms[i];
        slotOfSource[sourceOfSlot[i]->GetNodeIndex()] = i;
        copy->transforms[i] = Make();
        // Parent indices can be taken over unchanged because the source was freshly built, so both
        // storages number the nodes root 0, a 1, c 2, b 3.
        copy->parentIndices[i] = source->parentIndices[i];
    }
    TransformHierarchy::AdoptClonedTransforms(*copy, sourceOfSlot, slotOfSource, 0);
    Transform* clone = copy->transforms[0];
    EXPECT_EQ(clone->GetParent(), nullptr);
    ASSERT_EQ(clone->GetChildCount(), 2u);
    EXPECT_EQ(clone->GetChild(0), copy->transforms[1]);
    EXPECT_EQ(clone->GetChild(1), copy->transforms[3]);
    EXPECT_EQ(copy->transforms[2]->GetParent(), copy->transforms[1]);
    ExpectConsistentTree(clone);
    EXPECT_EQ(clone->GetChild(0)->ReadLocalPosition(), Vector3f(7, 0, 0));
}

TEST_F(TransformHierarchyTests, CopyIntoFullHierarchyIsRefused)
{
    Transform* full = MakeTree(2, false);
    Transform* other = MakeTree(1, false);
    // Starts at 0 so that the -1 checked below proves the failed call wrote it.
    int32_t first = 0, last = 0;
    LogCapture capture;
    // The destination has three nodes in three slots, so the two incoming ones have no room. The
    // copy does not grow it but fails with one log entry, and the destination must remain intact.
    EXPECT_FALSE(TransformHierarchy::CopySubtreeInto(*other->GetHierarchy(), 0, *full->GetHierarchy(), first, last, 0, false));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(capture.Take().size(), 1u);
    ExpectConsistentTree(full);
}
}
