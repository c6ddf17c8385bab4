// Native forms of the engine records whose conversions are written by hand: AnimationEvent, which no native function
// receives and whose conversions refuse, and RectOffset, whose source style crosses as a COM identity pointer.
#pragma once

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/ComInterfaces.h"

// AnimationEvent has no native form that its conversions would fill: both raise
// System.Runtime.InteropServices.MarshalDirectiveException before they touch anything.
struct VelmoEngine_AnimationEvent_Native;
void VelmoEngine_AnimationEvent_ToNative(const VelmoEngine_AnimationEvent* managed, VelmoEngine_AnimationEvent_Native* native);
void VelmoEngine_AnimationEvent_FromNative(const VelmoEngine_AnimationEvent_Native* native, VelmoEngine_AnimationEvent* managed);
void VelmoEngine_AnimationEvent_CleanupNative(VelmoEngine_AnimationEvent_Native* native);

// The native rectangle record as it is; the source style as its COM identity (IUnknown), holding one reference
// from ToNative until CleanupNative.
struct VelmoEngine_RectOffset_Native
{
    void* m_Ptr;
    corvan::vm::CorvanIUnknown* m_SourceStyle;
};
void VelmoEngine_RectOffset_ToNative(const VelmoEngine_RectOffset* managed, VelmoEngine_RectOffset_Native* native);
void VelmoEngine_RectOffset_FromNative(const VelmoEngine_RectOffset_Native* native, VelmoEngine_RectOffset* managed);
void VelmoEngine_RectOffset_CleanupNative(VelmoEngine_RectOffset_Native* native);
