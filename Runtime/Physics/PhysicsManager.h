// PhysicsManager: the global game manager of 3D physics (slot 9): gravity, thresholds, solver iterations, query
// switches, the default material and the 32 x 32 layer collision matrix, pushed into the kit scene on load.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitFilter.h"
#include "Platform/PhysicsKit/PhysicsKitSimulationEvents.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/QueuedCollision.h"
#include "Runtime/Serialize/ObjectTransfer.h"

enum : int32_t { kPhysicsLayerCount = 32 };

class Collider;
class Rigidbody;

// How far a frame at elapsed seconds after the last step lies towards the next pose: 0..1; a step length of 0 or
// less, or a time no number, gives 1 (the simulated pose itself).
float InterpolationFactor(double elapsed, float stepLength);

class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    VELMO_NATIVE_CLASS(PhysicsManager)
public:
    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    void RestoreDefaults() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();
    static void CleanupClass();

    // True when the layers do not collide (bit b of row a clear); layers outside 0..31 log and collide.
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    // Whether the colliders named by the two filter records ignore each other.
    bool IsPairIgnored(const physx::PxFilterData& a, const physx::PxFilterData& b) const;

    void SetDefaultContactOffset(float value);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    void ApplyDefaultMaterial();
    PhysicMaterial* GetResolvedDefaultMaterial() const { return m_ResolvedDefaultMaterial; }
    void SetDefaultMaterial(PhysicMaterial* material) { m_DefaultMaterial = material; }

    // One step of the scene, then the pose write-back and the trigger and collision messages.
    void Simulate(float step);
    // The step of the fixed update (auto simulation on).
    void FixedUpdate();
    void onContact(const physx::PxContactPair* pairs, uint32_t count, const physx::PxContactPoint* points) override;
    void onTrigger(const physx::PxTriggerPair* pairs, uint32_t count) override;
    // A collider's problem, logged once before the next step (a message already queued for it is not repeated).
    void QueuePendingMessage(Collider& collider, const char* text, bool warning);
    // A refusal the collider no longer stands by (it was made again) is not logged.
    void ForgetPendingMessages(const Collider& collider);
    // The collider's record of this text (the same pointer it was queued with), so a fault mended before the step is
    // not reported.
    void ForgetPendingMessage(const Collider& collider, const char* text);
    size_t GetPendingMessageCount() const { return m_PendingMessages.size(); }
    // Ends the collider's trigger pairs and drops its queued reports (it is disabled, deactivated or gone).
    void ForgetCollider(Collider& collider);
    // The collider's current trigger pairs send "OnTriggerStay" from now on.
    void WantTriggerStayForCollider(Collider& collider);
    void SetTransformMessagesEnabled(bool enabled);
    uint64_t GetStepCount() const { return m_StepCount; }

    // The bodies that interpolate or extrapolate between steps (Rigidbody::UpdateInterpolation keeps them listed).
    void AddInterpolatedBody(Rigidbody& body);
    void RemoveInterpolatedBody(Rigidbody& body);
    bool IsInterpolatedBody(const Rigidbody& body) const;
    // The body was teleported: it is drawn at its simulated pose until the next step.
    void ResetInterpolation(Rigidbody& body);
    // Before a frame's fixed steps: the listed awake bodies' Transforms go back to their simulated poses.
    void ResetInterpolatedPoses();
    // After the fixed steps: the listed bodies' Transforms between their last two poses (or ahead of the last) for a
    // frame at the time manager's time, or at time now.
    void Interpolate();
    void InterpolateAt(double now);

    // Rebuilds the kit scene when it holds no actors, so changed scene flags take effect.
    void RecreateSceneIfEmpty();

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetBounceThreshold(float value);
    void SetSleepThreshold(float value);
    void SetDefaultSolverIterations(int32_t value);
    void SetDefaultSolverVelocityIterations(int32_t value);
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    void SetQueriesHitBackfaces(bool value) { m_QueriesHitBackfaces = value; }
    int32_t GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int32_t GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    bool GetEnablePCM() const { return m_EnablePCM; }
    void SetEnablePCM(bool value) { m_EnablePCM = value; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    void SetAutoSimulation(bool value) { m_AutoSimulation = value; }
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    uint32_t GetLayerCollisionRow(int layer) const { return m_LayerCollisionMatrix[layer]; }

private:
    template<class TransferFunction>
    void TransferLayerMatrix(TransferFunction& transfer);
    void Reset();

    Vector3f m_Gravity;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    float m_BounceThreshold;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    bool m_TransformMessagesEnabled = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_ResolvedDefaultMaterial = nullptr;
    int32_t m_DefaultSolverIterations;
    int32_t m_DefaultSolverVelocityIterations;
    uint32_t m_LayerCollisionMatrix[kPhysicsLayerCount];
    bool m_EnablePCM;
    bool m_QueriesHitBackfaces;
    bool m_AutoSimulation;
    struct PendingMessage
    {
        Collider* collider;
        const char* text;
        bool warning;
    };
    struct QueuedTrigger
    {
        uint32_t status;
        Collider* trigger;
        Collider* other;
    };
    typedef std::pair<Collider*, Collider*> TriggerKey;
    void DrainPendingMessages();
    void WriteBackPoses();
    void SendTriggerMessages();
    void SendCollisionMessages();
    void SendTriggerMessage(Collider& a, Collider& b, const MessageKey& key);
    bool WantsTriggerStay(Collider& a, Collider& b) const;

    struct InterpolatedBody
    {
        Rigidbody* body;
        Vector3f previousPosition;
        Quaternionf previousRotation;
        // Set when the body starts or is teleported: no earlier pose to come from.
        bool reset;
    };
    void RememberInterpolationPoses();

    std::vector<InterpolatedBody> m_InterpolatedBodies;
    std::vector<PendingMessage> m_PendingMessages;
    std::vector<QueuedCollision> m_CollisionQueue;
    std::vector<QueuedTrigger> m_TriggerQueue;
    // Pairs that began and have not ended: true when they send stay messages.
    std::map<TriggerKey, bool> m_TriggerPairs;
    uint64_t m_StepCount = 0;
    double m_LastStepTime = 0.0;
    float m_LastStepLength = 0.0f;
    bool m_InCallbacks = false;
};

PhysicsManager* GetPhysicsManagerIfLoaded();
