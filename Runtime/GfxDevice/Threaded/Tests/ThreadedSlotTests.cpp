// The slots the client hands on to the real device (forwarded, or recorded for the worker) reach it, in each state
// of the client, and its own records keep what the worker filled in: surface copies, discards, state caches.
#include <algorithm>
#include <cstring>
#include <functional>
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientSlots.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedClientFixture.h"

using namespace GfxCommandStream;

namespace
{
// The states a call meets the client in: with its worker thread, with the worker but the context held by the main
// thread (serialize-gated calls forwarded there), and without a worker at all.
enum ClientState
{
    kWithWorker,
    kMainThreadOwns,
    kDirect,
};
const char* StateName(ClientState state)
{
    return state == kWithWorker ? "with the worker" : state == kMainThreadOwns ? "while the main thread owns the context" : "direct";
}
const ClientState kStates[] = {kWithWorker, kMainThreadOwns, kDirect};

// The calls the client sends on without an answer, each with the line the fake logs when the call reaches it.
struct SentCall
{
    int slot;
    std::function<void(GfxDevice&)> call;
    const char* logged;
};
const std::vector<SentCall>& SentCalls()
{
    static const std::vector<SentCall> calls = {
        {kGfxSlotRegisterNativeTexture, [](GfxDevice& d) { d.RegisterNativeTexture(31, 0x1234, 2); }, "RegisterNativeTexture(31,4660,2)"},
        {kGfxSlotUnregisterNativeTexture, [](GfxDevice& d) { d.UnregisterNativeTexture(31); }, "UnregisterNativeTexture(31)"},
        {kGfxSlotSetSinglePassStereo, [](GfxDevice& d) { d.SetSinglePassStereo(2); }, "SetSinglePassStereo(2)"},
    };
    return calls;
}

// The queries the client always forwards: each with the fake's answer, which no base gives.
struct ForwardedQuery
{
    int slot;
    std::function<int(GfxDevice&)> ask;
    int answer;
};
const std::vector<ForwardedQuery>& ForwardedQueries()
{
    static const std::vector<ForwardedQuery> queries = {
        {kGfxSlotGetContextLevel, [](GfxDevice& d) { return d.GetContextLevel(); }, 3},
        {kGfxSlotGetJobThreadCount, [](GfxDevice& d) { return d.GetJobThreadCount(); }, 5},
        {kGfxSlotGetFixedLimit128, [](GfxDevice& d) { return d.GetFixedLimit128(); }, 64},
        {kGfxSlotIsRenderTargetSizeSupported, [](GfxDevice& d) { return d.IsRenderTargetSizeSupported(7, 9) && !d.IsRenderTargetSizeSupported(8, 9) ? 1 : 0; }, 1},
        // Threaded, the client answers true itself (a frame can always be recorded); the fake answers false.
        {kGfxSlotIsReadyForFrame, [](GfxDevice& d) { return d.IsReadyForFrame() ? 1 : 0; }, 0},
        {kGfxSlotIsValidState, [](GfxDevice& d) { return d.IsValidState() ? 1 : 0; }, 0},
        {kGfxSlotGetDefaultRenderTargetFormat, [](GfxDevice& d) { return d.GetDefaultRenderTargetFormat(); }, 11},
        {kGfxSlotGetDefaultHDRRenderTargetFormat, [](GfxDevice& d) { return d.GetDefaultHDRRenderTargetFormat(); }, 13},
        {kGfxSlotQueryDeviceFlag, [](GfxDevice& d) { return d.QueryDeviceFlag() ? 1 : 0; }, 0},
    };
    return queries;
}

// Whether `wanted` appears in `lines` in order, other lines between them allowed.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < wanted.size() && line == wanted[at])
            ++at;
    return at == wanted.size();
}
}  // namespace

class ThreadedSlotTest : public ThreadedClientTest
{
protected:
    void MakeIn(ClientState state)
    {
        Make(state == kDirect ? 0u : uint32_t(kGfxCreateThreaded));
        if (state == kMainThreadOwns)
            client->AcquireThreadOwnership();
    }
    void Finish(ClientState state)
    {
        if (state == kMainThreadOwns)
            client->ReleaseThreadOwnership();
        client->FinishRendering();
    }
};

