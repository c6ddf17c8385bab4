/*
 * Keeps one kit shape in step with a component: it exists while the component is enabled and its
 * object active, provided the kit can make it. A shape hangs on the actor of the nearest active
 * Rigidbody at or above the object, or else on a static actor the collider owns, and the actor's
 * userData tells the two apart. Create makes the shape and Cleanup releases it. Derived classes
 * supply geometry and pose through BuildGeometry and GetShapeWorldPose. Setters and messages
 * update the shape in place where they can and rebuild it when its body changes.
 */
#include "Runtime/Physics/Collider.h"
#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Physics/FiniteValues.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/Physics/PhysicsPairFilter.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(Collider, 56, nullptr, &Collider::InitializeClass, nullptr, nullptr)

namespace
{
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    // The message's integer carries the change bits that TransformChanged tests.
    static_cast<Collider*>(receiver)->TransformChanged(static_cast<uint32_t>(data.intValue));
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->LayerChanged();
}

void OnForceRecreateMessage(Object* receiver, int, MessageData&)
{
    Collider* collider = static_cast<Collider*>(receiver);
    // An inactive collider must not gain a shape through this message. For an active one Create
    // releases the old shape itself, and also builds one where there was none.
    if (collider->IsActiveAndEnabled())
        collider->Create(nullptr);
}

physx::PxTransform ToKitPose(const Vector3f& p, const Quaternionf& q)
{
    physx::PxTransform pose;
    pose.p = physx::PxVec3(p.x, p.y, p.z);
    pose.q = physx::PxQuat(q.x, q.y, q.z, q.w);
    return pose;
}

bool SamePose(const physx::PxTransform& a, const physx::PxTransform& b)
{
    // The parts are compared one by one, so q and -q count as different although they are the same
    // rotation; that costs one needless update and no error.
    const float tolerance = 1e-6f;
    return std::fabs(a.p.x - b.p.x) <= tolerance && std::fabs(a.p.y - b.p.y) <= tolerance && std::fabs(a.p.z - b.p.z) <= tolerance &&
           std::fabs(a.q.x - b.q.x) <= tolerance && std::fabs(a.q.y - b.q.y) <= tolerance && std::fabs(a.q.z - b.q.z) <= tolerance &&
           std::fabs(a.q.w - b.q.w) <= tolerance;
}
}  // namespace

uint32_t ContactReportBitsForMask(uint32_t mask)
{
    // Stay is tested first because its set includes the one for enter and exit. The shift by 8
    // puts the bits above the low byte of word0, which holds the layer.
    if ((mask & SupportedMessageBit(kOnCollisionStay)) != 0)
        return uint32_t(physx::eNOTIFY_TOUCH_FOUND | physx::eNOTIFY_TOUCH_PERSISTS | physx::eNOTIFY_TOUCH_LOST | physx::eNOTIFY_CONTACT_POINTS) << 8;
    if ((mask & (SupportedMessageBit(kOnCollisionEnter) | SupportedMessageBit(kOnCollisionExit))) != 0)
        return uint32_t(physx::eNOTIFY_TOUCH_FOUND | physx::eNOTIFY_TOUCH_LOST | physx::eNOTIFY_CONTACT_POINTS) << 8;
    return 0;
}

Collider::Collider(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode)
{
    // With no manager loaded the member keeps its initial value.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider()
{
    // By now virtual calls no longer reach the derived class, so its ForgetShapeMessages runs in
    // the earlier Cleanup of ReleaseBeforeDestroy and not here.
    Cleanup();
}

void Collider::InitializeClass()
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    table.RegisterHandler(GetTypeRecordStatic(), kOnTransformChanged, &OnTransformChangedMessage, IntValueType());
    table.RegisterHandler(GetTypeRecordStatic(), kOnLayersChanged, &OnLayersChangedMessage, nullptr);
    table.RegisterHandler(GetTypeRecordStatic(), kForceRecreateCollider, &OnForceRecreateMessage, nullptr);
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    // A type that supports no material or trigger has no such field in its data, so the answers of
    // these two functions are part of the stored layout and must stay the same for a type.
    if (SupportsMaterial())
        TransferField(transfer, "m_Material", m_Material);
    if (SupportsIsTrigger())
        TransferField(transfer, "m_IsTrigger", m_IsTrigger);
    TransferField(transfer, "m_Enabled", m_Enabled);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Collider)

