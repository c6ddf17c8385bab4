// The engine's byte string: short texts inline, longer ones in a labelled heap block,
// or a non-owning view of text held elsewhere (copied into owned storage on first modification).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryLabel.h"

namespace core
{
// Field layout: data, capacity/inline union, size, label.
// data == null: the text sits in the inline buffer.
// data != null and capacity != 0: an owned heap block of capacity + 1 bytes.
// data != null and capacity == 0: a non-owning view.
template<class C>
struct StringStorageDefault
{
    static constexpr size_t kInlineBytes = 16;
    static constexpr size_t kInlineCapacity = kInlineBytes / sizeof(C) - 1;

    C* m_data;
    union
    {
        uint64_t m_capacity;
        C m_inline[kInlineBytes / sizeof(C)];
    };
    uint64_t m_size;
    MemoryLabel m_label;
};

template<class C, class Storage = StringStorageDefault<C>>
class basic_string : private Storage
{
public:
    typedef C value_type;
    typedef size_t size_type;
    typedef C* iterator;
    typedef const C* const_iterator;
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kInlineCapacity = Storage::kInlineCapacity;

    basic_string() { init(kMemString); }
    explicit basic_string(MemoryLabel label) { init(label); }
    basic_string(const C* text) { init(kMemString); assign(text, text_length(text)); }
    basic_string(const C* text, MemoryLabel label) { init(label); assign(text, text_length(text)); }
    basic_string(const C* text, size_t length, MemoryLabel label = kMemString) { init(label); assign(text, length); }
    // From any standard-like string (std::string, std::string_view ...).
    template<class StdString>
        requires requires(const StdString& s) { s.data(); s.size(); typename StdString::traits_type; }
    explicit basic_string(const StdString& text, MemoryLabel label = kMemString)
    {
        init(label);
        assign(text.data(), text.size());
    }
    basic_string(const basic_string& other) { init(other.m_label); *this = other; }
    basic_string(const basic_string& other, size_t pos, size_t count = npos);
    basic_string(basic_string&& other) noexcept;
    ~basic_string() { free_owned(); }

    basic_string& operator=(const basic_string& other);
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const C* text) { return assign(text, text_length(text)); }
    basic_string& operator=(C c) { return assign(&c, 1); }

    basic_string& assign(const C* text, size_t n);
    basic_string& assign(const C* text) { return assign(text, text_length(text)); }
    basic_string& assign(const basic_string& other) { return *this = other; }
    // Makes this string a non-owning view of text (which must stay alive and be terminated at n).
    basic_string& assign_external(const C* text, size_t n);
    basic_string& assign_external(const C* text) { return assign_external(text, text_length(text)); }

    const C* c_str() const { return this->m_data ? this->m_data : this->m_inline; }
    const C* data() const { return c_str(); }
    C* data() { return begin(); }
    size_t size() const { return this->m_size; }
    size_t length() const { return this->m_size; }
    bool empty() const { return this->m_size == 0; }
    // The effective capacity: 15 inline, the block's capacity, the size for a view.
    size_t capacity() const
    {
        if (this->m_data == nullptr)
            return kInlineCapacity;
        return this->m_capacity != 0 ? this->m_capacity : this->m_size;
    }
    bool is_on_heap() const { return this->m_data != nullptr; }
    bool owns_data() const { return this->m_data == nullptr || this->m_capacity != 0; }
    bool is_view() const { return this->m_data != nullptr && this->m_capacity == 0; }
    MemoryLabel get_memory_label() const { return this->m_label; }

    // Mutable access gives a view an owned copy first.
    C* begin() { if (is_view()) reserve(this->m_size); return mutable_text(); }
    C* end() { return begin() + this->m_size; }
    const C* begin() const { return c_str(); }
    const C* end() const { return c_str() + this->m_size; }
    C& operator[](size_t i) { return begin()[i]; }
    const C& operator[](size_t i) const { return c_str()[i]; }
    C& back() { return begin()[this->m_size - 1]; }
    C back() const { return c_str()[this->m_size - 1]; }
    C front() const { return c_str()[0]; }

    void reserve(size_t n);
    void EnsureCapacity(size_t n) { if (n >= capacity()) reserve(n); }
    // Characters between the old and the new size are left for the caller to fill. Owned storage
    // that already has room (the inline buffer or the block) is the common case, answered here;
    // growth and a view's first copy go out of line.
    void resize(size_t n, bool geometric = false)
    {
        if (owns_data() && n <= capacity())
            set_owned_size(n);
        else
            resize_slow(n, geometric);
    }
    void resize(size_t n, C fill, bool geometric = false)
    {
        size_t old = this->m_size;
        resize(n, geometric);
        if (n > old)
        {
            C* text = mutable_text();
            for (size_t i = old; i < n; ++i)
                text[i] = fill;
        }
    }
    void clear();
    void deallocate();

