#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.InteropServices/Marshal.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/LastError.h"
#include "Libraries/libcorvan/vm/MarshalAlloc.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Marshalling.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ParameterlessCalls.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Runtime.InteropServices/Marshal";
constexpr uint16_t kMethodStatic = 0x0010;

// The conversion a class's marshalling record supplies: native data into the managed object (a value type's data).
using FromNativeConversion = void (*)(void* native, void* managed, const InteropDataRecord* record);

[[noreturn]] void RaiseArgument(const char* parameterName, const char* message)
{
    vm::RaiseManagedException(vm::MakeArgumentException(parameterName, message));
}

bool IsGeneric(const VmClassRecord* klass)
{
    return vm::ClassIsGenericInstance(klass) || klass->is_generic;
}

// Classes of type definitions find their marshalling record on first use.
const InteropDataRecord* InteropDataOf(const VmClassRecord* klass)
{
    return klass->interop_data != nullptr ? klass->interop_data : vm::InteropRecordForType(klass->byval_arg);
}

FromNativeConversion FromNativeOf(const VmClassRecord* klass)
{
    const InteropDataRecord* record = InteropDataOf(klass);
    return record != nullptr ? reinterpret_cast<FromNativeConversion>(record->from_native) : nullptr;
}

// The parameterless instance constructor the class declares itself (an inherited one does not construct it).
const VmMethodRecord* OwnParameterlessConstructor(VmClassRecord* klass)
{
    vm::SetupClassMethods(klass);
    if (klass->methods == nullptr)
        return nullptr;
    for (uint16_t i = 0; i < klass->method_count; ++i)
    {
        const VmMethodRecord* method = klass->methods[i];
        if (method != nullptr && method->parameter_count == 0 && (method->flags & kMethodStatic) == 0 &&
            method->name != nullptr && strcmp(method->name, ".ctor") == 0)
            return method;
    }
    return nullptr;
}

void RunConstructor(CorvanObject* object, const VmMethodRecord* constructor)
{
    if (constructor->code != nullptr)
        corvan::vm::CallParameterlessInstanceMethod(constructor, object);
}

VmClassRecord* ClassOfTypeObject(ReflectionTypeObject* type, const char* parameterName)
{
    if (type == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException(parameterName));
    VmClassRecord* klass = type->type != nullptr ? vm::ClassFromType(type->type) : nullptr;
    if (klass == nullptr)
        RaiseArgument(parameterName, "Type must be a type provided by the runtime.");
    return klass;
}

// The elements [startIndex, startIndex + count) of the array as bytes; raises when the range is refused.
uint8_t* ElementRange(ManagedArrayHeader* array, int32_t startIndex, int32_t count, const char* arrayName,
                      size_t* byteCount)
{
    if (array == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException(arrayName));
    if (startIndex < 0 || count < 0 ||
        static_cast<uint64_t>(startIndex) + static_cast<uint64_t>(count) > array->max_length)
        vm::RaiseManagedException(vm::MakeIndexOutOfRangeException());
    const uint32_t elementSize = vm::ObjectClass(&array->object)->element_size;
    *byteCount = static_cast<size_t>(count) * elementSize;
    return static_cast<uint8_t*>(vm::ArrayElementAddress(array, elementSize, static_cast<uint64_t>(startIndex)));
}

void CheckPointer(const void* pointer, size_t byteCount, const char* pointerName)
{
    if (pointer == nullptr && byteCount > 0)
        vm::RaiseManagedException(vm::MakeArgumentNullException(pointerName));
}

template <typename Value>
Value ReadRaw(const void* pointer, int32_t offset)
{
    Value value;
    memcpy(&value, static_cast<const uint8_t*>(pointer) + offset, sizeof(value));
    return value;
}

template <typename Value>
void WriteRaw(void* pointer, int32_t offset, Value value)
{
    memcpy(static_cast<uint8_t*>(pointer) + offset, &value, sizeof(value));
}
} // namespace

void* Marshal::AllocBlock(int32_t size)
{
    if (size < 0)
        return nullptr;
    return vm::MarshalAllocate(static_cast<size_t>(size));
}

void* Marshal::AllocBlockLarge(intptr_t size)
{
    if (size < 0)
        return nullptr;
    return vm::MarshalAllocateGlobal(static_cast<size_t>(size));
}

void Marshal::FreeBlock(void* block)
{
    if (block != nullptr)
        vm::MarshalFreeGlobal(block);
}

void Marshal::CopyFromNative(void* source, int32_t startIndex, ManagedArrayHeader* destination, int32_t count)
{
    size_t byteCount = 0;
    uint8_t* elements = ElementRange(destination, startIndex, count, "destination", &byteCount);
    CheckPointer(source, byteCount, "source");
    if (byteCount > 0)
        memmove(elements, source, byteCount);
}

void Marshal::CopyToNative(ManagedArrayHeader* source, int32_t startIndex, void* destination, int32_t count)
{
    size_t byteCount = 0;
    const uint8_t* elements = ElementRange(source, startIndex, count, "source", &byteCount);
    CheckPointer(destination, byteCount, "destination");
    if (byteCount > 0)
        memmove(destination, elements, byteCount);
}

