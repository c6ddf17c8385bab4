/*
 * Tests the base object from identifier to deletion: how identifiers are handed out, how the flags
 * word is packed, how Produce registers an object under each creation mode, and in what order a
 * deletion notifies, releases and unregisters. Most tests use TestObject, whose class is picked
 * through a static just before it is made, so classes that can't be produced here can still be
 * stood for. Hooks are plain function pointers, so the tests collect their results in file-level
 * or static variables. These are global state, reset by the fixture's TearDown or by the test
 * itself.
 */
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Taken during static initialisation, before any test runs: the process's first two identifiers.
const int32_t s_FirstInstanceID = AllocateInstanceID();
// Variables of one file are initialised in the order they are declared, so this one gets the
// second identifier. Another identifier taken earlier during start-up would shift both values.
const int32_t s_SecondInstanceID = AllocateInstanceID();

class ObjectTest : public testing::Test
{
protected:
    // Registers the classes once for the suite; tests share the registry and must delete the
    // objects they register.
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }
    void TearDown() override
    {
        TestObject::s_OnReleaseBeforeDestroy = nullptr;
        // The tests fill their hooks in local variables, so they are taken out before the next
        // test.
        SetPersistentObjectHooks(nullptr);
    }
};
}  // namespace

TEST_F(ObjectTest, RunTimeIdentifiersAreNegativeEvenAndUniqueAcrossThreads)
{
    // Identifiers go down in steps of 2.
    EXPECT_EQ(s_FirstInstanceID, -12);
    EXPECT_EQ(s_SecondInstanceID, -14);

    const int threadCount = 4, perThread = 20000;
    // The outer vector has its full size before the threads start, and each thread writes to its
    // own element, so no lock is needed.
    std::vector<std::vector<int32_t>> taken(threadCount);
    std::vector<std::thread> threads;
    // Half the threads take runs of identifiers at once (as a clone does for its objects), the others one by one.
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&taken, t] {
            if (t % 2 == 0)
            {
                for (int i = 0; i < perThread; ++i)
                    taken[t].push_back(AllocateInstanceID());
                return;
            }
            // 20000 / 8 = 2500 runs exactly, so these threads also end with 20000 identifiers.
            // Keep perThread a multiple of 8, or the total below no longer fits.
            for (int i = 0; i < perThread; i += 8)
            {
                // Returns the highest identifier of the run; the other seven are first - 2 down to
                // first - 14.
                const int32_t first = AllocateInstanceIDRun(8);
                for (int k = 0; k < 8; ++k)
                    taken[t].push_back(first - 2 * k);
            }
        });
    // The vectors may be read only after the threads have ended.
    for (std::thread& thread : threads)
        thread.join();
    std::set<int32_t> all;
    for (const std::vector<int32_t>& ids : taken)
        for (int32_t id : ids)
        {
            ASSERT_LT(id, -10);
            // The remainder of a negative odd number is -1 in C++, so comparing with 0 works for
            // both signs.
            ASSERT_EQ(id % 2, 0);
            all.insert(id);
        }
    // The set drops duplicates, so the size reaches 4 * 20000 = 80000 only if no identifier was
    // given out twice.
    EXPECT_EQ(all.size(), size_t(threadCount * perThread));

    // On one thread a run is what single identifiers in a row would have been.
    const int32_t before = AllocateInstanceID();
    // If before is -100, the run covers -102, -104 and -106, and the next single identifier is
    // -108, which is before - 8.
    const int32_t run = AllocateInstanceIDRun(3);
    EXPECT_EQ(run, before - 2);
    EXPECT_EQ(AllocateInstanceID(), before - 8);
}

TEST_F(ObjectTest, InstanceIdentifierSitsEightBytesIntoTheObject)
{
    // Code that reads the identifier through this offset depends on the object's layout, so a new
    // field or base in front of it must fail here.
    EXPECT_EQ(GetOffsetOfInstanceIDInCPlusPlusObject(), 8);
    TestObject* object = MakeTestObject();
    int32_t atOffset = 0;
    // Copies the bytes instead of dereferencing a cast pointer, which keeps the read well defined.
    std::memcpy(&atOffset, reinterpret_cast<const char*>(object) + 8, sizeof(atOffset));
    EXPECT_EQ(atOffset, object->GetInstanceID());
    DeleteObjectNow(object);
}

