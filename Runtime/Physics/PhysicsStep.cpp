// The running half of the physics manager: the step, the reports it queues, the pose write-back and the script
// messages.
#include <algorithm>
#include <thread>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// The link back from kit to engine is the shape's userData. A missing shape or an empty userData
// gives null, and the report callbacks below drop a pair with such a side.
Collider* ColliderOf(const physx::PxShape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

// Goes through the shape's actor, whose userData Rigidbody::CreateActor sets to the body. Null
// means that side has no Rigidbody, and the messages then fall back to the collider's own
// GameObject.
Rigidbody* BodyOf(const physx::PxShape* shape)
{
    return shape != nullptr ? static_cast<Rigidbody*>(shape->getActor()->userData) : nullptr;
}

Vector3f FromKit(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// An actor that is not dynamic counts as standing still, so a hit against a static floor has the
// moving body's own velocity as its relative velocity.
Vector3f VelocityOf(const physx::PxShape* shape)
{
    const physx::PxRigidActor* actor = shape->getActor();
    if (actor->getKind() != physx::PxActorKind::eRIGID_DYNAMIC)
        return Vector3f(0.0f, 0.0f, 0.0f);
    // The velocity the step began with: after the solver a landing body stands still.
    return FromKit(static_cast<const physx::PxRigidDynamic*>(actor)->getPreStepLinearVelocity());
}

GameObject* GameObjectOf(const Velmo::Component* component)
{
    return component != nullptr ? component->GetGameObject() : nullptr;
}

// Takes a null receiver quietly, so the callers can pass on whatever GetGameObject gave them.
void Send(GameObject* gameObject, const MessageKey& key, MessageData& data)
{
    if (gameObject != nullptr)
        gameObject->SendMessageAny(key, data);
}

// Counts the parents: a root gives 0, its child 1, its grandchild 2. A null Transform also gives
// 0.
int HierarchyDepth(Transform* transform)
{
    int depth = 0;
    for (Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr; t = t->GetParent())
        ++depth;
    return depth;
}
}  // namespace

void PhysicsManager::FixedUpdate()
{
    // With automatic simulation off the fixed update does nothing, and the scene advances through
    // direct calls of Simulate.
    if (!m_AutoSimulation)
        return;
    TimeManager* time = TimeManagerInstance();
    Simulate(time != nullptr ? time->GetFixedTimestep() : 0.02f);
}

// Holds a complaint back until the next Simulate. The same text for the same collider is queued
// once, however often it is raised before then. The entry keeps the collider's address, so a
// collider that goes away must be taken out through one of the Forget methods.
void PhysicsManager::QueuePendingMessage(Collider& collider, const char* text, bool warning)
{
    for (const PendingMessage& pending : m_PendingMessages)
        if (pending.collider == &collider && pending.text == text)
            return;
    m_PendingMessages.push_back({&collider, text, warning});
}

void PhysicsManager::DrainPendingMessages()
{
    // The hierarchy path is looked up here and not when the message was queued, so the log names
    // the place the collider has now. An empty path leaves the text as it was, without a trailing
    // space.
    for (const PendingMessage& pending : m_PendingMessages)
    {
        core::string text(pending.text);
        const core::string path = GetSceneHierarchyPathText(pending.collider);
        if (!path.empty())
        {
            text += " ";
            text += path;
        }
        LogMessageOnce(text.c_str(), pending.warning ? kLogModeWarning : kLogModeError, pending.collider->GetInstanceID());
    }
    m_PendingMessages.clear();
}

void PhysicsManager::ForgetPendingMessages(const Collider& collider)
{
    std::erase_if(m_PendingMessages, [&collider](const PendingMessage& m) { return m.collider == &collider; });
}

// Withdraws one queued text and leaves the collider's other messages waiting.
void PhysicsManager::ForgetPendingMessage(const Collider& collider, const char* text)
{
    std::erase_if(m_PendingMessages, [&](const PendingMessage& m) { return m.collider == &collider && m.text == text; });
}

// Removes the collider from what is still to be reported. Trigger reports and pairs go whole,
// while a collision record stays in m_CollisionQueue with a null in the collider's slot. If a
// trigger handler disables a collider, the collision records waiting behind it are blanked this
// way and SendCollisionMessages skips them.
void PhysicsManager::ForgetCollider(Collider& collider)
{
    ForgetPendingMessages(collider);
    for (QueuedCollision& record : m_CollisionQueue)
        for (Collider*& c : record.colliders)
            if (c == &collider)
                c = nullptr;
    std::erase_if(m_TriggerQueue, [&collider](const QueuedTrigger& t) { return t.trigger == &collider || t.other == &collider; });
    // Its pairs end now; the other side hears nothing more of them.
    std::erase_if(m_TriggerPairs, [&collider](const auto& entry) { return entry.first.first == &collider || entry.first.second == &collider; });
}

// The stay flag of a pair is decided when the pair begins. This raises it for pairs already
// touching, for a receiver that starts to want stay messages later; it does not lower a flag.
void PhysicsManager::WantTriggerStayForCollider(Collider& collider)
{
    for (auto& [key, stay] : m_TriggerPairs)
        if (key.first == &collider || key.second == &collider)
            stay = true;
}

void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    // The flag is set before the early return, so Rigidbody::TransformChanged sees it even while
    // the collider type has no runtime index. The handler bits belong to types, not objects, so
    // switching them affects all colliders and bodies at once.
    m_TransformMessagesEnabled = enabled;
    MessageHandlerTable& table = MessageHandlerTableInstance();
    // The loop below relies on derived types having consecutive indices from Collider's own: an
    // index of 40 with a count of 6 covers 40 to 45.
    const TypeRecord* collider = Collider::GetTypeRecordStatic();
    if (collider->runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
        return;
    // The collider classes and the body: their handler bits keep physics' own writes from echoing back.
    for (uint32_t index = collider->runtimeTypeIndex; index < collider->runtimeTypeIndex + collider->descendantCount; ++index)
        table.SetHandlerBit(index, kOnTransformChanged, enabled);
    if (Rigidbody::GetTypeRecordStatic()->runtimeTypeIndex != kUndefinedRuntimeTypeIndex)
        table.SetHandlerBit(Rigidbody::GetTypeRecordStatic()->runtimeTypeIndex, kOnTransformChanged, enabled);
}

// Runs one step and delivers its results in a fixed order: the kit moves the actors, the
// Transforms follow, then trigger messages go out, then collision messages. Handlers therefore
// read Transforms that already show the new poses.
void PhysicsManager::Simulate(float step)
{
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // steps.
    if (!(step > 0.0f))
    {
        VELMO_LOG_WARNING("Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run.");
        return;
    }
    // The flag stays up until the last message is sent, so a script that calls Simulate from
    // OnTriggerEnter ends here instead of starting a step inside a step.
    if (m_InCallbacks)
    {
        VELMO_LOG_WARNING("Physics.Simulate(...) was called from a physics callback. This is not supported as it can cause many side effects "
                          "therefore the simulation was not run.");
        return;
    }
    // Comes before the checks for the kit, so queued complaints reach the log even when there is
    // no scene to step.
    DrainPendingMessages();
    physx::PxScene* scene = GetKitScene();
    if (GetKitPhysics() == nullptr || scene == nullptr)
        return;
    // Has to run before simulate, while the actors still hold the poses they start from.
    RememberInterpolationPoses();
    // Without a dynamic actor the step is skipped entirely: no step count, no new step time and no
    // messages. Kinematic bodies count as dynamic here.
    if (scene->getNbActors(physx::PxActorKind::eRIGID_DYNAMIC) == 0)
        return;
    m_InCallbacks = true;
    TimeManager* time = TimeManagerInstance();
    m_LastStepTime = time != nullptr ? time->GetFixedTime().curFrameTime : 0.0;
    m_LastStepLength = step;
    // Must be set before the step, because onContact and onTrigger fill the queues that the two
    // send calls below empty.
    scene->setSimulationEventCallback(this);
    scene->simulate(step);
    // The step runs on the job system; the main thread helps until it is done, then takes the reports.
    while (!scene->fetchResults(false))
        if (!HelpWithOneJob())
            std::this_thread::yield();
    ++m_StepCount;
    WriteBackPoses();
    SendTriggerMessages();
    SendCollisionMessages();
    m_InCallbacks = false;
}

// Copies the solved poses into the Transforms. Sleeping and kinematic bodies are passed over, as
// are actors without a Rigidbody behind them.
void PhysicsManager::WriteBackPoses()
{
    physx::PxScene* scene = GetKitScene();
    std::vector<std::pair<int, Rigidbody*>> bodies;
    for (physx::PxRigidActor* actor : scene->getActors())
    {
        if (actor->getKind() != physx::PxActorKind::eRIGID_DYNAMIC || actor->userData == nullptr)
            continue;
        physx::PxRigidDynamic* dynamic = static_cast<physx::PxRigidDynamic*>(actor);
        if (dynamic->isSleeping() || dynamic->isKinematic())
            continue;
        Rigidbody* body = static_cast<Rigidbody*>(actor->userData);
        // The depth is stored beside the body for the sort below. If a child were written before
        // its parent, the parent's later move would carry the child away from its solved pose.
        bodies.push_back({HierarchyDepth(body->GetTransform()), body});
    }
    // Parents before children, so a child's world pose is written under its parent's new one.
    std::stable_sort(bodies.begin(), bodies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    SetTransformMessagesEnabled(false);
    for (const auto& [depth, body] : bodies)
    {
        Transform* transform = body->GetTransform();
        if (transform == nullptr)
            continue;
        const physx::PxTransform pose = body->GetActor()->getGlobalPose();
        const Vector3f position(pose.p.x, pose.p.y, pose.p.z);
        // The test below adds the components up, since one NaN or infinity is enough to make the
        // whole sum non-finite.
        const Quaternionf rotation(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
        // A non-finite pose would spread through the hierarchy: the Transform keeps its last good one.
        if (!std::isfinite(position.x + position.y + position.z) || !std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w))
            continue;
        transform->SetWorldPositionAndRotation(position, rotation);
    }
    // Must be reached on each path out of the loop. Left switched off, moves made by scripts would
    // no longer reach the actors.
    SetTransformMessagesEnabled(true);
}

// Turns each touching pair into a record of its own and sends nothing yet, because the Transforms
// still show the poses from before the step.
void PhysicsManager::onContact(const physx::PxContactPair* pairs, uint32_t count, const physx::PxContactPoint* points)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const physx::PxContactPair& pair = pairs[i];
        QueuedCollision record;
        record.events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            record.bodies[side] = BodyOf(pair.shapes[side]);
            record.colliders[side] = ColliderOf(pair.shapes[side]);
        }
        if (record.colliders[0] == nullptr || record.colliders[1] == nullptr)
            continue;
        for (uint32_t p = 0; p < pair.pointCount; ++p)
        {
            // The points of the reported pairs share one array. A pair with firstPoint 4 and
            // pointCount 3 owns entries 4, 5 and 6.
            const physx::PxContactPoint& point = points[pair.firstPoint + p];
            record.contacts.push_back({{record.colliders[0], record.colliders[1]}, FromKit(point.position), FromKit(point.normal), point.separation});
            record.impulse += FromKit(point.impulse);
        }
        // Side 0 minus side 1: a body falling at (0, -5, 0) onto a static floor gives (0, -5, 0).
        // As receiver, side 0 then reads (0, 5, 0), the floor coming up at it.
        record.relativeVelocity = VelocityOf(pair.shapes[0]) - VelocityOf(pair.shapes[1]);
        m_CollisionQueue.push_back(std::move(record));
    }
}

