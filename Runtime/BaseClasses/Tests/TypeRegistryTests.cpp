/*
 * Checks how classes are registered, numbered, looked up and tested for derivation. The fixture's
 * tests use the process-wide registry filled with the native classes, while the
 * TypeRegistryOfItsOwn tests build small local registries whose contents they fully control.
 * Registration comes first, then a numbering pass gives each included class an index and a count
 * of its subtree, itself included. With these two numbers a derivation test becomes a range check,
 * and the tests compare it with a plain walk up the base pointers. Callbacks run after numbering.
 */
#include "Runtime/BaseClasses/NativeTypeAttributes.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
class TypeRegistryTest : public testing::Test
{
protected:
    // Runs once for the suite; its tests share the process-wide registry, and whatever one adds to
    // it stays there for the next.
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }

    static const TypeRecord* Type(const char* name)
    {
        const TypeRecord* type = FindTypeByName(name);
        // A soft check, because the fatal ASSERT form can't be used in a function that returns a
        // value. A missing class therefore still comes back as null, and callers that read through
        // the pointer check it first.
        EXPECT_NE(type, nullptr) << name;
        return type;
    }
};

// The reference answer: walk the base chain.
bool DerivesByBaseChain(const TypeRecord* type, const TypeRecord* base)
{
    // The walk starts at the type itself, so a class counts as derived from itself, just as
    // descendantCount includes the class it belongs to.
    for (const TypeRecord* t = type; t != nullptr; t = t->base)
        if (t == base)
            return true;
    return false;
}
}  // namespace

