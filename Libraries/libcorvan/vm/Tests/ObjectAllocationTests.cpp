// Instances of classes: the header, the allocation kinds, static constructors, finalizers, cloning and the hash.
#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include <atomic>

namespace corvan::vm
{
namespace
{
std::atomic<int> s_StaticConstructorRuns{0};
std::atomic<int> s_Finalized{0};
VmClassRecord* s_SelfAllocating = nullptr;

void CountingStaticConstructor(const VmMethodRecord*)
{
    s_StaticConstructorRuns.fetch_add(1);
    // Allocating its own class from its static constructor must not run it again.
    AllocateManagedObject(s_SelfAllocating);
}

void CountingFinalizer(CorvanObject*, const VmMethodRecord*)
{
    s_Finalized.fetch_add(1);
}

void ThrowingFinalizer(CorvanObject*, const VmMethodRecord*)
{
    RaiseManagedException(MakeInvalidOperationException("finalizer failed"));
}

class ObjectAllocationTest : public testing::ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "ObjectTests",
          "types": [
            { "namespace": "Tests", "name": "Plain",
              "fields": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int64" }, { "name": "c", "type": "uint8" } ] },
            { "namespace": "Tests", "name": "Holder",
              "fields": [ { "name": "target", "type": "object" }, { "name": "n", "type": "int32" } ] },
            { "namespace": "Tests", "name": "WithStatics",
              "fields": [ { "name": "s", "type": "int32", "attributes": ["static"] } ],
              "methods": [ { "name": ".cctor", "attributes": ["static", "private", "specialname"] } ] },
            { "namespace": "Tests", "name": "Finalizable",
              "methods": [ { "name": "Finalize", "attributes": ["family", "override"] } ] },
            { "namespace": "Tests", "name": "BadFinalizer",
              "methods": [ { "name": "Finalize", "attributes": ["family", "override"] } ] }
          ]
        })";
    }

    void Prepare() override
    {
        SetBody<&CountingStaticConstructor>("Tests.WithStatics", ".cctor");
        SetBody<&CountingFinalizer>("Tests.Finalizable", "Finalize");
        SetBody<&ThrowingFinalizer>("Tests.BadFinalizer", "Finalize");
    }
};

TEST_F(ObjectAllocationTest, HeaderIsClassThenMonitorAndFieldsStartZeroed)
{
    static_assert(sizeof(CorvanObject) == 16);
    // Pointer-free blocks come back uncleared: dirty some of the size the objects use first.
    for (int i = 0; i < 256; ++i)
        memset(gc::AllocatePointerFree(48), 0xCD, 48);
    for (const char* name : {"Plain", "Holder"})
    {
        SCOPED_TRACE(name);
        VmClassRecord* klass = Class("Tests", name);
        CorvanObject* object = AllocateManagedObject(klass);
        EXPECT_EQ(ObjectClass(object), klass);
        EXPECT_EQ(object->monitor, nullptr);
        const auto* fields = reinterpret_cast<const uint8_t*>(object) + sizeof(CorvanObject);
        for (uint32_t i = 0; i < klass->instance_size - sizeof(CorvanObject); ++i)
            ASSERT_EQ(fields[i], 0) << "byte " << i;
    }
    EXPECT_FALSE(Class("Tests", "Plain")->has_references);
    EXPECT_TRUE(Class("Tests", "Holder")->has_references);
}

TEST_F(ObjectAllocationTest, ReferencesHeldByObjectsSurviveCollections)
{
    VmClassRecord* holderClass = Class("Tests", "Holder");
    auto* holder = static_cast<CorvanObject**>(gc::AllocateFixed(sizeof(CorvanObject*)));
    testing::RunOnRegisteredThread([&] {
        *holder = AllocateManagedObject(holderClass);
        reinterpret_cast<ManagedStringHeader**>(*holder)[2] = NewStringFromUtf8("kept by its holder");
    });
    for (int i = 0; i < 3; ++i)
        gc::Collect();
    EXPECT_EQ(testing::Units(reinterpret_cast<ManagedStringHeader**>(*holder)[2]), u"kept by its holder");
    gc::FreeFixed(holder);
}

TEST_F(ObjectAllocationTest, RunsTheStaticConstructorOnceOnFirstAllocation)
{
    s_StaticConstructorRuns = 0;
    s_SelfAllocating = Class("Tests", "WithStatics");
    EXPECT_FALSE(TypeInitializerHasRun(s_SelfAllocating));
    AllocateManagedObject(s_SelfAllocating);
    AllocateManagedObject(s_SelfAllocating);
    EXPECT_EQ(s_StaticConstructorRuns.load(), 1);
    EXPECT_TRUE(TypeInitializerHasRun(s_SelfAllocating));
}

TEST_F(ObjectAllocationTest, FinalizersRunThroughTheCollectorAndEscapingExceptionsAreOnlyReported)
{
    s_Finalized = 0;
    VmClassRecord* finalizable = Class("Tests", "Finalizable");
    VmClassRecord* bad = Class("Tests", "BadFinalizer");
    ASSERT_TRUE(finalizable->has_finalizer);
    testing::RunOnRegisteredThread([&] {
        for (int i = 0; i < 8; ++i)
            AllocateManagedObject(finalizable);
        AllocateManagedObject(bad);
    });
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 5 && s_Finalized.load() < 8; ++i)
    {
        gc::Collect();
        gc::RunPendingFinalizers();
    }
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_GE(s_Finalized.load(), 6) << "conservative scanning may keep a few alive";
    EXPECT_NE(reported.find("Tests.BadFinalizer"), std::string::npos) << reported;
    EXPECT_NE(reported.find("finalizer failed"), std::string::npos) << reported;
}

TEST_F(ObjectAllocationTest, CloneCopiesFieldsButNotTheLock)
{
    VmClassRecord* klass = Class("Tests", "Plain");
    CorvanObject* source = AllocateManagedObject(klass);
    reinterpret_cast<int32_t*>(source)[4] = 0x1234;
    source->monitor = reinterpret_cast<MonitorRecord*>(uintptr_t{0x40});  // as if locked
    CorvanObject* copy = CloneObject(source);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->klass, klass);
    EXPECT_EQ(copy->monitor, nullptr);
    EXPECT_EQ(reinterpret_cast<int32_t*>(copy)[4], 0x1234);
    source->monitor = nullptr;
}

TEST_F(ObjectAllocationTest, HashesTheAddress)
{
    CorvanObject* object = AllocateManagedObject(Class("Tests", "Plain"));
    const auto expected = static_cast<uint32_t>(((reinterpret_cast<uintptr_t>(object) >> 3) & 0x1fffffff) * 0x9E3779B1u);
    EXPECT_EQ(ObjectHash(object), expected);
    EXPECT_EQ(ObjectHash(object), ObjectHash(object));
}
} // namespace
} // namespace corvan::vm
