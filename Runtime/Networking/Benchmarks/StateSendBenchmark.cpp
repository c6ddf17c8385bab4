// A send tick of 1,000 delta-mode transform views to 4 clients over the in-memory hub, against packing the same
// states once into one buffer with the state packer alone.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "Platform/NetKit/HubPeer.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Networking/TransformState.h"

using namespace netkit;

namespace
{
const int kViews = 1000;
const int kClients = 4;

// The parity of index plus tick picks the half that moves: tick 0 shifts the even indexes, tick 1
// the odd ones. So 500 of the 1,000 states change per tick, and a given state changes every second
// tick.
void Move(std::vector<TransformState>& states, int tick)
{
    for (size_t i = 0; i < states.size(); ++i)
    {
        // Half the views move each tick; the others stand, as most objects of a scene do.
        if ((i + static_cast<size_t>(tick)) % 2 == 0)
            states[i].position[0] += 0.01f;
    }
}

// Members are destroyed in reverse order, so the views go before the observed states they point
// to, and the hub outlives the managers whose peers were built on it.
struct Session
{
    Hub hub;
    std::unique_ptr<NetworkManager> server;
    std::vector<std::unique_ptr<NetworkManager>> clients;
    std::vector<TransformState> states{kViews};
    std::vector<std::unique_ptr<ObservedTransformState>> observed;
    std::vector<std::unique_ptr<NetworkView>> views;

    Session()
    {
        server = std::make_unique<NetworkManager>(new HubPeer(hub));
        server->SetSendrate(0.001f);
        server->InitializeServer(kClients, 0, nullptr);
        for (int c = 0; c < kClients; ++c)
        {
            clients.push_back(std::make_unique<NetworkManager>(new HubPeer(hub)));
            clients.back()->GetPeer().Startup(1, 0, nullptr);
            clients.back()->Connect("127.0.0.1", server->GetPeer().GetInternalID().port, "");
        }
        // Connecting needs packets in both directions, so the server and the clients are updated
        // in turn for eight rounds before any view is registered.
        for (int round = 0; round < 8; ++round)
            Drain(true);
        for (int i = 0; i < kViews; ++i)
        {
            observed.push_back(std::make_unique<ObservedTransformState>(states[static_cast<size_t>(i)]));
            views.push_back(std::make_unique<NetworkView>());
            views.back()->SetObserved(observed.back().get());
            server->RegisterView(*views.back());
            server->AssignViewID(*views.back(), NetworkViewID::Scene(static_cast<uint32_t>(i + 1), 0));
        }
    }
    // The clients' peers only take their packets: the benchmark times the sending side.
    void Drain(bool updateAll)
    {
        if (updateAll)
        {
            server->NetworkUpdate();
            for (auto& c : clients)
                c->NetworkUpdate();
            return;
        }
        // Emptying the queues each tick keeps undelivered packets from piling up over the
        // iterations; a packet goes back to the peer it came from.
        for (auto& c : clients)
            while (Packet* packet = c->GetPeer().Receive())
                c->GetPeer().DeallocatePacket(packet);
    }
};

void BM_SendTickOverHub(benchmark::State& state)
{
    Session session;
    int tick = 0;
    // Sixteen untimed ticks move each state eight times, which keeps the one-off cost of the first
    // sends out of the figures.
    for (int warm = 0; warm < 16; ++warm)
    {
        Move(session.states, tick++);
        session.server->SendTick();
        session.Drain(false);
    }
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        Move(session.states, tick++);
        // The count is taken around SendTick alone, so allocations made while draining are left
        // out.
        const uint64_t before = EngineAllocationCount();
        session.server->SendTick();
        allocations += EngineAllocationCount() - before;
        state.PauseTiming();
        session.Drain(false);
        state.ResumeTiming();
    }
    // kAvgIterations divides the total by the iteration count: 300 allocations over 100 iterations
    // show as 3.
    state.counters["allocations_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SendTickOverHub)->Unit(benchmark::kMicrosecond);

void BM_PackOnceIntoOneBuffer(benchmark::State& state)
{
    std::vector<TransformState> states(kViews);
    // One baseline per state, holding the bytes it was last packed to; all start empty, so the
    // first iteration has nothing to compare with.
    std::vector<dynamic_array<uint8_t>> last(kViews);
    dynamic_array<uint8_t> next;
    BitStream stream;
    int tick = 0;
    for (auto _ : state)
    {
        Move(states, tick++);
        stream.Reset();
        for (size_t i = 0; i < states.size(); ++i)
        {
            StatePacker packer(stream, &next, last[i].data(), last[i].size(), false);
            SerializeTransformState(states[i], packer);
            // Swapping makes the new bytes the baseline without copying them, and hands the old
            // buffer to the next packer for reuse. An unchanged state keeps its baseline.
            if (packer.HasChanged())
                last[i].swap(next);
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
}
BENCHMARK(BM_PackOnceIntoOneBuffer)->Unit(benchmark::kMicrosecond);
}  // namespace
