// Kit actors: a static or dynamic rigid actor holding shapes. In Bullet an actor is one collision object (a rigid
// body for a dynamic actor) whose compound holds the simulation shapes; triggers and query-only shapes are ghost
// objects of their own that follow the actor. A dynamic actor's centre of mass is a local pose the layer keeps.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitGeometry.h"
#include "Platform/PhysicsKit/PhysicsKitVector.h"

class btCollisionObject;
class btCompoundShape;
class btRigidBody;

namespace physx
{
class PxMaterial;
class PxPhysics;
class PxScene;
class PxShape;
enum class PxActorKind : uint32_t;

enum class PxForceMode : int32_t
{
    eFORCE = 0,
    eIMPULSE = 1,
    eVELOCITY_CHANGE = 2,
    eACCELERATION = 3,
};

enum PxRigidDynamicLockFlag : uint32_t
{
    eLOCK_LINEAR_X = 1,
    eLOCK_LINEAR_Y = 2,
    eLOCK_LINEAR_Z = 4,
    eLOCK_ANGULAR_X = 8,
    eLOCK_ANGULAR_Y = 16,
    eLOCK_ANGULAR_Z = 32,
};

class PxRigidActor
{
public:
    virtual ~PxRigidActor();
    PxActorKind getKind() const { return m_Kind; }
    // Null with a report for an invalid geometry or when the physics object's shape limit is reached.
    PxShape* createShape(const PxGeometryHolder& geometry, PxMaterial& material, uint32_t shapeFlags);
    // Removes and destroys the shape.
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    uint32_t getNbShapes() const { return uint32_t(m_Shapes.size()); }
    PxShape* getShape(uint32_t index) const { return index < m_Shapes.size() ? m_Shapes[index] : nullptr; }
    virtual void setGlobalPose(const PxTransform& pose, bool wake = true);
    PxTransform getGlobalPose() const;
    PxScene* getScene() const { return m_Scene; }
    void release();

    void* userData = nullptr;

    // For the scene and the shapes: Bullet's view of the actor.
    void shapesChanged();
    void syncGhosts();
    btCollisionObject* getMainObject() const { return m_Object.get(); }
    void setScene(PxScene* scene);

protected:
    PxRigidActor(PxPhysics& physics, PxActorKind kind, const PxTransform& pose);
    void rebuildBullet();
    // The compound's frame relative to the actor's frame (the centre of mass for a dynamic actor).
    virtual PxTransform bodyFrame() const { return PxTransform(); }

    PxPhysics* m_Physics;
    PxActorKind m_Kind;
    PxTransform m_Pose;
    PxScene* m_Scene = nullptr;
    std::vector<PxShape*> m_Shapes;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::unique_ptr<btCollisionObject> m_Object;
    struct Ghost;
    std::vector<std::unique_ptr<Ghost>> m_Ghosts;
    friend class PxScene;
};

class PxRigidStatic final : public PxRigidActor
{
public:
    PxRigidStatic(PxPhysics& physics, const PxTransform& pose);
};

class PxRigidDynamic final : public PxRigidActor
{
public:
    PxRigidDynamic(PxPhysics& physics, const PxTransform& pose);
    void setGlobalPose(const PxTransform& pose, bool wake = true) override;

    void setMass(float mass);
    float getMass() const { return m_Mass; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia);
    PxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    void setCMassLocalPose(const PxTransform& pose);
    // Mass spread over the simulation shapes by volume: the centre of mass (or the given centre) and the principal
    // inertia follow; false (nothing changed) when the actor has no simulation shape.
    bool setMassAndUpdateInertia(float mass, const PxVec3* fixedCentre);
    const PxTransform& getCMassLocalPose() const { return m_CenterOfMass; }
    void setLinearVelocity(const PxVec3& velocity, bool wake = true);
    PxVec3 getLinearVelocity() const;
    // The velocity the last step started with (what a contact it found was hit with).
    PxVec3 getPreStepLinearVelocity() const { return m_PreStepVelocity; }
    void setAngularVelocity(const PxVec3& velocity, bool wake = true);
    PxVec3 getAngularVelocity() const;
    void setLinearDamping(float value);
    void setAngularDamping(float value);
    void setMaxAngularVelocity(float value) { m_MaxAngularVelocity = value; }
    float getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void addForce(const PxVec3& force, PxForceMode mode, bool wake = true);
    void addTorque(const PxVec3& torque, PxForceMode mode, bool wake = true);
    void clearForces();
    void setKinematic(bool kinematic);
    bool isKinematic() const { return m_Kinematic; }
    // A kinematic actor moves to the target during the next step (its velocity is derived from the move).
    void setKinematicTarget(const PxTransform& target);
    void setGravityEnabled(bool enabled);
    void setLockFlags(uint32_t flags);
    uint32_t getLockFlags() const { return m_LockFlags; }
    void setSleepThreshold(float energy);
    void setSolverIterationCounts(uint32_t position, uint32_t velocity);
    uint32_t getPositionIterations() const { return m_PositionIterations; }
    void wakeUp();
    void putToSleep();
    bool isSleeping() const;

    // For the scene: before a step (kinematic targets, gravity), after it (the pose back from Bullet).
    void beforeStep(float dt);
    void afterStep();
    btRigidBody& body() const;

protected:
    PxTransform bodyFrame() const override { return m_CenterOfMass; }

private:
    void applyMassProperties();
    float m_Mass = 1.0f;
    PxVec3 m_Inertia = PxVec3(1.0f, 1.0f, 1.0f);
    PxTransform m_CenterOfMass;
    bool m_Kinematic = false;
    bool m_ActiveBeforeStep = true;
    bool m_HasTarget = false;
    bool m_GravityEnabled = true;
    PxTransform m_Target;
    uint32_t m_LockFlags = 0;
    uint32_t m_PositionIterations = 4;
    uint32_t m_VelocityIterations = 1;
    float m_MaxAngularVelocity = 7.0f;
    PxVec3 m_PreStepVelocity;
};
}  // namespace physx
