/*
 * Turns session changes into a state machine that controls the configuration download, the event
 * session and the dispatcher. OnSessionStateChanged asks for a state, ResolveTransition decides
 * which one is entered, and the matching OnEnter method does the work and stores it. The ready
 * state waits for the configuration, which ApplyConfig puts in force before asking for the started
 * state. Events that cannot be handed over yet wait in m_Pending until then. The handler is held
 * from initialization to Shutdown, and the "values" file carries the install flag, the versions
 * and the configuration's ETag from run to run.
 */
#include "Runtime/Connect/VelmoConnectClient.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Analytics/AnalyticsConfig.h"
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Foundation/Utilities/FormatString.h"

namespace VelmoEngine::Connect
{
using namespace CloudWebService;

// Builds the text that StartEventSession gets as the common part of the session. debug_device is
// written only when true, and the three optional ids only when they are not empty, so a missing
// key means no value.
core::string ConnectCommonInfo::ToJson() const
{
    CloudJsonWriter writer;
    writer.String("appid", appid);
    writer.String("userid", userid);
    writer.UInt64("sessionid", sessionid);
    writer.String("platform", core::string("iPhonePlayer"));
    writer.UInt("platformid", 8);
    writer.String("sdk_ver", sdkVersion);
    if (debugDevice)
        writer.Bool("debug_device", true);
    const struct
    {
        const char* key;
        const core::string& value;
    } optional[] = {{"localprojectid", localprojectid}, {"build_guid", buildGuid}, {"deviceid", deviceid}};
    for (const auto& member : optional)
        if (!member.value.empty())
            writer.String(member.key, member.value);
    core::string text;
    writer.OutputToString(text);
    return text;
}

// Hands queued events to the client, so that they pass its enabled check and can wait in its
// pending list.
bool VelmoConnectClient::ClientQueue::Post(QueuedCloudEvent* event, uint32_t flags)
{
    return m_Client.PostEvent(event, flags);
}

VelmoConnectClient::VelmoConnectClient() = default;

VelmoConnectClient::~VelmoConnectClient()
{
    // Comes before the pending list is emptied: stopping posts a last event, which may itself end
    // up in that list when the handler does not take it.
    Shutdown();
    std::lock_guard<std::recursive_mutex> guard(m_PendingLock);
    for (QueuedCloudEvent* event : m_Pending)
        event->Release();
    m_Pending.clear();
}

bool VelmoConnectClient::Initialize(const ConnectClientSettings& settings)
{
    m_Settings = settings;
    // Without a cloud project id the local one is used with a prefix, so "0123" becomes
    // "local.0123".
    m_Appid = settings.cloudProjectId.empty() ? FormatString("local.%s", settings.localProjectId.c_str()) : settings.cloudProjectId;
    return RequestState(kConnectInitialized);
}

// Gives the state to enter for a request, or -1 to refuse it. The result can differ from the
// request: started asked from initialized gives ready, which leads on to started once the
// configuration is applied.
int32_t VelmoConnectClient::ResolveTransition(int32_t current, int32_t requested) const
{
    if (requested == current)
        return -1;
    switch (current)
    {
    case kConnectNone:
    case kConnectStopped: return requested == kConnectInitialized ? requested : -1;
    case kConnectInitialized:
        if (requested == kConnectPaused)
            return -1;
        return requested == kConnectStarted ? kConnectReady : requested;
    case kConnectReady:
        // A configuration that switches the client off turns the step to started into paused.
        return requested == kConnectStarted && !m_Enabled ? kConnectPaused : requested;
    case kConnectPaused:
        if (requested == kConnectStarted)
            return m_ConfigApplied && !m_NewSession ? kConnectStarted : kConnectReady;
        return requested;
    default: return requested;
    }
}

bool VelmoConnectClient::RequestState(int32_t requested)
{
    // Refuses requests made while an OnEnter method is still running, so that one transition
    // finishes before the next begins.
    if (m_InTransition)
        return false;
    m_InTransition = true;
    const int32_t state = ResolveTransition(m_State.load(), requested);
    if (state < 0)
    {
        m_InTransition = false;
        return false;
    }
    EnterState(state);
    // Cleared before ApplyConfig runs, because that asks for the started state through this same
    // method and would be refused.
    m_InTransition = false;
    // Without a download the configuration is there at once (the cached text or the defaults); with one it is applied
    // when the download has finished (the handler's frame).
    if (m_State.load() == kConnectReady && !m_ConfigApplied && !m_Downloading)
        ApplyConfig();
    return true;
}

void VelmoConnectClient::EnterState(int32_t state)
{
    // Read first, since the OnEnter methods overwrite m_State and ready needs to know whether it
    // was reached from paused.
    const int32_t previous = m_State.load();
    switch (state)
    {
    case kConnectInitialized: OnEnterInitialized(); break;
    case kConnectReady: OnEnterReady(previous); break;
    case kConnectStarted: OnEnterStarted(); break;
    case kConnectPaused: OnEnterPaused(); break;
    case kConnectStopped: OnEnterStopped(); break;
    default: break;
    }
}

void VelmoConnectClient::OnSessionStateChanged(int32_t state, uint64_t sessionId, uint64_t)
{
    // Set before any request, because ResolveTransition reads it to choose between ready and
    // started. Compared with the id of the last announcement: 5 after 5 is a resume, 6 after 5 a
    // new session.
    m_NewSession = sessionId != m_Common.sessionid;
    m_Common.sessionid = sessionId;
    if (state == kSessionPaused)
    {
        RequestState(kConnectPaused);
        return;
    }
    if (state == kSessionStopped)
    {
        Shutdown();
        return;
    }
    const int32_t current = m_State.load();
    // A stopped client can start again by passing through initialized. The application id is set
    // by Initialize, so while it is empty there are no settings to start with and the announcement
    // is left at that.
    if ((current == kConnectNone || current == kConnectStopped) && (m_Appid.empty() || !RequestState(kConnectInitialized)))
        return;
    RequestState(kConnectStarted);
}

void VelmoConnectClient::OnEnterInitialized()
{
    m_State.store(kConnectInitialized);
    m_ConfigApplied = false;
    m_Common.appid = m_Appid;
    m_Common.sdkVersion = FormatString("u%s", kEngineVersion);
    m_Common.localprojectid = m_Settings.localProjectId;
    m_Common.debugDevice = m_Settings.device.debugBuild;
    m_Common.userid = m_Settings.userId;
    m_Common.deviceid = m_Settings.deviceId;
    m_Common.buildGuid = m_Settings.buildGuid;
    // Taken once and retained. Shutdown releases it and sets it to null, so a restart after a stop
    // fetches it again here.
    if (m_Handler == nullptr)
    {
        m_Handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
        m_Handler->Retain();
    }
    m_Handler->Start(m_Appid, m_Settings.initMode);
    m_Handler->SetListener(this);
}

void VelmoConnectClient::OnEnterReady(int32_t previous)
{
    m_State.store(kConnectReady);
    // The pause came while the download was still awaited, so no second one is started. If it
    // finished during the pause, RequestState applies the configuration right after this returns.
    if (previous == kConnectPaused && !m_ConfigApplied)
        return;
    m_ConfigApplied = false;
    if (!m_ValuesLoaded)
    {
        // The first read seeds the sections from the cached copy and brings the stored ETag back.
        m_ValuesLoaded = true;
        core::string cached;
        if (m_Handler->ReadFile("config", cached))
            ApplyConfigText(cached);
        LoadValues();
    }
    // Comes after LoadValues, so that the stored ETag can go out with the request.
    BuildConfigRequest();
}

void VelmoConnectClient::BuildConfigRequest()
{
    // With no address nothing is downloading, and RequestState applies the cached text or the
    // defaults at once.
    if (m_Settings.configUrl.empty())
        return;
    const core::string url = m_Settings.cloudProjectId.empty() ? FormatString("%s/localproject.json", m_Settings.configUrl.c_str())
                                                               : FormatString("%s/%s.json", m_Settings.configUrl.c_str(), m_Appid.c_str());
    dynamic_array<RestHeader> headers;
    auto add = [&](const char* name, const core::string& value) { headers.push_back(RestHeader{core::string(name), value}); };
    add("platform", core::string("iPhonePlayer"));
    add("clouduserid", core::string());
    add("userid", m_Common.userid);
    add("debug_device", core::string(m_Common.debugDevice ? "true" : "false"));
    add("platformid", core::string("8"));
    add("deviceid", m_Common.deviceid);
    add("sdk_ver", m_Common.sdkVersion);
    add("localprojectid", m_Common.localprojectid);
    add("appid", m_Appid);
    add("sessionid", FormatString("%llu", static_cast<unsigned long long>(m_Common.sessionid)));
    add("build_guid", m_Common.buildGuid);
    if (!m_Values.configEtag.empty())
        add("If-None-Match", m_Values.configEtag);
    // If the download cannot be started this is false, and RequestState goes on with the
    // configuration at hand instead of waiting.
    m_Downloading = m_Handler->DownloadFile("config", url, headers);
}

void VelmoConnectClient::OnFileDownloaded(const core::string&, const core::string& etag, bool, uint32_t responseCode)
{
    // An answer can arrive after the stop, when Shutdown may already have given up the handler
    // used below.
    if (m_State.load() == kConnectStopped)
        return;
    m_Downloading = false;
    // The tag is kept only with the file it names: a whole 2xx answer (the file replaced) or a 304 (the file
    // kept); after a failed or refused download the next request must not claim the file is current.
    const bool answered = (responseCode >= 200 && responseCode <= 299) || responseCode == 304;
    if (!etag.empty() && answered)
        m_Values.configEtag = etag;
    // Whatever the outcome (failure, not modified), the file holds the configuration to apply: the downloader
    // replaces it only with a whole 2xx answer.
    core::string cached;
    if (m_Handler->ReadFile("config", cached))
        ApplyConfigText(cached);
    // Only a client waiting in ready moves on here. A paused one keeps the new sections and
    // applies them when it next passes through ready.
    if (m_State.load() == kConnectReady && !m_InTransition)
        ApplyConfig();
}

// Text that does not parse leaves the sections as they were. The document is local, so the
// listener may use the reference it gets only during the call.
void VelmoConnectClient::ApplyConfigText(const core::string& text)
{
    rapidjson::Document document;
    if (!Analytics::ParseConfigText(text.c_str(), text.size(), document))
        return;
    m_Config.OnConfig(document);
    m_RemoteSettings.OnConfig(document);
    if (m_ConfigListener != nullptr)
        m_ConfigListener(document, m_ConfigListenerData);
}

void VelmoConnectClient::SetConfigListener(void (*listener)(const rapidjson::Value& root, void* userData), void* userData)
{
    m_ConfigListener = listener;
    m_ConfigListenerData = userData;
}

// Puts the parsed sections in force and, from ready, moves on to started or, when the client is
// switched off, to paused.
void VelmoConnectClient::ApplyConfig()
{
    m_Enabled = m_Config.enabled;
    if (!m_Enabled)
    {
        // Switched off, the client will not send the waiting events, so the references taken for
        // them in PostEvent are given back here.
        std::lock_guard<std::recursive_mutex> guard(m_PendingLock);
        for (QueuedCloudEvent* event : m_Pending)
            event->Release();
        m_Pending.clear();
    }
    // A negative version means that the configuration names none, and the queues keep the one they
    // have.
    if (m_Config.protocolVersion >= 0)
    {
        m_ProtocolVersion = static_cast<uint32_t>(m_Config.protocolVersion);
        m_AnalyticsQueue.SetProtocolVersion(m_ProtocolVersion);
        m_PerformanceQueue.SetProtocolVersion(m_ProtocolVersion);
    }
    m_AppRunningIndex = 0;
    // An empty list gives one hour; otherwise the timer starts over with the first interval.
    m_AppRunningTimeout = m_Config.appRunningTimeoutSec.empty() ? 3600u : static_cast<uint32_t>(m_Config.appRunningTimeoutSec[0]);
    m_ConfigApplied = true;
    if (m_State.load() == kConnectReady)
        RequestState(kConnectStarted);
}

// The event session and the dispatcher are started before anything is queued, and the events of
// the start go ahead of those that were waiting.
void VelmoConnectClient::OnEnterStarted()
{
    m_State.store(kConnectStarted);
    // Copied because m_NewSession is cleared below, before the last use.
    const bool newSession = m_NewSession;
    if (newSession)
        m_Handler->ResetRetryDelay();
    const GroupingConfig& grouping = m_Config.session.grouping;
    m_Handler->StartEventSession(m_Common.ToJson(), static_cast<int32_t>(grouping.maxNumInQueue), static_cast<int32_t>(grouping.maxTimeoutSec));
    dynamic_array<RestHeader> headers;
    if (m_Settings.device.debugBuild)
        headers.push_back(RestHeader{core::string("debug_device"), core::string("true")});
    m_Dispatch.endpoint = m_Settings.eventsUrl.empty() ? m_Config.eventsEndPoint : m_Settings.eventsUrl;
    m_Dispatch.newEndpoint = m_Settings.eventsUrl.empty() ? m_Config.eventsNewEndPoint : m_Settings.eventsUrl;
    m_Dispatch.mode = 1;
    m_Dispatch.maxEventsPerRequest = grouping.maxNumInGroup;
    m_Dispatch.retryDelaysSec = m_Config.session.dispatchRetrySec;
    m_Dispatch.archiveExpirySec = grouping.archivedSessionExpirySec;
    m_Dispatch.maxContinuousRequests = grouping.maxContinuousRequest;
    m_Dispatch.continuousPauseSec = grouping.maxContinuousRequestTimeoutSec;
    m_Handler->StartDispatcher(m_Dispatch, headers);

    // Read before the flag is set below, so that UpdateDeviceInfo learns whether the app was
    // installed before this start and sends no update on a first run.
    const bool installed = m_Values.appInstalled;
    if (newSession)
    {
        AppStartEvent start;
        Queue(start, kQueueEventUrgent);
        if (!installed)
        {
            AppInstallEvent install;
            install.engineVersion = kEngineVersion;
            install.appVersion = m_Settings.device.appVersion;
            Queue(install, kQueueEventUrgent);
            m_Values.appInstalled = true;
        }
    }
    UpdateDeviceInfo(installed);
    // Saved once the install flag and the device hash are up to date, so that a restart does not
    // send the install again.
    SaveValues();
    std::lock_guard<std::recursive_mutex> guard(m_PendingLock);
    for (QueuedCloudEvent* event : m_Pending)
    {
        m_Handler->PostEvent(event);
        // Gives back the reference that PostEvent took when it put the event in the list.
        event->Release();
    }
    m_Pending.clear();
    m_NewSession = false;
    // Asked last, when the client is started and the pending list is empty, so that even an
    // immediate answer finds the session open.
    if (newSession)
        RequestAdsId();
}

// Does nothing when the switch is off or the process is not interactive. A handler given in the
// settings goes before the shared one.
void VelmoConnectClient::RequestAdsId()
{
    if (!m_Settings.adsIdEnabled || !CommandLine::IsInteractive())
        return;
    AdsIdHandler* handler = m_Settings.adsIdHandler != nullptr ? m_Settings.adsIdHandler : AdsIdHandlerInstance();
    if (handler != nullptr)
        handler->RequestAdsId(&m_AdsIdListener);
}

void VelmoConnectClient::OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error)
{
    if (!error.empty() || adsId.empty())
        return;
    DeviceInfoEvent event(adsId, trackingEnabled);
    // Queued without the urgent flag: an answer that arrives while the client is paused waits for
    // the next started state.
    Queue(event, 0);
}

