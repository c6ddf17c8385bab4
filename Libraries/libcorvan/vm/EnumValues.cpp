#include "Libraries/libcorvan/vm/EnumValues.h"

#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ConstantValues.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// The bytes one value occupies in the values array, by the enum's underlying element type; 0 stores nothing.
uint32_t EnumValueWidth(uint8_t elementType)
{
    switch (elementType)
    {
        case kElementI1: case kElementU1: return 1;
        case kElementChar: case kElementI2: case kElementU2: return 2;
        case kElementI4: case kElementU4: return 4;
        case kElementI8: case kElementU8: return 8;
        default: return 0;
    }
}
} // namespace

void GetEnumValuesAndNames(VmClassRecord* enumClass, ManagedArrayHeader** values, ManagedArrayHeader** names)
{
    VmClassRecord* fieldOwner = GenericDefinitionClass(enumClass);
    EnsureClassInitialized(fieldOwner);
    const int64_t count = fieldOwner->field_count > 0 ? fieldOwner->field_count - 1 : 0;

    ManagedArrayHeader* valueArray = AllocateVectorArray(GetArrayClass(enumClass, 1, false), count);
    ManagedArrayHeader* nameArray = NewVectorOf(CoreClasses().string_class, count);
    *values = valueArray;
    *names = nameArray;
    if (valueArray == nullptr || nameArray == nullptr)
        return;

    const TypeDescriptor* underlying = ClassEnumBasetype(enumClass);
    uint32_t width = underlying != nullptr ? EnumValueWidth(static_cast<uint8_t>(underlying->type)) : 0;
    // The array's own element size is the stride; a class that disagrees with its underlying type gets no values.
    const uint32_t stride = valueArray->object.klass != nullptr ? valueArray->object.klass->element_size : 0;
    if (stride < width)
        width = 0;
    auto* valueBytes = static_cast<uint8_t*>(ManagedArrayElements(valueArray));
    auto* nameSlots = static_cast<ManagedStringHeader**>(ManagedArrayElements(nameArray));

    int64_t index = 0;
    void* iterator = nullptr;
    while (VmFieldRecord* field = ClassNextField(fieldOwner, &iterator))
    {
        if (field->name != nullptr && strcmp(field->name, "value__") == 0)
            continue;
        // An enum declaring more than one instance field would overrun the arrays sized for one.
        if (index >= count)
            break;
        nameSlots[index] = NewStringFromUtf8(field->name != nullptr ? field->name : "");
        if (width != 0)
        {
            // Decoded by the enum's own element type, whatever type the metadata record names for the constant.
            const FieldDefaultValueRecord* record = FieldDefaultValue(field);
            if (record != nullptr && record->data_index != kNoIndex)
                ReadDefaultValueData(static_cast<uint8_t>(underlying->type), record->data_index,
                                     valueBytes + index * stride);
        }
        ++index;
    }
}
} // namespace corvan::vm
