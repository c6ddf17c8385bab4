// The crash-capture library's signal side. Once enabled, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP are
// caught on an alternate stack; the handler writes the live report (a small protobuf message: field 1 the signal,
// field 2 the fault address, field 3 the process id), calls the post-crash callback, restores the default action
// and raises the signal again, so the process ends as the signal would have ended it.
#pragma once

namespace CrashCapture
{
typedef void (*PostCrashCallback)(void* context);

// Copied into static storage (paths up to 4095 bytes); false when too long.
bool SetLiveReportPath(const char* path);
const char* LiveReportPath();
void SetPostCrashCallback(PostCrashCallback callback, void* context);
// Installs the handlers once; false (with the reason) without a live report path or when the system refuses.
bool Enable(const char** error);
bool IsEnabled();
// Puts the earlier actions back (tests).
void Disable();
// The handler's report writer: the bytes written on the descriptor.
int WriteSignalReport(int descriptor, int signal, const void* address);
}
