// Owns the session's exception reporter: made when a session starts with crash reporting on and a cloud project
// id, flushed when the session pauses, destroyed when it stops.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class ExceptionReporter;

enum PlayerSessionState : int
{
    kPlayerSessionStopped = 0,
    kPlayerSessionStarted = 1,
    kPlayerSessionPaused = 2,
    kPlayerSessionResumed = 3,
};

// What a session start reads from the project: the cloud project id and the crash-reporting record.
struct CrashReportingProjectSettings
{
    core::string cloudProjectId;
    bool enabled = false;
    core::string eventUrl;
};
typedef void (*CrashReportingSettingsReader)(CrashReportingProjectSettings& settings);

class CrashReportManager
{
public:
    explicit CrashReportManager(CrashReportingSettingsReader readSettings);
    ~CrashReportManager();
    CrashReportManager(const CrashReportManager&) = delete;
    CrashReportManager& operator=(const CrashReportManager&) = delete;

    void CreateReporter(const char* eventUrl, const char* projectId, uint64_t sessionId);
    void DestroyReporter();
    ExceptionReporter* GetReporter() const { return m_Reporter; }

private:
    static void OnSessionStateChanged(const void* userData, int state, uint64_t sessionId, float elapsed);

    CrashReportingSettingsReader m_ReadSettings;
    ExceptionReporter* m_Reporter = nullptr;
};
