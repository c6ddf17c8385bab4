// One converter table per transfer class that visits managed fields: the managed field types it handles (the same 28
// in every table, in one order), each with the operations that move one field, one array or list and one fixed-size
// buffer of the type, and the table-level operations (callbacks, arrays, nested classes, engine references).
#pragma once
#include "Runtime/Scripting/ManagedFields/ManagedFieldCommands.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <cstdint>
#include <type_traits>

struct RectOffset;

struct ManagedFieldConverter
{
    ScriptingClassPtr managedClass = nullptr;
    ManagedFieldOperation transferField = nullptr;
    ManagedFieldOperation transferArray = nullptr;
    ManagedFieldOperation transferFixedBuffer = nullptr;
    // The whole array or list command of this element type (the table's array command with this type's array
    // operation taken into it), or null: the builder then gives the command the table's.
    ManagedFieldOperation transferArrayField = nullptr;
    uint32_t metaFlags = 0;
    uint32_t holdsReferences = 0;
    // The stored size of a field the kind may move in a plain run (its managed bytes are the stored ones), else 0.
    uint32_t plainBytes = 0;
};

struct ManagedFieldConverterTable
{
    dynamic_array<ManagedFieldConverter> entries{kMemSerialization};
    ManagedFieldOperation invokeCallback = nullptr;
    ManagedFieldOperation transferArrayField = nullptr;
    // The header operation of a run of plain fields, or null: the kind's lists then have no runs.
    ManagedFieldOperation transferPlainRun = nullptr;
    ManagedFieldConverter nestedClassEntry;
    ManagedFieldConverter objectReferenceEntry;
};

// The managed value types the tables list, in registration order.
enum ManagedFieldValueType : int32_t
{
    kManagedInt32,
    kManagedBoolean,
    kManagedSingle,
    kManagedString,
    kManagedVector3,
    kManagedVector2,
    kManagedQuaternion,
    kManagedColor,
    kManagedBounds,
    kManagedByte,
    kManagedInt16,
    kManagedInt64,
    kManagedChar,
    kManagedVector4,
    kManagedRect,
    kManagedMatrix4x4,
    kManagedColor32,
    kManagedLayerMask,
    kManagedPropertyName,
    kManagedAnimationCurve,
    kManagedGradient,
    kManagedRectOffset,
    kManagedSByte,
    kManagedUInt16,
    kManagedUInt32,
    kManagedUInt64,
    kManagedDouble,
    kManagedGUIStyle,
    kManagedFieldValueTypeCount
};

// The operations of one value type in one kind.
struct ManagedFieldOperations
{
    ManagedFieldOperation transferField = nullptr;
    ManagedFieldOperation transferArray = nullptr;
    ManagedFieldOperation transferFixedBuffer = nullptr;
    ManagedFieldOperation transferArrayField = nullptr;
    uint32_t plainBytes = 0;
};

// What a kind registers: the operations per value type and the table-level ones.
struct ManagedFieldKindOperations
{
    ManagedFieldOperations values[kManagedFieldValueTypeCount];
    ManagedFieldOperation invokeCallback = nullptr;
    ManagedFieldOperation transferArrayField = nullptr;
    ManagedFieldOperation transferPlainRun = nullptr;
    ManagedFieldOperations nestedClass;
    ManagedFieldOperations objectReference;
};

// Empties the table and appends the entries with the kind's operations (the GUI style only when the immediate-mode
// GUI interface answers), then sets the table-level operations.
void RegisterManagedFieldConverters(ManagedFieldConverterTable& table, const ManagedFieldKindOperations& operations);

// Creates the tables of kinds 1, 2, 3, 6, 7, 5: the scripting manager calls it once its classes are known.
void CreateManagedFieldConverterTables();
void SetManagedFieldConverterTable(uint8_t kind, ManagedFieldConverterTable* table);
// Fills the kind's table with the operations (made on first use, refilled on a later scripting start) and stores it.
void CreateManagedFieldConverterTable(TransferKindId kind, const ManagedFieldKindOperations& operations);
// Null when the kind has no table.
ManagedFieldConverterTable* GetManagedFieldConverterTable(ManagedTransferKey key);
// Frees every kind's table and the registry: the runtime's clean-up (the scripting runtime's shutdown and the
// engine's), after which the next run makes them afresh. Command lists built against them must be gone first.
void DestroyManagedFieldConverterTables();

// The entry for the class: enums by their underlying type (a 64-bit one is logged and gets none), then an identical
// class, then the engine-reference entry for classes derived from the engine's Object.
const ManagedFieldConverter* FindManagedFieldConverter(const ManagedFieldConverterTable& table, ScriptingClassPtr klass,
                                                       ScriptingFieldPtr field, const CoreScriptingClasses& core);

// The managed object of an instance id: 0 and unknown ids give null; with option 0x800000 no load is started.
// With `expected`, an object whose class is not it or derived from it gives null as well.
ScriptingObjectPtr InstanceIdToScriptingObject(int32_t instanceID, uint32_t options, ScriptingClassPtr expected);

// The engine value behind a managed curve, gradient or style: the address its object holds; null for a null object or
// one without its value.
void* ManagedWrappedNativeValue(ScriptingObjectPtr object);
// A managed rect offset holds the address of its record (its own, or its style's border, margin, padding or overflow)
// first and the style it belongs to second (null for a stand-alone offset).
constexpr size_t kRectOffsetSourceStyleOffset = kScriptingNativePointerOffset + sizeof(void*);
ScriptingObjectPtr ManagedRectOffsetSourceStyle(ScriptingObjectPtr object);
// The record of a managed rect offset; null for a null object, one without a record, or a style's offset whose style
// has freed its record (never an address into freed memory).
RectOffset* ManagedRectOffsetValue(ScriptingObjectPtr object);
template<class V>
V* ManagedWrappedValue(ScriptingObjectPtr object)
{
    if constexpr (std::is_same_v<V, RectOffset>)
        return ManagedRectOffsetValue(object);
    else
        return static_cast<V*>(ManagedWrappedNativeValue(object));
}

// Runs "InternalOnAfterDeserialize" (found by name on the style's class or a base, any parameter count) on a managed
// GUI style after a field or array of styles was set; nothing for null.
void CallGUIStyleOnAfterDeserialize(ScriptingObjectPtr style);

// A new array of `count` elements of the element class in the slot; false when none could be made (the slot is left
// unchanged).
bool ReplaceManagedArraySlot(ManagedArraySlot& slot, ScriptingClassPtr elementClass, int32_t count);
// The slot sized for `count` elements by the element contract: the slot's array when its count is `count`, else a new
// array of the element class. False when no array could be made (the slot is left unchanged).
inline bool ResizeManagedArraySlot(ManagedArraySlot& slot, ScriptingClassPtr elementClass, int32_t count)
{
    return (slot.array != nullptr && slot.count == count) || ReplaceManagedArraySlot(slot, elementClass, count);
}

// The target of element `index` of an array of nested objects or structs: a struct is addressed inside the array, an
// object element is made when it is null. Without an array (its allocation failed) an empty target, whose fields are
// transferred into nothing so the stream stays in step.
ManagedFieldTarget ManagedArrayElementTarget(const ManagedArraySlot& slot, bool haveArray, ScriptingClassPtr elementClass,
                                             int32_t index);
