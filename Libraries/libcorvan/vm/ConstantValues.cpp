#include "Libraries/libcorvan/vm/ConstantValues.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
bool IsNullConstantType(uint8_t elementType)
{
    return elementType == kElementClass || elementType == kElementGenericInst || elementType == kElementObject ||
           elementType == kElementSzArray;
}

void StoreReference(void* destination, void* reference) { memcpy(destination, &reference, sizeof(reference)); }
} // namespace

uint32_t ConstantValueWidth(uint8_t elementType)
{
    switch (elementType)
    {
        case kElementBoolean: case kElementI1: case kElementU1: return 1;
        case kElementChar: case kElementI2: case kElementU2: return 2;
        case kElementI4: case kElementU4: case kElementR4: return 4;
        case kElementI8: case kElementU8: case kElementR8: return 8;
        default: return 0;
    }
}

int32_t ReadConstantValue(uint8_t elementType, const uint8_t* blob, void* destination)
{
    if (const uint32_t width = ConstantValueWidth(elementType); width != 0)
    {
        if (blob == nullptr)
        {
            memset(destination, 0, width);
            return kConstantValueUnknownType;
        }
        memcpy(destination, blob, width);
        return 0;
    }
    if (elementType == kElementString)
    {
        if (blob == nullptr)
        {
            StoreReference(destination, nullptr);
            return 0;
        }
        uint32_t byteCount = 0;
        memcpy(&byteCount, blob, sizeof(byteCount));
        StoreReference(destination, NewStringFromUtf8Counted(reinterpret_cast<const char*>(blob + 4), byteCount));
        return 0;
    }
    if (IsNullConstantType(elementType))
    {
        StoreReference(destination, nullptr);
        return 0;
    }
    return kConstantValueUnknownType;
}

int32_t ReadDefaultValueData(uint8_t elementType, int32_t dataIndex, void* destination)
{
    const uint8_t* blob = dataIndex == kNoIndex ? nullptr : DefaultValueDataByIndex(dataIndex);
    // Check that the whole blob lies inside the data, not only its first byte.
    if (blob != nullptr)
    {
        int64_t length = ConstantValueWidth(elementType);
        if (elementType == kElementString)
        {
            length = 4;
            if (DefaultValueDataByIndex(dataIndex + 3) != nullptr)
            {
                uint32_t byteCount = 0;
                memcpy(&byteCount, blob, sizeof(byteCount));
                length += byteCount;
            }
        }
        const int64_t last = static_cast<int64_t>(dataIndex) + length - 1;
        if (length > 0 && (last > INT32_MAX || DefaultValueDataByIndex(static_cast<int32_t>(last)) == nullptr))
        {
            if (elementType == kElementString)
            {
                StoreReference(destination, nullptr);
                return kConstantValueUnknownType;
            }
            blob = nullptr;
        }
    }
    return ReadConstantValue(elementType, blob, destination);
}
} // namespace corvan::vm
