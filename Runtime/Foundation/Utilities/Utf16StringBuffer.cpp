/*
 * Manages a block of UTF-16 units that the buffer either owns or merely points to. Conversion and
 * copying allocate under the buffer's label and set the owning flag, while a view stores only the
 * pointer and length. Whatever replaces the contents of an existing buffer calls FreeOwned first.
 */
#include "Runtime/Foundation/Utilities/Utf16StringBuffer.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Utf8Conversion.h"
#include <cstring>

void Utf16StringBuffer::FreeOwned()
{
    // The units of a view belong to someone else, so they are only forgotten.
    if (m_Owns && m_Data != nullptr)
        FreeWithLabel(m_Data, m_Label);
    m_Data = nullptr;
    m_Length = 0;
    m_Owns = false;
}

// Overwrites m_Data without freeing it, so the buffer must be empty on entry. Null or zero-length
// input leaves it empty and not owning.
void Utf16StringBuffer::CopyUnits(const uint16_t* units, uint32_t length)
{
    if (units == nullptr || length == 0)
        return;
    m_Data = static_cast<uint16_t*>(VELMO_MALLOC(m_Label, length * sizeof(uint16_t)));
    memcpy(m_Data, units, length * sizeof(uint16_t));
    m_Length = length;
    m_Owns = true;
}

Utf16StringBuffer& Utf16StringBuffer::operator=(const Utf16StringBuffer& other)
{
    // Without this check FreeOwned would release the units about to be copied.
    if (this == &other)
        return *this;
    FreeOwned();
    CopyUnits(other.m_Data, other.m_Length);
    return *this;
}

Utf16StringBuffer Utf16StringBuffer::FromUtf8(const char* text, MemoryLabel label)
{
    Utf16StringBuffer result(label);
    size_t length = text != nullptr ? strlen(text) : 0;
    if (length == 0)
        return result;
    // One code unit per input byte is the upper bound of the conversion.
    uint16_t* units = static_cast<uint16_t*>(VELMO_MALLOC(label, length * sizeof(uint16_t)));
    size_t converted = 0;
    // A failed conversion still hands the block to result, which then owns it with length 0.
    if (!ConvertUtf8ToUtf16(text, length, units, converted))
        converted = 0;
    result.m_Data = units;
    result.m_Length = static_cast<uint32_t>(converted);
    result.m_Owns = true;
    return result;
}

Utf16StringBuffer Utf16StringBuffer::CopyFrom(const Utf16StringBuffer& other, MemoryLabel label)
{
    Utf16StringBuffer result(label);
    result.CopyUnits(other.m_Data, other.m_Length);
    return result;
}

void Utf16StringBuffer::AssignView(const uint16_t* units, uint32_t length)
{
    FreeOwned();
    if (units == nullptr || length == 0)
        return;
    m_Data = const_cast<uint16_t*>(units);
    m_Length = length;
    m_Owns = false;
}
