/*
 * Checks when DestroyObjectChecked carries out a destroy and when it refuses one. The tests build
 * small trees through the fixture, make the call, and then compare the recorded log text, the
 * instance identifier map and the callback log with what is expected. Objects may be freed by the
 * call, so identifiers are read beforehand and used for the questions asked afterwards. The second
 * fixture also runs the batch delete thread, started after the base set-up and stopped before the
 * base tear-down, and its test waits for that thread to go idle before it goes on using the tree.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

namespace
{
class DestructionTest : public GameObjectFixture
{
protected:
    // Asks by identifier rather than by pointer, so it can be called after the object's memory is
    // gone. Read the identifier before destroying.
    bool Alive(int32_t id) { return GetInstanceIdMap()->Find(id) != nullptr; }
};

// Destroys its own game object again from WillDestroyGameObject.
class ReentrantComponent : public TestComponent
{
public:
    using TestComponent::TestComponent;
    // Runs while the destroy of the owning game object is still on the stack.
    void WillDestroyGameObject() override
    {
        TestComponent::WillDestroyGameObject();
        // Has to be refused: if this nested call were accepted, it would notify the same component
        // again and come back here without end.
        DestroyObjectChecked(GetGameObject(), false);
    }
};
}

TEST_F(DestructionTest, TransformsAreNeverDestroyedAlone)
{
    LogRecorder log;
    GameObject* node = MakeNode("Node");
    DestroyObjectChecked(node->GetTransformComponent(), false);
    // The text names the class and the game object, so a match also proves that the right owner
    // was found.
    EXPECT_EQ(log.Count("Can't destroy Transform component of 'Node'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed."), 1);

    // MakeNode gives a transform along with the game object, but this helper gives a bare object,
    // so the count of 1 below is the RectTransform alone.
    GameObject* rect = MakeGameObject("Rect");
    TestTransform* rectTransform = MakeComponent<TestTransform>("RectTransform");
    rect->AddComponentAtFront(rectTransform);
    DestroyObjectChecked(rectTransform, true);
    // The last sentence says "the RectTransform component" here but "the transform component", in
    // lower case, for a plain Transform. The two texts therefore differ by more than a swapped
    // class name.
    EXPECT_EQ(log.Count("Can't destroy RectTransform component of 'Rect'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed."), 1);
    // A refusal leaves the component attached as well as alive, hence still one on both objects.
    EXPECT_EQ(node->GetComponentCount(), 1u);
    EXPECT_EQ(rect->GetComponentCount(), 1u);
}

TEST_F(DestructionTest, ARequiredComponentStaysUnlessThereAreTwoOfItsClass)
{
    LogRecorder log;
    GameObject* node = MakeNode("Text");
    // This pointer stays valid through the first destroy because that one is refused; after the
    // second only rendererID may be used.
    TestComponent* renderer = Add(node, "MeshRenderer");
    Add(node, "TextMesh");
    const int32_t rendererID = renderer->GetInstanceID();
    DestroyObjectChecked(renderer, false);
    EXPECT_EQ(log.Count("Can't remove MeshRenderer because TextMesh depends on it"), 1);
    EXPECT_TRUE(Alive(rendererID));

    // A second MeshRenderer still satisfies TextMesh, so the first may go. The node then has a
    // transform, two renderers and a TextMesh, 4 components, and 3 remain after the removal.
    Add(node, "MeshRenderer");
    DestroyObjectChecked(renderer, false);
    EXPECT_FALSE(Alive(rendererID));
    EXPECT_EQ(node->GetComponentCount(), 3u);
}

TEST_F(DestructionTest, GuardedCallbacksRefuseAndADelayedDestroySucceedsLater)
{
    LogRecorder log;
    GameObject* node = MakeNode("Guarded");
    TestComponent* box = Add(node, "BoxCollider");
    const int32_t id = box->GetInstanceID();
    // The exchange returns the flags that were set before, which are put back below instead of
    // being reset to zero.
    const uint32_t previous = ExchangeObjectGuardFlags(kObjectGuardForbidImmediateDestroy);
    DestroyObjectChecked(box, false);
    DestroyObjectChecked(node, false);
    // Restored before the ASSERT below, which leaves the test body on failure and would otherwise
    // let the flag reach later tests.
    ExchangeObjectGuardFlags(previous);
    // Components and game objects have their own wording, so one refused call of each kind gives a
    // count of 1 for each text.
    EXPECT_EQ(log.Count("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."), 1);
    EXPECT_EQ(log.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."), 1);
    ASSERT_TRUE(Alive(id));

    DestroyObjectChecked(box, false);  // what the delayed destroy does once the callback is over
    EXPECT_FALSE(Alive(id));
}

TEST_F(DestructionTest, AHierarchyGoesInOnePostOrderBatchUnregisteredBeforeReturn)
{
    GameObject* root = MakeNode("Root");
    Add(root, "BoxCollider");
    // An active tree makes the destroy deactivate it first, which the check of the callback log at
    // the end relies on.
    root->Activate();
    std::vector<int32_t> ids;
    std::vector<GameObject*> children;
    for (const char* name : {"A", "B", "C"})
    {
        GameObject* child = MakeNode(name, root);
        Add(child, "BoxCollider");
        children.push_back(child);
    }
    // Expected batch order: each child's components then the child, then the root's.
    std::vector<int32_t> expected;
    // The order must be written down before the destroy, since the components and children can't
    // be read afterwards.
    for (GameObject* child : children)
    {
        for (size_t i = 0; i < child->GetComponentCount(); ++i)
            expected.push_back(child->GetComponentAtIndex(i)->GetInstanceID());
        expected.push_back(child->GetInstanceID());
    }
    for (size_t i = 0; i < root->GetComponentCount(); ++i)
        expected.push_back(root->GetComponentAtIndex(i)->GetInstanceID());
    expected.push_back(root->GetInstanceID());
    // Four game objects, each with a transform and a BoxCollider, give 4 * 3 = 12 identifiers.
    ASSERT_EQ(expected.size(), 12u);

    // Static because the event callback is a plain function pointer, so the lambda can't capture.
    // It is cleared because its content outlasts one run of the test.
    static std::vector<int32_t> order;
    order.clear();
    // The user data holds the identifier itself, not an address. Going through intptr_t both ways
    // keeps negative identifiers intact.
    auto record = [](void* userData, Object*, int event) {
        if (event == kObjectEventWillDestroy)
            order.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(userData)));
    };
    for (int32_t id : expected)
        Object::AddEvent(GetInstanceIdMap()->Find(id), record, reinterpret_cast<void*>(static_cast<intptr_t>(id)));

    // Drops what building and activating the tree logged, so that the last entry belongs to the
    // destroy.
    CallLog().clear();
    DestroyObjectChecked(root, false);
    // Comparing whole vectors also proves that each object was told once: a repeat or a gap would
    // change the length.
    EXPECT_EQ(order, expected);
    for (int32_t id : expected)
        EXPECT_FALSE(Alive(id));
    // Deactivation (children first) came before the pre-order WillDestroy walk.
    ASSERT_FALSE(CallLog().empty());
    // The walk visits Root, A, B, C, so C's collider comes last. A deactivation after the walk
    // would have taken this place.
    EXPECT_EQ(CallLog().back(), "C.BoxCollider:WillDestroy");
}

TEST_F(DestructionTest, DestroyingAgainWhileInProgressIsRefused)
{
    LogRecorder log;
    GameObject* node = MakeNode("Twice");
    ReentrantComponent* component = MakeComponent<ReentrantComponent>("BoxCollider");
    node->AddComponentInternal(component);
    const int32_t id = node->GetInstanceID();
    DestroyObjectChecked(node, false);
    // The count of 1 is the nested call from the component. The outer call still finishes, as the
    // next check shows.
    EXPECT_EQ(log.Count("Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."), 1);
    EXPECT_FALSE(Alive(id));
}

TEST_F(DestructionTest, ASubtreeMidActivationIsRefusedWholeAndNothingDetached)
{
    LogRecorder log;
    GameObject* root = MakeNode("Root");
    GameObject* child = MakeNode("Child", root);
    GameObject* grandchild = MakeNode("Grandchild", child);
    // A component whose deactivation callback destroys the root while the grandchild is mid-walk.
    class DestroyRootOnDeactivate : public TestComponent
    {
    public:
        using TestComponent::TestComponent;
        void OnDeactivated(int mode) override
        {
            TestComponent::OnDeactivated(mode);
            // With no target the callback does nothing extra, so activating the tree and later
            // deactivations don't start a destroy.
            if (target != nullptr)
                DestroyObjectChecked(target, false);
        }
        GameObject* target = nullptr;
    };
    DestroyRootOnDeactivate* trigger = MakeComponent<DestroyRootOnDeactivate>("BoxCollider");
    grandchild->AddComponentInternal(trigger);
    for (GameObject* gameObject : {root, child, grandchild})
        gameObject->Activate();
    trigger->target = root;
    grandchild->SetActive(false);  // only the grandchild walks; the root itself is idle
    trigger->target = nullptr;
    EXPECT_EQ(log.Count("Cannot destroy GameObject while it is being activated or deactivated."), 1);
    // The entry carries the grandchild, the object that is in the middle of its walk, and not the
    // root that was passed in. The check has to look through the whole subtree to find it.
    EXPECT_EQ(log.entries.back().instanceID, grandchild->GetInstanceID());
    EXPECT_TRUE(Alive(root->GetInstanceID()));
    EXPECT_EQ(TransformOf(grandchild)->parent, TransformOf(child));
    EXPECT_EQ(TransformOf(child)->parent, TransformOf(root));
    // The refusal comes before the root is marked, so no half-started destroy is left behind.
    EXPECT_FALSE(root->IsBeingDestroyed());
}

TEST_F(DestructionTest, DestructionForbiddenByHideFlagIsReported)
{
    LogRecorder log;
    GameObject* node = MakeNode("Keep");
    node->ApplyHideFlags(64);
    // The question itself writes the log line; no destroy is attempted in this test.
    EXPECT_FALSE(IsDestroyAllowed(node));
    EXPECT_EQ(log.Count("Destroying object \"Keep\" is not allowed at this time."), 1);
    EXPECT_EQ(log.entries.back().instanceID, node->GetInstanceID());
    // Null counts as allowed.
    EXPECT_TRUE(IsDestroyAllowed(nullptr));
}

namespace
{
class RealTransformDestructionTest : public GameObjectFixture
{
protected:
    RealTransformDestructionTest() : GameObjectFixture(true) {}
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        // Started last and stopped first, so the thread runs only while the things made by the
        // base fixture exist.
        StartBatchDeleteThread();
    }
    void TearDown() override
    {
        StopBatchDeleteThread();
        GameObjectFixture::TearDown();
    }
};
}

TEST_F(RealTransformDestructionTest, ADestroyedSubtreeLeavesItsParentAndIsFreedOnTheBatchThread)
{
    GameObject* root = MakeNode("Root");
    GameObject* child = MakeNode("Child", root);
    GameObject* sibling = MakeNode("Sibling", root);
    GameObject* grandchild = MakeNode("Grandchild", child);
    root->Activate();
    const int32_t childID = child->GetInstanceID();
    const int32_t grandchildID = grandchild->GetInstanceID();
    DestroyObjectChecked(child, false);
    // Checked before the wait below: the identifiers must be gone when the call returns, even if
    // the memory is freed later on the thread.
    EXPECT_EQ(GetInstanceIdMap()->Find(childID), nullptr);
    EXPECT_EQ(GetInstanceIdMap()->Find(grandchildID), nullptr);
    Transform* rootTransform = static_cast<Transform*>(root->GetTransformComponent());
    // Child was at index 0 and Sibling at 1. After the removal one entry is left and Sibling has
    // moved to 0.
    ASSERT_EQ(TransformChildCount(*rootTransform), 1u);
    EXPECT_EQ(TransformChildAt(*rootTransform, 0), sibling->GetTransformComponent());
    // Lets the frees finish first, so that the new node is attached to a tree whose destroyed part
    // is really gone.
    WaitForBatchDeleteIdle();
    // The remaining tree still works after the slots were freed.
    GameObject* later = MakeNode("Later", sibling);
    EXPECT_EQ(TransformParentOf(*later->GetTransformComponent()), sibling->GetTransformComponent());
}
