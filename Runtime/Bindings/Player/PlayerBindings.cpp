#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
void RegisterPlayerInternalCalls()
{
    RegisterTimeInternalCalls();
    RegisterApplicationInternalCalls();
    RegisterScreenInternalCalls();
    RegisterInputInternalCalls();
    RegisterPlayerPrefsInternalCalls();
}
} // namespace

bool InstallPlayerBindings()
{
    InstallManagedStaticCalls();
    return AddInternalCallRegistrar(&RegisterPlayerInternalCalls);
}
