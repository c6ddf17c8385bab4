#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Libraries/libcorvan/vm/DeclaredInternalCalls.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Filled by static initialisers and at start-up, both on the main thread: no lock.
InternalCallRegistrar s_Registrars[kMaxInternalCallRegistrars];
int s_RegistrarCount = 0;
RuntimeShutdownRelease s_Releases[kMaxInternalCallRegistrars];
int s_ReleaseCount = 0;

// Adds `entry` to a list once; false, with `fullMessage` logged, when the list is full.
template<typename Entry>
bool AddOnce(Entry (&list)[kMaxInternalCallRegistrars], int& count, Entry entry, const char* fullMessage)
{
    for (int i = 0; i < count; ++i)
    {
        if (list[i] == entry)
            return true;
    }
    if (count == kMaxInternalCallRegistrars)
    {
        VELMO_LOG_ERROR(fullMessage);
        return false;
    }
    list[count++] = entry;
    return true;
}
} // namespace

void RegisterInternalCall(const char* name, const void* function)
{
    EmbedApiAddInternalCall(name, function);
}

bool AddInternalCallRegistrar(InternalCallRegistrar registrar)
{
    return AddOnce(s_Registrars, s_RegistrarCount, registrar, "Internal call registration failed: too many registrars.");
}

bool AddRuntimeShutdownRelease(RuntimeShutdownRelease release)
{
    return AddOnce(s_Releases, s_ReleaseCount, release, "Runtime shutdown release not added: too many releases.");
}

void RunRuntimeShutdownReleases()
{
    for (int i = 0; i < s_ReleaseCount; ++i)
        s_Releases[i]();
}

void RegisterInternalCallList()
{
    // The declared calls first, so a registrar's own registration of a name replaces the declared one.
    EmbedApiAddDeclaredInternalCalls();
    for (int i = 0; i < s_RegistrarCount; ++i)
        s_Registrars[i]();
}
