// The animated values that travel between evaluation steps: the value array (positions, rotations, scales, floats,
// ints, bools), the constant that says which bound value sits where, and the byte masks of driven values. All are
// relocatable records: counted arrays behind offset pointers.
#pragma once

#include "Runtime/Foundation/Utilities/OffsetPointer.h"

#include <cstdint>

namespace movrel
{
// Four floats read and written as one 16-byte vector: a position or scale (w carried along) or a quaternion (w real).
struct alignas(16) float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(x);
        transfer.TransferValue(y);
        transfer.TransferValue(z);
        transfer.TransferValue(w);
    }
};

// Transfers a counted array: its count (on the 8-byte boundary the array starts on), then its elements behind the
// pointer.
template <class T, class E>
void TransferCountedArray(T& transfer, OffsetArray<E>& array, size_t alignment = alignof(E))
{
    transfer.AlignTo(8);
    transfer.TransferValue(array.count);
    transfer.TransferArray(array.count, array.data, alignment);
}

// The value types of a constant's elements; each kind has its own index space in a value array.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kNoStorageTypeA = 2,
    kIntType = 3,
    kBoolType = 4,
    kNoStorageTypeB = 5,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kUnsetType = 10,
};

struct ValueArray
{
    OffsetArray<float4> positions;
    OffsetArray<float4> quaternions;
    OffsetArray<float4> scales;
    OffsetArray<float> floats;
    OffsetArray<int32_t> ints;
    OffsetArray<uint8_t> bools;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, positions, 16);
        TransferCountedArray(transfer, quaternions, 16);
        TransferCountedArray(transfer, scales, 16);
        TransferCountedArray(transfer, floats, 4);
        TransferCountedArray(transfer, ints, 4);
        TransferCountedArray(transfer, bools, 1);
    }
};
static_assert(sizeof(ValueArray) == 96);

struct ValueConstant
{
    uint32_t id = 0;
    uint32_t type = kUnsetType;
    uint32_t index = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(id);
        transfer.TransferValue(type);
        transfer.TransferValue(index);
    }
};

struct ValueArrayConstant
{
    OffsetArray<ValueConstant> values;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, values, 4);
    }
};
static_assert(sizeof(ValueArrayConstant) == 16);

// One byte per value, 1 where driven (or, for a written mask, already written). Bools have no mask.
struct ValueArrayMask
{
    OffsetArray<uint8_t> positions;
    OffsetArray<uint8_t> quaternions;
    OffsetArray<uint8_t> scales;
    OffsetArray<uint8_t> floats;
    OffsetArray<uint8_t> ints;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, positions, 1);
        TransferCountedArray(transfer, quaternions, 1);
        TransferCountedArray(transfer, scales, 1);
        TransferCountedArray(transfer, floats, 1);
        TransferCountedArray(transfer, ints, 1);
    }
};

// Whether a value array has room for every element of its constant, kind by kind.
bool ValueArrayMatchesConstant(const ValueArray& values, const ValueArrayConstant& constant);
} // namespace movrel
