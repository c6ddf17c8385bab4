// Reflection objects are made once per record (and per reflected class) and returned for every later request, with
// the fields the runtime writes; the value arrays that keep them grow without losing an object.
#include "Libraries/libcorvan/vm/Reflection.h"

#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/ReflectionObjectCache.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"
#include "Libraries/libcorvan/vm/Tests/ReflectionTestRuntime.h"
#include "Libraries/libcorvan/vm/TypeFromName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::Units;
using ReflectionObjectTest = testing::ReflectionRuntimeTest;

// The tests ask the reflection getters for the same thing more than once and compare the identity
// of the objects that come back. Type objects follow what a descriptor describes, while method and
// field objects follow the record together with the class it is seen through. Where an object must
// survive on the cache alone, the test keeps only the bitwise complement of its address, so its
// own notes do not count as references. The last two tests use the value array and the pair cache
// on their own, with just the collector started.
TEST_F(ReflectionObjectTest, SharesOneTypeObjectBetweenEqualDescriptors)
{
    const TypeDescriptor* declared = TypeNamed("Game.Box`1<int32>");
    VmClassRecord* instance = ClassFromType(declared);
    ASSERT_NE(instance, nullptr);
    // The instance class builds its own descriptor; a copy made here is a third one of the same type.
    static TypeDescriptor copy;
    copy = *declared;
    // Guards the premise: if the instance class used the declared descriptor itself, the lookups
    // below could succeed by address and say nothing about equality.
    ASSERT_NE(instance->byval_arg, declared);

    CorvanObject* type = GetReflectionTypeObject(declared);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(GetReflectionTypeObject(instance->byval_arg), type);
    EXPECT_EQ(GetReflectionTypeObject(&copy), type);
    EXPECT_EQ(ClassNameOf(type), "System.MonoType");
    // The way back from the object leads to the class of the instance Box`1<int32>, not to the
    // generic definition.
    EXPECT_EQ(ClassOfReflectionType(type), instance);

    const TypeDescriptor* int32 = TypeNamed("int32");
    EXPECT_NE(GetReflectionTypeObject(int32), type);
    // Being by-reference is part of a type's identity, so int32& and int32 get separate objects.
    EXPECT_NE(GetReflectionTypeObject(ByRefTypeOf("System.Int32")), GetReflectionTypeObject(int32));
    EXPECT_EQ(GetReflectionTypeObject(nullptr), nullptr);
}

TEST_F(ReflectionObjectTest, KeysMethodObjectsByTheReflectedClass)
{
    VmClassRecord* holder = Class("Game", "Holder");
    VmClassRecord* derived = Class("Game", "Derived");
    const VmMethodRecord* run = Method("Game", "Holder", "Run");
    ASSERT_NE(run, nullptr);

    CorvanObject* object = GetMethodObject(run, nullptr);
    // A null reflected class stands for the declaring class, so null and Holder ask for the same
    // object.
    EXPECT_EQ(GetMethodObject(run, holder), object);
    EXPECT_EQ(ClassNameOf(object), "System.Reflection.MonoMethod");
    const auto* fields = reinterpret_cast<ReflectionMethodObject*>(object);
    EXPECT_EQ(fields->method, run);
    // A plain method's object is made with its name still null, unlike that of the inflated method
    // in the next test.
    EXPECT_EQ(fields->name, nullptr);
    EXPECT_EQ(fields->reflected_type, GetReflectionTypeObject(holder->byval_arg));

    // Seen through Derived, the same record gets an object of its own, because reflected_type has
    // to name Derived.
    CorvanObject* throughDerived = GetMethodObject(run, derived);
    EXPECT_NE(throughDerived, object);
    EXPECT_EQ(throughDerived->klass, object->klass);
    EXPECT_EQ(reinterpret_cast<ReflectionMethodObject*>(throughDerived)->reflected_type,
              GetReflectionTypeObject(derived->byval_arg));
    EXPECT_EQ(GetMethodObject(run, derived), throughDerived);

    // A constructor gets a different reflection class from an ordinary method, chosen from the
    // record.
    EXPECT_EQ(ClassNameOf(GetMethodObject(Method("Game", "Holder", ".ctor"), nullptr)),
              "System.Reflection.MonoCMethod");
}

