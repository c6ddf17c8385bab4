// Fields of the engine values that managed objects wrap (curves, gradients, rect offsets, GUI styles): the managed
// object holds a pointer to its native value. One pair of operations serves the stream readers and writer, the
// type-tree generator and reader and the remapper: the value goes through a native temporary (the field's value when
// writing or remapping, the type's default when reading or describing) with the value's own routine, and a read or
// remapped value is set into the field's object, made with its default constructor when the field is null. A null
// field is written as the default value and stays null.
#pragma once
#include "Runtime/Scripting/ManagedFields/GUIStyleTransfer.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <type_traits>

namespace managed_wrapped
{
template<class V>
struct Form;

template<>
struct Form<AnimationCurve>
{
    static constexpr const char* kTypeName = "AnimationCurve";
    // The key count and the three modes.
    static constexpr size_t kMinStoredBytes = 16;
    template<class TF> static void Body(TF& transfer, AnimationCurve& value) { TransferAnimationCurveBody(transfer, value); }
};

template<>
struct Form<Gradient>
{
    static constexpr const char* kTypeName = "Gradient";
    static constexpr size_t kMinStoredBytes = 168;
    template<class TF> static void Body(TF& transfer, Gradient& value) { TransferGradientBody(transfer, value); }
};

template<>
struct Form<RectOffset>
{
    static constexpr const char* kTypeName = "RectOffset";
    static constexpr size_t kMinStoredBytes = 16;
    template<class TF> static void Body(TF& transfer, RectOffset& value) { TransferRectOffsetBody(transfer, value); }
};

template<>
struct Form<GUIStyle>
{
    static constexpr const char* kTypeName = "GUIStyle";
    // An empty name, eight states of 28 bytes, four offsets, the font and the fixed 44 bytes after it.
    static constexpr size_t kMinStoredBytes = 4 + 8 * 28 + 4 * 16 + 12 + 44;
    template<class TF> static void Body(TF& transfer, GUIStyle& value) { TransferGUIStyleBody(transfer, value); }
};

// The object-wrapped value setter: the object (made with its default constructor, which creates the native value,
// when null) with its native value replaced by `value`; null when no object could be made.
template<class V>
ScriptingObjectPtr SetWrappedValue(ScriptingObjectPtr object, ScriptingClassPtr klass, const V& value)
{
    if (object == nullptr && klass != nullptr)
        object = ScriptingObjectNewLogged(klass);
    if (V* native = ManagedWrappedValue<V>(object))
        *native = value;
    return object;
}

// Readers store what they read (the reader by name only what it found); the remapper stores the visited value back.
template<class TF>
bool StoresResult(TF& transfer)
{
    if constexpr (TF::kReadsByName)
        return transfer.DidReadLastField();
    else
        return TF::kIsReading || TF::kRemapsReferences;
}

template<class TF, class V>
void TransferWrappedNode(TF& transfer, const char* name, V& value, uint32_t metaFlags)
{
    if (TransferOpenComposite(transfer, name, Form<V>::kTypeName, metaFlags) != 0)
        Form<V>::Body(transfer, value);
    transfer.EndField();
}

template<class TF>
TF& TransferOf(ManagedFieldRunContext& context)
{
    return *static_cast<TF*>(context.transfer);
}

template<class TF, class V>
void WrappedField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    auto* field = reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(command.info.offset));
    V value;
    if constexpr (!TF::kIsReading)
        if (field != nullptr)
            if (const V* native = ManagedWrappedValue<V>(*field))
                value = *native;
    TransferWrappedNode(transfer, command.info.fieldName, value, command.info.metaFlags);
    if (field == nullptr || !StoresResult(transfer))
        return;
    *field = SetWrappedValue(*field, command.info.valueClass, value);
    if constexpr (TF::kIsReading && std::is_same_v<V, GUIStyle>)
        CallGUIStyleOnAfterDeserialize(*field);
}

// The array form: a count, each element's form, align. Reading sizes the slot by the element contract and sets every
// element (null ones made); writing turns null elements into the default value.
template<class TF, class V>
void WrappedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    ManagedArraySlot& slot = *context.slot;
    dynamic_array<V> values(kMemTempAlloc);
    if constexpr (!TF::kIsReading)
    {
        const int32_t held = slot.array != nullptr ? std::min<int32_t>(slot.count, ScriptingArrayLength(slot.array)) : 0;
        values.resize_initialized(static_cast<size_t>(std::max(held, 0)), V());
        for (size_t i = 0; i < values.size(); ++i)
            if (const V* native = ManagedWrappedValue<V>(*ScriptingArrayObjectAddress(slot.array, i)))
                values[i] = *native;
    }
    if (TransferOpenComposite(transfer, command.info.fieldName, "vector", command.info.metaFlags) != 0)
    {
        int32_t count = static_cast<int32_t>(values.size());
        transfer.BeginArrayField("Array", "Array", &count, 0);
        transfer.TransferArraySize(count, Form<V>::kMinStoredBytes);
        if constexpr (TF::kIsReading)
            values.resize_initialized(static_cast<size_t>(std::max(count, 0)), V());
        if constexpr (TF::kGeneratesTypeTree)
        {
            V described;
            TransferWrappedNode(transfer, "data", described, 0);
        }
        else
            for (V& value : values)
                TransferWrappedNode(transfer, "data", value, 0);
        transfer.EndArrayField();
        transfer.Align();
    }
    transfer.EndField();
    if (!StoresResult(transfer))
        return;
    if constexpr (TF::kIsReading)
    {
        if (!ResizeManagedArraySlot(slot, command.info.valueClass, static_cast<int32_t>(values.size())))
            return;
    }
    else if (slot.array == nullptr)
        return;
    for (size_t i = 0; i < values.size(); ++i)
    {
        ScriptingObjectPtr* element = ScriptingArrayObjectAddress(slot.array, i);
        *element = SetWrappedValue(*element, command.info.valueClass, values[i]);
    }
    if constexpr (TF::kIsReading && std::is_same_v<V, GUIStyle>)
        for (size_t i = 0; i < values.size(); ++i)
            CallGUIStyleOnAfterDeserialize(*ScriptingArrayObjectAddress(slot.array, i));
}

template<class TF, class V>
constexpr ManagedFieldOperations Operations()
{
    return {&WrappedField<TF, V>, &WrappedArray<TF, V>, nullptr};
}

// The four rows of a kind whose transfer runs the value routines.
template<class TF>
void AddWrappedValueOperations(ManagedFieldKindOperations& operations)
{
    operations.values[kManagedAnimationCurve] = Operations<TF, AnimationCurve>();
    operations.values[kManagedGradient] = Operations<TF, Gradient>();
    operations.values[kManagedRectOffset] = Operations<TF, RectOffset>();
    operations.values[kManagedGUIStyle] = Operations<TF, GUIStyle>();
}
} // namespace managed_wrapped
