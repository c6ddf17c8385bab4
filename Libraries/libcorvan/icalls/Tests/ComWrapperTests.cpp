// COM-callable wrappers of managed objects and runtime-callable wrappers of native COM objects: one wrapper per
// object and one object per native identity, the interfaces a wrapper answers, the reference count's strong handle,
// the clean-up with the object's own finalizer, and the answers of a platform without COM.
#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/icalls/Tests/InteropRecords.h"
#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/ComCallableWrappers.h"
#include "Libraries/libcorvan/vm/ComObject.h"
#include "Libraries/libcorvan/vm/RuntimeCallableWrappers.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
// Checks both directions of the COM bridge: managed objects handed out as native interface
// pointers, and native pointers turned into managed objects. The helpers Wrapped and Imported
// record what they make, so that TearDown can clean up the wrappers while the runtime is still
// there. WrapperOf goes from an object to its wrapper without leaving a reference behind, which
// lets the tests read the count and the strong handle undisturbed. A successful interface look-up
// adds one reference, so the tests balance their look-ups with releases. Two file-level counters
// record finalizer runs and factory calls.
constexpr ComGuid kIidGadget = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Both counters are file-level because the finalizer body and the wrapper factory are plain
// functions with no fixture to write to.
int s_Finalized = 0;
int s_FactoryWrappers = 0;

void CountingFinalizer(CorvanObject*, const VmMethodRecord*)
{
    ++s_Finalized;
}

// A native COM object with a reference count; its IUnknown answer is `identity` (itself unless it is a second
// interface of another object). `failIdentity` makes the IUnknown query fail.
class FakeNative final : public CorvanIUnknown
{
public:
    // Stores the answer before deciding the result, so a failed query leaves null in the caller's
    // pointer instead of its old value.
    HResult QueryInterface(const ComGuid& iid, void** object) override
    {
        CorvanIUnknown* answer = nullptr;
        // With failIdentity set, a query for kIidIUnknown matches neither branch and ends as
        // kComNoInterface.
        if (iid == kIidIUnknown && !failIdentity)
            answer = identity;
        else if (iid == kIidGadget)
            answer = this;
        *object = answer;
        if (answer == nullptr)
            return kComNoInterface;
        // The reference is counted on the object handed out. Asking a second interface for
        // IUnknown therefore raises the count of its identity, not its own.
        answer->AddRef();
        return kComOk;
    }
    uint32_t AddRef() override { return ++references; }
    // Never deletes, because the tests keep these objects on the stack. The count is there only to
    // be compared.
    uint32_t Release() override { return --references; }

    // Starts at 0, so the number shows just the references taken by the code under test.
    uint32_t references = 0;
    CorvanIUnknown* identity = this;
    bool failIdentity = false;
};

// The wrapper a class's marshalling record makes in place of the ordinary one.
class GadgetWrapper final : public CachedCCWBase<GadgetWrapper>
{
public:
    explicit GadgetWrapper(CorvanObject* object) : CachedCCWBase(object) {}
};

// Prepare stores this function's address through a reinterpret_cast, so the compiler no longer
// checks the signature. It must stay the one the runtime calls through create_ccw.
CorvanIManagedObjectHolder* MakeGadgetWrapper(CorvanObject* object)
{
    ++s_FactoryWrappers;
    return new GadgetWrapper(object);
}

