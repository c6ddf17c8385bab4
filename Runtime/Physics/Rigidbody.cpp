/*
 * Ties a component to one dynamic kit actor and keeps the settings itself, so they hold while no
 * actor exists. PostLoad makes the actor at the Transform's pose, lets the colliders below attach
 * and then works out the mass data. Poses and velocities live in the actor, apart from the
 * velocities kept across a deactivation. Moves of the Transform come in through a message handler,
 * while the results of a step are written out by PhysicsManager. Colliders hold shapes of the
 * actor, so they must forget them before it is released.
 */
#include "Runtime/Physics/Rigidbody.h"
#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/FiniteValues.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(Rigidbody, 54, &ProduceNativeObject<Rigidbody>, &Rigidbody::InitializeClass, nullptr, nullptr)

namespace
{
// The cast relies on the handler being registered for Rigidbody's own type record. The integer
// carries the mask of what changed.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(static_cast<uint32_t>(data.intValue));
}

void OnAnimatorMoveMessage(Object* receiver, int, MessageData& data)
{
    if (data.pointerValue != nullptr)
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*static_cast<RootMotionData*>(data.pointerValue));
}

physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}

Vector3f FromKit(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Takes over world position and rotation; the Transform's scale has no place in a kit pose.
physx::PxTransform PoseOf(const Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.ComputeWorldPositionAndRotation(position, rotation);
    physx::PxTransform pose;
    pose.p = ToKit(position);
    pose.q = physx::PxQuat(rotation.x, rotation.y, rotation.z, rotation.w);
    return pose;
}

// Every collider of the GameObject and of its descendants, in hierarchy order.
template<class Visit>
void ForEachColliderBelow(Transform& transform, Visit visit)
{
    // Nothing is filtered here. Inactive GameObjects and children with a body of their own are
    // visited too, so the visitor has to test which colliders concern it.
    if (GameObject* gameObject = transform.GetGameObject())
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            if (Velmo::Component* component = gameObject->GetComponentAtIndex(i);
                component != nullptr && component->GetTypeRecord()->IsDerivedFrom(Collider::GetTypeRecordStatic()))
                visit(*static_cast<Collider*>(component));
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        ForEachColliderBelow(*transform.GetChild(i), visit);
}

// The physics lock flags of the constraint bits (the same order, one bit lower).
uint32_t LockFlags(int32_t constraints)
{
    // Bit 0 falls out in the shift: constraints of 0x0A (bits 1 and 3) become lock flags 0x05
    // (bits 0 and 2), and the full mask 0x7E becomes 0x3F.
    return uint32_t(constraints >> 1) & 0x3Fu;
}
}  // namespace

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}

// Finds nothing to do when OnDeactivated or ReleaseBeforeDestroy has already released the actor.
Rigidbody::~Rigidbody()
{
    ReleaseActor();
}

void Rigidbody::InitializeClass()
{
    // The value type given with each handler has to match what that handler reads from the
    // message: an integer mask here, a RootMotionData pointer below.
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnTransformChanged, &OnTransformChangedMessage, IntValueType());
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnAnimatorMoveBuiltin, &OnAnimatorMoveMessage, RootMotionDataValueType());
}

