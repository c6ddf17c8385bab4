// Filling generated code's usage slots from a method's usage list.
#include "Libraries/libcorvan/include/codegen/MethodPrologue.h"
#include "Libraries/libcorvan/vm/MetadataUsages.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <atomic>
#include <thread>
#include <vector>

namespace corvan::vm
{
namespace
{
// Resolves usage lists of a small declared assembly and checks which pointer lands in each slot.
// Prepare backs the program's slots with m_Slots and registers their addresses, so
// ResolveMethodMetadataUsages writes into memory the tests can read. ListOf leads from a method
// name to its list, and SlotOf from a method and a kind to the slot. Slots start as null, so tests
// that must tell "written with null" from "not written" first store this marker, which is compared
// but never dereferenced.
void* const kUntouched = reinterpret_cast<void*>(uintptr_t{0x5107});

class MetadataUsageTest : public testing::ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        // Run uses one item of each of five kinds. Again repeats Run's class and string, which
        // gives the tests shared slots. FieldOnly is reached from Run through a field alone, so
        // resolving that field has to set up its class.
        return R"({
          "assembly": "UsageTests",
          "types": [
            { "namespace": "Tests", "name": "Target",
              "fields": [ { "name": "n", "type": "int32" } ],
              "methods": [ { "name": ".ctor" } ] },
            { "namespace": "Tests", "name": "FieldOnly",
              "fields": [ { "name": "x", "type": "int32" }, { "name": "y", "type": "int64" } ] },
            { "namespace": "Tests", "name": "User",
              "methods": [
                { "name": "Run", "attributes": ["static"],
                  "uses": { "classes": ["Tests.Target"], "types": ["Tests.Target"], "methods": ["Tests.Target::.ctor"],
                            "fields": ["Tests.FieldOnly::y"], "strings": ["hello"] } },
                { "name": "Again", "attributes": ["static"],
                  "uses": { "classes": ["Tests.Target"], "strings": ["hello"] } },
                { "name": "NoMethod", "attributes": ["static"], "uses": { "methods": ["Tests.User::Run"] } },
                { "name": "Nothing", "attributes": ["static"], "uses": { "classes": ["Tests.FieldOnly"] } }
              ] }
          ]
        })";
    }

    void Prepare() override
    {
        // The vector gets its final size before any address is taken. Growing it later could move
        // the elements and leave the registered addresses dangling.
        m_Slots.assign(m_Fixture.program.slots.size(), nullptr);
        for (void*& slot : m_Slots)
            m_SlotAddresses.push_back(&slot);
        // The registration keeps a raw pointer to m_SlotAddresses, so that vector has to be
        // complete by now and must not grow afterwards.
        m_Fixture.metadata.metadata_usages_count = m_SlotAddresses.size();
        m_Fixture.metadata.metadata_usages = m_SlotAddresses.data();
        // The method reference of "NoMethod" names no method; "Nothing" has an empty list.
        const UsageListRecord& noMethod = m_Fixture.Patch<UsageListRecord>(kTableUsageLists, ListOf("NoMethod"));
        // Only the image is patched. SlotOf searches m_Fixture.program, which still holds the
        // original pair, so the slot can still be found by its kind.
        m_Fixture.Patch<UsagePairRecord>(kTableUsagePairs, noMethod.start).encoded_source_index =
            EncodeIndex(kEncodedMethodDefinition, 0);
        m_Fixture.Patch<UsageListRecord>(kTableUsageLists, ListOf("Nothing")).count = 0;
    }

    uint32_t ListOf(const char* method) const
    {
        return static_cast<uint32_t>(m_Fixture.program.Method(MethodDefinition("Tests.User", method)).usageListId);
    }

    // The slot a method's list fills for an item of `kind` (the first such pair).
    void*& SlotOf(const char* method, EncodedIndexKind kind)
    {
        // Returns a reference into m_Slots, so a test can plant the marker through it as well as
        // read the result.
        for (const auto& [slot, source] : m_Fixture.program.usageLists[ListOf(method)].pairs)
            if (EncodedKind(source) == kind)
                return m_Slots[slot];
        // Records the failure without ending the test, and the function still has to return a
        // reference, so it falls back to slot 0.
        ADD_FAILURE() << method << " has no usage of kind " << kind;
        return m_Slots[0];
    }

    std::vector<void*> m_Slots;
    std::vector<void**> m_SlotAddresses;
};