void PhysicsManager::onTrigger(const physx::PxTriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Collider* trigger = ColliderOf(pairs[i].triggerShape);
        Collider* other = ColliderOf(pairs[i].otherShape);
        if (trigger != nullptr && other != nullptr)
            m_TriggerQueue.push_back({pairs[i].status, trigger, other});
    }
}

// One interested GameObject among the two colliders and their bodies is enough. A collider without
// a body passes a null component, which GameObjectOf turns into a null GameObject and the loop
// skips.
bool PhysicsManager::WantsTriggerStay(Collider& a, Collider& b) const
{
    const uint32_t bit = SupportedMessageBit(kOnTriggerStay);
    for (Velmo::Component* component : {static_cast<Velmo::Component*>(&a), static_cast<Velmo::Component*>(&b),
                                        static_cast<Velmo::Component*>(a.GetRigidbody()), static_cast<Velmo::Component*>(b.GetRigidbody())})
        if (GameObject* gameObject = GameObjectOf(component); gameObject != nullptr && (gameObject->GetSupportedMessages() & bit) != 0)
            return true;
    return false;
}

// Tells each side about the other's collider. SendTriggerMessages passes the trigger as a, and the
// sides differ: b's own GameObject, when it is not the body's, hears of it only if b is a trigger
// too. For a zone without a body and a hand collider below a character's body, the zone and the
// character get the message and the hand does not.
void PhysicsManager::SendTriggerMessage(Collider& a, Collider& b, const MessageKey& key)
{
    MessageData withB = MessageData::WithObject(Collider::GetTypeRecordStatic(), &b);
    MessageData withA = MessageData::WithObject(Collider::GetTypeRecordStatic(), &a);
    Rigidbody* bodyA = a.GetRigidbody();
    Rigidbody* bodyB = b.GetRigidbody();
    GameObject* objectA = a.GetGameObject();
    GameObject* objectB = b.GetGameObject();
    // Without a body the collider's own GameObject stands in, which makes the comparisons below
    // false and keeps it from getting the message twice.
    GameObject* bodyObjectA = bodyA != nullptr ? bodyA->GetGameObject() : objectA;
    GameObject* bodyObjectB = bodyB != nullptr ? bodyB->GetGameObject() : objectB;
    Send(objectA, key, withB);
    Send(bodyObjectB, key, withA);
    if (bodyObjectB != objectB && b.GetIsTrigger())
        Send(objectB, key, withA);
    if (bodyObjectA != objectA)
        Send(bodyObjectA, key, withB);
}

