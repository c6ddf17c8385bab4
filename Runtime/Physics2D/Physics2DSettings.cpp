/*
 * Keeps the 2D physics settings and pushes them into the shared Box2D tuning record and the
 * manager's world. Class initialisation makes the world, fills two player-loop slots and hooks the
 * after-unload callback, and class cleanup undoes all of it. PostLoad is what carries loaded
 * values to the solver. CheckConsistency only corrects the stored values, so it has to run before
 * PostLoad for the solver to receive the corrected ones. Readers use GetPhysics2DSettingsValues,
 * which answers with built-in defaults while no settings object is loaded.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"
#include <cmath>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Physics2D/Box2D/Box2DTuning.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(Physics2DSettings, 19, &ProduceNativeObject<Physics2DSettings>, &Physics2DSettings::InitializeClass, nullptr,
                          &Physics2DSettings::CleanupClass)

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

float Clamp(float value, float low, float high)
{
    // NaN lands on the lower bound, so a corrupt value never reaches the solver.
    if (!(value >= low))
        return low;
    // Positive infinity ends here and becomes the upper bound.
    return value > high ? high : value;
}

void FixedUpdateSlot()
{
    // The manager is looked up on each tick instead of being held, so a tick without one does
    // nothing.
    if (PhysicsManager2D* manager = GetPhysicsManager2D(); manager != nullptr && IsWorldPlayingThisFrame())
        manager->FixedUpdate();
}

void DynamicUpdateSlot()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D(); manager != nullptr && IsWorldPlayingThisFrame())
        manager->DynamicUpdate();
}

void RecreateWorldAfterUnload()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RecreateWorldIfEmpty();
}

const Physics2DSettingsValues& DefaultValues()
{
    // Built on first use, so a caller gets finished defaults whatever the order of static
    // initialisation between files.
    static const Physics2DSettingsValues s_Defaults;
    return s_Defaults;
}
}  // namespace

Physics2DSettingsValues::Physics2DSettingsValues()
{
    // All bits set: each pair of layers collides until a stored matrix clears its bit.
    for (uint32_t& row : layerCollisionMatrix)
        row = 0xFFFFFFFFu;
}

bool Physics2DSettingsValues::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    // The test also protects the shift below, which is undefined for a count of 32 or more. A bad
    // layer is logged and reported as not ignored.
    if (layerA < 0 || layerA >= kPhysics2DLayerCount || layerB < 0 || layerB >= kPhysics2DLayerCount)
    {
        VELMO_LOG_ERROR_FORMAT("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kPhysics2DLayerCount - 1);
        return false;
    }
    // A cleared bit means the pair is ignored: if row 3 is 0xFFFFFFDF, bit 5 is clear and layers 3
    // and 5 give true. Only the row of layerA is read, so swapping the arguments gives the same
    // answer only while the matrix is symmetric.
    return (layerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void Physics2DSettings::InitializeClass()
{
    // The last name of each line is the one Transfer uses; data stored under the older name
    // reaches its field through this table.
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsStartInColliders", "m_QueriesStartInColliders");
    RegisterRenamedField("Physics2DSettings", "m_MinPenetrationForPenalty", "m_DefaultContactOffset");
    // Gravity starts at zero here; ApplyGravity sets the stored value, from PostLoad.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->CreateWorld(Vector2f(0.0f, 0.0f));
    GetPlayerLoopSlots().slots[kSlotPhysics2DFixedUpdate] = &FixedUpdateSlot;
    GetPlayerLoopSlots().slots[kSlotPhysics2DUpdate] = &DynamicUpdateSlot;
    GetEngineCallbacks().afterUnload.Register(&RecreateWorldAfterUnload);
}

void Physics2DSettings::CleanupClass()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->DestroyWorld();
    // Emptied so that the player loop no longer calls into the module once its world is gone.
    GetPlayerLoopSlots().slots[kSlotPhysics2DFixedUpdate] = nullptr;
    GetPlayerLoopSlots().slots[kSlotPhysics2DUpdate] = nullptr;
    GetEngineCallbacks().afterUnload.Unregister(&RecreateWorldAfterUnload);
}

void Physics2DSettings::RestoreDefaults()
{
    // Only the tuning is pushed from here; the world's gravity changes when ApplyGravity runs.
    m_Values = DefaultValues();
    ApplyTuning();
}

void Physics2DSettings::CheckConsistency()
{
    Physics2DSettingsValues& v = m_Values;
    if (v.velocityIterations < 1)
        v.velocityIterations = 1;
    if (v.positionIterations < 1)
        v.positionIterations = 1;
    // Pointers into the stored values, so the loop corrects them in place. All ten share one range
    // that excludes zero: a stored 0, a negative number or a NaN becomes 0.0001.
    float* const tuning[] = {&v.velocityThreshold, &v.maxLinearCorrection, &v.maxAngularCorrection, &v.maxTranslationSpeed,
                             &v.maxRotationSpeed,  &v.baumgarteScale,      &v.baumgarteTimeOfImpactScale, &v.timeToSleep,
                             &v.linearSleepTolerance, &v.angularSleepTolerance};
    for (float* value : tuning)
        *value = Clamp(*value, 0.0001f, 1000000.0f);
    v.defaultContactOffset = Clamp(v.defaultContactOffset, 0.0001f, 1.0f);
    // A non-finite gravity would poison every body the world wakes: keep the default.
    if (!std::isfinite(v.gravity.x) || !std::isfinite(v.gravity.y))
        v.gravity = DefaultValues().gravity;
}

void Physics2DSettings::ApplyTuning() const
{
    const Physics2DSettingsValues& v = m_Values;
    Box2DTuning& t = GetBox2DTuning();
    t.polygonRadius = v.defaultContactOffset;
    t.velocityThreshold = v.velocityThreshold;
    t.maxLinearCorrection = v.maxLinearCorrection;
    // Angular settings are stored in degrees while Box2D works in radians: 8 becomes about 0.14.
    t.maxAngularCorrection = v.maxAngularCorrection * kDegreesToRadians;
    t.maxTranslation = v.maxTranslationSpeed;
    // The squares are separate fields and must change together with their limits: a translation
    // limit of 100 gives 10000 here.
    t.maxTranslationSquared = v.maxTranslationSpeed * v.maxTranslationSpeed;
    t.maxRotation = v.maxRotationSpeed * kDegreesToRadians;
    // Squared after the conversion to radians: 360 degrees gives about 6.283, then about 39.48.
    t.maxRotationSquared = t.maxRotation * t.maxRotation;
    t.baumgarte = v.baumgarteScale;
    t.toiBaumgarte = v.baumgarteTimeOfImpactScale;
    t.timeToSleep = v.timeToSleep;
    t.linearSleepTolerance = v.linearSleepTolerance;
    t.angularSleepTolerance = v.angularSleepTolerance * kDegreesToRadians;
}

void Physics2DSettings::ApplyGravity() const
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr || manager->GetWorld() == nullptr)
        return;
    b2World* world = manager->GetWorld();
    world->SetGravity(b2Vec2(m_Values.gravity.x, m_Values.gravity.y));
    // Zero gravity gives a sleeping body no reason to start moving, so sleeping bodies are left
    // alone.
    if (m_Values.gravity.x == 0.0f && m_Values.gravity.y == 0.0f)
        return;
    // Box2D applies no gravity to a sleeping body, so one at rest would ignore the new pull until
    // something else woke it. Static and kinematic bodies, and those with a gravity scale of 0, do
    // not respond to gravity and are skipped.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

void Physics2DSettings::PostLoad(int mode)
{
    GlobalGameManager::PostLoad(mode);
    ApplyGravity();
    ApplyTuning();
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // Box2D puts an existing contact through the collision filter again only after it is flagged;
    // without this, contacts made before the load would keep their earlier verdict.
    if (m_Values.autoSimulation && manager != nullptr && manager->GetWorld() != nullptr && !IsPlayingFlag())
    {
        FlagWorldContactsForFiltering(manager->GetWorld());
    }
}

template<class TransferFunction>
void Physics2DSettings::TransferLayerMatrix(TransferFunction& transfer)
{
    // The fixed array travels through a resizable one because stored data may hold a different
    // number of rows. With 8 rows read, rows 0 to 7 are copied and rows 8 to 31 become 0xFFFFFFFF.
    // When writing, the array is only a copy of the current matrix.
    dynamic_array<uint32_t> rows(kMemPhysics2D);
    for (uint32_t row : m_Values.layerCollisionMatrix)
        rows.push_back(row);
    TransferField(transfer, "m_LayerCollisionMatrix", rows);
    if constexpr (TransferFunction::kIsReading)
    {
        // Lookups index 32 rows: missing rows collide with every layer, extra rows are ignored.
        for (int32_t i = 0; i < kPhysics2DLayerCount; ++i)
            m_Values.layerCollisionMatrix[i] = size_t(i) < rows.size() ? rows[size_t(i)] : 0xFFFFFFFFu;
    }
}

template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    // The order of the calls below is the order of the stored fields, so moving or inserting one
    // changes how data read by position is understood.
    transfer.SetVersion(3);
    GlobalGameManager::Transfer(transfer);
    Physics2DSettingsValues& v = m_Values;
    TransferVector2(transfer, "m_Gravity", v.gravity);
    TransferField(transfer, "m_DefaultMaterial", v.defaultMaterial);
    TransferField(transfer, "m_VelocityIterations", v.velocityIterations);
    TransferField(transfer, "m_PositionIterations", v.positionIterations);
    TransferField(transfer, "m_VelocityThreshold", v.velocityThreshold);
    TransferField(transfer, "m_MaxLinearCorrection", v.maxLinearCorrection);
    TransferField(transfer, "m_MaxAngularCorrection", v.maxAngularCorrection);
    TransferField(transfer, "m_MaxTranslationSpeed", v.maxTranslationSpeed);
    TransferField(transfer, "m_MaxRotationSpeed", v.maxRotationSpeed);
    TransferField(transfer, "m_BaumgarteScale", v.baumgarteScale);
    TransferField(transfer, "m_BaumgarteTimeOfImpactScale", v.baumgarteTimeOfImpactScale);
    TransferField(transfer, "m_TimeToSleep", v.timeToSleep);
    TransferField(transfer, "m_LinearSleepTolerance", v.linearSleepTolerance);
    TransferField(transfer, "m_AngularSleepTolerance", v.angularSleepTolerance);
    TransferField(transfer, "m_DefaultContactOffset", v.defaultContactOffset);
    TransferField(transfer, "m_AutoSimulation", v.autoSimulation);
    TransferField(transfer, "m_QueriesHitTriggers", v.queriesHitTriggers);
    TransferField(transfer, "m_QueriesStartInColliders", v.queriesStartInColliders);
    TransferField(transfer, "m_ChangeStopsCallbacks", v.changeStopsCallbacks);
    TransferField(transfer, "m_CallbacksOnDisable", v.callbacksOnDisable);
    // The flags above can leave the stream off its alignment boundary; reading and writing share
    // this call, so both place the matrix at the same position.
    transfer.Align();
    TransferLayerMatrix(transfer);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Physics2DSettings)

Physics2DSettings* Physics2DSettingsInstance()
{
    // The cast gives null for an empty slot and for an object of another class alike, so callers
    // need a single test.
    return dynamic_cast<Physics2DSettings*>(GameManagerInSlotIfLoaded(kPhysics2DSettingsSlot));
}

const Physics2DSettingsValues& GetPhysics2DSettingsValues()
{
    // The reference leads into the loaded settings object or to the static defaults, so fetch it
    // again after a load or unload instead of keeping it.
    if (Physics2DSettings* settings = Physics2DSettingsInstance())
        return settings->GetValues();
    return DefaultValues();
}
