#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include <btBulletDynamicsCommon.h>
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"

namespace physx
{
// Bullet's world and the parts it borrows, owned together and destroyed world first.
struct PxScene::BulletWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

struct PxScene::StepTask final : PxBaseTask
{
    PxScene* scene = nullptr;
    void run() override { scene->runStep(); }
    void release() override { delete this; }
    const char* getName() const override { return "PxScene.simulate"; }
};

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(&physics), m_Bullet(std::make_unique<BulletWorld>()), m_World(&m_Bullet->world), m_FilterShader(desc.filterShader),
      m_Dispatcher(desc.cpuDispatcher), m_EventCallback(desc.simulationEventCallback), m_Flags(desc.flags),
      m_BounceThreshold(desc.bounceThresholdVelocity)
{
    setGravity(desc.gravity);
}

PxScene::~PxScene()
{
    fetchResults(true);
}

void PxScene::setGravity(const PxVec3& gravity)
{
    m_World->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
}

PxVec3 PxScene::getGravity() const
{
    const btVector3 g = m_World->getGravity();
    return PxVec3(g.x(), g.y(), g.z());
}

void PxScene::setBounceThresholdVelocity(float value)
{
    if (!(value > 0.0f))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxScene::setBounceThresholdVelocity: the value must be positive");
        return;
    }
    m_BounceThreshold = value;
}

uint32_t PxScene::getNbActors(PxActorKind kind) const
{
    const uint32_t index = uint32_t(kind);
    return index < 3 ? m_ActorCounts[index] : 0;
}

void PxScene::simulate(float dt, PxBaseTask* completion)
{
    {
        std::lock_guard<std::mutex> lock(m_StepMutex);
        if (m_StepPending)
        {
            PxReportError(eINVALID_OPERATION, __FILE__, __LINE__, "PxScene::simulate: a step is still pending; call fetchResults first");
            return;
        }
        if (!(dt > 0.0f))
        {
            PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxScene::simulate: the step length must be positive");
            return;
        }
        m_StepPending = true;
        m_StepRunning = true;
        m_StepLength = dt;
        m_Completion = completion;
    }
    StepTask* task = new StepTask;
    task->scene = this;
    m_Dispatcher->submitTask(*task);
}

void PxScene::runStep()
{
    // One fixed step of the given length: the host's fixed clock already decides when a step is due.
    m_World->stepSimulation(m_StepLength, 0, m_StepLength);
    PxBaseTask* completion = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_StepMutex);
        completion = m_Completion;
        m_Completion = nullptr;
        ++m_StepCount;
    }
    if (completion != nullptr)
    {
        completion->run();
        completion->release();
    }
    {
        std::lock_guard<std::mutex> lock(m_StepMutex);
        m_StepRunning = false;
    }
    m_StepDone.notify_all();
}

bool PxScene::fetchResults(bool block)
{
    std::unique_lock<std::mutex> lock(m_StepMutex);
    if (!m_StepPending)
        return true;
    if (m_StepRunning && !block)
        return false;
    m_StepDone.wait(lock, [this] { return !m_StepRunning; });
    m_StepPending = false;
    return true;
}

void PxScene::release()
{
    delete this;
}
}  // namespace physx