void PhysicsManager::SendTriggerMessages()
{
    // The swap leaves the member empty, so each report is delivered once and the loop walks a
    // vector that handlers cannot change.
    std::vector<QueuedTrigger> queue;
    queue.swap(m_TriggerQueue);
    for (const QueuedTrigger& t : queue)
    {
        const TriggerKey key(t.trigger, t.other);
        if (t.status == physx::eNOTIFY_TOUCH_LOST)
        {
            m_TriggerPairs.erase(key);
            SendTriggerMessage(*t.trigger, *t.other, kOnTriggerExit);
        }
        else if (t.status == physx::eNOTIFY_TOUCH_FOUND)
        {
            // The pair is recorded before its enter message goes out, so a handler that disables
            // one of the colliders finds the pair and can end it.
            m_TriggerPairs[key] = WantsTriggerStay(*t.trigger, *t.other);
            SendTriggerMessage(*t.trigger, *t.other, kOnTriggerEnter);
        }
    }
    // Stay messages, for pairs that began before this step's reports and still touch.
    std::vector<TriggerKey> staying;
    for (const auto& [key, stay] : m_TriggerPairs)
        if (stay)
            staying.push_back(key);
    // Works on a copy of the keys, since handlers may erase pairs from the map. The lookup comes
    // first in the test because a pair removed meanwhile may hold colliders that must not be
    // touched.
    for (const TriggerKey& key : staying)
        if (m_TriggerPairs.count(key) != 0 && key.first->GetShape() != nullptr && key.second->GetShape() != nullptr)
            SendTriggerMessage(*key.first, *key.second, kOnTriggerStay);
}

