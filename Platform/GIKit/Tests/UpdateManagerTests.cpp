// The kit layer's update manager: commands through its ring or at once, output texture formats, and the
// radiosity solve written through the systems' output textures and into probe sets.
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>
#include "Platform/GIKit/SolveData.h"
#include "Platform/GIKit/UpdateManager.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
// An output texture over a plain buffer that records how its rectangle was written.
class BufferTexture : public Enlighten::IGpuTexture, public Enlighten::IGpuTextureUpdater
{
public:
    // Four bytes a texel and rows without padding, so the pitch is width × 4 and a texel's byte
    // offset is simply its index × 4.
    BufferTexture(int32_t format, int32_t width, int32_t height) : pixels(size_t(width) * size_t(height) * 4, 0), m_Format(format), m_Pitch(width * 4) {}
    // Only sets a flag: the tests keep these textures on the stack, so nothing may be deleted
    // here.
    void Release() override { released = true; }
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return this; }
    void* GetTextureData() override { return pixels.data(); }
    int32_t GetRowPitch() const override { return m_Pitch; }
    int32_t GetFirstValue() const override { return 0; }
    int32_t GetSecondValue() const override { return 1; }
    // The two counters let a test see whether anything was written at all, and whether each begin
    // got its end.
    void BeginTextureUpdate() override { ++begun; }
    void OutputStateChanged() override {}
    void EndTextureUpdate() override { ++ended; }
    void OutputStateReset() override {}
    // AllocateSystemSolutionSpace asks this for the format it expects, so the constructor's format
    // decides whether a space is refused.
    bool IsFormatCompatible(int32_t format) const override { return format == m_Format; }

    // Reads one packed texel for DecodeRGB9E5; the memcpy avoids reading the byte buffer through a
    // uint32_t pointer.
    uint32_t Word(size_t texel) const
    {
        uint32_t word;
        std::memcpy(&word, pixels.data() + texel * 4, 4);
        return word;
    }

    std::vector<uint8_t> pixels;
    bool released = false;
    int begun = 0;
    int ended = 0;

private:
    int32_t m_Format;
    int32_t m_Pitch;
};

struct Records
{
    Enlighten::InputWorkspace workspace;
    Enlighten::PrecomputedVisibilityData visibility;
    Enlighten::RadSystemCore core;
    // The same byte fills all 16 identifier bytes of the workspace and the core, so both records
    // name one system. Width and height follow the core's identifier as 32-bit values at bytes 16
    // and 20.
    Records(uint8_t id, int32_t w, int32_t h)
    {
        std::memset(workspace.m_SystemId.bytes, id, 16);
        std::memset(core.m_MetaData, id, 16);
        std::memcpy(core.m_MetaData + 16, &w, 4);
        std::memcpy(core.m_MetaData + 20, &h, 4);
    }
};

// Without a worker thread each command has run by the time its call returns, so these tests read
// results without a flush.
Enlighten::UpdateManagerProperties Inline()
{
    Enlighten::UpdateManagerProperties properties;
    properties.m_RunCommandsInline = true;
    return properties;
}

TEST(GIKitTexels, RGB9E5KeepsValuesWithinItsPrecision)
{
    const float values[][3] = {{0, 0, 0}, {0.5f, 0.25f, 0.125f}, {1, 1, 1}, {3.2f, 0.01f, 100.0f}, {65000.0f, 1, 0}};
    for (const auto& v : values)
    {
        float r, g, b;
        Enlighten::DecodeRGB9E5(Enlighten::EncodeRGB9E5(v[0], v[1], v[2]), r, g, b);
        const float largest = std::max(v[0], std::max(v[1], v[2]));
        // The largest channel gets a mantissa of at least 256, so rounding is off by at most
        // largest / 512 and this bound is twice that. For {3.2, 0.01, 100} the scale is 0.25: 3.2
        // comes back as 3.25 and 0.01 as 0, both within 0.39. The small addend leaves a non-zero
        // tolerance for black.
        const float step = largest / 256.0f + 1e-6f;
        EXPECT_NEAR(v[0], r, step);
        EXPECT_NEAR(v[1], g, step);
        EXPECT_NEAR(v[2], b, step);
    }
    float r, g, b;
    // The check for finite values comes before the clamp, so infinity turns into 0 and not into
    // the largest encodable value.
    Enlighten::DecodeRGB9E5(Enlighten::EncodeRGB9E5(-1.0f, NAN, INFINITY), r, g, b);
    EXPECT_EQ(0.0f, r);
    EXPECT_EQ(0.0f, g);
    EXPECT_EQ(0.0f, b);
}