class ComWrapperTest : public testing::ObjectRuntimeTest
{
protected:
    // Widget is the plain case, Gadget gets its own wrapper factory in Prepare, and Mortal
    // declares a finalizer. NativeThing derives from System.__CorvanComObject, which gives it room
    // for a native identity, and Point is a struct that serves as a refused class.
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "ComWrapperTests",
          "types": [
            { "namespace": "Tests", "name": "Widget" },
            { "namespace": "Tests", "name": "Gadget" },
            { "namespace": "Tests", "name": "Mortal",
              "methods": [ { "name": "Finalize", "attributes": ["family", "override"] } ] },
            { "namespace": "Tests", "name": "NativeThing", "parent": "System.__CorvanComObject" },
            { "namespace": "Tests", "name": "Point", "kind": "struct", "fields": [ { "name": "x", "type": "int32" } ] }
          ]
        })";
    }

    void Prepare() override
    {
        SetBody<&CountingFinalizer>("Tests.Mortal", "Finalize");
        // Cleared first, so create_ccw is the only entry that is set. The record is a fixture
        // member because its address is handed over below.
        m_Interop = InteropDataRecord{};
        m_Interop.create_ccw = reinterpret_cast<CorvanMethodPointer>(&MakeGadgetWrapper);
        ASSERT_TRUE(icalls::testing::InstallInteropRecord(m_Fixture, "Tests.Gadget", &m_Interop));
    }

    void SetUp() override
    {
        // Static counters keep their values from one test to the next within a process, so each
        // test starts them at 0.
        s_Finalized = 0;
        s_FactoryWrappers = 0;
        ObjectRuntimeTest::SetUp();
        // A failed assertion in the base set-up only leaves that function. Without this check the
        // class look-up below would go on with a runtime that did not start.
        if (HasFatalFailure())
            return;
        // The declarations cannot mark a class imported; the class records can.
        m_NativeThing = Class("Tests", "NativeThing");
        m_NativeThing->is_import_or_windows_runtime = 1;
    }

    void TearDown() override
    {
        // A test may have cleaned up some of these objects already; a second clean-up finds no
        // wrapper and does nothing.
        for (CorvanObject* object : m_Wrapped)
            CleanupComCallableWrapper(object);
        for (CorvanObject* object : m_Imported)
            CleanupRuntimeCallableWrapper(object);
        // Comes last, because the clean-ups above work on managed objects and need the test
        // runtime up.
        ObjectRuntimeTest::TearDown();
    }

    // Only allocates and records the object. Its wrapper is made by the first
    // GetOrCreateComCallableWrapper call for it.
    CorvanObject* Wrapped(const char* name)
    {
        CorvanObject* object = AllocateManagedObject(Class("Tests", name));
        m_Wrapped.push_back(object);
        return object;
    }

    // Look-ups of one identity return the same object, so m_Imported may list an object several
    // times.
    CorvanObject* Imported(CorvanIUnknown* native)
    {
        CorvanObject* object = GetOrCreateObjectForNative(native, m_NativeThing);
        m_Imported.push_back(object);
        return object;
    }

    // Makes the wrapper if the object has none yet. The pointer stays usable at a count of 0,
    // since the wrapper goes with the object's clean-up and not with its last release.
    static ManagedObject* WrapperOf(CorvanObject* object)
    {
        CorvanIUnknown* holder = GetOrCreateComCallableWrapper(object, kIidManagedObjectHolder);
        // Gives back the reference the look-up took, so calling this helper does not change
        // ReferenceCount.
        holder->Release();
        // The wrapper has more than one interface base, so the cast first names the interface this
        // pointer belongs to and then goes to the whole object.
        return static_cast<ManagedObject*>(static_cast<CorvanIManagedObjectHolder*>(holder));
    }

    static std::string RaisedClass(CorvanObject* exception) { return testing::ClassNameOf(exception); }

    InteropDataRecord m_Interop{};
    VmClassRecord* m_NativeThing = nullptr;
    std::vector<CorvanObject*> m_Wrapped;
    std::vector<CorvanObject*> m_Imported;
};

