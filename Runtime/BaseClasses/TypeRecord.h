// TypeRecord: the static description of one native class or value type, and the descriptor a
// class module hands to the type registry. A record that was never registered keeps its neutral
// image (unset index, no descendants), so every type test against it fails.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class Object;
struct TypeRecord;

enum : uint32_t
{
    kUndefinedRuntimeTypeIndex = 0x80000000u,
    kMaxRuntimeTypeCount = 1024
};

struct TypeAttribute
{
    const TypeRecord* attributeType;  // the attribute's own record (not a registered class)
    const void* value;
};

struct TypeRecord
{
    typedef Object* (*FactoryFunction)(MemoryLabel label, ObjectCreationMode mode);

    const TypeRecord* base = nullptr;
    FactoryFunction factory = nullptr;
    const char* className = "[UNREGISTERED]";
    const char* classNamespace = "";
    int32_t classID = -1;
    int32_t size = -1;
    uint32_t runtimeTypeIndex = kUndefinedRuntimeTypeIndex;
    uint32_t descendantCount = 0;
    uint8_t isAbstract = 0;
    uint8_t isSealed = 0;
    uint8_t reservedFlag = 0;
    uint8_t isExcluded = 0;
    const TypeAttribute* attributes = nullptr;
    uint64_t attributeCount = 0;

    // The class-range test: true when this type is base or derives from it. An unset index or a
    // base without descendants never matches (the unsigned subtraction wraps past the count).
    bool IsDerivedFrom(const TypeRecord* baseType) const
    {
        return runtimeTypeIndex - baseType->runtimeTypeIndex < baseType->descendantCount;
    }
    bool IsDerivedFrom(uint32_t baseIndex, uint32_t baseDescendantCount) const
    {
        return runtimeTypeIndex - baseIndex < baseDescendantCount;
    }
    // Back to the image it had before registration.
    void ResetToUnregistered() { *this = TypeRecord(); }
};

// What a class module registers: the record fields, the class's static record, and up to three
// class callbacks run at start-up (init), after graphics start-up (post-init) and at shutdown.
struct TypeRegistration
{
    typedef void (*ClassCallback)();

    const TypeRecord* base = nullptr;
    TypeRecord::FactoryFunction factory = nullptr;
    const char* className = "";
    const char* classNamespace = "";
    int32_t classID = -1;
    int32_t size = 0;
    uint8_t isAbstract = 0;
    uint8_t isSealed = 0;
    uint8_t isExcluded = 0;
    const TypeAttribute* attributes = nullptr;
    uint64_t attributeCount = 0;
    TypeRecord* record = nullptr;
    // The record of the same class that this one knowingly takes over (a class list's stand-in, registered before
    // the class was bound): no conflict.
    const TypeRecord* replaces = nullptr;
    ClassCallback initCallback = nullptr;
    ClassCallback postInitCallback = nullptr;
    ClassCallback cleanupCallback = nullptr;
};
