// VelmoEngine.GUILayer's hit test: the GUI element under a screen position for the layer's camera, as its managed
// object (null when none is hit). A null or destroyed layer raises NullReferenceException.
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/GUILayer/GUIElement.h"
#include "Runtime/GUILayer/GUILayer.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
struct ManagedVector3
{
    float x, y, z;
};

ScriptingObjectPtr LayerHitTest(ScriptingObjectPtr self, const ManagedVector3* screenPosition)
{
    GUILayer& layer = NativeOrRaise<GUILayer>(self);
    GUIElement* element = layer.HitTest(Vector3f(screenPosition->x, screenPosition->y, 0.0f));
    return element != nullptr ? ScriptingWrapperForObject(element) : nullptr;
}
} // namespace

void RegisterGUILayerInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.GUILayer::INTERNAL_CALL_HitTest", corvan::vm::InternalCallOf<&LayerHitTest>()},
    };
    RegisterInternalCalls(kCalls);
}