Transform* Collider::GetTransform() const
{
    return GetTransformOfComponent(*this);
}

bool Collider::IsActiveAndEnabled() const
{
    GameObject* gameObject = GetGameObject();
    return m_Enabled && gameObject != nullptr && gameObject->ComputeActiveInHierarchy();
}

void Collider::ReleaseBeforeDestroy()
{
    Cleanup();
    // No record may name a collider that goes: the next step would report through it.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
        manager->ForgetPendingMessages(*this);
    // A copy is walked because SetIgnoreCollision erases the pair from both sides, m_IgnoreSet
    // included, while the loop runs.
    dynamic_array<const Collider*> others = m_IgnoreSet;
    for (const Collider* other : others)
        const_cast<Collider*>(other)->SetIgnoreCollision(*this, false);
    m_IgnoreSet.clear();
    Velmo::Component::ReleaseBeforeDestroy();
}

void Collider::PostLoad(int mode)
{
    Velmo::Component::PostLoad(mode);
    // Data loaded over a live collider may have disabled it, in which case its shape has to go.
    if (!IsActiveAndEnabled())
    {
        Cleanup();
        return;
    }
    // A shape that survived the load still has the old material and flags, so the loaded values
    // are pushed to it. A shape made below by CreateIfNeeded reads them itself.
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material.GetInstanceID());
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
    UpdateAttachedBodyMass();
}

void Collider::OnDeactivated(int)
{
    // The manager is told before Cleanup, while the shape still exists and GetRigidbody can
    // answer.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
        manager->ForgetCollider(*this);
    Cleanup();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // This must be set before CreateIfNeeded, which checks it: when disabling, that call then
    // builds nothing and the Cleanup stands.
    m_Enabled = enabled;
    if (!enabled)
        if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
            manager->ForgetCollider(*this);
    Cleanup();
    CreateIfNeeded();
}

Rigidbody* Collider::FindAttachedRigidbody(Rigidbody* skipBody) const
{
    // The search starts at the collider's own object and takes the nearest body. Inactive bodies
    // and skipBody do not end it: with skipBody on the parent, an active body on the grandparent
    // is found.
    for (Transform* t = GetTransform(); t != nullptr; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObject();
        if (gameObject == nullptr)
            continue;
        Rigidbody* body = static_cast<Rigidbody*>(gameObject->FindComponentByType(Rigidbody::GetTypeRecordStatic()));
        if (body != nullptr && body != skipBody && gameObject->ComputeActiveInHierarchy())
            return body;
    }
    return nullptr;
}

Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    // This holds the body for a body's actor and null for the collider's own static one. It tells
    // which body the shape is attached to now, whereas FindAttachedRigidbody tells which one it
    // should be attached to.
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

void Collider::GetShapeWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    // This is the pose without scale. Overrides start from it and put in their own centre or axis
    // turn.
    Transform* transform = GetTransform();
    if (transform == nullptr)
    {
        position = Vector3f(0, 0, 0);
        rotation = Quaternionf(0, 0, 0, 1);
        return;
    }
    transform->ComputeWorldPositionAndRotation(position, rotation);
}

bool Collider::ComputeShapeLocalPose(const Transform& bodyTransform, physx::PxTransform& pose) const
{
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.ComputeWorldPositionAndRotation(bodyPosition, bodyRotation);
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    // The body's position is subtracted before its rotation is undone: an unrotated body at (10,
    // 0, 0) and a shape at (12, 0, 0) give (2, 0, 0). The offset stays in world units, since the
    // kit knows no scale.
    const Quaternionf inverse = Inverse(bodyRotation);
    const Vector3f local = RotateVectorByQuat(inverse, position - bodyPosition);
    const Quaternionf localRotation = inverse * rotation;
    // On failure pose is left unwritten, so callers must use it only after a true result.
    if (!IsFinite(local) || !IsFinite(localRotation))
    {
        core::string text("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ");
        text += GetGameObject() != nullptr ? GetGameObject()->GetObjectName() : "";
        VELMO_LOG_ERROR_OBJECT(text.c_str(), GetInstanceID());
        return false;
    }
    pose = ToKitPose(local, localRotation);
    return true;
}

