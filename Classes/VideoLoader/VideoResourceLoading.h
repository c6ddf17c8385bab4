// Serving the media layer's requests for a clip stored as a file region ("zedovaduvu" URLs): chunks read straight
// into pool buffers, and a gate that lets the loader's teardown wait for requests still being served.
#pragma once
#include <atomic>
#include <cstdint>

namespace MediaKit
{
class MediaLoadingRequest;
}
class VideoDataProvider;

constexpr const char* kVideoDataScheme = "zedovaduvu";
constexpr uint64_t kVideoRequestServeLimit = 8388608;  // 8 MiB per call before the tracks are known

// Answers one loading request from the provider. True when the request was finished (or is of no data part).
bool ServeVideoLoadingRequest(VideoDataProvider* provider, bool assetTracksReady, MediaKit::MediaLoadingRequest& request);

// Counts requests in flight; once closing, new ones are refused and Close waits for those inside.
class VideoRequestGate
{
public:
    bool Enter();
    void Leave();
    // Refuses new requests and returns once none is being served.
    void CloseAndWait();
    void Reopen() { m_Closing.store(false); }
    int InFlight() const { return m_InFlight.load(); }

private:
    std::atomic<int> m_InFlight{0};
    std::atomic<bool> m_Closing{false};
};