TEST_F(ObjectTest, FlagsWordKeepsLabelHideFlagsPersistenceAndTypeIndex)
{
    TestObject::s_NextType = FindTypeByName("Camera");
    // Built directly and not by Produce, so it has no identifier and no type index yet. The
    // constructor takes its class from s_NextType.
    TestObject fresh(kMemResource, ObjectCreationMode::Register);
    EXPECT_EQ(fresh.GetInstanceID(), 0);
    EXPECT_EQ(fresh.GetMemoryLabel(), kMemResource);
    EXPECT_EQ(fresh.GetRuntimeTypeIndex(), 2047u);
    // With no index stored, even the test against the root class fails.
    EXPECT_FALSE(fresh.IsDerivedFrom(FindTypeByName("Object")));
    EXPECT_EQ(fresh.GetEventList(), nullptr);
    EXPECT_FALSE(fresh.GetManagedObjectHandle().HasHandle());

    // Seven bits are kept: 0xFF comes back as 0x7F, and the eighth bit must not spill into the
    // neighbouring fields.
    fresh.ApplyHideFlags(0xFFu);
    EXPECT_EQ(fresh.GetHideFlags(), 0x7Fu);
    fresh.SetPersistentFlag(true);
    EXPECT_TRUE(fresh.IsPersistent());
    // Replaces the earlier flags, it doesn't add to them: 0x7F becomes 0x05.
    fresh.ApplyHideFlags(0x05u);
    EXPECT_EQ(fresh.GetHideFlags(), 0x05u);
    EXPECT_EQ(fresh.GetMemoryLabel(), kMemResource);
    fresh.SetPersistentFlag(false);
    EXPECT_FALSE(fresh.IsPersistent());

    fresh.StoreRuntimeTypeIndex();
    EXPECT_EQ(fresh.GetRuntimeTypeIndex(), FindTypeByName("Camera")->runtimeTypeIndex);
    EXPECT_TRUE(fresh.IsDerivedFrom(FindTypeByName("Behaviour")));
    EXPECT_FALSE(fresh.IsDerivedFrom(FindTypeByName("Collider")));
    // Storing the index writes to the same word, so the label and hide flags are read again to
    // show that they survived.
    EXPECT_EQ(fresh.GetMemoryLabel(), kMemResource);
    EXPECT_EQ(fresh.GetHideFlags(), 0x05u);

    // A class without an index must not pass for the root class.
    TestObject::s_NextType = FindOrAddPlaceholder(31337);
    TestObject unnumbered(kMemBaseObject, ObjectCreationMode::Register);
    // The placeholder class has no index of its own, so the stored value stays at 2047, the same
    // as before any store.
    unnumbered.StoreRuntimeTypeIndex();
    EXPECT_EQ(unnumbered.GetRuntimeTypeIndex(), 2047u);
    EXPECT_FALSE(unnumbered.IsDerivedFrom(FindTypeByName("Object")));
}

TEST_F(ObjectTest, ProduceRegistersAsTheCreationModeSays)
{
    InstanceIdMap& map = *GetInstanceIdMap();

    // Identifier 0 makes Produce allocate a negative one.
    TestObject* fresh = MakeTestObject("Transform");
    ASSERT_NE(fresh, nullptr);
    EXPECT_LT(fresh->GetInstanceID(), 0);
    EXPECT_EQ(map.Find(fresh->GetInstanceID()), fresh);
    EXPECT_EQ(fresh->GetRuntimeTypeIndex(), 40u);

    TestObject* fromFile = MakeTestObject("GameObject", 4000, ObjectCreationMode::Register);
    EXPECT_EQ(fromFile->GetInstanceID(), 4000);
    EXPECT_EQ(map.Find(4000), fromFile);

    // The object gets its identifier and type index at once but stays out of the map until
    // RegisterExisting is called.
    TestObject* deferred = MakeTestObject("GameObject", 4002, ObjectCreationMode::DeferRegistration);
    EXPECT_EQ(deferred->GetInstanceID(), 4002);
    EXPECT_EQ(deferred->GetRuntimeTypeIndex(), 42u);
    EXPECT_EQ(map.Find(4002), nullptr);
    Object::RegisterExisting(deferred);
    EXPECT_EQ(map.Find(4002), deferred);

    LockObjectRegistry();
    // This mode tells Produce that the caller already holds the registry lock; the object is in
    // the map afterwards like any other registered one.
    TestObject* underLock = MakeTestObject("GameObject", 0, ObjectCreationMode::RegistryLockHeld);
    UnlockObjectRegistry();
    EXPECT_EQ(map.Find(underLock->GetInstanceID()), underLock);

    // An identifier that is taken keeps its object.
    TestObject* clash = MakeTestObject("GameObject", 4000, ObjectCreationMode::Register);
    EXPECT_EQ(map.Find(4000), fromFile);
    // The clashing object didn't get into the map, so it is freed by the call that is also used
    // for an unregistered object further down.
    DestroyAndFreeObject(clash);

    for (Object* object : {static_cast<Object*>(fresh), static_cast<Object*>(fromFile), static_cast<Object*>(deferred), static_cast<Object*>(underLock)})
        DeleteObjectNow(object);

    EXPECT_EQ(Object::Produce(nullptr, 0, kMemBaseObject, ObjectCreationMode::Register), nullptr);
    EXPECT_EQ(Object::Produce(FindTypeByName("Object"), 0, kMemBaseObject, ObjectCreationMode::Register), nullptr);
    EXPECT_EQ(Object::Produce(FindTypeByName("NamedObject"), 0, kMemBaseObject, ObjectCreationMode::Register), nullptr);
    // Camera can be found by name and still not be produced, so callers must check the result for
    // null even with a valid record.
    EXPECT_EQ(Object::Produce(FindTypeByName("Camera"), 0, kMemBaseObject, ObjectCreationMode::Register), nullptr);
}

