// One cloud service on the device: its folders, its job thread, the batcher and dispatcher of its events and the
// rest client of their uploads. Made by the CloudWebServicesManager, kept alive by reference count.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Analytics/CloudJobScheduler.h"
#include "Runtime/Analytics/DataDispatcher.h"
#include "Runtime/Analytics/DispatchConfig.h"
#include "Runtime/Analytics/EventBatchProducer.h"
#include "Runtime/Analytics/WebFileDownloader.h"
#include "Runtime/Analytics/WebRequestRestClient.h"

namespace VelmoEngine::CloudWebService
{
enum CloudServiceType : int32_t
{
    kCloudServiceUnknown = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
    kCloudServiceTypeCount = 3,
};
const char* CloudServiceTypeName(CloudServiceType type);

// Start flags: remove the archived events first / remove the whole service folder first.
enum : uint32_t
{
    kCloudStartClearArchive = 1,
    kCloudStartClearServiceFolder = 2,
};

struct RestHeader
{
    core::string name;
    core::string value;
};

class CloudServiceHandler
{
public:
    static constexpr size_t kReadBufferSize = 2048;

    CloudServiceHandler(CloudServiceType type);
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    bool Start(const core::string& projectId, uint32_t flags);
    bool Stop();
    void Retain() { m_RefCount.fetch_add(1); }
    // The last release stops and destroys the handler.
    void Release();

    bool StartEventSession(const core::string& sessionHeader, int32_t maxEventsPerBatch, int32_t batchTimeoutSec);
    bool PauseEventSession(bool flush);
    bool StopEventSession();
    bool StartDispatcher(const DispatchConfig& config, const dynamic_array<RestHeader>& extraHeaders);
    bool StopDispatcher();
    bool ResetRetryDelay();
    bool PostEvent(QueuedCloudEvent* event);
    bool Flush();
    // Downloads into the service folder, one after another in the order asked; the listener hears of each once.
    bool DownloadFile(const char* fileName, const core::string& url, const dynamic_array<RestHeader>& extraHeaders);
    void SetListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }
    size_t PendingDownloads() const { return m_Downloads.size(); }
    // A small file of the service folder (missing folders made, kept out of the backup); true when all was written.
    bool SaveFile(const char* fileName, const void* data, size_t length);
    // The whole file; false when it is missing, empty or larger than kMaxServiceFileBytes (outside input).
    bool ReadFile(const char* fileName, core::string& out);
    static constexpr uint64_t kMaxServiceFileBytes = 1u << 20;
    // Main thread, every frame; true when the manager should drop the handler from its update list.
    bool Update();
    // Closes the open batch and waits (at most `seconds`) until the dispatcher has nothing in flight: delivered, or
    // waiting to retry, which leaves the events archived. True when it got there in time.
    bool FlushAndWait(double seconds);

    bool IsStarted() const { return m_Started; }
    CloudServiceType GetType() const { return m_Type; }
    const core::string& GetServiceFolder() const { return m_ServiceFolder; }
    const core::string& GetArchiveDir() const { return m_ArchiveDir; }
    EventBatchProducer& GetProducer() { return m_Producer; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    WebRequestRestClient& GetClient() { return m_Client; }

private:
    ~CloudServiceHandler();
    void BuildPaths(uint32_t flags);
    void UpdateDownloads();

    CloudServiceType m_Type;
    core::string m_ProjectId{kMemCloudService};
    core::string m_ServiceName{kMemCloudService};
    core::string m_ServiceFolder{kMemCloudService};
    core::string m_ArchiveDir{kMemCloudService};
    DispatchConfig m_DispatchConfig;
    CloudJobScheduler m_Scheduler;
    EventBatchProducer m_Producer;
    WebRequestRestClient m_Client;
    DataDispatcher m_Dispatcher{m_Client};
    char* m_ReadBuffer = nullptr;
    dynamic_array<WebFileDownloader*> m_Downloads{kMemCloudService};
    ICloudServiceHandlerListener* m_Listener = nullptr;
    bool m_Started = false;
    std::atomic<int32_t> m_RefCount{1};
};

// Creates handlers by type and updates the started ones once per frame.
class CloudWebServicesManager
{
public:
    CloudWebServicesManager() = default;
    ~CloudWebServicesManager();
    CloudWebServicesManager(const CloudWebServicesManager&) = delete;
    CloudWebServicesManager& operator=(const CloudWebServicesManager&) = delete;

    // The handler of the type (made on first request); null for a type that has none.
    CloudServiceHandler* GetService(CloudServiceType type);
    void UpdateServices();

    void AddToUpdateList(CloudServiceHandler* handler) { m_UpdateList.push_back(handler); }
    void RemoveFromUpdateList(CloudServiceHandler* handler);

private:
    CloudServiceHandler* m_Handlers[kCloudServiceTypeCount] = {};
    dynamic_array<CloudServiceHandler*> m_UpdateList{kMemCloudService};
};

// The process-wide manager (made on first use; its handlers are released by DestroyCloudWebServicesManager).
CloudWebServicesManager& GetCloudWebServicesManager();
// Null when none was made (or it is being destroyed).
CloudWebServicesManager* ExistingCloudWebServicesManager();
void DestroyCloudWebServicesManager();
} // namespace VelmoEngine::CloudWebService
