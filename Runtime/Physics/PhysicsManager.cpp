/*
 * Holds the 3D physics settings and carries them into the kit. InitializeClass starts the kit and
 * hooks the player loop, and CleanupClass unhooks it and makes components release their kit
 * objects before the kit stops. Settings change through setters, defaults or Transfer; reading
 * only fills and checks members, and PostLoad then pushes gravity, bounce threshold and default
 * material to the scene. After an unload, an empty scene is replaced by one with the current
 * flags, and PostLoad runs again because a new scene knows none of the settings.
 */
#include "Runtime/Physics/PhysicsManager.h"
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitMaterial.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(PhysicsManager, 55, &ProduceNativeObject<PhysicsManager>, &PhysicsManager::InitializeClass, nullptr,
                          &PhysicsManager::CleanupClass)

namespace
{
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);

// Limits a count to 1..255: 0 becomes 1 and 300 becomes 255.
int32_t ClampIterations(int32_t value)
{
    return value < 1 ? 1 : (value > 255 ? 255 : value);
}

// The slots hold plain functions without an object, so the manager is looked up on each call and a
// missing one means no work.
void FixedUpdateSlot()
{
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded(); manager != nullptr && IsWorldPlayingThisFrame())
        manager->FixedUpdate();
}

// Only in a frame with a fixed step to come: otherwise the interpolated poses stay for the frame.
void PrepareFixedStepSlot()
{
    TimeManager* time = TimeManagerInstance();
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded(); manager != nullptr && IsWorldPlayingThisFrame() && time != nullptr && time->WouldStepFixedTime())
        manager->ResetInterpolatedPoses();
}

void InterpolateSlot()
{
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded(); manager != nullptr && IsWorldPlayingThisFrame())
        manager->Interpolate();
}

void RecreateSceneAfterUnload()
{
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
        manager->RecreateSceneIfEmpty();
}

physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}
}  // namespace

// The newest manager takes over the scene's events. The kit's default material gets this manager's
// values at once, replacing those set when the scene was made.
PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    Reset();
    if (GetKitPhysics() != nullptr)
    {
        ApplyDefaultMaterial();
        if (physx::PxScene* scene = GetKitScene())
        {
            scene->setSimulationEventCallback(nullptr);
            scene->setSimulationEventCallback(this);
        }
    }
}

// Changes members only and sends nothing to the kit, so callers have to apply what the kit should
// see. The queues, the trigger pairs, the interpolated bodies and the step count are left alone.
void PhysicsManager::Reset()
{
    m_Gravity = kDefaultGravity;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_BounceThreshold = 2.0f;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_DefaultMaterial = PPtr<PhysicMaterial>();
    m_ResolvedDefaultMaterial = nullptr;
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    // All 32 bits set: each layer collides with every layer, itself included.
    for (uint32_t& row : m_LayerCollisionMatrix)
        row = 0xFFFFFFFFu;
    m_EnablePCM = true;
    m_QueriesHitBackfaces = false;
    m_AutoSimulation = true;
    m_LastStepTime = 0.0;
    // A length of 0 makes InterpolationFactor return 1, so until a step has run an interpolating
    // body is shown at its simulated pose.
    m_LastStepLength = 0.0f;
    m_InCallbacks = false;
}

