// A custom event with five parameters posted into a batch (stamped, written into its envelope, queued, appended to
// the batch, and every 50 events the batch's upload body assembled in 512-byte chunks) against RapidJSON's writer
// writing the same envelope text into a reused buffer and appending it to a body. The counter "allocs/event" is the
// engine allocations per event after the first batch.
#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "Runtime/Analytics/AnalyticsEvents.h"
#include "Runtime/Analytics/ArchivedEventBatch.h"
#include "Runtime/Analytics/BodyChunks.h"
#include "Runtime/Analytics/CloudEventQueue.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"

namespace
{
using namespace VelmoEngine::Analytics;
using namespace VelmoEngine::CloudWebService;

// Sets how often the engine benchmark closes its batch, and so how many events share the cost of
// one upload body.
constexpr int kEventsPerBatch = 50;

// Overrides Post to put each event straight into an in-memory batch, so no handler, timer or
// archive file takes part in the measurement. The batch never calls Save.
class BatchQueue final : public CloudEventQueue
{
public:
    BatchQueue() : CloudEventQueue("analytics") {}
    ArchivedEventBatch batch;

protected:
    bool Post(QueuedCloudEvent* event, uint32_t) override { return batch.AddEvent(event); }
};

// Joins the envelopes with commas inside {"events":[ and ]}, copies the chunks into one string and
// then empties the batch, which releases its references on the events.
void CloseBatch(BatchQueue& queue, BodyChunks& chunks, core::string& body)
{
    chunks.Clear();
    // The lengths are given by hand and leave out the terminating null: this opening is 11
    // characters, the closing 2.
    chunks.Append("{\"events\":[", 11);
    for (size_t i = 0; i < queue.batch.EventCount(); ++i)
    {
        if (i != 0)
            chunks.Append(',');
        chunks.Append(queue.batch.events[i]->envelope);
    }
    chunks.Append("]}", 2);
    chunks.JoinToString(body);
    queue.batch.RemoveFirst(queue.batch.EventCount());
}

void PostOne(BatchQueue& queue, int i)
{
    UserCustomEvent event{core::string("level_won")};
    event.AddInt32("level", i);
    event.AddString("mode", core::string("hex"));
    event.AddDouble("seconds", 12.5);
    // Alternates with i, so both boolean texts are written.
    event.AddBool("perfect", (i & 1) != 0);
    event.AddUInt32("moves", 40);
    queue.QueueEvent(event);
}

void BM_PostCustomEventIntoBatch(benchmark::State& state)
{
    BatchQueue queue;
    BodyChunks chunks;
    core::string body;
    int i = 0;
    // One full batch is posted and closed untimed, so the chunks, the body and the batch's array
    // have already grown when the allocation count is read.
    for (; i < kEventsPerBatch; ++i)
        PostOne(queue, i);
    CloseBatch(queue, chunks, body);
    const uint64_t before = EngineAllocationCount();
    int64_t events = 0;
    for (auto _ : state)
    {
        PostOne(queue, i++);
        ++events;
        // One iteration in 50 also pays for the upload body, which spreads its cost over the
        // events as in real batches.
        if (queue.batch.EventCount() == kEventsPerBatch)
            CloseBatch(queue, chunks, body);
        benchmark::DoNotOptimize(body.size());
    }
    // Counts what the loop allocated, including the closing of batches, divided by the events it
    // posted.
    state.counters["allocs/event"] = static_cast<double>(EngineAllocationCount() - before) / static_cast<double>(events);
    state.SetItemsProcessed(events);
}
BENCHMARK(BM_PostCustomEventIntoBatch);

// The baseline has no event object, queue or clock: the timestamp is a constant and the values go
// directly to the writer.
void BM_RapidJsonWritesTheSameEnvelope(benchmark::State& state)
{
    rapidjson::StringBuffer buffer;
    std::string body;
    int i = 0;
    int inBody = 0;
    for (auto _ : state)
    {
        // Clear keeps the buffer's memory, so later envelopes reuse it.
        buffer.Clear();
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        writer.Key("type");
        writer.String("analytics.custom.v1");
        writer.Key("msg");
        writer.StartObject();
        writer.Key("ts");
        writer.Uint64(1798572563778ull);
        writer.Key("name");
        writer.String("level_won");
        writer.Key("custom_params");
        writer.StartObject();
        writer.Key("level");
        writer.Int(i++);
        writer.Key("mode");
        writer.String("hex");
        writer.Key("seconds");
        writer.Double(12.5);
        writer.Key("perfect");
        writer.Bool((i & 1) != 0);
        writer.Key("moves");
        writer.Uint(40);
        writer.EndObject();
        writer.EndObject();
        writer.EndObject();
        // Emptied at intervals, so the body doesn't grow with the iteration count.
        if (inBody++ == kEventsPerBatch)
        {
            body.clear();
            inBody = 0;
        }
        body.append(buffer.GetString(), buffer.GetSize());
        body.push_back(',');
        benchmark::DoNotOptimize(body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RapidJsonWritesTheSameEnvelope);
} // namespace

BENCHMARK_MAIN();