TEST_F(MetadataUsageTest, FillsEveryKindOfSlotInTheList)
{
    ResolveMethodMetadataUsages(ListOf("Run"));
    auto* target = static_cast<VmClassRecord*>(SlotOf("Run", kEncodedClass));
    ASSERT_NE(target, nullptr);
    EXPECT_STREQ(target->name, "Target");
    EXPECT_TRUE(ClassIsInitialized(target));
    // Relies on the class being the first pair of Run's list. Its encoded index is a type index,
    // and the class cached for that index must be the very record in the slot.
    EXPECT_EQ(CachedClassForTypeIndex(static_cast<int32_t>(
                  EncodedIndex(m_Fixture.program.usageLists[ListOf("Run")].pairs[0].second))),
              target);
    // Compares addresses: the type slot must hold the class's own type record, not an equal copy.
    EXPECT_EQ(SlotOf("Run", kEncodedType), target->byval_arg);
    auto* constructor = static_cast<const VmMethodRecord*>(SlotOf("Run", kEncodedMethodDefinition));
    ASSERT_NE(constructor, nullptr);
    EXPECT_STREQ(constructor->name, ".ctor");
    EXPECT_EQ(constructor->declaring_class, target);
    EXPECT_EQ(testing::Units(static_cast<ManagedStringHeader*>(SlotOf("Run", kEncodedStringLiteral))), u"hello");
}

TEST_F(MetadataUsageTest, FieldUsageSetsUpAClassNeverUsedBefore)
{
    ResolveMethodMetadataUsages(ListOf("Run"));
    auto* field = static_cast<VmFieldRecord*>(SlotOf("Run", kEncodedFieldRef));
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->name, "y");
    ASSERT_NE(field->parent, nullptr);
    EXPECT_TRUE(ClassIsInitialized(field->parent));
    // The field y is declared second, so it is element 1. The slot must point into the class's own
    // field array.
    EXPECT_EQ(field, &field->parent->fields[1]);
    // The value fits a 16-byte object header: x takes bytes 16 to 19, and y, aligned to 8, skips
    // 20 to 23 and starts at 24.
    EXPECT_EQ(field->offset, 24);
}

TEST_F(MetadataUsageTest, SharedSlotsAndLiteralsKeepOneValue)
{
    ResolveMethodMetadataUsages(ListOf("Run"));
    void* klass = SlotOf("Run", kEncodedClass);
    void* literal = SlotOf("Run", kEncodedStringLiteral);
    ResolveMethodMetadataUsages(ListOf("Again"));
    // Comparing the slots' addresses shows that both lists name one slot. The checks after it show
    // that its value did not change.
    EXPECT_EQ(&SlotOf("Again", kEncodedClass), &SlotOf("Run", kEncodedClass)) << "one slot per item";
    EXPECT_EQ(SlotOf("Again", kEncodedClass), klass);
    EXPECT_EQ(SlotOf("Again", kEncodedStringLiteral), literal) << "the cached literal is reused";
}

TEST_F(MetadataUsageTest, EmptyListsWriteNothingAndMissingMethodsWriteNull)
{
    // The slot is null from Prepare, so without the marker a call that wrote nothing would pass
    // the null check too.
    SlotOf("NoMethod", kEncodedMethodDefinition) = kUntouched;
    ResolveMethodMetadataUsages(ListOf("NoMethod"));
    EXPECT_EQ(SlotOf("NoMethod", kEncodedMethodDefinition), nullptr);

    // Marks the whole slot table, not just this list's slot, so a stray write elsewhere shows up
    // as well.
    for (void*& slot : m_Slots)
        slot = kUntouched;
    ResolveMethodMetadataUsages(ListOf("Nothing"));
    for (void* slot : m_Slots)
        EXPECT_EQ(slot, kUntouched);
}

