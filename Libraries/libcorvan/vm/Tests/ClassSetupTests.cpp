// Class records completed on first use: what generated code reads (flags, supertypes, vtables, interface offsets,
// sizes, static storage), the collector descriptors, member iteration, and racing set-up.
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/ClassThreadStatics.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Tests/ClassSetupTestRuntime.h"

#include <atomic>
#include <thread>
#include <vector>

namespace corvan::vm
{
namespace
{
using testing::ClassSetupTest;

// Takes several kinds of class through first use and compares the finished record, piece by piece,
// with what the generator resolved for it.
TEST_F(ClassSetupTest, BuildsRecordsOnFirstUseInTheLayoutGeneratedCodeReads)
{
    const metagen::Program& program = m_Fixture.program;
    // The order matters: setting up a class also sets up its parents, and each class must still be
    // untouched when its turn comes, so Animal precedes Dog and Dog precedes Puppy. IGreeter can
    // come last because setting up Animal does not set up the interfaces it implements.
    for (const char* name : {"Fx.Animal", "Fx.Dog", "Fx.Puppy", "Fx.HoldsPair", "System.String", "Fx.IGreeter"})
    {
        SCOPED_TRACE(name);
        const metagen::ResolvedType& type = Declared(name);
        VmClassRecord* klass = Class(name);
        ASSERT_NE(klass, nullptr);
        EXPECT_FALSE(ClassIsInitialized(klass));
        EnsureClassInitialized(klass);
        ASSERT_TRUE(ClassIsInitialized(klass));
        // The in-progress flag must be gone once set-up returns, or the class would still look
        // half built to whoever tests it.
        EXPECT_FALSE(ClassFlagAcquire(klass, kClassFlagSetupInProgress));
        // The flag bits sit where the record's bit-fields put them.
        EXPECT_EQ(ClassFlagAcquire(klass, kClassFlagValueType), klass->valuetype);
        EXPECT_EQ(ClassFlagAcquire(klass, kClassFlagHasFinalizer), klass->has_finalizer);
        EXPECT_EQ(ClassFlagAcquire(klass, kClassFlagHasReferences), klass->has_references);
        EXPECT_TRUE(klass->size_inited && klass->is_vtable_initialized && klass->initialized);

        // Supertypes: the root first, the class last.
        ASSERT_NE(klass->supertypes, nullptr);
        // Counts the class and its ancestors by following parent indices until a negative one.
        // Fx.Dog gives 3 (Dog, Animal, Object), so supertypes[2] is Dog and supertypes[0] is
        // Object. An interface has no parent, so its depth is 1 and it is its own root.
        int depth = 0;
        for (int32_t t = type.definitionIndex; t >= 0; t = program.types[t].parent)
            ++depth;
        ASSERT_EQ(klass->hierarchy_depth, depth);
        EXPECT_EQ(klass->supertypes[depth - 1], klass);
        EXPECT_EQ(klass->supertypes[0], type.IsInterface() ? klass : CoreClasses().object_class);

        // Vtable and interface offsets exactly as the metadata file holds them.
        ASSERT_EQ(klass->vtable_count, type.vtable.size());
        for (size_t s = 0; s < type.vtable.size(); ++s)
        {
            // A slot may hold no method; its record pointer and its code pointer must then both be
            // null.
            const VmMethodRecord* expected = MethodForEncodedIndex(type.vtable[s].encoded);
            EXPECT_EQ(klass->vtable[s].method, expected) << "slot " << s;
            EXPECT_EQ(klass->vtable[s].code, expected != nullptr ? expected->code : nullptr) << "slot " << s;
        }
        ASSERT_EQ(klass->iface_offset_count, type.interfaceOffsets.size());
        for (size_t i = 0; i < type.interfaceOffsets.size(); ++i)
        {
            // Each declared pair holds a type index and a vtable offset. The index is resolved to
            // a class here because the record stores the class itself.
            EXPECT_EQ(klass->iface_offsets[i].interface_class, ClassFromType(TypeByIndex(type.interfaceOffsets[i].first)));
            EXPECT_EQ(klass->iface_offsets[i].offset, type.interfaceOffsets[i].second);
        }

        // Methods are the cache's records, with their parameters; fields carry the generated offsets.
        ASSERT_EQ(klass->method_count, type.methods.size());
        for (size_t m = 0; m < type.methods.size(); ++m)
        {
            const VmMethodRecord* method = klass->methods[m];
            ASSERT_EQ(method, MethodForDefinition(type.methods[m].definitionIndex));
            ASSERT_EQ(method->parameter_count, type.methods[m].parameters.size());
            for (size_t p = 0; p < type.methods[m].parameters.size(); ++p)
            {
                EXPECT_STREQ(method->parameters[p].name, type.methods[m].parameters[p].name.c_str());
                EXPECT_EQ(method->parameters[p].position, static_cast<int32_t>(p));
                EXPECT_EQ(method->parameters[p].parameter_type, TypeByIndex(type.methods[m].parameters[p].typeUse));
            }
        }
        ASSERT_EQ(klass->field_count, type.fields.size());
        for (size_t f = 0; f < type.fields.size(); ++f)
        {
            EXPECT_STREQ(klass->fields[f].name, type.fields[f].name.c_str());
            EXPECT_EQ(klass->fields[f].offset, type.fields[f].tableOffset);
            EXPECT_EQ(klass->fields[f].parent, klass);
        }
        EXPECT_EQ(klass->instance_size, type.instanceSize);
        EXPECT_EQ(klass->actual_size, type.actualSize);
        EXPECT_EQ(klass->minimum_alignment, type.minimumAlignment);
    }
}

TEST_F(ClassSetupTest, SizesReferencesAndDescriptorsFollowTheFields)
{
    struct Case
    {
        const char* name;
        bool hasReferences;
        bool typedDescriptor;  // with references: a descriptor of its own rather than 0
    };
    // Animal, Pair and HoldsPair reach a reference directly or through an embedded struct, so they
    // get a typed descriptor. Wide has a reference but must fall back to 0. System.String counts
    // as having none.
    const Case cases[] = {
        {"Fx.Plain", false, false},
        {"Fx.Animal", true, true},
        {"Fx.Pair", true, true},
        {"Fx.HoldsPair", true, true},
        {"Fx.Empty", false, false},
        {"Fx.Wide", true, false},  // its reference lies past the 29th word
        {"System.String", false, false},
    };
    for (const Case& c : cases)
    {
        VmClassRecord* klass = Class(c.name);
        EnsureClassInitialized(klass);
        EXPECT_EQ(klass->has_references, c.hasReferences) << c.name;
        // The descriptor is compared only for classes with references. For those without, the loop
        // says nothing about it, and String's 0 is checked separately below.
        if (c.hasReferences)
        {
            EXPECT_EQ(klass->gc_descriptor != 0, c.typedDescriptor) << c.name;
        }
    }
    EXPECT_EQ(Class("System.String")->gc_descriptor, 0u);

    // A value type without fields occupies one byte; a class without fields has its parent's sizes.
    VmClassRecord* empty = Class("Fx.Empty");
    // 16 bytes of header plus the one byte of value. ValueSizeAndAlignment leaves the header out,
    // hence 1 below. The record was already set up by the loop above.
    EXPECT_EQ(empty->instance_size, 17u);
    uint8_t alignment = 0;
    EXPECT_EQ(ValueSizeAndAlignment(empty, &alignment), 1);
    EXPECT_EQ(alignment, 1);
    VmClassRecord* puppy = Class("Fx.Puppy");
    VmClassRecord* dog = Class("Fx.Dog");
    // Only Puppy is set up by name; Dog's sizes can be compared because its set-up is part of
    // Puppy's.
    EnsureClassInitialized(puppy);
    EXPECT_EQ(puppy->instance_size, dog->instance_size);
    EXPECT_EQ(puppy->actual_size, dog->actual_size);
    EXPECT_EQ(puppy->minimum_alignment, dog->minimum_alignment);
    // Statics are not inherited: Animal's block stays with Animal, and a subclass without statics
    // of its own has none.
    EXPECT_EQ(puppy->static_data, nullptr);
    EXPECT_TRUE(puppy->has_references) << "inherited";
    EnsureClassInitialized(Class("Fx.Plain"));
    EXPECT_EQ(Class("Fx.Plain")->instance_size, 16u);
    EXPECT_EQ(Class("Fx.Plain")->actual_size, 16u);
}

TEST_F(ClassSetupTest, MarksTheReferenceWordsOfEmbeddedValues)
{
    // HoldsPair: m_Flag, then the embedded Pair whose Value is a reference, then an enum of int32.
    VmClassRecord* holder = Class("Fx.HoldsPair");
    EnsureClassInitialized(holder);
    const metagen::ResolvedType& holderType = Declared("Fx.HoldsPair");
    const metagen::ResolvedType& pairType = Declared("Fx.Pair");
    // Offsets in both types count a 16-byte header, and an embedded value has none, so one header
    // is taken off. m_Flag sits at 16 and m_Pair, aligned to 8, at 24; Value is at 24 in Pair.
    // That gives 24 - 16 + 24 = 32, which is word 4, so only bit 4 may be set.
    const int64_t valueOffset = holderType.fields[1].tableOffset - 16 + pairType.fields[1].tableOffset;
    uint64_t bitmap[2] = {};
    int64_t highest = -1;
    MarkReferenceWords(holder, bitmap, 2, &highest, 0);
    EXPECT_EQ(bitmap[0], uint64_t{1} << (valueOffset / 8));
    EXPECT_EQ(highest, valueOffset / 8);

    // Past the bitmap the word is not written, but `highest` still rules out a descriptor.
    VmClassRecord* wide = Class("Fx.Wide");
    EnsureClassInitialized(wide);
    uint64_t small[1] = {};
    highest = -1;
    // The length passed is 0 although the array has one word, so a write that ignored the length
    // would show up in small[0] instead of damaging other memory.
    MarkReferenceWords(wide, small, 0, &highest, 0);
    EXPECT_EQ(small[0], 0u);
    // Two header words and thirty int64 fields come first, which puts m_Last at word 32.
    EXPECT_EQ(highest, 2 + 30);

    // A field of an enum type takes the enum's size, not a word of its own.
    EXPECT_EQ(holderType.fields[2].tableOffset, static_cast<int32_t>(holder->actual_size) - 4);
}

TEST_F(ClassSetupTest, ArraysGetNoDescriptorOfTheirOwn)
{
    // The elements cover a value without references, a reference, and a struct that embeds one;
    // the array's descriptor must be 0 in each case.
    for (const char* element : {"System.Int32", "System.String", "Fx.Pair"})
    {
        VmClassRecord* array = GetArrayClass(Class(element), 1, false);
        // A null array class skips the whole test at the first such element instead of failing it.
        if (array == nullptr)
            GTEST_SKIP() << "array classes are not built yet";
        EnsureClassInitialized(array);
        EXPECT_EQ(array->gc_descriptor, 0u) << element;
    }
}

TEST_F(ClassSetupTest, FindsTheFinalizerOnlyWhereTheClassHasOne)
{
    VmClassRecord* object = CoreClasses().object_class;
    ASSERT_NE(object, nullptr);
    // The vtable is filled by set-up, so this has to run before the slot is read. The slot number
    // is asserted as well, since a negative one would index before the table.
    EnsureClassInitialized(object);
    ASSERT_GE(FinalizerSlot(), 0);
    EXPECT_STREQ(object->vtable[FinalizerSlot()].method->name, "Finalize");

    const VmMethodRecord* animalFinalize = Method("Fx.Animal", "Finalize");
    // Animal has not been set up by this test, so GetFinalizer must work on a class that nobody
    // has prepared.
    EXPECT_EQ(GetFinalizer(Class("Fx.Animal")), animalFinalize);
    EXPECT_EQ(GetFinalizer(Class("Fx.Puppy")), animalFinalize) << "inherited through Dog";
    // System.Object declares Finalize, but a class without the bit has no finalizer to run.
    EXPECT_EQ(GetFinalizer(Class("Fx.Plain")), nullptr);
    EXPECT_EQ(GetFinalizer(object), nullptr);
}

TEST_F(ClassSetupTest, GivesStaticStorageAndTypeInitializerState)
{
    VmClassRecord* animal = Class("Fx.Animal");
    // Taken before set-up because new entries go at the end: the old count is the index at which
    // Animal must appear, and the index after it must still be empty.
    const uint32_t before = ClassesWithStaticDataCount();
    EnsureClassInitialized(animal);
    ASSERT_NE(animal->static_data, nullptr);
    EXPECT_EQ(animal->static_fields_size, Declared("Fx.Animal").staticSize);
    // Fresh static storage must start zeroed, since managed code expects static fields to hold
    // their default values before anything is assigned.
    EXPECT_EQ(static_cast<const uint8_t*>(animal->static_data)[0], 0);
    ASSERT_EQ(ClassesWithStaticDataCount(), before + 1);
    EXPECT_EQ(ClassWithStaticData(before), animal);
    EXPECT_EQ(ClassWithStaticData(before + 1), nullptr);
    // Setting up the record must not start the type initializer; all three fields that track it
    // are still at zero.
    EXPECT_EQ(animal->type_init_started, 0);
    EXPECT_EQ(animal->type_init_done, 0);
    EXPECT_EQ(animal->type_init_thread, 0u);
    ASSERT_GE(animal->thread_static_index, 0);
    // Animal's only thread static is t_Calls, an int64, so its block is 8 bytes.
    EXPECT_EQ(ThreadStaticBlockSize(animal->thread_static_index), 8u);

    EXPECT_TRUE(Class("Fx.Dog")->has_type_initializer);
    EXPECT_EQ(GetTypeInitializer(Class("Fx.Dog")), Method("Fx.Dog", ".cctor"));
    EXPECT_EQ(GetTypeInitializer(animal), nullptr);
    EXPECT_TRUE(HasDefaultConstructor(animal));
    // Dog declares no .ctor, and Animal's does not count for it: constructors are not inherited.
    EXPECT_FALSE(HasDefaultConstructor(Class("Fx.Dog")));
}

TEST_F(ClassSetupTest, RefusesThreadStaticsOnceEveryBlockIsTaken)
{
    const uint32_t taken = ThreadStaticBlockCount();
    // Starts at the current count because blocks may already be taken, and each new reservation
    // must return the next index. Once the table is full, -1 is the answer and the count stays
    // put.
    for (uint32_t i = taken; i < kMaxThreadStaticBlocks; ++i)
        ASSERT_EQ(ReserveThreadStaticBlock(4), static_cast<int32_t>(i));
    EXPECT_EQ(ReserveThreadStaticBlock(4), -1);
    EXPECT_EQ(ThreadStaticBlockCount(), kMaxThreadStaticBlocks);

    // Animal needs a block for t_Calls, so with none left its set-up has to raise instead of
    // finishing.
    VmClassRecord* animal = Class("Fx.Animal");
    try
    {
        EnsureClassInitialized(animal);
        // FAIL returns from the test if no exception came, so the checks after the handler run
        // only when set-up did raise.
        FAIL() << "set-up went on without a thread-static block";
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        ASSERT_NE(wrapper.exception, nullptr);
        EXPECT_STREQ(wrapper.exception->klass->name, "ExecutionEngineException");
        EXPECT_NE(ExceptionMessageUtf8(wrapper.exception).find("thread-static"), std::string::npos);
    }
    // A failed set-up must not leave the class looking ready: it stays uninitialised and keeps -1,
    // the value for no block.
    EXPECT_FALSE(ClassIsInitialized(animal));
    EXPECT_EQ(animal->thread_static_index, -1);
}

TEST_F(ClassSetupTest, IteratesMembersAndEndsAtOnceWithoutThem)
{
    VmClassRecord* plain = Class("Fx.Plain");
    // The cursor belongs to one list: null starts it and each call moves it on. It is reset before
    // each change of list, because a position in one list means nothing in another.
    void* iterator = nullptr;
    EXPECT_EQ(ClassNextField(plain, &iterator), nullptr);
    iterator = nullptr;
    EXPECT_EQ(ClassNextMethod(plain, &iterator), nullptr);
    iterator = nullptr;
    EXPECT_EQ(ClassNextProperty(plain, &iterator), nullptr);
    iterator = nullptr;
    EXPECT_EQ(ClassNextEvent(plain, &iterator), nullptr);
    iterator = nullptr;
    EXPECT_EQ(ClassNextNestedType(plain, &iterator), nullptr);
    iterator = nullptr;
    EXPECT_EQ(ClassNextInterface(plain, &iterator), nullptr);

    // Before any set-up, each list builds its own part.
    VmClassRecord* animal = Class("Fx.Animal");
    const metagen::ResolvedType& type = Declared("Fx.Animal");
    std::vector<std::string> names;
    iterator = nullptr;
    while (VmFieldRecord* field = ClassNextField(animal, &iterator))
        names.push_back(field->name);
    ASSERT_EQ(names.size(), type.fields.size());
    for (size_t f = 0; f < names.size(); ++f)
        EXPECT_EQ(names[f], type.fields[f].name);
    // Asking again after the end must give null once more instead of starting over, so a caller
    // may repeat the last call.
    EXPECT_EQ(ClassNextField(animal, &iterator), nullptr) << "stays at the end";

    iterator = nullptr;
    size_t methods = 0;
    while (ClassNextMethod(animal, &iterator) != nullptr)
        ++methods;
    EXPECT_EQ(methods, type.methods.size());

    iterator = nullptr;
    const VmPropertyRecord* legs = ClassNextProperty(animal, &iterator);
    ASSERT_NE(legs, nullptr);
    EXPECT_STREQ(legs->name, "Legs");
    EXPECT_EQ(legs->get, Method("Fx.Animal", "GetLegs"));
    // Legs is declared with a getter only, so its setter must be null.
    EXPECT_EQ(legs->set, nullptr);
    EXPECT_EQ(legs->parent, animal);
    EXPECT_EQ(ClassNextProperty(animal, &iterator), nullptr);

    iterator = nullptr;
    EXPECT_EQ(ClassNextNestedType(animal, &iterator), Class("Fx.Animal/Tag"));
    EXPECT_EQ(ClassNextNestedType(animal, &iterator), nullptr);

    iterator = nullptr;
    EXPECT_EQ(ClassNextInterface(animal, &iterator), Class("Fx.IGreeter"));
    EXPECT_EQ(ClassNextInterface(animal, &iterator), nullptr);
    EXPECT_FALSE(ClassIsInitialized(animal)) << "only the parts were built";
}

TEST_F(ClassSetupTest, RacingSetUpGivesOneConsistentRecord)
{
    VmClassRecord* puppy = Class("Fx.Puppy");
    constexpr int kThreads = 4;
    std::atomic<int> ready{0};
    // Both vectors get their full size before any thread starts. Each thread writes only its own
    // element and nothing is reallocated, so the results need no lock.
    std::vector<VmClassRecord* const*> supertypes(kThreads);
    std::vector<const VmMethodRecord*> slots(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // Threads spin until all four have arrived, so that their set-up calls overlap.
            // Without this the first could finish before the last one starts, and nothing would
            // race.
            while (ready.load() < kThreads)
            {
            }
            EnsureClassInitialized(puppy);
            // Read as soon as set-up returns: a thread that lost the race must already see the
            // finished record, not a partly filled one.
            supertypes[t] = puppy->supertypes;
            slots[t] = puppy->vtable[0].method;
        });
    // Joining orders the threads' writes before the reads below, and the thread objects must be
    // joined before they are destroyed.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(supertypes[0], nullptr);
    for (int t = 1; t < kThreads; ++t)
    {
        EXPECT_EQ(supertypes[t], supertypes[0]);
        EXPECT_EQ(slots[t], slots[0]);
    }
    EXPECT_EQ(puppy->setup_recursion_count, 1) << "set up once";
    // An absolute count, so it relies on no other class having static storage yet. Setting up
    // Puppy reaches Animal through Dog, and of these only Animal has statics.
    EXPECT_EQ(ClassesWithStaticDataCount(), 1u) << "Animal's statics allocated once";
}

// Generated code tests a class's flags without the class lock (Statics.h, FirstUse.h) while another thread lays the
// class's fields out under it: that layout sets the has-references bit in the byte the readers load, so it must set
// it atomically, not by a plain store of the bit-field. The reader starts on a relaxed flag, so nothing but those
// accesses orders the two threads, and the thread sanitizer sees a plain store there.
TEST_F(ClassSetupTest, FieldLayoutSetsItsFlagsSafelyForReadersWithoutTheLock)
{
    VmClassRecord* animal = Class("Fx.Animal");
    // If the fields were already laid out, the reader would see the flag at once and the two
    // threads would never overlap.
    ASSERT_FALSE(ClassFlagAcquire(animal, kClassFlagFieldsLaidOut));
    std::atomic<bool> reading{false};
    bool sawLaidOut = false;
    std::thread reader([&] {
        reading.store(true, std::memory_order_relaxed);
        // The loop has a limit so that a flag that never appears fails the check below instead of
        // hanging the run.
        for (int i = 0; i < 100000000 && !sawLaidOut; ++i)
            sawLaidOut = ClassFlagAcquire(animal, kClassFlagFieldsLaidOut);
    });
    // Waits until the reader runs, so layout takes place while the flags are being read.
    while (!reading.load(std::memory_order_relaxed))
    {
    }
    // Only the field layout step is called, not the full set-up, since that step is what writes
    // the flag byte.
    SetupClassFields(animal);
    // sawLaidOut is a plain bool written by the reader, so it may be read here only after the
    // join.
    reader.join();
    EXPECT_TRUE(sawLaidOut);
    EXPECT_TRUE(ClassFlagAcquire(animal, kClassFlagHasReferences));
    // Reads the same bit through the bit-field, to show that it agrees with the atomic view.
    EXPECT_EQ(animal->has_references, 1);
}
} // namespace
} // namespace corvan::vm
