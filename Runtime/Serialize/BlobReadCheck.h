// BlobReadCheck: before a relocatable record tree read from outside is used where its bytes lie, its own transfer
// routine walks it and checks every value, offset pointer and counted array against the block it came in: each
// pointee aligned and inside the block, each count's elements inside it (an empty array's offset null or inside it),
// no chain deeper than the records can nest.
// The first fault is kept as text for the caller's log line; nothing is read through a pointer that failed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "Runtime/Foundation/Utilities/OffsetPointer.h"

class BlobReadCheck
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;

    BlobReadCheck(const void* block, size_t size)
        : m_Begin(reinterpret_cast<uintptr_t>(block)), m_Size(size)
    {
    }

    bool Ok() const { return m_Fault == nullptr; }
    const char* Fault() const { return m_Fault; }
    // Values are checked where they lie: nothing to align.
    void AlignTo(size_t) {}

    template<class T>
    void TransferValue(const T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if (Ok() && !Inside(&value, sizeof(T)))
            Fail("a value lies outside its block");
    }
    template<class T>
    void TransferStruct(T& value, size_t = sizeof(T), size_t = alignof(T))
    {
        if (!Ok())
            return;
        if (!Inside(&value, sizeof(T)) || reinterpret_cast<uintptr_t>(&value) % alignof(T) != 0)
            return Fail("a record lies outside its block or off its alignment");
        if (++m_Depth > kMaxDepth)
            return Fail("records nest deeper than they can");
        if (++m_Visits > kMaxVisits)
            return Fail("a record tree refers to its records too often");
        value.Transfer(*this);
        --m_Depth;
    }
    template<class T>
    void TransferOffsetPtr(const movrel::OffsetPtr<T>& pointer)
    {
        if (!Ok() || !CheckField(&pointer) || pointer.IsNull())
            return;
        T* target = Target(pointer);
        if (target == nullptr || !Aligned(target, alignof(T)) || !Inside(target, sizeof(T)))
            return Fail("an offset points outside its block");
        TransferStruct(*target);
    }
    // An empty array's offset is checked too: its readers still form the pointer (begin and end of no elements),
    // which from a distance outside the block overflows the address arithmetic. The writer stores 0 for it.
    template<class T>
    void TransferArray(uint32_t count, const movrel::OffsetPtr<T>& elements, size_t alignment = alignof(T))
    {
        if (!Ok() || !CheckField(&elements))
            return;
        if (count == 0 && elements.IsNull())
            return;
        if (elements.IsNull())
            return Fail("a count has no elements");
        T* first = Target(elements);
        if (count == 0)
        {
            // Nothing is read through it, so its alignment does not matter.
            if (first == nullptr)
                Fail("an empty array's offset points outside its block");
            return;
        }
        if (first == nullptr || !Aligned(first, alignment < alignof(T) ? alignof(T) : alignment))
            return Fail("an array's offset points outside its block or off its alignment");
        if (static_cast<uint64_t>(count) > m_Size / sizeof(T) || !Inside(first, sizeof(T) * static_cast<size_t>(count)))
            return Fail("a count runs beyond its block");
        if constexpr (!std::is_arithmetic_v<T>)
            for (uint32_t i = 0; i < count && Ok(); ++i)
                TransferStruct(first[i]);
    }

    // Checks a whole record tree at the block's start.
    template<class T>
    static bool Check(const void* block, size_t size, const char** fault = nullptr)
    {
        BlobReadCheck check(block, size);
        if (block == nullptr || size < sizeof(T) || reinterpret_cast<uintptr_t>(block) % alignof(T) != 0)
            check.Fail("the block is too small for its record");
        else
            check.TransferStruct(*static_cast<T*>(const_cast<void*>(block)));
        if (fault != nullptr)
            *fault = check.Fault();
        return check.Ok();
    }

private:
    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxVisits = 1u << 20;

    void Fail(const char* fault)
    {
        if (m_Fault == nullptr)
            m_Fault = fault;
    }
    bool Inside(const void* address, size_t bytes) const
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(address);
        return at >= m_Begin && at - m_Begin <= m_Size && bytes <= m_Size - (at - m_Begin);
    }
    static bool Aligned(const void* address, size_t alignment)
    {
        return alignment <= 1 || reinterpret_cast<uintptr_t>(address) % alignment == 0;
    }
    template<class T>
    bool CheckField(const movrel::OffsetPtr<T>* field)
    {
        if (!Inside(field, sizeof(*field)))
            Fail("an offset pointer lies outside its block");
        return Ok();
    }
    // The target computed from the stored distance without leaving the block's address range, null when it would.
    template<class T>
    T* Target(const movrel::OffsetPtr<T>& pointer) const
    {
        const int64_t offset = pointer.StoredOffset();
        const int64_t fieldAt = static_cast<int64_t>(reinterpret_cast<uintptr_t>(&pointer) - m_Begin);
        if (offset < -fieldAt || offset > static_cast<int64_t>(m_Size) - fieldAt)
            return nullptr;
        return pointer.Get();
    }

    uintptr_t m_Begin;
    size_t m_Size;
    const char* m_Fault = nullptr;
    int m_Depth = 0;
    size_t m_Visits = 0;
};
