// Method bodies of the managed playable values: each handle method hands its own value to the handle's internal
// call, which validates it first and raises the exception naming what is wrong.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Managed/mscorlib/System/PrimitiveOrder.h"

using Handle = VelmoEngine_Playables_PlayableHandle;
using OutputHandle = VelmoEngine_Playables_PlayableOutputHandle;

namespace
{
// Both fields are assigned here because the local starts uninitialised; a field added to a handle
// type would have to be set here too.
template<class Value>
Value MakeHandle(intptr_t node, int32_t version)
{
    Value value;
    value.m_Handle = node;
    value.m_Version = version;
    return value;
}

// The wrapper values hold their handle's two fields as their own.
template<class Shell, class Value>
void StoreHandle(Shell& shell, const Value& handle)
{
    // Only the pair is copied, and nothing is registered or counted, so a wrapper and the handle
    // it came from name the same node and neither owns it.
    shell.m_Handle = handle.m_Handle;
    shell.m_Version = handle.m_Version;
}

// This builds a wrapper without any type check. It suits wrappers that accept every handle of
// their kind; ScriptPlayableOutput has to go through its constructor instead, which compares the
// type first.
template<class Shell, class Value>
Shell Wrapping(const Value& handle)
{
    Shell shell{};
    StoreHandle(shell, handle);
    return shell;
}

// Value stands first in the template list because it can't be deduced from the argument: callers
// name it, as in HandleOf<Handle>(shell), and Shell is deduced.
template<class Value, class Shell>
Value HandleOf(const Shell& shell)
{
    return MakeHandle<Value>(shell.m_Handle, shell.m_Version);
}

// public override bool Equals(object p) => p is T other && this == other: only a boxed value of exactly the class.
template<class Value>
bool BoxedEquals(const Value& mine, CorvanObject* other, const VmClassRecord* klass)
{
    // The class must be compared before unboxing, since the cast below trusts the payload's
    // layout. A boxed PlayableOutputHandle with the same two numbers as a PlayableHandle is
    // therefore unequal, and a null object gives false instead of a fault.
    if (other == nullptr || other->klass != klass)
        return false;
    // The pointer refers to the payload inside the box, so it is only read here and not kept.
    const auto* theirs = static_cast<const Value*>(corvan::vm::UnboxValuePointer(other));
    return mine.m_Handle == theirs->m_Handle && mine.m_Version == theirs->m_Version;
}

// public override int GetHashCode() => m_Handle.GetHashCode() ^ m_Version.GetHashCode();
template<class Value>
int32_t HandleHash(const Value& value)
{
    // The hash uses exactly the two fields that equality compares, so equal handles get equal
    // hashes. A handle used as a dictionary key must not have its fields changed while it is in
    // there. The node is widened to 64 bits so that the same hash function is picked whatever the
    // pointer size.
    return corvan::classlib::PrimitiveHash<int64_t>(int64_t(value.m_Handle)) ^ corvan::classlib::PrimitiveHash<int32_t>(value.m_Version);
}
} // namespace

// public static PlayableHandle NullHandle => new PlayableHandle { m_Handle = IntPtr.Zero, m_Version = 10 };
Handle VelmoEngine_Playables_PlayableHandle_get_NullHandle(const VmMethodRecord*)
{
    // The version is part of the null value: a zero-initialised handle holds (0, 0) and does not
    // compare equal to this (0, 10). Code that means "no playable" should start from NullHandle,
    // not from an empty struct.
    return MakeHandle<Handle>(0, 10);
}

// The answer comes from the internal call and is not worked out from the pair here, so a handle
// that differs from NullHandle is not thereby valid.
bool VelmoEngine_Playables_PlayableHandle_IsValid(Handle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_IsValidInternal(receiver, nullptr);
}

System_Type* VelmoEngine_Playables_PlayableHandle_GetPlayableType(Handle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_GetPlayableTypeOf(receiver, nullptr);
}

int32_t VelmoEngine_Playables_PlayableHandle_GetInputCount(Handle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_GetInputCountInternal(receiver, nullptr);
}

// The count is forwarded as given, with no range check on this side. Playable.Create also comes
// through here to size a new node's inputs.
void VelmoEngine_Playables_PlayableHandle_SetInputCount(Handle* receiver, int32_t value, const VmMethodRecord*)
{
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetInputCountInternal(receiver, value, nullptr);
}

