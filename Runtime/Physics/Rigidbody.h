// Rigidbody: the component that owns a dynamic kit actor; the colliders on its GameObject and below it become the
// actor's shapes. Mass, drag, gravity, kinematic mode, constraints and collision detection are pushed into the
// actor; the physics manager writes the simulated pose back to the Transform after each step.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Serialize/ObjectTransfer.h"

namespace physx
{
class PxRigidDynamic;
struct PxTransform;
}

class Collider;
class Transform;
struct RootMotionData;

// RigidbodyConstraints: freeze position x, y, z (2, 4, 8), rotation x, y, z (16, 32, 64).
enum : int32_t
{
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezeRotation = 112,
};

// ForceMode of the managed interface.
enum : int32_t
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

class Rigidbody final : public Velmo::Component
{
    VELMO_NATIVE_CLASS(Rigidbody)
public:
    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void RestoreDefaults() override;
    void PostLoad(int mode) override;
    void OnDeactivated(int mode) override;
    void ReleaseBeforeDestroy() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    static void InitializeClass();

    // The actor, created (and put into the scene) when missing.
    physx::PxRigidDynamic* EnsureActorInScene();
    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    void UpdateMassDistribution();
    // Physics shuts down: the actor goes, the settings stay.
    void ReleaseKitObjects() { ReleaseActor(); }
    void WakeUpIfDynamic();
    void TransformChanged(uint32_t mask);
    Transform* GetTransform() const;

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    // A tensor of the body's own: the kit's automatic one no longer follows the colliders. Every component must be
    // above 1.1920929e-7, else the error "Inertia tensor must be larger then zero in all coordinates." is logged and
    // the tensor stays (the automatic one is dropped all the same).
    void SetInertiaTensor(const Vector3f& tensor);
    // The actor's mass-space tensor; the last one set without an actor.
    Vector3f GetInertiaTensor() const;
    bool GetInertiaTensorAutomatic() const { return m_InertiaAutomatic; }
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetUseGravity(bool use);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    // The non-convex mesh colliders under the body (refused or on it): a change of the kinematic flag makes them
    // again. Kept by instance identifier, so either side may go first.
    void AddMeshColliderEntry(const Collider& collider);
    void RemoveMeshColliderEntry(const Collider& collider);
    size_t GetMeshColliderEntryCount() const { return m_MeshColliders.size(); }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    uint8_t GetInterpolation() const { return m_Interpolate; }
    // 0 none, 1 interpolate, 2 extrapolate (other values are none).
    void SetInterpolation(uint8_t mode);
    // Listed with the manager's interpolated bodies while interpolating and in the scene, else not.
    void UpdateInterpolation();

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetCenterOfMass() const;
    // mode: a ForceMode; refused (logged) for a non-finite force.
    void AddForce(const Vector3f& force, int32_t mode);
    void AddTorque(const Vector3f& torque, int32_t mode);
    // Places the body at once (a kinematic body's target goes with it); refused for a non-finite position.
    void SetPosition(const Vector3f& position);
    // As SetPosition; refused with "Rotation quaternions must be unit length." unless finite and within 1e-2 of 1.
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    // Refused with "Rotation quaternions must be unit length." when the length is off by more than 1e-2.
    void MoveRotation(const Quaternionf& rotation);
    // The actor's pose, or the Transform's while there is no actor.
    void GetPose(Vector3f& position, Quaternionf& rotation) const;
    // The animator's root motion: a kinematic body is placed by it, a dynamic one gets its velocity (the vertical part
    // blended by the gravity weight) and turns to its rotation; nothing without an actor or when already applied.
    void ApplyRootMotion(RootMotionData& motion);
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

private:
    void CreateActor(bool inScene);
    void ApplySettings();
    void ReleaseActor();
    void PlaceActor(const physx::PxTransform& pose);

    float m_Mass = 1.0f;
    bool m_InertiaAutomatic = true;
    Vector3f m_InertiaTensor = Vector3f(1.0f, 1.0f, 1.0f);
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    bool m_DetectCollisions = true;
    physx::PxRigidDynamic* m_Actor = nullptr;
    // Kept across a deactivation so a re-activated body moves on as it was.
    Vector3f m_KeptVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_KeptAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    bool m_HasKeptState = false;
    dynamic_array<int32_t> m_MeshColliders{kMemPhysics};
};
