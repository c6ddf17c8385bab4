// The reference-remap kind: every engine reference in the serialized fields is offered to the transfer's functor
// (with the walk's current meta flags) and the field is stored back with the managed object of the resulting id,
// so a reference to a destroyed object becomes null whether or not the transfer writes back.
#include "Runtime/Scripting/ManagedFields/ManagedFieldKinds.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldWrappedValues.h"

#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <algorithm>

namespace
{
ReferenceRemapTransfer& RemapperOf(ManagedFieldRunContext& context)
{
    return *static_cast<ReferenceRemapTransfer*>(context.transfer);
}

void Nothing(const ManagedFieldCommand&, ManagedFieldRunContext&) {}

void ReferenceField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ReferenceRemapTransfer& transfer = RemapperOf(context);
    auto* field = reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(command.info.offset));
    int32_t instanceID = field != nullptr ? ScriptingObjectInstanceID(*field) : 0;
    transfer.TransferInstanceID(instanceID);
    if (field != nullptr)
        *field = InstanceIdToScriptingObject(instanceID, transfer.GetFlags(), command.info.valueClass);
}

void ReferenceArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ReferenceRemapTransfer& transfer = RemapperOf(context);
    ManagedArraySlot& slot = *context.slot;
    if (slot.array == nullptr)
        return;
    const int32_t count = std::min<int32_t>(slot.count, ScriptingArrayLength(slot.array));
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ids.resize_uninitialized(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        ids[i] = ScriptingObjectInstanceID(*ScriptingArrayObjectAddress(slot.array, static_cast<size_t>(i)));
    for (int32_t& id : ids)
        transfer.TransferInstanceID(id);
    for (int32_t i = 0; i < count; ++i)
        *ScriptingArrayObjectAddress(slot.array, static_cast<size_t>(i)) =
            InstanceIdToScriptingObject(ids[i], transfer.GetFlags(), command.info.valueClass);
}

void NestedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ManagedArraySlot& slot = *context.slot;
    ManagedFieldIterator& outer = *context.iterator;
    const ManagedFieldCommand* first = outer.current;
    const size_t nested = std::min<size_t>(command.info.nestedCount, static_cast<size_t>(outer.end - outer.current));
    ScriptingClassPtr elementClass = command.info.valueClass;
    const int32_t count = slot.array != nullptr ? std::min<int32_t>(slot.count, ScriptingArrayLength(slot.array)) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const ManagedFieldTarget target = ManagedArrayElementTarget(slot, true, elementClass, i);
        RunManagedFieldCommands(first, nested, context.transfer, target);
    }
    outer.current += nested;
}

// A null array or list becomes an empty one for the element operation; it is stored only when writing back.
void ArrayField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ManagedArrayFieldAccessor accessor;
    accessor.Init(context.target, command.info);
    ManagedArraySlot slot;
    if (context.target.data != nullptr)
        slot = accessor.GetArray();
    if (slot.count == -1)
    {
        slot.array = ScriptingArrayNew(command.info.valueClass, 0, 0);
        slot.count = slot.array != nullptr ? 0 : -1;
    }
    ManagedFieldRunContext inner = context;
    inner.slot = &slot;
    if (command.info.elementArrayOperation != nullptr)
        command.info.elementArrayOperation(command, inner);
    if (RemapperOf(context).IsWritingBack() && slot.count != -1)
        accessor.SetArray(slot);
}

// "OnAfterDeserialize" only when the results are written back, "OnBeforeSerialize" unless objects are cloned.
void InvokeCallback(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ReferenceRemapTransfer& transfer = RemapperOf(context);
    const bool run = command.afterDeserialize ? transfer.IsWritingBack() : (transfer.GetFlags() & kTransferCloning) == 0;
    if (run)
        CallSerializationCallback(command, context.target);
}

ManagedFieldKindOperations MakeRemapOperations()
{
    ManagedFieldKindOperations operations;
    for (int32_t i = 0; i < kManagedFieldValueTypeCount; ++i)
        operations.values[i] = {&Nothing, &Nothing, nullptr};
    for (ManagedFieldValueType primitive : {kManagedInt32, kManagedBoolean, kManagedSingle, kManagedByte, kManagedInt16, kManagedInt64,
                                            kManagedChar, kManagedSByte, kManagedUInt16, kManagedUInt32, kManagedUInt64, kManagedDouble})
        operations.values[primitive].transferFixedBuffer = &Nothing;
    // Of the wrapped values only styles hold references: the nine of each style are offered, and a null style field or
    // element holds a new style afterwards.
    operations.values[kManagedGUIStyle] = managed_wrapped::Operations<ReferenceRemapTransfer, GUIStyle>();
    operations.invokeCallback = &InvokeCallback;
    operations.transferArrayField = &ArrayField;
    operations.nestedClass = {&TransferNestedManagedObject, &NestedArray, nullptr};
    operations.objectReference = {&ReferenceField, &ReferenceArray, nullptr};
    return operations;
}
} // namespace

const ManagedFieldKindOperations& ReferenceRemapFieldOperations()
{
    static const ManagedFieldKindOperations s_Operations = MakeRemapOperations();
    return s_Operations;
}
