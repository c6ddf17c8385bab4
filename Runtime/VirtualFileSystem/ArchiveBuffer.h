// A byte buffer whose size comes from archive bytes: allocated with failure allowed (under the File label),
// never zero-filled, so a huge announced size is a clean failure and costs nothing until written.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryManager.h"

class ArchiveBuffer
{
public:
    ArchiveBuffer() = default;
    ArchiveBuffer(const ArchiveBuffer&) = delete;
    ArchiveBuffer& operator=(const ArchiveBuffer&) = delete;
    ~ArchiveBuffer() { Free(); }

    // Keeps the bytes when the capacity suffices; false (buffer emptied) when the memory is not there.
    bool Reserve(size_t capacity)
    {
        if (capacity <= m_Capacity)
            return true;
        Free();
        m_Data = static_cast<uint8_t*>(VELMO_MALLOC_NULL(kMemFile, capacity == 0 ? 1 : capacity));
        if (m_Data == nullptr)
            return false;
        m_Capacity = capacity;
        return true;
    }
    void Free()
    {
        if (m_Data != nullptr)
            VELMO_FREE(kMemFile, m_Data);
        m_Data = nullptr;
        m_Capacity = 0;
        m_Length = 0;
    }

    uint8_t* Data() { return m_Data; }
    const uint8_t* Data() const { return m_Data; }
    size_t Capacity() const { return m_Capacity; }
    size_t Length() const { return m_Length; }
    void SetLength(size_t length) { m_Length = length; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Length = 0;
};