void Collider::Create(Rigidbody* skipBody)
{
    // The old shape goes first, so a collider holds at most one. If no geometry can be built
    // afterwards, it is left with none.
    Cleanup();
    physx::PxGeometryHolder geometry;
    if (!BuildGeometry(geometry))
        return;
    CreateWithGeometry(geometry, skipBody);
}

bool Collider::CreateWithGeometry(const physx::PxGeometryHolder& geometry, Rigidbody* skipBody)
{
    // The caller must have run Cleanup before, because CreateShape overwrites m_Shape without
    // releasing it.
    physx::PxPhysics* physics = GetKitPhysics();
    physx::PxScene* scene = GetKitScene();
    if (physics == nullptr || scene == nullptr)
        return false;
    Rigidbody* body = FindAttachedRigidbody(skipBody);
    // Checked before an actor is made, so a refusal leaves nothing to undo.
    if (physics->getNbShapes() >= physx::kPxMaxShapes)
    {
        VELMO_LOG_ERROR_OBJECT("Could not create Collider. You cannot have more than 262143 Colliders enabled in total, including Tree "
                               "Colliders. Try to disable some Colliders or merge adjacent Colliders together.",
                               GetInstanceID());
        return false;
    }
    if (body != nullptr)
    {
        physx::PxRigidDynamic* actor = body->EnsureActorInScene();
        if (actor == nullptr)
        {
            VELMO_LOG_ERROR_OBJECT("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
            return false;
        }
        // The flag is turned round: a body that does not detect collisions gets shapes with
        // collisions disabled.
        CreateShape(geometry, *actor, body->GetCollisionDetectionMode(), !body->GetDetectCollisions());
        if (m_Shape == nullptr)
            return false;
        physx::PxTransform local;
        if (Transform* bodyTransform = body->GetTransform(); bodyTransform != nullptr && ComputeShapeLocalPose(*bodyTransform, local))
            m_Shape->setLocalPose(local);
        // One more shape on the body changes its mass distribution.
        body->UpdateMassDistribution();
        return true;
    }
    physx::PxRigidStatic* actor = physics->createRigidStatic(physx::PxTransform());
    if (actor == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return false;
    }
    // Null marks the actor as the collider's own: GetRigidbody then reports no body and Cleanup
    // releases the whole actor. It is set before CreateShape because ReportBits already reads it
    // there.
    actor->userData = nullptr;
    CreateShape(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        // No member refers to the actor while there is no shape, so it would be lost if it were
        // not released here.
        actor->release();
        return false;
    }
    // The actor is posed before it joins the scene, so it does not appear at the origin first.
    UpdateStaticPose();
    scene->addActor(*actor);
    if (GameObject* gameObject = GetGameObject())
        SupportedMessagesDidChange(gameObject->GetSupportedMessages());
    return true;
}

uint32_t Collider::ReportBits() const
{
    uint32_t mask = GetGameObject() != nullptr ? GetGameObject()->GetSupportedMessages() : 0;
    // Messages handled on the body's object count for its colliders too: a stay handler on the
    // parent body makes a child collider report lasting contacts. The body is found through the
    // shape, so m_Shape must be set before.
    if (Rigidbody* body = m_Shape != nullptr ? GetRigidbody() : nullptr)
        if (body->GetGameObject() != nullptr)
            mask |= body->GetGameObject()->GetSupportedMessages();
    return ContactReportBitsForMask(mask);
}

uint32_t Collider::ComputeShapeFlags(bool trigger) const
{
    // Visualization is kept as the shape has it and is on for a new shape. A shape is either a
    // trigger or simulated, never both, and scene queries see both kinds.
    uint32_t flags = m_Shape != nullptr ? m_Shape->getFlags() & physx::eVISUALIZATION : uint32_t(physx::eVISUALIZATION);
    if (trigger)
        return flags | physx::eSCENE_QUERY_SHAPE | physx::eTRIGGER_SHAPE;
    return flags | physx::eSCENE_QUERY_SHAPE | physx::eSIMULATION_SHAPE;
}

void Collider::CreateShape(const physx::PxGeometryHolder& geometry, physx::PxRigidActor& actor, int32_t detectionMode, bool collisionsDisabled)
{
    physx::PxMaterial* material = nullptr;
    if (PhysicMaterial* asset = m_Material.Get())
        material = asset->GetKitMaterial();
    if (material == nullptr)
        material = GetDefaultKitMaterial();
    // Leaving m_Shape null is how failure is reported; CreateWithGeometry tests it after the call.
    if (material == nullptr)
        return;
    m_Shape = actor.createShape(geometry, *material, physx::eSIMULATION_SHAPE | physx::eSCENE_QUERY_SHAPE | physx::eVISUALIZATION);
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;
    // The collider's address travels in the filter data, low half in word1 and high half in word3:
    // 0x7F1234567890 gives 0x34567890 and 0x7F12. The data is therefore valid only as long as this
    // object lives.
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    // The layer is cut to one byte so that it cannot run into the report bits above it in word0.
    const uint32_t layer = GetGameObject() != nullptr ? GetGameObject()->GetLayer() & 0xFF : 0;
    const uint32_t word0 = layer | ReportBits();
    physx::PxFilterData simulation;
    simulation.word0 = word0;
    simulation.word1 = uint32_t(address);
    simulation.word2 = actor.getKind() == physx::PxActorKind::eRIGID_DYNAMIC ? kFilterActorDynamic : kFilterActorStatic;
    simulation.word3 = uint32_t(uint64_t(address) >> 32);
    physx::PxFilterData query = simulation;
    // The query copy shares the other words but carries no actor kind or collision mode.
    query.word2 = 0;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
    m_Shape->setFlags(ComputeShapeFlags(m_IsTrigger));
    m_Shape->setRestOffset(0.0f);
    if (m_ContactOffset > 0.0f)
        m_Shape->setContactOffset(m_ContactOffset);
    // These two edit word2 of the data stored above, so they must come after
    // setSimulationFilterData, which would otherwise wipe their bits.
    SetCollisionsDisabled(collisionsDisabled);
    SetCollisionDetectionMode(detectionMode);
}

void Collider::SetCollisionsDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    // One bit changes and the rest of word2, the actor kind and detection mode, is kept.
    data.word2 = disabled ? (data.word2 | kCollisionsDisabledBit) : (data.word2 & ~uint32_t(kCollisionsDisabledBit));
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetCollisionDetectionMode(int32_t mode)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    // Both bits are cleared first so that a lower mode does not inherit them. Mode 1 sets one,
    // mode 2 sets both, and other values leave discrete detection.
    data.word2 &= ~uint32_t(kFilterContinuousDiscrete | kFilterContinuousDynamic);
    if (mode == 1)
        data.word2 |= kFilterContinuousDiscrete;
    else if (mode == 2)
        data.word2 |= kFilterContinuousDiscrete | kFilterContinuousDynamic;
    m_Shape->setSimulationFilterData(data);
}

