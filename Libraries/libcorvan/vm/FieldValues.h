// Reading and writing field values by the field's type (reflection, the embedding interface), the boxed value of a
// field, and the default values of fields and parameters.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::vm
{
// Copies one value of `type` from `source` (null: zero, or a null reference) to `destination`. A by-reference type
// stores the source address. Reference types store the word at `source` when `dereference` is set, else `source`
// itself. Value types copy their value bytes; enums copy as their underlying type.
void CopyValueByType(const TypeDescriptor* type, void* destination, const void* source, bool dereference);

// Instance fields: raise System.NullReferenceException for a null object. A static field given here is read from
// or written to its static storage instead, so the object is never indexed by a static offset.
void FieldGetValue(CorvanObject* object, const VmFieldRecord* field, void* value);
// `value` points at the value (for a reference-type field: the reference itself is `value`).
void FieldSetValue(CorvanObject* object, const VmFieldRecord* field, void* value);

// A literal decodes its default value; a thread-static field reads as zero (there is no per-thread storage here).
void FieldStaticGetValue(const VmFieldRecord* field, void* value);
// Literal and thread-static fields have no storage to write and are left alone.
void FieldStaticSetValue(const VmFieldRecord* field, void* value);

// Reflection's get: the value boxed (or the stored reference). Statics run the class's type initializer first;
// thread statics give null. `object` is ignored for statics.
CorvanObject* FieldGetValueObject(const VmFieldRecord* field, CorvanObject* object);

// The stored default value of a field carrying HasDefault or HasFieldRVA: its bytes, with the type they encode in
// `type`; null when the field has none.
const uint8_t* FieldDefaultValueData(const VmFieldRecord* field, const TypeDescriptor** type);

// A parameter's stored default: null without a record; a record without data gives null and sets `isExplicitNull`.
const uint8_t* ParameterDefaultValueData(const VmMethodRecord* method, const VmParameterRecord* parameter,
                                         const TypeDescriptor** type, bool* isExplicitNull);
CorvanObject* ParameterDefaultValueObject(const VmMethodRecord* method, const VmParameterRecord* parameter,
                                          bool* isExplicitNull);
} // namespace corvan::vm