// Moves the body by an animation's root motion. A kinematic body is placed directly, while a
// dynamic one gets a velocity, so that the solver can still stop it at obstacles.
void Rigidbody::ApplyRootMotion(RootMotionData& motion)
{
    // didApply marks motion that has already been used, so it is not applied twice. Leaving early
    // here keeps it false.
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr || motion.didApply)
        return;
    const physx::PxTransform pose = m_Actor->getGlobalPose();
    if (m_IsKinematic)
    {
        // The position is a delta added to the actor's pose, the rotation an absolute target.
        // SetRotation reads back the pose SetPosition has just written, so the two calls together
        // keep both.
        SetPosition(Vector3f(pose.p.x, pose.p.y, pose.p.z) + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    else
    {
        const Quaternionf rotation(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
        const Quaternionf inverse = Inverse(rotation);
        TimeManager* time = TimeManagerInstance();
        // Turns the frame's movement into a speed: 0.05 units at an inverse delta of 50 ask for
        // 2.5 units per second. Without a TimeManager the wanted speed is zero.
        const float inverseDelta = time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f;
        // In the body's frame: the motion's sideways speed, the vertical one blended with the body's own.
        const Vector3f wanted = RotateVectorByQuat(inverse, motion.deltaPosition * inverseDelta);
        const Vector3f current = RotateVectorByQuat(inverse, GetVelocity());
        // A weight of 1 keeps the body's own vertical speed and 0 takes the motion's. With 0.25, a
        // current -4 and a wanted 2 give -1 + 1.5 = 0.5. Vertical means the body's own y axis,
        // which tilts with it.
        const float weight = motion.gravityWeight;
        const Vector3f blended(wanted.x, current.y * weight + wanted.y * (1.0f - weight), wanted.z);
        PhysicsManager* manager = GetPhysicsManagerIfLoaded();
        if (m_UseGravity && manager != nullptr)
            AddForce(manager->GetGravity() * -(1.0f - weight), kForceModeForce);
        SetVelocity(RotateVectorByQuat(rotation, blended));
        MoveRotation(motion.targetRotation);
    }
    motion.didApply = true;
}

// Changes the fields alone; an existing actor keeps its old settings until ApplySettings runs.
void Rigidbody::RestoreDefaults()
{
    Velmo::Component::RestoreDefaults();
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_Constraints = 0;
    m_CollisionDetection = 0;
}

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    // The order of the fields below is the stored layout for formats that do not read by name, so
    // a field cannot be moved or inserted without breaking them.
    transfer.SetVersion(2);
    Velmo::Component::Transfer(transfer);
    TransferField(transfer, "m_Mass", m_Mass);
    TransferField(transfer, "m_Drag", m_Drag);
    TransferField(transfer, "m_AngularDrag", m_AngularDrag);
    TransferField(transfer, "m_UseGravity", m_UseGravity);
    TransferField(transfer, "m_IsKinematic", m_IsKinematic);
    TransferField(transfer, "m_Interpolate", m_Interpolate);
    // Three one-byte fields come before this, so padding is needed ahead of the next four-byte
    // value.
    transfer.Align();
    TransferField(transfer, "m_Constraints", m_Constraints);
    TransferField(transfer, "m_CollisionDetection", m_CollisionDetection);
    if constexpr (TransferFunction::kReadsByName)
    {
        // Version 1 stored a single freeze flag in place of the constraint bits. It is read by
        // name and replaces whatever the m_Constraints transfer above left.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool freezeRotation = false;
            TransferField(transfer, "m_FreezeRotation", freezeRotation);
            m_Constraints = freezeRotation ? kFreezeRotation : 0;
        }
    }
    // The comparisons are negated so that NaN fails them, and isfinite then catches infinity.
    if constexpr (TransferFunction::kIsReading)
    {
        // Stored values the kit would refuse or that would poison the step take safe ones.
        if (!(m_Mass > 0.0f) || !std::isfinite(m_Mass))
            m_Mass = 1.0f;
        if (!(m_Drag >= 0.0f) || !std::isfinite(m_Drag))
            m_Drag = 0.0f;
        if (!(m_AngularDrag >= 0.0f) || !std::isfinite(m_AngularDrag))
            m_AngularDrag = 0.05f;
        // Keeps bits 1 to 6, the ones LockFlags can translate: a stored 0xFF becomes 0x7E.
        m_Constraints &= 0x7E;
        if (m_CollisionDetection < 0 || m_CollisionDetection > 2)
            m_CollisionDetection = 0;
        if (m_Interpolate > 2)
            m_Interpolate = 0;
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Rigidbody)

Transform* Rigidbody::GetTransform() const
{
    return GetTransformOfComponent(*this);
}

// The order matters: the actor has to exist before the colliders look for it, and the mass data
// are computed from the shapes they bring.
void Rigidbody::PostLoad(int mode)
{
    Velmo::Component::PostLoad(mode);
    GameObject* gameObject = GetGameObject();
    // An inactive GameObject gets no actor here; EnsureActorInScene can still make one later.
    if (gameObject == nullptr || !gameObject->ComputeActiveInHierarchy())
        return;
    CreateActor(true);
    // The colliders below attach to this body now (they may have made static actors before it came).
    if (Transform* transform = GetTransform())
        ForEachColliderBelow(*transform, [this](Collider& collider) {
            // Takes only colliders whose nearest body is this one, which leaves out those below a
            // nested Rigidbody, and skips those already attached so their shapes are not made
            // twice.
            if (collider.IsActiveAndEnabled() && collider.FindAttachedRigidbody(nullptr) == this && collider.GetRigidbody() != this)
                collider.Create(nullptr);
        });
    UpdateMassDistribution();
}

// Can be called repeatedly: an existing actor is kept and at most added to the scene. Without the
// kit or its scene it does nothing and m_Actor stays null.
void Rigidbody::CreateActor(bool inScene)
{
    physx::PxPhysics* physics = GetKitPhysics();
    physx::PxScene* scene = GetKitScene();
    if (physics == nullptr || scene == nullptr)
        return;
    if (m_Actor == nullptr)
    {
        Transform* transform = GetTransform();
        m_Actor = physics->createRigidDynamic(transform != nullptr ? PoseOf(*transform) : physx::PxTransform());
        // The way back from the kit: the contact reports and the pose write-back find the
        // component through this pointer.
        m_Actor->userData = this;
        ApplySettings();
        // Gives back the velocities OnDeactivated saved, once. The pose needs no such copy because
        // the actor is made where the Transform is.
        if (m_HasKeptState)
        {
            m_Actor->setLinearVelocity(ToKit(m_KeptVelocity));
            m_Actor->setAngularVelocity(ToKit(m_KeptAngularVelocity));
            m_HasKeptState = false;
        }
    }
    if (inScene && m_Actor->getScene() == nullptr)
        scene->addActor(*m_Actor);
    // Comes last because registration depends on the actor being in a scene by now.
    UpdateInterpolation();
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode <= 2 ? mode : 0;
    UpdateInterpolation();
}

// Brings the manager's list in line with the current state: the body belongs in it while a mode is
// set and its actor is in a scene. Callers change the state first and then call this.
void Rigidbody::UpdateInterpolation()
{
    PhysicsManager* manager = GetPhysicsManagerIfLoaded();
    if (manager == nullptr)
        return;
    if (m_Interpolate != 0 && m_Actor != nullptr && m_Actor->getScene() != nullptr)
        manager->AddInterpolatedBody(*this);
    else
        manager->RemoveInterpolatedBody(*this);
}

// Can still return null when the kit or its scene does not exist, so the result needs a test.
physx::PxRigidDynamic* Rigidbody::EnsureActorInScene()
{
    CreateActor(true);
    return m_Actor;
}

// Pushes the settings as one set, so a setter stores its field and calls this. Without an actor
// the values wait for CreateActor. Mass and collision detection are not included: they go through
// UpdateMassDistribution and through the colliders.
void Rigidbody::ApplySettings()
{
    if (m_Actor == nullptr)
        return;
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    m_Actor->setGravityEnabled(m_UseGravity);
    m_Actor->setKinematic(m_IsKinematic);
    m_Actor->setLockFlags(LockFlags(m_Constraints));
    // These values belong to the manager and are read at this moment; without a manager the actor
    // keeps the kit's own.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
    {
        m_Actor->setSleepThreshold(manager->GetSleepThreshold());
        m_Actor->setSolverIterationCounts(uint32_t(manager->GetDefaultSolverIterations()), uint32_t(manager->GetDefaultSolverVelocityIterations()));
    }
}

void Rigidbody::ReleaseActor()
{
    if (m_Actor == nullptr)
        return;
    // The actor's shapes go with it: their colliders forget them first.
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
        if (Collider* collider = static_cast<Collider*>(m_Actor->getShape(i)->userData))
            collider->ForgetShape();
    m_Actor->release();
    // Cleared before UpdateInterpolation, which takes the body off the manager's list because it
    // finds no actor.
    m_Actor = nullptr;
    UpdateInterpolation();
}

void Rigidbody::OnDeactivated(int mode)
{
    if (m_Actor != nullptr)
    {
        // The velocities exist nowhere but in the actor, so they must be read before it is
        // released.
        m_KeptVelocity = FromKit(m_Actor->getLinearVelocity());
        m_KeptAngularVelocity = FromKit(m_Actor->getAngularVelocity());
        m_HasKeptState = true;
        // Ends the colliders' trigger pairs and queued reports while the shapes can still be
        // listed.
        if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
            for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
                if (Collider* collider = static_cast<Collider*>(m_Actor->getShape(i)->userData))
                    manager->ForgetCollider(*collider);
    }
    // Collected beforehand, because the colliders are found through the actor's shapes and those
    // are gone after ReleaseActor.
    dynamic_array<Collider*> held(kMemTempAlloc);
    if (m_Actor != nullptr)
        for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
            if (Collider* collider = static_cast<Collider*>(m_Actor->getShape(i)->userData))
                held.push_back(collider);
    ReleaseActor();
    // The body alone goes (its GameObject stays active): its colliders attach to the next body up or stand alone.
    GameObject* gameObject = GetGameObject();
    // The body is still a component of its GameObject at this point, so it hands itself over to be
    // left out when the colliders look for their next body.
    if (mode != 2 && gameObject != nullptr && gameObject->ComputeActiveInHierarchy())
        for (Collider* collider : held)
            collider->RecreateIgnoring(this);
}

// Does the reattaching for a body that still has its actor. After OnDeactivated there is none
// left, and only the base class call remains.
void Rigidbody::ReleaseBeforeDestroy()
{
    if (m_Actor != nullptr)
    {
        dynamic_array<Collider*> held(kMemTempAlloc);
        for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
            if (Collider* collider = static_cast<Collider*>(m_Actor->getShape(i)->userData))
                held.push_back(collider);
        ReleaseActor();
        // The colliders it held attach to the next body up or become static.
        for (Collider* collider : held)
            collider->RecreateIgnoring(this);
    }
    Velmo::Component::ReleaseBeforeDestroy();
}

// Has to run again whenever the mass or the set of shapes changes, since the kit derives centre
// and tensor from both.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (!m_Actor->setMassAndUpdateInertia(m_Mass, nullptr))
    {
        // Only triggers (or nothing): the mass alone, centred, with a unit tensor.
        physx::PxTransform centre = m_Actor->getCMassLocalPose();
        // Clears the position and leaves the rotation of the mass frame as it was.
        centre.p = physx::PxVec3(0.0f, 0.0f, 0.0f);
        m_Actor->setCMassLocalPose(centre);
        m_Actor->setMass(m_Mass);
        m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(1.0f, 1.0f, 1.0f));
    }
    // A tensor set by hand outlives the recomputation the colliders and the mass make.
    if (!m_InertiaAutomatic)
        m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(m_InertiaTensor.x, m_InertiaTensor.y, m_InertiaTensor.z));
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_InertiaAutomatic = false;
    constexpr float kSmallest = 1.1920929e-7f;
    // Negated so that a NaN in one coordinate is refused like a zero or negative one.
    if (!(tensor.x > kSmallest && tensor.y > kSmallest && tensor.z > kSmallest))
    {
        VELMO_LOG_ERROR_OBJECT("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    // Kept in the component as well, so it is there when no actor exists and
    // UpdateMassDistribution can put it back after a recomputation.
    m_InertiaTensor = tensor;
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(tensor.x, tensor.y, tensor.z));
}

