/*
 * Checks the ties between native objects and their managed wrappers on a live runtime: finding or
 * making a wrapper, reading its native pointer and id back, keeping it alive through a handle, and
 * listing objects by type. The fixture loads a scripting manager before each test and deletes it
 * afterwards, while a test deletes the native objects it made itself. Managed pointers sit in
 * plain locals, which a conservative stack scan can see, so a test that wants an object collected
 * must keep it off its own stack.
 */
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
class ScriptingObjectBindingTest : public ScriptingObjectModelTest
{
protected:
    // The base goes first: MakeManager produces a native object, which needs the object model that
    // the base brings up.
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
    }
    void TearDown() override { DeleteObjectNow(manager); }

    // The transform is attached before activation, so an active object is complete when it wakes.
    // The caller owns the result and ends it with DeleteObjectNow.
    GameObject* MakeGameObject(bool active)
    {
        GameObject* go = Make<GameObject>();
        go->AttachComponentQuiet(Make<Transform>());
        if (active)
            go->Activate();
        return go;
    }

    MonoManager* manager = nullptr;
};

// A script component's stand-in: its script makes its managed instance, so no generic wrapper is made for it.
class ScriptOwnedObject : public Object
{
public:
    ScriptOwnedObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    bool IsWrapperOwnedByScript() const override { return true; }
    // Borrows the registered Behaviour record, as this class has no type record of its own.
    const TypeRecord* GetTypeRecord() const override { return FindTypeByName("Behaviour"); }
};

// Made in a frame of its own, so nothing on the caller's stack keeps the object.
__attribute__((noinline)) uint32_t WeakHandleToGarbage(ScriptingClassPtr klass)
{
    // The caller gets just the handle's number, never the object's address.
    return EmbedApiGcHandleNewWeak(ScriptingObjectNew(klass), false);
}
} // namespace

TEST_F(ScriptingObjectBindingTest, OneWrapperPerObjectOfItsOwnOrNearestBasesClass)
{
    GameObject* go = MakeGameObject(true);
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(go);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingWrapperForObject(go), wrapper);
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(wrapper)), "GameObject");
    EXPECT_EQ(ScriptingObjectToNative(wrapper), go);
    EXPECT_EQ(ScriptingObjectInstanceID(wrapper), go->GetInstanceID());
    EXPECT_EQ(ScriptingWrapperForInstanceID(go->GetInstanceID()), wrapper);
    EXPECT_EQ(ScriptingWrapperForInstanceID(0), nullptr);

    // A script asset has no managed class of its own: the wrapper is its base's, TextAsset.
    MonoScript* script = Make<MonoScript>();
    ScriptingObjectPtr scriptWrapper = ScriptingWrapperForObject(script);
    ASSERT_NE(scriptWrapper, nullptr);
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(scriptWrapper)), "TextAsset");

    // A second bind answers the first wrapper and leaves the second alone.
    ScriptingObjectPtr other = ScriptingObjectNew(ScriptingObjectGetClass(wrapper));
    EXPECT_EQ(ScriptingBindWrapper(other, go), wrapper);
    EXPECT_EQ(ScriptingObjectToNative(other), nullptr);

    // Destroying the object clears the wrapper's pointer: its id is 0 from then on.
    ScriptOwnedObject* scriptOwned = VELMO_NEW(ScriptOwnedObject, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(scriptOwned);
    EXPECT_EQ(ScriptingWrapperForObject(scriptOwned), nullptr);
    // A refused wrapper must not leave a handle behind on the object.
    EXPECT_FALSE(scriptOwned->GetManagedObjectHandle().HasHandle());
    DeleteObjectNow(scriptOwned);

    DeleteObjectNow(go);
    // The managed wrapper outlives its native object, so it can still be asked after the deletion.
    // The cleared pointer is what keeps managed code from reaching freed memory.
    EXPECT_EQ(ScriptingObjectToNative(wrapper), nullptr);
    EXPECT_EQ(ScriptingObjectInstanceID(wrapper), 0);
    EXPECT_EQ(ScriptingWrapperForObject(nullptr), nullptr);
    DeleteObjectNow(script);
}

