#include "Libraries/libcorvan/icalls/mscorlib/System/Array.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/ArrayElementWidening.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/EnumUnderlying.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeNames.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>
#include <string>
#include <vector>

namespace corvan::icalls::mscorlib::System
{
namespace
{
uint32_t ElementSizeOf(const ManagedArrayHeader* array) { return array->object.klass->element_size; }

VmClassRecord* ElementClassOf(const ManagedArrayHeader* array) { return array->object.klass->element_class; }

void CheckDimension(const ManagedArrayHeader* array, int32_t dimension)
{
    if (dimension < 0 || dimension >= array->object.klass->rank)
        vm::CodegenRaiseIndexOutOfRange();
}

// A range given by a start and a count lies inside `length` elements; negative starts and counts never do.
bool RangeFits(int64_t start, int64_t count, int64_t length)
{
    return start >= 0 && count >= 0 && start + count <= length;
}

// A zero-based `int` vector, as the index, length and lower-bound arguments are.
bool IsInt32Vector(const ManagedArrayHeader* array)
{
    const VmClassRecord* klass = array->object.klass;
    return array->bounds == nullptr && klass->rank == 1 && klass->byval_arg != nullptr &&
           klass->byval_arg->type == kElementSzArray && klass->element_class != nullptr &&
           !klass->element_class->enumtype && ElementTypeCodeOf(klass->element_class) == kElementI4;
}

const int32_t* Int32Elements(ManagedArrayHeader* array)
{
    return static_cast<const int32_t*>(vm::ArrayFirstElement(array));
}

// The row-major position of the element at `indices`.
uint64_t PositionOfIndices(ManagedArrayHeader* array, ManagedArrayHeader* indices, const char* parameterName)
{
    vm::CodegenNullCheck(array);
    if (indices == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException(parameterName));
    if (!IsInt32Vector(indices) || indices->max_length != array->object.klass->rank)
        vm::RaiseManagedException(vm::MakeArgumentException(nullptr, nullptr));
    const int32_t* index = Int32Elements(indices);
    if (array->bounds == nullptr)
    {
        vm::CheckArrayIndex(array, index[0]);
        return static_cast<uint32_t>(index[0]);
    }
    uint64_t position = 0;
    for (uint32_t d = 0; d < indices->max_length; ++d)
    {
        const ManagedArrayBounds& bounds = array->bounds[d];
        const int64_t offset = static_cast<int64_t>(index[d]) - bounds.lower_bound;
        if (offset < 0 || offset >= bounds.length)
            vm::CodegenRaiseIndexOutOfRange();
        position = position * static_cast<uint64_t>(bounds.length) + static_cast<uint64_t>(offset);
    }
    return position;
}

uint64_t CheckedPosition(ManagedArrayHeader* array, int32_t position)
{
    vm::CheckArrayIndex(vm::CodegenNullCheck(array), position);
    return static_cast<uint64_t>(position);
}

CorvanObject* ReadElement(ManagedArrayHeader* array, uint64_t position)
{
    return vm::BoxValue(ElementClassOf(array), vm::ArrayElementAddress(array, ElementSizeOf(array), position));
}

void WriteElement(ManagedArrayHeader* array, CorvanObject* value, uint64_t position)
{
    VmClassRecord* elementClass = ElementClassOf(array);
    const uint32_t elementSize = ElementSizeOf(array);
    auto* element = static_cast<uint8_t*>(vm::ArrayElementAddress(array, elementSize, position));
    vm::EnsureClassInitialized(elementClass);

    if (vm::ClassIsNullable(elementClass))
    {
        // The element is the argument's value and a has-value byte; only a value of the argument's class fits.
        VmClassRecord* argumentClass = vm::NullableArgumentClass(elementClass);
        if (value == nullptr)
        {
            memset(element, 0, elementSize);
            return;
        }
        if (vm::IsInstanceOfClass(value, argumentClass) == nullptr)
            vm::CodegenRaiseInvalidCast(value, elementClass);
        vm::UnboxNullable(value, argumentClass, element);
        return;
    }
    if (value == nullptr)
    {
        memset(element, 0, elementSize);
        return;
    }
    if (!elementClass->valuetype)
    {
        if (vm::IsInstanceOfClass(value, elementClass) == nullptr)
            vm::CodegenRaiseInvalidCast(value, elementClass);
        *reinterpret_cast<CorvanObject**>(element) = value;
        return;
    }
    if (vm::IsInstanceOfClass(value, elementClass) != nullptr)
    {
        memcpy(element, vm::UnboxValuePointer(value), elementSize);
        return;
    }
    if (!value->klass->valuetype)
        vm::CodegenRaiseInvalidCast(value, elementClass);
    switch (StoreWidenedPrimitive(ElementTypeCodeOf(elementClass), element, ElementTypeCodeOf(value->klass),
                                  vm::UnboxValuePointer(value)))
    {
        case WideningResult::kStored:
            return;
        case WideningResult::kNotWidening:
            vm::RaiseManagedException(vm::MakeArgumentException("value", "not a widening conversion"));
        case WideningResult::kInvalidCast:
            break;
    }
    vm::CodegenRaiseInvalidCast(value, elementClass);
}

[[noreturn]] void RaiseMissingArrayClass(const TypeDescriptor* elementType)
{
    const std::string name = vm::GetTypeName(elementType, vm::kTypeNameFormatIL);
    const std::string message = "Unable to create an array of type '" + name +
                                "'. CORVAN needs to know about the array type at compile time, so please define a "
                                "private static field like this:\n\nprivate static " +
                                name + "[] _unused;\n\nin any ZiviDozavadod class, and this exception should go away.";
    vm::RaiseManagedException(vm::MakeInvalidOperationException(message.c_str()));
}

// An object[] into a value-type vector: every non-null element must be a boxed value of the destination's class.
bool CopyBoxedValues(ManagedArrayHeader* source, int32_t sourceIndex, ManagedArrayHeader* destination,
                     int32_t destinationIndex, int32_t count)
{
    VmClassRecord* valueClass = ElementClassOf(destination);
    // A nullable element needs its has-value byte written; the element-by-element path does that.
    if (vm::ClassIsNullable(valueClass))
        return false;
    auto* const* objects = static_cast<CorvanObject* const*>(vm::ArrayFirstElement(source)) + sourceIndex;
    for (int32_t i = 0; i < count; ++i)
        if (objects[i] != nullptr && vm::IsInstanceOfClass(objects[i], valueClass) == nullptr)
            return false;
    const uint32_t elementSize = ElementSizeOf(destination);
    auto* slots = static_cast<uint8_t*>(vm::ArrayElementAddress(destination, elementSize, static_cast<uint64_t>(destinationIndex)));
    memset(slots, 0, static_cast<size_t>(count) * elementSize);
    for (int32_t i = 0; i < count; ++i)
        if (objects[i] != nullptr)
            memcpy(slots + static_cast<size_t>(i) * elementSize, vm::UnboxValuePointer(objects[i]), elementSize);
    return true;
}
} // namespace

int32_t Array::RankOf(ManagedArrayHeader* array)
{
    return vm::CodegenNullCheck(array)->object.klass->rank;
}

int32_t Array::DimensionLength(ManagedArrayHeader* array, int32_t dimension)
{
    CheckDimension(vm::CodegenNullCheck(array), dimension);
    return array->bounds == nullptr ? static_cast<int32_t>(array->max_length) : array->bounds[dimension].length;
}

int32_t Array::DimensionLowerBound(ManagedArrayHeader* array, int32_t dimension)
{
    CheckDimension(vm::CodegenNullCheck(array), dimension);
    return array->bounds == nullptr ? 0 : array->bounds[dimension].lower_bound;
}

void Array::ZeroRange(ManagedArrayHeader* array, int32_t index, int32_t count)
{
    if (!RangeFits(index, count, vm::CodegenNullCheck(array)->max_length))
        vm::CodegenRaiseIndexOutOfRange();
    const uint32_t elementSize = ElementSizeOf(array);
    memset(vm::ArrayElementAddress(array, elementSize, static_cast<uint64_t>(index)), 0,
           static_cast<size_t>(count) * elementSize);
}

ManagedArrayHeader* Array::Duplicate(ManagedArrayHeader* array)
{
    return vm::CloneArray(vm::CodegenNullCheck(array));
}

ManagedArrayHeader* Array::CreateWithBounds(ReflectionTypeObject* elementType, ManagedArrayHeader* lengths,
                                            ManagedArrayHeader* lowerBounds)
{
    if (elementType == nullptr || elementType->type == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("elementType"));
    if (lengths == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("lengths"));
    if (!IsInt32Vector(lengths) || lengths->max_length == 0)
        vm::RaiseManagedException(vm::MakeArgumentException("lengths", "The lengths must be a non-empty int array."));
    const uint32_t rank = lengths->max_length;
    if (lowerBounds != nullptr && (!IsInt32Vector(lowerBounds) || lowerBounds->max_length != rank))
        vm::RaiseManagedException(
            vm::MakeArgumentException("lowerBounds", "The lower bounds must be an int array as long as the lengths."));

    const int32_t* lengthValues = Int32Elements(lengths);
    const int32_t* lowerBoundValues = lowerBounds != nullptr ? Int32Elements(lowerBounds) : nullptr;
    // Only a rank-1 array that does not start at 0 needs the bounded class; starting at 0 it is a vector.
    const bool bounded = lowerBoundValues != nullptr && rank == 1 && lowerBoundValues[0] != 0;
    VmClassRecord* elementClass = vm::ClassFromType(elementType->type);
    VmClassRecord* arrayClass = elementClass != nullptr ? vm::GetArrayClass(elementClass, rank, bounded) : nullptr;
    if (arrayClass == nullptr)
        RaiseMissingArrayClass(elementType->type);

    std::vector<int64_t> lengthList(lengthValues, lengthValues + rank);
    std::vector<int64_t> lowerBoundList;
    if (lowerBoundValues != nullptr)
        lowerBoundList.assign(lowerBoundValues, lowerBoundValues + rank);
    return vm::AllocateArray(arrayClass, lengthList.data(), lowerBoundValues != nullptr ? lowerBoundList.data() : nullptr);
}

CorvanObject* Array::ReadAt(ManagedArrayHeader* array, ManagedArrayHeader* indices)
{
    return ReadElement(array, PositionOfIndices(array, indices, "indices"));
}

CorvanObject* Array::ReadAtPosition(ManagedArrayHeader* array, int32_t position)
{
    return ReadElement(array, CheckedPosition(array, position));
}

void Array::WriteAt(ManagedArrayHeader* array, CorvanObject* value, ManagedArrayHeader* indices)
{
    WriteElement(array, value, PositionOfIndices(array, indices, "idxs"));
}

void Array::WriteAtPosition(ManagedArrayHeader* array, CorvanObject* value, int32_t position)
{
    WriteElement(array, value, CheckedPosition(array, position));
}

bool Array::CopyRangeFast(ManagedArrayHeader* source, int32_t sourceIndex, ManagedArrayHeader* destination,
                          int32_t destinationIndex, int32_t count)
{
    if (source == nullptr || destination == nullptr)
        return false;
    if (source->object.klass->rank != destination->object.klass->rank || source->bounds != nullptr ||
        destination->bounds != nullptr)
        return false;
    if (!RangeFits(sourceIndex, count, source->max_length) || !RangeFits(destinationIndex, count, destination->max_length))
        return false;

    VmClassRecord* sourceClass = ElementClassOf(source);
    VmClassRecord* destinationClass = ElementClassOf(destination);
    vm::EnsureClassInitialized(sourceClass);
    vm::EnsureClassInitialized(destinationClass);
    if (sourceClass == vm::CoreClasses().object_class && destinationClass->valuetype)
        return CopyBoxedValues(source, sourceIndex, destination, destinationIndex, count);
    if (sourceClass != destinationClass)
    {
        if (sourceClass->valuetype || sourceClass->enumtype || destinationClass->valuetype || destinationClass->enumtype)
            return false;
        if (vm::IsClassSubclassOf(destinationClass, sourceClass, false))
        {
            auto* const* objects = static_cast<CorvanObject* const*>(vm::ArrayFirstElement(source)) + sourceIndex;
            for (int32_t i = 0; i < count; ++i)
                if (objects[i] != nullptr && vm::IsInstanceOfClass(objects[i], destinationClass) == nullptr)
                    vm::RaiseManagedException(vm::MakeInvalidCastException(
                        "At least one element in the source array could not be cast down to the destination array type."));
        }
        else if (!vm::IsClassSubclassOf(sourceClass, destinationClass, false))
        {
            return false;
        }
    }
    const uint32_t elementSize = ElementSizeOf(destination);
    memmove(vm::ArrayElementAddress(destination, elementSize, static_cast<uint64_t>(destinationIndex)),
            vm::ArrayElementAddress(source, elementSize, static_cast<uint64_t>(sourceIndex)),
            static_cast<size_t>(count) * elementSize);
    return true;
}
} // namespace corvan::icalls::mscorlib::System