namespace
{
struct DeletionTrace
{
    std::vector<std::string> calls;
    // Set by the test before the deletion, since the listener looks this identifier up in the map.
    int32_t instanceID = 0;
};
// Gives the plain callbacks a way to the trace on the test's stack; set back to null before that
// trace goes away.
DeletionTrace* s_Trace = nullptr;

// The user data is a C string with the listener's name.
void RecordListener(void* userData, Object* object, int eventNumber)
{
    // The object is still registered while its listeners hear of the deletion.
    const bool registered = GetInstanceIdMap()->Find(s_Trace->instanceID) == object;
    s_Trace->calls.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(eventNumber) +
                             (registered ? " registered" : " unregistered"));
}
}  // namespace

TEST_F(ObjectTest, DeletionTellsListenersNewestFirstThenUnregisters)
{
    DeletionTrace trace;
    s_Trace = &trace;
    const int32_t liveBefore = GetLiveEventEntryCount();

    TestObject* object = MakeTestObject();
    trace.instanceID = object->GetInstanceID();
    static char older[] = "older", newer[] = "newer";
    Object::AddEvent(object, &RecordListener, older);
    Object::AddEvent(object, &RecordListener, newer);
    // Called after the listeners, which the order of the trace shows. TearDown removes it again.
    TestObject::s_OnReleaseBeforeDestroy = [](TestObject*) { s_Trace->calls.push_back("release"); };

    DeleteObjectNow(object);
    // The listener added last comes first, both get event 2, and both still find the object in the
    // map.
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"newer 2 registered", "older 2 registered", "release"}));
    EXPECT_EQ(PPtrBase::Resolve(trace.instanceID), nullptr);
    EXPECT_EQ(GetLiveEventEntryCount(), liveBefore);
    // Null is accepted and does nothing.
    DeleteObjectNow(nullptr);
    s_Trace = nullptr;
}

namespace
{
std::vector<Object*> s_Forgotten;
}

TEST_F(ObjectTest, DeletingAPersistentObjectLetsThePersistentManagerForgetIt)
{
    // Starts with every hook null, so only the one set below can be called.
    PersistentObjectHooks hooks = {};
    hooks.forgetObject = [](Object* object) {
        s_Forgotten.push_back(object);
        // Forgetting includes clearing the flag, so the object is no longer persistent when its
        // deletion goes on.
        object->SetPersistentFlag(false);
    };
    SetPersistentObjectHooks(&hooks);
    s_Forgotten.clear();

    TestObject* plain = MakeTestObject();
    TestObject* persistent = MakeTestObject("GameObject", 6000);
    persistent->SetPersistentFlag(true);
    DeleteObjectNow(plain);
    // Without the persistent flag the hook is not called.
    EXPECT_TRUE(s_Forgotten.empty());
    DeleteObjectNow(persistent);
    ASSERT_EQ(s_Forgotten.size(), 1u);
    // Compares the address only; the object has already been deleted.
    EXPECT_EQ(s_Forgotten[0], persistent);
}

TEST_F(ObjectTest, CollectsRegisteredObjectsOfATypeRange)
{
    std::vector<Object*> made;
    // Four of these match Collider: the box, sphere and mesh colliders and Collider itself, as the
    // range includes the base class.
    const char* classes[] = {"BoxCollider", "Camera", "SphereCollider", "MeshCollider", "Transform", "Collider"};
    for (const char* name : classes)
        made.push_back(MakeTestObject(name));

    dynamic_array<Object*> colliders;
    CollectObjectsOfType(FindTypeByName("Collider"), colliders, true);
    ASSERT_EQ(colliders.size(), 4u);
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        EXPECT_TRUE(colliders[i]->IsDerivedFrom(FindTypeByName("Collider")));
        if (i > 0)
        {
            // Later objects have lower identifiers, so this rising order is the reverse of
            // creation and must come from sorting.
            EXPECT_LT(colliders[i - 1]->GetInstanceID(), colliders[i]->GetInstanceID());
        }
    }

    dynamic_array<int32_t> components;
    CollectInstanceIDsOfType(FindTypeByName("Component"), components, true);
    // All six classes derive from Component. The exact count needs earlier tests to have deleted
    // their components.
    EXPECT_EQ(components.size(), 6u);
    EXPECT_TRUE(std::is_sorted(components.begin(), components.end()));

    int32_t ids[] = {made[0]->GetInstanceID(), 123456, made[1]->GetInstanceID()};
    // Identifiers of loaded objects are set to 0 in place, and the unknown 123456 is kept, so
    // positions in the array don't move.
    DropLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 123456);
    EXPECT_EQ(ids[2], 0);

    for (Object* object : made)
        DeleteObjectNow(object);
    components.clear();
    CollectInstanceIDsOfType(FindTypeByName("Component"), components, false);
    EXPECT_TRUE(components.empty());
}

