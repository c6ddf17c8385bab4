/*
 * Installs the static managed calls and the scene events at once, but only queues the
 * internal-call tables: the registrar fills them when it is run. A false answer therefore leaves
 * the first two already installed.
 */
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
    RegisterSceneBindingsInternalCalls();
    RegisterResourcesInternalCalls();
    RegisterGUIEventInternalCalls();
    RegisterNotificationInternalCalls();
    RegisterTouchScreenKeyboardInternalCalls();
}
} // namespace

bool InstallPlayerBindings()
{
    InstallManagedStaticCalls();
    InstallSceneEvents();
    return AddInternalCallRegistrar(&RegisterPlayerInternalCalls);
}