VelmoEngine_Playables_PlayState VelmoEngine_Playables_PlayableHandle_GetPlayState(Handle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_GetPlayStateInternal(receiver, nullptr);
}

void VelmoEngine_Playables_PlayableHandle_SetPlayState(Handle* receiver, VelmoEngine_Playables_PlayState value, const VmMethodRecord*)
{
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetPlayStateInternal(receiver, value, nullptr);
}

// The double goes through unrounded and unclamped.
void VelmoEngine_Playables_PlayableHandle_SetTime(Handle* receiver, double value, const VmMethodRecord*)
{
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetTimeInternal(receiver, value, nullptr);
}

// Infinity can arrive here as an ordinary value, because a playable asset that does not override
// its duration reports positive infinity.
void VelmoEngine_Playables_PlayableHandle_SetDuration(Handle* receiver, double value, const VmMethodRecord*)
{
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetDurationInternal(receiver, value, nullptr);
}

// public static bool operator ==(PlayableHandle a, PlayableHandle b) => a.m_Handle == b.m_Handle && a.m_Version == b.m_Version;
bool VelmoEngine_Playables_PlayableHandle_op_Equality(Handle a, Handle b, const VmMethodRecord*)
{
    // Both parts must match: (N, 3) and (N, 4) share a node value but are different handles, so a
    // node value used again under another version is not mistaken for the earlier one.
    return a.m_Handle == b.m_Handle && a.m_Version == b.m_Version;
}

bool VelmoEngine_Playables_PlayableHandle_Equals(Handle* receiver, CorvanObject* p, const VmMethodRecord*)
{
    // The class record passed along limits the match to boxed PlayableHandle values; the generic
    // helper has no other way to tell what the box holds.
    return BoxedEquals(*receiver, p, VelmoEngine_Playables_PlayableHandle_Equals_Uses().PlayableHandle);
}

int32_t VelmoEngine_Playables_PlayableHandle_GetHashCode(Handle* receiver, const VmMethodRecord*)
{
    return HandleHash(*receiver);
}

// public static PlayableOutputHandle NullHandle => new PlayableOutputHandle { m_Handle = IntPtr.Zero, m_Version = int.MaxValue };
OutputHandle VelmoEngine_Playables_PlayableOutputHandle_get_NullHandle(const VmMethodRecord*)
{
    // As with the playable handle, the version counts in comparisons: (0, 0) is not equal to this
    // value. The number also differs from the playable null version, so the two null pairs are not
    // interchangeable.
    return MakeHandle<OutputHandle>(0, 2147483647);
}

bool VelmoEngine_Playables_PlayableOutputHandle_IsValid(OutputHandle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_IsValidInternal(receiver, nullptr);
}

System_Type* VelmoEngine_Playables_PlayableOutputHandle_GetPlayableOutputType(OutputHandle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_GetPlayableOutputTypeOf(receiver, nullptr);
}

// public void SetSourcePlayable(PlayableHandle source) { SetSourcePlayableInternal(ref this, ref source); }
void VelmoEngine_Playables_PlayableOutputHandle_SetSourcePlayable(OutputHandle* receiver, Handle source, const VmMethodRecord*)
{
    // The source is this function's own copy, so the address handed on is valid only during the
    // call, and whatever might be written through it would not reach the caller's handle.
    VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_SetSourcePlayableInternal(receiver, &source, nullptr);
}

bool VelmoEngine_Playables_PlayableOutputHandle_op_Equality(OutputHandle a, OutputHandle b, const VmMethodRecord*)
{
    // This is the same pair comparison as for playable handles, written for the output type so
    // that the two kinds can't be compared with each other by accident.
    return a.m_Handle == b.m_Handle && a.m_Version == b.m_Version;
}

bool VelmoEngine_Playables_PlayableOutputHandle_Equals(OutputHandle* receiver, CorvanObject* p, const VmMethodRecord*)
{
    return BoxedEquals(*receiver, p, VelmoEngine_Playables_PlayableOutputHandle_Equals_Uses().PlayableOutputHandle);
}

