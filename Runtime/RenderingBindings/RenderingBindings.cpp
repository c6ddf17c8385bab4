/*
 * Hands the scripting runtime one registrar that, when run, registers the renderer, material and
 * line call tables; installing it registers no call yet.
 */
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/RenderingBindings/RenderingCallTables.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
void RegisterRenderingInternalCalls()
{
    RegisterRendererInternalCalls();
    RegisterMaterialInternalCalls();
    RegisterLineInternalCalls();
}
} // namespace

bool InstallRenderingBindings()
{
    return AddInternalCallRegistrar(&RegisterRenderingInternalCalls);
}
