/*
 * Moves one batch at a time from the archive or the producer to the server. Start and Kick
 * schedule DispatchArchived, which loads folders until a request is under way or nothing is left.
 * SendBatch builds a body and posts it; OnDownloadDone then either sets the retry timer or
 * schedules OnResponseHandled, which removes the sent events and goes on with the next part or the
 * next folder. Update polls the client and turns an elapsed wait into a job. While m_CurrentBatch
 * is set, no other batch is loaded from the archive.
 */
#include "Runtime/Analytics/DataDispatcher.h"
#include <cstdlib>
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Analytics/CloudServiceEvent.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

namespace VelmoEngine::CloudWebService
{
namespace
{
constexpr int32_t kDefaultRetryDelaySec = 60;

// The leading decimal number of a text, bounded (atol's reading without its overflow).
int32_t LeadingNumber(const core::string& text)
{
    // "3|abc" gives 3 and an empty text gives 0. The bound is tested after each digit, so the next
    // multiplication cannot overflow 64 bits.
    int64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}
} // namespace

DataDispatcher::DataDispatcher(IRestClient& client) : m_Client(client)
{
    m_Receiver.SetListener(this);
}

DataDispatcher::~DataDispatcher() = default;

bool DataDispatcher::Initialize(const core::string& archiveDir, char* readBuffer, size_t readBufferSize, ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kNotInitialized)
        return false;
    m_CurrentBatch = nullptr;
    m_LoadedBatch.Reset();
    m_ProducingName.clear();
    m_ArchiveDir = archiveDir;
    m_LoadedBatch.archiveDir = archiveDir;
    m_ReadBuffer = readBuffer;
    m_ReadBufferSize = readBufferSize;
    m_Scheduler = scheduler;
    m_Client.SetListener(&m_Receiver);
    m_Idle.store(true);
    m_RetryWait.store(0);
    m_RetryStep = 0;
    m_ContinuousRequests = 0;
    m_ExpiredDropped = 0;
    m_DeleteFailures.clear();
    m_State.store(kStopped);
    return true;
}

bool DataDispatcher::Start(const DispatchConfig* config)
{
    const uint32_t state = m_State.load();
    if (state == kNotInitialized)
        return false;
    if (state == kRunning)
        return true;
    m_Config = config;
    m_State.store(kRunning);
    // A batch still in hand continues through its answer or its retry timer, so a scan is needed
    // just when there is none.
    if (m_CurrentBatch == nullptr)
        m_Scheduler->Schedule(&DispatchArchivedJob, this);
    return true;
}

bool DataDispatcher::Kick()
{
    if (m_State.load() == kNotInitialized)
        return false;
    return m_Scheduler->Schedule(&DispatchArchivedJob, this);
}

bool DataDispatcher::Stop()
{
    if (!Running())
        return false;
    m_State.store(kStopped);
    return true;
}

void DataDispatcher::Shutdown()
{
    m_State.store(kNotInitialized);
    m_Scheduler = nullptr;
}

// A wait under way is shortened but keeps its start: with a first delay of 10, a wait of 60 that
// began 15 seconds ago ends at the next Update. A wait of 0 means no timer and stays 0.
void DataDispatcher::ResetRetryDelay()
{
    m_RetryStep = 0;
    if (m_RetryWait.load() != 0)
        m_RetryWait.store(m_Config != nullptr && !m_Config->retryDelaysSec.empty() ? m_Config->retryDelaysSec[0] : kDefaultRetryDelaySec);
}

void DataDispatcher::OnBatchStarted(ArchivedEventBatch& batch)
{
    m_ProducingName = batch.folderName;
}

// A batch that finds the dispatcher busy is left alone: the producer saves before it calls, and a
// later archive scan picks the folder up. The name is cleared so that the scan no longer stops
// there.
bool DataDispatcher::OnBatchReady(ArchivedEventBatch& batch)
{
    m_ProducingName.clear();
    if (m_Idle.load())
        return StartDispatch(batch);
    return false;
}

