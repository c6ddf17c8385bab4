#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <algorithm>
#include <cstdlib>

namespace
{
struct RegistryEntry
{
    int32_t order;
    void* userData;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction initialize;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction cleanup;
    bool initialized;
};

// Zero-initialised static storage: static initialisers of any object file may register before
// anything else has run, and the registry never allocates.
constinit RegistryEntry s_Entries[RegisterRuntimeInitializeAndCleanup::kMaxEntries] = {};
constinit int32_t s_Count = 0;
}

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup,
                                                                         int order, void* userData)
{
    Register(initialize, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::Register(CallbackFunction initialize, CallbackFunction cleanup, int order, void* userData)
{
    // An initialize function that registers more work runs again after each restart of the engine: the entry it
    // registered then is there already, and is kept once rather than filling the table one restart at a time.
    for (int32_t i = 0; i < s_Count; ++i)
        if (s_Entries[i].initialize == initialize && s_Entries[i].cleanup == cleanup && s_Entries[i].userData == userData)
            return;
    if (s_Count >= kMaxEntries)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "RegisterRuntimeInitializeAndCleanup::Register has reached the limit %d MaxLimit %d",
                               static_cast<int>(s_Count), static_cast<int>(kMaxEntries));
        exit(-1);
    }
    s_Entries[s_Count] = RegistryEntry{order, userData, initialize, cleanup, false};
    ++s_Count;
}

void RegisterRuntimeInitializeAndCleanup::InitializeAll()
{
    std::sort(s_Entries, s_Entries + s_Count,
              [](const RegistryEntry& a, const RegistryEntry& b) { return a.order < b.order; });
    // The count is read again after each call: an initialize function may register more entries.
    for (int32_t i = 0; i < s_Count; ++i)
    {
        RegistryEntry& entry = s_Entries[i];
        if (entry.initialize != nullptr && !entry.initialized)
        {
            entry.initialized = true;
            entry.initialize(entry.userData);
        }
    }
}

void RegisterRuntimeInitializeAndCleanup::CleanupAll()
{
    for (int32_t i = s_Count - 1; i >= 0; --i)
    {
        if (s_Entries[i].cleanup != nullptr)
            s_Entries[i].cleanup(s_Entries[i].userData);
        // The engine can be brought up again in the same process (tests do): the next
        // initialize pass must run every entry again.
        s_Entries[i].initialized = false;
    }
}

int RegisterRuntimeInitializeAndCleanup::GetRegisteredCount()
{
    return s_Count;
}
