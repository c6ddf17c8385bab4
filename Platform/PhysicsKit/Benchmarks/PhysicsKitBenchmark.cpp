// The kit's costs over bare Bullet: an all-hits ray into 1,000 static boxes through the filtered query against
// rayTest with a plain counting callback on the same world and rays; and a step of 200 stacked bodies with the
// pair filter and reports against stepSimulation of an equal plain world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitQuery.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Platform/PhysicsKit/Tests/PhysicsKitTestHost.h"

namespace
{
using namespace physx;

PxTransform At(float x, float y, float z)
{
    PxTransform t;
    t.p = PxVec3(x, y, z);
    return t;
}

// Runs each task on the thread that submits it, so the kit's work is timed without thread
// hand-over. The task is released only after it has run and is not touched again.
struct InlineDispatcher final : PxCpuDispatcher
{
    void submitTask(PxBaseTask& task) override
    {
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 1; }
};

// Ignores its inputs and gives each pair the same flags: solve it, and report found, persisting
// and lost touches with contact points. The timed step thus carries the full cost of reporting.
PxFilterFlags ReportEverything(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData, PxPairFlags& flags, const void*, uint32_t)
{
    flags = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT | eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_PERSISTS | eNOTIFY_TOUCH_LOST | eNOTIFY_CONTACT_POINTS;
    return eDEFAULT;
}

// Adds up pairs, not contact points. A plain counter is enough because the dispatcher runs tasks
// inline.
struct CountReports final : PxSimulationEventCallback
{
    uint64_t pairs = 0;
    void onContact(const PxContactPair*, uint32_t count, const PxContactPoint*) override { pairs += count; }
    void onTrigger(const PxTriggerPair*, uint32_t count) override { pairs += count; }
};

// Answers with a touch and never a block, so no hit ends the ray early. The distance test costs a
// callback per hit but drops nothing here, since the rays start outside the boxes.
struct KeepAll final : PxQueryFilterCallback
{
    PxQueryHitType preFilter(const PxShape&, const PxRigidActor&) override { return PxQueryHitType::eTOUCH; }
    PxQueryHitType postFilter(const PxRaycastHit& hit) override { return hit.distance > 0.0f ? PxQueryHitType::eTOUCH : PxQueryHitType::eNONE; }
};

struct CountTouches final : PxRaycastCallback
{
    uint64_t touches = 0;
    void onTouch(const PxRaycastHit&) override { ++touches; }
};

// A 10 x 10 x 10 grid of unit boxes two metres apart, in a kit scene (and so in its Bullet world).
struct BoxField
{
    // Declared first and so destroyed last: the destructor body releases the actors and the scene
    // while the host and the dispatcher still exist.
    KitHost host;
    InlineDispatcher dispatcher;
    PxScene* scene = nullptr;
    std::vector<PxRigidActor*> actors;
    std::vector<std::pair<PxVec3, PxVec3>> rays;
    BoxField()
    {
        PxSceneDesc desc;
        desc.filterShader = &ReportEverything;
        desc.cpuDispatcher = &dispatcher;
        scene = host.physics->createScene(desc);
        PxMaterial* material = host.physics->createMaterial(0.5f, 0.5f, 0.0f);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                for (int z = 0; z < 10; ++z)
                {
                    PxRigidStatic* box = host.physics->createRigidStatic(At(2.0f * x, 2.0f * y, 2.0f * z));
                    box->createShape(PxGeometryHolder::Box(PxVec3(0.5f, 0.5f, 0.5f)), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
                    scene->addActor(*box);
                    actors.push_back(box);
                }
        // Ray i runs along x through the row at y = 2 * (i % 10), z = 2 * (i / 10). For i = 37
        // that is y = 14, z = 6. Each ray starts at x = -5 and passes through all ten boxes of its
        // row, whose last face is at x = 18.5, well within the length of 100.
        for (int i = 0; i < 64; ++i)
            rays.push_back({PxVec3(-5.0f, 2.0f * float(i % 10), 2.0f * float((i / 10) % 10)), PxVec3(1.0f, 0.0f, 0.0f)});
    }
    ~BoxField()
    {
        // Actors go before the scene that holds them.
        for (PxRigidActor* actor : actors)
            actor->release();
        scene->release();
    }
};

void KitRaycastAll(benchmark::State& state)
{
    // Building the field stays outside the timed loop.
    BoxField field;
    KeepAll filter;
    CountTouches touches;
    for (auto _ : state)
        for (const auto& [origin, direction] : field.rays)
            PxRaycastAll(*field.scene, origin, direction, 100.0f, filter, touches);
    // Using the total keeps the compiler from discarding the queries as dead work.
    benchmark::DoNotOptimize(touches.touches);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(field.rays.size()));
}
BENCHMARK(KitRaycastAll);

// Counts hits without shortening the ray. Bullet takes the returned value as the new limit for
// further hits; m_closestHitFraction starts at 1 and is never changed here, so the whole ray stays
// open. For the same reason one object can serve all the rays.
struct PlainCount final : btCollisionWorld::RayResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override
    {
        ++hits;
        return m_closestHitFraction;
    }
    uint64_t hits = 0;
};