// Sends the device info when the facts have changed since the stored hash was made, preceded by an
// update event if the app was installed before. With 1.0 stored and 1.1 running, the update
// carries only the app version.
void VelmoConnectClient::UpdateDeviceInfo(bool installedBefore)
{
    const DeviceFacts& facts = m_Settings.device;
    DeviceInfoEvent event(facts);
    const uint32_t stored = m_Values.appInfoHash;
    const bool changed = m_DeviceCache.osVersion != facts.osVersion || m_DeviceCache.appVersion != facts.appVersion ||
                         m_DeviceCache.engineVersion != core::string(kEngineVersion) || m_DeviceCache.debugBuild != facts.debugBuild;
    m_DeviceCache.osVersion = facts.osVersion;
    m_DeviceCache.appVersion = facts.appVersion;
    m_DeviceCache.engineVersion = kEngineVersion;
    m_DeviceCache.debugBuild = facts.debugBuild;
    uint32_t result = stored;
    // The cache spares the comparison when the same client is started again with the same facts.
    // The event is filled only when it will probably be sent, and its hash is read again
    // afterwards.
    if (changed && event.deviceInfoHash != stored)
    {
        event.Fill();
        result = event.deviceInfoHash;
    }
    if (result == stored)
        return;
    m_Values.appInfoHash = result;
    bool updateSent = false;
    if (installedBefore)
    {
        AppUpdateEvent update;
        if (m_Values.engineVersion != core::string(kEngineVersion))
            update.engineVersion = kEngineVersion;
        if (m_Values.appVersion != facts.appVersion)
            update.appVersion = facts.appVersion;
        // A change that touches neither version, such as a new OS version, sends the device info
        // without an update event.
        if (!update.engineVersion.empty() || !update.appVersion.empty())
        {
            Queue(update, kQueueEventUrgent);
            updateSent = true;
        }
    }
    Queue(event, kQueueEventUrgent);
    // The versions are stored on the first install or together with an update, so that the next
    // start has something to compare with.
    if (updateSent || !installedBefore)
    {
        m_Values.engineVersion = kEngineVersion;
        m_Values.appVersion = facts.appVersion;
    }
}

