// Bodies of VelmoEngineInternal.NativeCallbackDispatch: a field's delegate is read once, so a concurrent change
// cannot null it between the test and the call.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace
{
VelmoEngineInternal_NativeCallbackDispatch_StaticFields* Fields(VmClassRecord* klass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngineInternal_NativeCallbackDispatch_StaticFields>(klass);
}
} // namespace

// public static void InvokePair(object first, object second) { if (s_PairCallback != null) s_PairCallback(first, second); }
void VelmoEngineInternal_NativeCallbackDispatch_InvokePair(CorvanObject* first, CorvanObject* second, const VmMethodRecord*)
{
    VelmoEngineInternal_PairCallback* callback = Fields(VelmoEngineInternal_NativeCallbackDispatch_InvokePair_Uses().NativeCallbackDispatch)->s_PairCallback;
    if (callback != nullptr)
        VelmoEngineInternal_PairCallback_Invoke(callback, first, second, nullptr);
}

void VelmoEngineInternal_NativeCallbackDispatch_InvokeIndexedPointer(int32_t index, intptr_t data, const VmMethodRecord*)
{
    VelmoEngineInternal_IndexedPointerCallback* callback =
        Fields(VelmoEngineInternal_NativeCallbackDispatch_InvokeIndexedPointer_Uses().NativeCallbackDispatch)->s_IndexedPointerCallback;
    if (callback != nullptr)
        VelmoEngineInternal_IndexedPointerCallback_Invoke(callback, index, data, nullptr);
}

void VelmoEngineInternal_NativeCallbackDispatch_InvokeSingle(CorvanObject* argument, const VmMethodRecord*)
{
    VelmoEngineInternal_SingleCallback* callback =
        Fields(VelmoEngineInternal_NativeCallbackDispatch_InvokeSingle_Uses().NativeCallbackDispatch)->s_SingleCallback;
    if (callback != nullptr)
        VelmoEngineInternal_SingleCallback_Invoke(callback, argument, nullptr);
}

// public static bool HasSingleCallback() => s_SingleCallback != null;
bool VelmoEngineInternal_NativeCallbackDispatch_HasSingleCallback(const VmMethodRecord*)
{
    return Fields(VelmoEngineInternal_NativeCallbackDispatch_HasSingleCallback_Uses().NativeCallbackDispatch)->s_SingleCallback != nullptr;
}