int32_t DataDispatcher::ModeOf(const ArchivedEventBatch& batch) const
{
    return batch.groupText.empty() ? m_Config->mode : LeadingNumber(batch.groupText);
}

// A creation time of 0 or later than now does not expire, which also keeps the unsigned
// subtraction from wrapping. With the default 2592000, a batch created at 1000 expires at 2593000;
// an expiry of 0 turns the check off.
bool DataDispatcher::IsExpired(uint32_t createdTime, uint32_t now) const
{
    return createdTime != 0 && createdTime <= now && m_Config->archiveExpirySec != 0 && now - createdTime >= m_Config->archiveExpirySec;
}

void DataDispatcher::ReleaseCurrent(ArchivedEventBatch& batch)
{
    batch.Reset();
    m_CurrentBatch = nullptr;
    m_Idle.store(true);
}

bool DataDispatcher::StartDispatch(ArchivedEventBatch& batch)
{
    if (!Running())
        return false;
    m_Idle.store(false);
    batch.inUse = true;
    // Tells the producer's FinishBatch not to reset the slot when OnBatchReady returns; from here
    // ReleaseCurrent does it.
    batch.kept = true;
    m_CurrentBatch = &batch;
    if (SendBatch(batch) != 0)
        return true;
    batch.DeleteFolder(batch.folderName);
    ReleaseCurrent(batch);
    return false;
}

// Mode 1: {"header":<session header>,"events":[ ... the header member only when there is a header.
void DataDispatcher::WriteEventsOpening(const ArchivedEventBatch& batch)
{
    m_Chunks.Append('{');
    if (!batch.sessionHeader.empty())
    {
        m_Chunks.Append('"');
        m_Chunks.Append(m_Config->headerKey);
        m_Chunks.Append("\":", 2);
        m_Chunks.Append(batch.sessionHeader);
        m_Chunks.Append(',');
    }
    m_Chunks.Append('"');
    m_Chunks.Append(m_Config->eventsKey);
    m_Chunks.Append("\":[", 3);
}

void DataDispatcher::WriteCommonLine(const ArchivedEventBatch& batch)
{
    if (batch.sessionHeader.empty())
        return;
    m_Chunks.Append("{\"", 2);
    m_Chunks.Append(m_Config->commonKey);
    m_Chunks.Append("\":", 2);
    m_Chunks.Append(batch.sessionHeader);
    m_Chunks.Append("}\n", 2);
}