int32_t VelmoEngine_Playables_PlayableOutputHandle_GetHashCode(OutputHandle* receiver, const VmMethodRecord*)
{
    return HandleHash(*receiver);
}

// public PlayableHandle CreatePlayableHandle() { var h = PlayableHandle.NullHandle; return CreatePlayableHandleInternal(ref this, ref h) ? h : PlayableHandle.NullHandle; }
Handle VelmoEngine_Playables_PlayableGraph_CreatePlayableHandle(VelmoEngine_Playables_PlayableGraph* receiver, const VmMethodRecord*)
{
    // The local starts as the null handle because the internal call receives its address and fills
    // it in on success.
    Handle handle = VelmoEngine_Playables_PlayableHandle_get_NullHandle(nullptr);
    // On failure a fresh null handle is returned instead of the local, so nothing the call may
    // have written before failing can leak out to the caller.
    if (!VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_CreatePlayableHandleInternal(receiver, &handle, nullptr))
        return VelmoEngine_Playables_PlayableHandle_get_NullHandle(nullptr);
    return handle;
}

// public static PlayableGraph Create() { InternalCreate(out var graph); return graph; } (a failed creation raised)
VelmoEngine_Playables_PlayableGraph VelmoEngine_Playables_PlayableGraph_Create(const VmMethodRecord*)
{
    // The graph is zeroed first and then filled through its address; the internal call's result is
    // not tested, so failure reaches the caller only as an exception.
    VelmoEngine_Playables_PlayableGraph graph{};
    VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_InternalCreate(&graph, nullptr);
    return graph;
}

bool VelmoEngine_Playables_PlayableGraph_IsValid(VelmoEngine_Playables_PlayableGraph* receiver, const VmMethodRecord*)
{
    // This asks the engine about the graph value it is given, so each copy of a graph struct has
    // to be asked in its own right.
    return VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_IsValidInternal(receiver, nullptr);
}

void VelmoEngine_Playables_PlayableGraph_Play(VelmoEngine_Playables_PlayableGraph* receiver, const VmMethodRecord*)
{
    VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_PlayInternal(receiver, nullptr);
}

void VelmoEngine_Playables_PlayableGraph_Stop(VelmoEngine_Playables_PlayableGraph* receiver, const VmMethodRecord*)
{
    VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_StopInternal(receiver, nullptr);
}

// The graph is passed by address, and nothing is reset on this side afterwards. Copies of the
// struct held elsewhere keep their old fields, so their holders should ask IsValid before using
// them.
void VelmoEngine_Playables_PlayableGraph_Destroy(VelmoEngine_Playables_PlayableGraph* receiver, const VmMethodRecord*)
{
    VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_DestroyInternal(receiver, nullptr);
}

// public Playable(PlayableHandle handle) { m_Handle = handle; }
void VelmoEngine_Playables_Playable_ctor(VelmoEngine_Playables_Playable* receiver, Handle handle, const VmMethodRecord*)
{
    // The handle is stored without a validity or type check, which is what lets a Playable wrap
    // the null handle.
    StoreHandle(*receiver, handle);
}

// public static Playable Create(PlayableGraph graph, int inputCount = 0)
// { var playable = new Playable(graph.CreatePlayableHandle()); playable.GetHandle().SetInputCount(inputCount); return playable; }
VelmoEngine_Playables_Playable VelmoEngine_Playables_Playable_Create(VelmoEngine_Playables_PlayableGraph graph, int32_t inputCount, const VmMethodRecord*)
{
    // The graph parameter is a copy, so taking its address below does not touch the caller's
    // struct.
    VelmoEngine_Playables_Playable playable{};
    VelmoEngine_Playables_Playable_ctor(&playable, VelmoEngine_Playables_PlayableGraph_CreatePlayableHandle(&graph, nullptr), nullptr);
    // SetInputCount needs an address, so the handle is copied to a local. The local is not written
    // back: the playable already holds the same pair and so names the node whose count is set. If
    // creation gave the null handle, that handle still reaches SetInputCount, as nothing tests it
    // in between.
    Handle handle = VelmoEngine_Playables_Playable_GetHandle(&playable, nullptr);
    VelmoEngine_Playables_PlayableHandle_SetInputCount(&handle, inputCount, nullptr);
    return playable;
}

