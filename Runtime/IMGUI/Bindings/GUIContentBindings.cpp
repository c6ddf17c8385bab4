// GUIContent's fields in their managed order behind the object header; VelmoEngine.GUIClip's push and pop on the
// clip stack of the display whose event is dispatched.
#include "Runtime/IMGUI/Bindings/GUIContentBindings.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
// Laid over the managed object's memory by a cast, so the order and sizes here must match the
// managed class exactly; a field added or moved on one side only makes ToNativeContent read the
// wrong pointers.
struct ManagedContentFields
{
    uint8_t header[16];
    ScriptingStringPtr text;
    ScriptingObjectPtr image;
    ScriptingStringPtr tooltip;
};

void CopyUnits(ScriptingStringPtr from, dynamic_array<uint16_t>& to)
{
    to.clear_elements();
    if (from == nullptr)
        return;
    // The new elements hold no defined value until the loop has written all of them.
    to.resize_uninitialized(static_cast<size_t>(from->length));
    for (int32_t i = 0; i < from->length; ++i)
        to[static_cast<size_t>(i)] = static_cast<uint16_t>(from->chars[i]);
}

void ClipPush(const GuiRect* rect, const Vector2f* scrollOffset, const Vector2f* renderOffset, bool resetOffset)
{
    GuiDisplayState* state = GetCurrentGuiDisplayState();
    if (state == nullptr)
        return;
    // A local copy goes to the push, so the caller's const value stays as it was.
    Vector2f scroll = *scrollOffset;
    PushClip(state->clipStack, state->CurrentEvent(), *rect, scroll, *renderOffset, resetOffset);
}

// Without a current display this does nothing, just as ClipPush does, so a skipped push is matched
// by a skipped pop.
void ClipPop()
{
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        PopClip(state->clipStack, state->CurrentEvent());
}
} // namespace

GuiContent& ToNativeContent(ScriptingObjectPtr content)
{
    // There is one shared content, so the returned reference holds this text only until the next
    // call; a caller that needs two contents at once must copy the first. Clearing it up front is
    // what makes the null case empty.
    GuiContent& native = GetTempGuiContent();
    native.Clear();
    if (content == nullptr)
    {
        VELMO_LOG_WARNING("GUIContent is null. Use GUIContent.none.");
        return native;
    }
    const auto* fields = reinterpret_cast<const ManagedContentFields*>(content);
    CopyUnits(fields->text, native.text);
    CopyUnits(fields->tooltip, native.tooltip);
    native.image = fields->image != nullptr ? ScriptingObjectInstanceID(fields->image) : 0;
    return native;
}

void RegisterGUIContentInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.GUIClip::INTERNAL_CALL_Internal_Push", corvan::vm::InternalCallOf<&ClipPush>()},
        {"VelmoEngine.GUIClip::Internal_Pop", corvan::vm::InternalCallOf<&ClipPop>()},
    };
    RegisterInternalCalls(kCalls);
}