// Builds the next request from the front of the batch. The events stay in the batch until
// OnResponseHandled, so a failed upload can be repeated. Returns the number of events in the
// request, even when the continuous pause holds it back, and 0 once the batch is empty.
uint64_t DataDispatcher::SendBatch(ArchivedEventBatch& batch)
{
    for (;;)
    {
        uint64_t n = batch.EventCount();
        // A limit of 0 means no limit. With 5 events and a limit of 2, the batch goes out as 2, 2
        // and 1.
        if (m_Config->maxEventsPerRequest != 0 && n > m_Config->maxEventsPerRequest)
            n = m_Config->maxEventsPerRequest;
        m_EventsInRequest = n;
        if (n == 0)
            return 0;
        const int32_t mode = ModeOf(batch);
        m_SkippedInRequest = 0;
        m_Chunks.Clear();
        if (mode == 3)
        {
            // The URL begins one past the bar of the group text. One event goes out per request,
            // as its bare envelope.
            const size_t bar = batch.groupText.find('|');
            const bool hasUrl = bar != core::string::npos && bar + 1 < batch.groupText.size();
            m_Client.SetUrl(hasUrl ? core::string(batch.groupText, bar + 1) : batch.groupText);
            m_Chunks.Append(batch.events[0]->envelope);
            m_EventsInRequest = 1;
        }
        else
        {
            uint64_t written = 0;
            if (mode == 1)
            {
                m_Client.SetUrl(m_Config->endpoint);
                WriteEventsOpening(batch);
            }
            else
            {
                m_Client.SetUrl(m_Config->newEndpoint);
                WriteCommonLine(batch);
            }
            for (uint64_t i = 0; i < n; ++i)
            {
                const core::string& text = batch.events[i]->envelope;
                if (!IsValidEventText(text))
                {
                    // OnResponseHandled removes sent and skipped events together: with 5 taken and
                    // 2 skipped, 3 are sent and 3 + 2 = 5 leave the batch.
                    ++m_SkippedInRequest;
                    continue;
                }
                // Goes by written rather than i, so a skipped first event leaves no leading comma.
                if (mode == 1 && written != 0)
                    m_Chunks.Append(',');
                m_Chunks.Append(text);
                if (mode != 1)
                    m_Chunks.Append('\n');
                ++written;
            }
            if (mode == 1)
                m_Chunks.Append("]}", 2);
            m_EventsInRequest = written;
            // Nothing valid in this part: it is dropped without a request, and the loop tries the
            // events behind it.
            if (m_SkippedInRequest == n)
            {
                batch.RemoveFirst(n);
                continue;
            }
        }
        m_Chunks.JoinToString(m_Body);
        PrepareHeaders();
        ++m_ContinuousRequests;
        // With the defaults of 20 and 60, the 21st request in a row is built but not posted; once
        // 60 seconds have passed, OnRetryTimer sends it. The count restarts at 1 because the held
        // request is the first of the new run.
        if (m_Config->maxContinuousRequests != 0 && m_ContinuousRequests > m_Config->maxContinuousRequests && m_Config->continuousPauseSec != 0)
        {
            // The pause is measured from now, so it lasts continuousPauseSec whatever happened before.
            m_ContinuousRequests = 1;
            m_RetryStart.store(CloudRealtimeSeconds());
            m_RetryWait.store(static_cast<int32_t>(m_Config->continuousPauseSec));
        }
        else
            SendRequest();
        return m_EventsInRequest;
    }
}

// Runs once per body, while SendRequest runs once per attempt. The count of expired batches
// therefore goes out with one body and starts again from 0.
void DataDispatcher::PrepareHeaders()
{
    m_RetryCount = 0;
    m_Client.SetRequestHeader("Accept", "*/*");
    m_Client.SetRequestHeader("Content-Type", "application/json");
    m_Client.SetRequestHeader("event_count", FormatString("%u", static_cast<uint32_t>(m_EventsInRequest)).c_str());
    m_Client.SetPostData(m_Body.c_str(), m_Body.size());
    Hash128 hash;
    ComputeSpookyHash128(m_Body.c_str(), m_Body.size(), hash);
    m_Client.SetRequestHeader("data_block_id", HashToHexString(hash).c_str());
    m_Client.SetRequestHeader("expired_session_dropped", FormatString("%u", m_ExpiredDropped).c_str());
    m_ExpiredDropped = 0;
}

void DataDispatcher::SendRequest()
{
    ++m_RetryCount;
    m_Client.SetRequestHeader("data_retry_count", FormatString("%u", static_cast<uint32_t>(m_RetryCount)).c_str());
    m_Client.SetRequestHeader("continuous_request", FormatString("%u", m_ContinuousRequests).c_str());
    if (m_Client.Post() != 0)
    {
        // No request could be made: nothing will answer, so the retry timer takes the place of the answer.
        m_RetryStart.store(CloudRealtimeSeconds());
        m_RetryWait.store(m_Config->retryDelaysSec.empty() ? kDefaultRetryDelaySec : m_Config->retryDelaysSec[m_RetryStep]);
    }
}

