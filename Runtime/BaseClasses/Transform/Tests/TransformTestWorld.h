// Test fixture: owns Transforms, the two change dispatchers and a record of the messages the
// transform code sends, and checks the storage invariants of a tree.
#pragma once
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"

// Transforms made by the tests are never registered with the object registry.
struct TransformDeleter
{
    void operator()(Transform* t) const { DestroyAndFreeObject(t); }
};
// Sole owner of a test's Transform. Other containers and tests hold plain pointers, which stay
// valid until TearDown clears the owners.
typedef std::unique_ptr<Transform, TransformDeleter> OwnedTransform;

inline OwnedTransform MakeUnregisteredTransform()
{
    return OwnedTransform(VELMO_NEW(Transform, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::DeferRegistration));
}

struct SentMessage
{
    Transform* target;
    std::string message;
    int argument;
};

class TransformTestWorld : public ::testing::Test
{
protected:
    // The hook lambdas capture nothing, so they reach the running fixture through this pointer. It
    // is set first in SetUp and cleared last in TearDown, because hooks may run at any point
    // between.
    static TransformTestWorld*& Current()
    {
        static TransformTestWorld* current = nullptr;
        return current;
    }

    void SetUp() override
    {
        Current() = this;
        // The change dispatcher must exist before InitializeClass, which registers its system only
        // if it finds one and otherwise skips that step.
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        Transform::InitializeClass();
        TransformObjectHooks hooks = {};
        hooks.sendMessage = [](Transform& t, const MessageKey& message, int argument) {
            Current()->messages.push_back(SentMessage{&t, message.name, argument});
        };
        hooks.handlesTransformChanged = [](Transform& t) { return Current()->receivers.count(&t) != 0; };
        hooks.activationState = [](Transform& t) {
            auto it = Current()->activationStates.find(&t);
            return it == Current()->activationStates.end() ? 0u : it->second;
        };
        // A Transform without an entry has an empty name. The returned pointer belongs to the map
        // entry, so it holds only until that name is changed or erased.
        hooks.name = [](const Transform& t) {
            auto it = Current()->names.find(&t);
            return it == Current()->names.end() ? "" : it->second.c_str();
        };
        // Only the Transform's own entry is checked: making a parent inactive does not make its
        // children inactive here.
        hooks.isActiveInHierarchy = [](const Transform& t) { return Current()->inactive.count(&t) == 0; };
        // Visits in order of creation and stops as soon as the callback returns true.
        hooks.visitActiveTransforms = [](bool (*visit)(Transform&, void*), void* userData) {
            for (auto& owned : Current()->transforms)
                if (Current()->inactive.count(owned.get()) == 0 && visit(*owned, userData))
                    return;
        };
        // A removal is recorded with a null scene, so tests tell the two kinds of event apart by
        // the last field.
        hooks.removeFromSceneRoots = [](Transform& t) { Current()->sceneEvents.push_back({&t, nullptr, false}); };
        hooks.addToSceneRoots = [](Transform& t, LoadedScene* scene) { Current()->sceneEvents.push_back({&t, scene, true}); };
        SetTransformObjectHooks(&hooks);
    }

    void TearDown() override
    {
        // One call per tree, made through its root at node 0, while the Transforms that the
        // hierarchy points to still exist. The owners are cleared only after that, and
        // CleanupClass runs before the dispatcher it unregisters from is destroyed.
        for (auto& owned : transforms)
            if (owned->GetParent() == nullptr && owned->GetHierarchy() != nullptr && owned->GetNodeIndex() == 0)
                owned->ReleaseHierarchy();
        transforms.clear();
        Transform::CleanupClass();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
        SetTransformObjectHooks(nullptr);
        Current() = nullptr;
    }

    // Links both directions by hand instead of calling SetParent. Link the whole tree first, then
    // call EnsureHierarchy on its root if the test needs storage.
    Transform* Make(Transform* father = nullptr, bool receiver = false)
    {
        transforms.push_back(MakeUnregisteredTransform());
        Transform* t = transforms.back().get();
        if (receiver)
            receivers.insert(t);
        if (father != nullptr)
        {
            father->GetChildrenInternal().push_back(t);
            t->SetParentInternal(father);
        }
        return t;
    }