// With an actor this is the tensor in use, computed or set by hand; without one it is the stored
// value.
Vector3f Rigidbody::GetInertiaTensor() const
{
    if (m_Actor == nullptr)
        return m_InertiaTensor;
    const physx::PxVec3 tensor = m_Actor->getMassSpaceInertiaTensor();
    return Vector3f(tensor.x, tensor.y, tensor.z);
}

// Does nothing without an actor, outside a scene or for a kinematic body, so callers need not test
// for these.
void Rigidbody::WakeUpIfDynamic()
{
    if (m_Actor != nullptr && m_Actor->getScene() != nullptr && !m_Actor->isKinematic())
        m_Actor->wakeUp();
}

// Carries a move of the Transform over to the actor as a teleport that wakes it.
void Rigidbody::TransformChanged(uint32_t mask)
{
    PhysicsManager* manager = GetPhysicsManagerIfLoaded();
    // The manager switches this off while it writes poses back, so that its own writes are not
    // taken for moves by a script.
    if (m_Actor == nullptr || (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    // A change of scale alone does not move the actor.
    if ((mask & (kTransformChangedPosition | kTransformChangedRotation)) == 0)
        return;
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    const physx::PxTransform pose = PoseOf(*transform);
    const physx::PxTransform current = m_Actor->getGlobalPose();
    // The manager's own write-back arrives here too: the same pose must not wake the body.
    if (pose.p == current.p && pose.q == current.q)
        return;
    m_Actor->setGlobalPose(pose, true);
    // A script moved the body: it is drawn where it was put until the next step.
    if (manager != nullptr)
        manager->ResetInterpolation(*this);
}

// Tells the kit which contact reports the shapes should raise now that the set of handled messages
// has changed.
void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const uint32_t bits = ContactReportBitsForMask(mask);
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
    {
        physx::PxShape* shape = m_Actor->getShape(i);
        physx::PxFilterData data = shape->getSimulationFilterData();
        // Replaces the report bits and keeps the low byte, which holds other filter data: 0x0305
        // with new bits 0x0400 becomes 0x0405.
        data.word0 = (data.word0 & 0xFF) | bits;
        shape->setSimulationFilterData(data);
    }
}

// A refused mass leaves the old one in place, unlike the drag setters, which fall back to 0. An
// accepted one also rescales the inertia.
void Rigidbody::SetMass(float mass)
{
    if (!(mass > 0.0f) || !std::isfinite(mass))
    {
        VELMO_LOG_WARNING_OBJECT("Mass must be greater than zero and finite.", GetInstanceID());
        return;
    }
    m_Mass = mass;
    UpdateMassDistribution();
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag >= 0.0f && std::isfinite(drag) ? drag : 0.0f;
    ApplySettings();
}

// A negative or non-finite value becomes 0 here, while a bad stored value is read as 0.05.
void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag >= 0.0f && std::isfinite(drag) ? drag : 0.0f;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    ApplySettings();
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    const bool changed = kinematic != m_IsKinematic;
    m_IsKinematic = kinematic;
    // Applied before the colliders are made again, so that they meet the actor in its new state.
    ApplySettings();
    if (!changed)
        return;
    // A triangle mesh may only ride a kinematic body: each listed collider is made again under the new rule.
    const dynamic_array<int32_t> listed = m_MeshColliders;
    // Walks a copy, so entries added to or removed from m_MeshColliders meanwhile do not disturb
    // the loop. The list holds instance IDs and not pointers: a collider that no longer exists
    // resolves to null and is skipped.
    for (int32_t id : listed)
    {
        Object* object = ResolveInstanceID(id, false);
        if (object != nullptr && object->IsDerivedFrom(Collider::GetTypeRecordStatic()))
            static_cast<Collider*>(object)->Create(nullptr);
    }
}

