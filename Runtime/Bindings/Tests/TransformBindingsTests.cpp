// The Transform's pose, hierarchy and child enumeration through the managed bodies and the registered calls.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Math/Quaternion.h"

#include <cmath>
#include <limits>

namespace
{
typedef VelmoEngine_Vector3 V3;

// Gives each case one root object. TearDown destroys that hierarchy and nothing else, so a case
// that makes or detaches an object has to leave it somewhere below the root, as the parenting
// cases do.
class TransformBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        // The base runtime and then the manager come before the root, because wrappers take their
        // classes from the manager.
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        root = CreateGameObjectFromScript("Root");
        rootTransform = root->FindComponent<Transform>();
    }
    void TearDown() override
    {
        // Objects go before the manager, the reverse of the order in SetUp.
        DestroyGameObjectHierarchy(*root);
        DeleteObjectNow(manager);
    }

    // A new child goes to the end of the sibling list, so the order of the calls is the order
    // GetChild and the enumerator give: A, B, C at 0, 1, 2.
    Transform* AddChild(const char* name)
    {
        Transform* child = CreateGameObjectFromScript(name)->FindComponent<Transform>();
        child->SetParent(rootTransform);
        return child;
    }

    MonoManager* manager = nullptr;
    GameObject* root = nullptr;
    Transform* rootTransform = nullptr;
};

