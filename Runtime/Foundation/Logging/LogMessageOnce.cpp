// LogMessageOnce: reports a (message, mode, instance) key only the first time it is seen, kept in
// the "LogMessages" registered global between engine initialisation and cleanup.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/RegisteredGlobal.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"
#include <cstring>
#include <set>

namespace
{
struct LoggedMessageKey
{
    core::string message;
    int mode;
    int instanceID;
};

// A key to look up without copying the text.
struct LoggedMessageProbe
{
    const char* message;
    int mode;
    int instanceID;
};

// Orders by text, then mode, then instance. The integers are compared instead of subtracted, so
// extreme values cannot overflow: ("a", 1, 7) sorts before ("a", 4, 0) because mode decides first.
inline int Compare(const char* aMessage, int aMode, int aInstance, const char* bMessage, int bMode, int bInstance)
{
    if (const int byText = strcmp(aMessage, bMessage))
        return byText;
    if (aMode != bMode)
        return aMode < bMode ? -1 : 1;
    if (aInstance != bInstance)
        return aInstance < bInstance ? -1 : 1;
    return 0;
}

struct LoggedMessageLess
{
    // Lets std::set::find take a LoggedMessageProbe. The search compares key with probe in both
    // directions, hence the two mixed overloads, which must keep the same order as the key
    // overload.
    typedef void is_transparent;
    bool operator()(const LoggedMessageKey& a, const LoggedMessageKey& b) const
    {
        return Compare(a.message.c_str(), a.mode, a.instanceID, b.message.c_str(), b.mode, b.instanceID) < 0;
    }
    bool operator()(const LoggedMessageKey& a, const LoggedMessageProbe& b) const
    {
        return Compare(a.message.c_str(), a.mode, a.instanceID, b.message, b.mode, b.instanceID) < 0;
    }
    bool operator()(const LoggedMessageProbe& a, const LoggedMessageKey& b) const
    {
        return Compare(a.message, a.mode, a.instanceID, b.message.c_str(), b.mode, b.instanceID) < 0;
    }
};

struct LoggedMessageSet
{
    // Any thread may log once; the set is not safe for concurrent insertion on its own.
    Mutex mutex;
    std::set<LoggedMessageKey, LoggedMessageLess, stl_allocator<LoggedMessageKey, kMemUtility>> keys;
};

RegisteredGlobal<LoggedMessageSet> s_LogMessages("LogMessages", "Logging", kMemUtility, 16,
                                                 kRegisteredGlobalCreateOnInitialize, 0);
}

void LogMessageOnce(const char* message, int mode, int instanceID)
{
    if (message == nullptr)
        message = "";
    // Without a set nothing is remembered, and the message is reported on every call.
    if (LoggedMessageSet* set = s_LogMessages.Get())
    {
        // One lock covers both the lookup and the insertion, so when two threads bring the same
        // new key, just one of them goes on to report it.
        Mutex::AutoLock lock(set->mutex);
        const LoggedMessageProbe probe = {message, mode, instanceID};
        if (set->keys.find(probe) != set->keys.end())
            return;
        // The key owns a copy of the text, because the caller's pointer may be gone by the next
        // lookup.
        set->keys.insert(LoggedMessageKey{core::string(message, kMemUtility), mode, instanceID});
    }
    // Runs after the lock's scope has ended, so a callback or listener that calls LogMessageOnce
    // or ClearLoggedMessages in turn does not wait on a mutex its own thread holds.
    ReportLogMessage(message, 0, "", 0, mode, instanceID, 0, nullptr);
}

void ClearLoggedMessages()
{
    if (LoggedMessageSet* set = s_LogMessages.Get())
    {
        Mutex::AutoLock lock(set->mutex);
        set->keys.clear();
    }
}