TEST_F(ReflectionObjectTest, InflatedMethodsReflectTheirDeclaringClassWhateverIsPassed)
{
    const VmMethodRecord* get = InflatedGet();
    ASSERT_NE(get, nullptr);
    ASSERT_TRUE(MethodIsInflated(get));
    // Derived has nothing to do with Box`1, yet passing it changes nothing: null gives the same
    // object, and its reflected type is Box`1<int32>, the declaring class.
    CorvanObject* object = GetMethodObject(get, Class("Game", "Derived"));
    EXPECT_EQ(GetMethodObject(get, nullptr), object);
    EXPECT_EQ(ClassNameOf(object), "System.Reflection.MonoGenericMethod");
    const auto* fields = reinterpret_cast<ReflectionMethodObject*>(object);
    EXPECT_EQ(Units(fields->name), u"Get");
    EXPECT_EQ(fields->reflected_type, GetReflectionTypeObject(get->declaring_class->byval_arg));
}

TEST_F(ReflectionObjectTest, WritesAndCachesMemberAssemblyAndModuleObjects)
{
    VmClassRecord* holder = Class("Game", "Holder");
    VmClassRecord* derived = Class("Game", "Derived");
    const VmFieldRecord* count = ClassFieldByName(holder, "m_Count");
    CorvanObject* field = GetFieldObject(holder, count);
    EXPECT_EQ(GetFieldObject(holder, count), field);
    // The record is the same one, but the class it is asked through is part of the key.
    EXPECT_NE(GetFieldObject(derived, count), field);
    EXPECT_EQ(ClassNameOf(field), "System.Reflection.MonoField");
    const auto* fieldObject = reinterpret_cast<ReflectionFieldObject*>(field);
    // A field object holds the class record itself, whereas method and event objects hold a type
    // object for it.
    EXPECT_EQ(fieldObject->reflected_class, holder);
    EXPECT_EQ(fieldObject->field, count);
    EXPECT_EQ(Units(fieldObject->name), u"m_Count");
    EXPECT_EQ(fieldObject->field_type, GetReflectionTypeObject(TypeNamed("int32")));
    EXPECT_EQ(fieldObject->attributes, FieldGetFlags(count));

    // A null iterator starts the walk. Holder declares a single property, so the first step yields
    // Count.
    void* iterator = nullptr;
    const VmPropertyRecord* property = ClassNextProperty(holder, &iterator);
    ASSERT_NE(property, nullptr);
    CorvanObject* propertyObject = GetPropertyObject(holder, property);
    EXPECT_EQ(GetPropertyObject(holder, property), propertyObject);
    EXPECT_EQ(ClassNameOf(propertyObject), "System.Reflection.MonoProperty");
    EXPECT_EQ(reinterpret_cast<ReflectionPropertyObject*>(propertyObject)->property, property);

    // The iterator still holds a position in the property walk, so it has to be cleared before it
    // can start on the events.
    iterator = nullptr;
    const VmEventRecord* event = ClassNextEvent(holder, &iterator);
    ASSERT_NE(event, nullptr);
    CorvanObject* eventObject = GetEventObject(holder, event);
    EXPECT_EQ(GetEventObject(holder, event), eventObject);
    EXPECT_EQ(ClassNameOf(eventObject), "System.Reflection.MonoEvent");
    const auto* eventFields = reinterpret_cast<ReflectionEventObject*>(eventObject);
    EXPECT_EQ(eventFields->cached_add_event, nullptr);
    EXPECT_EQ(eventFields->reflected_type, GetReflectionTypeObject(holder->byval_arg));
    EXPECT_EQ(eventFields->event, event);

    const AssemblyRecord* game = AssemblyByName("Game");
    CorvanObject* assembly = GetAssemblyReflectionObject(game);
    EXPECT_EQ(GetAssemblyReflectionObject(game), assembly);
    EXPECT_EQ(ClassNameOf(assembly), "System.Reflection.Assembly");
    EXPECT_EQ(reinterpret_cast<ReflectionAssemblyObject*>(assembly)->assembly, game);

    CorvanObject* module = GetModuleObject(ImageOfAssembly(game));
    EXPECT_EQ(GetModuleObject(ImageOfAssembly(game)), module);
    const auto* moduleFields = reinterpret_cast<ReflectionModuleObject*>(module);
    EXPECT_EQ(moduleFields->image, ImageOfAssembly(game));
    // The module refers to the same assembly object that was handed out above, not to a second one
    // for the same assembly.
    EXPECT_EQ(moduleFields->assembly, assembly);
    // Both names carry the ".dll" ending, although the assembly itself is looked up as plain
    // "Game".
    EXPECT_EQ(Units(moduleFields->name), u"Game.dll");
    EXPECT_EQ(Units(moduleFields->scope_name), u"Game.dll");
}

