// Vectors and general arrays. Sizes are computed in 64 bits with overflow checks, so a large count can never yield
// a block shorter than the array; nothing is allocated when a check fails.
#include "Libraries/libcorvan/vm/Object.h"

#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ObjectMemory.h"

#include <cstdint>
#include <cstring>

namespace corvan::vm
{
namespace
{
constexpr uint64_t kHeaderBytes = kManagedArrayElementsOffset;
// The length field is 32 bits and a dimension's bounds record holds a signed 32-bit length.
constexpr int64_t kMaxDimensionLength = INT32_MAX;
// The product of all dimensions may reach this although a single dimension may not: 65535 × 65537
// is exactly 4294967295 and passes.
constexpr uint64_t kMaxElementCount = UINT32_MAX;

// Bytes of the elements alone, without header or bounds records. A product that wraps 64 bits or
// exceeds SIZE_MAX - 64 raises out of memory, while a bad length or count raises overflow in the
// callers.
uint64_t ElementBytes(uint64_t count, uint32_t elementSize)
{
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(count, static_cast<uint64_t>(elementSize), &bytes) || bytes > SIZE_MAX - 64)
        RaiseOutOfMemoryException();
    return bytes;
}

// Stores the element count but not the bounds pointer; AllocateArray sets that for arrays with
// bounds records, and CloneArray takes a null pointer to mean there are none.
ManagedArrayHeader* AllocateArrayBlock(VmClassRecord* arrayClass, uint64_t size, uint32_t count)
{
    auto* array = reinterpret_cast<ManagedArrayHeader*>(AllocateObjectMemory(arrayClass, static_cast<size_t>(size)));
    array->max_length = count;
    return array;
}
} // namespace

uint64_t VectorAllocationSize(uint32_t elementSize, int64_t length)
{
    // The range check has to precede the cast to unsigned, which would turn -1 into
    // 18446744073709551615 elements.
    if (length < 0 || length > kMaxDimensionLength)
        RaiseOverflowException();
    return ElementBytes(static_cast<uint64_t>(length), elementSize) + kHeaderBytes;
}

ManagedArrayHeader* AllocateVectorArray(VmClassRecord* arrayClass, int64_t length)
{
    EnsureClassInitialized(arrayClass);
    const uint64_t size = VectorAllocationSize(arrayClass->element_size, length);
    return AllocateArrayBlock(arrayClass, size, static_cast<uint32_t>(length));
}

ManagedArrayHeader* NewVectorOf(VmClassRecord* elementClass, int64_t length)
{
    VmClassRecord* arrayClass = GetVectorClass(elementClass);
    if (arrayClass == nullptr)
        RaiseManagedException(MakeTypeLoadException());
    return AllocateVectorArray(arrayClass, length);
}

// `lengths`, and `lowerBounds` when given, must hold one entry per rank. Null lower bounds mean 0
// in every dimension.
ManagedArrayHeader* AllocateArray(VmClassRecord* arrayClass, const int64_t* lengths, const int64_t* lowerBounds)
{
    EnsureClassInitialized(arrayClass);
    const uint32_t rank = arrayClass->rank;
    for (uint32_t i = 0; i < rank; ++i)
        if (lengths[i] < 0 || lengths[i] > kMaxDimensionLength)
            RaiseOverflowException();
    // The bounds records hold signed 32-bit lower bounds, so a wider value would be cut by the
    // cast further down.
    if (lowerBounds != nullptr)
        for (uint32_t i = 0; i < rank; ++i)
            if (lowerBounds[i] < INT32_MIN || lowerBounds[i] > INT32_MAX)
                RaiseOverflowException();

    const uint32_t elementSize = arrayClass->element_size;
    if (rank == 0)
        return AllocateArrayBlock(arrayClass, ElementBytes(1, elementSize) + kHeaderBytes, 1);
    const bool vectorType = arrayClass->byval_arg != nullptr && arrayClass->byval_arg->type == kElementSzArray;
    // A vector ignores any lower bounds. An Int32[*] with an explicit lower bound of 0 also gets
    // no bounds record, but without lower bounds it falls through and gets one.
    if (rank == 1 && (vectorType || (lowerBounds != nullptr && lowerBounds[0] == 0)))
        return AllocateArrayBlock(arrayClass, ElementBytes(static_cast<uint64_t>(lengths[0]), elementSize) + kHeaderBytes,
                                  static_cast<uint32_t>(lengths[0]));

    // Checking after each factor keeps the count within 32 bits, so the cast to max_length loses
    // nothing. Lengths 2, 3 and 4 give 24, while 65536 × 65536 raises.
    uint64_t count = 1;
    for (uint32_t i = 0; i < rank; ++i)
        if (__builtin_mul_overflow(count, static_cast<uint64_t>(lengths[i]), &count) || count > kMaxElementCount)
            RaiseOverflowException();
    // The elements end on a 4-byte boundary; the bounds records follow them at the end of the block.
    const uint64_t boundsBytes = static_cast<uint64_t>(rank) * sizeof(ManagedArrayBounds);
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: if header and elements
    // take 37 bytes, the bounds records start at byte 40.
    const uint64_t size = ((ElementBytes(count, elementSize) + kHeaderBytes + 3) & ~uint64_t{3}) + boundsBytes;
    ManagedArrayHeader* array = AllocateArrayBlock(arrayClass, size, static_cast<uint32_t>(count));
    auto* bounds = reinterpret_cast<ManagedArrayBounds*>(reinterpret_cast<uint8_t*>(array) + size - boundsBytes);
    for (uint32_t i = 0; i < rank; ++i)
    {
        bounds[i].length = static_cast<int32_t>(lengths[i]);
        bounds[i].lower_bound = lowerBounds != nullptr ? static_cast<int32_t>(lowerBounds[i]) : 0;
    }
    array->bounds = bounds;
    return array;
}

uint64_t ArrayByteLength(const ManagedArrayHeader* array)
{
    return static_cast<uint64_t>(array->max_length) * array->object.klass->element_size;
}
ManagedArrayHeader* CloneArray(ManagedArrayHeader* array)
{
    VmClassRecord* arrayClass = array->object.klass;
    ManagedArrayHeader* copy = nullptr;
    if (array->bounds == nullptr)
        copy = AllocateVectorArray(arrayClass, array->max_length);
    else
    {
        // BuildArrayClass stores the rank as uint8_t, so 255 entries cover every value it can
        // hold.
        constexpr uint32_t kMaxRank = 255;
        int64_t lengths[kMaxRank];
        int64_t lowerBounds[kMaxRank];
        bool zeroBased = true;
        for (uint32_t i = 0; i < arrayClass->rank; ++i)
        {
            lengths[i] = array->bounds[i].length;
            lowerBounds[i] = array->bounds[i].lower_bound;
            zeroBased = zeroBased && lowerBounds[i] == 0;
        }
        // Lower bounds of 0 passed explicitly would make a rank-1 copy a vector; without them it keeps its bounds.
        copy = AllocateArray(arrayClass, lengths, zeroBased ? nullptr : lowerBounds);
    }
    // The copy is shallow: reference elements are copied as pointers, so both arrays share the
    // objects. The bounds records lie outside this range and were already written by
    // AllocateArray.
    memcpy(ManagedArrayElements(copy), ManagedArrayElements(array), ArrayByteLength(array));
    return copy;
}
} // namespace corvan::vm