    basic_string& append(const C* text, size_t n)
    {
        // Fast path: owned storage with room, the source not inside it.
        size_t size = this->m_size;
        if (n != 0 && owns_data() && size + n <= capacity() && !inside(text))
        {
            C* dst = mutable_text();
            memcpy(dst + size, text, n * sizeof(C));
            dst[size + n] = 0;
            this->m_size = size + n;
            return *this;
        }
        return append_slow(text, n);
    }
    basic_string& append(const C* text) { return append(text, text_length(text)); }
    basic_string& append(const basic_string& other) { return append(other.c_str(), other.size()); }
    basic_string& append(size_t count, C c);
    // Appends [first, last) with exact growth (path joining knows its final size).
    basic_string& append_range(const C* first, const C* last);
    void push_back(C c) { append(&c, 1); }
    basic_string& operator+=(const basic_string& other) { return append(other.c_str(), other.size()); }
    basic_string& operator+=(const C* text) { return append(text, text_length(text)); }
    basic_string& operator+=(C c) { return append(&c, 1); }

    basic_string& insert(size_t pos, const C* text, size_t n);
    basic_string& insert(size_t pos, const C* text) { return insert(pos, text, text_length(text)); }
    basic_string& insert(size_t pos, const basic_string& other) { return insert(pos, other.c_str(), other.size()); }
    basic_string& erase(size_t pos, size_t n = npos);
    void pop_back() { if (this->m_size != 0) erase(this->m_size - 1, 1); }

    // Searches answer byte offsets, npos when not found.
    size_t Find(const C* text, size_t pos, size_t n) const;
    size_t find(const C* text, size_t pos, size_t n) const { return Find(text, pos, n); }
    size_t find(const C* text, size_t pos = 0) const { return Find(text, pos, text_length(text)); }
    size_t find(const basic_string& text, size_t pos = 0) const { return Find(text.c_str(), pos, text.size()); }
    size_t find(C c, size_t pos = 0) const;
    size_t rfind(const C* text, size_t pos, size_t n) const;
    size_t rfind(const C* text, size_t pos = npos) const { return rfind(text, pos, text_length(text)); }
    size_t rfind(const basic_string& text, size_t pos = npos) const { return rfind(text.c_str(), pos, text.size()); }
    size_t rfind(C c, size_t pos = npos) const { return rfind(&c, pos, 1); }
    size_t find_first_of(const C* set, size_t pos = 0) const;
    size_t find_first_of(C c, size_t pos = 0) const { return find(c, pos); }
    size_t find_first_not_of(const C* set, size_t pos = 0) const;
    size_t find_last_of(const C* set, size_t pos = npos) const;
    size_t find_last_of(C c, size_t pos = npos) const { return rfind(&c, pos, 1); }
    size_t find_last_not_of(const C* set, size_t pos = npos) const;

    basic_string substr(size_t pos, size_t count = npos) const { return basic_string(*this, pos, count); }
    // Difference of the first differing unsigned bytes; size difference on a common prefix.
    int compare(const basic_string& other) const { return compare(other.c_str(), other.size()); }
    int compare(const C* text) const { return compare(text, text_length(text)); }
    int compare(const C* text, size_t n) const;

    void swap(basic_string& other);

private:
    void init(MemoryLabel label)
    {
        this->m_data = nullptr;
        this->m_capacity = 0;
        this->m_inline[kInlineCapacity] = 0;
        this->m_size = 0;
        this->m_label = label;
    }
    static size_t text_length(const C* text) { return text ? strlen(text) : 0; }
    C* mutable_text() { return this->m_data ? this->m_data : this->m_inline; }
    bool inside(const C* p) const { const C* t = c_str(); return p >= t && p <= t + this->m_size; }
    void set_owned_size(size_t n)
    {
        this->m_size = n;
        mutable_text()[n] = 0;
    }
    void free_owned();
    void resize_slow(size_t n, bool geometric);
    basic_string& append_slow(const C* text, size_t n);
};

typedef basic_string<char, StringStorageDefault<char>> string;

extern template class basic_string<char, StringStorageDefault<char>>;

bool operator==(const string& a, const string& b);
bool operator==(const string& a, const char* b);
inline bool operator==(const char* a, const string& b) { return b == a; }
inline bool operator!=(const string& a, const string& b) { return !(a == b); }
inline bool operator!=(const string& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const string& b) { return !(b == a); }
// Byte order over unsigned bytes, the shorter string first on a common prefix.
bool operator<(const string& a, const string& b);
inline bool operator>(const string& a, const string& b) { return b < a; }
inline bool operator<=(const string& a, const string& b) { return !(b < a); }
inline bool operator>=(const string& a, const string& b) { return !(a < b); }

string operator+(const string& a, const string& b);
string operator+(const string& a, const char* b);
string operator+(const char* a, const string& b);
string operator+(const string& a, char b);

inline void swap(string& a, string& b) { a.swap(b); }

}  // namespace core

core::string ConcatStrings(const char* a, const char* b);
core::string ConcatStrings(const core::string& a, const char* b);
// a, the separator only when both a and b are non-empty, then b.
core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b);
