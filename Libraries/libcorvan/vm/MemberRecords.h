// Accessors of field, method, property, event and parameter records, and member lookup by name. The records are
// built under the class lock; everything here reads them without it.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MemberRecords.h"

#include <cstdint>
#include <string>

namespace corvan::vm
{
// ECMA-335 attribute bits the runtime reads.
inline constexpr uint16_t kFieldAttributeStatic = 0x0010;
inline constexpr uint16_t kFieldAttributeLiteral = 0x0040;
inline constexpr uint16_t kFieldAttributeHasFieldRva = 0x0100;
inline constexpr uint16_t kFieldAttributeHasDefault = 0x8000;
inline constexpr uint16_t kMethodAttributeStatic = 0x0010;
inline constexpr int32_t kThreadStaticFieldOffset = -1;

// --- Fields -------------------------------------------------------------------------------------------------------

inline const char* FieldGetName(const VmFieldRecord* field) { return field->name; }
inline const TypeDescriptor* FieldGetType(const VmFieldRecord* field) { return field->type; }
inline VmClassRecord* FieldGetParent(const VmFieldRecord* field) { return field->parent; }
inline uint16_t FieldGetFlags(const VmFieldRecord* field) { return static_cast<uint16_t>(field->type->attrs); }
inline int32_t FieldGetOffset(const VmFieldRecord* field) { return field->offset; }
inline bool FieldIsStatic(const VmFieldRecord* field) { return (FieldGetFlags(field) & kFieldAttributeStatic) != 0; }
inline bool FieldIsLiteral(const VmFieldRecord* field) { return (FieldGetFlags(field) & kFieldAttributeLiteral) != 0; }
inline bool FieldIsThreadStatic(const VmFieldRecord* field) { return field->offset == kThreadStaticFieldOffset; }

// --- Methods ------------------------------------------------------------------------------------------------------

inline const char* MethodGetName(const VmMethodRecord* method) { return method->name; }
inline VmClassRecord* MethodGetDeclaringClass(const VmMethodRecord* method) { return method->declaring_class; }
inline const TypeDescriptor* MethodGetReturnType(const VmMethodRecord* method) { return method->return_type; }
inline uint32_t MethodParameterCount(const VmMethodRecord* method) { return method->parameter_count; }
inline bool MethodIsGeneric(const VmMethodRecord* method) { return method->is_generic != 0; }
inline bool MethodIsInflated(const VmMethodRecord* method) { return method->is_inflated != 0; }
inline bool MethodIsInstance(const VmMethodRecord* method) { return (method->flags & kMethodAttributeStatic) == 0; }
// Null beyond the count and while the method's parameters are not built.
inline const VmParameterRecord* MethodGetParameter(const VmMethodRecord* method, uint32_t index)
{
    return index < method->parameter_count && method->parameters != nullptr ? &method->parameters[index] : nullptr;
}
inline const TypeDescriptor* MethodGetParameterType(const VmMethodRecord* method, uint32_t index)
{
    const VmParameterRecord* parameter = MethodGetParameter(method, index);
    return parameter != nullptr ? parameter->parameter_type : nullptr;
}
// The declaring class's full-format name, "::" and the method's name.
std::string MethodFullName(const VmMethodRecord* method);

// --- Parameters, properties, events -------------------------------------------------------------------------------

inline const char* ParameterGetName(const VmParameterRecord* parameter) { return parameter->name; }
inline const TypeDescriptor* ParameterGetType(const VmParameterRecord* parameter) { return parameter->parameter_type; }
inline int32_t ParameterGetPosition(const VmParameterRecord* parameter) { return parameter->position; }

inline const char* PropertyGetName(const VmPropertyRecord* property) { return property->name; }
inline VmClassRecord* PropertyGetParent(const VmPropertyRecord* property) { return property->parent; }
inline const VmMethodRecord* PropertyGetGetMethod(const VmPropertyRecord* property) { return property->get; }
inline const VmMethodRecord* PropertyGetSetMethod(const VmPropertyRecord* property) { return property->set; }
inline uint32_t PropertyGetFlags(const VmPropertyRecord* property) { return property->attrs; }
// Same index parameters: count, and per position the by-reference bit and the class.
bool PropertySignatureEquals(const VmPropertyRecord* a, const VmPropertyRecord* b);

inline const char* EventGetName(const VmEventRecord* event) { return event->name; }
inline const TypeDescriptor* EventGetType(const VmEventRecord* event) { return event->eventType; }
inline VmClassRecord* EventGetParent(const VmEventRecord* event) { return event->parent; }
inline const VmMethodRecord* EventGetAddMethod(const VmEventRecord* event) { return event->add; }
inline const VmMethodRecord* EventGetRemoveMethod(const VmEventRecord* event) { return event->remove; }
inline const VmMethodRecord* EventGetRaiseMethod(const VmEventRecord* event) { return event->raise; }

// --- Lookup by name -----------------------------------------------------------------------------------------------

// The first field named `name` of the class or, failing that, of its nearest parent that has one; null otherwise.
VmFieldRecord* ClassFieldByName(VmClassRecord* klass, const char* name);
// The first method of the class, then of its parents, named `name`, with `parameterCount` parameters (-1: any) and
// every bit of `requiredFlags` set. Completes the class first.
const VmMethodRecord* ClassMethodByName(VmClassRecord* klass, const char* name, int32_t parameterCount,
                                        uint16_t requiredFlags);
} // namespace corvan::vm
