/*
 * Measures arrays in bytes and copies raw bytes between them, whatever their element types, after
 * checking both ranges.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/ByteBlock.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstring>

namespace corvan::icalls::mscorlib::System
{
namespace
{
// The 64-bit parameters keep the sum of two `int` values from overflowing, and the sign tests come
// before the cast to unsigned. With 12 bytes, offset 8 and count 4 fit, offset 9 does not; a count
// of 0 fits even at offset 12.
bool ByteRangeFits(int64_t offset, int64_t count, uint64_t byteLength)
{
    return offset >= 0 && count >= 0 && static_cast<uint64_t>(offset + count) <= byteLength;
}
} // namespace

int32_t ByteBlock::TotalBytes(ManagedArrayHeader* array)
{
    if (array == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("array"));
    const uint64_t bytes = vm::ArrayByteLength(array);
    if (bytes > static_cast<uint64_t>(INT32_MAX))
        vm::RaiseOverflowException();
    return static_cast<int32_t>(bytes);
}

bool ByteBlock::Copy(ManagedArrayHeader* source, int32_t sourceOffset, ManagedArrayHeader* destination,
                     int32_t destinationOffset, int32_t count)
{
    if (source == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("src"));
    if (destination == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("dest"));
    // Both ranges are checked before the first byte moves, so a false answer leaves the
    // destination unchanged.
    if (!ByteRangeFits(sourceOffset, count, vm::ArrayByteLength(source)) ||
        !ByteRangeFits(destinationOffset, count, vm::ArrayByteLength(destination)))
        return false;
    memmove(static_cast<uint8_t*>(vm::ArrayFirstElement(destination)) + destinationOffset,
            static_cast<const uint8_t*>(vm::ArrayFirstElement(source)) + sourceOffset, static_cast<size_t>(count));
    return true;
}
} // namespace corvan::icalls::mscorlib::System