TEST_F(ObjectTest, LockedLookupFallsBackToObjectsProducedOnALoadingThread)
{
    // Static so that the hook, a lambda without captures, can reach it.
    static TestObject* unregistered = nullptr;
    unregistered = MakeTestObject("GameObject", 8000, ObjectCreationMode::DeferRegistration);
    PersistentObjectHooks hooks = {};
    hooks.findProducedUnregistered = [](int32_t id) -> Object* { return id == 8000 ? unregistered : nullptr; };
    hooks.isInstanceIDAvailable = [](int32_t id) { return id == 8002; };
    SetPersistentObjectHooks(&hooks);

    // The map has no entry for 8000, so the answer comes from the hook. With flags 0 the hook is
    // not used and the result is null.
    EXPECT_EQ(InstanceIDToObjectLocked(8000, kInstanceIDLookupLocked), unregistered);
    EXPECT_EQ(InstanceIDToObjectLocked(8000, 0), nullptr);
    EXPECT_EQ(InstanceIDToObjectLocked(0, kInstanceIDLookupLocked), nullptr);

    TestObject* registered = MakeTestObject();
    // The hook says no to this identifier, so being in the map is enough.
    EXPECT_TRUE(IsInstanceIDAvailable(registered->GetInstanceID()));
    EXPECT_TRUE(IsInstanceIDAvailable(8002));
    // Produced but not registered doesn't count as available: neither the map nor the availability
    // hook knows 8000.
    EXPECT_FALSE(IsInstanceIDAvailable(8000));
    DeleteObjectNow(registered);
    DestroyAndFreeObject(unregistered);
}

TEST_F(ObjectTest, GuardFlagsExchangeAndThePlayerIsPlaying)
{
    // The previous flags are kept and put back, and that second exchange returns the value set
    // here.
    const uint32_t previous = ExchangeObjectGuardFlags(kObjectGuardForbidSendMessage);
    EXPECT_EQ(ReadObjectGuardFlags(), kObjectGuardForbidSendMessage);
    EXPECT_EQ(ExchangeObjectGuardFlags(previous), kObjectGuardForbidSendMessage);
    EXPECT_TRUE(IsPlayingFlag());
}

namespace
{
std::vector<std::string> s_WrapperCalls;
}

TEST_F(ObjectTest, DeletionReleasesTheManagedWrapperAndUnlinksIt)
{
    ManagedWrapperHooks hooks = {};
    // 77 is an arbitrary handle that can be recognised again when it is released.
    hooks.acquireStrongHandle = [](void*) -> uint32_t { s_WrapperCalls.push_back("acquire"); return 77; };
    hooks.releaseHandle = [](uint32_t handle) { s_WrapperCalls.push_back("release " + std::to_string(handle)); };
    hooks.clearWrapperObjectPointer = [](void* wrapper) { s_WrapperCalls.push_back(std::string("unlink ") + static_cast<const char*>(wrapper)); };
    SetManagedWrapperHooks(&hooks);
    s_WrapperCalls.clear();

    static char wrapper[] = "wrapper";
    TestObject* object = MakeTestObject();
    object->BindManagedWrapper(wrapper);
    EXPECT_EQ(object->GetManagedObjectHandle().gcHandle, 77u);
    EXPECT_EQ(object->GetManagedObjectHandle().cachedWrapper, wrapper);
    DeleteObjectNow(object);
    // Binding acquires the handle. Deletion then clears the wrapper's pointer to the object before
    // it releases the handle.
    EXPECT_EQ(s_WrapperCalls, (std::vector<std::string>{"acquire", "unlink wrapper", "release 77"}));

    // Without a wrapper, deletion leaves the scripting side alone.
    s_WrapperCalls.clear();
    DeleteObjectNow(MakeTestObject());
    EXPECT_TRUE(s_WrapperCalls.empty());
    // The fixture's TearDown doesn't reset these hooks, so the test has to.
    SetManagedWrapperHooks(nullptr);
}
