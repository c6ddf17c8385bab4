// Listens to the log for one session: the first occurrence of each distinct exception is sent at once, later ones
// are only counted and sent as a count when the session pauses, the player quits or the reporter goes. More than
// 100 distinct exceptions, or more than 10000 repeats of one, end reporting for the reporter's life.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/CrashReporting/ExceptionKey.h"
#include "Runtime/CrashReporting/ExceptionReport.h"
#include "Runtime/Foundation/Logging/LogMode.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"

struct LogEntry;

enum : int32_t
{
    kExceptionReporterMaxDistinct = 100,
    kExceptionReporterMaxRepeats = 10000,
};

class ExceptionReporter
{
public:
    ExceptionReporter(const char* eventUrl, const char* projectId, uint64_t sessionId);
    ~ExceptionReporter();
    ExceptionReporter(const ExceptionReporter&) = delete;
    ExceptionReporter& operator=(const ExceptionReporter&) = delete;

    void HandleException(const char* message, const char* stackTrace, LogType type);
    // Sends every non-zero count and forgets every key; the number of reports sent.
    int Flush();
    // Once: hooks removed, counts sent; later exceptions are ignored.
    void Shutdown();

    bool IsActive() const { return m_Active; }
    const core::string& GetUrl() const { return m_Url; }
    uint64_t GetSessionId() const { return m_SessionId; }

private:
    static void OnFlushEvent(const void* userData);
    static void OnLogMessage(const void* userData, const LogEntry& entry, LogType type, bool onMainThread);
    void RegisterHooks();
    void UnregisterHooks();
    // Posts one report and forgets the request: the answer is never looked at.
    bool Send(const ExceptionReport& report);

    typedef std::map<ExceptionKey, ExceptionReport, std::less<ExceptionKey>,
                     stl_allocator<std::pair<const ExceptionKey, ExceptionReport>, kMemSTL>> ReportMap;

    bool m_Active = true;
    core::string m_Url;
    core::string m_ProjectId;
    uint64_t m_SessionId;
    RecursiveMutex m_Lock;
    ReportMap m_Reports;
};