TEST(GIKitTexels, RGBMDecodesWithARangeOfFive)
{
    const float values[][3] = {{0.5f, 0.25f, 0.125f}, {5.0f, 2.0f, 0.0f}, {0.01f, 0.02f, 0.03f}};
    for (const auto& v : values)
    {
        uint8_t t[4];
        Enlighten::EncodeRGBM(v[0], v[1], v[2], t);
        // Alpha holds the shared multiplier as a fraction of the range 5; each colour byte is then
        // a fraction of that multiplier.
        const float m = t[3] / 255.0f * 5.0f;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(v[c], t[c] / 255.0f * m, 0.02f * std::max(1.0f, v[c]));
    }
}

TEST(GIKitUpdateManager, ASolutionSpaceRefusesATextureOfAnotherFormat)
{
    struct Case
    {
        int32_t solution, irradianceFormat;
        bool accepted;
    };
    // Solution 5 goes with irradiance format 11 and solution 6 with 3; the direction texture fits
    // in every row, so the irradiance texture alone decides. Solution 7 is not a known format.
    const Case cases[] = {{5, 11, true}, {6, 3, true}, {5, 3, false}, {6, 11, false}, {7, 3, false}};
    Enlighten::MultithreadCpuUpdateManager manager(Inline());
    Records records(1, 4, 4);
    for (const Case& c : cases)
    {
        BufferTexture irradiance(c.irradianceFormat, 4, 4);
        BufferTexture direction(3, 4, 4);
        Enlighten::IGpuTexture* textures[4] = {&irradiance, &direction, nullptr, nullptr};
        // A capture for each case, so that entries[0] belongs to this allocation and not to the
        // one before.
        LogCapture log;
        Enlighten::SolutionSpace* space = manager.AllocateSystemSolutionSpace(&records.core, textures, c.solution);
        EXPECT_EQ(c.accepted, space != nullptr) << c.solution << " " << c.irradianceFormat;
        const auto entries = log.Take();
        const bool reported = !entries.empty() && entries[0].message == "SetGpuTexture: incompatible texture format";
        // Solution 7 is turned down before the textures are looked at, so its refusal comes
        // without this message.
        EXPECT_EQ(!c.accepted && c.solution != 7, reported) << c.solution << " " << c.irradianceFormat;
        delete space;
    }
}

// Two clusters facing up: the first open to the sky (share 1), the second half open and gathering half of the first's
// radiosity; the first three texels take the first, the last three the second.
struct TwoClusters
{
    // The data blocks in the records hold pointers into these vectors, so this object has to
    // outlive their use, and a block may be made only once its vector has stopped growing.
    std::vector<uint8_t> clusters, transport, gather;
    explicit TwoClusters(Records& records)
    {
        const Enlighten::ClusterRecord cluster[2] = {{{0, 0, 0}, {0, 0, 1}, 1.0f, 1.0f}, {{1, 0, 0}, {0, 0, 1}, 1.0f, 0.5f}};
        Enlighten::AppendClusterPayload(clusters, {cluster[0], cluster[1]});
        const Geo::GeoGuid self = Geo::GeoGuid::FromBytes(records.workspace.m_SystemId.bytes);
        // The offsets {0, 0, 1} give the first cluster no entries and the second one: cluster 0 of
        // system 0 in the list, which is this system itself, with weight 0.5.
        Enlighten::AppendTransportPayload(transport, {self}, {0, 0, 1}, {{0, 0, 0.5f}});
        std::vector<Enlighten::GatherEntry> entries;
        // One entry of weight 1 for each texel, so a texel shows its cluster's value unblended;
        // the offsets 0 to 6 below step by one to match.
        for (uint32_t texel = 0; texel < 6; ++texel)
            entries.push_back({texel < 3 ? 0u : 1u, 1.0f});
        Enlighten::AppendGatherPayload(gather, 3, 2, {0, 1, 2, 3, 4, 5, 6}, entries);
        records.workspace.m_Optional[0] = Block(Enlighten::kClusterBlockType, clusters);
        records.core.m_RadiosityPrecomp = Block(Enlighten::kTransportBlockType, transport);
        records.core.m_Optional[1] = Block(Enlighten::kGatherBlockType, gather);
    }
    static Enlighten::DataBlock Block(uint16_t type, std::vector<uint8_t>& payload)
    {
        Enlighten::DataBlock block;
        block.type = type;
        block.length = int32_t(payload.size());
        block.payload = payload.data();
        return block;
    }
};

