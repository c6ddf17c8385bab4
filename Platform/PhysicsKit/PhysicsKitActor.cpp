/*
 * Keeps a rigid actor's pose, shapes and mass in the kit's terms and mirrors them into Bullet
 * objects. Changes to shapes, centre of mass or the kinematic state go through rebuildBullet,
 * which takes the actor out of the world, builds a new compound and ghosts, and puts it back. The
 * actor pose is the reference: the Bullet object sits at that pose times bodyFrame, the ghosts at
 * that pose times their shape's local pose. Around a step, beforeStep pushes gravity and kinematic
 * targets into Bullet and afterStep reads the moved pose back.
 */
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include <algorithm>
#include <cmath>
#include <btBulletDynamicsCommon.h>
#include "Platform/PhysicsKit/PhysicsKitBullet.h"
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitGhost.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"

namespace physx
{
PxRigidActor::PxRigidActor(PxPhysics& physics, PxActorKind kind, const PxTransform& pose)
    : m_Physics(&physics), m_Kind(kind), m_Pose(pose), m_Compound(std::make_unique<btCompoundShape>())
{
}

PxRigidActor::~PxRigidActor()
{
    // The scene must let go first: Bullet's world holds plain pointers to the collision objects
    // that are destroyed here.
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this);
    // Ghost compounds point at the Bullet shapes owned by the shapes, so they go before the shapes
    // are deleted.
    m_Ghosts.clear();
    for (PxShape* shape : m_Shapes)
    {
        m_Physics->shapeDestroyed();
        delete shape;
    }
    m_Shapes.clear();
}

// The actor deletes itself, so it must come from new, and neither it nor its shapes may be used
// afterwards.
void PxRigidActor::release()
{
    delete this;
}

PxShape* PxRigidActor::createShape(const PxGeometryHolder& geometry, PxMaterial& material, uint32_t shapeFlags)
{
    if (!geometry.isValid())
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxRigidActor::createShape: invalid geometry");
        return nullptr;
    }
    // The count belongs to the physics object, not to this actor. It stays right because each new
    // shape is matched by shapeCreated and each deleted one by shapeDestroyed.
    if (m_Physics->getNbShapes() >= kPxMaxShapes)
    {
        PxReportError(eOUT_OF_MEMORY, __FILE__, __LINE__, "PxRigidActor::createShape: the limit of %u shapes is reached", unsigned(kPxMaxShapes));
        return nullptr;
    }
    // Trigger wins over simulation: with both flags set the simulation flag is dropped, so
    // rebuildBullet makes the shape a ghost instead of a solid child of the compound.
    if ((shapeFlags & eTRIGGER_SHAPE) != 0)
        shapeFlags &= ~uint32_t(eSIMULATION_SHAPE);
    PxShape* shape = new PxShape(*this, geometry, material, shapeFlags);
    m_Physics->shapeCreated();
    m_Shapes.push_back(shape);
    shapesChanged();
    return shape;
}

void PxRigidActor::detachShape(PxShape& shape, bool)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxRigidActor::detachShape: the shape is not on this actor");
        return;
    }
    // The order matters: the shape leaves the list first so the rebuild skips it, and is deleted
    // last because until the rebuild the old compound or ghost still points at its Bullet shape.
    m_Shapes.erase(it);
    if (m_Scene != nullptr)
        m_Scene->shapeRemoved(shape);
    shapesChanged();
    m_Physics->shapeDestroyed();
    delete &shape;
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool)
{
    m_Pose = pose;
    if (m_Object != nullptr)
        m_Object->setWorldTransform(ToBullet(m_Pose) * ToBullet(bodyFrame()));
    syncGhosts();
    // Only an object in the world has a broadphase handle. Refreshing its box now lets queries
    // made before the next step find it at the new place.
    if (m_Scene != nullptr && m_Object != nullptr && m_Object->getBroadphaseHandle() != nullptr)
        m_Scene->getWorld().updateSingleAabb(m_Object.get());
}

PxTransform PxRigidActor::getGlobalPose() const
{
    return m_Pose;
}

// Stores the pointer only. rebuildBullet and setGlobalPose use it to decide whether there is a
// world to update.
void PxRigidActor::setScene(PxScene* scene)
{
    m_Scene = scene;
}

void PxRigidActor::shapesChanged()
{
    rebuildBullet();
}

