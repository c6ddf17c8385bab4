// The per-frame step: what switched-off realtime lightmaps leave alone, the rebuilds settings ask for,
// and the uploads and counters the solver's output drives.
#include <gtest/gtest.h>
#include <thread>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// kRad names the system's files, while kId is the GUID stored inside them, by which the update
// manager knows the system.
const Hash128 kRad = TestKey(0x11);
const Hash128 kId = TestKey(0x51);
const Hash128 kGIFrameUpdateAtlas = TestKey(0x91);

class GIFrameUpdateTest : public GIManagerTest
{
protected:
    // The base class has to run first because it makes the settings and the manager used here.
    // Files and mapping must both be in place before Update, which reads them.
    void SetUp() override
    {
        GIManagerTest::SetUp();
        m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        WriteSystem(kRad, kId);
        MapSystem(kRad, kId, AddAtlas(32, kGIFrameUpdateAtlas, 0));
        Update();
        // Record takes the first atlas without checking for one. A fatal failure here keeps the
        // test body from running, so the tests may call it freely.
        ASSERT_EQ(1u, m_Manager->GetAtlasTextures().size());
    }
    AtlasTextureRecord& Record() { return *m_Manager->GetAtlasTextures().begin()->second; }
};

TEST_F(GIFrameUpdateTest, WithRealtimeLightmapsOffNothingIsSentOrUploaded)
{
    m_Settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    // Taken as a baseline because the set-up's own Update may already have caused solves.
    const int64_t solves = m_Manager->GetUpdateManager()->GetSolveCount();
    for (int frame = 0; frame < 3; ++frame)
        m_Manager->FrameUpdate();
    EXPECT_EQ(0u, m_Manager->GetFrameCounter());
    EXPECT_EQ(0, m_Manager->GetOutputTextureUpdateCounter());
    EXPECT_EQ(solves, m_Manager->GetUpdateManager()->GetSolveCount());
    // The set-up left a changed output and one queued material update. Both must still be waiting,
    // so that nothing is lost when realtime lightmaps are switched on.
    EXPECT_TRUE(Record().changed[0].load());
    EXPECT_EQ(1u, m_Manager->GetPendingMaterialUpdates().size());
}

TEST_F(GIFrameUpdateTest, AFrameSolvesUploadsTheChangedOutputsAndCountsThem)
{
    // The fixture runs commands inline, so the solve and the upload of its result both fall within
    // this one call.
    m_Manager->FrameUpdate();
    EXPECT_EQ(1u, m_Manager->GetFrameCounter());
    EXPECT_EQ(1, m_Manager->GetOutputTextureUpdateCounter());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(Record().changed[slot].load()) << slot;
    EXPECT_TRUE(Record().valid[0].load());
    EXPECT_TRUE(m_Manager->IsGIOutputReady());

    // Nothing new from the solver: nothing uploaded, the counter stays.
    m_Manager->FrameUpdate();
    EXPECT_EQ(2u, m_Manager->GetFrameCounter());
    EXPECT_EQ(1, m_Manager->GetOutputTextureUpdateCounter());
}

TEST_F(GIFrameUpdateTest, AChangedFlagOfAVanishedTextureIsClearedAndStillCounted)
{
    // This frame clears the flags from the set-up, so the only change left to count is the one
    // raised by hand below.
    m_Manager->FrameUpdate();
    const int32_t counter = m_Manager->GetOutputTextureUpdateCounter();
    // The record holds texture identifiers and not pointers, so after the deletion slot 2 refers
    // to an object that can no longer be found.
    DeleteObjectNow(PPtrBase::Resolve(Record().textureIDs[2]));
    Record().changed[2].store(true);
    m_Manager->FrameUpdate();
    EXPECT_FALSE(Record().changed[2].load());
    EXPECT_EQ(counter + 1, m_Manager->GetOutputTextureUpdateCounter());
}

TEST_F(GIFrameUpdateTest, ReadinessSkipsTheDirectionalityOnlyInNonDirectionalMode)
{
    for (int32_t mode : {0, 1})
    {
        m_Settings->SetLightmapsMode(mode);
        // A new mode makes the update manager rebuild, so frames are run until the outputs have
        // settled before a flag is raised by hand.
        m_Manager->FrameUpdate();
        m_Manager->FrameUpdate();
        ASSERT_TRUE(m_Manager->IsGIOutputReady()) << mode;
        // Slot 1 is the directionality: when its flag is raised, mode 0 stays ready and mode 1
        // does not. Slot 0 below holds back both modes.
        Record().changed[1].store(true);
        EXPECT_EQ(mode == 0, m_Manager->IsGIOutputReady()) << mode;
        Record().changed[1].store(false);
        Record().changed[0].store(true);
        EXPECT_FALSE(m_Manager->IsGIOutputReady()) << mode;
        Record().changed[0].store(false);
    }
}

