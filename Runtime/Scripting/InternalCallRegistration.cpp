#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Libraries/libcorvan/vm/DeclaredInternalCalls.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Filled by static initialisers and at start-up, both on the main thread: no lock.
InternalCallRegistrar s_Registrars[kMaxInternalCallRegistrars];
int s_RegistrarCount = 0;
} // namespace

void RegisterInternalCall(const char* name, const void* function)
{
    EmbedApiAddInternalCall(name, function);
}

bool AddInternalCallRegistrar(InternalCallRegistrar registrar)
{
    for (int i = 0; i < s_RegistrarCount; ++i)
    {
        if (s_Registrars[i] == registrar)
            return true;
    }
    if (s_RegistrarCount == kMaxInternalCallRegistrars)
    {
        VELMO_LOG_ERROR("Internal call registration failed: too many registrars.");
        return false;
    }
    s_Registrars[s_RegistrarCount++] = registrar;
    return true;
}

void RegisterInternalCallList()
{
    // The declared calls first, so a registrar's own registration of a name replaces the declared one.
    EmbedApiAddDeclaredInternalCalls();
    for (int i = 0; i < s_RegistrarCount; ++i)
        s_Registrars[i]();
}
