// The 16-byte run-time description of one type use; metadata type indexes select these.
#pragma once

#include <cstddef>
#include <cstdint>

struct TypeDescriptor;
struct ArrayTypeRecord;
struct GenericClassRecord;

// ECMA-335 element type codes, by their numeric values.
enum ElementTypeCode : uint8_t
{
    kElementEnd = 0x00,
    kElementVoid = 0x01,
    kElementBoolean = 0x02,
    kElementChar = 0x03,
    kElementI1 = 0x04,
    kElementU1 = 0x05,
    kElementI2 = 0x06,
    kElementU2 = 0x07,
    kElementI4 = 0x08,
    kElementU4 = 0x09,
    kElementI8 = 0x0a,
    kElementU8 = 0x0b,
    kElementR4 = 0x0c,
    kElementR8 = 0x0d,
    kElementString = 0x0e,
    kElementPtr = 0x0f,
    kElementByRef = 0x10,
    kElementValueType = 0x11,
    kElementClass = 0x12,
    kElementVar = 0x13,
    kElementArray = 0x14,
    kElementGenericInst = 0x15,
    kElementTypedByRef = 0x16,
    kElementI = 0x18,
    kElementU = 0x19,
    kElementFnPtr = 0x1b,
    kElementObject = 0x1c,
    kElementSzArray = 0x1d,
    kElementMVar = 0x1e,
};

struct TypeDescriptor
{
    // Which member is meaningful depends on `type`: a type definition index for classes, value types, primitives,
    // strings and objects; the element descriptor for pointers and vectors; the array shape for general arrays;
    // a generic parameter index for VAR/MVAR; the generic class record for generic instances.
    union Data
    {
        int32_t typeDefinitionIndex;
        int32_t genericParameterIndex;
        const TypeDescriptor* elementType;
        const ArrayTypeRecord* arrayType;
        const GenericClassRecord* genericClass;
        uint64_t word;
    } data;
    uint32_t attrs : 16;    // ECMA-335 field or parameter attributes of this use
    uint32_t type : 8;      // ElementTypeCode
    uint32_t num_mods : 6;  // custom modifier count
    uint32_t byref : 1;
    uint32_t pinned : 1;
};

static_assert(sizeof(TypeDescriptor) == 16);
static_assert(offsetof(TypeDescriptor, data) == 0);
static_assert(sizeof(TypeDescriptor::Data) == 8);

inline constexpr uint32_t kTypeDescriptorByRefBit = 1u << 30;
inline constexpr uint32_t kTypeDescriptorPinnedBit = 1u << 31;
