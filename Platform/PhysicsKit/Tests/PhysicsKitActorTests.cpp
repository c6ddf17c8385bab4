/*
 * Runs the kit through its public calls, from creating actors to stepping a scene, and checks the
 * motion and reports that come out. The fixture owns a scene whose filter shader asks for all
 * touch reports and whose event callback writes them to a recorder stamped with the step number.
 * Tests add bodies, step at 0.02 s and compare with values worked out by hand. Actors handed to
 * the fixture's list are released at teardown before the scene; tests that build scenes of their
 * own release them in the same order.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitCooking.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/PhysicsKitQuery.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Platform/PhysicsKit/Tests/PhysicsKitTestHost.h"

using namespace physx;

namespace
{
// Filter data word0 = layer: layers 1 and 2 never meet; every pair asks for every report.
PxFilterFlags LayerShader(PxFilterObjectAttributes a, PxFilterData da, PxFilterObjectAttributes b, PxFilterData db, PxPairFlags& flags,
                          const void*, uint32_t)
{
    // Cleared first, so a suppressed pair leaves with no flags at all.
    flags = 0;
    if ((da.word0 == 1 && db.word0 == 2) || (da.word0 == 2 && db.word0 == 1))
        return eSUPPRESS;
    // One trigger is enough, on either side of the pair. Such a pair is still detected and
    // reported but lacks eSOLVE_CONTACT, so it is not pushed apart.
    const bool trigger = ((a | b) & kPxFilterObjectTrigger) != 0;
    flags = (trigger ? 0u : uint32_t(eSOLVE_CONTACT)) | eDETECT_DISCRETE_CONTACT | eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_LOST |
            eNOTIFY_TOUCH_PERSISTS | eNOTIFY_CONTACT_POINTS;
    return eDEFAULT;
}

// Copies each report into plain records that a test can read after stepping, when the arrays
// passed to the callbacks need no longer exist.
struct Recorder final : PxSimulationEventCallback
{
    // One record serves both kinds of report. For a trigger, a is the trigger shape, b the other
    // one, and points and normal stay zero.
    struct Event
    {
        uint64_t step;
        uint32_t events;
        PxShape* a;
        PxShape* b;
        uint32_t points;
        PxVec3 normal;
    };
    std::vector<Event> contacts;
    std::vector<Event> triggers;
    // Raised by KitWorld::Step before each simulate call, so the first step's events carry 1.
    uint64_t step = 0;
    void onContact(const PxContactPair* pairs, uint32_t count, const PxContactPoint* points) override
    {
        // The normal is that of the pair's first point. It is read only when the pair has points,
        // because firstPoint indexes nothing otherwise.
        for (uint32_t i = 0; i < count; ++i)
            contacts.push_back({step, pairs[i].events, pairs[i].shapes[0], pairs[i].shapes[1], pairs[i].pointCount,
                                pairs[i].pointCount != 0 ? points[pairs[i].firstPoint].normal : PxVec3()});
    }
    void onTrigger(const PxTriggerPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            triggers.push_back({step, pairs[i].status, pairs[i].triggerShape, pairs[i].otherShape, 0, PxVec3()});
    }
};

// Fixture with one scene, one material of friction 0.5 without restitution, and helpers for the
// common bodies. The host is declared first and so destroyed last, after the recorder and the
// actor list.
class KitWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PxSceneDesc desc;
        desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
        desc.filterShader = &LayerShader;
        desc.cpuDispatcher = &host.dispatcher;
        desc.simulationEventCallback = &recorder;
        scene = host.physics->createScene(desc);
        material = host.physics->createMaterial(0.5f, 0.5f, 0.0f);
    }
    // Actors leave before the scene they were added to. Only those in the list are released, so a
    // test that creates an actor by hand has to push it there.
    void TearDown() override
    {
        for (PxRigidActor* actor : actors)
            actor->release();
        scene->release();
    }
    // The centre at -0.5 and the half height of 0.5 put the top face at y = 0, so a unit cube at
    // rest has its centre at 0.5.
    PxRigidStatic* Ground(uint32_t layer = 0)
    {
        PxRigidStatic* ground = host.physics->createRigidStatic(Pose(0.0f, -0.5f, 0.0f));
        PxShape* shape = ground->createShape(PxGeometryHolder::Box(PxVec3(10.0f, 0.5f, 10.0f)), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
        PxFilterData data;
        data.word0 = layer;
        shape->setSimulationFilterData(data);
        scene->addActor(*ground);
        actors.push_back(ground);
        return ground;
    }
    // A unit cube of mass 1, with the height given for its centre. The filter record is written
    // before the actor joins the scene, so its first pairs already see the layer.
    PxRigidDynamic* Cube(float height, uint32_t layer = 0, float x = 0.0f, float z = 0.0f)
    {
        PxRigidDynamic* cube = host.physics->createRigidDynamic(Pose(x, height, z));
        PxShape* shape = cube->createShape(PxGeometryHolder::Box(PxVec3(0.5f, 0.5f, 0.5f)), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
        PxFilterData data;
        data.word0 = layer;
        shape->setSimulationFilterData(data);
        cube->setMass(1.0f);
        // A solid cube of mass 1 and edge 1 has the inertia (1 + 1) / 12 = 1/6 about each axis.
        cube->setMassSpaceInertiaTensor(PxVec3(1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f));
        scene->addActor(*cube);
        actors.push_back(cube);
        return cube;
    }
    // The rotation stays at the quaternion's default, the identity.
    static PxTransform Pose(float x, float y, float z)
    {
        PxTransform t;
        t.p = PxVec3(x, y, z);
        return t;
    }
    // Fetching with true waits for the step to finish, so events and poses are ready to read when
    // this returns.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            ++recorder.step;
            scene->simulate(0.02f);
            scene->fetchResults(true);
        }
    }

    KitHost host;
    Recorder recorder;
    PxScene* scene = nullptr;
    PxMaterial* material = nullptr;
    std::vector<PxRigidActor*> actors;
};

// The steps add up to one second, hence the speed of 9.81. The expected height is about 4.997,
// while the continuous formula gives 5.095; the tolerance of a millimetre tells the two apart.
TEST_F(KitWorld, FreeFallFollowsGravity)
{
    PxRigidDynamic* cube = Cube(10.0f);
    Step(50);
    // Semi-implicit Euler over 50 steps of 0.02 s: y = 10 - g dt^2 n(n+1)/2.
    const float expected = 10.0f - 9.81f * 0.02f * 0.02f * 50.0f * 51.0f / 2.0f;
    EXPECT_NEAR(expected, cube->getGlobalPose().p.y, 1e-3f);
    EXPECT_NEAR(-9.81f, cube->getLinearVelocity().y, 1e-3f);
    EXPECT_TRUE(recorder.contacts.empty());
}

TEST_F(KitWorld, LandingReportsFoundThenPersistsThenLostWithNormalsTowardsTheFirstShape)
{
    Ground();
    PxRigidDynamic* cube = Cube(2.0f);
    // The 1.5 m fall takes about 0.55 s, or 28 steps, which leaves the rest of the 60 for the cube
    // to settle and the touch to persist.
    Step(60);
    ASSERT_FALSE(recorder.contacts.empty());
    const Recorder::Event& first = recorder.contacts.front();
    EXPECT_EQ(uint32_t(eNOTIFY_TOUCH_FOUND), first.events);
    // The normal checked below comes from this event's first point, so it has meaning only when
    // there is one.
    EXPECT_GT(first.points, 0u);
    // The normal points from shapes[1] to shapes[0]: up when the cube is the first shape.
    const bool cubeFirst = first.a->getActor() == cube;
    EXPECT_NEAR(cubeFirst ? 1.0f : -1.0f, first.normal.y, 1e-3f);
    EXPECT_EQ(uint32_t(eNOTIFY_TOUCH_PERSISTS), recorder.contacts.back().events);
    EXPECT_NEAR(0.5f, cube->getGlobalPose().p.y, 0.03f);

    // At 8 m/s three steps lift the cube by about 0.46 m, enough to end the touch, and the lost
    // report is then the last one recorded.
    cube->setLinearVelocity(PxVec3(0.0f, 8.0f, 0.0f));
    Step(3);
    EXPECT_EQ(uint32_t(eNOTIFY_TOUCH_LOST), recorder.contacts.back().events);
    EXPECT_EQ(0u, scene->getTouchingPairCount());
}

// The world's contact pools are small; every contact beyond them is made on its own and behaves the same.
TEST_F(KitWorld, MoreRestingCubesThanTheContactPoolsHoldAllLandAndStay)
{
    Ground();
    std::vector<PxRigidDynamic*> cubes;
    // The grid holds 289 cubes. A spacing of 1.1 leaves 0.1 between unit cubes so that they do not
    // touch each other, and the outermost faces at 9.3 stay on the ground, which ends at 10.
    for (int row = 0; row < 17; ++row)
        for (int column = 0; column < 17; ++column)
            cubes.push_back(Cube(1.0f, 0, -8.8f + 1.1f * float(column), -8.8f + 1.1f * float(row)));
    Step(60);
    // Each cube touches the ground and nothing else, so pairs and cubes must match in number.
    EXPECT_EQ(cubes.size(), size_t(scene->getTouchingPairCount()));
    for (PxRigidDynamic* cube : cubes)
        EXPECT_NEAR(0.5f, cube->getGlobalPose().p.y, 0.03f);
}

// In 30 steps the cube falls about 1.82 m, from 1 to -0.82. Had the pair collided, it would have
// stopped at 0.5.
TEST_F(KitWorld, SuppressedPairsNeitherCollideNorReport)
{
    Ground(1);
    PxRigidDynamic* cube = Cube(1.0f, 2);
    Step(30);
    EXPECT_TRUE(recorder.contacts.empty());
    EXPECT_LT(cube->getGlobalPose().p.y, -0.5f);
}

// There is no ground here: the cube enters the zone when its centre passes 1.5 and leaves it at
// -1.5, then keeps falling.
TEST_F(KitWorld, TriggerShapesReportEnterAndLeaveWithoutPushing)
{
    PxRigidStatic* zone = host.physics->createRigidStatic(Pose(0.0f, 0.0f, 0.0f));
    PxShape* trigger = zone->createShape(PxGeometryHolder::Box(PxVec3(1.0f, 1.0f, 1.0f)), *material, eTRIGGER_SHAPE | eSCENE_QUERY_SHAPE);
    scene->addActor(*zone);
    actors.push_back(zone);
    EXPECT_EQ(0u, trigger->getFlags() & eSIMULATION_SHAPE);
    PxRigidDynamic* cube = Cube(3.0f);
    Step(100);
    // Exactly two events are expected although the shader also asks for persisting touches, so the
    // steps spent inside the zone must add no trigger reports.
    ASSERT_EQ(2u, recorder.triggers.size());
    EXPECT_EQ(uint32_t(eNOTIFY_TOUCH_FOUND), recorder.triggers[0].events);
    EXPECT_EQ(trigger, recorder.triggers[0].a);
    EXPECT_EQ(uint32_t(eNOTIFY_TOUCH_LOST), recorder.triggers[1].events);
    EXPECT_LT(recorder.triggers[0].step, recorder.triggers[1].step);
    EXPECT_LT(cube->getGlobalPose().p.y, -1.5f);
    // A trigger pair must not show up among the contacts as well.
    EXPECT_TRUE(recorder.contacts.empty());
}

TEST_F(KitWorld, ShapesOfOneDynamicActorMoveTogetherAroundTheCentreOfMass)
{
    PxRigidDynamic* body = host.physics->createRigidDynamic(Pose(0.0f, 5.0f, 0.0f));
    PxShape* left = body->createShape(PxGeometryHolder::Sphere(0.5f), *material, eSIMULATION_SHAPE);
    PxShape* right = body->createShape(PxGeometryHolder::Sphere(0.5f), *material, eSIMULATION_SHAPE);
    left->setLocalPose(Pose(-1.0f, 0.0f, 0.0f));
    right->setLocalPose(Pose(1.0f, 0.0f, 0.0f));
    PxTransform centre = Pose(1.0f, 0.0f, 0.0f);
    // The centre of mass now lies over the right sphere, at world (1, 5, 0), one metre from the
    // actor's origin.
    body->setCMassLocalPose(centre);
    scene->addActor(*body);
    actors.push_back(body);
    body->setAngularVelocity(PxVec3(0.0f, 0.0f, 1.0f));
    // Without gravity the centre of mass stays put, and the rotation alone accounts for the
    // origin's motion.
    scene->setGravity(PxVec3(0.0f, 0.0f, 0.0f));
    Step(1);
    // Spinning about the centre of mass at x = 1 moves the actor's origin around it.
    const PxTransform pose = body->getGlobalPose();
    // One step at 1 rad/s turns the body by 0.02 rad. The origin, at (-1, 0) from the centre,
    // moves to (-cos 0.02, -sin 0.02), which is about (0.0002, 4.98) in the world.
    EXPECT_NEAR(1.0f - std::cos(0.02f), pose.p.x, 1e-3f);
    EXPECT_NEAR(5.0f - std::sin(0.02f), pose.p.y, 1e-3f);
    EXPECT_EQ(2u, body->getNbShapes());
}

TEST_F(KitWorld, ShapeLimitAndInvalidGeometriesAreRefused)
{
    PxRigidStatic* actor = host.physics->createRigidStatic(Pose(0.0f, 0.0f, 0.0f));
    // Listed for release although it never joins the scene.
    actors.push_back(actor);
    // A box with a zero half extent and a sphere of NaN radius are both refused with a null shape,
    // and neither may count towards the limit tested next.
    EXPECT_EQ(nullptr, actor->createShape(PxGeometryHolder::Box(PxVec3(0.0f, 1.0f, 1.0f)), *material, eSIMULATION_SHAPE));
    EXPECT_EQ(nullptr, actor->createShape(PxGeometryHolder::Sphere(NAN), *material, eSIMULATION_SHAPE));
    // Moves the shape counter to one below the limit instead of creating that many shapes. The
    // next shape fits exactly and the one after it is refused.
    host.physics->adjustShapeCountForTests(int32_t(kPxMaxShapes) - 1);
    EXPECT_NE(nullptr, actor->createShape(PxGeometryHolder::Sphere(1.0f), *material, eSIMULATION_SHAPE));
    EXPECT_EQ(kPxMaxShapes, host.physics->getNbShapes());
    EXPECT_EQ(nullptr, actor->createShape(PxGeometryHolder::Sphere(1.0f), *material, eSIMULATION_SHAPE));
    // Takes the same amount back, so that the counter again matches the one real shape before
    // teardown releases it.
    host.physics->adjustShapeCountForTests(-(int32_t(kPxMaxShapes) - 1));
    // One report for each refusal: the flat box, the NaN sphere and the shape over the limit.
    EXPECT_EQ(3u, host.errors.reports.size());
}

// The target is 2 m away and must be reached exactly, with no tolerance. The second step is given
// no new target and must leave the body where it is, so no speed may linger from the first move.
TEST_F(KitWorld, KinematicTargetsAreReachedInOneStep)
{
    PxRigidDynamic* mover = Cube(0.5f);
    mover->setKinematic(true);
    scene->setGravity(PxVec3(0.0f, 0.0f, 0.0f));
    PxTransform target = Pose(2.0f, 0.5f, 0.0f);
    mover->setKinematicTarget(target);
    Step(1);
    EXPECT_EQ(PxVec3(2.0f, 0.5f, 0.0f), mover->getGlobalPose().p);
    Step(1);
    EXPECT_EQ(PxVec3(2.0f, 0.5f, 0.0f), mover->getGlobalPose().p);
}
}  // namespace

namespace
{
// A ball dropped from 2.5 m onto the ground: its upward speed just after the landing for these materials.
float BounceSpeed(KitHost& host, PxScene& scene, PxMaterial& ballMaterial, PxMaterial& groundMaterial, std::vector<PxRigidActor*>& actors)
{
    PxRigidStatic* ground = host.physics->createRigidStatic(PxTransform{PxVec3(0.0f, -0.5f, 0.0f), PxQuat()});
    ground->createShape(PxGeometryHolder::Box(PxVec3(10.0f, 0.5f, 10.0f)), groundMaterial, eSIMULATION_SHAPE);
    scene.addActor(*ground);
    actors.push_back(ground);
    PxRigidDynamic* ball = host.physics->createRigidDynamic(PxTransform{PxVec3(0.0f, 3.0f, 0.0f), PxQuat()});
    ball->createShape(PxGeometryHolder::Sphere(0.5f), ballMaterial, eSIMULATION_SHAPE);
    ball->setMass(1.0f);
    scene.addActor(*ball);
    actors.push_back(ball);
    // Starts below any speed the ball can reach in this drop. Falling speeds are negative, so the
    // maximum is the rebound, or about 0 if the ball stays down.
    float highest = -100.0f;
    // The 2.5 m drop ends after about 0.71 s at 7 m/s, near step 36, so the 1.2 s simulated
    // include the landing.
    for (int i = 0; i < 60; ++i)
    {
        scene.simulate(0.02f);
        scene.fetchResults(true);
        highest = std::max(highest, ball->getLinearVelocity().y);
    }
    return highest;
}
}  // namespace

// Restitution and friction come from the materials with their combine modes; slow approaches do not bounce.
TEST_F(KitWorld, MaterialsCombineIntoBounceAndFriction)
{
    PxMaterial* bouncy = host.physics->createMaterial(0.5f, 0.5f, 1.0f);
    PxMaterial* dull = host.physics->createMaterial(0.5f, 0.5f, 0.0f);
    PxMaterial* dullMin = host.physics->createMaterial(0.5f, 0.5f, 0.0f);
    dullMin->setRestitutionCombineMode(PxCombineMode::eMIN);
    PxMaterial* dullMax = host.physics->createMaterial(0.5f, 0.5f, 0.0f);
    dullMax->setRestitutionCombineMode(PxCombineMode::eMAX);
    // Landing at about 7 m/s: both bouncy, average 0.5 with a dull ground, nothing when the ground asks for the
    // minimum, all of it when it asks for the maximum.
    const struct
    {
        PxMaterial* ground;
        // The approach speed below which the scene is told not to bounce, passed on as
        // bounceThresholdVelocity.
        float threshold;
        // Open bounds on the highest upward speed. They are wide enough for step and solver error,
        // yet keep a full, a half and no bounce apart.
        float low, high;
    } cases[] = {
        {bouncy, 2.0f, 6.0f, 7.5f},
        {dull, 2.0f, 2.8f, 4.5f},
        {dullMin, 2.0f, -1.0f, 0.5f},
        {dullMax, 2.0f, 6.0f, 7.5f},
        {bouncy, 10.0f, -1.0f, 0.5f},  // slower than the bounce threshold
    };
    // Each case gets a scene of its own, since the threshold is set in the scene's description.
    // The ball is always the bouncy material and only the ground varies.
    for (const auto& c : cases)
    {
        std::vector<PxRigidActor*> own;
        PxSceneDesc desc;
        desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
        desc.filterShader = &LayerShader;
        desc.cpuDispatcher = &host.dispatcher;
        desc.bounceThresholdVelocity = c.threshold;
        PxScene* own_scene = host.physics->createScene(desc);
        const float speed = BounceSpeed(host, *own_scene, *bouncy, *c.ground, own);
        EXPECT_GT(speed, c.low) << c.threshold;
        EXPECT_LT(speed, c.high) << c.threshold;
        // Same order as the fixture's teardown: actors first, then their scene.
        for (PxRigidActor* actor : own)
            actor->release();
        own_scene->release();
    }

    // A box sliding at 5 m/s: without friction it keeps going, with a rough ground it stops.
    PxMaterial* ice = host.physics->createMaterial(0.0f, 0.0f, 0.0f);
    // The box below is rough, with friction 1. The minimum with ice is 0, whereas an average of
    // 0.5 would brake the box and fail the check.
    ice->setFrictionCombineMode(PxCombineMode::eMIN);
    PxMaterial* rough = host.physics->createMaterial(1.0f, 1.0f, 0.0f);
    for (PxMaterial* ground : {ice, rough})
    {
        PxSceneDesc desc;
        desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
        desc.filterShader = &LayerShader;
        desc.cpuDispatcher = &host.dispatcher;
        PxScene* own_scene = host.physics->createScene(desc);
        PxRigidStatic* floor = host.physics->createRigidStatic(PxTransform{PxVec3(0.0f, -0.5f, 0.0f), PxQuat()});
        floor->createShape(PxGeometryHolder::Box(PxVec3(50.0f, 0.5f, 50.0f)), *ground, eSIMULATION_SHAPE);
        own_scene->addActor(*floor);
        // The box starts with its lower face on the floor, so no drop disturbs the slide. It
        // covers at most about 5 m in the second simulated, far from the floor's edge at 50.
        PxRigidDynamic* box = host.physics->createRigidDynamic(PxTransform{PxVec3(0.0f, 0.5f, 0.0f), PxQuat()});
        box->createShape(PxGeometryHolder::Box(PxVec3(0.5f, 0.5f, 0.5f)), *rough, eSIMULATION_SHAPE);
        box->setMass(1.0f);
        box->setMassSpaceInertiaTensor(PxVec3(1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f));
        own_scene->addActor(*box);
        box->setLinearVelocity(PxVec3(5.0f, 0.0f, 0.0f));
        for (int i = 0; i < 50; ++i)
        {
            own_scene->simulate(0.02f);
            own_scene->fetchResults(true);
        }
        if (ground == ice)
            EXPECT_GT(box->getLinearVelocity().x, 4.5f);
        else
            EXPECT_LT(box->getLinearVelocity().x, 0.5f);
        box->release();
        floor->release();
        own_scene->release();
    }
    // Released last, once the shapes that point at these materials are gone.
    for (PxMaterial* m : {bouncy, dull, dullMin, dullMax, ice, rough})
        m->release();
}

namespace
{

// The corners of a cube of edge 1 around the origin, so the hull has the size of the fixture's box
// cubes and the same resting height and inertia.
const PxVec3 kUnitCube[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                             {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
}  // namespace

// A hull cube falls onto a ground of two triangles scaled to 20 m: it rests on the plane, and the ground mesh lives
// while its shape does.
TEST_F(KitWorld, AHullCubeRestsOnAScaledTriangleMeshGround)
{
    PxCooking cooking;
    const PxVec3 quad[4] = {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}};
    // Both triangles are wound so that the cross product of second and first edge direction faces
    // up: for 0, 2, 1 it is (1, 0, 1) x (1, 0, 0) = (0, 1, 0).
    const uint16_t triangles[6] = {0, 2, 1, 0, 3, 2};
    PxTriangleMeshDesc groundDesc;
    groundDesc.points = {quad, sizeof(PxVec3), 4};
    // The 6 is the stride in bytes, three 16-bit indices per triangle, and the 2 is the number of
    // triangles.
    groundDesc.triangles = {triangles, 6, 2};
    groundDesc.flags = e16_BIT_INDICES;
    KitByteStream groundBytes;
    ASSERT_TRUE(cooking.cookTriangleMesh(groundDesc, groundBytes));
    PxTriangleMesh* groundMesh = host.physics->createTriangleMesh(groundBytes);
    ASSERT_NE(groundMesh, nullptr);
    PxRigidStatic* ground = host.physics->createRigidStatic(Pose(0.0f, 0.0f, 0.0f));
    ground->createShape(PxGeometryHolder::TriangleMesh(groundMesh, PxVec3(20.0f, 1.0f, 20.0f)), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
    // The shape took its own reference when it was made, so giving up the creator's brings the
    // count from 2 to 1 and the shape alone keeps the mesh.
    groundMesh->release();
    EXPECT_EQ(groundMesh->getReferenceCount(), 1u);
    scene->addActor(*ground);
    actors.push_back(ground);

    PxConvexMeshDesc hullDesc;
    hullDesc.points = {kUnitCube, sizeof(PxVec3), 8};
    KitByteStream hullBytes;
    ASSERT_TRUE(cooking.cookConvexMesh(hullDesc, hullBytes));
    PxConvexMesh* hull = host.physics->createConvexMesh(hullBytes);
    ASSERT_NE(hull, nullptr);
    // At x = 3 the cube's footprint stays clear of the diagonal x = z, so it lands within a single
    // triangle.
    PxRigidDynamic* cube = host.physics->createRigidDynamic(Pose(3.0f, 2.0f, 0.0f));
    cube->createShape(PxGeometryHolder::ConvexMesh(hull, PxVec3(1.0f, 1.0f, 1.0f)), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
    hull->release();
    cube->setMass(1.0f);
    cube->setMassSpaceInertiaTensor(PxVec3(1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f));
    scene->addActor(*cube);
    actors.push_back(cube);
    // Three seconds, of which the fall takes about 0.55, leave ample time for the hull to settle.
    Step(150);
    EXPECT_NEAR(cube->getGlobalPose().p.y, 0.5f, 0.03f);
    ASSERT_FALSE(recorder.contacts.empty());
}

namespace
{
// Accepts each shape in both filter stages, so the nearest hit decides the ray.
struct BlockEverything final : PxQueryFilterCallback
{
    PxQueryHitType preFilter(const PxShape&, const PxRigidActor&) override { return PxQueryHitType::eBLOCK; }
    PxQueryHitType postFilter(const PxRaycastHit&) override { return PxQueryHitType::eBLOCK; }
};
}  // namespace

// A ray on a triangle mesh names the source triangle (the degenerate one cooking dropped still counts); a ray on
// another shape of the same actor names that shape and no face.
TEST_F(KitWorld, ARayOnATriangleMeshNamesTheSourceTriangleAndItsShape)
{
    PxCooking cooking;
    const PxVec3 quad[4] = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 2.0f}};
    // The first triangle repeats corner 0 and has no area. The two real ones are therefore source
    // triangles 1 and 2, and would be 0 and 1 if the dropped one were not counted.
    const uint16_t triangles[9] = {0, 0, 1, 0, 2, 1, 0, 3, 2};
    PxTriangleMeshDesc desc;
    desc.points = {quad, sizeof(PxVec3), 4};
    desc.triangles = {triangles, 6, 3};
    desc.flags = e16_BIT_INDICES;
    KitByteStream bytes;
    ASSERT_TRUE(cooking.cookTriangleMesh(desc, bytes));
    PxTriangleMesh* mesh = host.physics->createTriangleMesh(bytes);
    ASSERT_NE(mesh, nullptr);
    PxRigidStatic* actor = host.physics->createRigidStatic(Pose(0.0f, 0.0f, 0.0f));
    PxShape* box = actor->createShape(PxGeometryHolder::Box(PxVec3(0.5f, 0.5f, 0.5f)), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
    PxShape* floor = actor->createShape(PxGeometryHolder::TriangleMesh(mesh, PxVec3(1.0f, 1.0f, 1.0f)), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
    mesh->release();
    // Moves the box to x from -3.5 to -2.5, away from the floor's 0 to 2, so each ray can meet
    // only one of the two shapes.
    box->setLocalPose(Pose(-3.0f, 0.0f, 0.0f));
    scene->addActor(*actor);
    actors.push_back(actor);
    BlockEverything filter;
    struct Case
    {
        PxVec3 origin;
        PxShape* shape;
        int32_t face;
    };
    // The floor's diagonal is x = z. The ray at (1.5, 0.5) falls on the side of corner 1, which is
    // triangle 1, and the one at (0.5, 1.5) on the side of corner 3, triangle 2. The box has no
    // faces to name and expects -1.
    for (const Case& c : {Case{PxVec3(1.5f, 5.0f, 0.5f), floor, 1}, Case{PxVec3(0.5f, 5.0f, 1.5f), floor, 2}, Case{PxVec3(-3.0f, 5.0f, 0.0f), box, -1}})
    {
        PxRaycastHit hit;
        ASSERT_TRUE(PxRaycastClosest(*scene, c.origin, PxVec3(0.0f, -1.0f, 0.0f), 10.0f, filter, hit));
        EXPECT_EQ(hit.shape, c.shape) << c.face;
        EXPECT_EQ(hit.faceIndex, c.face);
    }
}
