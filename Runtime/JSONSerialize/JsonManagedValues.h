// What the two JSON kinds share about managed fields: the native mirror of each managed value type, the engine
// values wrapped by managed objects (curves, gradients, rect offsets, GUI styles), and the table of which mirror each converter
// row moves.
#pragma once
#include "Runtime/JSONSerialize/JsonEngineTypes.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"

// The field's wrapper object, made (its constructor run, stored into the field) when it is null.
ScriptingObjectPtr GetOrCreateWrapperObject(const ManagedFieldInfo& info, const ManagedFieldTarget& target);

// Moves the runner past the `count` commands of a nested field that are not run.
void SkipNestedManagedFieldCommands(ManagedFieldRunContext& context, uint32_t count);

// Calls Apply<T, kFixedBuffer>(row) for each value row of the tables, with T the row's native mirror.
template<class Apply>
void ForEachJsonValueRow(Apply&& apply)
{
    apply.template operator()<int32_t, true>(kManagedInt32);
    apply.template operator()<uint8_t, true>(kManagedBoolean);
    apply.template operator()<float, true>(kManagedSingle);
    apply.template operator()<JsonVector3, false>(kManagedVector3);
    apply.template operator()<JsonVector2, false>(kManagedVector2);
    apply.template operator()<JsonQuaternion, false>(kManagedQuaternion);
    apply.template operator()<JsonColor, false>(kManagedColor);
    apply.template operator()<JsonBounds, false>(kManagedBounds);
    apply.template operator()<uint8_t, true>(kManagedByte);
    apply.template operator()<int16_t, true>(kManagedInt16);
    apply.template operator()<int64_t, true>(kManagedInt64);
    apply.template operator()<uint16_t, true>(kManagedChar);
    apply.template operator()<JsonVector4, false>(kManagedVector4);
    apply.template operator()<JsonRect, false>(kManagedRect);
    apply.template operator()<JsonMatrix, false>(kManagedMatrix4x4);
    apply.template operator()<JsonColor32, false>(kManagedColor32);
    apply.template operator()<JsonLayerMask, false>(kManagedLayerMask);
    apply.template operator()<JsonPropertyName, false>(kManagedPropertyName);
    apply.template operator()<int8_t, true>(kManagedSByte);
    apply.template operator()<uint16_t, true>(kManagedUInt16);
    apply.template operator()<uint32_t, true>(kManagedUInt32);
    apply.template operator()<uint64_t, true>(kManagedUInt64);
    apply.template operator()<double, true>(kManagedDouble);
}

// The operations table of a JSON kind, from the kind's operations (static members of `Kind`).
template<class Kind>
ManagedFieldKindOperations MakeJsonFieldOperations()
{
    ManagedFieldKindOperations operations;
    ForEachJsonValueRow([&]<class T, bool kFixed>(ManagedFieldValueType row) {
        operations.values[row] = {&Kind::template ValueField<T>, &Kind::template ValueArray<T>,
                                  kFixed ? &Kind::template FixedBuffer<T> : nullptr};
    });
    operations.values[kManagedString] = {&Kind::StringField, &Kind::StringArray, nullptr};
    operations.values[kManagedAnimationCurve] = {&Kind::template WrappedField<AnimationCurve, JsonAnimationCurve>,
                                                 &Kind::template WrappedArray<AnimationCurve, JsonAnimationCurve>, nullptr};
    operations.values[kManagedGradient] = {&Kind::template WrappedField<Gradient, JsonGradient>,
                                           &Kind::template WrappedArray<Gradient, JsonGradient>, nullptr};
    operations.values[kManagedRectOffset] = {&Kind::template WrappedField<RectOffset, JsonRectOffsetForm>,
                                             &Kind::template WrappedArray<RectOffset, JsonRectOffsetForm>, nullptr};
    operations.values[kManagedGUIStyle] = {&Kind::template WrappedField<GUIStyle, JsonGUIStyle>,
                                           &Kind::template WrappedArray<GUIStyle, JsonGUIStyle>, nullptr};
    operations.invokeCallback = &Kind::InvokeCallback;
    operations.transferArrayField = Kind::kArrayField;
    operations.nestedClass = {&Kind::NestedField, &Kind::NestedArray, nullptr};
    operations.objectReference = {&Kind::ReferenceField, &Kind::ReferenceArray, nullptr};
    return operations;
}

const ManagedFieldKindOperations& JsonReadFieldOperations();
const ManagedFieldKindOperations& JsonWriteFieldOperations();
