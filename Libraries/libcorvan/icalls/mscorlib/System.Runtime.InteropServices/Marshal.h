// System.Runtime.InteropServices.Marshal's calls: native memory blocks, copies between arrays and native memory, raw
// reads and writes, ANSI text, the last platform-invoke error and structures read from native memory. Raw reads and
// writes do not check their pointers, as the class library's own contract says; copies check their array ranges.
// BSTR strings belong to a platform component this system does not have.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;
struct ReflectionTypeObject;

namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
{
class Marshal
{
public:
    // Blocks of the platform heap; a negative size answers null (a failed allocation) without asking the heap.
    static void* AllocBlock(int32_t size);
    static void* AllocBlockLarge(intptr_t size);
    // Frees a block of either kind; null is ignored.
    static void FreeBlock(void* block);

    // Copy `count` elements between native memory and the array's elements from `startIndex`. A null array raises
    // System.ArgumentNullException, a null pointer with a positive count too; a negative index or count, or a range
    // beyond the array, raises System.IndexOutOfRangeException. Nothing is copied then.
    static void CopyFromNative(void* source, int32_t startIndex, ManagedArrayHeader* destination, int32_t count);
    static void CopyToNative(ManagedArrayHeader* source, int32_t startIndex, void* destination, int32_t count);

    // Unaligned raw access at pointer + offset.
    static uint8_t ReadByte(void* pointer, int32_t offset);
    static int32_t ReadInt32(void* pointer, int32_t offset);
    static void WriteByte(void* pointer, int32_t offset, uint8_t value);
    static void WriteInt16(void* pointer, int32_t offset, int16_t value);
    static void WriteInt32(void* pointer, int32_t offset, int32_t value);

    // The element's address without a bounds check (the class library pins the array and checks); a null array
    // raises System.ArgumentNullException("arr").
    static void* ElementAddress(ManagedArrayHeader* array, int32_t index);
    // Null for null; NUL-terminated text decoded as UTF-8 otherwise.
    static ManagedStringHeader* StringFromAnsi(const char* text);
    // The calling thread's last platform-invoke error code.
    static int32_t LastError();

    // The type's native size. Null raises System.ArgumentNullException("t"); a type without a marshalled form, an
    // enum or System.String raises System.ArgumentException.
    static int32_t SizeOf(ReflectionTypeObject* type);
    // A new object of the type read from native memory; null for a null pointer.
    static CorvanObject* StructureFromPointer(void* pointer, ReflectionTypeObject* type);
    // Reads native memory into an existing object of a formattable class; nothing for a null pointer.
    static void FillStructureFromPointer(void* pointer, CorvanObject* structure);

    [[noreturn]] static void* StringToBSTR(ManagedStringHeader* text);
};
} // namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