void DataDispatcher::OnDownloadDone(RestDownloader& downloader)
{
    if (m_State.load() == kNotInitialized)
        return;
    const uint32_t code = m_Client.GetResponseCode();
    // An answer from 400 to 499 takes the path of success: its events are removed and not sent
    // again. Other errors keep the batch and wait.
    if (downloader.HasError() && (code < 400 || code > 499))
    {
        if (m_Config == nullptr)
            return;
        const size_t delays = m_Config->retryDelaysSec.size();
        // Advanced before it is used and held at the last entry: with delays 10, 30 and 60, failed
        // answers in a row wait 30, 60 and 60 seconds.
        if (m_RetryStep + 1 < delays)
            ++m_RetryStep;
        m_RetryStart.store(CloudRealtimeSeconds());
        m_RetryWait.store(delays == 0 ? kDefaultRetryDelaySec : m_Config->retryDelaysSec[m_RetryStep]);
        return;
    }
    m_RetryWait.store(0);
    m_RetryStep = 0;
    m_Scheduler->Schedule(&ResponseHandledJob, this);
}

void DataDispatcher::Update()
{
    if (!Running())
        return;
    if (m_Client.NeedsPoll())
        m_Client.Poll();
    const int32_t wait = m_RetryWait.load();
    // The difference stays right when the seconds counter wraps: from 4294967290 to 4 it is 10.
    if (wait != 0 && static_cast<int32_t>(CloudRealtimeSeconds() - m_RetryStart.load()) >= wait)
    {
        // Cleared before the job is scheduled, so that a new wait set by the job is not wiped out.
        m_RetryWait.store(0);
        m_Scheduler->Schedule(&RetryTimerJob, this);
    }
}

void DataDispatcher::DispatchArchivedJob(void* dispatcher) { static_cast<DataDispatcher*>(dispatcher)->DispatchArchived(); }
void DataDispatcher::ResponseHandledJob(void* dispatcher) { static_cast<DataDispatcher*>(dispatcher)->OnResponseHandled(); }
void DataDispatcher::RetryTimerJob(void* dispatcher) { static_cast<DataDispatcher*>(dispatcher)->OnRetryTimer(); }

void DataDispatcher::OnRetryTimer()
{
    if (m_CurrentBatch == nullptr || !Running())
        return;
    // The batch may have grown too old while it waited; then it is dropped whole. If FinishBatch
    // returns false, ReportDeleteFailed has already arranged what comes next.
    if (IsExpired(m_CurrentBatch->createdTime, CloudWallSeconds()))
    {
        ++m_ExpiredDropped;
        if (FinishBatch(*m_CurrentBatch, true))
            DispatchArchived();
        return;
    }
    SendRequest();
}

void DataDispatcher::OnResponseHandled()
{
    ArchivedEventBatch* batch = m_CurrentBatch;
    if (batch == nullptr)
    {
        // The answer to a delete-failure report: go on with the archive.
        if (Running())
            DispatchArchived();
        return;
    }
    batch->RemoveFirst(m_EventsInRequest + m_SkippedInRequest);
    if (!Running())
    {
        // Stopped while the request was out: what remains is written back, so that delivered
        // events are not sent again after the next start.
        if (batch->EventCount() == 0)
            batch->DeleteFolder(batch->folderName);
        else
            batch->SaveEvents();
        ReleaseCurrent(*batch);
        return;
    }
    if (SendBatch(*batch) != 0)
        return;
    if (!FinishBatch(*batch, true))
        return;
    DispatchArchived();
}

// Returns true when the batch is released and the caller should go on with the archive, false when
// ReportDeleteFailed has taken over. The done marker keeps the leftover folder from being loaded
// again, even after Initialize has cleared m_DeleteFailures.
bool DataDispatcher::FinishBatch(ArchivedEventBatch& batch, bool reportFailure)
{
    if (!batch.DeleteFolder(batch.folderName) && reportFailure)
    {
        batch.WriteDoneMarker(batch.folderName);
        ReportDeleteFailed(batch);
        return false;
    }
    ReleaseCurrent(batch);
    return true;
}

