// A scratch array for per-call records: up to N elements live on the stack, larger requests come
// from the temporary allocator and are freed with the buffer.
#pragma once
#include <cstddef>
#include <type_traits>
#include "Runtime/Foundation/Memory/MemoryManager.h"

template<class T, size_t N>
class TransformTempBuffer
{
    static_assert(std::is_trivially_copyable_v<T>, "records are plain data, left unconstructed");

public:
    explicit TransformTempBuffer(size_t count)
        : m_Data(count <= N ? reinterpret_cast<T*>(m_Local) : static_cast<T*>(VELMO_MALLOC_ALIGNED(kMemTempAlloc, count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16)))
    {
    }
    ~TransformTempBuffer()
    {
        if (m_Data != reinterpret_cast<T*>(m_Local))
            VELMO_FREE(kMemTempAlloc, m_Data);
    }
    TransformTempBuffer(const TransformTempBuffer&) = delete;
    TransformTempBuffer& operator=(const TransformTempBuffer&) = delete;

    T* data() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    alignas(T) unsigned char m_Local[N * sizeof(T)];
    T* m_Data;
};
