// The type-tree reading kind: every field is looked up by name under the stored node of its object; a stored type
// that differs is converted where the reader has a conversion, else the field is left (strings and references found
// under another type become empty); fields the stored data lack keep their values, stored fields the class lacks
// are stepped over. Arrays are read into native temporaries first, element by element when their type changed.
#include "Runtime/Scripting/ManagedFields/ManagedFieldKinds.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldWrappedValues.h"

#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
typedef TypeTreeReadTransfer Reader;

Reader& ReaderOf(ManagedFieldRunContext& context)
{
    // The context carries the transfer untyped, so this cast holds only while the table's
    // operations run with a TypeTreeReadTransfer, as the kKeyTypeTreeRead entry passes.
    return *static_cast<Reader*>(context.transfer);
}

// Native mirrors of the engine's managed value types: the same layout, the stored form's member names.
struct TreeVector2
{
    // ReadValue and ValueArray copy these structs as raw bytes, so the member order and size must
    // stay those of the managed type; the strings in Transfer are what the stored node is searched
    // for.
    float x, y;
    static const char* GetTypeString() { return "Vector2f"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "x", x), TransferField(t, "y", y); }
};
struct TreeVector3
{
    float x, y, z;
    static const char* GetTypeString() { return "Vector3f"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "x", x), TransferField(t, "y", y), TransferField(t, "z", z); }
};
struct TreeVector4
{
    float x, y, z, w;
    static const char* GetTypeString() { return "Vector4f"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "x", x), TransferField(t, "y", y), TransferField(t, "z", z), TransferField(t, "w", w); }
};
// Layout and members come from TreeVector4; only the type name differs, and it is picked up
// because the templates ask T::GetTypeString() on the derived type.
struct TreeQuaternion : TreeVector4
{
    static const char* GetTypeString() { return "Quaternionf"; }
};
struct TreeColor
{
    float r, g, b, a;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "r", r), TransferField(t, "g", g), TransferField(t, "b", b), TransferField(t, "a", a); }
};
struct TreeRect
{
    float x, y, width, height;
    static const char* GetTypeString() { return "Rectf"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "x", x), TransferField(t, "y", y), TransferField(t, "width", width), TransferField(t, "height", height); }
};
struct TreeBounds
{
    TreeVector3 center, extent;
    static const char* GetTypeString() { return "AABB"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "m_Center", center), TransferField(t, "m_Extent", extent); }
};
struct TreeMatrix
{
    float m[16];
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template<class TF> void Transfer(TF& t)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                // Room for 'e', two digits and the terminating zero.
                char name[4];
                snprintf(name, sizeof(name), "e%d%d", row, column);
                // Names go by row then column while storage runs column by column: row 1, column 2
                // is looked up as "e12" and lands in m[2 * 4 + 1], that is m[9].
                TransferField(t, name, m[column * 4 + row]);
            }
    }
};
struct TreeColor32
{
    // The type name is the one TreeColor uses, so the member decides: only a stored "rgba" fills
    // this value, and a node holding r, g, b and a leaves it as it was.
    uint32_t rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "rgba", rgba); }
};
struct TreeLayerMask
{
    uint32_t bits;
    static const char* GetTypeString() { return "BitField"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "m_Bits", bits); }
};
struct TreePropertyName
{
    // Despite the type name "string", the value goes through one integer member, "id"; no text is
    // read here.
    int32_t id;
    static const char* GetTypeString() { return "string"; }
    template<class TF> void Transfer(TF& t) { TransferField(t, "id", id); }
};

// Splits the value types in two: arithmetic ones go through TransferField or one bulk array read,
// the Tree structs open a node and transfer their members.
template<class T>
constexpr bool kScalar = std::is_arithmetic_v<T>;

// One value at `address` (a local when the field has no storage); members the stored node lacks keep their values.
template<class T>
void ReadValue(Reader& transfer, const char* name, uint8_t* address)
{
    // Starting from the field's current bytes is what lets missing members keep their values.
    // Without storage the read still runs on the zeroed local and its result is dropped.
    T value{};
    if (address != nullptr)
        memcpy(&value, address, sizeof(T));
    if constexpr (kScalar<T>)
        TransferField(transfer, name, value);
    else
    {
        // Composite values match by name whatever their stored type; their members by name and type.
        if (transfer.BeginFieldWithConverter(name, T::GetTypeString(), nullptr, true) != 0)
            value.Transfer(transfer);
        // EndField is owed even when the lookup returned 0; the other lookups in these operations
        // are paired the same way.
        transfer.EndField();
    }
    // All sizeof(T) bytes are written back, found or not, so T must be exactly as large as the
    // managed field.
    if (address != nullptr)
        memcpy(address, &value, sizeof(T));
}