// Ghosts do not move by themselves, so this must follow every change of m_Pose. The centre of mass
// plays no part, as each ghost is placed by its shape's local pose alone.
void PxRigidActor::syncGhosts()
{
    if (m_Ghosts.empty())
        return;
    const btTransform actor = ToBullet(m_Pose);
    for (const std::unique_ptr<Ghost>& ghost : m_Ghosts)
        ghost->object->setWorldTransform(actor * ToBullet(ghost->shape->getLocalPose()));
}

void PxRigidActor::rebuildBullet()
{
    btDiscreteDynamicsWorld* world = m_Scene != nullptr ? &m_Scene->getWorld() : nullptr;
    // Out of the world before anything changes: the world keeps pairs and a broadphase entry made
    // for the old shapes and ghosts.
    if (world != nullptr)
        m_Scene->removeFromWorld(*this);
    m_Ghosts.clear();
    // A fresh compound each time: Bullet caches child algorithms by the compound's revision.
    m_Compound = std::make_unique<btCompoundShape>();
    // Children are placed relative to the centre of mass, since that is where the Bullet object
    // sits. Without rotation, a centre at (0,1,0) and a shape at (0,3,0) give a child at (0,2,0);
    // object and child together put the shape at height 3 again.
    const btTransform toBody = ToBullet(bodyFrame()).inverse();
    const bool dynamic = m_Kind == PxActorKind::eRIGID_DYNAMIC;
    for (PxShape* shape : m_Shapes)
    {
        if ((shape->getFlags() & eSIMULATION_SHAPE) != 0)
        {
            m_Compound->addChildShape(toBody * ToBullet(shape->getLocalPose()), &shape->getBulletShape());
            continue;
        }
        auto ghost = std::make_unique<Ghost>();
        ghost->shape = shape;
        ghost->compound = std::make_unique<btCompoundShape>();
        // The child stays at identity because syncGhosts puts the shape's local pose into the
        // object's own transform.
        ghost->compound->addChildShape(btTransform::getIdentity(), &shape->getBulletShape());
        ghost->object = std::make_unique<btCollisionObject>();
        ghost->object->setCollisionShape(ghost->compound.get());
        ghost->object->setUserPointer(this);
        ghost->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                         (dynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        // Bullet skips a pair when neither object is active, so a ghost that moves with its actor
        // is kept active to go on meeting sleeping bodies.
        if (dynamic)
            ghost->object->setActivationState(DISABLE_DEACTIVATION);
        m_Ghosts.push_back(std::move(ghost));
    }
    if (m_Object != nullptr)
    {
        // Friction and bounce come from the shapes' materials, combined as each new contact point is made.
        m_Object->setCollisionFlags(m_Object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        // The old compound is already freed at this point, so the object must get the new one
        // before it returns to the world.
        m_Object->setCollisionShape(m_Compound.get());
        m_Object->setUserPointer(this);
        m_Object->setWorldTransform(ToBullet(m_Pose) * ToBullet(bodyFrame()));
    }
    syncGhosts();
    if (world != nullptr)
        m_Scene->addToWorld(*this);
}

PxRigidStatic::PxRigidStatic(PxPhysics& physics, const PxTransform& pose) : PxRigidActor(physics, PxActorKind::eRIGID_STATIC, pose)
{
    m_Object = std::make_unique<btCollisionObject>();
    // Called here and not in the base constructor, because m_Object has to exist before it can be
    // given the compound.
    rebuildBullet();
}

PxRigidDynamic::PxRigidDynamic(PxPhysics& physics, const PxTransform& pose) : PxRigidActor(physics, PxActorKind::eRIGID_DYNAMIC, pose)
{
    // Mass 1 and inertia (1,1,1) match the defaults of m_Mass and m_Inertia. With no motion state
    // the body holds its own pose, which afterStep reads; the shape arrives with the rebuild.
    m_Object = std::make_unique<btRigidBody>(btScalar(1.0f), nullptr, nullptr, btVector3(1.0f, 1.0f, 1.0f));
    rebuildBullet();
}

// The cast holds because the constructor puts a btRigidBody into m_Object and nothing replaces it.
btRigidBody& PxRigidDynamic::body() const
{
    return *static_cast<btRigidBody*>(m_Object.get());
}

void PxRigidDynamic::setGlobalPose(const PxTransform& pose, bool wake)
{
    PxRigidActor::setGlobalPose(pose, wake);
    // The interpolation pose jumps along with the body, so the teleport is not taken for movement
    // from the old place.
    body().setInterpolationWorldTransform(body().getWorldTransform());
    if (wake)
        wakeUp();
}

// Bullet treats mass 0 as immovable, which a kinematic body needs. m_Mass and m_Inertia keep their
// values, so leaving the kinematic state restores them, and setting them while kinematic takes
// effect later.
void PxRigidDynamic::applyMassProperties()
{
    if (m_Kinematic)
        body().setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    else
        body().setMassProps(m_Mass, ToBullet(m_Inertia));
    body().updateInertiaTensor();
}

void PxRigidDynamic::setMass(float mass)
{
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(mass > 0.0f) || !std::isfinite(mass))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxRigidDynamic::setMass: the mass must be positive and finite");
        return;
    }
    m_Mass = mass;
    applyMassProperties();
}