TEST_F(ScriptingObjectBindingTest, StrongRecordsSurviveACollectionAndWeakOnesLetGo)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().coroutine;
    ASSERT_NE(klass, nullptr);
    ManagedObjectHandle record;
    ScriptingObjectPtr held = ScriptingWrapperForNativeRecord(record, klass);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(record.kind, kManagedHandleStrong);
    // For a bare record the wrapper's native pointer is the address of the record itself, so the
    // record must not move while it is bound.
    EXPECT_EQ(ScriptingObjectToNative(held), &record);
    EXPECT_EQ(ScriptingWrapperForNativeRecord(record, klass), held);
    // With the local cleared, the record's strong handle is what must carry the wrapper through
    // the collection.
    held = nullptr;
    EmbedApiGcCollect();
    EXPECT_NE(ManagedHandleTarget(record), nullptr);
    ManagedHandleRelease(record);
    EXPECT_EQ(record.gcHandle, ManagedObjectHandle::kNoHandle);
    EXPECT_EQ(ManagedHandleTarget(record), nullptr);

    // Weak handles to objects nothing else holds: the collector frees them (a conservative scan may keep one).
    uint32_t handles[8];
    for (uint32_t& handle : handles)
        handle = WeakHandleToGarbage(klass);
    EmbedApiGcCollect();
    EmbedApiGcCollect();
    int released = 0;
    for (uint32_t handle : handles)
    {
        // The target is read before the handle is freed, since a freed handle's number no longer
        // stands for this object.
        released += EmbedApiGcHandleGetTarget(handle) == nullptr ? 1 : 0;
        EmbedApiGcHandleFree(handle);
    }
    // One freed object out of eight is enough. A stale stack word may keep some of them, but the
    // test fails if all eight survive.
    EXPECT_GT(released, 0);
}

TEST_F(ScriptingObjectBindingTest, FindAllObjectsOfTypeKeepsSceneObjectsInModeOne)
{
    GameObject* active = MakeGameObject(true);
    GameObject* inactive = MakeGameObject(false);
    ScriptingObjectPtr type = ScriptingClassToReflectionType(FindEngineClassByName("GameObject"));
    // Compares native pointers, not wrappers. A null array has length 0, so a failed search reads
    // as "not contained" instead of crashing.
    auto contains = [](ScriptingArrayPtr array, Object* object) {
        for (int32_t i = 0; i < ScriptingArrayLength(array); ++i)
            if (ScriptingObjectToNative(*ScriptingArrayObjectAddress(array, static_cast<size_t>(i))) == object)
                return true;
        return false;
    };
    ScriptingArrayPtr scene = FindAllObjectsOfType(type, kFindSceneObjects);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(contains(scene, active));
    EXPECT_FALSE(contains(scene, inactive));
    ScriptingArrayPtr all = FindAllObjectsOfType(type, kFindObjectsIncludingAssets);
    EXPECT_TRUE(contains(all, active));
    EXPECT_TRUE(contains(all, inactive));

    // Capturing starts after the successful searches, so the log holds the two refusals below in
    // call order.
    CapturedLog log;
    EXPECT_EQ(FindAllObjectsOfType(nullptr, kFindSceneObjects), nullptr);
    EXPECT_EQ(FindAllObjectsOfType(ScriptingClassToReflectionType(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Base")),
                                   kFindSceneObjects),
              nullptr);
    // Stops the test on a wrong count, as the next lines index both entries.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].message, "FindAllObjectsOfType: Invalid Type");
    EXPECT_EQ(log.entries[1].message, "FindAllObjectsOfType: The type has to be derived from VelmoEngine.Object. Type is Base.");
    DeleteObjectNow(active);
    DeleteObjectNow(inactive);
}