void PhysicsManager::SendCollisionMessages()
{
    std::vector<QueuedCollision> queue;
    queue.swap(m_CollisionQueue);
    // Found before lost before persists, so a pair that began and ended in one step enters before it exits.
    const std::pair<uint32_t, const MessageKey*> order[] = {
        {physx::eNOTIFY_TOUCH_FOUND, &kOnCollisionEnter}, {physx::eNOTIFY_TOUCH_LOST, &kOnCollisionExit}, {physx::eNOTIFY_TOUCH_PERSISTS, &kOnCollisionStay}};
    for (QueuedCollision& record : queue)
    {
        // The events are bits and one record can carry several. With both found and lost set, both
        // sides get the enter message before either gets the exit.
        for (const auto& [event, key] : order)
        {
            if ((record.events & event) == 0)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                // A collider forgotten since the step (disabled by an earlier message) receives nothing.
                if (record.colliders[0] == nullptr || record.colliders[1] == nullptr)
                    break;
                // One record serves both receivers. The side must be set before each send, because
                // Receiver(), Other() and the direction helpers depend on it.
                record.side = side;
                MessageData data;
                data.type = CollisionValueType();
                // Points into the local queue, which is gone when this function returns, so a
                // receiver has to copy what it wants to keep.
                data.pointerValue = &record;
                // The body takes precedence: a collider on a child of the body does not get the
                // message on its own GameObject.
                Velmo::Component* receiver = record.bodies[side] != nullptr ? static_cast<Velmo::Component*>(record.bodies[side])
                                                                           : static_cast<Velmo::Component*>(record.colliders[side]);
                Send(receiver->GetGameObject(), *key, data);
            }
        }
    }
}
