/*
 * These tests turn instance IDs into object pointers through the resolve functions and
 * PPtr<NamedObject>, and check both the pointer that comes back and which lookups were tried on
 * the way. The fixture installs two hooks that log each ID they are asked for, so an empty log
 * shows that an answer was reached without them. The logs and the one loadable object are
 * file-level state that SetUp resets, so tests can't overlap within a process. Objects a test
 * makes are freed by that test, not by the fixture.
 */
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Stands in for the persistent manager: records every request and answers with one object.
std::vector<int32_t> s_LoadRequests;
std::vector<int32_t> s_ThreadedRequests;
// Not owned: the test that sets it also frees the object.
Object* s_Loadable = nullptr;

// The ID is logged before it is compared, so a request that fails leaves a trace too: with object
// 38 loadable, asking for 38 and then 40 logs both and answers only the first.
Object* LoadOnDemand(int32_t instanceID)
{
    s_LoadRequests.push_back(instanceID);
    return s_Loadable != nullptr && s_Loadable->GetInstanceID() == instanceID ? s_Loadable : nullptr;
}
// The answer is null for every ID, so an object that comes out of a threaded resolve can't have
// come from this hook.
Object* ResolveThreadedHook(int32_t instanceID)
{
    s_ThreadedRequests.push_back(instanceID);
    return nullptr;
}

class PPtrTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        PersistentObjectHooks hooks = {};
        hooks.loadObjectOnDemand = &LoadOnDemand;
        hooks.resolveThreaded = &ResolveThreadedHook;
        SetPersistentObjectHooks(&hooks);
        s_LoadRequests.clear();
        s_ThreadedRequests.clear();
        s_Loadable = nullptr;
    }
    // Detaches the hooks so that code running after this test no longer reaches these functions.
    void TearDown() override { SetPersistentObjectHooks(nullptr); }
};

// A concrete asset class for PPtr<NamedObject>; it reports the class it is made as.
class TestAsset : public NamedObject
{
public:
    // The class is looked up by name, so the native classes must be registered before an asset is
    // made; SetUp sees to that.
    TestAsset(const char* className) : NamedObject(kMemBaseObject, ObjectCreationMode::Register), m_Type(FindTypeByName(className)) {}
    const TypeRecord* GetTypeRecord() const override { return m_Type; }

private:
    const TypeRecord* m_Type;
};
}  // namespace

TEST_F(PPtrTest, ZeroAndRunTimeIdentifiersNeverReachThePersistentManager)
{
    EXPECT_EQ(PPtrBase::Resolve(0), nullptr);
    EXPECT_EQ(ResolveInstanceID(0, true), nullptr);
    EXPECT_EQ(LoadPersistentObject(-4), nullptr);
    EXPECT_EQ(LoadPersistentObject(0), nullptr);
    EXPECT_EQ(PPtrBase::Resolve(-4), nullptr);
    EXPECT_EQ(PPtr<NamedObject>().Get(), nullptr);
    EXPECT_TRUE(s_LoadRequests.empty());
    EXPECT_TRUE(s_ThreadedRequests.empty());
}

TEST_F(PPtrTest, ResolvesRegisteredObjectsFirstAndLoadsFileObjectsOnDemand)
{
    TestObject* registered = MakeTestObject("GameObject", 36);
    EXPECT_EQ(PPtrBase::Resolve(36), registered);
    EXPECT_TRUE(s_LoadRequests.empty());

    // Deferred registration keeps 38 out of the registry, which leaves the on-demand hook as the
    // only way to reach the object.
    TestObject* stored = MakeTestObject("GameObject", 38, ObjectCreationMode::DeferRegistration);
    s_Loadable = stored;
    EXPECT_EQ(PPtrBase::Resolve(38), stored);
    EXPECT_EQ(PPtrBase::Resolve(40), nullptr);
    EXPECT_EQ(s_LoadRequests, (std::vector<int32_t>{38, 40}));

    // Without a persistent manager, file identifiers that are not registered resolve to null.
    SetPersistentObjectHooks(nullptr);
    // The earlier load handed the object out without registering it, so with the hook gone 38
    // can't be found again.
    EXPECT_EQ(PPtrBase::Resolve(38), nullptr);
    EXPECT_EQ(ResolveInstanceID(36, true), registered);

    DeleteObjectNow(registered);
    EXPECT_EQ(PPtrBase::Resolve(36), nullptr);
    DestroyAndFreeObject(stored);
}

TEST_F(PPtrTest, ThreadedResolutionAsksThePersistentManagersThreadedLookup)
{
    TestObject* registered = MakeTestObject();
    EXPECT_EQ(ResolveInstanceID(registered->GetInstanceID(), true), registered);
    // The threaded hook is asked even though the object is registered; its null answer doesn't
    // hide the registered one.
    EXPECT_EQ(s_ThreadedRequests, (std::vector<int32_t>{registered->GetInstanceID()}));
    EXPECT_TRUE(s_LoadRequests.empty());
    DeleteObjectNow(registered);
}

TEST_F(PPtrTest, TypedResolutionYieldsNullForAnObjectOfAnotherClass)
{
    TestObject* transform = MakeTestObject("Transform");
    const int32_t id = transform->GetInstanceID();
    // A match needs the requested class or one of its bases: a Transform passes as Component and
    // Transform, but not as the sibling GameObject or the more derived RectTransform. A null type
    // matches nothing.
    EXPECT_EQ(ResolveTyped(id, false, FindTypeByName("GameObject")), nullptr);
    EXPECT_EQ(ResolveTyped(id, false, FindTypeByName("Component")), transform);
    EXPECT_EQ(ResolveTyped(id, false, FindTypeByName("Transform")), transform);
    EXPECT_EQ(ResolveTyped(id, false, FindTypeByName("RectTransform")), nullptr);
    EXPECT_EQ(ResolveTyped(id, true, FindTypeByName("GameObject")), nullptr);
    EXPECT_EQ(ResolveTyped(id, false, nullptr), nullptr);

    // PPtr<NamedObject>: an asset resolves, a transform under the same kind of pointer does not.
    TestAsset* material = new (NewWithLabel(sizeof(TestAsset), kMemBaseObject, 16, __FILE__, __LINE__)) TestAsset("Material");
    // This has to come before the PPtr is built, because the pointer takes over the ID the asset
    // has at that moment.
    Object::RegisterWithNewInstanceID(material);
    PPtr<NamedObject> toAsset(material);
    EXPECT_EQ(toAsset.GetInstanceID(), material->GetInstanceID());
    EXPECT_EQ(toAsset.Get(), material);
    EXPECT_EQ(static_cast<NamedObject*>(toAsset), material);
    EXPECT_EQ(PPtr<NamedObject>(id).Get(), nullptr);
    EXPECT_TRUE(s_LoadRequests.empty());

    DeleteObjectNow(transform);
    DeleteObjectNow(material);
    // The pointer goes by ID, so once the asset is deleted it resolves to null instead of to the
    // freed address.
    EXPECT_EQ(toAsset.Get(), nullptr);
}