TEST_F(ThreadedSlotTest, EverySlotTheClientSendsOnReachesTheRealDeviceInEachState)
{
    for (ClientState state : kStates)
    {
        MakeIn(state);
        std::vector<std::string> expected;
        for (const SentCall& c : SentCalls())
        {
            c.call(*client);
            expected.push_back(c.logged);
        }
        Finish(state);
        EXPECT_TRUE(InOrder(Fake().Calls(), expected)) << StateName(state);
        VELMO_DELETE(client, kMemGfxDevice);
        client = nullptr;
    }
}

TEST_F(ThreadedSlotTest, EveryForwardedQueryIsAnsweredByTheRealDeviceInEachState)
{
    for (ClientState state : kStates)
    {
        MakeIn(state);
        Fake().validState = false;
        for (const ForwardedQuery& q : ForwardedQueries())
        {
            const int expected = q.slot == kGfxSlotIsReadyForFrame && state != kDirect ? 1 : q.answer;
            EXPECT_EQ(q.ask(*client), expected) << "slot " << q.slot << " " << StateName(state);
        }
        Fake().validState = true;
        Finish(state);
        VELMO_DELETE(client, kMemGfxDevice);
        client = nullptr;
    }
}

// A slot given to the real device without a case above would go untested: the tables cover every such slot the
// client's table names, and a new one fails here until it has its case.
TEST_F(ThreadedSlotTest, TheTablesCoverEveryForwardedSlotAndEverySlotThatNoLongerRunsTheBase)
{
    std::vector<int> forwarded, covered;
    for (int slot = 0; slot < kGfxDeviceSlotCount; ++slot)
        if (GfxClientSlotKindOf(slot) == kGfxClientF)
            forwarded.push_back(slot);
    for (const ForwardedQuery& q : ForwardedQueries())
        covered.push_back(q.slot);
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(covered, forwarded);
    for (const SentCall& c : SentCalls())
        EXPECT_EQ(GfxClientSlotKindOf(c.slot), kGfxClientR) << "slot " << c.slot;
    EXPECT_EQ(GfxClientSlotKindOf(kGfxSlotCopyRenderSurfaceDesc), kGfxClientR);
}

// A copy of a surface's description leaves the destination its own real surface (the worker made it): the real
// device copies between the real records. An alias made through the client aliases its own real record.
TEST_F(ThreadedSlotTest, ACopiedDescriptionKeepsTheDestinationsRealSurfaceAndTheRealRecordsAreCopiedInOrder)
{
    for (ClientState state : kStates)
    {
        MakeIn(state);
        RenderSurfaceHandle source = client->CreateRenderColorSurface(21, 16, 16, 1, 1, 2, 0, 0);
        RenderSurfaceHandle destination = client->CreateRenderColorSurface(0, 32, 8, 1, 1, 2, 0, 0);
        client->FinishRendering();
        RenderSurfaceBase* realSource = RealSurfaceOf(source);
        RenderSurfaceBase* realDestination = RealSurfaceOf(destination);
        ASSERT_NE(realSource, nullptr) << StateName(state);
        ASSERT_NE(realDestination, nullptr) << StateName(state);
        AsClientSurface(source)->value = 7;
        client->CopyRenderSurfaceDesc(destination, source);
        EXPECT_EQ(destination->width, 16) << StateName(state);
        EXPECT_EQ(AsClientSurface(destination)->value, 7) << StateName(state);
        EXPECT_EQ(RealSurfaceOf(destination), realDestination) << StateName(state);

        RenderSurfaceBase* alias = client->AliasRenderSurface(40, source);
        Finish(state);
        ASSERT_NE(alias, nullptr);
        EXPECT_EQ(alias->textureID, 40);
        EXPECT_NE(RealSurfaceOf(alias), realSource) << StateName(state);
        const std::vector<std::string> calls = Fake().Calls();
        const std::vector<const void*> objects = Fake().Objects();
        ASSERT_GE(objects.size(), 5u);
        // The copy into the destination, the alias's copy and its platform alias, on the real records.
        EXPECT_EQ(std::vector<const void*>(objects.end() - 5, objects.end()),
                  (std::vector<const void*>{realDestination, realSource, RealSurfaceOf(alias), realSource, RealSurfaceOf(alias)}))
            << StateName(state);
        EXPECT_TRUE(InOrder(calls, {"CopyRenderSurfaceDesc(32,16)", "CopyRenderSurfaceDesc(0,16)", "AliasRenderSurfacePlatform(21,16)"}))
            << StateName(state);
        EXPECT_EQ(realDestination->width, 16) << StateName(state);
        client->DestroyRenderSurface(alias);
        client->DestroyRenderSurface(destination);
        client->DestroyRenderSurface(source);
        client->FinishRendering();
        VELMO_DELETE(client, kMemGfxDevice);
        client = nullptr;
    }
}

