// Offset pointers: a reference inside a record held as the distance in bytes from the field's own address to its
// target, so a record, or a whole tree of records, stays valid wherever its bytes are copied. Zero is null (a field
// cannot point at itself). Arrays are a 32-bit count followed, on the next 8-byte boundary, by the offset pointer to
// the first element.
#pragma once

#include <cstddef>
#include <cstdint>

namespace movrel
{
template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    // A copy points where the original points, from its own address.
    OffsetPtr(const OffsetPtr& other) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    // The address arithmetic is unsigned, so a distance read from damaged bytes wraps instead of overflowing (the
    // readers check the target before using it).
    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(this) + static_cast<uintptr_t>(m_Offset));
    }
    void Set(T* target)
    {
        m_Offset = target != nullptr ? static_cast<int64_t>(reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(this))
                                     : 0;
    }
    bool IsNull() const { return m_Offset == 0; }
    int64_t StoredOffset() const { return m_Offset; }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

private:
    int64_t m_Offset = 0;
};

static_assert(sizeof(OffsetPtr<int>) == 8);

// A counted array of a record: the count, four bytes of padding, the elements.
template <class T>
struct OffsetArray
{
    uint32_t count = 0;
    OffsetPtr<T> data;

    T* begin() const { return data.Get(); }
    T* end() const { return data.Get() + (data.IsNull() ? 0 : count); }
    // The elements there are: none while the pointer is null, whatever the count says.
    size_t size() const { return data.IsNull() ? 0 : count; }
    bool empty() const { return size() == 0; }
    T& operator[](size_t index) const { return data[index]; }
};

static_assert(sizeof(OffsetArray<int>) == 16);
static_assert(offsetof(OffsetArray<int>, data) == 8);
} // namespace movrel