TEST_F(GIFrameUpdateTest, ChangedSettingsRebuildTheUpdateManagerBeforeAnythingIsSent)
{
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the fixture is handed
        // over as an argument.
        void (*change)(GIFrameUpdateTest&);
    };
    const Case cases[] = {
        {"mode", [](GIFrameUpdateTest& t) { t.m_Settings->SetLightmapsMode(1); }},
        {"format", [](GIFrameUpdateTest&) { SetRealtimeLightmapFormat(22); }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the same mode and format with a new manager, so the change made by
        // the case before cannot be what asks for the rebuild.
        m_Settings->SetLightmapsMode(0);
        UpdateRealtimeLightmapFormat();
        MakeManager();
        Update();
        m_Manager->FrameUpdate();
        EXPECT_FALSE(m_Manager->NeedsUpdateManagerRebuild()) << c.name;
        c.change(*this);
        // The need shows as soon as the setting changes, before a frame has acted on it.
        EXPECT_TRUE(m_Manager->NeedsUpdateManagerRebuild()) << c.name;
        m_Manager->FrameUpdate();
        EXPECT_FALSE(m_Manager->NeedsUpdateManagerRebuild()) << c.name;
        // The rebuild must bring the system back into the new update manager, with no further call
        // to Update.
        EXPECT_EQ(1u, m_Manager->GetAddedSystems().size()) << c.name;
        EXPECT_TRUE(m_Manager->GetUpdateManager()->IsSystemKnown(Geo::GeoGuid::FromBytes(kId.u64))) << c.name;
    }
    m_Settings->SetLightmapsMode(0);
}
} // namespace

namespace
{
// With the kit's own worker thread: the solver's threads start with the first solve that has work, as
// many as the tier's CPU budget gives of the cores, and the set-up line comes once.
class GIWorkerThreadsTest : public GIManagerTest
{
public:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        m_PreviousGraphics = GameManagerInSlotIfLoaded(kGraphicsSettingsSlot);
        m_Graphics = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // Every tier gets the same 50 percent, so the result does not depend on which tier is
        // active. With the fixture's four cores that makes two workers.
        for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
            m_Graphics->GetTierSettings(tier).realtimeGICPUUsage = 50;
        SetGameManagerInSlot(kGraphicsSettingsSlot, m_Graphics);
        GIManagerTest::SetUp();
        m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        // Must follow the base set-up, whose MakeManager switches inline commands on.
        m_Manager->SetRunCommandsInline(false);
    }
    void TearDown() override
    {
        // The manager is destroyed in here, while the graphics settings are still in their slot.
        // Only then are the slot restored and the object deleted.
        GIManagerTest::TearDown();
        SetGameManagerInSlot(kGraphicsSettingsSlot, m_PreviousGraphics);
        DeleteObjectNow(m_Graphics);
    }
    static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        // The search goes on one character after each match, so overlapping matches count too.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    GraphicsSettings* m_Graphics = nullptr;
    GameManager* m_PreviousGraphics = nullptr;
};

TEST_F(GIWorkerThreadsTest, TheFirstSolveStartsTheBudgetedWorkersOnce)
{
    // An empty mapping makes the update manager but starts no solver thread.
    testing::internal::CaptureStdout();
    Update();
    m_Manager->FrameUpdate();
    m_Manager->GetUpdateManager()->FlushAndWait();
    EXPECT_EQ(0u, Occurrences(testing::internal::GetCapturedStdout(), "worker threads for Enlighten"));
    ASSERT_TRUE(m_Manager->GetUpdateManager()->QueuesCommands());
    EXPECT_EQ(2, m_Manager->GetWorkerThreadCountInUse());

    WriteSystem(kRad, kId);
    MapSystem(kRad, kId, AddAtlas(32, kGIFrameUpdateAtlas, 0));
    testing::internal::CaptureStdout();
    Update();
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Manager->FrameUpdate();
        // The work now runs on another thread, so each frame waits for it; otherwise the number of
        // solves within three frames would depend on timing.
        m_Manager->GetUpdateManager()->FlushAndWait();
    }
    // Destroying the manager before the capture ends brings the output of its shutdown into the
    // text as well.
    m_Manager.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    // The bare prefix is counted too, so a second set-up with a different number of threads would
    // also fail the test.
    EXPECT_EQ(1u, Occurrences(out, "Setting up "));
    EXPECT_EQ(1u, Occurrences(out, "Setting up 2 worker threads for Enlighten.\n"));
    EXPECT_EQ(2u, Occurrences(out, "  Thread -> id: "));
}

// The solver is held inside its write of the atlas (the atlas lock): the frame sees the update in flight
// and leaves the queued work for later.
TEST_F(GIWorkerThreadsTest, AnUpdateInFlightKeepsTheWorkQueued)
{
    WriteSystem(kRad, kId);
    MapSystem(kRad, kId, AddAtlas(32, kGIFrameUpdateAtlas, 0));
    Update();
    // Lets the first solves and uploads finish, so that the frame count and the queue start from a
    // settled state.
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Manager->FrameUpdate();
        m_Manager->GetUpdateManager()->FlushAndWait();
    }
    AtlasTextureRecord& record = *m_Manager->GetAtlasTextures().begin()->second;
    const uint64_t frames = m_Manager->GetFrameCounter();
    record.pixelsLock.lock();
    m_Manager->GetUpdateManager()->InvalidateAllSystems();
    m_Manager->FrameUpdate();
    // Waits until the worker has really begun. Without this the next frame could run before the
    // update is in progress and send the work after all.
    while (!m_Manager->GetUpdateManager()->IsUpdateInProgress())
        std::this_thread::yield();
    m_Manager->QueueAllMaterialUpdates();
    m_Manager->FrameUpdate();
    // Only the frame that started the solve was counted; the one that met it in flight left the
    // counter alone.
    EXPECT_EQ(frames + 1, m_Manager->GetFrameCounter());
    EXPECT_EQ(1u, m_Manager->GetPendingMaterialUpdates().size());
    // The lock has to go before FlushAndWait, which would otherwise wait for a solver that is
    // itself waiting for this lock.
    record.pixelsLock.unlock();
    m_Manager->GetUpdateManager()->FlushAndWait();
    m_Manager->FrameUpdate();
    EXPECT_EQ(frames + 2, m_Manager->GetFrameCounter());
    EXPECT_TRUE(m_Manager->GetPendingMaterialUpdates().empty());
}
} // namespace
