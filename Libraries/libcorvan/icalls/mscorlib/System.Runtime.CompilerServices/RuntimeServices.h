// The compiler services of the class library: the string layout, array initialisation from stored field data and
// running a type initializer on request.
#pragma once

#include <cstdint>

struct ManagedArrayHeader;
struct TypeDescriptor;
struct VmFieldRecord;

namespace corvan::icalls::mscorlib::System::Runtime::CompilerServices
{
class RuntimeServices
{
public:
    static int32_t StringDataOffset();  // 20
    // Copies the field's stored initial data into the array's elements. Arrays whose elements hold references,
    // fields without stored data, and data shorter than the array are refused with System.ArgumentException.
    static void FillArrayFromField(ManagedArrayHeader* array, const VmFieldRecord* fieldHandle);
    static void RunTypeInitializer(const TypeDescriptor* typeHandle);
};
} // namespace corvan::icalls::mscorlib::System::Runtime::CompilerServices
