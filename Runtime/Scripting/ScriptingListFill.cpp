/*
 * Replaces a managed list's contents by writing directly into the list object's fields: it checks
 * the element type, makes sure the array is large enough, copies the records, then sets the count
 * and steps the version.
 */
#include "Runtime/Scripting/ScriptingListFill.h"

#include <cstdint>
#include <cstring>
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The core library's list keeps its count and version right after the item array (List.json).
constexpr int32_t kListSizeAfterItems = 8;
// Both offsets count from the items field itself, whose array pointer takes the first 8 bytes.
constexpr int32_t kListVersionAfterItems = 12;
} // namespace

void CopyRecordsIntoList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const void* records, size_t count,
                         size_t recordSize)
{
    if (elementClass == nullptr)
        return;
    ScriptingFieldPtr itemsField = ScriptingListItemsField(ScriptingObjectGetClass(list));
    // The copy is raw bytes without conversion, so the element class must be the very same one,
    // not just one of equal size.
    if (itemsField == nullptr || ScriptingClassFromType(ScriptingFieldType(itemsField)) != elementClass)
        RaiseArgumentException("The results list holds another type than %s", ScriptingClassName(elementClass));
    uint8_t* fields = reinterpret_cast<uint8_t*>(list) + ScriptingFieldOffset(itemsField);
    ScriptingArrayPtr items = *reinterpret_cast<ScriptingArrayPtr*>(fields);
    // A larger array is kept at its length: 3 records put into an array of 8 leave slots 3 to 7
    // with their old bytes, beyond the count.
    if (items == nullptr || ScriptingArrayLength(items) < int64_t(count))
    {
        items = ScriptingArrayNew(elementClass, recordSize, int64_t(count));
        *reinterpret_cast<ScriptingArrayPtr*>(fields) = items;
    }
    // With no records the pointer may be null, which memcpy does not allow even for zero bytes.
    // The count and version are still written, so the list ends up empty and a running managed
    // enumerator notices the change.
    if (count != 0)
        std::memcpy(ScriptingArrayElementAddress(items, 0, recordSize), records, count * recordSize);
    *reinterpret_cast<int32_t*>(fields + kListSizeAfterItems) = int32_t(count);
    *reinterpret_cast<int32_t*>(fields + kListVersionAfterItems) += 1;
}