    // A root with `count` further nodes, each a child of the previous one when chained, else of the root.
    Transform* MakeTree(int count, bool chained, std::vector<Transform*>* nodes = nullptr)
    {
        Transform* root = Make();
        Transform* last = root;
        if (nodes)
            nodes->push_back(root);
        for (int i = 0; i < count; ++i)
        {
            // With a count of 2, chained gives root -> 1 -> 2, and unchained gives two children of
            // the root. The optional list receives the root first, then the nodes in order of
            // creation.
            last = Make(chained ? last : root);
            if (nodes)
                nodes->push_back(last);
        }
        root->EnsureHierarchy();
        return root;
    }

    // Returns the names in the order they were sent, so tests can check sequence as well as
    // presence.
    std::vector<std::string> MessagesTo(const Transform* t) const
    {
        std::vector<std::string> out;
        for (const SentMessage& m : messages)
            if (m.target == t)
                out.push_back(m.message);
        return out;
    }

    int CountMessages(const char* message) const
    {
        int n = 0;
        for (const SentMessage& m : messages)
            n += m.message == message ? 1 : 0;
        return n;
    }

    // The containers below refer to these objects by plain pointer and never own them.
    std::vector<OwnedTransform> transforms;
    std::set<Transform*> receivers;
    std::map<Transform*, uint32_t> activationStates;
    std::vector<SentMessage> messages;
    std::map<const Transform*, std::string> names;
    std::set<const Transform*> inactive;
    struct SceneEvent
    {
        Transform* transform;
        LoadedScene* scene;
        bool added;
    };
    std::vector<SceneEvent> sceneEvents;
};

// Every storage invariant of the tree under root: depth-first order equals the object graph's
// pre-order, parents, subtree sizes, back pointers, and the free list holds every other slot.
inline void ExpectConsistentTree(Transform* root)
{
    TransformHierarchy* h = root->GetHierarchy();
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(root->GetNodeIndex(), 0);
    std::vector<Transform*> preorder;
    std::vector<Transform*> stack{root};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        preorder.push_back(t);
        // Children are pushed last to first so that the first is popped next, which gives
        // pre-order. The test before the decrement also handles a node without children.
        for (size_t i = t->GetChildCount(); i-- > 0;)
            stack.push_back(t->GetChild(i));
    }
    ASSERT_EQ(h->NodeCount(), preorder.size());
    std::set<int32_t> used;
    int32_t node = 0;
    int32_t previous = -1;
    for (Transform* t : preorder)
    {
        // Guards the array reads below if the next links end too early.
        ASSERT_NE(node, -1);
        EXPECT_EQ(t->GetHierarchy(), h);
        EXPECT_EQ(t->GetNodeIndex(), node);
        EXPECT_EQ(h->transforms[node], t);
        EXPECT_EQ(h->previousIndices[node], previous);
        // Pre-order visits parents before children, so the parent's own index has already been
        // checked.
        EXPECT_EQ(h->parentIndices[node], t->GetParent() ? t->GetParent()->GetNodeIndex() : -1);
        // Recounts the subtree from the child lists, independently of the storage. The node counts
        // itself, so a leaf has size 1.
        uint32_t size = 1;
        std::vector<Transform*> sub(t->GetChildren().begin(), t->GetChildren().end());
        while (!sub.empty())
        {
            Transform* s = sub.back();
            sub.pop_back();
            ++size;
            sub.insert(sub.end(), s->GetChildren().begin(), s->GetChildren().end());
        }
        EXPECT_EQ(h->subtreeSizes[node], size);
        used.insert(node);
        previous = node;
        node = h->nextIndices[node];
    }
    EXPECT_EQ(node, -1);
    size_t freeCount = 0;
    previous = -1;
    for (int32_t f = h->firstFree; f != -1; f = h->nextIndices[f])
    {
        EXPECT_EQ(used.count(f), 0u);
        EXPECT_EQ(h->previousIndices[f], previous);
        previous = f;
        // The bound also ends the loop if the free list runs in a circle.
        ASSERT_LE(++freeCount, h->capacity);
    }
    // No slot is both used and free, so this sum proves that none is lost: 3 nodes in a capacity
    // of 8 must leave 5 free.
    EXPECT_EQ(freeCount + used.size(), h->capacity);
}