// H0 = sky, B0 = albedo × (light + H0), H1 = sky × 0.5 + bounce × 0.5 × B0; texels = H × indirect scale.
TEST(GIKitUpdateManager, TheSolveGathersBouncedLightIntoEverySystemTexelAndCommits)
{
    Enlighten::MultithreadCpuUpdateManager manager(Inline());
    // 3 × 2 texels, the same size as the gather payload and the texture below.
    Records records(2, 3, 2);
    TwoClusters data(records);
    Enlighten::BaseSystem* system = manager.AllocateKitSystem(&records.workspace, &records.visibility);
    ASSERT_EQ(2u, system->GetClusters().clusters.size());
    // The system has to be added before its parameters are set: the setter command looks it up by
    // identifier and does nothing when it is not found.
    ASSERT_TRUE(manager.AddKitSystem(system));
    BufferTexture irradiance(11, 3, 2);
    Enlighten::IGpuTexture* textures[4] = {&irradiance, nullptr, nullptr, nullptr};
    Enlighten::SolutionSpace* space = manager.AllocateSystemSolutionSpace(&records.core, textures, 5);
    ASSERT_NE(nullptr, space);
    ASSERT_NE(nullptr, space->transport);
    // Set directly on the system and not through a command; Solve reads each system's current
    // space, so the next update picks it up.
    Enlighten::BaseSystem::SetSolutionSpaces(system, &space, 1);
    const Geo::GeoGuid environment{0, 8};
    manager.EnqueueSetParameter(system->GetId(), &Enlighten::BaseSystem::SetEnvironmentId, environment);
    Enlighten::AlbedoBuffer albedo;
    albedo.albedo = {{0.5f, 0.25f, 1.0f, 1.0f}, 0};
    Enlighten::SystemAlbedoData albedoData;
    // The command copies albedoData with the pointer in it, so the albedo buffer must still exist
    // when the command runs.
    albedoData.albedoBuffer = &albedo;
    manager.EnqueueSetParameter(system->GetId(), &Enlighten::BaseSystem::SetAlbedoData, albedoData);
    // Each colour channel averages to 0.8, which is the sky value in the expected numbers; the
    // fourth float of a texel is not read.
    std::vector<float> sky(6 * 4 * 4, 0.0f);
    for (size_t i = 0; i < sky.size(); i += 4)
        sky[i] = sky[i + 1] = sky[i + 2] = 0.8f;
    manager.SetEnvironment(environment, 1, sky.data());
    // A directional light shining straight down on the clusters.
    Enlighten::UpdateLightCommandData light;
    light.id = Geo::GeoGuid{1, 1};
    light.light.type = Enlighten::kInputLightDirectional;
    light.light.direction[2] = -1.0f;
    // Only red gets direct light, so green and blue show the bounce of the sky alone.
    light.light.colour[0] = 2.0f;
    manager.UpdateLight(light);
    Enlighten::UpdateManagerWorkerProperties properties;
    properties.m_BounceScale = 0.5f;
    properties.m_IndirectOutputScale = 2.0f;
    manager.SetWorkerProperties(properties);
    manager.Update();
    // One update's iteration budget is enough for this single bounce.
    EXPECT_TRUE(manager.IsSolveConverged());

    // b0 is {1.4, 0.2, 0.8}. The first row of texels expects 0.8 × 2 = 1.6 in each channel. The
    // second expects (0.4 + 0.25 × b0) × 2, which is 1.5 in red, 0.9 in green and 1.2 in blue.
    const float b0[3] = {0.5f * (2.0f + 0.8f), 0.25f * 0.8f, 1.0f * 0.8f};
    float expected[2][3];
    for (int c = 0; c < 3; ++c)
    {
        expected[0][c] = 0.8f * 2.0f;
        expected[1][c] = (0.8f * 0.5f + 0.5f * 0.5f * b0[c]) * 2.0f;
    }
    for (size_t texel = 0; texel < 6; ++texel)
    {
        float rgb[3];
        Enlighten::DecodeRGB9E5(irradiance.Word(texel), rgb[0], rgb[1], rgb[2]);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[texel / 3][c], rgb[c], expected[texel / 3][c] / 200.0f + 1e-4f) << texel << " " << c;
    }
    EXPECT_EQ(irradiance.begun, irradiance.ended);
    EXPECT_TRUE(space->validOutput[0]);
    EXPECT_FALSE(system->HasResultToCommit());
    EXPECT_TRUE(system->IsInputLightingReady());

    // Nothing changed: no second write.
    const int writes = irradiance.begun;
    manager.Update();
    EXPECT_EQ(writes, irradiance.begun);
    // The light leaves: the bounce of its light goes.
    manager.RemoveLight(light.id);
    manager.Update();
    float rgb[3];
    Enlighten::DecodeRGB9E5(irradiance.Word(3), rgb[0], rgb[1], rgb[2]);
    // Red of b0 falls from 1.4 to 0.5 × 0.8 = 0.4, so the first texel of the second row goes from
    // 1.5 to (0.4 + 0.1) × 2 = 1.0.
    EXPECT_NEAR((0.8f * 0.5f + 0.5f * 0.5f * 0.5f * 0.8f) * 2.0f, rgb[0], 0.01f);
    // This has to happen inside the test: the manager is declared before the texture and so
    // destroyed after it, and its destructor would release the textures of a space still attached
    // to a system.
    manager.ReleaseSystemSolutionSpaces(&space, 1);
    EXPECT_TRUE(irradiance.released);
}

