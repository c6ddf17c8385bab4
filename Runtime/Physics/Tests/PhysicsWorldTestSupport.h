// Test helpers for 3D physics with game objects: the message table with the collider and body handlers and a
// recorder of the physics messages (boxes hear every message, spheres only "OnCollisionExit", capsules none).
#pragma once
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
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Serialize/TransferFlags.h"

// Log entries whose message holds the text.
inline size_t Count(const std::vector<CapturedLogEntry>& entries, const std::string& text)
{
    // An entry adds one however many times the text occurs in it.
    size_t count = 0;
    for (const CapturedLogEntry& entry : entries)
        count += entry.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// One delivery as its receiver saw it. Names are copied, so a record stays readable after its
// objects are destroyed. The step is the manager's count at the time of delivery, which lets tests
// compare the order of messages.
struct PhysicsMessage
{
    std::string name;
    std::string receiver;
    std::string other;
    uint64_t step;
    Vector3f normal;
    Vector3f relativeVelocity;
};

// One list shared by all tests in the process, because handlers are plain functions with no
// fixture to write to. PhysicsWorldTest clears it in SetUp.
inline std::vector<PhysicsMessage>& PhysicsMessages()
{
    static std::vector<PhysicsMessage> s_Messages;
    return s_Messages;
}

inline void RecordCollisionMessage(Object* receiver, int messageIndex, MessageData& data)
{
    // Collision messages carry a pointer to a queued record, and the record itself answers from
    // the receiver's side. That is why the two receivers of one contact can store opposite normals
    // and velocities.
    const QueuedCollision& record = *static_cast<const QueuedCollision*>(data.pointerValue);
    PhysicsMessage m{MessageKeyAt(size_t(messageIndex))->name, static_cast<Velmo::Component*>(receiver)->GetGameObject()->GetObjectName(),
                     record.Other()->GetGameObject()->GetObjectName(), GetPhysicsManagerIfLoaded()->GetStepCount(), Vector3f(0, 0, 0),
                     record.RelativeVelocityForReceiver()};
    // The first contact stands for the whole collision; without contacts the normal stays zero.
    if (!record.contacts.empty())
        m.normal = record.NormalForReceiver(record.contacts[0]);
    PhysicsMessages().push_back(m);
}

inline void RecordTriggerMessage(Object* receiver, int messageIndex, MessageData& data)
{
    // A trigger message carries the other collider directly, with no contact data, so normal and
    // velocity are stored as zero.
    PhysicsMessages().push_back({MessageKeyAt(size_t(messageIndex))->name, static_cast<Velmo::Component*>(receiver)->GetGameObject()->GetObjectName(),
                                 static_cast<Collider*>(data.objectValue)->GetGameObject()->GetObjectName(),
                                 GetPhysicsManagerIfLoaded()->GetStepCount(), Vector3f(0, 0, 0), Vector3f(0, 0, 0)});
}

inline void EnsurePhysicsMessageTable()
{
    // The static makes the lambda run once per process, on the first test that needs it; later
    // fixtures reuse the built table. Setup comes before the registrations and Build after them.
    static const bool ready = [] {
        EnsureNativeClassesRegistered();
        MessageHandlerTable& table = MessageHandlerTableInstance();
        table.Setup(TypeRegistry::Get(), Object::GetTypeRecordStatic());
        Collider::InitializeClass();
        MeshCollider::InitializeClass();
        Rigidbody::InitializeClass();
        const TypeRecord* box = BoxCollider::GetTypeRecordStatic();
        for (const MessageKey* key : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit})
            table.RegisterHandler(box, *key, &RecordCollisionMessage, nullptr);
        // The payload type given here matches the cast of objectValue in RecordTriggerMessage.
        for (const MessageKey* key : {&kOnTriggerEnter, &kOnTriggerExit})
            table.RegisterHandler(box, *key, &RecordTriggerMessage, Collider::GetTypeRecordStatic());
        table.RegisterHandler(SphereCollider::GetTypeRecordStatic(), kOnCollisionExit, &RecordCollisionMessage, nullptr);
        table.Build();
        return true;
    }();
    (void)ready;
}

class PhysicsWorldTest : public PhysicsTest
{
protected:
    // The message table and both transform dispatches exist before the base class starts the kit.
    // TearDown takes things down in the opposite order.
    void SetUp() override
    {
        EnsurePhysicsMessageTable();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        PhysicsTest::SetUp();
        PhysicsMessages().clear();
    }
    void TearDown() override
    {
        // Game objects go first, while the manager is still in its slot and the kit still runs, so
        // their colliders and bodies can detach from a live scene.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyGameObjectHierarchy(**it);
        m_GameObjects.clear();
        PhysicsTest::TearDown();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }
    // The position is local to the parent, and for a root it is the world position too. Rotation
    // is set to identity.
    GameObject* NewObject(const char* name, const Vector3f& position, Transform* parent = nullptr, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        Transform& transform = *static_cast<Transform*>(go->GetTransformComponent());
        // A child is not listed in m_GameObjects, as destroying its root's hierarchy takes it
        // along. The parent is set before the local pose, so the pose is read relative to it.
        if (parent != nullptr)
            transform.SetParent(parent, Transform::kLocalPositionStays);
        else
            m_GameObjects.push_back(go);
        transform.SetLocalTRS(position, Quaternionf(0, 0, 0, 1), scale);
        return go;
    }
    template<class T>
    T* Add(GameObject& go)
    {
        return static_cast<T*>(AddComponents(go, T::GetTypeRecordStatic(), nullptr, nullptr));
    }
    static Transform& TransformOf(GameObject& go) { return *static_cast<Transform*>(go.GetTransformComponent()); }
    // Fixed steps of 0.02 s: Step(100) covers two seconds.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            m_Manager->Simulate(0.02f);
    }
    // An empty receiver matches everyone. The pointers lead into the shared list, so a message
    // recorded later may move the entries and leave them dangling: ask again after a Step.
    std::vector<const PhysicsMessage*> Messages(const std::string& name, const std::string& receiver = "") const
    {
        std::vector<const PhysicsMessage*> result;
        for (const PhysicsMessage& m : PhysicsMessages())
            if (m.name == name && (receiver.empty() || m.receiver == receiver))
                result.push_back(&m);
        return result;
    }

    // Holds roots that TearDown will destroy. A test that destroys one itself must remove it from
    // here first.
    std::vector<GameObject*> m_GameObjects;
};
