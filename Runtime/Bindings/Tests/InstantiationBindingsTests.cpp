// The copies through the managed bodies and the registered calls: the source check, the parentless forms a null or
// destroyed parent takes, and the required parent of the internal calls.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <string>

namespace
{
// Gives each test a source at local (1, 0, 0) and a parent at (5, 0, 0). The offsets differ so
// that a copy placed in the parent's space can be told from one that kept its world position.
class InstantiationBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        source = CreateGameObjectFromScript("Source");
        source->FindComponent<Transform>()->WriteLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        parent = CreateGameObjectFromScript("Parent");
        parent->FindComponent<Transform>()->WriteLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    }
    void TearDown() override { DeleteObjectNow(manager); }

    // The cast to GameObject is unchecked, so this fits only copies of game objects, such as those
    // made from `source`.
    static GameObject* Native(VelmoEngine_Object* clone)
    {
        return static_cast<GameObject*>(static_cast<Object*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(clone))));
    }
    VelmoEngine_Transform* ManagedParent() { return Managed<VelmoEngine_Transform>(parent->FindComponent<Transform>()); }

    MonoManager* manager = nullptr;
    GameObject* source = nullptr;
    GameObject* parent = nullptr;
};

// Compared as a whole, so both the exception's type and its exact message count.
const char kNullSource[] = "ArgumentException: The Object you want to instantiate is null.";

TEST_F(InstantiationBindingsTest, ANullSourceIsRefusedBeforeTheEngineIsAsked)
{
    const VelmoEngine_Vector3 at{0, 0, 0};
    const VelmoEngine_Quaternion still{0, 0, 0, 1};
    EXPECT_EQ(Raised([&] { VelmoEngine_Object_Clone(nullptr, nullptr); }), kNullSource);
    // A live parent is passed here, so the null source is the only thing that can be refused.
    EXPECT_EQ(Raised([&] { VelmoEngine_Object_CloneUnder(nullptr, ManagedParent(), nullptr); }), kNullSource);
    EXPECT_EQ(Raised([&] { VelmoEngine_Object_InstantiateAt(nullptr, at, still, nullptr); }), kNullSource);
    EXPECT_EQ(Raised([&] { VelmoEngine_Object_InstantiateAtUnder(nullptr, at, still, ManagedParent(), nullptr); }), kNullSource);
}

TEST_F(InstantiationBindingsTest, ANullOrDestroyedParentTakesTheParentlessForm)
{
    VelmoEngine_Object* managedSource = Managed<VelmoEngine_Object>(source);
    GameObject* doomed = CreateGameObjectFromScript("Doomed");
    // The wrapper is taken while the transform still exists. After the destruction the managed
    // reference is still non-null but its native object is gone, which is a different case from a
    // plain null.
    VelmoEngine_Transform* destroyed = Managed<VelmoEngine_Transform>(doomed->FindComponent<Transform>());
    DestroyGameObjectHierarchy(*doomed);
    for (VelmoEngine_Transform* under : {static_cast<VelmoEngine_Transform*>(nullptr), destroyed})
    {
        // Asks for world space under a parent that is null or destroyed; the copy is expected to
        // succeed and end up at the root.
        GameObject* clone = Native(VelmoEngine_Object_CloneUnderInSpace(managedSource, under, true, nullptr));
        ASSERT_NE(clone, nullptr);
        EXPECT_STREQ(clone->GetObjectName(), "Source(Clone)");
        EXPECT_EQ(clone->FindComponent<Transform>()->GetParent(), nullptr);
        GameObject* placed = Native(VelmoEngine_Object_InstantiateAtUnder(managedSource, VelmoEngine_Vector3{2, 3, 0},
                                                                          VelmoEngine_Quaternion{0, 0, 0, 1}, under, nullptr));
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->FindComponent<Transform>()->GetParent(), nullptr);
        // Without a parent the position passed in is the world position, whatever the source's own
        // (1, 0, 0).
        EXPECT_EQ(placed->FindComponent<Transform>()->ComputeWorldPosition(), Vector3f(2, 3, 0));
    }
    // A live parent: local placement by default.
    GameObject* under = Native(VelmoEngine_Object_CloneUnder(managedSource, ManagedParent(), nullptr));
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->FindComponent<Transform>()->GetParent(), parent->FindComponent<Transform>());
    // The copy keeps the source's local position. Had its world position been kept under the
    // parent at 5, the local x would be -4.
    EXPECT_EQ(under->FindComponent<Transform>()->ReadLocalPosition(), Vector3f(1, 0, 0));
}

TEST_F(InstantiationBindingsTest, TheInternalCallsRequireTheirParentFirst)
{
    using CloneWithParent = ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr, bool);
    using PlaceWithParent = ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr, const Vector3f*, const Quaternionf*);
    // Looked up by its full signature to bypass the managed body and its source check. The
    // compiler cannot compare the string with the function type, so the two have to be kept in
    // step by hand.
    const ShapedInternalCall<CloneWithParent> clone(corvan::vm::LookupInternalCall(
        "VelmoEngine.Object::Internal_CloneSingleWithParent(VelmoEngine.Object,VelmoEngine.Transform,System.Boolean)"));
    // The parameters marked & in the signature are passed as pointers, which is why the position
    // and rotation go in by address.
    const ShapedInternalCall<PlaceWithParent> place(corvan::vm::LookupInternalCall(
        "VelmoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingleWithParent(VelmoEngine.Object,VelmoEngine.Transform,"
        "VelmoEngine.Vector3&,VelmoEngine.Quaternion&)"));
    // Fatal checks, since the calls below go through these pointers.
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(place, nullptr);
    const Vector3f at(0, 0, 0);
    const Quaternionf still = Quaternionf::identity();
    // Null source and null parent: the parent is the one reported.
    EXPECT_EQ(Raised([&] { clone(nullptr, nullptr, false); }).rfind("NullReferenceException", 0), 0u);
    // Here the source is valid, so the missing parent alone raises the exception. Searching from
    // position 0 and expecting 0 compares only the beginning of the text, leaving the message
    // open.
    EXPECT_EQ(Raised([&] { place(ScriptingWrapperForObject(source), nullptr, &at, &still); }).rfind("NullReferenceException", 0), 0u);
    // With the parent present, the null source is reported as a NullReferenceException, not as the
    // ArgumentException the managed bodies raise.
    EXPECT_EQ(Raised([&] { clone(nullptr, ScriptingWrapperForObject(parent->FindComponent<Transform>()), false); }).rfind("NullReferenceException", 0), 0u);
    // The refused calls must not leave a copy behind under the parent.
    EXPECT_EQ(parent->FindComponent<Transform>()->GetChildCount(), 0u);
}
}  // namespace
