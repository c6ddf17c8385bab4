// Running a command list: one indirect call per command; nested headers and array commands run the commands that
// belong to them and move the iterator past them.
#include "Runtime/Scripting/ManagedFields/ManagedFieldCommands.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldArrayField.h"

#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

namespace
{
template<class T>
T* FieldSlot(const ManagedFieldTarget& target, int32_t offset)
{
    return reinterpret_cast<T*>(target.FieldAddress(offset));
}
} // namespace

ScriptingFieldPtr ManagedListSizeField(ScriptingClassPtr listClass, ScriptingFieldPtr items)
{
    void* iterator = nullptr;
    while (ScriptingFieldPtr field = EmbedApiClassGetFields(listClass, &iterator))
        if (field == items)
            return EmbedApiClassGetFields(listClass, &iterator);
    return nullptr;
}

void RunNestedManagedFieldCommands(ManagedFieldRunContext& context, uint32_t count, const ManagedFieldTarget& target)
{
    ManagedFieldIterator& outer = *context.iterator;
    const size_t available = static_cast<size_t>(outer.end - outer.current);
    const size_t nested = std::min<size_t>(count, available);
    RunManagedFieldCommands(outer.current, nested, context.transfer, target);
    outer.current += nested;
}

namespace
{
// The same for a field known by its offset, as commands know their fields.
ManagedFieldTarget GetOrCreateManagedFieldObjectAt(int32_t offset, ScriptingClassPtr fieldClass,
                                                   const ManagedFieldTarget& target, bool store)
{
    ManagedFieldTarget result;
    if (target.data == nullptr)
        return result;
    ScriptingObjectPtr* slot = FieldSlot<ScriptingObjectPtr>(target, offset);
    ScriptingObjectPtr object = *slot;
    if (object == nullptr)
    {
        object = ScriptingObjectNewLogged(fieldClass);
        if (object != nullptr && store)
            *slot = object;
    }
    result.data = object;
    result.klass = object != nullptr ? fieldClass : nullptr;
    return result;
}
} // namespace

ManagedFieldTarget GetOrCreateManagedFieldObject(ScriptingFieldPtr field, ScriptingClassPtr fieldClass,
                                                 const ManagedFieldTarget& target, bool store)
{
    if (field == nullptr)
        return ManagedFieldTarget();
    return GetOrCreateManagedFieldObjectAt(ScriptingFieldOffset(field), fieldClass, target, store);
}

ManagedFieldTarget NestedManagedFieldTarget(const ManagedFieldInfo& info, const ManagedFieldTarget& current)
{
    ManagedFieldTarget nested;
    if (current.data != nullptr && !info.isValueType && info.field != nullptr)
        nested = GetOrCreateManagedFieldObjectAt(info.offset, info.fieldClass, current, true);
    else if (current.data != nullptr)
    {
        nested.isObject = 0;
        nested.data = current.data;
        nested.klass = info.fieldClass;
        nested.baseOffset = current.isObject ? info.offset : current.baseOffset + info.offset - 16;
    }
    else if (info.isValueType)
    {
        nested.data = ScriptingObjectNew(info.fieldClass);
        nested.klass = info.fieldClass;
    }
    return nested;
}

void TransferNestedManagedObject(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    RunNestedManagedFieldCommands(context, command.info.nestedCount, NestedManagedFieldTarget(command.info, context.target));
}

void ManagedArrayFieldAccessor::Init(const ManagedFieldTarget& target, const ManagedFieldInfo& info)
{
    elementClass = info.valueClass;
    isList = info.typeKind != kManagedTypeSzArray;
    ownerTarget = target;
    if (!isList)
    {
        itemField = info.field;
        itemOffset = info.offset;
        itemTarget = target;
        return;
    }
    listField = info.field;
    listOffset = info.offset;
    // The builder finds the list's two fields once per command; a command made without them looks them up here.
    if (info.listItemsField != nullptr)
    {
        itemField = info.listItemsField;
        sizeField = info.listSizeField;
        itemOffset = info.listItemsOffset;
        sizeOffset = info.listSizeOffset;
    }
    else
    {
        itemField = ScriptingListItemsField(info.fieldClass);
        sizeField = ManagedListSizeField(info.fieldClass, itemField);
        itemOffset = itemField != nullptr ? ScriptingFieldOffset(itemField) : 0;
        sizeOffset = sizeField != nullptr ? ScriptingFieldOffset(sizeField) : 0;
    }
    if (info.field != nullptr)
        itemTarget = GetOrCreateManagedFieldObjectAt(info.offset, info.fieldClass, target, false);
}