TEST_F(MetadataUsageTest, LiteralsSurviveCollections)
{
    // The literal is created inside the lambda and the test body keeps no local pointer to it, so
    // its survival must not depend on this function's variables.
    testing::RunOnRegisteredThread([&] { ResolveMethodMetadataUsages(ListOf("Run")); });
    for (int round = 0; round < 3; ++round)
    {
        // Each round drops 2000 strings before collecting. If the literal had been freed, its
        // memory could be reused and its text would change.
        testing::RunOnRegisteredThread([] {
            for (int i = 0; i < 2000; ++i)
                NewStringFromUtf8("churn churn churn");
        });
        gc::Collect();
    }
    EXPECT_EQ(testing::Units(static_cast<ManagedStringHeader*>(SlotOf("Run", kEncodedStringLiteral))), u"hello");
    // Relies on the string being the last pair of Run's list. Looking the literal up again must
    // give the same object, not another string with equal text.
    EXPECT_EQ(StringLiteralForIndex(static_cast<int32_t>(EncodedIndex(
                  m_Fixture.program.usageLists[ListOf("Run")].pairs.back().second))),
              SlotOf("Run", kEncodedStringLiteral));
}

TEST_F(MetadataUsageTest, RacingFirstCallsResolveOnceEach)
{
    uint8_t initialized = 0;
    // Each thread counts itself in and spins until both have arrived, so the two calls start close
    // together and can really overlap.
    std::atomic<int> ready{0};
    std::vector<std::u16string> seen(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // The address of a local marks a place on this thread's stack for the collector.
            // Registration comes before any managed string is touched, and the thread unregisters
            // before it ends.
            int marker = 0;
            gc::RegisterThread(&marker);
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            EnsureMethodUsagesResolved(initialized, ListOf("Run"));
            // Each thread writes its own element of a vector sized beforehand, so the results need
            // no lock; they are read after the joins.
            seen[t] = testing::Units(static_cast<ManagedStringHeader*>(SlotOf("Run", kEncodedStringLiteral)));
            gc::UnregisterThread();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(seen[0], u"hello");
    EXPECT_EQ(seen[1], u"hello");
    EXPECT_NE(SlotOf("Run", kEncodedClass), nullptr);

    // Once the flag is set the prologue does not resolve again.
    SlotOf("Run", kEncodedClass) = kUntouched;
    // The flag is already 1, so the marker planted in the class slot must survive the call.
    EnsureMethodUsagesResolved(initialized, ListOf("Run"));
    EXPECT_EQ(SlotOf("Run", kEncodedClass), kUntouched);
}

// Generated code reads its filled slots with plain loads. A second method sharing a slot resolves while the first
// method runs: the slot holds its value already and is not written again (a write, even of the same value, raced
// those reads). The flags are relaxed on purpose, so only the slot's own accesses order the two threads.
TEST_F(MetadataUsageTest, ASecondMethodLeavesAFilledSharedSlotToItsReaders)
{
    // The steps go 0, 1, 2: the first thread resolves Run and sets 1, the second resolves Again
    // and sets 2, then the first reads the shared slot.
    std::atomic<int> step{0};
    void* seen = nullptr;
    std::thread first([&] {
        int marker = 0;
        gc::RegisterThread(&marker);
        ResolveMethodMetadataUsages(ListOf("Run"));
        step.store(1, std::memory_order_relaxed);
        while (step.load(std::memory_order_relaxed) != 2)
            std::this_thread::yield();
        seen = SlotOf("Run", kEncodedClass);
        gc::UnregisterThread();
    });
    std::thread second([&] {
        int marker = 0;
        gc::RegisterThread(&marker);
        while (step.load(std::memory_order_relaxed) != 1)
            std::this_thread::yield();
        ResolveMethodMetadataUsages(ListOf("Again"));
        step.store(2, std::memory_order_relaxed);
        gc::UnregisterThread();
    });
    first.join();
    second.join();
    ASSERT_NE(seen, nullptr);
    // This comparison would also hold if the same value were written twice. A repeated write shows
    // only when the test runs under a race detector such as ThreadSanitizer.
    EXPECT_EQ(seen, SlotOf("Again", kEncodedClass));
}
} // namespace
} // namespace corvan::vm