TEST_F(ReflectionObjectTest, KeepsEveryTypeObjectPastTheFirstEightAfterACollection)
{
    std::vector<const TypeDescriptor*> types;
    // Fourteen types are more than the eight objects the value array holds before it grows, so the
    // collection has to find objects through the grown array as well.
    for (const char* name : {"int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64", "float32",
                             "float64", "string", "object", "Game.Holder", "Game.Point"})
        types.push_back(TypeNamed(name));
    std::vector<uintptr_t> first;  // hidden from the collector: only the cache keeps the objects alive
    for (const TypeDescriptor* type : types)
        first.push_back(~reinterpret_cast<uintptr_t>(GetReflectionTypeObject(type)));
    // The plain addresses were never stored in the vector, so objects that the cache failed to
    // keep alive could be freed by this call.
    gc::Collect();
    // Anything the collection freed would be handed out again here and overwritten.
    for (int i = 0; i < 256; ++i)
        reinterpret_cast<ReflectionTypeObject*>(AllocateManagedObject(Core().monotype_class))->type = nullptr;
    for (size_t i = 0; i < types.size(); ++i)
    {
        // An equal address shows that the object was not made anew. The class and type checks show
        // that its memory was not reused: one of the 256 allocations above would have left type
        // null.
        CorvanObject* again = GetReflectionTypeObject(types[i]);
        EXPECT_EQ(~reinterpret_cast<uintptr_t>(again), first[i]) << i;
        EXPECT_EQ(again->klass, Core().monotype_class) << i;
        EXPECT_EQ(reinterpret_cast<ReflectionTypeObject*>(again)->type, types[i]) << i;
    }
}

// Two threads asking at once for type objects nobody made yet (vectors of vectors, enough to grow the lock-free
// table twice) each get the one object per type, the same one a later request gets.
TEST_F(ReflectionObjectTest, TwoThreadsMakingTypeObjectsAtOnceGetOneObjectPerType)
{
    constexpr int kTypes = 160;
    // Created at full size because the elements point at one another; growing the vector later
    // would move them and leave those pointers dangling.
    std::vector<TypeDescriptor> vectors(kTypes);  // kept for the test's length: the objects point at them
    const TypeDescriptor* element = TypeNamed("int32");
    for (int i = 0; i < kTypes; ++i)
    {
        vectors[i] = TypeDescriptor{};
        vectors[i].type = kElementSzArray;
        // vectors[0] is int32[], vectors[1] is int32[][], and so on: vectors[i] is i + 1 arrays
        // deep, so no two of the 160 types are equal.
        vectors[i].data.elementType = i == 0 ? element : &vectors[i - 1];
    }
    std::vector<uintptr_t> seen[2];  // hidden from the collector: the caches alone keep the objects
    std::atomic<int> ready{0};
    auto ask = [&](int side) {
        // side is captured by value, since the parameter is gone once ask returns. The other
        // captures are references to locals of the test, so both threads must be joined before it
        // ends.
        std::thread thread([&, side] {
            int stackMarker = 0;
            // The collector has to know a thread before that thread handles managed objects. The
            // address of a local tells it where this stack lies.
            ASSERT_TRUE(gc::RegisterThread(&stackMarker));
            // The counter is a starting gate: neither thread leaves the loop until both are
            // registered, which makes their requests overlap.
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            // The deepest type is asked for first, so seen[side][0] belongs to vectors[159] and
            // seen[side][i] to vectors[159 - i]; the checks below index the same way. Each thread
            // writes only to its own list.
            for (int i = kTypes - 1; i >= 0; --i)
                seen[side].push_back(~reinterpret_cast<uintptr_t>(GetReflectionTypeObject(&vectors[i])));
            gc::UnregisterThread();
        });
        return thread;
    };
    std::thread first = ask(0);
    std::thread second = ask(1);
    first.join();
    second.join();
    // The sizes are asserted first because the loop below indexes both lists up to kTypes.
    ASSERT_EQ(seen[0].size(), static_cast<size_t>(kTypes));
    ASSERT_EQ(seen[1].size(), static_cast<size_t>(kTypes));
    for (int i = 0; i < kTypes; ++i)
    {
        EXPECT_EQ(seen[0][i], seen[1][i]) << i;
        CorvanObject* again = GetReflectionTypeObject(&vectors[kTypes - 1 - i]);
        EXPECT_EQ(~reinterpret_cast<uintptr_t>(again), seen[0][i]) << i;
        EXPECT_TRUE(TypeEquals(reinterpret_cast<ReflectionTypeObject*>(again)->type, &vectors[kTypes - 1 - i])) << i;
    }
}