TEST_F(TypeRegistryTest, NumbersTheNativeClassTreeDepthFirstWithSiblingsByName)
{
    struct Case
    {
        const char* name;
        uint32_t index;
        uint32_t descendants;
    };
    // A subtree fills the indices from index to index + descendants - 1. Component at 2 with 40
    // types covers 2 to 41, so its next sibling GameObject gets 42; Object covers 0 to 99. Adding
    // a native class shifts every index after it and raises the count of each of its bases.
    const Case cases[] = {
        {"Object", 0, 100},          {"EditorExtension", 1, 72},  {"Component", 2, 40},  {"Behaviour", 3, 22},
        {"Collider", 26, 5},         {"BoxCollider", 27, 1},      {"CapsuleCollider", 28, 1}, {"MeshCollider", 29, 1},
        {"SphereCollider", 30, 1},   {"Transform", 40, 2},        {"RectTransform", 41, 1}, {"GameObject", 42, 1},
        {"NamedObject", 43, 30},     {"Avatar", 48, 1},           {"RuntimeAnimatorController", 57, 2},
        {"GameManager", 73, 27},     {"GlobalGameManager", 74, 23}, {"LevelGameManager", 97, 3}, {"RenderSettings", 99, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TypeRecord* type = Type(c.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->runtimeTypeIndex, c.index);
        EXPECT_EQ(type->descendantCount, c.descendants);
        EXPECT_EQ(TypeRegistry::GetTypeByRuntimeIndex(c.index), type);
    }
    EXPECT_STREQ(Type("Component")->classNamespace, "Velmo");

    const RuntimeTypeTable& table = TypeRegistry::GetRuntimeTypeTable();
    // The 100 types under Object plus the 12 value types listed below.
    EXPECT_EQ(table.count, 112);
    const char* valueTypes[] = {"int", "bool", "float", "MonoObject", "Collision", "Vector3f", "RootMotionData",
                                "Collision2D", "AudioMixerLiveUpdateFloat", "AudioMixerLiveUpdateBool", "Polygon2D", "void"};
    // Twelve distinct indices with 100 as the lowest and 111 as the highest must fill that range
    // without gaps. Which value type gets which index is left open.
    std::set<uint32_t> valueIndices;
    for (const char* name : valueTypes)
    {
        const TypeRecord* type = Type(name);
        ASSERT_NE(type, nullptr);
        // Each value type is a root of its own: no base, and only itself in its range.
        EXPECT_EQ(type->descendantCount, 1u) << name;
        EXPECT_EQ(type->size, 0) << name;
        EXPECT_EQ(type->base, nullptr) << name;
        valueIndices.insert(type->runtimeTypeIndex);
    }
    EXPECT_EQ(valueIndices.size(), 12u);
    EXPECT_EQ(*valueIndices.begin(), 100u);
    EXPECT_EQ(*valueIndices.rbegin(), 111u);
}

TEST_F(TypeRegistryTest, RangeTestAgreesWithTheBaseChainForEveryPairOfTypes)
{
    const RuntimeTypeTable& table = TypeRegistry::GetRuntimeTypeTable();
    // Covers all 112 x 112 ordered pairs, including each type with itself and value types against
    // the class tree. ASSERT stops at the first mismatch, so a broken numbering doesn't print
    // thousands of failures.
    for (int32_t i = 0; i < table.count; ++i)
        for (int32_t j = 0; j < table.count; ++j)
            ASSERT_EQ(table.types[i]->IsDerivedFrom(table.types[j]), DerivesByBaseChain(table.types[i], table.types[j]))
                << table.types[i]->className << " / " << table.types[j]->className;
}

TEST_F(TypeRegistryTest, TypeTestsWithAnUnregisteredClassFail)
{
    // A default-made record that no registry has numbered. The range check has to reject it on
    // either side, as base and as derived type, whatever index the other type has.
    const TypeRecord neverRegistered;
    EXPECT_STREQ(neverRegistered.className, "[UNREGISTERED]");
    const RuntimeTypeTable& table = TypeRegistry::GetRuntimeTypeTable();
    for (int32_t i = 0; i < table.count; ++i)
    {
        EXPECT_FALSE(table.types[i]->IsDerivedFrom(&neverRegistered)) << table.types[i]->className;
        EXPECT_FALSE(neverRegistered.IsDerivedFrom(table.types[i])) << table.types[i]->className;
    }
}

TEST_F(TypeRegistryTest, FindsClassesByClassIDAndNameWithTheirFlagsAndAttributes)
{
    struct Case
    {
        int32_t classID;
        const char* name;
        const char* base;
        bool isAbstract, isSealed;
    };
    const Case cases[] = {
        {0, "Object", nullptr, true, false},          {1, "GameObject", "EditorExtension", false, false},
        {4, "Transform", "Component", false, false},  {20, "Camera", "Behaviour", false, true},
        {130, "NamedObject", "EditorExtension", true, false}, {224, "RectTransform", "Transform", false, true},
        {1201, "Flare", "NamedObject", false, false},         {1202, "ReflectionProbe", "Behaviour", false, true},
        {1203, "SampledClipPlayer", "Behaviour", false, true},
        {1204, "CubemapArray", "Texture", false, false},
        {1210, "ProbeVolume", "Behaviour", false, true},
        {1230, "AnimationClip", "NamedObject", false, true},
        {1231, "RuntimeAnimatorController", "NamedObject", true, false},
        {1232, "AnimatorController", "RuntimeAnimatorController", false, true},
        {1233, "AvatarMask", "NamedObject", false, true},
        {1234, "Avatar", "NamedObject", false, true},
        {1214, "NetworkView", "Behaviour", false, true},
        {1480428607, "LowerResBlitTexture", "Texture", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TypeRecord* type = FindTypeByClassID(c.classID);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type, FindTypeByName(c.name));
        EXPECT_STREQ(type->className, c.name);
        // A root has no base record to read a name from, so the null case is checked separately.
        if (c.base == nullptr)
            EXPECT_EQ(type->base, nullptr);
        else
            EXPECT_STREQ(type->base->className, c.base);
        EXPECT_EQ(type->isAbstract != 0, c.isAbstract);
        EXPECT_EQ(type->isSealed != 0, c.isSealed);
    }
    // An ID that no class uses gives null instead of a placeholder, and the name lookup is
    // case-sensitive: "transform" doesn't find "Transform".
    EXPECT_EQ(FindTypeByClassID(7), nullptr);
    EXPECT_EQ(FindTypeByName("Nonexistent"), nullptr);
    EXPECT_EQ(FindTypeByName("transform"), nullptr);

    int withNoReferences = 0;
    const RuntimeTypeTable& table = TypeRegistry::GetRuntimeTypeTable();
    // The count is tested before the first attribute is read, so types without attributes are
    // skipped. The total is exact: giving another class this attribute as its only one changes it.
    for (int32_t i = 0; i < table.count; ++i)
        if (table.types[i]->attributeCount == 1 && table.types[i]->attributes[0].attributeType == GetNoReferencesAttributeType())
        {
            EXPECT_NE(table.types[i]->attributes[0].value, nullptr);
            ++withNoReferences;
        }
    EXPECT_EQ(withNoReferences, 18);
    const TypeRecord* second = Type("ZiviDozavadod");
    // Fatal on purpose, since the next check reads the first attribute.
    ASSERT_EQ(second->attributeCount, 1u);
    EXPECT_EQ(second->attributes[0].attributeType, GetZiviDozavadodAttributeType());
}

TEST_F(TypeRegistryTest, FindAllDerivedClassesCopiesTheTypesRange)
{
    dynamic_array<const TypeRecord*> derived;
    // The result includes the class asked about and follows index order: Collider at 26, then its
    // four children at 27 to 30.
    FindAllDerivedClasses(Type("Collider"), derived, false);
    std::vector<std::string> names;
    for (const TypeRecord* type : derived)
        names.push_back(type->className);
    EXPECT_EQ(names, (std::vector<std::string>{"Collider", "BoxCollider", "CapsuleCollider", "MeshCollider", "SphereCollider"}));

    // Emptied so that the size checked below counts the second query alone.
    derived.clear();
    FindAllDerivedClasses(Type("Texture"), derived, true);
    for (const TypeRecord* type : derived)
        EXPECT_FALSE(type->isAbstract) << type->className;
    // Passing true leaves out abstract classes. Exactly one type in Texture's range is abstract,
    // hence one fewer than descendantCount.
    EXPECT_EQ(derived.size(), Type("Texture")->descendantCount - 1);
}

TEST_F(TypeRegistryTest, PlaceholdersAreMadeOnceAndStayOutOfTheClassIDMap)
{
    // The ID must belong to no native class. The placeholder stays in the process-wide registry
    // after this test.
    const TypeRecord* first = FindOrAddPlaceholder(4242);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindOrAddPlaceholder(4242), first);
    EXPECT_STREQ(first->className, "[UNREGISTERED]");
    EXPECT_EQ(first->classID, 4242);
    EXPECT_EQ(first->size, -1);
    EXPECT_EQ(first->runtimeTypeIndex, kUndefinedRuntimeTypeIndex);
    EXPECT_EQ(first->factory, nullptr);
    // The placeholder can be had only through FindOrAddPlaceholder; the ordinary lookup still
    // treats the ID as unknown.
    EXPECT_EQ(FindTypeByClassID(4242), nullptr);
    EXPECT_FALSE(first->IsDerivedFrom(Type("Object")));
    // With no factory in the record there is nothing to build the object with, so producing one
    // gives null.
    EXPECT_EQ(Object::Produce(first, 0, kMemBaseObject, ObjectCreationMode::Register), nullptr);

    // Threads racing for one new ClassID all get the same record.
    std::vector<const TypeRecord*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start and each thread writes only its own
    // slot, so the writes need no lock. The index is captured by value because the loop goes on
    // changing it.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = FindOrAddPlaceholder(9999); });
    // All threads must be joined before the slots are read.
    for (std::thread& thread : threads)
        thread.join();
    for (const TypeRecord* record : seen)
        EXPECT_EQ(record, seen[0]);
}