void PxRigidDynamic::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    // Zero is allowed: Bullet turns it into an inverse inertia of 0, so torque cannot turn the
    // body about that axis. As no component is negative here, one infinite or NaN value is enough
    // to make the sum fail the finite test.
    if (!(inertia.x >= 0.0f && inertia.y >= 0.0f && inertia.z >= 0.0f) || !std::isfinite(inertia.x + inertia.y + inertia.z))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxRigidDynamic::setMassSpaceInertiaTensor: invalid tensor");
        return;
    }
    m_Inertia = inertia;
    applyMassProperties();
}

void PxRigidDynamic::setCMassLocalPose(const PxTransform& pose)
{
    m_CenterOfMass = pose;
    // Each child's transform and the object's own depend on the centre, so all are rebuilt. m_Pose
    // stays, and the shapes keep their place in the world.
    rebuildBullet();
}

namespace
{
// The volume of the hull's bounds under the scale: enough to share a body's mass among its shapes.
float ConvexVolume(const PxConvexMesh& mesh, const PxVec3& scale)
{
    PxVec3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (uint32_t i = 0; i < mesh.getNbVertices(); ++i)
    {
        const PxVec3& v = mesh.getVertices()[i];
        low = PxVec3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = PxVec3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    // The absolute value covers mirroring scales. Bounds of 2 x 2 x 2 under a scale of (1,1,-3)
    // count as 24.
    return std::fabs((high.x - low.x) * scale.x * (high.y - low.y) * scale.y * (high.z - low.z) * scale.z);
}

// Used only as relative weights for sharing mass. Half extents (1,2,3) give 48; a capsule is a
// cylinder of length 2 * halfHeight plus one sphere made of its two ends.
float VolumeOf(const PxGeometryHolder& g)
{
    constexpr float kPi = 3.14159265f;
    switch (g.type)
    {
        case PxGeometryType::eBOX: return 8.0f * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
        case PxGeometryType::eSPHERE: return 4.0f / 3.0f * kPi * g.radius * g.radius * g.radius;
        case PxGeometryType::eCAPSULE: return kPi * g.radius * g.radius * (2.0f * g.halfHeight + 4.0f / 3.0f * g.radius);
        case PxGeometryType::eCONVEXMESH: return ConvexVolume(*g.convexMesh, g.meshScale);
        // A triangle mesh has no inside: it gives a body no mass.
        case PxGeometryType::eTRIANGLEMESH:
        case PxGeometryType::eINVALID: break;
    }
    return 0.0f;
}
}  // namespace

bool PxRigidDynamic::setMassAndUpdateInertia(float mass, const PxVec3* fixedCentre)
{
    if (!(mass > 0.0f) || !std::isfinite(mass))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxRigidBodyExt::setMassAndUpdateInertia: the mass must be positive");
        return false;
    }
    // The compound holds just the simulation shapes, so triggers and query-only shapes add no
    // mass.
    const int children = m_Compound->getNumChildShapes();
    if (children == 0)
        return false;
    std::vector<btScalar> masses;
    float totalVolume = 0.0f;
    for (int i = 0; i < children; ++i)
    {
        // The way back from a Bullet child to its kit shape is the user pointer; a child without
        // one weighs nothing.
        const PxShape* shape = static_cast<const PxShape*>(m_Compound->getChildShape(i)->getUserPointer());
        masses.push_back(shape != nullptr ? VolumeOf(shape->getGeometry()) : 0.0f);
        totalVolume += masses.back();
    }
    // A mass of 10 over volumes 8 and 24 becomes 2.5 and 7.5. If no shape has volume the mass is
    // split evenly, so the weights never add up to zero.
    for (btScalar& m : masses)
        m = totalVolume > 0.0f ? mass * m / totalVolume : mass / float(children);
    btTransform principal;
    btVector3 inertia;
    m_Compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    // Bullet answers in the compound's frame, which is the current centre-of-mass frame.
    btTransform centre = ToBullet(m_CenterOfMass) * principal;
    // A given centre replaces the position only; the principal axes found above stay as the
    // frame's rotation.
    if (fixedCentre != nullptr)
        centre.setOrigin(ToBullet(*fixedCentre));
    m_Mass = mass;
    // The floor keeps a vanishing component from reaching Bullet as 0, which would block rotation
    // about that axis.
    m_Inertia = PxVec3(std::max(inertia.x(), 1e-7f), std::max(inertia.y(), 1e-7f), std::max(inertia.z(), 1e-7f));
    applyMassProperties();
    // Must come after the old centre has been used above, since this overwrites it and rebuilds
    // the compound around the new one.
    setCMassLocalPose(FromBullet(centre));
    return true;
}

