/*
 * Holds the application record in static storage while the program runs and writes it to the live
 * crash report as protobuf when a native crash occurs. Installation fills the texts and registers
 * a session hook, and later updates publish replacement texts that the crash path reads without a
 * lock. The message writers serve two passes: descriptor -1 only counts bytes, a real descriptor
 * writes them. That is how the length in front of each message is known without building the
 * message in memory.
 */
#include "Runtime/CrashReporting/CrashAppInfo.h"
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include "Runtime/CrashReporting/ExceptionReportIdentity.h"
#include "Runtime/CrashReporting/ProtobufWriters.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"

namespace
{
// A text the crash handler may read at any moment: a replacement is complete before it is published, and the
// text it replaces is never freed. Each text keeps the one it replaced, so the replaced ones stay reachable (the leak
// checker of sanitizer builds reported each replacement as lost).
class CrashText
{
public:
    // Null is stored as an empty text. The copy is finished and terminated before the release
    // store makes it visible, so a reader gets either the old text or the whole new one. Each call
    // allocates and nothing is given back, so this belongs in normal code, not in the signal
    // handler.
    void Set(const char* text)
    {
        const size_t length = text != nullptr ? strlen(text) : 0;
        char* copy = new char[length + 1];
        memcpy(copy, text != nullptr ? text : "", length);
        copy[length] = '\0';
        m_Text.store(new Version{m_Text.load(std::memory_order_acquire), copy}, std::memory_order_release);
    }
    // The acquire load pairs with the release store in Set. The pointer stays valid after later
    // replacements, and before the first Set the result is an empty text.
    const char* Get() const
    {
        const Version* version = m_Text.load(std::memory_order_acquire);
        return version != nullptr ? version->text : "";
    }

private:
    struct Version
    {
        const Version* replaced;
        const char* text;
    };
    std::atomic<const Version*> m_Text{nullptr};
};

struct CrashAppInfoRecord
{
    std::atomic<bool> installed{false};
    CrashText liveReportPath;
    CrashText bundleIdentifier, displayName, shortVersion, cloudProjectId, bundleVersion, buildGuid;
    std::atomic<uint64_t> sessionId{0};
    CrashText deviceId, cloudUserId, sdkVersion;
    uint64_t platformId = 8;
    CrashText engineVersion;
    std::atomic<bool> hasManagedException{false};
    CrashText managedException[3];
    CrashText osText, deviceModel, cpuName, rendererName;
};
CrashAppInfoRecord s_Info;

typedef int (*NestedWriter)(int descriptor);

// Writes a key byte, the content's length and the content, and returns the size of all three.
// Content of 200 bytes needs a two-byte length, so the result is 203. With descriptor -1 the key
// is counted but not written, which keeps the length computed by an enclosing message equal to
// what is written later.
int WriteNested(int descriptor, uint8_t key, NestedWriter writer)
{
    const int length = writer(-1);
    if (descriptor >= 0)
    {
        const ssize_t ignored = write(descriptor, &key, 1);
        (void)ignored;
    }
    int written = 1;
    written += WriteProtobufVarint(descriptor, static_cast<uint32_t>(length));
    return written + writer(descriptor);
}

int WriteEngine(int descriptor)
{
    return WriteProtobufStringField(descriptor, 1, s_Info.engineVersion.Get());
}
} // namespace

bool InstallCrashAppInfo(const char* liveReportPath, const CrashAppInfoBundle& bundle)
{
    if (s_Info.installed.load())
    {
        ConsolePrintf("Crash callback already added!\n");
        return false;
    }
    // The texts are filled in before the installed flag is set at the end, because the crash
    // callback reads nothing until that flag is true. The session values start out empty and are
    // supplied by the hook registered below.
    s_Info.liveReportPath.Set(liveReportPath);
    s_Info.bundleIdentifier.Set(bundle.bundleIdentifier);
    s_Info.displayName.Set(bundle.displayName);
    s_Info.shortVersion.Set(bundle.shortVersion);
    s_Info.cloudProjectId.Set(bundle.cloudProjectId);
    s_Info.bundleVersion.Set(bundle.bundleVersion);
    s_Info.engineVersion.Set(VELMO_ENGINE_VERSION);
    s_Info.hasManagedException.store(false);
    s_Info.platformId = 8;
    s_Info.sdkVersion.Set("u" VELMO_ENGINE_VERSION);
    s_Info.osText.Set(bundle.osText);
    s_Info.deviceModel.Set(bundle.deviceModel);
    s_Info.cpuName.Set(bundle.cpuName != nullptr && bundle.cpuName[0] != '\0' ? bundle.cpuName : "UNKNOWN");
    s_Info.rendererName.Set("Unknown");
    s_Info.sessionId.store(0);
    s_Info.buildGuid.Set("");
    s_Info.deviceId.Set("");
    s_Info.cloudUserId.Set("");
    GetEngineCallbacks().playerSessionStateChanged.Register(&UpdateCrashAppInfoSession);
    s_Info.installed.store(true);
    return true;
}