void VelmoConnectClient::OnLeaveStarted()
{
    SendAppRunning();
    SaveValues();
}

void VelmoConnectClient::OnEnterPaused()
{
    // Runs while the state is still started, so that the closing event goes straight to the
    // handler. With m_State stored first it would wait in the pending list until the next start.
    OnLeaveStarted();
    m_State.store(kConnectPaused);
    m_Handler->Flush();
    m_Handler->PauseEventSession(true);
}

void VelmoConnectClient::OnEnterStopped()
{
    if (m_State.load() == kConnectStarted)
        OnLeaveStarted();
    AppStopEvent stop;
    // Queued before the flush and before the event session is stopped, since it needs the session
    // open. The urgent flag lets it through from states other than started.
    Queue(stop, kQueueEventUrgent);
    m_Handler->Flush();
    m_State.store(kConnectStopped);
    m_Handler->StopEventSession();
    m_Handler->StopDispatcher();
}

// Returns false when there is nothing to stop, which makes a second call harmless, as when the
// destructor follows a stopped session. It also refuses during a transition, because the OnEnter
// methods are still using the handler.
bool VelmoConnectClient::Shutdown()
{
    if (m_State.load() == kConnectNone || m_Handler == nullptr || m_InTransition)
        return false;
    RequestState(kConnectStopped);
    m_Handler->Stop();
    m_Handler->Release();
    m_Handler = nullptr;
    return true;
}