// A descriptor copied into storage that later holds another type gets that type's object, not the one its address
// was first answered with.
TEST_F(ReflectionObjectTest, ReusedDescriptorStorageGetsTheTypeItHoldsNow)
{
    const TypeDescriptor* int32 = TypeNamed("int32");
    const TypeDescriptor* text = TypeNamed("string");
    CorvanObject* int32Object = GetReflectionTypeObject(int32);
    CorvanObject* textObject = GetReflectionTypeObject(text);
    // If the two objects were the same, the checks below could not tell an outdated answer from a
    // current one.
    ASSERT_NE(int32Object, textObject);

    static TypeDescriptor storage;
    storage = *int32;
    EXPECT_EQ(GetReflectionTypeObject(&storage), int32Object);
    EXPECT_EQ(GetReflectionTypeObject(&storage), int32Object);  // now from the lock-free table
    // The address stays and only the contents change, so an answer given by address alone would
    // still be int32Object.
    storage = *text;
    EXPECT_EQ(GetReflectionTypeObject(&storage), textObject);
    EXPECT_EQ(GetReflectionTypeObject(&storage), textObject);
    // By now this address has been answered with both types, and going back to the first must work
    // too.
    storage = *int32;
    EXPECT_EQ(GetReflectionTypeObject(&storage), int32Object);
}

TEST(ReflectionValueArrayTest, GrowsToSixteenAtTheNinthObjectKeepingTheFirstEight)
{
    // There is no runtime fixture behind this test, so the collector is started by hand before the
    // array is used.
    gc::Initialize();
    CorvanObject objects[9] = {};
    ReflectionValueArray values;
    EXPECT_EQ(values.Capacity(), 0u);
    for (uint32_t i = 0; i < 9; ++i)
    {
        // Append returns the index of the new object, which is the count before the call: 0 for
        // the first.
        EXPECT_EQ(values.Append(&objects[i]), i);
        // The eighth object (i = 7) still fits in the first eight slots; the ninth (i = 8) takes
        // the capacity to 16.
        EXPECT_EQ(values.Capacity(), i < 8 ? 8u : 16u) << i;
    }
    // Read back only after the growth, so the first eight are checked in the storage they ended up
    // in.
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(values.At(i), &objects[i]) << i;
    values.Release();
    EXPECT_EQ(values.Count(), 0u);
}

TEST(ReflectionObjectCacheTest, AddsAKeyOnceComparingBothPointers)
{
    gc::Initialize();
    CorvanObject a{}, b{};
    int first = 0, second = 0;
    ReflectionPairCache cache;
    EXPECT_TRUE(cache.Add({&first, &second}, &a));
    // Adding a key that is present returns false and leaves the first value; the Find below still
    // gives &a.
    EXPECT_FALSE(cache.Add({&first, &second}, &b));
    // Null is a valid half of a key, and it makes this pair differ from the one above although
    // both begin with the same pointer.
    EXPECT_TRUE(cache.Add({&first, nullptr}, &b));
    EXPECT_EQ(cache.Find({&first, &second}), &a);
    EXPECT_EQ(cache.Find({&first, nullptr}), &b);
    // The order of the pointers counts: the same two swapped are another key, and a key that was
    // not added gives null.
    EXPECT_EQ(cache.Find({&second, &first}), nullptr);
    cache.Release();
}
} // namespace
} // namespace corvan::vm
