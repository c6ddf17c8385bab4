// Physics2DSettings: the project-wide 2D physics settings, the global game manager in slot 16:
// gravity, solver iterations and tuning values, the query and callback switches and the 32 x 32
// layer collision matrix. Loading pushes gravity into the world and the tuning values into
// GetBox2DTuning; the manager, the colliders and the queries read the rest while they run.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"

enum : int32_t { kPhysics2DLayerCount = 32 };

// A stored reference to the material class this engine names in stored data only.
struct PhysicsMaterial2DReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<PhysicsMaterial2D>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};

// The values, apart from the object, so that readers have defaults while no settings are loaded.
struct Physics2DSettingsValues
{
    Vector2f gravity = Vector2f(0.0f, -9.81f);
    PhysicsMaterial2DReference defaultMaterial;
    int32_t velocityIterations = 8;
    int32_t positionIterations = 3;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8.0f;
    float maxTranslationSpeed = 100.0f;
    float maxRotationSpeed = 360.0f;
    float baumgarteScale = 0.2f;
    float baumgarteTimeOfImpactScale = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2.0f;
    float defaultContactOffset = 0.01f;
    bool autoSimulation = true;
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
    bool changeStopsCallbacks = false;
    bool callbacksOnDisable = true;
    // Always 32 rows once loaded or reset (see NormalizeLayerMatrix).
    uint32_t layerCollisionMatrix[kPhysics2DLayerCount];

    Physics2DSettingsValues();
    // True when bit b of row a is clear; out-of-range layers log and answer false.
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
};

class Physics2DSettings : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(Physics2DSettings)
public:
    Physics2DSettings(MemoryLabel label, ObjectCreationMode mode);

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void RestoreDefaults() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();
    static void CleanupClass();

    bool GetIgnoreLayerCollision(int layerA, int layerB) const { return m_Values.GetIgnoreLayerCollision(layerA, layerB); }
    const Physics2DSettingsValues& GetValues() const { return m_Values; }
    Physics2DSettingsValues& GetValuesForWriting() { return m_Values; }

    // The tuning values into GetBox2DTuning, and gravity into the world.
    void ApplyTuning() const;
    void ApplyGravity() const;

private:
    template<class TransferFunction>
    void TransferLayerMatrix(TransferFunction& transfer);

    Physics2DSettingsValues m_Values;
};

// The loaded manager's values, or the defaults while none is loaded.
const Physics2DSettingsValues& GetPhysics2DSettingsValues();
Physics2DSettings* Physics2DSettingsInstance();
