#include "Managed/VelmoEngine/RecordMarshalling.h"

#include "Libraries/libcorvan/include/codegen/NativeMarshalling.h"
#include "Libraries/libcorvan/vm/ComCallableWrappers.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/RuntimeCallableWrappers.h"

namespace
{
// The legacy animation state that fired the event lives only as long as its animation component does.
constexpr const char* kAnimationEventRefusal =
    "Cannot marshal field 'm_StateSender' of type 'AnimationEvent': Reference type field marshaling is not supported.";

// An object of an imported class answers with its native identity; so does the plain COM object FromNative makes
// for an identity of no imported class (the declarations cannot mark it imported). Any other object gets the
// runtime's wrapper. A failed answer raises the exception of its status, and the native record is left as it was.
corvan::vm::CorvanIUnknown* IdentityOf(CorvanObject* style)
{
    if (style == nullptr || style->klass != corvan::vm::CoreClasses().com_object_class)
        return corvan::vm::GetOrCreateComCallableWrapper(style, corvan::vm::kIidIUnknown);
    corvan::vm::CorvanIUnknown* held = corvan::vm::ImportedObjectIdentity(style);
    if (held == nullptr)
        corvan::vm::RaiseExceptionForHResult(corvan::vm::kComNullPointer, true);
    void* answer = nullptr;
    const corvan::vm::HResult status = held->QueryInterface(corvan::vm::kIidIUnknown, &answer);
    if (status < 0 || answer == nullptr)
        corvan::vm::RaiseExceptionForHResult(status < 0 ? status : corvan::vm::kComNoInterface, true);
    return static_cast<corvan::vm::CorvanIUnknown*>(answer);
}
} // namespace

void VelmoEngine_AnimationEvent_ToNative(const VelmoEngine_AnimationEvent*, VelmoEngine_AnimationEvent_Native*)
{
    corvan::vm::RaiseUnmarshallableRecord(kAnimationEventRefusal);
}

void VelmoEngine_AnimationEvent_FromNative(const VelmoEngine_AnimationEvent_Native*, VelmoEngine_AnimationEvent*)
{
    corvan::vm::RaiseUnmarshallableRecord(kAnimationEventRefusal);
}

void VelmoEngine_AnimationEvent_CleanupNative(VelmoEngine_AnimationEvent_Native*)
{
}

void VelmoEngine_RectOffset_ToNative(const VelmoEngine_RectOffset* managed, VelmoEngine_RectOffset_Native* native)
{
    corvan::vm::CorvanIUnknown* style = IdentityOf(managed->m_SourceStyle);
    native->m_Ptr = reinterpret_cast<void*>(managed->m_Ptr);
    native->m_SourceStyle = style;
}

// One of the runtime's wrappers gives its object back; any other identity the managed object standing for it.
void VelmoEngine_RectOffset_FromNative(const VelmoEngine_RectOffset_Native* native, VelmoEngine_RectOffset* managed)
{
    CorvanObject* style = corvan::vm::GetOrCreateObjectForNative(native->m_SourceStyle, corvan::vm::CoreClasses().com_object_class);
    managed->m_Ptr = reinterpret_cast<intptr_t>(native->m_Ptr);
    managed->m_SourceStyle = style;
}

void VelmoEngine_RectOffset_CleanupNative(VelmoEngine_RectOffset_Native* native)
{
    if (native->m_SourceStyle != nullptr)
        native->m_SourceStyle->Release();
    native->m_SourceStyle = nullptr;
}
