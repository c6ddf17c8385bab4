// Takes finished batches (fresh from the producer or read back from the archive), uploads their events to the
// events endpoint, removes what was delivered, retries failures with growing delays, drops expired batches and
// deletes each batch folder once its events are gone. Owns the upload format: bodies, URL and headers.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include "Runtime/Analytics/ArchivedEventBatch.h"
#include "Runtime/Analytics/BodyChunks.h"
#include "Runtime/Analytics/CloudJobScheduler.h"
#include "Runtime/Analytics/DispatchConfig.h"
#include "Runtime/Analytics/EventBatchProducer.h"
#include "Runtime/Analytics/IRestClient.h"
#include "Runtime/Analytics/RestDownloader.h"

namespace VelmoEngine::CloudWebService
{
// The producer's callbacks and the static jobs do the batch and file work, while Update runs on
// the main thread; the state, the idle flag and the retry timer are atomic because both sides use
// them. The batch in hand is either a producer slot or m_LoadedBatch.
class DataDispatcher final : public IDataProducerListener, public IRestDownloaderListener
{
public:
    // Initialize leads to kStopped, Start to kRunning, Stop back to kStopped and Shutdown to
    // kNotInitialized, the one state that Initialize accepts.
    enum State : uint32_t { kNotInitialized = 0, kRunning = 1, kStopped = 3 };

    explicit DataDispatcher(IRestClient& client);
    ~DataDispatcher() override;

    bool Initialize(const core::string& archiveDir, char* readBuffer, size_t readBufferSize, ICloudJobScheduler* scheduler);
    bool Start(const DispatchConfig* config);
    bool Kick();
    bool Stop();
    void Shutdown();
    void ResetRetryDelay();
    // Main thread, every frame: polling and the retry timer.
    void Update();

    void OnBatchStarted(ArchivedEventBatch& batch) override;
    // True when the batch was taken; the producer goes by batch.kept rather than by this result.
    bool OnBatchReady(ArchivedEventBatch& batch) override;
    void OnDownloadDone(RestDownloader& downloader) override;

    uint32_t GetState() const { return m_State.load(); }
    bool IsIdle() const { return m_Idle.load(); }
    const core::string& GetBody() const { return m_Body; }
    int32_t GetRetryWait() const { return m_RetryWait.load(); }

private:
    static void DispatchArchivedJob(void* dispatcher);
    static void ResponseHandledJob(void* dispatcher);
    static void RetryTimerJob(void* dispatcher);

    bool Running() const { return m_State.load() == kRunning; }
    int32_t ModeOf(const ArchivedEventBatch& batch) const;
    bool IsExpired(uint32_t createdTime, uint32_t now) const;
    bool StartDispatch(ArchivedEventBatch& batch);
    uint64_t SendBatch(ArchivedEventBatch& batch);
    void WriteEventsOpening(const ArchivedEventBatch& batch);
    void WriteCommonLine(const ArchivedEventBatch& batch);
    void PrepareHeaders();
    void SendRequest();
    bool FinishBatch(ArchivedEventBatch& batch, bool reportFailure);
    void ReportDeleteFailed(ArchivedEventBatch& batch);
    void DispatchArchived();
    ArchivedEventBatch* LoadNextArchivedBatch();
    void ReleaseCurrent(ArchivedEventBatch& batch);
    void OnResponseHandled();
    void OnRetryTimer();

    std::atomic<uint32_t> m_State{kNotInitialized};
    // Borrowed, and null until the first Start. It is read again for each request, so it must stay
    // alive while the dispatcher works.
    const DispatchConfig* m_Config = nullptr;
    core::string m_ArchiveDir{kMemCloudService};
    ICloudJobScheduler* m_Scheduler = nullptr;
    core::string m_ProducingName{kMemCloudService};
    std::atomic<bool> m_Idle{true};
    char* m_ReadBuffer = nullptr;
    size_t m_ReadBufferSize = 0;
    // Together with m_SkippedInRequest, the number of events that leave the front of the batch
    // once the request is answered.
    uint64_t m_EventsInRequest = 0;
    uint64_t m_SkippedInRequest = 0;
    uint64_t m_RetryCount = 0;
    // Index into the configured delays, whereas m_RetryCount counts the attempts for the current
    // body.
    uint64_t m_RetryStep = 0;
    std::atomic<uint32_t> m_RetryStart{0};
    // Seconds to wait from m_RetryStart; 0 means that no timer runs. The continuous pause uses it
    // too.
    std::atomic<int32_t> m_RetryWait{0};
    uint32_t m_ContinuousRequests = 0;
    uint32_t m_ExpiredDropped = 0;
    IRestClient& m_Client;
    RestDownloader m_Receiver;
    BodyChunks m_Chunks;
    core::string m_Body{kMemCloudService};
    // Null while a delete-failure report is out, which is how OnResponseHandled tells its answer
    // from a batch's.
    ArchivedEventBatch* m_CurrentBatch = nullptr;
    ArchivedEventBatch m_LoadedBatch;
    // Folders still to be deleted, by name. Being listed is what counts; the number is not read.
    std::map<core::string, int32_t> m_DeleteFailures;
};
} // namespace VelmoEngine::CloudWebService