VelmoEngine_Playables_Playable VelmoEngine_Playables_Playable_get_NullPlayable(const VmMethodRecord*)
{
    // The result holds (0, 10), not zeros. It is also what Internal_CreatePlayable stores when its
    // asset compares equal to null.
    return Wrapping<VelmoEngine_Playables_Playable>(VelmoEngine_Playables_PlayableHandle_get_NullHandle(nullptr));
}

Handle VelmoEngine_Playables_Playable_GetHandle(VelmoEngine_Playables_Playable* receiver, const VmMethodRecord*)
{
    // The handle is rebuilt by value on each call, so changing the returned struct leaves the
    // playable as it was.
    return HandleOf<Handle>(*receiver);
}

System_Type* VelmoEngine_Playables_Playable_GetPlayableType(VelmoEngine_Playables_Playable* receiver, const VmMethodRecord*)
{
    Handle handle = VelmoEngine_Playables_Playable_GetHandle(receiver, nullptr);
    return VelmoEngine_Playables_PlayableHandle_GetPlayableType(&handle, nullptr);
}

bool VelmoEngine_Playables_Playable_Equals(VelmoEngine_Playables_Playable* receiver, VelmoEngine_Playables_Playable other, const VmMethodRecord*)
{
    // Typed equality compares the pairs directly and needs no boxing; two playables made from the
    // same handle are equal, and so are two null ones.
    return VelmoEngine_Playables_PlayableHandle_op_Equality(HandleOf<Handle>(*receiver), HandleOf<Handle>(other), nullptr);
}

// public PlayableOutput(PlayableOutputHandle handle) { m_Handle = handle; }
void VelmoEngine_Playables_PlayableOutput_ctor(VelmoEngine_Playables_PlayableOutput* receiver, OutputHandle handle, const VmMethodRecord*)
{
    StoreHandle(*receiver, handle);
}

// public static PlayableOutput NullOutput => new PlayableOutput(PlayableOutputHandle.NullHandle);
VelmoEngine_Playables_PlayableOutput VelmoEngine_Playables_PlayableOutput_get_NullOutput(const VmMethodRecord*)
{
    // No type check is needed, because PlayableOutput is the general wrapper and takes an output
    // of any type.
    return Wrapping<VelmoEngine_Playables_PlayableOutput>(VelmoEngine_Playables_PlayableOutputHandle_get_NullHandle(nullptr));
}

OutputHandle VelmoEngine_Playables_PlayableOutput_GetHandle(VelmoEngine_Playables_PlayableOutput* receiver, const VmMethodRecord*)
{
    return HandleOf<OutputHandle>(*receiver);
}

System_Type* VelmoEngine_Playables_PlayableOutput_GetPlayableOutputType(VelmoEngine_Playables_PlayableOutput* receiver, const VmMethodRecord*)
{
    // The local gives the handle method an address to work on, since the wrapper itself is a
    // different struct type.
    OutputHandle handle = HandleOf<OutputHandle>(*receiver);
    return VelmoEngine_Playables_PlayableOutputHandle_GetPlayableOutputType(&handle, nullptr);
}

bool VelmoEngine_Playables_PlayableOutput_Equals(VelmoEngine_Playables_PlayableOutput* receiver, VelmoEngine_Playables_PlayableOutput other, const VmMethodRecord*)
{
    return VelmoEngine_Playables_PlayableOutputHandle_op_Equality(HandleOf<OutputHandle>(*receiver), HandleOf<OutputHandle>(other), nullptr);
}