void PxRigidDynamic::setLinearVelocity(const PxVec3& velocity, bool wake)
{
    body().setLinearVelocity(ToBullet(velocity));
    if (wake)
        wakeUp();
}

PxVec3 PxRigidDynamic::getLinearVelocity() const
{
    return FromBullet(body().getLinearVelocity());
}

void PxRigidDynamic::setAngularVelocity(const PxVec3& velocity, bool wake)
{
    body().setAngularVelocity(ToBullet(velocity));
    if (wake)
        wakeUp();
}

PxVec3 PxRigidDynamic::getAngularVelocity() const
{
    return FromBullet(body().getAngularVelocity());
}

void PxRigidDynamic::setLinearDamping(float value)
{
    // Bullet sets both dampings in one call, so the other value is read back and passed on
    // unchanged.
    body().setDamping(std::clamp(value, 0.0f, 1.0f), body().getAngularDamping());
}

void PxRigidDynamic::setAngularDamping(float value)
{
    body().setDamping(body().getLinearDamping(), std::clamp(value, 0.0f, 1.0f));
}

// Acts at the centre of mass, so it causes no rotation. Kinematic actors ignore it, as they move
// by targets alone.
void PxRigidDynamic::addForce(const PxVec3& force, PxForceMode mode, bool wake)
{
    if (m_Kinematic)
        return;
    const btVector3 f = ToBullet(force);
    switch (mode)
    {
        case PxForceMode::eFORCE: body().applyCentralForce(f); break;
        case PxForceMode::eIMPULSE: body().applyCentralImpulse(f); break;
        // Setting a velocity directly bypasses the axis locks, so the linear factor is applied by
        // hand; the force and impulse calls apply it themselves.
        case PxForceMode::eVELOCITY_CHANGE: body().setLinearVelocity(body().getLinearVelocity() + f * body().getLinearFactor()); break;
        // Force is mass times acceleration: 2 on a body of mass 5 becomes a force of 10.
        case PxForceMode::eACCELERATION: body().applyCentralForce(f * m_Mass); break;
    }
    if (wake)
        wakeUp();
}

void PxRigidDynamic::addTorque(const PxVec3& torque, PxForceMode mode, bool wake)
{
    if (m_Kinematic)
        return;
    const btVector3 t = ToBullet(torque);
    switch (mode)
    {
        case PxForceMode::eFORCE: body().applyTorque(t); break;
        case PxForceMode::eIMPULSE: body().applyTorqueImpulse(t); break;
        case PxForceMode::eVELOCITY_CHANGE: body().setAngularVelocity(body().getAngularVelocity() + t * body().getAngularFactor()); break;
        // Torque is inertia times angular acceleration. Bullet stores the inverse world inertia,
        // so it is inverted back first.
        case PxForceMode::eACCELERATION: body().applyTorque(body().getInvInertiaTensorWorld().inverse() * t); break;
    }
    if (wake)
        wakeUp();
}

void PxRigidDynamic::clearForces()
{
    body().clearForces();
}

void PxRigidDynamic::setKinematic(bool kinematic)
{
    if (kinematic == m_Kinematic)
        return;
    m_Kinematic = kinematic;
    // A target belongs to one kinematic period and must not be carried into the next.
    m_HasTarget = false;
    int flags = body().getCollisionFlags();
    flags = kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body().setCollisionFlags(flags);
    body().setActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (kinematic)
    {
        body().setLinearVelocity(btVector3(0, 0, 0));
        body().setAngularVelocity(btVector3(0, 0, 0));
    }
    // Reads m_Kinematic, so it follows the assignment above. It precedes the rebuild because
    // Bullet marks a body static or not by its mass, and the body should re-enter the world with
    // its final flags.
    applyMassProperties();
    // Bullet files static and kinematic objects in another broadphase group: the actor enters the world again.
    rebuildBullet();
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    if (!m_Kinematic)
    {
        PxReportError(eINVALID_OPERATION, __FILE__, __LINE__, "PxRigidDynamic::setKinematicTarget: the actor is not kinematic");
        return;
    }
    // Only remembered here. A second call before the step replaces the first, and beforeStep uses
    // the target up.
    m_Target = target;
    m_HasTarget = true;
}

