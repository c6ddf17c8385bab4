// The kit scene: a Bullet dynamics world with the host's filter shader, stepped as one task on the host's
// dispatcher (simulate, then fetchResults waits for it).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <functional>
#include <unordered_map>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"
#include "Platform/PhysicsKit/PhysicsKitFilter.h"
#include "Platform/PhysicsKit/PhysicsKitSimulationEvents.h"
#include "Platform/PhysicsKit/PhysicsKitVector.h"

class btDiscreteDynamicsWorld;
class btPersistentManifold;

namespace physx
{
class PxPhysics;
class PxRigidActor;
class PxShape;

enum PxSceneFlag : uint32_t
{
    eENABLE_CCD = 1,
    eADAPTIVE_FORCE = 2,
    eENABLE_PCM = 4,
};

struct PxSceneDesc
{
    PxVec3 gravity = PxVec3(0.0f, 0.0f, 0.0f);
    PxSimulationFilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    uint32_t flags = 0;
    float bounceThresholdVelocity = 2.0f;
};

enum class PxActorKind : uint32_t
{
    eRIGID_STATIC = 1,
    eRIGID_DYNAMIC = 2,
};

class PxScene
{
public:
    ~PxScene();
    void setGravity(const PxVec3& gravity);
    PxVec3 getGravity() const;
    void setBounceThresholdVelocity(float value);
    float getBounceThresholdVelocity() const { return m_BounceThreshold; }
    uint32_t getFlags() const { return m_Flags; }
    void setSimulationEventCallback(PxSimulationEventCallback* callback) { m_EventCallback = callback; }
    PxSimulationEventCallback* getSimulationEventCallback() const { return m_EventCallback; }
    PxSimulationFilterShader getFilterShader() const { return m_FilterShader; }
    uint32_t getNbActors(PxActorKind kind) const;
    void addActor(PxRigidActor& actor);
    // Actors in the order they were added.
    const std::vector<PxRigidActor*>& getActors() const { return m_Actors; }
    void removeActor(PxRigidActor& actor);
    // Pairs of shapes that touched at the end of the last step (triggers included).
    uint32_t getTouchingPairCount() const { return uint32_t(m_Touching.size()); }

    // Starts one step of dt seconds on the dispatcher; completion (may be null) runs and is released after it.
    // A second simulate before fetchResults is refused with a report.
    void simulate(float dt, PxBaseTask* completion = nullptr);
    // Whether the step is done; with block, waits for it. True at once when no step is pending.
    bool fetchResults(bool block);
    uint64_t getStepCount() const { return m_StepCount; }
    btDiscreteDynamicsWorld& getWorld() const { return *m_World; }
    void release();

    // For actors and shapes: Bullet's objects in and out of the world, a shape gone from the reports.
    void addToWorld(PxRigidActor& actor);
    void removeFromWorld(PxRigidActor& actor);
    void shapeRemoved(PxShape& shape);
    // The pair filter for two shapes that Bullet is about to collide.
    bool allowPair(PxShape& a, PxShape& b);

private:
    friend class PxPhysics;
    struct StepTask;
    struct BulletWorld;
    PxScene(PxPhysics& physics, const PxSceneDesc& desc);
    void runStep();
    void collectReports();
    void deliverReports();

    struct PairKey
    {
        PxShape* a;
        PxShape* b;
        bool operator==(const PairKey&) const = default;
        bool operator<(const PairKey& other) const
        {
            return std::less<const PxShape*>()(a, other.a) || (a == other.a && std::less<const PxShape*>()(b, other.b));
        }
    };
    struct PairKeyHash
    {
        size_t operator()(const PairKey& k) const noexcept
        {
            return std::hash<const void*>()(k.a) ^ (std::hash<const void*>()(k.b) * 31u);
        }
    };
    struct FilterEntry
    {
        uint32_t revisionA;
        uint32_t revisionB;
        PxPairFlags flags;
        bool keep;
    };
    struct Touch
    {
        PxPairFlags flags;
        bool trigger;
    };

    PxPhysics* m_Physics;
    std::unique_ptr<BulletWorld> m_Bullet;
    btDiscreteDynamicsWorld* m_World = nullptr;
    PxSimulationFilterShader m_FilterShader;
    PxCpuDispatcher* m_Dispatcher;
    PxSimulationEventCallback* m_EventCallback;
    uint32_t m_Flags;
    float m_BounceThreshold;
    uint32_t m_ActorCounts[3] = {0, 0, 0};
    std::vector<PxRigidActor*> m_Actors;
    std::unordered_map<PairKey, FilterEntry, PairKeyHash> m_FilterCache;
    // The pairs touching after the last step and after this one, sorted by key: a step's diff is a merge of sorted
    // arrays that keep their room, not hash-map nodes made and freed every step.
    std::vector<std::pair<PairKey, Touch>> m_Touching;
    std::vector<std::pair<PairKey, Touch>> m_NowTouching;
    struct FoundPair
    {
        PairKey key;
        const btPersistentManifold* manifold;
        bool swapped;
        bool repeated;  // a later manifold of a pair already found, or a pair the filter dropped
        bool wasTouching;
        Touch touch;
    };
    std::vector<FoundPair> m_Found;
    std::vector<uint32_t> m_FoundOrder;
    std::vector<std::pair<PairKey, Touch>> m_Lost;
    std::vector<PxContactPair> m_ContactPairs;
    std::vector<PxContactPoint> m_ContactPoints;
    std::vector<PxTriggerPair> m_TriggerPairs;

    std::mutex m_StepMutex;
    std::condition_variable m_StepDone;
    bool m_StepPending = false;
    bool m_StepRunning = false;
    float m_StepLength = 0.0f;
    PxBaseTask* m_Completion = nullptr;
    uint64_t m_StepCount = 0;
};
}  // namespace physx