// public ScriptPlayableOutput(PlayableOutputHandle handle)
// {
//     if (handle.IsValid() && handle.GetPlayableOutputType() != typeof(ScriptPlayableOutput))
//         throw new InvalidCastException("Incompatible handle: ...");
//     m_Handle = handle;
// }
void VelmoEngine_Playables_ScriptPlayableOutput_ctor(VelmoEngine_Playables_ScriptPlayableOutput* receiver, OutputHandle handle, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Playables_ScriptPlayableOutput_ctor_Uses();
    // Validity is asked first because a null or dead handle has no type to compare. Such a handle
    // skips the check and is stored as it is, which is how NullOutput can be built through this
    // constructor.
    if (VelmoEngine_Playables_PlayableOutputHandle_IsValid(&handle, nullptr))
    {
        System_Type* type = VelmoEngine_Playables_PlayableOutputHandle_GetPlayableOutputType(&handle, nullptr);
        // The expected type is fetched as a reflection object and compared by address, so the test
        // relies on a type having one such object. Only an exact match passes.
        auto* expected = reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.ScriptPlayableOutput->byval_arg));
        if (type != expected)
        {
            auto* exception = corvan::vm::NewObject<System_InvalidCastException>(uses.InvalidCastException);
            System_InvalidCastException_ctor_Message(exception, uses.Str_Incompatible_handle_Try, nullptr);
            // Raising leaves the function, so the store below is not reached and the receiver
            // keeps its former contents.
            corvan::vm::CodegenRaiseException(&exception->object);
        }
    }
    StoreHandle(*receiver, handle);
}

// public static ScriptPlayableOutput Create(PlayableGraph graph, string name)
// { var h = PlayableOutputHandle.NullHandle; return new ScriptPlayableOutput(CreateScriptOutputInternal(ref graph, name, ref h) ? h : PlayableOutputHandle.NullHandle); }
VelmoEngine_Playables_ScriptPlayableOutput VelmoEngine_Playables_ScriptPlayableOutput_Create(VelmoEngine_Playables_PlayableGraph graph, ManagedStringHeader* name, const VmMethodRecord*)
{
    OutputHandle handle = VelmoEngine_Playables_PlayableOutputHandle_get_NullHandle(nullptr);
    // A failed creation puts the null handle back, so a partly written one can't reach the
    // constructor. The result is then a null output, not an exception from this function.
    if (!VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_CreateScriptOutputInternal(&graph, name, &handle, nullptr))
        handle = VelmoEngine_Playables_PlayableOutputHandle_get_NullHandle(nullptr);
    VelmoEngine_Playables_ScriptPlayableOutput output{};
    // A new output still goes through the checked constructor, so the rule that a valid handle in
    // this wrapper has the script output type holds on this path too.
    VelmoEngine_Playables_ScriptPlayableOutput_ctor(&output, handle, nullptr);
    return output;
}

VelmoEngine_Playables_ScriptPlayableOutput VelmoEngine_Playables_ScriptPlayableOutput_get_NullOutput(const VmMethodRecord*)
{
    VelmoEngine_Playables_ScriptPlayableOutput output{};
    // The constructor accepts the null handle by skipping the type comparison, provided the engine
    // reports it as not valid.
    VelmoEngine_Playables_ScriptPlayableOutput_ctor(&output, VelmoEngine_Playables_PlayableOutputHandle_get_NullHandle(nullptr), nullptr);
    return output;
}

OutputHandle VelmoEngine_Playables_ScriptPlayableOutput_GetHandle(VelmoEngine_Playables_ScriptPlayableOutput* receiver, const VmMethodRecord*)
{
    return HandleOf<OutputHandle>(*receiver);
}

// public static implicit operator PlayableOutput(ScriptPlayableOutput output) => new PlayableOutput(output.GetHandle());
VelmoEngine_Playables_PlayableOutput VelmoEngine_Playables_ScriptPlayableOutput_op_Implicit(VelmoEngine_Playables_ScriptPlayableOutput output, const VmMethodRecord*)
{
    // Widening to the general wrapper can't fail, so the pair is copied without asking the engine.
    return Wrapping<VelmoEngine_Playables_PlayableOutput>(HandleOf<OutputHandle>(output));
}

// public static explicit operator ScriptPlayableOutput(PlayableOutput output) => new ScriptPlayableOutput(output.GetHandle());
VelmoEngine_Playables_ScriptPlayableOutput VelmoEngine_Playables_ScriptPlayableOutput_op_Explicit(VelmoEngine_Playables_PlayableOutput output, const VmMethodRecord*)
{
    VelmoEngine_Playables_ScriptPlayableOutput typed{};
    // Narrowing has to use the checking constructor: a valid output of another type raises
    // InvalidCastException here, while a null output converts quietly to a null script output.
    VelmoEngine_Playables_ScriptPlayableOutput_ctor(&typed, HandleOf<OutputHandle>(output), nullptr);
    return typed;
}