void PxRigidDynamic::setGravityEnabled(bool enabled)
{
    m_GravityEnabled = enabled;
    // Takes effect at once inside a scene; outside one the flag waits for beforeStep.
    if (m_Scene != nullptr)
        body().setGravity(enabled ? m_Scene->getWorld().getGravity() : btVector3(0, 0, 0));
}

void PxRigidDynamic::setLockFlags(uint32_t flags)
{
    m_LockFlags = flags;
    // A factor of 0 stops motion along that world axis. Flags 5 (X and Z) give the linear factor
    // (0,1,0).
    body().setLinearFactor(btVector3((flags & eLOCK_LINEAR_X) ? 0.0f : 1.0f, (flags & eLOCK_LINEAR_Y) ? 0.0f : 1.0f,
                                     (flags & eLOCK_LINEAR_Z) ? 0.0f : 1.0f));
    body().setAngularFactor(btVector3((flags & eLOCK_ANGULAR_X) ? 0.0f : 1.0f, (flags & eLOCK_ANGULAR_Y) ? 0.0f : 1.0f,
                                      (flags & eLOCK_ANGULAR_Z) ? 0.0f : 1.0f));
}

void PxRigidDynamic::setSleepThreshold(float energy)
{
    // The kit's threshold is a mass-normalised kinetic energy; Bullet's are speeds.
    const float speed = std::sqrt(std::max(0.0f, 2.0f * energy));
    body().setSleepingThresholds(speed, speed);
}

void PxRigidDynamic::setSolverIterationCounts(uint32_t position, uint32_t velocity)
{
    // A count of 0 becomes 1 and 300 becomes 255.
    m_PositionIterations = std::clamp(position, 1u, 255u);
    m_VelocityIterations = std::clamp(velocity, 1u, 255u);
}

void PxRigidDynamic::wakeUp()
{
    if (!m_Kinematic)
        body().activate(true);
}

void PxRigidDynamic::putToSleep()
{
    if (m_Kinematic)
        return;
    // Velocities are cleared first, so the body does not resume its old motion when it wakes.
    body().setLinearVelocity(btVector3(0, 0, 0));
    body().setAngularVelocity(btVector3(0, 0, 0));
    body().setActivationState(ISLAND_SLEEPING);
}

bool PxRigidDynamic::isSleeping() const
{
    return !m_Kinematic && !body().isActive();
}

void PxRigidDynamic::beforeStep(float)
{
    m_PreStepVelocity = getLinearVelocity();
    m_ActiveBeforeStep = body().isActive();
    // Set again before each step, because Bullet gives a body the world's gravity when it is added
    // and the world's value may have changed. The actor must be in a scene here.
    body().setGravity(m_GravityEnabled ? m_Scene->getWorld().getGravity() : btVector3(0, 0, 0));
    if (m_Kinematic)
    {
        // Bullet derives a kinematic body's velocity from its interpolation pose to its pose, so bodies it pushes
        // respond; without a target it stands still.
        body().setInterpolationWorldTransform(body().getWorldTransform());
        if (m_HasTarget)
        {
            m_HasTarget = false;
            m_Pose = m_Target;
            // The interpolation pose still holds the old place, and the gap becomes the velocity:
            // 0.1 units in a step of 0.02 s is 5 units per second. m_Pose already reports the
            // target before the step runs.
            body().setWorldTransform(ToBullet(m_Target) * ToBullet(m_CenterOfMass));
            syncGhosts();
        }
    }
}

void PxRigidDynamic::afterStep()
{
    // A body asleep before and after the step did not move (one the step woke or put to sleep did).
    if (m_Kinematic || (!m_ActiveBeforeStep && !body().isActive()))
        return;
    const bool centred = m_CenterOfMass.p == PxVec3() && m_CenterOfMass.q == PxQuat();
    // Undoes the offset used when placing the body: without rotation, a body at (0,5,0) with its
    // centre at (0,1,0) means an actor at (0,4,0). With an identity centre the product is skipped,
    // which also avoids rounding.
    m_Pose = FromBullet(centred ? body().getWorldTransform() : body().getWorldTransform() * ToBullet(m_CenterOfMass).inverse());
    syncGhosts();
}
}  // namespace physx
