// VelmoEngine.Renderer: enabling, and the sorting layer and order the renderer sorts by.
#include "Runtime/RenderingBindings/RenderingCallTables.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
void RendererSetEnabled(ScriptingObjectPtr self, bool enabled)
{
    NativeOrRaise<Renderer>(self).SetEnabled(enabled);
}

int32_t RendererGetSortingLayerID(ScriptingObjectPtr self)
{
    return NativeOrRaise<Renderer>(self).GetSortingLayerID();
}

// Stored as a signed 16-bit value: widened with its sign.
int32_t RendererGetSortingOrder(ScriptingObjectPtr self)
{
    return int32_t(NativeOrRaise<Renderer>(self).GetSortingOrder());
}
} // namespace

void RegisterRendererInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Renderer::set_enabled", corvan::vm::InternalCallOf<&RendererSetEnabled>()},
        {"VelmoEngine.Renderer::get_sortingLayerID", corvan::vm::InternalCallOf<&RendererGetSortingLayerID>()},
        {"VelmoEngine.Renderer::get_sortingOrder", corvan::vm::InternalCallOf<&RendererGetSortingOrder>()},
    };
    RegisterInternalCalls(kCalls);
}