// Without visibility data a probe sees the environment in every direction: all of it in L0, next to nothing beyond.
TEST(GIKitUpdateManager, AProbeSetGetsTheL0TermOfEachProbeAndCountsItsUpdates)
{
    Enlighten::MultithreadCpuUpdateManager manager(Inline());
    Enlighten::RadProbeSetCore core;
    const int32_t probes = 3;
    std::memset(core.m_MetaData, 4, 16);
    std::memcpy(core.m_MetaData + 16, &probes, 4);
    // 27 floats a probe, nine for each of three colours; -1 marks what has not been written.
    std::vector<float> output(27 * 3, -1.0f);
    const float positions[4] = {};
    // Only two probes fit the bytes given: the third is never written.
    Enlighten::BaseProbeSet* probeSet = manager.AllocateProbeSet(&core, positions, 9, output.data(), 2 * 27 * 4);
    ASSERT_TRUE(manager.AddKitProbeSet(probeSet));
    const Geo::GeoGuid environment{0, 8};
    manager.EnqueueSetParameter(probeSet->GetId(), &Enlighten::BaseProbeSet::SetEnvironmentId, environment);
    // Six RGBA texels, one for each face at resolution 1, averaging 0.5.
    std::vector<float> sky(6 * 4, 0.5f);
    manager.SetEnvironment(environment, 1, sky.data());
    manager.Update();
    EXPECT_EQ(1, probeSet->GetOutputUpdateCount());
    // The solve is staged: the output, which the renderer reads, changes only when its owner publishes it.
    EXPECT_EQ(-1.0f, output[0]);
    EXPECT_TRUE(probeSet->PublishOutput());
    EXPECT_FALSE(probeSet->PublishOutput()) << "nothing new was staged";
    // Every ninth float, at 0, 9 and 18 of a probe, is the L0 term of one colour and carries the
    // 0.5; the eight after it stay near zero.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 27; ++i)
            EXPECT_NEAR(i % 9 == 0 ? 0.5f : 0.0f, output[size_t(p * 27 + i)], 0.005f) << p << " " << i;
    // Float 54 = 2 × 27 is the first of the third probe.
    EXPECT_EQ(-1.0f, output[54]);
}

// With a worker thread the commands run in order behind the caller; FlushAndWait returns after all of them.
TEST(GIKitUpdateManager, TheWorkerRunsQueuedCommandsInOrderAndFlushWaitsForThem)
{
    Enlighten::UpdateManagerProperties properties;
    Enlighten::MultithreadCpuUpdateManager manager(properties);
    ASSERT_TRUE(manager.QueuesCommands());
    Records records(3, 2, 2);
    // Each round reuses one identifier, which works because adding and removing update the known
    // set on this thread at once, while the worker may be rounds behind.
    for (int round = 0; round < 50; ++round)
    {
        Enlighten::BaseSystem* system = manager.AllocateKitSystem(&records.workspace, &records.visibility);
        ASSERT_TRUE(manager.AddKitSystem(system));
        // Refused because the first system is still known; the manager destroys the second one
        // itself.
        EXPECT_FALSE(manager.AddKitSystem(manager.AllocateKitSystem(&records.workspace, &records.visibility)));
        manager.Update();
        manager.RemoveKitSystem(system->GetId());
        EXPECT_FALSE(manager.IsSystemKnown(system->GetId()));
    }
    manager.FlushAndWait();
    EXPECT_FALSE(manager.IsUpdateInProgress());
    // Every solve must find its round's system present. Had a removal overtaken its solve, that
    // solve would have returned early without being counted.
    EXPECT_EQ(50, manager.GetSolveCount());
}
} // namespace
