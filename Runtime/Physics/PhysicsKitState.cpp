/*
 * Keeps one process-wide set of kit objects in a single static and builds it in dependency order:
 * foundation, physics object, then scene with its controller manager and the default material.
 * Teardown runs the other way. The getters hand out the current raw pointers, which are null
 * before start-up and after the stop. The scene can be replaced while the physics object stays, so
 * callers should ask for it again instead of keeping it.
 */
#include "Runtime/Physics/PhysicsKitState.h"
#include "Platform/PhysicsKit/PhysicsKitCharacter.h"
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Physics/ErrorStream.h"
#include "Runtime/Physics/NovodexAllocator.h"
#include "Runtime/Physics/PhysicsPairFilter.h"
#include "Runtime/Physics/PhysxJobDispatcher.h"

namespace
{
struct KitState
{
    // The foundation is created with the allocator and error stream, and each scene points at the
    // dispatcher, so all three must outlive the kit objects. Sharing one static with the pointers
    // ensures that.
    NovodexAllocator allocator;
    ErrorStream errors;
    PhysxJobDispatcher dispatcher;
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
    physx::PxScene* scene = nullptr;
    physx::PxControllerManager* controllers = nullptr;
    physx::PxMaterial* defaultMaterial = nullptr;
    bool initialized = false;
};

// Never reset: a mesh kept across a runtime restart must see that its kit is gone.
uint32_t s_Generation = 0;

KitState& State()
{
    // Built on the first call, so use from another file's static initialisation does not depend on
    // initialisation order.
    static KitState s_State;
    return s_State;
}

constexpr physx::PxVec3 kDefaultGravity(0.0f, -9.81f, 0.0f);
}  // namespace

void StartPhysicsKit()
{
    KitState& s = State();
    if (s.foundation != nullptr)
        return;
    s.foundation = physx::PxCreateFoundation(physx::kPxKitVersion, s.allocator, s.errors);
    if (s.foundation == nullptr)
    {
        VELMO_LOG_ERROR("Couldn't load physics");
        return;
    }
    ++s_Generation;
    physx::PxTolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    s.physics = physx::PxCreatePhysics(physx::kPxKitVersion, *s.foundation, scale);
    if (s.physics == nullptr)
    {
        VELMO_LOG_ERROR("Couldn't load physics");
        return;
    }
    // No adaptive force and persistent manifolds on: the same values PhysicsManager::Reset gives
    // its own flags.
    CreatePhysicsScene(false, true);
    s.initialized = true;
}

void StopPhysicsKit()
{
    KitState& s = State();
    s.initialized = false;
    ReleasePhysicsScene();
    if (s.physics != nullptr)
        s.physics->release();
    s.physics = nullptr;
    // Must be null before the next start: CreatePhysicsScene reuses a non-null material, and this
    // one belonged to the released physics object.
    s.defaultMaterial = nullptr;
    if (s.foundation != nullptr)
        s.foundation->release();
    s.foundation = nullptr;
}

void CreatePhysicsScene(bool adaptiveForce, bool persistentContactManifolds)
{
    KitState& s = State();
    if (s.physics == nullptr)
        return;
    physx::PxSceneDesc desc;
    desc.gravity = kDefaultGravity;
    desc.filterShader = &PhysicsPairFilter;
    desc.cpuDispatcher = &s.dispatcher;
    desc.flags = physx::eENABLE_CCD | (adaptiveForce ? physx::eADAPTIVE_FORCE : 0u) | (persistentContactManifolds ? physx::eENABLE_PCM : 0u);
    // Overwrites the pointer without a release, so an existing scene has to go through
    // ReleasePhysicsScene first.
    s.scene = s.physics->createScene(desc);
    if (s.scene != nullptr)
    {
        s.scene->setGravity(kDefaultGravity);
        s.controllers = physx::PxCreateControllerManager(*s.scene);
    }
    // The material is reset in place, so pointers to it stay valid, but values applied by
    // PhysicsManager are lost and must be applied again.
    if (s.defaultMaterial != nullptr)
    {
        s.defaultMaterial->setStaticFriction(1.0f);
        s.defaultMaterial->setDynamicFriction(1.0f);
        s.defaultMaterial->setRestitution(0.01f);
    }
    else
    {
        s.defaultMaterial = s.physics->createMaterial(1.0f, 1.0f, 0.01f);
    }
}

void ReleasePhysicsScene()
{
    KitState& s = State();
    if (s.controllers != nullptr)
        s.controllers->release();
    s.controllers = nullptr;
    if (s.scene != nullptr)
        s.scene->release();
    s.scene = nullptr;
}

physx::PxControllerManager* GetControllerManager()
{
    return State().controllers;
}

physx::PxPhysics* GetKitPhysics()
{
    return State().physics;
}

physx::PxScene* GetKitScene()
{
    return State().scene;
}

physx::PxMaterial* GetDefaultKitMaterial()
{
    return State().defaultMaterial;
}

bool IsPhysicsInitialized()
{
    return State().initialized;
}

uint32_t GetPhysicsKitGeneration()
{
    return s_Generation;
}