void Rigidbody::AddMeshColliderEntry(const Collider& collider)
{
    const int32_t id = collider.GetInstanceID();
    // Keeps each ID in the list once, which lets RemoveMeshColliderEntry stop at its first match.
    if (std::find(m_MeshColliders.begin(), m_MeshColliders.end(), id) == m_MeshColliders.end())
        m_MeshColliders.push_back(id);
}

void Rigidbody::RemoveMeshColliderEntry(const Collider& collider)
{
    for (size_t i = 0; i < m_MeshColliders.size(); ++i)
        if (m_MeshColliders[i] == collider.GetInstanceID())
        {
            m_MeshColliders.erase(m_MeshColliders.begin() + i);
            return;
        }
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    m_Constraints = constraints & 0x7E;
    ApplySettings();
}

// An unknown mode becomes 0. The mode is a matter of the shapes, so it is passed to the colliders
// attached now and not through ApplySettings.
void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    m_CollisionDetection = mode >= 0 && mode <= 2 ? mode : 0;
    if (m_Actor != nullptr)
        for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
            if (Collider* collider = static_cast<Collider*>(m_Actor->getShape(i)->userData))
                collider->SetCollisionDetectionMode(m_CollisionDetection);
}

// Passes the inverse to the attached colliders. The flag is not among the transferred fields, so
// it is not stored with the object.
void Rigidbody::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Actor != nullptr)
        for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
            if (Collider* collider = static_cast<Collider*>(m_Actor->getShape(i)->userData))
                collider->SetCollisionsDisabled(!detect);
}

