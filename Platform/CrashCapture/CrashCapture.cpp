/*
 * Writes a small binary report from inside a signal handler, then lets the process die by the same
 * signal. The caller stores a report path first and enables the handlers second; path, callback
 * and saved actions sit in file-scope statics, where the handler can reach them without
 * allocating. On a fault, control runs from OnFatalSignal through WriteSignalReport to the
 * callback, and last to the default action.
 */
#include "Platform/CrashCapture/CrashCapture.h"
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kAlternateStackBytes = 64 * 1024;

char s_LivePath[4096];
CrashCapture::PostCrashCallback s_Callback = nullptr;
void* s_CallbackContext = nullptr;
bool s_Enabled = false;
struct sigaction s_Previous[kSignalCount];
// Static, so the handler can run when the fault is a stack overflow and nothing needs allocating then.
alignas(16) char s_AlternateStack[kAlternateStackBytes];

// Emits seven bits per byte, lowest first, with the top bit set on every byte but the last. For
// 300 it writes 0xAC (the low byte of 300 | 0x80), then 300 >> 7 = 2, and returns 2.
size_t PutVarint(uint8_t* out, uint64_t value)
{
    size_t n = 0;
    while (value >= 0x80)
    {
        out[n++] = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<uint8_t>(value);
    return n;
}

// The key is the field number shifted by three, leaving wire type 0 (varint): field 1 gives 0x08,
// field 2 gives 0x10.
size_t PutVarintField(uint8_t* out, uint32_t field, uint64_t value)
{
    const size_t n = PutVarint(out, uint64_t(field) << 3);
    return n + PutVarint(out + n, value);
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    const int descriptor = open(s_LivePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor >= 0)
    {
        CrashCapture::WriteSignalReport(descriptor, signal, info != nullptr ? info->si_addr : nullptr);
        fsync(descriptor);
        close(descriptor);
        // Runs after the sync and close, so the callback finds a finished report; when the file
        // could not be opened it is skipped.
        if (s_Callback != nullptr)
            s_Callback(s_CallbackContext);
    }
    struct sigaction fallback;
    memset(&fallback, 0, sizeof(fallback));
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its own handler runs, so this one stays pending and kills the
    // process once the handler returns.
    raise(signal);
}
} // namespace

bool CrashCapture::SetLiveReportPath(const char* path)
{
    const size_t length = path != nullptr ? strlen(path) : 0;
    // The terminator needs a byte too, so 4095 characters fit and 4096 do not; a refused path
    // leaves the stored one as it was.
    if (length >= sizeof(s_LivePath))
        return false;
    memcpy(s_LivePath, path != nullptr ? path : "", length + 1);
    return true;
}

const char* CrashCapture::LiveReportPath()
{
    return s_LivePath;
}

void CrashCapture::SetPostCrashCallback(PostCrashCallback callback, void* context)
{
    s_CallbackContext = context;
    s_Callback = callback;
}

bool CrashCapture::Enable(const char** error)
{
    // A second pass would save OnFatalSignal itself as the previous action, and Disable could then
    // no longer restore the real one.
    if (s_Enabled)
        return true;
    if (s_LivePath[0] == '\0')
    {
        *error = "no live report path";
        return false;
    }
    stack_t alternate;
    memset(&alternate, 0, sizeof(alternate));
    alternate.ss_sp = s_AlternateStack;
    alternate.ss_size = sizeof(s_AlternateStack);
    if (sigaltstack(&alternate, nullptr) != 0)
    {
        *error = "the alternate signal stack was refused";
        return false;
    }
    for (int i = 0; i < kSignalCount; ++i)
    {
        struct sigaction action;
        memset(&action, 0, sizeof(action));
        action.sa_sigaction = &OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        if (sigaction(kSignals[i], &action, &s_Previous[i]) != 0)
        {
            // All or nothing: if the third signal is refused, the first two get their earlier
            // actions back.
            for (int j = 0; j < i; ++j)
                sigaction(kSignals[j], &s_Previous[j], nullptr);
            *error = "a signal handler was refused";
            return false;
        }
    }
    s_Enabled = true;
    return true;
}

bool CrashCapture::IsEnabled()
{
    return s_Enabled;
}

void CrashCapture::Disable()
{
    if (!s_Enabled)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &s_Previous[i], nullptr);
    s_Enabled = false;
}

int CrashCapture::WriteSignalReport(int descriptor, int signal, const void* address)
{
    // Three one-byte keys plus values of at most 5, 10 and 5 bytes make 23, so the buffer cannot
    // overflow.
    uint8_t bytes[40];
    size_t n = PutVarintField(bytes, 1, static_cast<uint32_t>(signal));
    n += PutVarintField(bytes + n, 2, reinterpret_cast<uintptr_t>(address));
    n += PutVarintField(bytes + n, 3, static_cast<uint32_t>(getpid()));
    const ssize_t written = write(descriptor, bytes, n);
    return written < 0 ? 0 : static_cast<int>(written);
}