bool IsCrashAppInfoInstalled()
{
    return s_Info.installed.load();
}

void AppendCrashAppInfo(void*)
{
    if (!s_Info.installed.load())
        return;
    // Without O_CREAT the report must already exist, and O_APPEND puts the record after what it
    // already holds.
    const int descriptor = open(s_Info.liveReportPath.Get(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0)
    {
        static const char kMessage[] = "Could not open the crashlog output file\n";
        const ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
        (void)ignored;
        return;
    }
    const int length = WriteCrashAppInfoMessage(-1);
    // 8002 is field 1000 with wire type 2 (1000 * 8 + 2). As a varint it is 0xC2 0x3E: the low
    // seven bits, 0x42, with the continuation bit, then 62.
    WriteProtobufVarint(descriptor, 8002);
    WriteProtobufVarint(descriptor, static_cast<uint32_t>(length));
    WriteCrashAppInfoMessage(descriptor);
    // Pushes the record to storage before the crashing process goes away.
    fsync(descriptor);
    close(descriptor);
}

void RecordManagedCrashInfo(const char* type, const char* message, const char* stackTrace)
{
    s_Info.managedException[0].Set(type);
    s_Info.managedException[1].Set(message);
    s_Info.managedException[2].Set(stackTrace);
    // Stored last with release order, so a crash that sees the flag also sees the three texts set
    // before it.
    s_Info.hasManagedException.store(true, std::memory_order_release);
}

void UpdateCrashAppInfoRenderer(const char* rendererName)
{
    s_Info.rendererName.Set(rendererName);
}

// Runs for every state change and ignores which state it is. The identity is read here, in normal
// context, so the crash path only needs the finished copies.
void UpdateCrashAppInfoSession(int, uint64_t sessionId, float)
{
    ExceptionReportIdentity identity;
    ReadExceptionReportIdentity(identity);
    s_Info.buildGuid.Set(identity.buildGuid.c_str());
    s_Info.sessionId.store(sessionId);
    s_Info.cloudUserId.Set(identity.cloudUserId.c_str());
    s_Info.deviceId.Set(identity.deviceId.c_str());
}

int WriteCrashAppInfoApp(int descriptor)
{
    int n = WriteProtobufStringField(descriptor, 1, s_Info.bundleIdentifier.Get());
    n += WriteProtobufStringField(descriptor, 2, s_Info.displayName.Get());
    n += WriteProtobufStringField(descriptor, 3, s_Info.shortVersion.Get());
    n += WriteProtobufStringField(descriptor, 4, s_Info.cloudProjectId.Get());
    n += WriteProtobufStringField(descriptor, 5, s_Info.bundleVersion.Get());
    n += WriteProtobufStringField(descriptor, 6, s_Info.buildGuid.Get());
    n += WriteProtobufVarintField(descriptor, 7, s_Info.sessionId.load());
    n += WriteProtobufStringField(descriptor, 8, s_Info.deviceId.Get());
    n += WriteProtobufStringField(descriptor, 9, s_Info.cloudUserId.Get());
    n += WriteProtobufStringField(descriptor, 10, s_Info.sdkVersion.Get());
    // The field numbers are the wire format, and 11 is not written; renumbering would change what
    // a reader decodes.
    return n + WriteProtobufVarintField(descriptor, 12, s_Info.platformId);
}

int WriteCrashAppInfoManagedException(int descriptor)
{
    int n = 0;
    // Array slots 0 to 2 become fields 1 to 3: type, message, stack trace.
    for (uint32_t i = 0; i < 3; ++i)
        n += WriteProtobufStringField(descriptor, i + 1, s_Info.managedException[i].Get());
    return n;
}

int WriteCrashAppInfoDevice(int descriptor)
{
    int n = WriteProtobufStringField(descriptor, 1, s_Info.osText.Get());
    n += WriteProtobufStringField(descriptor, 2, s_Info.deviceModel.Get());
    n += WriteProtobufStringField(descriptor, 3, s_Info.cpuName.Get());
    return n + WriteProtobufStringField(descriptor, 4, s_Info.rendererName.Get());
}

int WriteCrashAppInfoMessage(int descriptor)
{
    // Each key is the field number times 8 plus 2, so 0x0A, 0x12, 0x1A and 0x22 are fields 1 to 4.
    // Field 3 is left out entirely until a managed exception has been recorded.
    int n = WriteNested(descriptor, 0x0A, &WriteCrashAppInfoApp);
    n += WriteNested(descriptor, 0x12, &WriteEngine);
    if (s_Info.hasManagedException.load(std::memory_order_acquire))
        n += WriteNested(descriptor, 0x1A, &WriteCrashAppInfoManagedException);
    return n + WriteNested(descriptor, 0x22, &WriteCrashAppInfoDevice);
}

void ResetCrashAppInfo()
{
    // The texts stay in place: the cleared flags hide them, and the next installation sets its own
    // again.
    GetEngineCallbacks().playerSessionStateChanged.Unregister(&UpdateCrashAppInfoSession);
    s_Info.installed.store(false);
    s_Info.hasManagedException.store(false);
}