TEST_F(ThreadedSlotTest, ADiscardMarksTheRecordsLoadActionAndReachesTheRealSurface)
{
    Make(kGfxCreateThreaded);
    RenderSurfaceHandle color = client->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 0, 0);
    ClientRenderSurface* record = AsClientSurface(color);
    record->mark = 2;
    reinterpret_cast<uint8_t*>(&record->head.format)[1] = 1;
    client->DiscardContents(color);
    EXPECT_EQ(record->mark, 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&record->head.format)[0], kSurfaceLoadNotNeeded);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&record->head.format)[1], 1) << "the store action stays";
    client->FinishRendering();
    const std::vector<const void*> objects = Fake().Objects();
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(objects.back(), RealSurfaceOf(color));
    EXPECT_EQ(Fake().Calls().back(), "DiscardContents()");
    client->DestroyRenderSurface(color);
}

// Forgetting a surface drops its load/store mark, as a discard does.
TEST_F(ThreadedSlotTest, ForgettingASurfaceOrTheBoundOnesClearsTheirMarks)
{
    Make(kGfxCreateThreaded);
    RenderSurfaceHandle bound = client->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceHandle other = client->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = bound;
    setup.colorCount = 1;
    client->SetRenderTargets(setup);
    struct Case
    {
        const char* what;
        std::function<void()> forget;
        int boundMark, otherMark;
    };
    const Case cases[] = {
        {"the bound surfaces", [&] { client->ForgetBoundSurfaces(); }, 0, 2},
        {"one surface", [&] { client->ForgetSurface(other); }, 2, 0},
    };
    for (const Case& c : cases)
    {
        AsClientSurface(bound)->mark = 2;
        AsClientSurface(other)->mark = 2;
        c.forget();
        EXPECT_EQ(AsClientSurface(bound)->mark, c.boundMark) << c.what;
        EXPECT_EQ(AsClientSurface(other)->mark, c.otherMark) << c.what;
    }
    client->DestroyRenderSurface(other);
    client->DestroyRenderSurface(bound);
}

// Two equal descriptions are one record whatever their padding bytes hold.
TEST_F(ThreadedSlotTest, EqualDepthDescriptionsShareOneRecordAndOneCreateCommandWhateverTheirPadding)
{
    StreamProbe probe = MakeProbed();
    GfxDepthState a, b, other;
    std::memset(static_cast<void*>(&a), 0x00, sizeof(a));
    std::memset(static_cast<void*>(&b), 0xA5, sizeof(b));
    for (GfxDepthState* state : {&a, &b})
    {
        state->depthWrite = true;
        state->depthFunc = 4;
    }
    other.depthWrite = false;
    const DeviceDepthState* first = client->CreateDepthState(a);
    EXPECT_EQ(client->CreateDepthState(b), first);
    EXPECT_NE(client->CreateDepthState(other), first);
    client->FlushCommands();
    ASSERT_EQ(probe.Id(), kGfxCmdCreateDepthState);
    probe.Bytes(8, 8);
    ASSERT_EQ(probe.Id(), kGfxCmdCreateDepthState);
    probe.Bytes(8, 8);
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

TEST_F(ThreadedSlotTest, SinglePassStereoTravelsOnlyWhenItChangesAndIsAnsweredOnTheClient)
{
    StreamProbe probe = MakeProbed();
    for (int mode : {0, 2, 2, 1})
        client->SetSinglePassStereo(mode);
    client->FlushCommands();
    // A missing command stops the reading here: the probe would wait for bytes that never come.
    for (int sent : {2, 1})
    {
        ASSERT_EQ(probe.Id(), kGfxCmdSetSinglePassStereo);
        EXPECT_EQ(Get<int32_t>(probe.Bytes(4), 0), sent);
    }
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
    EXPECT_EQ(client->GetRenderState().singlePassStereo, 1);
}