// Zero without an actor, even while velocities are being kept for a reactivation.
Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

// Has no stored copy behind it: without an actor the value is dropped, as is a non-finite one, and
// no message is logged.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr && IsFinite(velocity))
        m_Actor->setLinearVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr && IsFinite(velocity))
        m_Actor->setAngularVelocity(ToKit(velocity));
}

// Given in the actor's local space, not in world space.
Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getCMassLocalPose().p) : Vector3f(0, 0, 0);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr)
        return;
    if (!IsFinite(force))
    {
        VELMO_LOG_ERROR_OBJECT("Rigidbody.AddForce: force is not finite.", GetInstanceID());
        return;
    }
    // A velocity change is the impulse of the body's mass; an acceleration the force of it.
    switch (mode)
    {
        case kForceModeImpulse: m_Actor->addForce(ToKit(force), physx::PxForceMode::eIMPULSE); break;
        // With mass 2, a velocity change of 3 is sent as an impulse of 6. The acceleration below
        // is scaled the same way but sent as a force. An unknown mode counts as a plain force.
        case kForceModeVelocityChange: m_Actor->addForce(ToKit(force * m_Actor->getMass()), physx::PxForceMode::eIMPULSE); break;
        case kForceModeAcceleration: m_Actor->addForce(ToKit(force * m_Actor->getMass()), physx::PxForceMode::eFORCE); break;
        default: m_Actor->addForce(ToKit(force), physx::PxForceMode::eFORCE); break;
    }
}

