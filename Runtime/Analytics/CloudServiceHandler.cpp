/*
 * Ties event batching, uploading, small service files and downloads together for one service type.
 * Start prepares the folders, starts the job thread and connects producer and dispatcher to it;
 * posted events then go to the producer, whose listener is the dispatcher. The manager creates
 * handlers on demand and calls Update on the started ones, which moves downloads, producer and
 * dispatcher along. Most calls answer false until Start has succeeded and again after Stop, which
 * takes everything down in a fixed order.
 */
#include "Runtime/Analytics/CloudServiceHandler.h"
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

namespace VelmoEngine::CloudWebService
{
namespace
{
// Null until GetCloudWebServicesManager first runs, and again once DestroyCloudWebServicesManager
// has begun.
CloudWebServicesManager* s_Manager = nullptr;
}

const char* CloudServiceTypeName(CloudServiceType type)
{
    static const char* const kNames[] = {"UnknownType", "Analytics", "Editor"};
    return type >= 0 && type < kCloudServiceTypeCount ? kNames[type] : kNames[0];
}

CloudServiceHandler::CloudServiceHandler(CloudServiceType type) : m_Type(type)
{
    m_ServiceName = CloudServiceTypeName(type);
}

CloudServiceHandler::~CloudServiceHandler()
{
    Stop();
}

void CloudServiceHandler::Release()
{
    // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
    // The destructor then stops a handler that is still running.
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

// Base "/b" and project "p" give the Analytics service "/b/Velmo/p/Analytics", with
// "ArchivedEvents" below it. The deletions come before the directory is created, so a cleared
// start still ends with an archive folder to write to. Clearing the service folder removes saved
// files and the archive alike; the other flag removes the archive alone.
void CloudServiceHandler::BuildPaths(uint32_t flags)
{
    core::string base = GetDocumentsDirectory();
    if (base.empty())
        base = GetCachesDirectory();
    m_ServiceFolder = FormatString("%s%c%s%c%s%c%s", base.c_str(), '/', "Velmo", '/', m_ProjectId.c_str(), '/', m_ServiceName.c_str());
    if ((flags & kCloudStartClearServiceFolder) != 0)
        DeletePathRecursively(m_ServiceFolder);
    m_ArchiveDir = JoinPaths(m_ServiceFolder, "ArchivedEvents");
    if ((flags & kCloudStartClearArchive) != 0)
        DeletePathRecursively(m_ArchiveDir);
    if (!DirectoryExistsAt(m_ArchiveDir))
        CreateDirectoryRecursive(m_ArchiveDir);
}

bool CloudServiceHandler::Start(const core::string& projectId, uint32_t flags)
{
    if (m_Started)
        return false;
    m_ProjectId = projectId;
    BuildPaths(flags);
    // Comes before the buffer and the two Initialize calls, so a thread that fails to start leaves
    // nothing to undo but the folders.
    if (!m_Scheduler.Start())
        return false;
    m_ReadBuffer = new char[kReadBufferSize];
    m_Producer.Initialize(m_ArchiveDir, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveDir, m_ReadBuffer, kReadBufferSize, &m_Scheduler);
    m_Producer.SetListener(&m_Dispatcher);
    GetCloudWebServicesManager().AddToUpdateList(this);
    m_Started = true;
    return true;
}

bool CloudServiceHandler::Stop()
{
    if (!m_Started)
        return false;
    m_Started = false;
    // Asks for the existing manager only. During the manager's own destruction the pointer is
    // already null, and GetCloudWebServicesManager would make a new one here.
    if (CloudWebServicesManager* manager = ExistingCloudWebServicesManager())
        manager->RemoveFromUpdateList(this);
    // Both are stopped while the scheduler still accepts jobs. Their Shutdown waits until the job
    // thread is joined, when no job can be using them any more.
    m_Producer.Stop();
    m_Dispatcher.Stop();
    // The jobs already queued run to their end before the thread is joined; the upload in flight is let go.
    m_Scheduler.Stop();
    m_Producer.Shutdown();
    m_Dispatcher.Shutdown();
    m_Client.Abort();
    // Downloads still waiting are discarded without a call to the listener.
    for (WebFileDownloader* download : m_Downloads)
    {
        download->client.Abort();
        delete download;
    }
    m_Downloads.clear();
    // The dispatcher was lent this buffer at Start, so it goes only after the thread has ended and
    // the dispatcher is shut down.
    delete[] m_ReadBuffer;
    m_ReadBuffer = nullptr;
    return true;
}

bool CloudServiceHandler::StartEventSession(const core::string& sessionHeader, int32_t maxEventsPerBatch, int32_t batchTimeoutSec)
{
    return m_Started && m_Producer.Start(sessionHeader, maxEventsPerBatch, batchTimeoutSec);
}

bool CloudServiceHandler::PauseEventSession(bool flush) { return m_Started && m_Producer.Pause(flush); }
bool CloudServiceHandler::StopEventSession() { return m_Started && m_Producer.Stop(); }

bool CloudServiceHandler::StartDispatcher(const DispatchConfig& config, const dynamic_array<RestHeader>& extraHeaders)
{
    if (!m_Started)
        return false;
    // A running dispatcher reads its configuration and the client's headers on the job thread: a resume keeps the
    // ones it started with rather than rewriting them under it.
    if (m_Dispatcher.GetState() == DataDispatcher::kRunning)
        return true;
    m_DispatchConfig.mode = config.mode;
    m_DispatchConfig.maxEventsPerRequest = config.maxEventsPerRequest;
    m_DispatchConfig.archiveExpirySec = config.archiveExpirySec;
    m_DispatchConfig.maxContinuousRequests = config.maxContinuousRequests;
    m_DispatchConfig.continuousPauseSec = config.continuousPauseSec;
    m_DispatchConfig.headerKey = config.headerKey;
    m_DispatchConfig.commonKey = config.commonKey;
    m_DispatchConfig.eventsKey = config.eventsKey;
    m_DispatchConfig.endpoint = config.endpoint;
    m_DispatchConfig.newEndpoint = config.newEndpoint;
    m_DispatchConfig.retryDelaysSec = config.retryDelaysSec;
    for (const RestHeader& header : extraHeaders)
        m_Client.SetRequestHeader(header.name.c_str(), header.value.c_str());
    // The dispatcher is given the address of the member, so the caller's config need not outlive
    // this call.
    return m_Dispatcher.Start(&m_DispatchConfig);
}

bool CloudServiceHandler::StopDispatcher() { return m_Started && m_Dispatcher.Stop(); }

bool CloudServiceHandler::ResetRetryDelay()
{
    if (!m_Started)
        return false;
    m_Dispatcher.ResetRetryDelay();
    return true;
}

bool CloudServiceHandler::PostEvent(QueuedCloudEvent* event) { return m_Started && m_Producer.PostEvent(event); }

bool CloudServiceHandler::Flush()
{
    if (!m_Started)
        return false;
    m_Dispatcher.Kick();
    m_Producer.Flush();
    return true;
}

bool CloudServiceHandler::SaveFile(const char* fileName, const void* data, size_t length)
{
    if (!m_Started || !CreateDirectoryRecursive(m_ServiceFolder))
        return false;
    const core::string path = JoinPaths(m_ServiceFolder, fileName);
    if (!CreateFileAt(path))
        return false;
    SetFileFlags(path, 10, 10);
    return WriteBufferToFile(data, length, path);
}

// Clears out first, so a missing or oversized file leaves it empty. An empty file also answers
// false, so callers cannot tell it from a missing one.
bool CloudServiceHandler::ReadFile(const char* fileName, core::string& out)
{
    out.clear();
    if (!m_Started)
        return false;
    const core::string path = JoinPaths(m_ServiceFolder, fileName);
    if (!FileExistsAt(path))
        return false;
    // Checked before reading so that an oversized file is never loaded; a file of exactly
    // kMaxServiceFileBytes is still accepted.
    if (FileSizeAt(path) > kMaxServiceFileBytes)
    {
        ReportLogMessage(FormatString("Cloud services: '%s' is too large, ignored", fileName).c_str(), 0, "", 0, kLogModeError);
        return false;
    }
    return ReadFileToString(out, path) && !out.empty();
}

namespace
{
void MarkReached(void* flag)
{
    static_cast<std::atomic<bool>*>(flag)->store(true);
}
} // namespace

// Blocks the caller, checking every 5 ms. It must not run on the job thread: the marker job could
// not run while this waits for it, and the last loop would not end. True means the work has
// settled, not that everything was uploaded, because a dispatcher waiting to retry also counts.
// With 0 seconds the state is checked once before giving up.
bool CloudServiceHandler::FlushAndWait(double seconds)
{
    if (!Flush())
        return false;
    // Jobs run in order: once this one ran, the close of the batch and the hand-over to the dispatcher are done.
    std::atomic<bool> reached{false};
    // A refused job never received the flag's address, so returning at once is fine here.
    if (!m_Scheduler.Schedule(&MarkReached, &reached))
        return false;
    const double deadline = CloudRealtimeSecondsPrecise() + seconds;
    for (;;)
    {
        // The job thread must be idle too: between two batches the dispatcher reads idle for a moment.
        if (reached.load() && m_Scheduler.IsIdle() && (m_Dispatcher.IsIdle() || m_Dispatcher.GetRetryWait() != 0))
            return true;
        if (CloudRealtimeSecondsPrecise() >= deadline)
            break;
        SleepForSeconds(0.005);
    }
    // The job that holds the flag's address must have run before the flag goes.
    while (!reached.load())
        SleepForSeconds(0.005);
    return false;
}

// Downloads run one at a time, and the front of m_Downloads is the active one. True means the
// download was queued; its outcome comes later through the listener.
bool CloudServiceHandler::DownloadFile(const char* fileName, const core::string& url, const dynamic_array<RestHeader>& extraHeaders)
{
    if (!m_Started)
        return false;
    WebFileDownloader* download = new WebFileDownloader();
    download->client.SetUrl(url);
    if (!download->SetFilePath(JoinPaths(m_ServiceFolder, fileName)))
    {
        delete download;
        return false;
    }
    for (const RestHeader& header : extraHeaders)
        download->client.SetRequestHeader(header.name.c_str(), header.value.c_str());
    m_Downloads.push_back(download);
    // A size of 1 means nothing was in progress. Otherwise UpdateDownloads starts this one when
    // its turn comes.
    if (m_Downloads.size() == 1)
        download->client.Get();
    return true;
}

void CloudServiceHandler::UpdateDownloads()
{
    if (m_Downloads.empty())
        return;
    WebFileDownloader* download = m_Downloads[0];
    if (download->client.NeedsPoll())
        download->client.Poll();
    // Both marks: the downloader's (its file is closed) and the request's end state (the transport has let go of it).
    // A download whose request could not be made never completes: it counts as done, and failed.
    if (download->client.GetRequest() != nullptr && !(download->IsDone() && download->client.IsDone()))
        return;
    download->ReadAnswer();
    // The finished download is still in the list during this call. If the listener asks for
    // another file, DownloadFile sees a size of at least 2 and does not start it; the last step of
    // this method does.
    if (m_Listener != nullptr)
        m_Listener->OnFileDownloaded(download->fileName, download->etag, download->changed, download->code);
    m_Downloads.erase(m_Downloads.begin());
    download->client.Release();
    delete download;
    if (!m_Downloads.empty())
        m_Downloads[0]->client.Get();
}

// The answer tells UpdateServices whether to drop the handler: true removes it. An editor handler
// is therefore added by Start but leaves the list at its first update, without its downloads,
// producer or dispatcher being updated here.
bool CloudServiceHandler::Update()
{
    if (!m_Started || m_Type == kCloudServiceEditor)
        return true;
    UpdateDownloads();
    m_Producer.Update();
    m_Dispatcher.Update();
    return false;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    for (CloudServiceHandler*& handler : m_Handlers)
    {
        // Gives up only the manager's reference; a handler that others still hold lives on.
        if (handler != nullptr)
            handler->Release();
        handler = nullptr;
    }
    m_UpdateList.clear();
}

// Creates the handler at the first request and keeps it in the slot of its type. The caller gets
// the manager's pointer without a reference of its own. Types other than the two named here answer
// null.
CloudServiceHandler* CloudWebServicesManager::GetService(CloudServiceType type)
{
    if (type != kCloudServiceAnalytics && type != kCloudServiceEditor)
        return nullptr;
    if (m_Handlers[type] == nullptr)
        m_Handlers[type] = new CloudServiceHandler(type);
    return m_Handlers[type];
}

void CloudWebServicesManager::RemoveFromUpdateList(CloudServiceHandler* handler)
{
    // Runs backwards, so an erase shifts only entries already visited, and a handler listed twice
    // is removed twice.
    for (size_t i = m_UpdateList.size(); i-- > 0;)
        if (m_UpdateList[i] == handler)
            m_UpdateList.erase(m_UpdateList.begin() + i);
}

void CloudWebServicesManager::UpdateServices()
{
    for (size_t i = 0; i < m_UpdateList.size();)
    {
        // The index stays put after an erase because the next handler moves into the slot: with
        // two entries, dropping entry 0 puts the second at 0, and it is still updated in this
        // pass.
        if (m_UpdateList[i]->Update())
            m_UpdateList.erase(m_UpdateList.begin() + i);
        else
            ++i;
    }
}

CloudWebServicesManager* ExistingCloudWebServicesManager()
{
    return s_Manager;
}

CloudWebServicesManager& GetCloudWebServicesManager()
{
    if (s_Manager == nullptr)
        s_Manager = new CloudWebServicesManager();
    return *s_Manager;
}

void DestroyCloudWebServicesManager()
{
    CloudWebServicesManager* manager = s_Manager;
    // Cleared before the delete, so handlers stopping inside the destructor find no manager and
    // leave the update list alone.
    s_Manager = nullptr;
    delete manager;
}
} // namespace VelmoEngine::CloudWebService
