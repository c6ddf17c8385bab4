/*
 * Ties the life of one exception reporter to the player session. The constructor registers a
 * static callback with the manager as its user data, and that callback creates, flushes or deletes
 * the reporter as the states arrive.
 */
#include "Runtime/CrashReporting/CrashReportManager.h"
#include "Runtime/CrashReporting/ExceptionReporter.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

CrashReportManager::CrashReportManager(CrashReportingSettingsReader readSettings)
    : m_ReadSettings(readSettings)
{
    GetEngineCallbacks().playerSessionStateChanged.Register(&OnSessionStateChanged, this);
}

CrashReportManager::~CrashReportManager()
{
    CallbackList<int, uint64_t, float>& list = GetEngineCallbacks().playerSessionStateChanged;
    // The hook goes first, so no later session change can reach a destroyed manager.
    if (list.IsRegistered(&OnSessionStateChanged, this))
        list.Unregister(&OnSessionStateChanged, this);
    DestroyReporter();
}

void CrashReportManager::OnSessionStateChanged(const void* userData, int state, uint64_t sessionId, float)
{
    CrashReportManager& manager = *const_cast<CrashReportManager*>(static_cast<const CrashReportManager*>(userData));
    switch (state)
    {
        case kPlayerSessionPaused:
            if (manager.m_Reporter != nullptr)
                manager.m_Reporter->Flush();
            break;
        case kPlayerSessionStarted:
        {
            // Settings are read afresh at each start. With no reader the defaults remain, disabled
            // and without a project id, so no reporter is made.
            CrashReportingProjectSettings settings;
            if (manager.m_ReadSettings != nullptr)
                manager.m_ReadSettings(settings);
            if (!settings.cloudProjectId.empty() && settings.enabled)
                manager.CreateReporter(settings.eventUrl.c_str(), settings.cloudProjectId.c_str(), sessionId);
            break;
        }
        case kPlayerSessionStopped:
            manager.DestroyReporter();
            break;
        // A resume lands here: the reporter was only flushed by the pause and carries on.
        default:
            break;
    }
}

void CrashReportManager::CreateReporter(const char* eventUrl, const char* projectId, uint64_t sessionId)
{
    // A second start without a stop keeps the existing reporter and its session id.
    if (m_Reporter != nullptr)
        return;
    m_Reporter = new ExceptionReporter(eventUrl, projectId, sessionId);
}

void CrashReportManager::DestroyReporter()
{
    if (m_Reporter == nullptr)
        return;
    delete m_Reporter;
    m_Reporter = nullptr;
}