// Urgent events may go to the handler in any state, others only when started. A true result means
// that the event was taken or is waiting, not that it was sent; false comes only when no service
// is enabled.
bool VelmoConnectClient::PostEvent(QueuedCloudEvent* event, uint32_t flags)
{
    if (m_EnabledServices.load() == 0)
        return false;
    if (m_Handler != nullptr && ((flags & kQueueEventUrgent) != 0 || m_State.load() == kConnectStarted) && m_Handler->PostEvent(event))
        return true;
    // Not started yet, or the handler's event session is not open: the event waits rather than being lost.
    std::lock_guard<std::recursive_mutex> guard(m_PendingLock);
    // The list holds its own reference, given back on entering started, when the configuration
    // switches the client off, or in the destructor.
    event->Retain();
    m_Pending.push_back(event);
    return true;
}

// Counts the enabling calls instead of keeping a flag. A failed exchange loads the current count
// again, so with several threads it still stops at zero: from 1, two disabling calls leave 0.
void VelmoConnectClient::SetServiceEnabled(bool enabled)
{
    if (enabled)
    {
        m_EnabledServices.fetch_add(1);
        return;
    }
    int32_t count = m_EnabledServices.load();
    while (count > 0 && !m_EnabledServices.compare_exchange_weak(count, count - 1)) {}
}