TEST_F(TransformBindingsTest, ChildEnumeratorWalksSiblingOrderAndRereadsTheCount)
{
    Transform* children[3] = {AddChild("A"), AddChild("B"), AddChild("C")};
    VelmoEngine_Transform* managedRoot = Managed<VelmoEngine_Transform>(rootTransform);
    CorvanObject* enumerator = VelmoEngine_Transform_GetEnumerator(managedRoot, nullptr);
    // The same object seen through its generated layout, which lets the case read currentIndex and
    // clear outer directly.
    auto* state = reinterpret_cast<VelmoEngine_Transform_ChildEnumerator*>(enumerator);

    // Before the first MoveNext the index is -1, which is no child, so reading Current raises
    // instead of answering null.
    EXPECT_EQ(Raised([&] { System_Collections_IEnumerator_get_Current_Interface(enumerator); }),
              "VelmoException: Transform child out of bounds");
    for (Transform* child : children)
    {
        ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(enumerator));
        EXPECT_EQ(System_Collections_IEnumerator_get_Current_Interface(enumerator), ScriptingWrapperForObject(child));
    }
    EXPECT_FALSE(System_Collections_IEnumerator_MoveNext_Interface(enumerator));
    // The failed step still moved the index: it rests at 3, one past the last child at 2.
    EXPECT_EQ(state->currentIndex, 3);

    // Reset starts over; a child added during the walk, after the current place, is still visited.
    System_Collections_IEnumerator_Reset_Interface(enumerator);
    EXPECT_EQ(state->currentIndex, -1);
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(enumerator));
    Transform* late = AddChild("D");
    // Starts at 1 for the MoveNext made before D was added. B, C and D follow, which makes 4; a
    // count remembered from the start of the walk would have ended it at 3.
    int32_t steps = 1;
    while (System_Collections_IEnumerator_MoveNext_Interface(enumerator))
        ++steps;
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(rootTransform->GetChild(3), late);

    state->outer = nullptr;
    // MoveNext asks outer for the child count, so a missing outer raises. rfind from position 0
    // tests for the prefix, leaving the rest of the message open.
    EXPECT_EQ(Raised([&] { System_Collections_IEnumerator_MoveNext_Interface(enumerator); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(TransformBindingsTest, DirectionsFollowTheWorldRotation)
{
    VelmoEngine_Transform* managedRoot = Managed<VelmoEngine_Transform>(rootTransform);
    // A quarter turn about z takes up from (0, 1, 0) to (-1, 0, 0). Forward lies on the axis and
    // stays (0, 0, 1).
    VelmoEngine_Transform_set_rotation(managedRoot, VelmoEngine_Quaternion_AngleAxis(90, V3{0, 0, 1}, nullptr), nullptr);
    const V3 up = VelmoEngine_Transform_GetUpDirection(managedRoot, nullptr);
    EXPECT_NEAR(up.x, -1.0f, 1e-6f);
    EXPECT_NEAR(up.y, 0.0f, 1e-6f);
    EXPECT_NEAR(up.z, 0.0f, 1e-6f);
    const V3 forward = VelmoEngine_Transform_GetForwardDirection(managedRoot, nullptr);
    EXPECT_NEAR(forward.z, 1.0f, 1e-6f);
    // Angles get a wider tolerance than directions: neighbouring floats near 90 are already more
    // than 1e-6 apart.
    EXPECT_NEAR(VelmoEngine_Transform_GetEulerAngles(managedRoot, nullptr).z, 90.0f, 1e-3f);

    // The child's world rotation composes its parent's; its local one is its own.
    Transform* child = AddChild("Child");
    VelmoEngine_Transform* managedChild = Managed<VelmoEngine_Transform>(child);
    VelmoEngine_Transform_set_localRotation(managedChild, VelmoEngine_Quaternion_AngleAxis(90, V3{0, 0, 1}, nullptr), nullptr);
    // Two quarter turns add up to 180 degrees, so the child's up is (0, -1, 0), while its local
    // angle below still reads 90.
    EXPECT_NEAR(VelmoEngine_Transform_GetUpDirection(managedChild, nullptr).y, -1.0f, 1e-6f);
    EXPECT_NEAR(VelmoEngine_Transform_GetLocalEulerAngles(managedChild, nullptr).z, 90.0f, 1e-3f);
}

TEST_F(TransformBindingsTest, PoseConversionsAndTheWorldToLocalMatrix)
{
    VelmoEngine_Transform* managedRoot = Managed<VelmoEngine_Transform>(rootTransform);
    VelmoEngine_Transform_set_position(managedRoot, V3{1, 2, 3}, nullptr);
    VelmoEngine_Transform_set_localScale(managedRoot, V3{2, 2, 2}, nullptr);
    EXPECT_EQ(VelmoEngine_Transform_get_localScale(managedRoot, nullptr).y, 2.0f);
    // Scale applies before translation: x is 1 * 2 + 1 = 3 and y is 0 * 2 + 2 = 2. The inverse
    // gives (3 - 1) / 2 = 1 again.
    const V3 point = VelmoEngine_Transform_TransformPoint(managedRoot, V3{1, 0, 0}, nullptr);
    EXPECT_FLOAT_EQ(point.x, 3.0f);
    EXPECT_FLOAT_EQ(point.y, 2.0f);
    const V3 back = VelmoEngine_Transform_InverseTransformPoint(managedRoot, point, nullptr);
    EXPECT_FLOAT_EQ(back.x, 1.0f);
    // A direction takes neither scale nor position; with the scale of 2 applied, y would be 2.
    EXPECT_FLOAT_EQ(VelmoEngine_Transform_TransformDirection(managedRoot, V3{0, 1, 0}, nullptr).y, 1.0f);
    VelmoEngine_Matrix4x4 toLocal = VelmoEngine_Transform_get_worldToLocalMatrix(managedRoot, nullptr);
    EXPECT_FLOAT_EQ(VelmoEngine_Matrix4x4_TransformPointAffine(&toLocal, V3{3, 2, 3}, nullptr).x, 1.0f);
    // The inverse translation is scaled too: -1 / 2 = -0.5. The line above uses it as 3 * 0.5 -
    // 0.5 = 1.
    EXPECT_FLOAT_EQ(toLocal.m03, -0.5f);

    Transform* child = AddChild("Child");
    VelmoEngine_Transform* managedChild = Managed<VelmoEngine_Transform>(child);
    VelmoEngine_Transform_set_localPosition(managedChild, V3{1, 0, 0}, nullptr);
    // The child's local x of 1 passes through the root's scale and position: 1 * 2 + 1 = 3.
    EXPECT_FLOAT_EQ(VelmoEngine_Transform_get_position(managedChild, nullptr).x, 3.0f);
    EXPECT_EQ(VelmoEngine_Transform_get_root(managedChild, nullptr), managedRoot);
    // An object without a parent is its own root, so the answer is not null.
    EXPECT_EQ(VelmoEngine_Transform_get_root(managedRoot, nullptr), managedRoot);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Read back after the refused call to show that nothing was stored. A NaN that had got through
    // would fail the comparison, since NaN equals nothing.
    const float scaleBefore = child->ReadLocalScale().y;
    EXPECT_EQ(Raised([&] { VelmoEngine_Transform_set_localScale(managedChild, V3{1, nan, 1}, nullptr); }),
              "ArgumentException: Transform scale is not finite");
    EXPECT_EQ(child->ReadLocalScale().y, scaleBefore);
    // One NaN component, here w, is enough to refuse the whole rotation.
    EXPECT_EQ(Raised([&] { VelmoEngine_Transform_set_rotation(managedChild, VelmoEngine_Quaternion{0, 0, 0, nan}, nullptr); }),
              "ArgumentException: Transform rotation is not finite");
}

TEST_F(TransformBindingsTest, ParentInternalKeepsTheWorldPoseAndFirstSiblingMovesToTheFront)
{
    Transform* first = AddChild("First");
    Transform* second = AddChild("Second");
    // The root moves after the children were attached and carries them along, so a local x of 1
    // puts second at world x 5 + 1 = 6.
    rootTransform->PlaceAtWorldPosition(Vector3f(5, 0, 0));
    second->WriteLocalPosition(Vector3f(1, 0, 0));
    VelmoEngine_Transform* managedSecond = Managed<VelmoEngine_Transform>(second);

    VelmoEngine_Transform_SetAsFirstSibling(managedSecond, nullptr);
    EXPECT_EQ(rootTransform->GetChild(0), second);
    EXPECT_EQ(rootTransform->GetChild(1), first);

    // With a null parent the object leaves the hierarchy but stays at x = 6. Had its local
    // position been kept instead, it would have dropped to 1.
    VelmoEngine_Transform_set_parentInternal(managedSecond, nullptr, nullptr);
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(second->ComputeWorldPosition().x, 6.0f);
    EXPECT_EQ(VelmoEngine_Transform_get_parent(managedSecond, nullptr), nullptr);
    VelmoEngine_Transform_set_parent(managedSecond, Managed<VelmoEngine_Transform>(first), nullptr);
    EXPECT_EQ(second->GetParent(), first);
    // The property keeps the world position as well: the local one is worked out anew under first,
    // which moved with the root.
    EXPECT_FLOAT_EQ(second->ComputeWorldPosition().x, 6.0f);
    EXPECT_EQ(VelmoEngine_Transform_get_parent(managedSecond, nullptr), Managed<VelmoEngine_Transform>(first));
}

TEST_F(TransformBindingsTest, ARectTransformParentedThroughThePropertyWarnsAndStillKeepsItsWorldPose)
{
    Transform* first = AddChild("First");
    Transform* moved = CreateGameObjectFromScript("Moved")->FindComponent<Transform>();
    moved->PlaceAtWorldPosition(Vector3f(2, 0, 0));
    ScriptingObjectPtr rect = ScriptingObjectNew(FindEngineClassByName("RectTransform"));
    // The native object is a plain Transform and just its wrapper is a RectTransform, so the
    // warning expected below depends on the managed class. The bind has to answer this very
    // wrapper, or the call would not reach moved.
    ASSERT_EQ(ScriptingBindWrapper(rect, moved), rect);
    // Capturing starts after the setup, so the single entry can come from nothing but the
    // parenting call.
    CapturedLog log;
    VelmoEngine_Transform_set_parent(reinterpret_cast<VelmoEngine_Transform*>(rect), Managed<VelmoEngine_Transform>(first), nullptr);
    // An assert, because the lines below read entries[0].
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, LogType_Warning);
    EXPECT_EQ(log.entries[0].instanceID, moved->GetInstanceID());
    // The warning does not stop the call: the parent is set and the world position kept.
    EXPECT_EQ(moved->GetParent(), first);
    EXPECT_FLOAT_EQ(moved->ComputeWorldPosition().x, 2.0f);
}
} // namespace