void PhysicsManager::InitializeClass()
{
    // Pairs former field names with the present ones, so data stored under a former name still
    // finds its field. Two former names lead to the velocity iterations.
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterRenamedField("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");
    RegisterRenamedField("PhysicsManager", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    StartPhysicsKit();
    // Must follow StartPhysicsKit, whose success it reports: a failed start publishes raycasts as
    // unavailable.
    PublishPhysicsRaycast(IsPhysicsInitialized());
    GetPlayerLoopSlots().slots[kSlotPhysicsPrepareFixedStep] = &PrepareFixedStepSlot;
    GetPlayerLoopSlots().slots[kSlotPhysicsFixedUpdate] = &FixedUpdateSlot;
    GetPlayerLoopSlots().slots[kSlotPhysicsUpdate] = &InterpolateSlot;
    GetEngineCallbacks().afterUnload.Register(&RecreateSceneAfterUnload);
}

void PhysicsManager::CleanupClass()
{
    // The hooks go first, so no player loop slot or unload callback can reach the kit while it is
    // taken apart.
    GetEngineCallbacks().afterUnload.Unregister(&RecreateSceneAfterUnload);
    GetPlayerLoopSlots().slots[kSlotPhysicsPrepareFixedStep] = nullptr;
    GetPlayerLoopSlots().slots[kSlotPhysicsFixedUpdate] = nullptr;
    GetPlayerLoopSlots().slots[kSlotPhysicsUpdate] = nullptr;
    PublishPhysicsRaycast(false);
    ReleaseQueryScratch();
    // Components and materials may outlive the kit (the object model goes down after the classes): they let go of
    // their kit objects now, so none of them later frees into a released kit.
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(Collider::GetTypeRecordStatic(), objects, false);
    for (Object* object : objects)
        static_cast<Collider*>(object)->Cleanup();
    // Emptied before each reuse, because the static_cast in each loop relies on the list holding
    // only the type just collected.
    objects.clear();
    CollectObjectsOfType(Rigidbody::GetTypeRecordStatic(), objects, false);
    for (Object* object : objects)
        static_cast<Rigidbody*>(object)->ReleaseKitObjects();
    objects.clear();
    CollectObjectsOfType(PhysicMaterial::GetTypeRecordStatic(), objects, false);
    for (Object* object : objects)
        static_cast<PhysicMaterial*>(object)->ReleaseKitMaterial();
    // Has to come last: the loops above release objects that need a living kit.
    StopPhysicsKit();
}

void PhysicsManager::RestoreDefaults()
{
    // Without a kit the settings stay as they are.
    if (GetKitPhysics() == nullptr)
        return;
    Reset();
    ApplyDefaultMaterial();
    m_TriggerPairs.clear();
}

void PhysicsManager::PostLoad(int mode)
{
    GlobalGameManager::PostLoad(mode);
    if (physx::PxScene* scene = GetKitScene())
    {
        scene->setGravity(ToKit(m_Gravity));
        scene->setBounceThresholdVelocity(m_BounceThreshold);
    }
    // While no manager sits in the slot, the default material is neither resolved again nor
    // applied.
    if (GameManagerInSlotIfLoaded(kPhysicsManagerSlot) != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::ReleaseBeforeDestroy()
{
    // Detaches only if the scene still reports to this manager. One constructed later may have
    // taken the callback over and must keep it.
    if (physx::PxScene* scene = GetKitScene(); scene != nullptr && scene->getSimulationEventCallback() == this)
        scene->setSimulationEventCallback(nullptr);
    // These containers hold raw pointers to colliders and bodies, so nothing may stay in them past
    // this point.
    m_PendingMessages.clear();
    m_CollisionQueue.clear();
    m_TriggerQueue.clear();
    m_TriggerPairs.clear();
    m_InterpolatedBodies.clear();
    m_ResolvedDefaultMaterial = nullptr;
    GlobalGameManager::ReleaseBeforeDestroy();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (physx::PxScene* scene = GetKitScene())
        scene->setGravity(ToKit(m_Gravity));
}

void PhysicsManager::SetBounceThreshold(float value)
{
    // Written as a negated comparison so that NaN is refused too. A refused value is dropped
    // silently and the former threshold stays.
    if (!(value > 0.0f) || !std::isfinite(value))
        return;
    m_BounceThreshold = value;
    if (physx::PxScene* scene = GetKitScene())
        scene->setBounceThresholdVelocity(value);
}

void PhysicsManager::SetSleepThreshold(float value)
{
    // Zero is allowed here, unlike for the bounce threshold; NaN fails the comparison. The value
    // stays in the manager and is not sent to the scene.
    if (value >= 0.0f && std::isfinite(value))
        m_SleepThreshold = value;
}

void PhysicsManager::SetDefaultSolverIterations(int32_t value)
{
    m_DefaultSolverIterations = ClampIterations(value);
}

void PhysicsManager::SetDefaultSolverVelocityIterations(int32_t value)
{
    m_DefaultSolverVelocityIterations = ClampIterations(value);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // Resolved before the kit check, so GetResolvedDefaultMaterial is up to date even when there
    // is no kit material.
    m_ResolvedDefaultMaterial = m_DefaultMaterial.Get();
    physx::PxMaterial* kitMaterial = GetDefaultKitMaterial();
    if (kitMaterial == nullptr)
        return;
    if (m_ResolvedDefaultMaterial != nullptr)
    {
        m_ResolvedDefaultMaterial->ApplyToKitMaterial(kitMaterial);
        return;
    }
    // With no material assigned, these values replace the 1.0 friction and 0.01 restitution that
    // CreatePhysicsScene sets.
    kitMaterial->setDynamicFriction(0.6f);
    kitMaterial->setStaticFriction(0.6f);
    kitMaterial->setRestitution(0.0f);
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (GetKitPhysics() == nullptr)
        return;
    // NaN is refused here as well, and the former offset stays.
    if (!(value > 0.0f))
    {
        VELMO_LOG_ERROR("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = value;
}

bool PhysicsManager::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kPhysicsLayerCount || layerB < 0 || layerB >= kPhysicsLayerCount)
    {
        VELMO_LOG_ERROR_FORMAT("layer numbers must be between 0 and %d", kPhysicsLayerCount - 1);
        return false;
    }
    // For layers 8 and 3 this tests bit 3 (value 8) of row 8. Only layerA's row is read, which is
    // why IgnoreLayerCollision writes both.
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kPhysicsLayerCount || layerB < 0 || layerB >= kPhysicsLayerCount)
    {
        VELMO_LOG_ERROR_FORMAT("layer numbers must be between 0 and %d", kPhysicsLayerCount - 1);
        return;
    }
    // Keeps the matrix symmetric: layers 2 and 5 change bit 5 of row 2 and bit 2 of row 5. For
    // equal layers the same bit is written twice, with the same result.
    for (const auto& [row, bit] : {std::pair{layerA, layerB}, std::pair{layerB, layerA}})
    {
        if (ignore)
            m_LayerCollisionMatrix[row] &= ~(1u << bit);
        else
            m_LayerCollisionMatrix[row] |= 1u << bit;
    }
}

bool PhysicsManager::IsPairIgnored(const physx::PxFilterData& a, const physx::PxFilterData& b) const
{
    // A collider's address is split over two 32-bit words, low half in word1 and high half in
    // word3: 0x00001000 and 0x7F give 0x7F00001000. The address is dereferenced below, so the
    // record must name a collider that still exists.
    const uintptr_t colliderA = uintptr_t(a.word1) | (uintptr_t(a.word3) << 32);
    const uintptr_t colliderB = uintptr_t(b.word1) | (uintptr_t(b.word3) << 32);
    // A record that names no collider cannot be ignored, so the pair is kept.
    if (colliderA == 0 || colliderB == 0)
        return false;
    return reinterpret_cast<const Collider*>(colliderA)->IsIgnoringCollision(*reinterpret_cast<const Collider*>(colliderB));
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    physx::PxScene* scene = GetKitScene();
    if (GetKitPhysics() == nullptr || scene == nullptr)
        return;
    // Waits for a running step to finish, so the actor counts are settled and the scene is not
    // released in the middle of a simulation.
    scene->fetchResults(true);
    // One actor of either kind keeps the old scene, because replacing it would take the actor's
    // scene away.
    if (scene->getNbActors(physx::PxActorKind::eRIGID_DYNAMIC) != 0 || scene->getNbActors(physx::PxActorKind::eRIGID_STATIC) != 0)
        return;
    dynamic_array<Object*> materials(kMemPhysics);
    CollectObjectsOfType(PhysicMaterial::GetTypeRecordStatic(), materials, false);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
    // Detached first, so releasing the old scene cannot report events to this manager.
    scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    // Here the manager's own flags reach the kit; the start-up scene was made with fixed ones.
    CreatePhysicsScene(m_EnableAdaptiveForce, m_EnablePCM);
    if (physx::PxScene* created = GetKitScene())
        created->setSimulationEventCallback(this);
    for (Object* material : materials)
        material->PostLoad(0);
    // The new scene has the built-in gravity and the default material was reset with it, so the
    // manager's settings are pushed again.
    PostLoad(0);
}

// The fixed array passes through a resizable list because stored data may hold a different number
// of rows. With 8 rows read, rows 8 to 31 become 0xFFFFFFFF.
template<class TransferFunction>
void PhysicsManager::TransferLayerMatrix(TransferFunction& transfer)
{
    dynamic_array<uint32_t> rows(kMemPhysics);
    for (uint32_t row : m_LayerCollisionMatrix)
        rows.push_back(row);
    TransferField(transfer, "m_LayerCollisionMatrix", rows);
    if constexpr (TransferFunction::kIsReading)
    {
        // Lookups index 32 rows: missing rows collide with every layer, extra rows are ignored.
        for (int32_t i = 0; i < kPhysicsLayerCount; ++i)
            m_LayerCollisionMatrix[i] = size_t(i) < rows.size() ? rows[size_t(i)] : 0xFFFFFFFFu;
    }
}

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    GlobalGameManager::Transfer(transfer);
    TransferVector3(transfer, "m_Gravity", m_Gravity);
    TransferField(transfer, "m_DefaultMaterial", m_DefaultMaterial);
    TransferField(transfer, "m_BounceThreshold", m_BounceThreshold);
    // This value, the contact offset and the iteration counts pass through locals, so a bad stored
    // value never replaces the member before it is checked. When writing, the locals simply carry
    // the current values.
    float sleepThreshold = m_SleepThreshold;
    TransferField(transfer, "m_SleepThreshold", sleepThreshold);
    float contactOffset = m_DefaultContactOffset;
    TransferField(transfer, "m_DefaultContactOffset", contactOffset);
    int32_t iterations = m_DefaultSolverIterations;
    TransferField(transfer, "m_DefaultSolverIterations", iterations);
    int32_t velocityIterations = m_DefaultSolverVelocityIterations;
    TransferField(transfer, "m_DefaultSolverVelocityIterations", velocityIterations);
    TransferField(transfer, "m_QueriesHitBackfaces", m_QueriesHitBackfaces);
    TransferField(transfer, "m_QueriesHitTriggers", m_QueriesHitTriggers);
    TransferField(transfer, "m_EnableAdaptiveForce", m_EnableAdaptiveForce);
    TransferField(transfer, "m_EnablePCM", m_EnablePCM);
    transfer.Align();
    TransferLayerMatrix(transfer);
    transfer.Align();
    TransferField(transfer, "m_AutoSimulation", m_AutoSimulation);
    if constexpr (TransferFunction::kIsReading)
    {
        // Without a kit the values read into the locals are dropped and the members keep what they
        // had; SetDefaultContactOffset makes the same check itself.
        if (GetKitPhysics() != nullptr)
        {
            // A stored -1 or NaN leaves the threshold as it was before the read.
            m_SleepThreshold = std::isfinite(sleepThreshold) && sleepThreshold >= 0.0f ? sleepThreshold : m_SleepThreshold;
            m_DefaultSolverIterations = ClampIterations(iterations);
            m_DefaultSolverVelocityIterations = ClampIterations(velocityIterations);
        }
        SetDefaultContactOffset(contactOffset);
        // A non-finite gravity or threshold would poison every body the scene steps: the default takes its place.
        if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y) || !std::isfinite(m_Gravity.z))
            m_Gravity = kDefaultGravity;
        // The read has already overwritten the member, so there is no former value to keep as
        // SetBounceThreshold does.
        if (!(m_BounceThreshold > 0.0f) || !std::isfinite(m_BounceThreshold))
            m_BounceThreshold = 2.0f;
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(PhysicsManager)

PhysicsManager* GetPhysicsManagerIfLoaded()
{
    // Gives null both for an empty slot and for a manager of another type, so callers need just
    // one check.
    return dynamic_cast<PhysicsManager*>(GameManagerInSlotIfLoaded(kPhysicsManagerSlot));
}
