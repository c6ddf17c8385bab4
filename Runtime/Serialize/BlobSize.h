// BlobSize: the byte size of one record at its natural layout, computed by the record's own transfer routine without
// writing: 32-bit fields 4 bytes on a 4-byte boundary, bytes 1 byte, offset pointers 8 bytes on an 8-byte boundary, a
// nested record aligned to its alignment before and after its fields. Pointees are not followed: they are blocks of
// their own, sized when they are written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "Runtime/Foundation/Utilities/OffsetPointer.h"

class BlobSize
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;

    size_t Size() const { return m_Size; }
    bool Ok() const { return true; }
    void AlignTo(size_t alignment) { Align(alignment); }

    template<class T>
    void TransferValue(const T&)
    {
        static_assert(std::is_arithmetic_v<T>);
        Add(sizeof(T), alignof(T));
    }
    template<class T>
    void TransferStruct(T& value, size_t = sizeof(T), size_t alignment = alignof(T))
    {
        Align(alignment);
        value.Transfer(*this);
        Align(alignment);
    }
    template<class T>
    void TransferOffsetPtr(const movrel::OffsetPtr<T>&)
    {
        Add(8, 8);
    }
    template<class T>
    void TransferArray(uint32_t, const movrel::OffsetPtr<T>&, size_t = alignof(T))
    {
        Add(8, 8);
    }

    // Of a whole record, as its block is laid out.
    template<class T>
    static size_t Of(T& record, size_t alignment = alignof(T))
    {
        BlobSize size;
        size.TransferStruct(record, sizeof(T), alignment);
        return size.Size();
    }

private:
    void Align(size_t alignment)
    {
        if (alignment > 1)
            m_Size = (m_Size + alignment - 1) / alignment * alignment;
    }
    void Add(size_t bytes, size_t alignment)
    {
        Align(alignment);
        m_Size += bytes;
    }

    size_t m_Size = 0;
};
