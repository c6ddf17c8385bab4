// 10 MB from a loopback server through a whole web request (steps, transport, the shell's delegate, libcurl)
// against a bare libcurl easy handle in the same run, both collecting the body into one buffer reserved from the
// announced length (the request's "capacity" counter shows it stayed at the body's size: no growth per chunk).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include "Classes/Velmo/WWWConnection.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

namespace
{
constexpr size_t kBodySize = 10 * 1000 * 1000;

loopback_http::Server& TheServer()
{
    static loopback_http::Server* server = [] {
        auto* made = new loopback_http::Server();
        loopback_http::Route route;
        route.body.assign(kBodySize, 'w');
        made->SetRoute("/big", route);
        return made;
    }();
    return *server;
}

void BareCurl(benchmark::State& state)
{
    const std::string url = TheServer().Address("/big");
    for (auto _ : state)
    {
        // The same collection into one buffer as the request's handler does, reserved from the announced length.
        std::string body;
        body.reserve(kBodySize);
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) {
            static_cast<std::string*>(user)->append(data, size * count);
            return size * count;
        });
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(handle);
        curl_easy_cleanup(handle);
        if (body.size() != kBodySize)
            state.SkipWithError("short body");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
BENCHMARK(BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

void ThroughWebRequest(benchmark::State& state)
{
    InitializeJobSystem();
    InstallWWWConnectionOperations();
    GetWebRequestManager().Initialize();
    const std::string url = TheServer().Address("/big");
    for (auto _ : state)
    {
        VelmoWebRequest* request = GetWebRequestManager().CreateWebRequest();
        request->SetUrl(url.c_str());
        DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
        request->SetDownloadHandler(download);
        download->Release();
        request->Begin();
        while (!request->IsDone())
        {
            RunMainThreadJobCallbacks();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (request->GetDownloadHandler()->GetReceivedLength() != kBodySize)
            state.SkipWithError("short body");
        state.counters["capacity"] = static_cast<double>(request->GetDownloadHandler()->GetCapacity());
        request->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    GetWebRequestManager().Shutdown();
    CleanupJobSystem();
}
BENCHMARK(ThroughWebRequest)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

