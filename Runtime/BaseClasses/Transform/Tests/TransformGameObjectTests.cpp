#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

namespace
{
// Transforms on real, registered game objects: the game objects see the tree through the
// transform module's hooks, and the transforms reach names through their game objects.
class TransformGameObjectTests : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitializeObjectModule();
        RegisterNativeClassList();
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
    }
    static void TearDownTestSuite() { CleanupObjectModule(); }

    void SetUp() override
    {
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        Transform::InitializeClass();
    }

    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DeleteObjectNow(*it);
        Transform::CleanupClass();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }

    Transform* MakeNode(const char* name)
    {
        GameObject* gameObject = VELMO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(gameObject);
        gameObject->RestoreDefaults();
        gameObject->SetObjectName(name);
        gameObject->PostLoad(4);
        Transform* transform = VELMO_NEW(Transform, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(transform);
        gameObject->AddComponentAtFront(transform);
        transform->EnsureHierarchy();
        m_Objects.push_back(gameObject);
        m_Objects.push_back(transform);
        return transform;
    }

    std::vector<Object*> m_Objects;
};

TEST_F(TransformGameObjectTests, GameObjectsSeeTheTransformTree)
{
    Transform* parent = MakeNode("parent");
    Transform* child = MakeNode("child");
    ASSERT_EQ(parent->GetGameObject()->GetTransformComponent(), parent);

    ASSERT_TRUE(child->SetParent(parent));
    EXPECT_EQ(TransformParentOf(*child), parent);
    ASSERT_EQ(TransformChildCount(*parent), 1u);
    EXPECT_EQ(TransformChildAt(*parent, 0), child);
    EXPECT_EQ(parent->Find("child"), child);
    EXPECT_EQ(child->GetHierarchy(), parent->GetHierarchy());
}

TEST_F(TransformGameObjectTests, ReplacementTakesOverPlaceAndNode)
{
    Transform* parent = MakeNode("parent");
    Transform* middle = MakeNode("middle");
    Transform* below = MakeNode("below");
    ASSERT_TRUE(middle->SetParent(parent));
    ASSERT_TRUE(below->SetParent(middle));
    middle->WriteLocalPosition(Vector3f(1, 2, 3));

    Transform* keeper = VELMO_NEW(Transform, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(keeper);
    m_Objects.push_back(keeper);
    GetGameObjectHierarchyHooks().takeOverPlace(*keeper, *middle, true);

    EXPECT_EQ(parent->GetChild(0), keeper);
    EXPECT_EQ(below->GetParent(), keeper);
    EXPECT_EQ(middle->GetChildCount(), 0u);
    EXPECT_EQ(middle->GetHierarchy(), nullptr);
    EXPECT_EQ(keeper->GetHierarchy(), parent->GetHierarchy());
    EXPECT_EQ(keeper->ReadLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(below->ComputeWorldPosition(), Vector3f(1, 2, 3));

    // Without the pose the node takes the newcomer's own values.
    Transform* second = VELMO_NEW(Transform, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(second);
    m_Objects.push_back(second);
    second->m_LocalPosition = Vector3f(0, 0, 9);
    GetGameObjectHierarchyHooks().takeOverPlace(*second, *keeper, false);
    EXPECT_EQ(second->ReadLocalPosition(), Vector3f(0, 0, 9));
    EXPECT_EQ(below->ComputeWorldPosition(), Vector3f(0, 0, 9));
    EXPECT_EQ(below->GetParent(), second);
}

// As a level leaves them before its objects are checked: game objects with transforms linked by their stored
// fields only, no hierarchy storage yet.
TEST_F(TransformGameObjectTests, ALoadedTransformItsObjectLostLeavesTheTreeInsteadOfBeingASecondTransform)
{
    Transform* nodes[3];
    for (int i = 0; i < 3; ++i)
    {
        GameObject* gameObject = VELMO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(gameObject);
        gameObject->RestoreDefaults();
        nodes[i] = VELMO_NEW(Transform, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(nodes[i]);
        gameObject->AddComponentAtFront(nodes[i]);
        m_Objects.push_back(gameObject);
        m_Objects.push_back(nodes[i]);
    }
    Transform* top = nodes[0];
    Transform* middle = nodes[1];
    Transform* below = nodes[2];
    middle->SetParentInternal(top);
    top->GetChildrenInternal().push_back(middle);
    below->SetParentInternal(middle);
    middle->GetChildrenInternal().push_back(below);
    // The middle object's component list lost its transform (a damaged reference), which still names the object.
    GameObject* middleObject = middle->GetGameObject();
    middleObject->GetComponentContainerInternal().clear_elements();
    middleObject->CheckConsistency();   // gives the object a new transform
    Velmo::Component* added = middleObject->GetTransformComponent();
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added, middle);
    m_Objects.push_back(added);

    middle->CheckConsistency();
    EXPECT_EQ(middle->GetGameObject(), nullptr);
    EXPECT_EQ(middleObject->GetComponentCount(), 1u);
    EXPECT_EQ(middle->GetParent(), nullptr);
    EXPECT_EQ(middle->GetChildCount(), 0u);
    // Its child moved up: the tree the top one lists holds only live members of game objects.
    EXPECT_EQ(below->GetParent(), top);
    ASSERT_EQ(top->GetChildrenInternal().size(), 1u);
    EXPECT_EQ(top->GetChildrenInternal()[0], below);
}

// A batch that unloads a tree releases its objects one by one: once the root is released its tree's storage is
// gone, and a transform of the tree released later, or asked for its pose by its components before then, must not
// reach the freed block.
TEST_F(TransformGameObjectTests, ReleasingTheRootLeavesTheRestOfItsTreeWithoutStorage)
{
    Transform* root = MakeNode("root");
    Transform* child = MakeNode("child");
    Transform* below = MakeNode("below");
    ASSERT_TRUE(child->SetParent(root));
    ASSERT_TRUE(below->SetParent(child));
    ASSERT_EQ(below->GetHierarchy(), root->GetHierarchy());

    const int32_t rootObjects[] = {root->GetInstanceID(), root->GetGameObject()->GetInstanceID()};
    m_Objects.erase(m_Objects.begin(), m_Objects.begin() + 2);
    DeleteObjectsByInstanceId(rootObjects, 2, kObjectDeleteUnload);

    EXPECT_EQ(child->GetHierarchy(), nullptr);
    EXPECT_EQ(below->GetHierarchy(), nullptr);
}
}