ManagedArraySlot ManagedArrayFieldAccessor::GetArray() const
{
    ManagedArraySlot slot;
    if (itemTarget.data == nullptr || itemField == nullptr)
        return slot;
    ScriptingArrayPtr array = *FieldSlot<ScriptingArrayPtr>(itemTarget, itemOffset);
    if (array == nullptr)
        return slot;
    slot.array = array;
    slot.count = ScriptingArrayLength(array);
    if (isList && sizeField != nullptr)
        slot.count = std::clamp(*FieldSlot<int32_t>(itemTarget, sizeOffset), 0, slot.count);
    return slot;
}

void ManagedArrayFieldAccessor::SetArray(const ManagedArraySlot& slot) const
{
    if (itemTarget.data == nullptr || itemField == nullptr)
        return;
    *FieldSlot<ScriptingArrayPtr>(itemTarget, itemOffset) = slot.array;
    if (!isList)
        return;
    if (sizeField != nullptr)
        *FieldSlot<int32_t>(itemTarget, sizeOffset) = slot.count;
    if (ownerTarget.data != nullptr)
        *FieldSlot<void*>(ownerTarget, listOffset) = itemTarget.data;
}

namespace
{
ManagedArraySlot RunElementArrayOperation(const ManagedFieldCommand& command, ManagedFieldRunContext& context,
                                          const ManagedArrayFieldAccessor& accessor)
{
    ManagedArraySlot slot;
    if (context.target.data != nullptr)
        slot = accessor.GetArray();
    ManagedFieldRunContext inner = context;
    inner.slot = &slot;
    if (command.info.elementArrayOperation != nullptr)
        command.info.elementArrayOperation(command, inner);
    return slot;
}
} // namespace

// The general form: out of line, so the common path keeps a small frame.
[[gnu::noinline]] void TransferManagedArrayFieldThroughAccessor(const ManagedFieldCommand& command,
                                                                ManagedFieldRunContext& context)
{
    ManagedArrayFieldAccessor accessor;
    accessor.Init(context.target, command.info);
    const ManagedArraySlot slot = RunElementArrayOperation(command, context, accessor);
    if (slot.count != -1)
        accessor.SetArray(slot);
}

void TransferManagedArrayField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TransferManagedArrayFieldWith(command, context, [](const ManagedFieldCommand& run, ManagedFieldRunContext& inner) {
        if (run.info.elementArrayOperation != nullptr)
            run.info.elementArrayOperation(run, inner);
    });
}

void VisitManagedArrayField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ManagedArrayFieldAccessor accessor;
    accessor.Init(context.target, command.info);
    RunElementArrayOperation(command, context, accessor);
}

void CallSerializationCallback(const ManagedFieldCommand& command, const ManagedFieldTarget& target)
{
    if (target.data == nullptr || command.callbackMethod == nullptr)
        return;
    if (!target.isObject)
        ScriptingMethodCall::OnValue(static_cast<uint8_t*>(target.data) + target.baseOffset, command.callbackMethod).Invoke(nullptr);
    else if (target.klass != nullptr && ScriptingClassIsValueType(target.klass))
        ScriptingMethodCall::OnValue(ScriptingUnbox(static_cast<ScriptingObjectPtr>(target.data)), command.callbackMethod).Invoke(nullptr);
    else
        ScriptingMethodCall::OnObject(static_cast<ScriptingObjectPtr>(target.data), command.callbackMethod).Invoke(nullptr);
}
