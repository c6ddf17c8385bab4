/*
 * Checks that the kit refuses a second, mismatched or switched-off foundation, returns its memory,
 * keeps old values when given bad ones and runs one scene step at a time. Tests that need a live
 * kit build a KitHost, which creates the foundation and physics object and releases them when the
 * test ends. Refusals are read back from recorded error reports, so an expected count includes the
 * reports made earlier in the same test.
 */
#include <gtest/gtest.h>
#include <thread>
#include "Platform/PhysicsKit/Tests/PhysicsKitTestHost.h"

using namespace physx;

namespace
{
TEST(PhysicsKitFoundation, OneFoundationPerProcessAndRefusalsReportTheirReason)
{
    KitHost host;
    ASSERT_NE(nullptr, host.foundation);
    EXPECT_EQ(host.foundation, PxGetFoundation());

    CountingKitAllocator otherAllocator;
    RecordingKitErrors otherErrors;
    // The refused call reports to the callback passed with it, so the reason lands in otherErrors
    // and not in the host's list.
    EXPECT_EQ(nullptr, PxCreateFoundation(kPxKitVersion, otherAllocator, otherErrors));
    ASSERT_EQ(1u, otherErrors.reports.size());
    EXPECT_EQ(eINVALID_OPERATION, otherErrors.reports[0].code);
    EXPECT_EQ(nullptr, PxCreatePhysics(kPxKitVersion, *host.foundation, PxTolerancesScale()));
}

TEST(PhysicsKitFoundation, RefusedOrMismatchedFoundationIsNull)
{
    struct Case
    {
        uint32_t version;
        bool refuse;
    };
    // Each case has a single reason to fail: a version one too high, or the right version with the
    // refusal switch on. There is no KitHost here, because a living foundation would be a reason
    // of its own.
    for (const Case& c : {Case{kPxKitVersion + 1, false}, Case{kPxKitVersion, true}})
    {
        CountingKitAllocator allocator;
        RecordingKitErrors errors;
        PxRefuseFoundationForTests(c.refuse);
        EXPECT_EQ(nullptr, PxCreateFoundation(c.version, allocator, errors));
        PxRefuseFoundationForTests(false);
        EXPECT_EQ(1u, errors.reports.size());
        EXPECT_EQ(nullptr, PxGetFoundation());
    }
}

TEST(PhysicsKitFoundation, BulletAllocatesThroughTheHostWhileTheFoundationLives)
{
    long allocations = 0;
    long frees = 0;
    {
        KitHost host;
        PxScene* scene = host.NewScene();
        ASSERT_NE(nullptr, scene);
        EXPECT_GT(host.foundation->getLiveAllocationCount(), 0u);
        scene->release();
        EXPECT_EQ(0u, host.foundation->getLiveAllocationCount());
        host.physics->release();
        // ~KitHost releases physics unless it is null, so clearing the pointer prevents a second
        // release. The counters are copied out because the allocator dies with the host at the end
        // of this block.
        host.physics = nullptr;
        allocations = host.allocator.allocations;
        frees = host.allocator.frees;
    }
    EXPECT_GT(allocations, 0);
    EXPECT_EQ(allocations, frees);
}

TEST(PhysicsKitFoundation, InvalidParametersReportWithTheKitsFileAndLine)
{
    KitHost host;
    PxMaterial* material = host.physics->createMaterial(0.5f, 0.5f, 0.2f);
    ASSERT_NE(nullptr, material);
    material->setRestitution(1.5f);
    material->setStaticFriction(-1.0f);
    EXPECT_FLOAT_EQ(0.2f, material->getRestitution());
    EXPECT_FLOAT_EQ(0.5f, material->getStaticFriction());
    ASSERT_EQ(2u, host.errors.reports.size());
    for (const KitReport& report : host.errors.reports)
    {
        EXPECT_EQ(eINVALID_PARAMETER, report.code);
        EXPECT_NE(std::string::npos, report.file.find("PhysicsKitMaterial.cpp"));
        EXPECT_GT(report.line, 0);
    }
    EXPECT_EQ(nullptr, host.physics->createMaterial(-1.0f, 0.0f, 0.0f));
}

TEST(PhysicsKitFoundation, CombineModesTakeTheHigherMode)
{
    struct Case
    {
        PxCombineMode a;
        PxCombineMode b;
        float expected;
    };
    // With values 0.2 and 0.8 each mode gives a different result: average 0.5, minimum 0.2,
    // product 0.16, maximum 0.8. The result therefore shows which mode won, whichever side it came
    // from.
    const Case cases[] = {
        {PxCombineMode::eAVERAGE, PxCombineMode::eAVERAGE, 0.5f}, {PxCombineMode::eMIN, PxCombineMode::eAVERAGE, 0.2f},
        {PxCombineMode::eAVERAGE, PxCombineMode::eMULTIPLY, 0.16f}, {PxCombineMode::eMAX, PxCombineMode::eMIN, 0.8f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, PxCombineMaterialValues(0.2f, c.a, 0.8f, c.b));
}

TEST(PhysicsKitScene, StepsOnTheDispatcherAndRefusesOverlappingSteps)
{
    KitHost host;
    PxScene* scene = host.NewScene();
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(PxVec3(0.0f, -9.81f, 0.0f), scene->getGravity());

    struct Completion final : PxBaseTask
    {
        std::thread::id ranOn;
        bool released = false;
        void run() override { ranOn = std::this_thread::get_id(); }
        void release() override { released = true; }
        const char* getName() const override { return "completion"; }
    } completion;
    scene->simulate(0.02f, &completion);
    // No fetchResults has ended the first step yet, so this call is refused with a report and the
    // step count stays at 1.
    scene->simulate(0.02f);
    EXPECT_TRUE(scene->fetchResults(true));
    // The completion's plain fields are written on a dispatcher thread, so they are read only
    // after the blocking fetchResults.
    EXPECT_TRUE(completion.released);
    EXPECT_NE(std::this_thread::get_id(), completion.ranOn);
    EXPECT_EQ(1u, scene->getStepCount());
    ASSERT_EQ(1u, host.errors.reports.size());
    EXPECT_EQ(eINVALID_OPERATION, host.errors.reports[0].code);
    EXPECT_TRUE(scene->fetchResults(false));

    scene->simulate(0.0f);
    EXPECT_EQ(1u, scene->getStepCount());
    scene->setBounceThresholdVelocity(-1.0f);
    EXPECT_FLOAT_EQ(2.0f, scene->getBounceThresholdVelocity());
    // One report each for the overlapping step, the zero-length step and the negative threshold.
    EXPECT_EQ(3u, host.errors.reports.size());
    scene->release();
}

TEST(PhysicsKitScene, DescriptionWithoutShaderOrDispatcherIsRefused)
{
    KitHost host;
    PxSceneDesc desc;
    // Each description lacks one thing only: first the shader, then the dispatcher.
    desc.cpuDispatcher = &host.dispatcher;
    EXPECT_EQ(nullptr, host.physics->createScene(desc));
    desc.cpuDispatcher = nullptr;
    desc.filterShader = &KeepEveryPair;
    EXPECT_EQ(nullptr, host.physics->createScene(desc));
    EXPECT_EQ(2u, host.errors.reports.size());
}
}  // namespace