TEST_F(ComWrapperTest, WrapsEachObjectOnceAndAnswersItsInterfaces)
{
    CorvanObject* widget = Wrapped("Widget");
    CorvanIUnknown* unknown = GetOrCreateComCallableWrapper(widget, kIidIUnknown);
    ASSERT_NE(unknown, nullptr);
    CorvanIUnknown* inspectable = GetOrCreateComCallableWrapper(widget, kIidIInspectable);
    CorvanIUnknown* agile = GetOrCreateComCallableWrapper(widget, kIidIAgileObject);
    CorvanIUnknown* marshal = GetOrCreateComCallableWrapper(widget, kIidIMarshal);
    CorvanIUnknown* holder = GetOrCreateComCallableWrapper(widget, kIidManagedObjectHolder);
    // These three interfaces share one pointer, while IMarshal has an address of its own inside
    // the same wrapper.
    EXPECT_EQ(inspectable, unknown);
    EXPECT_EQ(agile, unknown);
    EXPECT_NE(marshal, unknown);
    EXPECT_EQ(static_cast<CorvanIManagedObjectHolder*>(holder)->GetManagedObject(), widget);

    // Every interface pointer leads back to the one wrapper.
    void* answer = nullptr;
    EXPECT_EQ(marshal->QueryInterface(kIidIUnknown, &answer), kComOk);
    EXPECT_EQ(answer, unknown);
    EXPECT_EQ(holder->QueryInterface(kIidIMarshal, &answer), kComOk);
    EXPECT_EQ(answer, marshal);
    // Set to a non-null value so that the check for null proves the failed query cleared it.
    answer = unknown;
    EXPECT_EQ(unknown->QueryInterface(kIidGadget, &answer), kComNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(unknown->QueryInterface(kIidIUnknown, nullptr), kComNullPointer);

    ManagedObject* wrapper = WrapperOf(widget);
    // Five look-ups and two successful queries make 7. The failed queries add nothing, and
    // WrapperOf returns what it takes.
    EXPECT_EQ(wrapper->ReferenceCount(), 7u);
    // The count belongs to the wrapper, not to an interface, so references taken through other
    // pointers can be released through this one.
    for (int i = 0; i < 7; ++i)
        unknown->Release();

    // A look-up from the managed side raises for a missing interface, where QueryInterface returns
    // kComNoInterface.
    EXPECT_EQ(RaisedClass(testing::RaisedBy([&] { GetOrCreateComCallableWrapper(widget, kIidGadget); })),
              "System.InvalidCastException");
    EXPECT_EQ(GetOrCreateComCallableWrapper(nullptr, kIidIUnknown), nullptr);
    CorvanObject* other = Wrapped("Widget");
    EXPECT_NE(WrapperOf(other), wrapper);
}

TEST_F(ComWrapperTest, AClassesMarshallingRecordMayMakeItsOwnWrapper)
{
    CorvanObject* gadget = Wrapped("Gadget");
    CorvanIUnknown* unknown = GetOrCreateComCallableWrapper(gadget, kIidIUnknown);
    // The second look-up finds the existing wrapper, so the factory count below stays at 1.
    EXPECT_EQ(GetOrCreateComCallableWrapper(gadget, kIidIInspectable), unknown);
    EXPECT_EQ(s_FactoryWrappers, 1);
    auto* holder = static_cast<CorvanIManagedObjectHolder*>(GetOrCreateComCallableWrapper(gadget, kIidManagedObjectHolder));
    EXPECT_NE(dynamic_cast<GadgetWrapper*>(holder), nullptr);
    EXPECT_EQ(holder->GetManagedObject(), gadget);
    // One release for each of the three look-ups on the gadget above.
    for (int i = 0; i < 3; ++i)
        unknown->Release();
    // Widget has no marshalling record, so its wrapper is made without the factory and the count
    // does not move.
    WrapperOf(Wrapped("Widget"));
    EXPECT_EQ(s_FactoryWrappers, 1);
}

// The handle follows the count: going from 0 to 1 makes it, going from 1 to 0 frees it, and steps
// in between leave it as it is.
TEST_F(ComWrapperTest, NativeReferencesHoldAStrongHandleOnTheObject)
{
    CorvanObject* widget = Wrapped("Widget");
    ManagedObject* wrapper = WrapperOf(widget);
    EXPECT_EQ(wrapper->ReferenceCount(), 0u);
    EXPECT_EQ(wrapper->StrongHandle(), 0u);

    EXPECT_EQ(wrapper->AddRef(), 1u);
    const uint32_t handle = wrapper->StrongHandle();
    ASSERT_NE(handle, 0u);
    // A normal handle keeps its target alive, so the collector cannot take the object while native
    // code holds a reference.
    EXPECT_EQ(gc::GCHandleGetType(handle), gc::kGCHandleNormal);
    EXPECT_EQ(gc::GCHandleGetTarget(handle), widget);
    EXPECT_EQ(wrapper->AddRef(), 2u);
    EXPECT_EQ(wrapper->StrongHandle(), handle);

    EXPECT_EQ(wrapper->Release(), 1u);
    EXPECT_EQ(wrapper->StrongHandle(), handle);
    EXPECT_EQ(wrapper->Release(), 0u);
    EXPECT_EQ(wrapper->StrongHandle(), 0u);
    EXPECT_EQ(gc::GCHandleGetTarget(handle), nullptr);
    EXPECT_EQ(wrapper->Release(), 0u); // an unbalanced release leaves the count at 0
    EXPECT_EQ(wrapper->ReferenceCount(), 0u);
    // Counting resumes from a true 0 after the extra release, and the first reference makes a
    // handle again.
    EXPECT_EQ(wrapper->AddRef(), 1u);
    EXPECT_NE(wrapper->StrongHandle(), 0u);
    wrapper->Release();
}

TEST_F(ComWrapperTest, AnswersAsAPlatformWithoutCom)
{
    ManagedObject* wrapper = WrapperOf(Wrapped("Widget"));
    // The out values start as something other than the expected answers, so the checks show that
    // the calls wrote them.
    uint32_t count = 9;
    ComGuid* iids = &const_cast<ComGuid&>(kIidGadget);
    EXPECT_EQ(wrapper->GetIids(&count, &iids), kComOk);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(iids, nullptr);
    int32_t trust = 9;
    EXPECT_EQ(wrapper->GetTrustLevel(&trust), kComOk);
    EXPECT_EQ(trust, 0);
    void* className = &trust;
    EXPECT_EQ(wrapper->GetRuntimeClassName(&className), kComOk); // no Windows-runtime name: null, and success
    EXPECT_EQ(className, nullptr);
    EXPECT_EQ(wrapper->GetRuntimeClassName(nullptr), kComNullPointer);

    // Marshalling needs the system's free-threaded marshaler, which this platform does not have.
    ComGuid classId{};
    uint32_t size = 0;
    void* object = nullptr;
    CorvanIMarshal* marshal = wrapper;
    EXPECT_EQ(marshal->GetUnmarshalClass(kIidIUnknown, nullptr, 0, nullptr, 0, &classId), kComPlatformNotSupported);
    EXPECT_EQ(marshal->GetMarshalSizeMax(kIidIUnknown, nullptr, 0, nullptr, 0, &size), kComPlatformNotSupported);
    EXPECT_EQ(marshal->MarshalInterface(nullptr, kIidIUnknown, nullptr, 0, nullptr, 0), kComPlatformNotSupported);
    EXPECT_EQ(marshal->UnmarshalInterface(nullptr, kIidIUnknown, &object), kComPlatformNotSupported);
    EXPECT_EQ(marshal->ReleaseMarshalData(nullptr), kComPlatformNotSupported);
    EXPECT_EQ(marshal->DisconnectObject(0), kComPlatformNotSupported);
}

TEST_F(ComWrapperTest, CleanUpRunsTheObjectsFinalizerUnlessItWasSuppressed)
{
    CorvanObject* kept = Wrapped("Mortal");
    CorvanObject* suppressed = Wrapped("Mortal");
    CorvanObject* plain = Wrapped("Widget");
    // Leaves each object with a wrapper but no native reference, and so without a strong handle.
    for (CorvanObject* object : {kept, suppressed, plain})
        GetOrCreateComCallableWrapper(object, kIidIUnknown)->Release();

    gc::SuppressFinalize(suppressed); // reaches the wrapper map through the collector's hook
    // An object that was never wrapped has no entry to mark, so the answer is false.
    EXPECT_FALSE(SuppressWrappedObjectFinalizer(AllocateManagedObject(Class("Tests", "Mortal"))));

    CleanupComCallableWrapper(kept);
    EXPECT_EQ(s_Finalized, 1);
    // Neither clean-up counts: this object's finalizer was suppressed, and Widget declares none.
    CleanupComCallableWrapper(suppressed);
    CleanupComCallableWrapper(plain);
    EXPECT_EQ(s_Finalized, 1);
    CleanupComCallableWrapper(kept); // a second clean-up finds no wrapper
    EXPECT_EQ(s_Finalized, 1);
    // The clean-up removed the entry, so the object now answers like one that was never wrapped.
    EXPECT_FALSE(SuppressWrappedObjectFinalizer(kept));
}

TEST_F(ComWrapperTest, OneManagedObjectStandsForEachNativeIdentity)
{
    FakeNative native;
    FakeNative secondInterface;
    // Both pointers now answer the IUnknown query with &native, which is what makes them one
    // identity.
    secondInterface.identity = &native;

    CorvanObject* object = Imported(&native);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ObjectClass(object), m_NativeThing);
    EXPECT_EQ(ImportedObjectIdentity(object), &native);
    EXPECT_EQ(native.references, 1u); // the object holds the identity
    EXPECT_EQ(Imported(&native), object);
    EXPECT_EQ(Imported(&secondInterface), object);
    // Still 1 after two more look-ups, so the references their identity queries took were given
    // back.
    EXPECT_EQ(native.references, 1u);

    // The object asks its identity for interfaces; what the identity lacks raises.
    CorvanIUnknown* gadget = GetOrCreateComCallableWrapper(object, kIidGadget);
    // An imported object gets no wrapper of its own; the caller receives the native object's
    // interface directly.
    EXPECT_EQ(gadget, &native);
    gadget->Release();
    EXPECT_EQ(RaisedClass(testing::RaisedBy([&] { GetOrCreateComCallableWrapper(object, kIidIMarshal); })),
              "System.InvalidCastException");

    // A clean-up by another object of the same identity keeps the entry; the object's own removes it.
    CorvanObject* stranger = AllocateManagedObject(m_NativeThing);
    // Written by hand, so this object points at the identity without being the one that look-ups
    // return.
    ImportedObjectIdentity(stranger) = &native;
    CleanupRuntimeCallableWrapper(stranger);
    EXPECT_EQ(Imported(&native), object);
    CleanupRuntimeCallableWrapper(object);
    // With the entry gone, the same identity gets a new managed object.
    CorvanObject* fresh = Imported(&native);
    EXPECT_NE(fresh, object);
    EXPECT_EQ(ImportedObjectIdentity(fresh), &native);
}