void Collider::Cleanup()
{
    ForgetShapeMessages();
    if (m_Shape == nullptr)
        return;
    physx::PxRigidActor* actor = m_Shape->getActor();
    physx::PxShape* shape = m_Shape;
    // The member is cleared before the kit is called, so a query made during the release finds no
    // shape.
    m_Shape = nullptr;
    // A body's actor may carry other colliders' shapes, so just this one is detached. The static
    // actor belongs to this collider alone and goes together with its shape.
    if (actor->userData != nullptr)
        actor->detachShape(*shape, true);
    else
        actor->release();
}

void Collider::ReCreate()
{
    // A collider without a shape stays without one here; CreateIfNeeded is the call that makes a
    // first shape.
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}

void Collider::RecreateIgnoring(Rigidbody* body)
{
    if (IsActiveAndEnabled())
        Create(body);
}

void Collider::UpdateStaticPose()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    // A pose that is not finite is dropped, so the actor stays where it last stood.
    if (!IsFinite(position) || !IsFinite(rotation))
        return;
    // The whole actor is moved and the shape's local pose left alone, which is right only for a
    // collider with its own static actor.
    m_Shape->getActor()->setGlobalPose(ToKitPose(position, rotation), true);
}

void Collider::TransformChanged(uint32_t mask)
{
    // A new parent matters when it leads to another body. The rebuild reads pose and scale afresh,
    // so the remaining bits need no handling.
    if ((mask & kTransformChangedParent) != 0 && m_Shape != nullptr && GetRigidbody() != FindAttachedRigidbody(nullptr))
    {
        ReCreate();
        return;
    }
    if (m_Shape == nullptr)
        return;
    if ((mask & kTransformChangedScale) != 0)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        UpdateStaticPose();
        return;
    }
    physx::PxTransform local;
    if (Transform* bodyTransform = body->GetTransform(); bodyTransform != nullptr && ComputeShapeLocalPose(*bodyTransform, local))
    {
        // A body's own pose write-back reaches its colliders too: an unchanged pose must not rebuild the shape.
        if (!SamePose(local, m_Shape->getLocalPose()))
        {
            m_Shape->setLocalPose(local);
            // A sleeping body would not notice that one of its shapes has moved.
            body->WakeUpIfDynamic();
        }
    }
    // Moving a collider on a child object shifts mass within the body, while one on the body's own
    // object moves along with it. There the mass is recomputed just for a scale or explicit
    // change.
    if ((mask & (kTransformChangedScale | kColliderExplicitChange)) != 0 || body->GetGameObject() != GetGameObject())
        UpdateAttachedBodyMass();
}