template<class T>
void ValueField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ReadValue<T>(ReaderOf(context), command.info.fieldName, context.target.FieldAddress(command.info.offset));
}

// Opens "vector" > "Array" and reads the elements into `values`; false when the field is not stored.
template<class T>
bool ReadStoredArray(Reader& transfer, const char* name, dynamic_array<T>& values)
{
    if (transfer.BeginFieldWithConverter(name, "vector", nullptr, true) == 0)
    {
        // A missing field returns false before anything is resized, so callers keep the old array.
        // A stored array of length zero returns true instead and does replace it.
        transfer.EndField();
        return false;
    }
    int32_t count = 0;
    transfer.BeginArrayField("Array", "Array", &count, 0);
    // The second argument is the least number of bytes a stored element takes, as kMinStoredBytes
    // is for wrapped values; 1 holds even when the stored elements are narrower than T.
    transfer.TransferArraySize(count, 1);
    // A negative count gives an empty array. Elements start as T{}, so members missing from a
    // stored element end as zero, not as what the managed array held before.
    values.resize_initialized(static_cast<size_t>(std::max(count, 0)), T{});
    if constexpr (kScalar<T>)
    {
        // Scalars need a single "data" lookup for the whole array, after which all values are read
        // in one call.
        if (transfer.BeginField("data", TransferTypeNameOf<T>(), values.data(), 0) != 0)
            transfer.TransferValueArray(values.data(), values.size());
        transfer.EndField();
    }
    else if (!values.empty())
    {
        // Probed once: elements of one fixed stored size are read where their index puts them; others are looked up
        // one by one.
        if (transfer.BeginElements(T::GetTypeString(), true) == TypeTreeReadTransfer::kMatchesFlat)
        {
            for (size_t i = 0; i < values.size(); ++i)
            {
                transfer.PlaceAtElement(static_cast<int32_t>(i));
                values[i].Transfer(transfer);
            }
            transfer.EndField();
        }
        else
        {
            // The probe's node has to be closed before ReadValue opens "data" itself; otherwise
            // the search would start inside an element and not in the array.
            transfer.EndField();
            for (T& value : values)
                ReadValue<T>(transfer, "data", reinterpret_cast<uint8_t*>(&value));
        }
    }
    // Closed in reverse order of opening: first "Array", then the field around it.
    transfer.EndArrayField();
    transfer.EndField();
    return true;
}

// Fills the context's array slot, not an address in the object. The slot is touched only once the
// whole stored array has been read.
template<class T>
void ValueArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    dynamic_array<T> values(kMemTempAlloc);
    if (!ReadStoredArray(ReaderOf(context), command.info.fieldName, values))
        return;
    ManagedArraySlot& slot = *context.slot;
    // If the resize fails, the values read are dropped. The empty case is kept out because an
    // array of length zero has no element 0 to take the address of.
    if (ResizeManagedArraySlot(slot, command.info.valueClass, static_cast<int32_t>(values.size())) && !values.empty())
        memcpy(ScriptingArrayElementAddress(slot.array, 0, sizeof(T)), values.data(), values.size() * sizeof(T));
}

// Reads like ValueArray, but the destination is inline storage of fixed size, so the stored length
// never changes it.
template<class T>
void FixedBuffer(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    dynamic_array<T> values(kMemTempAlloc);
    if (!ReadStoredArray(ReaderOf(context), command.info.fieldName, values))
        return;
    uint8_t* address = context.target.FieldAddress(command.info.offset);
    // Capacity comes from the buffer class's size: 16 bytes of int32_t hold 4 elements. With 6
    // stored, the first 4 are copied; with 2 stored, the last 2 keep their old values. A negative
    // class size counts as no room.
    const size_t capacity = static_cast<size_t>(std::max(ScriptingClassValueSize(command.info.fieldClass), 0)) / sizeof(T);
    if (address != nullptr)
        memcpy(address, values.data(), sizeof(T) * std::min(capacity, values.size()));
}