void VelmoConnectClient::Update()
{
    if (!m_AppRunningEnabled || m_State.load() != kConnectStarted)
        return;
    const uint32_t now = CloudRealtimeSeconds();
    // The first update after the start only notes the time, so the first event comes a full
    // interval later.
    if (m_AppRunningLastTick == 0)
    {
        m_AppRunningLastTick = now;
        return;
    }
    if (now - m_AppRunningLastTick < m_AppRunningTimeout)
        return;
    const dynamic_array<int32_t>& timeouts = m_Config.appRunningTimeoutSec;
    // Moves to the next interval and stays on the last one. With 60 and 120 the first event comes
    // after 60 seconds and the following ones every 120.
    if (m_AppRunningIndex + 1 < timeouts.size())
        ++m_AppRunningIndex;
    m_AppRunningTimeout = timeouts.empty() ? 3600u : static_cast<uint32_t>(timeouts[m_AppRunningIndex]);
    m_AppRunningLastTick = now;
    SendAppRunning();
}

void VelmoConnectClient::SendAppRunning()
{
    // The session time is in milliseconds and the event takes whole seconds, so 12999 becomes 12.
    // Without a source for it the event reports 0.
    const uint64_t elapsed = m_Elapsed != nullptr ? m_Elapsed() : 0;
    AppRunningEvent event(static_cast<uint32_t>(elapsed / 1000u), 0, 0, 0);
    event.localTimeOffset = LocalTimeOffsetMs();
    Queue(event, 0);
}

void VelmoConnectClient::SaveValues()
{
    if (m_Handler == nullptr)
        return;
    const core::string text = m_Values.ToJson();
    m_Handler->SaveFile("values", text.c_str(), text.size());
}

void VelmoConnectClient::LoadValues()
{
    core::string text;
    // When there is no file to read, m_Values stays as it was, which is how a first run starts
    // out.
    if (m_Handler != nullptr && m_Handler->ReadFile("values", text))
        m_Values.FromJson(text);
}
} // namespace VelmoEngine::Connect