void Collider::LayerChanged()
{
    if (m_Shape == nullptr || GetGameObject() == nullptr)
        return;
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    for (bool simulation : {true, false})
    {
        physx::PxFilterData data = simulation ? m_Shape->getSimulationFilterData() : m_Shape->getQueryFilterData();
        // Just the layer byte is replaced and the report bits above it stay: 0x1C05 with new layer
        // 9 becomes 0x1C09. Simulation and query data each hold a layer, so the loop updates both.
        data.word0 = (data.word0 & ~0xFFu) | (GetGameObject()->GetLayer() & 0xFF);
        data.word1 = uint32_t(address);
        data.word3 = uint32_t(uint64_t(address) >> 32);
        if (simulation)
            m_Shape->setSimulationFilterData(data);
        else
            m_Shape->setQueryFilterData(data);
    }
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // A collider on a body is passed over: its bits combine two objects' masks, as ReportBits
    // does, and the one mask given here would drop the body's share.
    if (m_Shape == nullptr || GetRigidbody() != nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word0 = (data.word0 & 0xFF) | ContactReportBitsForMask(mask);
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetIsTrigger(bool trigger)
{
    // There is no early return for an equal value, because PostLoad passes the current one to push
    // it to an existing shape.
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    m_Shape->setFlags(ComputeShapeFlags(trigger));
    UpdateAttachedBodyMass();
}

void Collider::SetMaterial(int32_t materialInstanceID)
{
    if (!SupportsMaterial())
        VELMO_LOG_ERROR_FORMAT("Setting the Material property is not supported for Colliders of type %s.", GetTypeRecord()->className);
    m_Material.SetInstanceID(materialInstanceID);
    if (m_Shape == nullptr)
        return;
    physx::PxMaterial* material = nullptr;
    if (PhysicMaterial* asset = m_Material.Get())
        material = asset->GetKitMaterial();
    // A missing asset, or one without a kit material, falls back to the default as in CreateShape.
    // If that is missing too, the shape keeps the material it has.
    if (material == nullptr)
        material = GetDefaultKitMaterial();
    if (material != nullptr)
        m_Shape->setMaterials(&material, 1);
}

void Collider::SetContactOffset(float value)
{
    if (m_Shape == nullptr)
        return;
    // The negated comparison refuses NaN along with zero and negative values; infinity needs the
    // second test.
    if (!(value > 0.0f) || !std::isfinite(value))
    {
        VELMO_LOG_ERROR_OBJECT("Contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_ContactOffset = value;
    m_Shape->setContactOffset(value);
}

void Collider::SetIgnoreCollision(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    // Both sides keep the pair, so that whichever goes first takes itself out of the other's set: a pointer left
    // behind would make a later collider at the same address ignore this one.
    for (Collider* side : {this, &other})
    {
        const Collider* partner = side == this ? &other : this;
        if (side->m_Shape != nullptr)
            side->m_Shape->setSimulationFilterData(side->m_Shape->getSimulationFilterData());
        // The set is kept sorted by address, which IsIgnoringCollision needs for its binary
        // search. Inserting at the position found keeps that order, and repeating a call changes
        // nothing in the set.
        auto it = std::lower_bound(side->m_IgnoreSet.begin(), side->m_IgnoreSet.end(), partner);
        const bool present = it != side->m_IgnoreSet.end() && *it == partner;
        if (ignore && !present)
            side->m_IgnoreSet.insert(it, partner);
        else if (!ignore && present)
            side->m_IgnoreSet.erase(it);
    }
}

uint32_t Collider::GetSupportedMessages()
{
    // The physics messages this class handles itself (scripts report their own through their component).
    const MessageHandlerTable& table = MessageHandlerTableInstance();
    const uint32_t classIndex = GetTypeRecord()->runtimeTypeIndex;
    uint32_t mask = 0;
    // Bits are set just for messages this type has a handler for, so a type with none of them
    // returns 0.
    for (const MessageKey* key : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit, &kOnTriggerStay})
        if (table.HasHandler(classIndex, *key))
            mask |= SupportedMessageBit(*key);
    return mask;
}

bool Collider::IsIgnoringCollision(const Collider& other) const
{
    // Both colliders hold the pair, so asking either one gives the same answer.
    return std::binary_search(m_IgnoreSet.begin(), m_IgnoreSet.end(), &other);
}

void Collider::UpdateAttachedBodyMass()
{
    // Without a shape, or on a static actor, there is no body and nothing happens, so callers need
    // no check of their own.
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::ApplyGeometry()
{
    // Nothing is lost without a shape, since Create calls BuildGeometry later.
    if (m_Shape == nullptr)
        return;
    physx::PxGeometryHolder geometry;
    // The geometry is exchanged in place, which keeps the shape's filter data, flags and pose. If
    // no new geometry can be built, the old one stays.
    if (BuildGeometry(geometry))
        m_Shape->setGeometry(geometry);
    UpdateAttachedBodyMass();
}

void Collider::GetBounds(Vector3f& centre, Vector3f& extents) const
{
    Transform* transform = GetTransform();
    centre = transform != nullptr ? transform->ComputeWorldPosition() : Vector3f(0, 0, 0);
    extents = Vector3f(0, 0, 0);
    // Without a shape the result is a point at the object's position.
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    // The geometry's box, turned into world axes.
    const physx::PxGeometryHolder& g = m_Shape->getGeometry();
    // A geometry that is neither box nor capsule is measured as a sphere of its radius. The
    // capsule's long side is x, because GetShapeWorldPose already includes the turn onto its real
    // axis.
    Vector3f half(g.radius, g.radius, g.radius);
    if (g.type == physx::PxGeometryType::eBOX)
        half = Vector3f(g.halfExtents.x, g.halfExtents.y, g.halfExtents.z);
    else if (g.type == physx::PxGeometryType::eCAPSULE)
        half = Vector3f(g.radius + g.halfHeight, g.radius, g.radius);
    const Vector3f axes[3] = {RotateVectorByQuat(rotation, Vector3f(1, 0, 0)), RotateVectorByQuat(rotation, Vector3f(0, 1, 0)),
                              RotateVectorByQuat(rotation, Vector3f(0, 0, 1))};
    // Each world extent sums the absolute shares of the three turned half axes. A box with halves
    // (2, 1, 1) turned 90 degrees about z gives (1, 2, 1).
    extents = Vector3f(std::fabs(axes[0].x) * half.x + std::fabs(axes[1].x) * half.y + std::fabs(axes[2].x) * half.z,
                       std::fabs(axes[0].y) * half.x + std::fabs(axes[1].y) * half.y + std::fabs(axes[2].y) * half.z,
                       std::fabs(axes[0].z) * half.x + std::fabs(axes[1].z) * half.y + std::fabs(axes[2].z) * half.z);
    centre = position;
}

bool Collider::FindRendererLocalBounds(Vector3f& center, Vector3f& extents, bool& staticallyCombined) const
{
    staticallyCombined = false;
    GameObject* gameObject = GetGameObject();
    const Renderer* renderer = gameObject != nullptr ? static_cast<const Renderer*>(gameObject->FindComponentByType(Renderer::GetTypeRecordStatic())) : nullptr;
    if (renderer == nullptr)
        return false;
    // Set before the bounds are judged, so a caller learns of static batching even when the result
    // is false.
    staticallyCombined = renderer->IsStaticBatched();
    const AABB& bounds = renderer->GetLocalAABB();
    // Empty bounds would make a collider of no size. center and extents are written only on
    // success, so the caller's defaults survive a false result.
    if (bounds.GetExtent() == Vector3f(0.0f, 0.0f, 0.0f))
        return false;
    center = bounds.GetCenter();
    extents = bounds.GetExtent();
    return true;
}