void BulletRayTest(benchmark::State& state)
{
    BoxField field;
    PlainCount count;
    // The Bullet world inside the kit scene, so both benchmarks query the same boxes.
    btDiscreteDynamicsWorld& world = field.scene->getWorld();
    for (auto _ : state)
        for (const auto& [origin, direction] : field.rays)
        {
            const btVector3 from(origin.x, origin.y, origin.z);
            // The end point is 100 along the direction, matching the distance given to the kit's
            // query.
            world.rayTest(from, from + btVector3(direction.x, direction.y, direction.z) * 100.0f, count);
        }
    benchmark::DoNotOptimize(count.hits);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(field.rays.size()));
}
BENCHMARK(BulletRayTest);

// Shared by both step benchmarks so that their worlds keep the same number of bodies.
constexpr int kStacked = 200;

// 20 columns of 10 boxes on a ground, left to settle for a second before timing.
void KitStepWithReports(benchmark::State& state)
{
    KitHost host;
    InlineDispatcher dispatcher;
    CountReports reports;
    PxSceneDesc desc;
    desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
    desc.filterShader = &ReportEverything;
    desc.cpuDispatcher = &dispatcher;
    desc.simulationEventCallback = &reports;
    PxScene* scene = host.physics->createScene(desc);
    PxMaterial* material = host.physics->createMaterial(0.5f, 0.5f, 0.0f);
    std::vector<PxRigidActor*> actors;
    // Centre at -0.5 with half height 0.5 puts the top of the ground at y = 0, where the lowest
    // boxes rest.
    PxRigidStatic* ground = host.physics->createRigidStatic(At(0.0f, -0.5f, 0.0f));
    ground->createShape(PxGeometryHolder::Box(PxVec3(50.0f, 0.5f, 50.0f)), *material, eSIMULATION_SHAPE);
    scene->addActor(*ground);
    actors.push_back(ground);
    for (int i = 0; i < kStacked; ++i)
    {
        // Ten bodies per column, touching face to face: i = 37 is at x = 6, y = 7.5.
        PxRigidDynamic* body = host.physics->createRigidDynamic(At(2.0f * float(i / 10), 0.5f + float(i % 10), 0.0f));
        body->createShape(PxGeometryHolder::Box(PxVec3(0.5f, 0.5f, 0.5f)), *material, eSIMULATION_SHAPE);
        // Comes after the shape is created, since inertia depends on the shape as well as the
        // mass.
        body->setMassAndUpdateInertia(1.0f, nullptr);
        scene->addActor(*body);
        actors.push_back(body);
    }
    // 50 steps of 0.02 s make one second.
    for (int i = 0; i < 50; ++i)
    {
        scene->simulate(0.02f);
        scene->fetchResults(true);
    }
    for (auto _ : state)
    {
        scene->simulate(0.02f);
        // Waits for the step to finish, so each iteration times a complete step and the next
        // simulate starts after it.
        scene->fetchResults(true);
    }
    benchmark::DoNotOptimize(reports.pairs);
    for (PxRigidActor* actor : actors)
        actor->release();
    scene->release();
}
BENCHMARK(KitStepWithReports)->Unit(benchmark::kMicrosecond);

void BulletStepSimulation(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declared after the four objects it points to, so it is destroyed before them.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    btBoxShape groundShape(btVector3(50.0f, 0.5f, 50.0f));
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    world.addCollisionObject(&ground);
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    // For a unit cube of mass 1 this gives 1/6 about each axis. The result is shared by all the
    // bodies, which also share one shape.
    boxShape.calculateLocalInertia(1.0f, inertia);
    std::vector<btRigidBody*> bodies;
    for (int i = 0; i < kStacked; ++i)
    {
        btRigidBody* body = new btRigidBody(1.0f, nullptr, &boxShape, inertia);
        // There is no motion state to supply a start position, so the transform is set directly,
        // before the world takes the body in.
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(2.0f * float(i / 10), 0.5f + float(i % 10), 0.0f)));
        world.addRigidBody(body);
        bodies.push_back(body);
    }
    // Zero substeps make Bullet advance by exactly the time passed in, one step per call, with no
    // leftover time carried over. That matches one simulate of 0.02 s.
    for (int i = 0; i < 50; ++i)
        world.stepSimulation(0.02f, 0, 0.02f);
    for (auto _ : state)
        world.stepSimulation(0.02f, 0, 0.02f);
    // Bodies must leave the world before they are deleted, as it keeps plain pointers to them.
    for (btRigidBody* body : bodies)
    {
        world.removeRigidBody(body);
        delete body;
    }
    // The ground and the shapes are declared after the world and die before it, so the ground is
    // taken out while it is still valid.
    world.removeCollisionObject(&ground);
}
BENCHMARK(BulletStepSimulation)->Unit(benchmark::kMicrosecond);
}  // namespace