void DataDispatcher::ReportDeleteFailed(ArchivedEventBatch& batch)
{
    const int32_t mode = ModeOf(batch);
    m_DeleteFailures[batch.folderName] = 1;
    m_SkippedInRequest = 0;
    if (mode == 3)
    {
        // A direct URL takes its own events only, and resending the previous body would deliver its events twice:
        // the failure is remembered (the "d" marker and the retry list) and the archive scan goes on.
        m_EventsInRequest = 0;
        ReleaseCurrent(batch);
        m_Scheduler->Schedule(&DispatchArchivedJob, this);
        return;
    }
    DataErrorEvent error;
    error.path = m_ArchiveDir;
    error.folder = batch.folderName;
    error.files[0].name = "e";
    error.files[0].result = batch.eResult;
    error.files[0].locked = batch.eLocked;
    error.files[1].name = "s";
    error.files[1].result = batch.sResult;
    error.files[1].locked = batch.sLocked;
    core::string envelope(kMemCloudService);
    CloudServiceEvent::WriteEnvelope(error, envelope, 0, nullptr);

    m_Chunks.Clear();
    if (mode == 1)
    {
        m_Client.SetUrl(m_Config->endpoint);
        WriteEventsOpening(batch);
        m_Chunks.Append(envelope);
        m_Chunks.Append("]}", 2);
    }
    else
    {
        m_Client.SetUrl(m_Config->newEndpoint);
        WriteCommonLine(batch);
        m_Chunks.Append(envelope);
    }
    m_EventsInRequest = 1;
    m_Chunks.JoinToString(m_Body);
    // Released after the body is written, which needs the batch's header, and before the request
    // goes out: with no current batch, OnResponseHandled goes on with the archive instead of
    // removing events.
    ReleaseCurrent(batch);
    PrepareHeaders();
    SendRequest();
}

// Loops past batches that had nothing to send. When no folder is left it marks the dispatcher
// idle, which lets OnBatchReady take fresh batches directly, and ends the run of continuous
// requests.
void DataDispatcher::DispatchArchived()
{
    while (m_CurrentBatch == nullptr)
    {
        ArchivedEventBatch* batch = Running() ? LoadNextArchivedBatch() : nullptr;
        if (batch == nullptr)
        {
            m_Idle.store(true);
            m_ContinuousRequests = 0;
            return;
        }
        StartDispatch(*batch);
    }
}

// Returns the first folder that loads and deletes the finished, expired or unreadable ones it
// passes. The second pass lists the directory anew, which gives failed deletions another try and
// finds folders that arrived in the meantime.
ArchivedEventBatch* DataDispatcher::LoadNextArchivedBatch()
{
    const uint32_t now = CloudWallSeconds();
    for (int pass = 0; pass < 2; ++pass)
    {
        PathSet entries;
        EnumerateDirectory(m_ArchiveDir, entries, kEnumerateFullPaths);
        if (entries.empty())
            return nullptr;
        for (const core::string& entry : entries)
        {
            if (!Running())
                return nullptr;
            const core::string name = LastPathComponent(entry);
            // The producer still has this folder open, so the scan ends here rather than load an
            // unfinished batch.
            if (!m_ProducingName.empty() && name == m_ProducingName)
                return nullptr;
            // A folder whose deletion failed before is just deleted again, which also keeps an
            // expired one from being counted twice.
            bool remove = m_DeleteFailures.count(name) != 0;
            if (!remove && IsExpired(ParseBatchFolderName(name.c_str()).createdTime, now))
            {
                ++m_ExpiredDropped;
                remove = true;
            }
            if (!remove)
            {
                if (!m_LoadedBatch.HasDoneMarker(name))
                {
                    m_LoadedBatch.Reset();
                    // A folder that cannot be loaded falls through to the deletion below.
                    if (m_LoadedBatch.Load(name, m_ReadBuffer, m_ReadBufferSize))
                        return &m_LoadedBatch;
                }
            }
            if (m_LoadedBatch.DeleteFolder(name))
                m_DeleteFailures.erase(name);
            else
                ++m_DeleteFailures[name];
        }
    }
    return nullptr;
}
} // namespace VelmoEngine::CloudWebService