// A class registered again (the same record), or its own record taking over the stand-in it names, is no conflict;
// a record that names another one it replaces still is.
TEST(TypeRegistryOfItsOwn, TheSameClassAgainIsNoConflict)
{
    struct Case
    {
        const char* what;
        bool sameRecord;
        bool namesTheStandIn;
        bool conflict;
    };
    const Case cases[] = {
        {"the same record again", true, false, false},
        {"its own record over the stand-in it names", false, true, false},
        {"another record naming no stand-in", false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared ahead of the registry, so they are destroyed after it.
        TypeRecord standIn, own, elsewhere;
        TypeRegistry registry;
        TypeRegistration registration;
        registration.className = "AudioManager";
        registration.classID = 11;
        registration.record = &standIn;
        // Recording starts before the first registration, so the count below covers both calls.
        RecordedLogEntries log;
        registry.RegisterType(registration);
        registration.record = c.sameRecord ? &standIn : &own;
        registration.replaces = c.namesTheStandIn ? &standIn : c.sameRecord ? nullptr : &elsewhere;
        registry.RegisterType(registration);
        EXPECT_EQ(log.Count(), c.conflict ? 1u : 0u);
        // The later registration ends up in both lookups in every case, even when a conflict was
        // logged.
        EXPECT_EQ(registry.FindTypeByClassID(11), registration.record);
        EXPECT_EQ(registry.FindTypeByName("AudioManager"), registration.record);
    }
}

TEST(TypeRegistryOfItsOwn, ReportsAClassIDConflictAndLetsTheLaterClassWin)
{
    TypeRecord root, impostor;
    TypeRegistry registry;
    TypeRegistration rootRegistration;
    rootRegistration.className = "Object";
    rootRegistration.classID = 0;
    rootRegistration.record = &root;
    // Copied from the root's registration so that both share ClassID 0; only the name and the
    // record differ.
    TypeRegistration impostorRegistration = rootRegistration;
    impostorRegistration.className = "Impostor";
    impostorRegistration.record = &impostor;

    RecordedLogEntries log;
    registry.RegisterType(rootRegistration);
    EXPECT_EQ(log.Count(), 0u);
    registry.RegisterType(impostorRegistration);
    const std::vector<RecordedLogEntries::Entry> entries = log.Entries();
    // Fatal on purpose, since the checks below read the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "ClassID 0 (Impostor) conflicts with that of another class (Object). Please resolve the conflict.");
    EXPECT_EQ(entries[0].mode, 0x8011);
    EXPECT_EQ(entries[0].type, LogType_Error);
    // Only the ID is contested. The later class takes it over, while the earlier one can still be
    // found under its own name.
    EXPECT_EQ(registry.FindTypeByClassID(0), &impostor);
    EXPECT_EQ(registry.FindTypeByName("Object"), &root);
}

TEST(TypeRegistryOfItsOwn, NumberingDoesNotDependOnRegistrationOrderAndCallbacksRunByClassID)
{
    // Static because the callbacks are plain function pointers: their lambdas can't capture, but
    // they can use a static local.
    static std::vector<std::string> calls;
    calls.clear();
    struct Class
    {
        const char* name;
        int32_t classID;
        int base;  // index into the table, -1 for a root
    };
    // Name order and ClassID order disagree on purpose: Mid has the lowest ID of Root's children
    // but sorts between Alpha and Zeta. Numbering by ID would therefore give different indices.
    const Class classes[] = {{"Root", 0, -1}, {"Zeta", 30, 0}, {"Alpha", 20, 0}, {"Mid", 10, 0}, {"AlphaChild", 40, 2}, {"Value", 500, -1}};
    const size_t count = sizeof(classes) / sizeof(classes[0]);

    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        // The records outlive the registry, whose destruction resets them.
        TypeRecord records[count];
        TypeRegistry registry;
        for (size_t n = 0; n < count; ++n)
        {
            // In the reversed pass n = 0 picks entry 5 (Value) and n = 1 picks AlphaChild, so a
            // child is registered before its base.
            const size_t i = reversed ? count - 1 - n : n;
            TypeRegistration registration;
            registration.className = classes[i].name;
            registration.classID = classes[i].classID;
            // Only the address of the base's record is taken, so the base needn't be registered
            // yet.
            registration.base = classes[i].base >= 0 ? &records[classes[i].base] : nullptr;
            registration.record = &records[i];
            if (classes[i].classID == 10 || classes[i].classID == 40)
            {
                // The unary plus turns each lambda into a function pointer. Two lambdas have
                // different types, and the conditional needs one type for both branches.
                registration.initCallback = classes[i].classID == 10 ? +[] { calls.push_back("init 10"); } : +[] { calls.push_back("init 40"); };
                registration.cleanupCallback = classes[i].classID == 10 ? +[] { calls.push_back("cleanup 10"); } : +[] { calls.push_back("cleanup 40"); };
            }
            registry.RegisterType(registration);
        }
        // Runs once all classes are in, because a class's index and count depend on its siblings
        // and on everything below it.
        registry.InitializeRuntimeTypeIndices();
        // Root 0 (5 types): Alpha 1 (AlphaChild 2), Mid 3, Zeta 4; then the second root.
        const uint32_t expectedIndex[] = {0, 4, 1, 3, 2, 5};
        // Both arrays follow the order of the classes table, not index order: the second entry is
        // Zeta, with index 4 and only itself in its range, and the third is Alpha, with index 1
        // and a range of 2 that takes in AlphaChild.
        const uint32_t expectedCount[] = {5, 1, 2, 1, 1, 1};
        for (size_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(records[i].runtimeTypeIndex, expectedIndex[i]) << classes[i].name;
            EXPECT_EQ(records[i].descendantCount, expectedCount[i]) << classes[i].name;
        }
        EXPECT_EQ(registry.GetOwnRuntimeTypeTable().count, 6);

        // Drops what the previous pass recorded.
        calls.clear();
        registry.CallInitializeCallbacks();
        registry.CallPostInitializeCallbacks();
        registry.CallCleanupCallbacks();
        // Initialization goes up by ClassID and cleanup comes back down, in both passes. Classes
        // without callbacks are skipped, and the post-initialize step adds nothing because no
        // class here sets such a callback.
        EXPECT_EQ(calls, (std::vector<std::string>{"init 10", "init 40", "cleanup 40", "cleanup 10"}));
    }
}

TEST(TypeRegistryOfItsOwn, ExcludedClassesGetNoIndexAndNoName)
{
    TypeRecord root, hidden;
    TypeRegistry registry;
    TypeRegistration registration;
    registration.className = "Root";
    registration.classID = 0;
    registration.record = &root;
    registry.RegisterType(registration);
    // The same registration object is filled in again, so a field that isn't overwritten keeps the
    // root's value.
    registration.className = "Hidden";
    registration.classID = 77;
    registration.base = &root;
    registration.isExcluded = 1;
    registration.record = &hidden;
    registry.RegisterType(registration);
    registry.InitializeRuntimeTypeIndices();

    // Exclusion leaves the class reachable by ClassID but not by name.
    EXPECT_EQ(registry.FindTypeByClassID(77), &hidden);
    EXPECT_EQ(registry.FindTypeByName("Hidden"), nullptr);
    EXPECT_EQ(hidden.runtimeTypeIndex, kUndefinedRuntimeTypeIndex);
    // The root counts only itself. The hidden class names it as base, yet has no index and so
    // fails the derivation test, where a walk up the base pointers could say otherwise.
    EXPECT_EQ(root.descendantCount, 1u);
    EXPECT_FALSE(hidden.IsDerivedFrom(&root));
}
