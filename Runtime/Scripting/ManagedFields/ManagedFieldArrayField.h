// The array and list command's frame around its element operation: the slot is taken from the field (or from the
// list the field holds) and stored back in place. A kind whose element operation is known at compile time passes it
// in, so the element work is taken into the command instead of being one more indirect call per array.
#pragma once
#include "Runtime/Scripting/ManagedFields/ManagedFieldCommands.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

// The general form: the accessor finds (or makes) the list and stores what the element operation leaves. Out of
// line, so the common path keeps a small frame.
void TransferManagedArrayFieldThroughAccessor(const ManagedFieldCommand& command, ManagedFieldRunContext& context);

// Runs `element(command, context)` with the context's slot the field's array (a missing list and commands made
// without their fields take the accessor, which makes the list and runs the command's own element operation).
template<class Element>
inline void TransferManagedArrayFieldWith(const ManagedFieldCommand& command, ManagedFieldRunContext& context,
                                          Element element)
{
    // Fields read and written again and again hold their array (a list its list): the slot is taken and stored in
    // place, without the accessor's general set-up.
    const ManagedFieldInfo& info = command.info;
    uint8_t* const holder = info.field != nullptr ? context.target.FieldAddress(info.offset) : nullptr;
    ManagedArraySlot* const outer = context.slot;
    if (holder != nullptr && info.typeKind == kManagedTypeSzArray)
    {
        ScriptingArrayPtr* const stored = reinterpret_cast<ScriptingArrayPtr*>(holder);
        ManagedArraySlot slot;
        if (*stored != nullptr)
        {
            slot.array = *stored;
            slot.count = ScriptingArrayLength(slot.array);
        }
        context.slot = &slot;
        element(command, context);
        context.slot = outer;
        if (slot.count != -1)
            *stored = slot.array;
        return;
    }
    uint8_t* const list = holder != nullptr && info.listItemsField != nullptr && info.listSizeField != nullptr
                              ? *reinterpret_cast<uint8_t**>(holder)
                              : nullptr;
    if (list != nullptr)
    {
        ScriptingArrayPtr* const items = reinterpret_cast<ScriptingArrayPtr*>(list + info.listItemsOffset);
        int32_t* const size = reinterpret_cast<int32_t*>(list + info.listSizeOffset);
        ManagedArraySlot slot;
        if (*items != nullptr)
        {
            slot.array = *items;
            slot.count = std::clamp(*size, 0, ScriptingArrayLength(slot.array));
        }
        context.slot = &slot;
        element(command, context);
        context.slot = outer;
        if (slot.count != -1)
        {
            *items = slot.array;
            *size = slot.count;
        }
        return;
    }
    TransferManagedArrayFieldThroughAccessor(command, context);
}
