// VelmoEngine.GUIStyle: one native style record per managed style, its address in the managed object's first field
// (made by Init with the record's defaults, freed by Cleanup, which clears the address).
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
void FreeStyle(ScriptingObjectPtr self)
{
    auto* style = static_cast<GUIStyle*>(ScriptingObjectToNative(self));
    ScriptingSetNativePointer(self, nullptr);
    if (style != nullptr)
        VELMO_DELETE(style, kMemNewDelete);
}
} // namespace

extern "C" void GUIStyle_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    FreeStyle(self);
    ScriptingSetNativePointer(self, VELMO_NEW(GUIStyle, kMemNewDelete)());
}

extern "C" void GUIStyle_Cleanup(ScriptingObjectPtr self)
{
    if (self != nullptr)
        FreeStyle(self);
}

// The font the record names, only when it is loaded or being loaded (a style is read on the loading thread too) and
// really a font; null otherwise.
extern "C" ScriptingObjectPtr GUIStyle_GetFontInternalDuringLoadingThread(ScriptingObjectPtr self)
{
    const auto* style = self != nullptr ? static_cast<const GUIStyle*>(ScriptingObjectToNative(self)) : nullptr;
    if (style == nullptr || style->font == 0)
        return nullptr;
    ScriptingClassPtr fontClass = FindEngineClassByName("Font");
    if (fontClass == nullptr)
        return nullptr;
    return InstanceIdToScriptingObject(style->font, kTransferThreadedReferenceResolution, fontClass);
}