void BooleanField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    // The byte path can bring in any byte value, so the result is normalised afterwards. That also
    // happens when the field was not stored, on the value it already had.
    ValueField<uint8_t>(command, context);
    if (uint8_t* address = context.target.FieldAddress(command.info.offset))
        NormaliseBooleans(address, 1);
}

void BooleanArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ValueArray<uint8_t>(command, context);
    // The slot is read again after ValueArray, since the resize may have put another array there;
    // with no array there is nothing to normalise.
    if (ScriptingArrayPtr array = context.slot->array)
        NormaliseBooleans(static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, 1)), ScriptingArrayLength(array));
}

void BooleanFixedBuffer(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    FixedBuffer<uint8_t>(command, context);
    // The whole buffer is covered, not just the copied part; elements are one byte each, so the
    // class size is also their count.
    if (uint8_t* address = context.target.FieldAddress(command.info.offset))
        NormaliseBooleans(address, static_cast<size_t>(std::max(ScriptingClassValueSize(command.info.fieldClass), 0)));
}

// A string found under another type is read as empty; a missing one is left.
bool ReadString(Reader& transfer, const char* name, core::string& text)
{
    const int found = transfer.BeginField(name, "string", nullptr, 0);
    // Any other nonzero result means the name was found under a different type: the text stays as
    // passed in, so callers must pass an empty string for it to read as empty.
    if (found == TypeTreeReadTransfer::kMatches || found == TypeTreeReadTransfer::kMatchesFlat)
        TransferStringBody(transfer, text);
    transfer.EndField();
    return found != 0;
}

void StringField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    // Starts empty, which is the value stored when the field exists under another type.
    core::string text(kMemString);
    if (!ReadString(ReaderOf(context), command.info.fieldName, text))
        return;
    if (auto* field = reinterpret_cast<ScriptingStringPtr*>(context.target.FieldAddress(command.info.offset)))
        *field = ScriptingStringFromUtf8(text.c_str());
}

void StringArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    Reader& transfer = ReaderOf(context);
    if (transfer.BeginFieldWithConverter(command.info.fieldName, "vector", nullptr, true) == 0)
    {
        transfer.EndField();
        return;
    }
    int32_t count = 0;
    transfer.BeginArrayField("Array", "Array", &count, 0);
    // Even an empty string stores its 4-byte length, so 4 is the least an element takes.
    transfer.TransferArraySize(count, 4);
    dynamic_array<core::string> texts(static_cast<size_t>(std::max(count, 0)), core::string(kMemString), kMemTempAlloc);
    // The result is ignored here: an element that is missing or of another type simply stays the
    // empty string it was made as.
    for (core::string& text : texts)
        ReadString(transfer, "data", text);
    transfer.EndArrayField();
    transfer.EndField();
    ManagedArraySlot& slot = *context.slot;
    // Managed strings are made only after the stored nodes are closed and the array has its
    // length, so a failed resize creates none.
    if (!ResizeManagedArraySlot(slot, command.info.valueClass, static_cast<int32_t>(texts.size())))
        return;
    for (size_t i = 0; i < texts.size(); ++i)
        *ScriptingArrayObjectAddress(slot.array, i) = reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8(texts[i].c_str()));
}

// A reference: "PPtr<$...>" by name whatever its stored class name; a found one is stored (null when it names no
// object of the field's class).
bool ReadReference(Reader& transfer, const char* name, int32_t& instanceID)
{
    const int found = transfer.BeginFieldWithConverter(name, "PPtr<$>", nullptr, true);
    // On a missing reference the id is left as the caller set it, which is 0 for both callers.
    if (found != 0)
        transfer.TransferInstanceID(instanceID);
    transfer.EndField();
    return found != 0;
}

void ReferenceField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    Reader& transfer = ReaderOf(context);
    int32_t instanceID = 0;
    // Not stored means the field keeps the object it refers to; stored with an id that resolves to
    // nothing means it is overwritten with null.
    if (!ReadReference(transfer, command.info.fieldName, instanceID))
        return;
    if (auto* field = reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(command.info.offset)))
        *field = InstanceIdToScriptingObject(instanceID, transfer.GetFlags(), command.info.valueClass);
}

void ReferenceArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    Reader& transfer = ReaderOf(context);
    if (transfer.BeginFieldWithConverter(command.info.fieldName, "vector", nullptr, true) == 0)
    {
        transfer.EndField();
        return;
    }
    int32_t count = 0;
    transfer.BeginArrayField("Array", "Array", &count, 0);
    transfer.TransferArraySize(count, 12);
    // Ids start at 0, so an element whose "data" is not found is resolved from 0, not from the old
    // array's element.
    dynamic_array<int32_t> ids(static_cast<size_t>(std::max(count, 0)), 0, kMemTempAlloc);
    if (!ids.empty())
    {
        // Same probe as in ReadStoredArray: on a flat match the type is checked once and each id
        // is read at its index; otherwise ReadReference checks every element.
        if (transfer.BeginElements("PPtr<$>", true) == TypeTreeReadTransfer::kMatchesFlat)
        {
            for (size_t i = 0; i < ids.size(); ++i)
            {
                transfer.PlaceAtElement(static_cast<int32_t>(i));
                transfer.TransferInstanceID(ids[i]);
            }
            transfer.EndField();
        }
        else
        {
            transfer.EndField();
            for (int32_t& id : ids)
                ReadReference(transfer, "data", id);
        }
    }
    transfer.EndArrayField();
    transfer.EndField();
    ManagedArraySlot& slot = *context.slot;
    if (!ResizeManagedArraySlot(slot, command.info.valueClass, static_cast<int32_t>(ids.size())))
        return;
    // Resolving waits until both nodes are closed and the array is sized; the transfer is then
    // used only for its flags.
    for (size_t i = 0; i < ids.size(); ++i)
        *ScriptingArrayObjectAddress(slot.array, i) = InstanceIdToScriptingObject(ids[i], transfer.GetFlags(), command.info.valueClass);
}

// The nested commands run under the field's stored node (whose type name former names are looked up by).
void NestedField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    Reader& transfer = ReaderOf(context);
    const ManagedFieldInfo& info = command.info;
    const ManagedFieldTarget nested = NestedManagedFieldTarget(info, context.target);
    if (transfer.BeginFieldWithConverter(info.fieldName, info.typeClassName, nullptr, true) != 0)
        RunNestedManagedFieldCommands(context, info.nestedCount, nested);
    else
    {
        // The nested class's commands follow this one in the list, so an absent field must step
        // over them, or they would run as fields of the outer object. The step is capped at the
        // end: with nestedCount 3 and 2 commands left it moves 2.
        context.iterator->current += std::min<size_t>(info.nestedCount, static_cast<size_t>(context.iterator->end - context.iterator->current));
    }
    transfer.EndField();
}

// Runs the same nested commands once per element, writing straight into the elements, so unlike
// the other arrays there is no native temporary and the slot is resized before elements are read.
void NestedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    Reader& transfer = ReaderOf(context);
    ManagedFieldIterator& outer = *context.iterator;
    const ManagedFieldCommand* first = outer.current;
    const size_t nested = std::min<size_t>(command.info.nestedCount, static_cast<size_t>(outer.end - outer.current));
    // Moved past the nested commands before the field is looked up, so the early return below also
    // leaves the iterator at the next sibling field. The elements replay the range from `first`.
    outer.current += nested;
    const char* elementName = command.info.elementClassName != nullptr ? command.info.elementClassName : "Generic Mono";
    if (transfer.BeginFieldWithConverter(command.info.fieldName, elementName, nullptr, true) == 0)
    {
        transfer.EndField();
        return;
    }
    int32_t count = 0;
    transfer.BeginArrayField("Array", "Array", &count, 0);
    transfer.TransferArraySize(count, 1);
    ManagedArraySlot& slot = *context.slot;
    ScriptingClassPtr elementClass = command.info.valueClass;
    // A failed resize does not end the method: the elements are still visited, and haveArray tells
    // ManagedArrayElementTarget that the slot has no storage for them.
    const bool haveArray = ResizeManagedArraySlot(slot, elementClass, count);
    // The elements' type name, which former names inside them are registered under.
    const char* className = elementClass != nullptr ? ScriptingClassName(elementClass) : "Generic Mono";
    if (count > 0)
    {
        // Probed once: elements of one fixed stored size are read where their index puts them; others are looked up
        // one by one.
        if (transfer.BeginElements(className, true) == TypeTreeReadTransfer::kMatchesFlat)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                const ManagedFieldTarget target = ManagedArrayElementTarget(slot, haveArray, elementClass, i);
                transfer.PlaceAtElement(i);
                // Each element starts again at `first`: 3 elements with 2 nested commands make 6
                // command runs.
                RunManagedFieldCommands(first, nested, context.transfer, target);
            }
            transfer.EndField();
        }
        else
        {
            transfer.EndField();
            for (int32_t i = 0; i < count; ++i)
            {
                const ManagedFieldTarget target = ManagedArrayElementTarget(slot, haveArray, elementClass, i);
                // An element that is not found runs no commands, so its fields stay as they were
                // when its target was obtained.
                if (transfer.BeginFieldWithConverter("data", className, nullptr, true) != 0)
                    RunManagedFieldCommands(first, nested, context.transfer, target);
                transfer.EndField();
            }
        }
    }
    transfer.EndArrayField();
    transfer.EndField();
}

