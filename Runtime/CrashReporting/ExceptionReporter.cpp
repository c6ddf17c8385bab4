/*
 * Turns logged exceptions into JSON posts, using a map from exception key to report that holds the
 * repeats not yet sent. Engine callbacks arrive through static functions with the reporter as user
 * data, so the hooks must be removed before the object dies; the destructor does this through
 * Shutdown. HandleException and Flush guard the map with one recursive mutex, because crossing a
 * limit leads from HandleException through Shutdown into Flush on the same thread.
 */
#include "Runtime/CrashReporting/ExceptionReporter.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

ExceptionReporter::ExceptionReporter(const char* eventUrl, const char* projectId, uint64_t sessionId)
    : m_Url(FormatString("%s/%s", eventUrl, projectId))
    , m_ProjectId(projectId)
    , m_SessionId(sessionId)
{
    RegisterHooks();
}

ExceptionReporter::~ExceptionReporter()
{
    Shutdown();
}

void ExceptionReporter::RegisterHooks()
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.playerShutdown.Register(&OnFlushEvent, this);
    callbacks.exitPlayMode.Register(&OnFlushEvent, this);
    callbacks.logEntry.Register(&OnLogMessage, this);
}

void ExceptionReporter::UnregisterHooks()
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.playerShutdown.Unregister(&OnFlushEvent, this);
    callbacks.exitPlayMode.Unregister(&OnFlushEvent, this);
    callbacks.logEntry.Unregister(&OnLogMessage, this);
}

void ExceptionReporter::OnFlushEvent(const void* userData)
{
    const_cast<ExceptionReporter*>(static_cast<const ExceptionReporter*>(userData))->Flush();
}

void ExceptionReporter::OnLogMessage(const void* userData, const LogEntry& entry, LogType type, bool)
{
    const_cast<ExceptionReporter*>(static_cast<const ExceptionReporter*>(userData))
        ->HandleException(entry.message, entry.strippedStacktrace, type);
}

void ExceptionReporter::HandleException(const char* message, const char* stackTrace, LogType type)
{
    if (type != LogType_Exception || !m_Active)
        return;
    message = message != nullptr ? message : "";
    stackTrace = stackTrace != nullptr ? stackTrace : "";
    const ExceptionKey key = MakeExceptionKey(message, strlen(message), stackTrace, strlen(stackTrace));
    RecursiveMutex::AutoLock guard(m_Lock);
    ReportMap::iterator found = m_Reports.find(key);
    if (found == m_Reports.end())
    {
        ExceptionReport report = ExceptionReport::Build(m_ProjectId, m_SessionId, message, stackTrace);
        Send(report);
        // The first occurrence has just been sent, so the stored copy counts only what follows:
        // three more raise it to 3, and the next Flush sends 3.
        report.counter = 0;
        m_Reports.emplace(key, std::move(report));
        // Tested after the insert, so the 101st distinct exception is still sent itself before
        // reporting ends.
        if (m_Reports.size() > kExceptionReporterMaxDistinct)
            Shutdown();
        return;
    }
    ++found->second.counter;
    // The 10000th repeat is still accepted; the 10001st ends reporting, and the flush sends 10001.
    if (found->second.counter > kExceptionReporterMaxRepeats || m_Reports.size() > kExceptionReporterMaxDistinct)
        Shutdown();
}

int ExceptionReporter::Flush()
{
    RecursiveMutex::AutoLock guard(m_Lock);
    int sent = 0;
    for (ReportMap::value_type& entry : m_Reports)
    {
        if (entry.second.counter == 0)
            continue;
        Send(entry.second);
        entry.second.counter = 0;
        ++sent;
    }
    // With the keys gone, the next occurrence of a known exception counts as a first one and is
    // sent at once.
    m_Reports.clear();
    return sent;
}

void ExceptionReporter::Shutdown()
{
    if (!m_Active)
        return;
    // Cleared before the flush, so a second call returns early and exceptions arriving from now on
    // are ignored.
    m_Active = false;
    UnregisterHooks();
    Flush();
}

bool ExceptionReporter::Send(const ExceptionReport& report)
{
    const core::string text = report.ToJson();
    UploadHandlerRaw* upload = new UploadHandlerRaw(text.c_str(), text.size());
    upload->SetContentType("application/json");
    VelmoWebRequest* request = GetWebRequestManager().CreateWebRequest();
    if (request == nullptr)
    {
        // Without a request the report is dropped, and the handler created above still has to be
        // released.
        upload->Release();
        return true;
    }
    request->SetUrl(m_Url.c_str());
    request->SetMethod(kWebMethodPost);
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetUploadHandler(upload);
    upload->Release();
    request->Begin();
    request->Release();
    return true;
}
