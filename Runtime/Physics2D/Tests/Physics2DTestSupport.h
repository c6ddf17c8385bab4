// Test helpers for 2D physics: the object model with the collider classes' handlers, a fresh
// manager and world per test, game objects with a Transform and a collider, and a log recorder.
#pragma once
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/ColliderContent.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Box2D/Box2DTuning.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

// What the 2D messages delivered, as the receiving collider saw them.
struct ReceivedMessage
{
    std::string name;
    Collider2D* receiver;
    Collider2D* other;
    size_t contactRecords;
    Vector2f normalTowardsReceiver;
};

inline std::vector<ReceivedMessage>& Received()
{
    static std::vector<ReceivedMessage> s_Received;
    return s_Received;
}

inline bool& SimulateFromMessage()
{
    static bool s_Simulate = false;
    return s_Simulate;
}

inline void RecordCollision(Object* receiver, int messageIndex, MessageData& data)
{
    const Collision2DRecord& record = *static_cast<const Collision2DRecord*>(data.pointerValue);
    Collider2D* self = static_cast<Collider2D*>(receiver);
    ReceivedMessage m{MessageKeyAt(size_t(messageIndex))->name, self, record.receiver == record.lowCollider ? record.highCollider : record.lowCollider,
                      record.contacts.size(), Vector2f(0, 0)};
    if (!record.contacts.empty())
        // The record's normal points from the high collider towards the low one.
        m.normalTowardsReceiver = record.receiver == record.lowCollider ? record.contacts[0].normal : -record.contacts[0].normal;
    Received().push_back(m);
    if (SimulateFromMessage())
        GetPhysicsManager2D()->Simulate(0.01f);
}

inline void RecordTrigger(Object* receiver, int messageIndex, MessageData& data)
{
    Received().push_back({MessageKeyAt(size_t(messageIndex))->name, static_cast<Collider2D*>(receiver), static_cast<Collider2D*>(data.objectValue), 0,
                          Vector2f(0, 0)});
}

inline void EnsurePhysics2DTestWorld()
{
    static const bool ready = [] {
        EnsureNativeClassesRegistered();
        MessageHandlerTable& table = MessageHandlerTableInstance();
        table.Setup(TypeRegistry::Get(), Object::GetTypeRecordStatic());
        Collider2D::InitializeClass();
        // The tiled classes' own handler, as their class initialisation registers it.
        RegisterTilingMessageHandler<BoxCollider2D>();
        RegisterTilingMessageHandler<PolygonCollider2D>();
        const TypeRecord* box = BoxCollider2D::GetTypeRecordStatic();
        for (const MessageKey* key : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D})
            table.RegisterHandler(box, *key, &RecordCollision, nullptr);
        for (const MessageKey* key : {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
            table.RegisterHandler(box, *key, &RecordTrigger, Collider2D::GetTypeRecordStatic());
        table.Build();
        return true;
    }();
    (void)ready;
}

// Even rounds cut the stream short, odd rounds flip four bits.
inline void MutateStream(dynamic_array<uint8_t>& bytes, std::mt19937& random, int round)
{
    if (round % 2 == 0)
        bytes.resize_uninitialized(random() % bytes.size());
    else
        for (int flips = 0; flips < 4; ++flips)
            bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8));
}

// A component's stream and type tree without its game object reference, as in object copies (a flipped reference
// would be the object model's fault to find, not the collider's).
inline void WriteComponentStream(Object& component, dynamic_array<uint8_t>& bytes, TypeTree& tree)
{
    MemoryCacheWriter writer(bytes);
    EXPECT_GE(WriteObjectToCache(component, writer, kTransferSkipOwnerBoundFields), 0);
    GenerateTypeTree(component, tree, kTransferSkipOwnerBoundFields);
}

// Cut and flipped copies of the source's stream read into the collider (plainly and by name), repaired and
// rebuilt; check looks at each result.
template<class Check>
void FuzzColliderReads(Object& source, Collider2D& read, unsigned seed, Check check)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    TypeTree tree;
    WriteComponentStream(source, bytes, tree);
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<uint8_t> mutated = bytes;
        MutateStream(mutated, random, round);
        MemoryCacheReader reader(mutated);
        if (round % 4 < 2)
            ReadObjectFromCache(read, reader, 0, mutated.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        else
            ReadObjectByName(read, tree.Root(), reader, 0, mutated.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        read.CheckConsistency();
        read.PostLoad(0);
        check();
    }
}

class Physics2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePhysics2DTestWorld();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        StartPhysics2DModule();
        Manager().CreateWorld(Vector2f(0.0f, 0.0f));
        GetBox2DTuning() = Box2DTuning();
    }
    void TearDown() override
    {
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        m_GameObjects.clear();
        StopPhysics2DModule();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }
    static PhysicsManager2D& Manager() { return *GetPhysicsManager2D(); }
    static Transform& TransformOf(Velmo::Component& c) { return *static_cast<Transform*>(c.GetGameObject()->GetTransformComponent()); }

    BoxCollider2D* NewBox(const Vector3f& position = Vector3f(0, 0, 0), const Vector2f& size = Vector2f(1, 1), uint32_t layer = 0)
    {
        GameObject* go = CreateGameObject("Box", "Transform", nullptr);
        m_GameObjects.push_back(go);
        go->SetLayer(layer);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        BoxCollider2D* box = static_cast<BoxCollider2D*>(AddComponents(*go, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
        if (box != nullptr)
            box->SetSize(size);
        return box;
    }
    void Destroy(GameObject* go)
    {
        for (size_t i = 0; i < m_GameObjects.size(); ++i)
            if (m_GameObjects[i] == go)
                m_GameObjects.erase(m_GameObjects.begin() + long(i));
        DestroyGameObjectHierarchy(*go);
    }
    // The four world vertices of a collider's only fixture.
    static std::vector<b2Vec2> Vertices(const Collider2D& collider, size_t fixture = 0)
    {
        const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(collider.GetFixtures()[fixture]->GetShape());
        return std::vector<b2Vec2>(shape->m_vertices, shape->m_vertices + shape->m_count);
    }

    std::vector<GameObject*> m_GameObjects;
};