void InvokeCallback(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    // Clones get no callback. For other reads it depends only on the command having one, not on
    // whether the fields were found.
    if (command.afterDeserialize != 0 && (ReaderOf(context).GetFlags() & kTransferCloning) == 0)
        CallSerializationCallback(command, context.target);
}

// Builds one table row in the order single field, array, fixed buffer. The engine value structs
// pass false and get a null third entry.
template<class T, bool kFixedBuffer>
constexpr ManagedFieldOperations Forms()
{
    return {&ValueField<T>, &ValueArray<T>, kFixedBuffer ? &FixedBuffer<T> : nullptr};
}

// Rows are addressed by kind constant, so the order of these lines does not matter, except where
// one row is copied from another.
ManagedFieldKindOperations MakeTypeTreeReadOperations()
{
    ManagedFieldKindOperations operations;
    ManagedFieldOperations* values = operations.values;
    values[kManagedInt32] = Forms<int32_t, true>();
    // Booleans have functions of their own because the plain uint8_t row would skip the
    // normalising step.
    values[kManagedBoolean] = {&BooleanField, &BooleanArray, &BooleanFixedBuffer};
    values[kManagedSingle] = Forms<float, true>();
    values[kManagedString] = {&StringField, &StringArray, nullptr};
    values[kManagedVector3] = Forms<TreeVector3, false>();
    values[kManagedVector2] = Forms<TreeVector2, false>();
    values[kManagedQuaternion] = Forms<TreeQuaternion, false>();
    values[kManagedColor] = Forms<TreeColor, false>();
    values[kManagedBounds] = Forms<TreeBounds, false>();
    values[kManagedByte] = Forms<uint8_t, true>();
    values[kManagedInt16] = Forms<int16_t, true>();
    values[kManagedInt64] = Forms<int64_t, true>();
    values[kManagedChar] = Forms<uint16_t, true>();
    values[kManagedVector4] = Forms<TreeVector4, false>();
    values[kManagedRect] = Forms<TreeRect, false>();
    values[kManagedMatrix4x4] = Forms<TreeMatrix, false>();
    values[kManagedColor32] = Forms<TreeColor32, false>();
    values[kManagedLayerMask] = Forms<TreeLayerMask, false>();
    values[kManagedPropertyName] = Forms<TreePropertyName, false>();
    values[kManagedSByte] = Forms<int8_t, true>();
    // Copies the uint16_t row, so it must come after the kManagedChar line.
    values[kManagedUInt16] = values[kManagedChar];
    values[kManagedUInt32] = Forms<uint32_t, true>();
    values[kManagedUInt64] = Forms<uint64_t, true>();
    values[kManagedDouble] = Forms<double, true>();
    // Members the stored node lacks take the type's defaults, not the object's previous values.
    managed_wrapped::AddWrappedValueOperations<Reader>(operations);
    operations.invokeCallback = &InvokeCallback;
    operations.transferArrayField = &TransferManagedArrayField;
    // Nested classes and references have no fixed buffer form, hence the null entries.
    operations.nestedClass = {&NestedField, &NestedArray, nullptr};
    operations.objectReference = {&ReferenceField, &ReferenceArray, nullptr};
    return operations;
}
} // namespace

const ManagedFieldKindOperations& TypeTreeReadFieldOperations()
{
    // Built on the first call and shared from then on; initialisation of a local static is
    // thread-safe in C++, and the returned reference stays valid until the program ends.
    static const ManagedFieldKindOperations s_Operations = MakeTypeTreeReadOperations();
    return s_Operations;
}
