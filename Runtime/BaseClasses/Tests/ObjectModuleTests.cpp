/*
 * Starts and stops the object module, and the larger object model built on it, twice in a row, to
 * show that a shutdown leaves nothing behind that disturbs the next start. The tests compare
 * registry lookups, type indices and table sizes after each start, and check that they are empty
 * after each stop. A small test class with its own initialise and cleanup callbacks records when
 * these run and which message reaches it. Three of the tests run between InitializeAll and
 * CleanupAll of the runtime; the fourth needs the registry to be absent.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Written by the static callbacks below and cleared at the start of each round, so a round sees
// only its own calls.
std::vector<std::string> s_FilterCalls;

// A class module of the test: its class initialisation registers a handler, as engine classes do,
// so the handler only reaches the built table when the keys were numbered before and the table
// was built after the class callbacks.
class ListeningFilter : public Velmo::Component
{
    VELMO_NATIVE_CLASS(ListeningFilter)

    ListeningFilter(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}

    // Runs once per start of the object model; a second "init" in the list would mean that the
    // class was initialised twice.
    static void InitializeClass()
    {
        s_FilterCalls.push_back("init");
        MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnTransformChanged, &OnTransformChanged, IntValueType());
    }
    static void CleanupClass() { s_FilterCalls.push_back("cleanup"); }
    // Records the type name along with the value, so the test sees that the message arrived with
    // the int type and not just with the right number.
    static void OnTransformChanged(Object*, int, MessageData& data)
    {
        s_FilterCalls.push_back(std::string(data.type != nullptr ? data.type->className : "null") + " " + std::to_string(data.intValue));
    }
};
}  // namespace

// The C++ name differs from the registered one: the last test finds this record under
// "MeshFilter", which is also the name it uses to produce the object.
VELMO_DEFINE_NATIVE_CLASS(ListeningFilter, 33, &ProduceNativeObject<ListeningFilter>, &ListeningFilter::InitializeClass, nullptr,
                          &ListeningFilter::CleanupClass)

TEST(ObjectModule, ComesUpWithTheRuntimeInitializePassAndCanBeBroughtUpAgain)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    // No explicit start of the module came before, so the initialise pass alone must have made the
    // registry and the map.
    ASSERT_NE(TypeRegistry::Get(), nullptr);
    ASSERT_NE(GetInstanceIdMap(), nullptr);
    EXPECT_EQ(GetInstanceIdMap()->BucketCount(), 131072u);
    const TypeRecord* object = FindTypeByClassID(0);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->className, "Object");
    EXPECT_TRUE(object->isAbstract);

    RecordedLogEntries log;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // In round 0 the module is already up from InitializeAll, and in round 1 it was taken down
        // by the round before. Both must lead to the same indices and counts.
        InitializeObjectModule();
        RegisterNativeClassList();
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
        // The record is static, so this pointer can still be read after the cleanup below, when
        // lookups by name return null.
        const TypeRecord* transform = FindTypeByName("Transform");
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->runtimeTypeIndex, 40u);
        EXPECT_EQ(TypeRegistry::GetRuntimeTypeTable().count, 112);

        // Lookups after this must return null or an empty table even though there is no registry
        // to ask.
        CleanupObjectModule();
        EXPECT_EQ(TypeRegistry::Get(), nullptr);
        EXPECT_EQ(GetInstanceIdMap(), nullptr);
        EXPECT_EQ(FindTypeByName("Transform"), nullptr);
        EXPECT_EQ(TypeRegistry::GetRuntimeTypeTable().count, 0);
        // The static record is back to its unregistered image.
        EXPECT_EQ(transform->runtimeTypeIndex, kUndefinedRuntimeTypeIndex);
        EXPECT_EQ(transform->descendantCount, 0u);
        EXPECT_STREQ(transform->className, "[UNREGISTERED]");
    }
    EXPECT_EQ(log.Count(), 0u);
    // Runs although the module is already down, so the cleanup pass has to cope with that.
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
}

// Test programs register the class list for their objects, and a player start-up in the same process brings the
// model up over that registry: each class stays registered once, with no conflict line.
TEST(ObjectModel, ComesUpOverAClassListRegisteredBeforeWithEachClassOnce)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    RecordedLogEntries log;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        InitializeObjectModule();
        // Registers the classes first, so that InitializeObjectModel meets a filled registry
        // instead of making its own.
        RegisterNativeClassList();
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
        InitializeObjectModel();
        EXPECT_FALSE(log.Contains("conflicts with that of another class"));
        // Compares addresses: the name must lead to the class's own static record and not to a
        // second one made for the same class.
        EXPECT_EQ(FindTypeByName("Transform"), Transform::GetTypeRecordStatic());
        EXPECT_EQ(FindTypeByClassID(100000), IntValueType());
        // The same count as with the class list alone, so the model's start added no duplicates.
        EXPECT_EQ(TypeRegistry::GetRuntimeTypeTable().count, 112);
        // Stopping the model also takes down the registry that was made separately above.
        CleanupObjectModel();
        EXPECT_EQ(TypeRegistry::Get(), nullptr);
    }
    EXPECT_EQ(log.Count(), 0u);
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
}

TEST(ObjectModule, RegisteringTheClassListWithoutARegistryIsReportedNotACrash)
{
    // The tests above end with the registry taken down, which this one needs. The call must log
    // and return, without using the missing registry.
    RecordedLogEntries log;
    RegisterNativeClassList();
    EXPECT_TRUE(log.Contains("RegisterNativeClassList needs the type registry"));
}

TEST(ObjectModel, ComesUpGoesDownAndComesUpAgainWithEveryClassAndMessage)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    RecordedLogEntries log;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        s_FilterCalls.clear();
        InitializeObjectModel();
        InitializeObjectModel();  // already up: nothing happens twice
        ASSERT_TRUE(IsObjectModelInitialized());
        // One entry after two calls of InitializeObjectModel: the second didn't run the class
        // callbacks again.
        EXPECT_EQ(s_FilterCalls, std::vector<std::string>{"init"});

        // The object model's classes answer with their own records and make real objects.
        struct Case
        {
            const char* name;
            const TypeRecord* own;
        };
        // Here a lookup by name must give the record that the C++ class itself returns, so the two
        // ways to name a type agree.
        const Case cases[] = {{"GameObject", GameObject::GetTypeRecordStatic()},
                              {"Component", Velmo::Component::GetTypeRecordStatic()},
                              {"Transform", Transform::GetTypeRecordStatic()},
                              {"MeshFilter", ListeningFilter::GetTypeRecordStatic()}};
        for (const Case& c : cases)
            EXPECT_EQ(FindTypeByName(c.name), c.own) << c.name;
        EXPECT_EQ(Transform::GetTypeRecordStatic()->runtimeTypeIndex, 40u);
        EXPECT_NE(GetGameObjectHierarchyHooks().parent, nullptr);  // Transform's class initialisation ran

        // The message keys are numbered, "OnTransformChanged" carries an int and the class's handler is in the table.
        EXPECT_EQ(kOnTransformChanged.parameterType, IntValueType());
        EXPECT_STREQ(IntValueType()->className, "int");
        // The table has one message for each key, so no key was missed or numbered twice.
        EXPECT_EQ(MessageHandlerTableInstance().GetMessageCount(), static_cast<int32_t>(MessageKeyCount()));
        // Handlers are looked up by runtime type index, so the indices must be set before the
        // handler is registered for the class.
        EXPECT_TRUE(MessageHandlerTableInstance().HasHandler(ListeningFilter::GetTypeRecordStatic()->runtimeTypeIndex, kOnTransformChanged));

        // Identifier 0 asks for a new one; the objects are registered at once.
        GameObject* gameObject = static_cast<GameObject*>(Object::Produce(FindTypeByName("GameObject"), 0, kMemBaseObject, ObjectCreationMode::Register));
        Object* transform = Object::Produce(FindTypeByName("Transform"), 0, kMemBaseObject, ObjectCreationMode::Register);
        Object* filter = Object::Produce(FindTypeByName("MeshFilter"), 0, kMemBaseObject, ObjectCreationMode::Register);
        ASSERT_NE(gameObject, nullptr);
        ASSERT_NE(transform, nullptr);
        ASSERT_NE(filter, nullptr);
        EXPECT_TRUE(gameObject->Is<GameObject>());
        EXPECT_TRUE(transform->Is<Transform>());
        // Both components must be on the game object before the message is sent, since the filter
        // gets it through the object it shares with the transform.
        gameObject->AddComponentInternal(static_cast<Velmo::Component*>(transform));
        gameObject->AddComponentInternal(static_cast<Velmo::Component*>(filter));
        SendTransformMessage(*static_cast<Transform*>(transform), kOnTransformChanged, 0x8B);
        // 0x8B is 8 * 16 + 11 = 139, and "int" is the class name of the parameter type.
        EXPECT_EQ(s_FilterCalls.back(), "int 139");
        // The components go first and their game object last, and all before the model is stopped.
        for (Object* object : {filter, transform, static_cast<Object*>(gameObject)})
            DeleteObjectNow(object);

        CleanupObjectModel();
        EXPECT_FALSE(IsObjectModelInitialized());
        // The whole list of a round is "init", "int 139", "cleanup".
        EXPECT_EQ(s_FilterCalls.back(), "cleanup");
        EXPECT_EQ(TypeRegistry::Get(), nullptr);
        EXPECT_EQ(GetInstanceIdMap(), nullptr);
        // The hook set by Transform's class initialisation is taken back, so no call can reach it
        // while the model is down.
        EXPECT_EQ(GetGameObjectHierarchyHooks().parent, nullptr);
        EXPECT_EQ(MessageHandlerTableInstance().GetMessageCount(), 0);
        // Without this reset the record would enter the next round with an old index.
        EXPECT_EQ(GameObject::GetTypeRecordStatic()->runtimeTypeIndex, kUndefinedRuntimeTypeIndex);
        CleanupObjectModel();  // already down: nothing
    }
    EXPECT_EQ(log.Count(), 0u);
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
}