TEST_F(ComWrapperTest, TheRuntimesOwnWrappersGiveTheirObjectBack)
{
    CorvanObject* widget = Wrapped("Widget");
    CorvanIUnknown* unknown = GetOrCreateComCallableWrapper(widget, kIidIUnknown);
    // A pointer to one of the runtime's own wrappers is unwrapped, so no NativeThing is made
    // around it.
    EXPECT_EQ(GetOrCreateObjectForNative(unknown, m_NativeThing), widget);
    EXPECT_EQ(WrapperOf(widget)->ReferenceCount(), 1u); // the look-up took no lasting reference
    unknown->Release();
    EXPECT_EQ(GetOrCreateObjectForNative(nullptr, m_NativeThing), nullptr);
}

TEST_F(ComWrapperTest, RefusesClassesThatCannotHoldAnIdentityAndFailedIdentityQueries)
{
    FakeNative native;
    EXPECT_EQ(RaisedClass(testing::RaisedBy([&] { GetOrCreateObjectForNative(&native, nullptr); })),
              "System.ArgumentNullException");
    // Widget is an ordinary class and Point a struct; neither derives from
    // System.__CorvanComObject.
    for (const char* name : {"Widget", "Point"})
        EXPECT_EQ(RaisedClass(testing::RaisedBy([&] { GetOrCreateObjectForNative(&native, Class("Tests", name)); })),
                  "System.ArgumentException")
            << name;
    // Set only now, so the refusals above are due to the class and this one to the identity query.
    native.failIdentity = true;
    EXPECT_EQ(RaisedClass(testing::RaisedBy([&] { GetOrCreateObjectForNative(&native, m_NativeThing); })),
              "System.InvalidCastException");
    // None of the refused calls kept a reference.
    EXPECT_EQ(native.references, 0u);

    CorvanObject* hollow = AllocateManagedObject(m_NativeThing); // imported, but holding no identity
    // The missing identity raises a managed exception instead of being called through.
    EXPECT_EQ(RaisedClass(testing::RaisedBy([&] { GetOrCreateComCallableWrapper(hollow, kIidIUnknown); })),
              "System.NullReferenceException");
}
} // namespace
} // namespace corvan::vm
