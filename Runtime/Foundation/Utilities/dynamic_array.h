// dynamic_array: the engine's growable array over labelled storage. It can also sit on
// foreign storage (capacity top bit set), which it never frees or reallocates.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include "Runtime/Foundation/Memory/MemoryManager.h"

// Growth that cannot be served leaves no valid place for the element: the out-of-memory
// report has been written by then, and writing on would corrupt memory. Stops the process.
[[noreturn]] void DynamicArrayOutOfMemory();

// Elements are relocated by byte copy, so element types must not point into themselves
// (plain records, core::string and dynamic_array qualify). Non-trivial elements are
// constructed and destroyed where the array creates and drops them.
template<class T, size_t Align = alignof(T)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    static constexpr uint64_t kNotOwnedBit = uint64_t(1) << 63;

    dynamic_array() : m_data(nullptr), m_label(kMemDynamicArray), m_size(0), m_capacity(0) {}
    explicit dynamic_array(MemoryLabel label) : m_data(nullptr), m_label(label), m_size(0), m_capacity(0) {}
    dynamic_array(size_t count, const T& fill, MemoryLabel label = kMemDynamicArray)
        : m_data(nullptr), m_label(label), m_size(0), m_capacity(0)
    {
        resize_initialized(count, fill, true);
    }
    dynamic_array(const dynamic_array& other) : m_data(nullptr), m_label(other.m_label), m_size(0), m_capacity(0)
    {
        reserve(other.m_size);
        copy_construct(m_data, other.m_data, other.m_size);
        m_size = other.m_size;
    }
    dynamic_array(dynamic_array&& other) noexcept
        : m_data(other.m_data), m_label(other.m_label), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    ~dynamic_array() { free_storage(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
        {
            // Foreign storage is dropped rather than overwritten.
            if (owns_data())
                clear_elements();
            else
                free_storage();
            reserve(other.m_size);
            copy_construct(m_data, other.m_data, other.m_size);
            m_size = other.m_size;
        }
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            if (other.m_label == m_label || !other.owns_data())
            {
                free_storage();
                m_data = other.m_data;
                m_size = other.m_size;
                m_capacity = other.m_capacity;
                other.m_data = nullptr;
                other.m_size = 0;
                other.m_capacity = 0;
            }
            else
            {
                *this = static_cast<const dynamic_array&>(other);
            }
        }
        return *this;
    }

    // Places the array over storage it does not own; the first growth copies it into owned storage.
    void assign_external(T* begin, T* end)
    {
        free_storage();
        m_data = begin;
        m_size = static_cast<uint64_t>(end - begin);
        m_capacity = m_size | kNotOwnedBit;
    }
    void assign_external(T* data, size_t count) { assign_external(data, data + count); }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity & ~kNotOwnedBit; }
    bool owns_data() const { return (m_capacity & kNotOwnedBit) == 0; }
    MemoryLabel get_memory_label() const { return m_label; }
    void set_memory_label(MemoryLabel label) { if (m_data == nullptr) m_label = label; }

    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    void reserve(size_t n)
    {
        if (capacity() < n)
            reserve_more(n);
    }

    void push_back(const T& value)
    {
        if (m_size + 1 > capacity())
        {
            // The value may live in this array's own storage, which growth moves.
            T copy(value);
            grow();
            new (m_data + m_size) T(std::move(copy));
        }
        else
        {
            new (m_data + m_size) T(value);
        }
        ++m_size;
    }
    void push_back(T&& value)
    {
        if (m_size + 1 > capacity())
        {
            T moved(std::move(value));
            grow();
            new (m_data + m_size) T(std::move(moved));
        }
        else
        {
            new (m_data + m_size) T(std::move(value));
        }
        ++m_size;
    }
    template<class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_size + 1 > capacity())
        {
            T made(std::forward<Args>(args)...);
            grow();
            new (m_data + m_size) T(std::move(made));
        }
        else
        {
            new (m_data + m_size) T(std::forward<Args>(args)...);
        }
        return m_data[m_size++];
    }
    // Appends one element and returns it; a plain element is left uninitialised.
    T& push_back_uninitialized()
    {
        if (m_size + 1 > capacity())
            grow();
        T* slot = m_data + m_size++;
        if constexpr (!std::is_trivially_default_constructible_v<T>)
            new (slot) T();
        return *slot;
    }
    void pop_back()
    {
        --m_size;
        destroy(m_data + m_size, 1);
    }

    // New plain elements are left uninitialised (non-trivial ones are default-constructed).
    void resize_uninitialized(size_t n, bool exact = false)
    {
        size_t old = m_size;
        grow_for(n, exact);
        if (n < old)
            destroy(m_data + n, old - n);
        else if constexpr (!std::is_trivially_default_constructible_v<T>)
            for (size_t i = old; i < n; ++i)
                new (m_data + i) T();
        m_size = n;
    }
    void resize_initialized(size_t n, const T& fill, bool exact = false)
    {
        size_t old = m_size;
        if (n > capacity())
        {
            T copy(fill);
            grow_for(n, exact);
            for (size_t i = old; i < n; ++i)
                new (m_data + i) T(copy);
        }
        else
        {
            for (size_t i = old; i < n; ++i)
                new (m_data + i) T(fill);
        }
        if (n < old)
            destroy(m_data + n, old - n);
        m_size = n;
    }
    void resize(size_t n, const T& fill = T()) { resize_initialized(n, fill); }

    // Removes the element at position, keeping the order of the rest.
    T* erase(T* position)
    {
        destroy(position, 1);
        size_t tail = static_cast<size_t>(end() - position) - 1;
        if (tail != 0)
            memmove(static_cast<void*>(position), static_cast<const void*>(position + 1), tail * sizeof(T));
        --m_size;
        return position;
    }
    T* erase(T* first, T* last)
    {
        size_t count = static_cast<size_t>(last - first);
        if (count == 0)
            return first;
        destroy(first, count);
        size_t tail = static_cast<size_t>(end() - last);
        if (tail != 0)
            memmove(static_cast<void*>(first), static_cast<const void*>(last), tail * sizeof(T));
        m_size -= count;
        return first;
    }
    // Removes the element at position by moving the last one into its place.
    void erase_swap_back(T* position)
    {
        destroy(position, 1);
        T* last = end() - 1;
        if (position != last)
            memcpy(static_cast<void*>(position), static_cast<const void*>(last), sizeof(T));
        --m_size;
    }
    void insert(T* position, const T& value)
    {
        size_t index = static_cast<size_t>(position - m_data);
        T copy(value);
        if (m_size + 1 > capacity())
            grow();
        T* at = m_data + index;
        memmove(static_cast<void*>(at + 1), static_cast<const void*>(at), (m_size - index) * sizeof(T));
        new (at) T(std::move(copy));
        ++m_size;
    }

    // Drops the elements and frees owned storage.
    void clear() { free_storage(); }
    void free_storage()
    {
        clear_elements();
        if (m_data != nullptr && owns_data())
            FreeWithLabel(m_data, m_label);
        m_data = nullptr;
        m_capacity = 0;
    }
    // Drops the elements but keeps the storage; elements on foreign storage belong to its owner.
    void clear_elements()
    {
        if (owns_data())
            destroy(m_data, m_size);
        m_size = 0;
    }

    void swap(dynamic_array& other)
    {
        std::swap(m_data, other.m_data);
        std::swap(m_label, other.m_label);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    T* allocate(size_t n) const
    {
        return static_cast<T*>(AllocateWithLabel(n * sizeof(T), Align, m_label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void grow()
    {
        size_t cap = capacity();
        reserve_more(cap == 0 ? 1 : 2 * cap);
    }
    // The callers' common case (the room is there) stays a compare inline; the growth itself
    // is kept out of line so that it does not make every caller too large to inline.
    void grow_for(size_t n, bool exact)
    {
        size_t cap = capacity();
        if (cap < n)
            reserve_more(exact ? n : (n > 2 * cap ? n : 2 * cap));
    }
    // Moves to owned storage of n elements (n above the capacity).
    __attribute__((noinline)) void reserve_more(size_t n)
    {
        if (!owns_data() || m_data == nullptr)
        {
            T* block = allocate(n);
            if (block == nullptr)
                DynamicArrayOutOfMemory();
            if (m_size != 0)
                memcpy(static_cast<void*>(block), static_cast<const void*>(m_data), m_size * sizeof(T));
            m_data = block;
        }
        else
        {
            T* grown = static_cast<T*>(ReallocateWithLabel(m_data, n * sizeof(T), Align, m_label, kAllocateOptionNone, __FILE__, __LINE__));
            if (grown == nullptr)
                DynamicArrayOutOfMemory();
            m_data = grown;
        }
        m_capacity = n;
    }
    static void destroy(T* first, size_t count)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (size_t i = 0; i < count; ++i)
                first[i].~T();
    }
    static void copy_construct(T* dst, const T* src, size_t count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (count != 0)
                memcpy(static_cast<void*>(dst), static_cast<const void*>(src), count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (dst + i) T(src[i]);
        }
    }

    T* m_data;
    MemoryLabel m_label;
    uint64_t m_size;
    uint64_t m_capacity;
};
