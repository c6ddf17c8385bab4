// Test doubles of the cloud pipeline: a job scheduler the test drains by hand, a rest client that records each
// post and is answered by the test, and a clock the test moves.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Analytics/CloudEventQueue.h"
#include "Runtime/Analytics/CloudJobScheduler.h"
#include "Runtime/Analytics/IRestClient.h"
#include "Runtime/Analytics/RestDownloader.h"

namespace cloud_tests
{
using namespace VelmoEngine::CloudWebService;

// Nothing runs at the moment it is scheduled. Jobs run on the thread that calls Drain, in the
// order they were queued, which makes every interleaving repeatable.
class ManualScheduler final : public ICloudJobScheduler
{
public:
    bool Start() override { return true; }
    bool Stop() override { return true; }
    bool Schedule(CloudJobFunction function, void* argument) override
    {
        m_Jobs.push_back({function, argument});
        return true;
    }
    // Runs jobs (and the jobs they queue) until none is left.
    void Drain()
    {
        while (!m_Jobs.empty())
        {
            // The job is copied and removed before it runs, because it may queue more jobs and so
            // change the deque.
            auto job = m_Jobs.front();
            m_Jobs.pop_front();
            job.first(job.second);
        }
    }

private:
    std::deque<std::pair<CloudJobFunction, void*>> m_Jobs;
};

struct PostedRequest
{
    std::string url, body;
    std::map<std::string, std::string> headers;
};

class FakeRestClient final : public IRestClient
{
public:
    void SetUrl(const core::string& url) override { m_Url = url.c_str(); }
    // Keeps only the pointer, so the caller's buffer has to stay valid until Post copies it.
    void SetPostData(const void* data, uint64_t length) override { m_Data = data; m_Length = length; }
    void Release() override {}
    // Reports failure, as zero is the value for a request that was started; only posts are played
    // here.
    int Get() override { return 1; }
    int Post() override
    {
        PostedRequest request;
        request.url = m_Url;
        request.body.assign(static_cast<const char*>(m_Data), m_Length);
        // The headers are copied but not cleared, so a header set for one post shows up in later
        // ones until it is set again.
        request.headers = m_Headers;
        posts.push_back(request);
        m_Pending = true;
        return 0;
    }
    bool IsDone() const override { return !m_Pending; }
    void Abort() override {}
    bool NeedsPoll() const override { return false; }
    void Poll() override {}
    uint32_t GetResponseCode() override { return m_Code; }
    void SetListener(RestDownloader* downloader) override { m_Listener = downloader; }
    void SetRequestHeader(const char* name, const char* value) override { m_Headers[name] = value; }
    const core::string* GetRequestHeader(const char*) const override { return nullptr; }
    const core::string* GetResponseHeader(const char*) override { return nullptr; }

    bool Pending() const { return m_Pending; }
    // Status 0: a network failure.
    void Answer(uint32_t status)
    {
        // The state is updated before the listener is called, since the listener may read the code
        // or post again at once. A Post made inside the callback sets m_Pending again, and nothing
        // here overwrites it afterwards.
        m_Pending = false;
        m_Code = status;
        // Only 200 to 299 counts as complete. 404, 500 and 0 all arrive as errors, and the
        // listener has to read the code to tell them apart.
        if (status >= 200 && status < 300)
            m_Listener->OnComplete();
        else
            m_Listener->OnError();
    }

    std::vector<PostedRequest> posts;

private:
    std::string m_Url;
    const void* m_Data = nullptr;
    uint64_t m_Length = 0;
    std::map<std::string, std::string> m_Headers;
    RestDownloader* m_Listener = nullptr;
    uint32_t m_Code = 0;
    bool m_Pending = false;
};

// Keeps the envelope of every queued event.
class RecordingQueue final : public CloudEventQueue
{
public:
    explicit RecordingQueue(const char* prefix) : CloudEventQueue(prefix) {}
    std::vector<std::string> envelopes;
    std::vector<uint32_t> flags;

protected:
    bool Post(QueuedCloudEvent* event, uint32_t postFlags) override
    {
        // Copies the text, so it stays readable whatever becomes of the event. Envelopes and flags
        // grow together and share their index.
        envelopes.push_back(event->envelope.c_str());
        flags.push_back(postFlags);
        return true;
    }
};

// Installs itself as the cloud clock for as long as it exists. The times are static and are not
// reset between tests, so tests move them by adding and do not assume a starting value.
struct FakeClock
{
    static inline uint64_t wallMs = 1'700'000'000'000ull;
    static inline double realtime = 1000.0;
    static uint64_t Wall() { return wallMs; }
    static double Realtime() { return realtime; }
    FakeClock() { SetCloudClock(CloudClock{&Wall, &Realtime}); }
    ~FakeClock() { SetCloudClock(CloudClock{}); }
};
} // namespace cloud_tests
