// The precompute and the solve against answers known without them: an analytic form factor, energy conservation in
// a closed box, an occluder that cuts an exchange, a probe inside a uniformly lit box; and bad precompute input
// (degenerate triangles, patches without area, overlapping systems) and an infinite light.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Platform/GIKit/Precompute/Tests/PrecomputedScene.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
using gi_test::AddQuad;
using gi_test::LoadedScene;
using gi_test::System;

// The share of what system `from` sends that system `to` receives: Σ over to's clusters of area × the weights of
// its links to `from`, over from's area.
float SystemFormFactor(const LoadedScene& scene, size_t from, size_t to)
{
    // Links are stored with the receiver: the transport is that of `to`, and its dependencies name
    // the senders, which is why the loop filters them by the ID of `from`.
    const Enlighten::SystemTransport& transport = scene.Transport(to);
    const auto& clusters = scene.Clusters(to);
    double received = 0.0, area = 0.0;
    for (size_t c = 0; c < clusters.size(); ++c)
        for (uint32_t l = transport.linkStart[c]; l < transport.linkStart[c + 1]; ++l)
        {
            const Enlighten::TransportLink& link = transport.links[l];
            if (transport.dependencies[link.dependency] == scene.systems[from]->system->GetId())
                received += double(clusters[c].area) * double(link.weight);
        }
    for (const auto& cluster : scene.Clusters(from))
        area += cluster.area;
    // A link weight is a share seen from the receiver. Weighting by the receiver's area and
    // dividing by the sender's turns it into the share of what the sender emits.
    return float(received / area);
}