uint8_t Marshal::ReadByte(void* pointer, int32_t offset)
{
    return ReadRaw<uint8_t>(pointer, offset);
}

int32_t Marshal::ReadInt32(void* pointer, int32_t offset)
{
    return ReadRaw<int32_t>(pointer, offset);
}

void Marshal::WriteByte(void* pointer, int32_t offset, uint8_t value)
{
    WriteRaw(pointer, offset, value);
}

void Marshal::WriteInt16(void* pointer, int32_t offset, int16_t value)
{
    WriteRaw(pointer, offset, value);
}

void Marshal::WriteInt32(void* pointer, int32_t offset, int32_t value)
{
    WriteRaw(pointer, offset, value);
}

void* Marshal::ElementAddress(ManagedArrayHeader* array, int32_t index)
{
    if (array == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("arr"));
    const uint32_t elementSize = vm::ObjectClass(&array->object)->element_size;
    return static_cast<uint8_t*>(vm::ArrayFirstElement(array)) + static_cast<int64_t>(index) * elementSize;
}

ManagedStringHeader* Marshal::StringFromAnsi(const char* text)
{
    return vm::ManagedStringFromUtf8OrNull(text);
}

int32_t Marshal::LastError()
{
    return static_cast<int32_t>(vm::GetStoredLastError());
}

int32_t Marshal::SizeOf(ReflectionTypeObject* type)
{
    VmClassRecord* klass = ClassOfTypeObject(type, "t");
    if (klass->native_size == -1 || klass->enumtype || type->type->type == kElementString)
    {
        if (IsGeneric(klass))
            RaiseArgument("t", "The t parameter is a generic type.");
        const std::string message = "Type '" + vm::GetTypeName(type->type, vm::kTypeNameFormatFullName) +
                                    "' cannot be marshaled as an unmanaged structure; no meaningful size or offset "
                                    "can be computed.";
        RaiseArgument(nullptr, message.c_str());
    }
    return klass->native_size;
}

CorvanObject* Marshal::StructureFromPointer(void* pointer, ReflectionTypeObject* type)
{
    if (pointer == nullptr)
        return nullptr;
    VmClassRecord* klass = ClassOfTypeObject(type, "structureType");
    const uint8_t elementType = type->type->type;
    // Value types need no constructor; a class is built by its own parameterless one.
    const VmMethodRecord* constructor = klass->valuetype ? nullptr : OwnParameterlessConstructor(klass);
    const bool constructible = klass->valuetype || constructor != nullptr;
    if (elementType == kElementString || elementType == kElementSzArray || !constructible)
        vm::RaiseManagedException(
            vm::MakeMissingMethodException("No parameterless constructor defined for this object."));

    if (FromNativeConversion fromNative = FromNativeOf(klass))
    {
        CorvanObject* object = vm::AllocateManagedObject(klass);
        if (klass->valuetype)
            fromNative(pointer, vm::UnboxValuePointer(object), InteropDataOf(klass));
        else
        {
            RunConstructor(object, constructor);
            fromNative(pointer, object, InteropDataOf(klass));
        }
        return object;
    }

    if (klass->native_size != -1)
    {
        if (elementType == kElementVoid)
            vm::RaiseManagedException(
                vm::MakeNotSupportedException("Cannot dynamically create an instance of System.Void."));
        if (!klass->enumtype)
        {
            CorvanObject* object = vm::AllocateManagedObject(klass);
            // A native size larger than the object's data would write past the object.
            const uint32_t dataSize =
                vm::ObjectClass(object)->instance_size - static_cast<uint32_t>(sizeof(CorvanObject));
            memcpy(vm::UnboxValuePointer(object), pointer,
                   std::min(static_cast<uint32_t>(klass->native_size), dataSize));
            return object;
        }
    }

    if (IsGeneric(klass))
        RaiseArgument("structure", "The specified object must not be an instance of a generic type.");
    RaiseArgument("structure", "The specified structure must be blittable or have layout information.");
}

void Marshal::FillStructureFromPointer(void* pointer, CorvanObject* structure)
{
    if (pointer == nullptr)
        return;
    if (structure == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("structure"));
    VmClassRecord* klass = vm::ObjectClass(structure);
    if (klass->byval_arg->type != kElementClass)
        RaiseArgument("structure", "The specified structure must be an instance of a formattable class.");
    if (FromNativeConversion fromNative = FromNativeOf(klass))
    {
        fromNative(pointer, structure, InteropDataOf(klass));
        return;
    }
    if (IsGeneric(klass))
        RaiseArgument("structure", "The specified object must not be an instance of a generic type.");
    RaiseArgument("structure", "The specified structure must be blittable or have layout information.");
}

void* Marshal::StringToBSTR(ManagedStringHeader* text)
{
    (void)text;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "Marshal::StringToBSTR", "BSTR icalls are not supported.", true);
}
} // namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