void Rigidbody::AddTorque(const Vector3f& torque, int32_t mode)
{
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr || !IsFinite(torque))
        return;
    // The mode is left to the kit instead of multiplying by the mass as AddForce does, because the
    // response to a torque depends on the inertia tensor.
    physx::PxForceMode kitMode = physx::PxForceMode::eFORCE;
    if (mode == kForceModeImpulse)
        kitMode = physx::PxForceMode::eIMPULSE;
    else if (mode == kForceModeVelocityChange)
        kitMode = physx::PxForceMode::eVELOCITY_CHANGE;
    else if (mode == kForceModeAcceleration)
        kitMode = physx::PxForceMode::eACCELERATION;
    m_Actor->addTorque(ToKit(torque), kitMode);
}

// Expects an actor: SetPosition and SetRotation test for one before they call it.
void Rigidbody::PlaceActor(const physx::PxTransform& pose)
{
    // A kinematic body's pending target would pull it back at the next step.
    if (m_Actor->isKinematic())
        m_Actor->setKinematicTarget(pose);
    m_Actor->setGlobalPose(pose, true);
    // A teleport: no pose to interpolate from until the next step.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
        manager->ResetInterpolation(*this);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr || !IsFinite(position))
        return;
    // Starts from the actor's pose so the rotation stays. The Transform is not written here.
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    PlaceActor(pose);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    const float length = Magnitude(rotation);
    // Small rounding errors are accepted and normalized away: a length of 0.995 passes and 0.98 is
    // refused. NaN fails the negated test. The check comes before the one for an actor, so a bad
    // rotation is logged even without one.
    if (!(std::fabs(length - 1.0f) <= 1e-2f))
    {
        VELMO_LOG_ERROR_OBJECT("Rotation quaternions must be unit length.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    const Quaternionf q = Normalize(rotation);
    pose.q = physx::PxQuat(q.x, q.y, q.z, q.w);
    PlaceActor(pose);
}

// A kinematic body gets a target that it travels to during the next step, so it can push what is
// in its way. Other bodies are put there at once. Unlike SetPosition this does not reset the
// interpolation.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr || !IsFinite(position))
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    if (m_Actor->isKinematic())
        m_Actor->setKinematicTarget(pose);
    else
        m_Actor->setGlobalPose(pose, true);
}

// Treats the two kinds of body as MovePosition does. The actor is tested first here, so without
// one a bad rotation passes unlogged.
void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    const float length = Magnitude(rotation);
    if (!(std::fabs(length - 1.0f) <= 1e-2f))
    {
        VELMO_LOG_ERROR_OBJECT("Rotation quaternions must be unit length.", GetInstanceID());
        return;
    }
    physx::PxTransform pose = m_Actor->getGlobalPose();
    const Quaternionf q = Normalize(rotation);
    pose.q = physx::PxQuat(q.x, q.y, q.z, q.w);
    if (m_Actor->isKinematic())
        m_Actor->setKinematicTarget(pose);
    else
        m_Actor->setGlobalPose(pose, true);
}

// The actor's pose takes precedence because it can be ahead of the Transform, for example right
// after SetPosition.
void Rigidbody::GetPose(Vector3f& position, Quaternionf& rotation) const
{
    if (m_Actor == nullptr)
    {
        // Without an actor the body is where its Transform is.
        Transform* transform = GetTransform();
        // Origin and identity rotation are the answer when there is no Transform either.
        position = Vector3f(0, 0, 0);
        rotation = Quaternionf(0, 0, 0, 1);
        if (transform != nullptr)
            transform->ComputeWorldPositionAndRotation(position, rotation);
        return;
    }
    const physx::PxTransform pose = m_Actor->getGlobalPose();
    position = FromKit(pose.p);
    rotation = Quaternionf(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
}

// A body without an actor counts as awake.
bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->putToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->wakeUp();
}