// Two unit squares facing each other at z = 0 and z = 1. Systems are 9 texels wide, so the offsets
// 0 and 9 give them columns 0..8 and 9..17 without overlap.
std::vector<Enlighten::PrecomputeSystem> ParallelSquares()
{
    std::vector<Enlighten::PrecomputeSystem> squares{System(1, 0), System(2, 9)};
    AddQuad(squares[0], {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddQuad(squares[1], {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return squares;
}

TEST(GIRadiosityKnownAnswers, TwoParallelUnitSquaresAtDistanceOneShareTheAnalyticFormFactor)
{
    LoadedScene scene;
    ASSERT_TRUE(scene.Load(ParallelSquares()));
    // With more than one cluster the factor is really summed over many links, not read from a
    // single one.
    ASSERT_GT(scene.Clusters(0).size(), 1u);
    // The squares are alike, so both directions must give the same factor; the tolerance is 2
    // percent, about 0.004.
    for (const auto& [from, to] : {std::pair<size_t, size_t>{0, 1}, {1, 0}})
        EXPECT_NEAR(SystemFormFactor(scene, from, to), 0.1998f, 0.1998f * 0.02f) << from << " to " << to;
}

TEST(GIRadiosityKnownAnswers, AnOccluderBetweenTwoPatchesCutsTheirExchangeToZero)
{
    std::vector<Enlighten::PrecomputeSystem> systems = ParallelSquares();
    systems.push_back(System(3, 18));
    // Spans -2..3 in x and y at half height, well past the unit squares, so it crosses each
    // straight line between them. It faces down, towards the lower square.
    AddQuad(systems[2], {-2, -2, 0.5f}, {5, 0, 0}, {0, 5, 0}, {0, 0, -1});
    LoadedScene scene;
    ASSERT_TRUE(scene.Load(systems));
    // Compared exactly: a blocked pair must add no weight at all, not merely a small one.
    EXPECT_EQ(SystemFormFactor(scene, 0, 1), 0.0f);
    EXPECT_EQ(SystemFormFactor(scene, 1, 0), 0.0f);
    // The light the lower square sends up now reaches the occluder.
    EXPECT_GT(SystemFormFactor(scene, 0, 2), 0.9f);
}

TEST(GIRadiosityKnownAnswers, AClosedBoxWithOneEmissiveFaceConservesEnergyAtHalfAlbedo)
{
    LoadedScene scene;
    ASSERT_TRUE(scene.Load(gi_test::ClosedBox()));
    for (size_t s = 0; s < 6; ++s)
        scene.SetMaterial(s, 0.5f, s == 0 ? 1.0f : 0.0f);
    // A bounce scale below 1 would remove energy at each bounce and break the balance checked
    // below.
    scene.Solve({}, 1.0f);
    ASSERT_TRUE(scene.solver.IsConverged());
    // Every cluster absorbs (1 - albedo) of what reaches it; in a closed box that is all the emitter gives.
    const std::vector<float>& h = scene.solver.GetIndirect();
    const std::vector<float>& area = scene.solver.GetArea();
    double absorbed = 0.0, emitted = 0.0;
    // Reading red alone is enough, as SetMaterial gives the three channels the same value. The 0.5
    // is 1 - albedo.
    for (size_t i = 0; i < area.size(); ++i)
        absorbed += double(area[i]) * 0.5 * double(h[i * 3]);
    for (const auto& cluster : scene.Clusters(0))
        emitted += double(cluster.area) * 1.0;
    EXPECT_NEAR(absorbed / emitted, 1.0, 0.01);
    for (float v : scene.solver.GetRadiosity())
        EXPECT_TRUE(std::isfinite(v));
}

TEST(GIRadiosityKnownAnswers, AProbeInAUniformlyLitClosedBoxSeesItsRadianceInL0AndNothingInL1)
{
    LoadedScene scene;
    Enlighten::PrecomputeProbeSet probes;
    std::memset(probes.id.bytes, 9, 16);
    // One probe at the centre and one away from it: in a uniformly lit box the position must not
    // matter.
    probes.positions = {{0.5f, 0.5f, 0.5f}, {0.3f, 0.6f, 0.45f}};
    ASSERT_TRUE(scene.Load(gi_test::ClosedBox(), {probes}));
    // With albedo 0 nothing is reflected, so the radiosity of each wall is exactly its emission,
    // 0.75.
    for (size_t s = 0; s < 6; ++s)
        scene.SetMaterial(s, 0.0f, 0.75f);
    Enlighten::RadProbeSetCore core;
    // The record is filled by hand in the layout its readers expect: the ID in bytes 0..15 and the
    // probe count at byte 16.
    std::memset(core.m_MetaData, 9, 16);
    const int32_t count = 2;
    std::memcpy(core.m_MetaData + 16, &count, 4);
    core.m_Blocks[0] = gi_test::BlockOf(Enlighten::kProbeVisibilityBlockType, scene.result.probeSets[0]);
    // The fill of -1 makes a coefficient that is never written fail the checks below.
    std::vector<float> output(27 * 2, -1.0f);
    Enlighten::BaseProbeSet probeSet(&core, output.data(), int32_t(output.size() * sizeof(float)));
    ASSERT_EQ(probeSet.GetVisibility().probeCount, 2);
    Enlighten::BaseProbeSet* sets[1] = {&probeSet};
    scene.solver.SetProbeSets(sets, 1);
    scene.Solve({}, 1.0f);
    // The solver writes the probe set's staging buffer, so the output array is checked after
    // PublishOutput and not before.
    scene.solver.WriteOutputs(nullptr);
    ASSERT_TRUE(probeSet.PublishOutput());
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 3; ++c)
        {
            const float* sh = &output[size_t(p) * 27 + size_t(c) * 9];
            // The directions' solid angles add up to 4π and the first basis constant is 1 / 4π, so
            // a uniform 0.75 comes out as 0.75.
            EXPECT_NEAR(sh[0], 0.75f, 0.75f * 0.01f) << "probe " << p << " channel " << c;
            // Coefficients 1 to 3 are linear in y, z and x, so equal light from opposite
            // directions cancels.
            for (int k = 1; k < 4; ++k)
                EXPECT_NEAR(sh[k], 0.0f, 0.01f) << "probe " << p << " channel " << c << " coefficient " << k;
        }
}

// Each case starts from the two parallel squares; spoil damages them, and warning is the full text
// of the one message expected.
struct BadInputCase
{
    const char* what;
    const char* warning;
    void (*spoil)(std::vector<Enlighten::PrecomputeSystem>&);
};

const BadInputCase kBadInput[] = {
    {"a degenerate triangle", "GI precompute: system 0: 2 degenerate triangles skipped",
     [](std::vector<Enlighten::PrecomputeSystem>& s) {
         // The first edge has no length, so corners coincide in both triangles of the quad, hence
         // 2 in the message.
         AddQuad(s[0], {0.2f, 0.2f, 0}, {0, 0, 0}, {0, 0.5f, 0}, {0, 0, 1});
     }},
    {"a patch without area", "GI precompute: system 1: 2 zero-area patches skipped",
     [](std::vector<Enlighten::PrecomputeSystem>& s) {
         Enlighten::PrecomputeSystem collapsed = System(7, 0);
         AddQuad(collapsed, {0, 0, 0.5f}, {0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, 1});
         // The triangles keep their area in space, but all their lightmap coordinates fall on one
         // point.
         for (Enlighten::PrecomputeTriangle& t : collapsed.triangles)
             for (auto& uv : t.uv)
                 uv[0] = uv[1] = 0.5f;
         // Just the triangles are moved into system 1; the ID and offset of the temporary system
         // are dropped.
         s[1].triangles.insert(s[1].triangles.end(), collapsed.triangles.begin(), collapsed.triangles.end());
     }},
    {"overlapping systems", "GI precompute: system 2 overlaps an earlier system or has no texels: skipped",
     [](std::vector<Enlighten::PrecomputeSystem>& s) {
         // Offset 4 and width 9 cover columns 4..12, which run into both squares' columns, 0..8
         // and 9..17.
         s.push_back(System(3, 4));
         AddQuad(s[2], {0, 0, 0.25f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
     }},
};

TEST(GIRadiosityKnownAnswers, BadPrecomputeInputIsSkippedWithOneWarningAndNeverGivesNaN)
{
    for (const BadInputCase& c : kBadInput)
    {
        std::vector<Enlighten::PrecomputeSystem> systems = ParallelSquares();
        c.spoil(systems);
        // Set up before Load, since that is where the precompute reports its warning.
        LogCapture log;
        LoadedScene scene;
        ASSERT_TRUE(scene.Load(systems)) << c.what;
        const std::vector<std::string> messages = log.Messages();
        EXPECT_EQ(1, scene.result.warnings) << c.what;
        ASSERT_EQ(1u, messages.size()) << c.what;
        EXPECT_EQ(c.warning, messages[0]) << c.what;
        for (size_t s = 0; s < systems.size(); ++s)
            scene.SetMaterial(s, 0.8f, s == 0 ? 1.0f : 0.0f);
        scene.Solve({}, 1.0f, 0.5f);
        for (float v : scene.solver.GetRadiosity())
            ASSERT_TRUE(std::isfinite(v)) << c.what;
        // Value 0 is the red of the first cluster of system 0, the emitter, so the good part of
        // the scene must still be lit.
        EXPECT_GT(scene.solver.GetRadiosity()[0], 0.0f) << c.what;
    }
}

TEST(GIRadiosityKnownAnswers, AnInfiniteLightIsClampedAndLoggedOnce)
{
    std::vector<Enlighten::PrecomputeSystem> square{ParallelSquares()[0]};
    LoadedScene scene;
    ASSERT_TRUE(scene.Load(square));
    scene.SetMaterial(0, 0.5f, 0.0f);
    Enlighten::InputLight sun;
    sun.type = Enlighten::kInputLightDirectional;
    sun.direction[0] = 0;
    sun.direction[1] = 0;
    sun.direction[2] = -1;
    // One channel for each case: infinite, not a number, and ordinary.
    sun.colour[0] = std::numeric_limits<float>::infinity();
    sun.colour[1] = std::numeric_limits<float>::quiet_NaN();
    sun.colour[2] = 1.0f;
    LogCapture log;
    scene.Solve({sun}, 0.9f);
    // The second solve with the same light raises the count to 2 but must not log again.
    scene.Solve({sun}, 0.9f);
    EXPECT_EQ(1u, log.Messages().size());
    EXPECT_EQ(2, scene.solver.GetClampedLightCount());
    const std::vector<float>& b = scene.solver.GetRadiosity();
    for (float v : b)
        ASSERT_TRUE(std::isfinite(v));
    // The square faces the light: its red is clamped, not lost; its green (NaN) is dark.
    EXPECT_GT(b[0], 1000.0f);
    EXPECT_EQ(b[1], 0.0f);
}
} // namespace
