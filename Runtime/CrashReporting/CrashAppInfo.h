// The application-information record appended to the report of a native crash as protobuf field 1000: bundle,
// session and device texts kept in static storage that is replaced but never freed, so the post-crash callback
// reads them in signal context without allocating or locking.
#pragma once
#include <cstdint>

struct CrashAppInfoBundle
{
    const char* bundleIdentifier;
    const char* displayName;
    const char* shortVersion;
    const char* cloudProjectId;
    const char* bundleVersion;
    const char* osText;
    const char* deviceModel;
    const char* cpuName;
};

// False (and "Crash callback already added!" logged) when already installed. Registers the session hook.
bool InstallCrashAppInfo(const char* liveReportPath, const CrashAppInfoBundle& bundle);
bool IsCrashAppInfoInstalled();
// The post-crash callback: appends 0xC2 0x3E, the record's varint length and the record to the live report.
void AppendCrashAppInfo(void* context);
// Copies of the three texts, then the flag; null texts are empty.
void RecordManagedCrashInfo(const char* type, const char* message, const char* stackTrace);
void UpdateCrashAppInfoRenderer(const char* rendererName);
// Any session state: build GUID, session id, user id and device id of the session that is now current.
void UpdateCrashAppInfoSession(int state, uint64_t sessionId, float elapsed);

int WriteCrashAppInfoApp(int descriptor);
int WriteCrashAppInfoManagedException(int descriptor);
int WriteCrashAppInfoDevice(int descriptor);
int WriteCrashAppInfoMessage(int descriptor);

// Back to not installed, hook removed (tests).
void ResetCrashAppInfo();
