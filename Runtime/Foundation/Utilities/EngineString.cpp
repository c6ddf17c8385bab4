/*
 * Implements the engine string, which keeps its text in one of three ways: inline when the data
 * pointer is null, as a view of foreign text when the pointer is set and the capacity is zero, or
 * in an owned block when both are set. Editing methods first bring the text into writable storage
 * through reserve or resize, then move characters and restore the terminator. Each string keeps
 * its memory label for life, and blocks are allocated and freed under it. Searches and comparisons
 * work on bytes and never change the string.
 */
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <utility>

namespace core
{
namespace
{
const size_t kBlockAlignment = 16;

template<class C>
C* AllocateText(size_t capacity, MemoryLabel label)
{
    // Capacity leaves out the terminator: a capacity of 20 allocates 21 characters.
    return static_cast<C*>(AllocateWithLabel((capacity + 1) * sizeof(C), kBlockAlignment, label, kAllocateOptionNone, __FILE__, __LINE__));
}
}  // namespace

template<class C, class S>
basic_string<C, S>::basic_string(const basic_string& other, size_t pos, size_t count)
{
    init(other.m_label);
    size_t size = other.size();
    // Both values are clamped, position first so the subtraction cannot wrap: position 4 and count
    // 10 on "abcdef" give "ef".
    if (pos > size)
        pos = size;
    if (count > size - pos)
        count = size - pos;
    assign(other.c_str() + pos, count);
}

template<class C, class S>
basic_string<C, S>::basic_string(basic_string&& other) noexcept
{
    // The layout holds no pointer into itself (inline text means data == null), so a byte move is exact.
    memcpy(static_cast<S*>(this), static_cast<S*>(&other), sizeof(S));
    // The source becomes empty under its own label, so the block now has one owner and is freed
    // once.
    other.init(other.m_label);
}

template<class C, class S>
void basic_string<C, S>::free_owned()
{
    // Zero capacity marks a view, whose text belongs to someone else and must not be freed.
    if (this->m_data != nullptr && this->m_capacity != 0)
        FreeWithLabel(this->m_data, this->m_label);
}

template<class C, class S>
void basic_string<C, S>::deallocate()
{
    free_owned();
    init(this->m_label);
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::operator=(const basic_string& other)
{
    if (this == &other)
        return *this;
    // Assigning from a view makes another view of the same text, so that text must outlive both
    // strings.
    if (other.is_view())
        return assign_external(other.m_data, other.m_size);
    return assign(other.c_str(), other.m_size);
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::operator=(basic_string&& other) noexcept
{
    if (this == &other)
        return *this;
    // Stealing a block is only right when it is charged to the label this string frees with.
    if (other.is_view() || (other.m_data != nullptr && other.m_label == this->m_label))
    {
        free_owned();
        MemoryLabel label = this->m_label;
        memcpy(static_cast<S*>(this), static_cast<S*>(&other), sizeof(S));
        // The byte copy also brought the other label over; this string goes back to its own.
        this->m_label = label;
        other.init(other.m_label);
        return *this;
    }
    // Inline text, or a block under another label, is copied instead, and the source keeps its
    // text.
    return assign(other.c_str(), other.m_size);
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::assign(const C* text, size_t n)
{
    const C* current = c_str();
    // Text from inside this string is moved to the front in place, since freeing the storage first
    // would destroy the source. On "abcdef", three characters from offset 2 leave "cde"; a longer
    // count stops at the end of the text.
    if (!is_view() && text >= current && text <= current + this->m_size)
    {
        size_t available = static_cast<size_t>(current + this->m_size - text);
        if (n > available)
            n = available;
        C* dst = mutable_text();
        if (text != dst)
            memmove(dst, text, n * sizeof(C));
        dst[n] = 0;
        this->m_size = n;
        return *this;
    }

    // A view always gets storage of its own here, because the writes below must not reach the
    // viewed text.
    if (is_view() || capacity() < n)
    {
        free_owned();
        if (n <= kInlineCapacity)
        {
            this->m_data = nullptr;
        }
        else
        {
            // The capacity is exactly the requested size; room for later growth is added only by
            // geometric resizing.
            this->m_data = AllocateText<C>(n, this->m_label);
            this->m_capacity = n;
        }
    }
    C* dst = mutable_text();
    if (n != 0)
        memcpy(dst, text, n * sizeof(C));
    dst[n] = 0;
    this->m_size = n;
    return *this;
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::assign_external(const C* text, size_t n)
{
    if (text == nullptr || n == 0)
    {
        // An empty view would still need a terminated text; an empty inline string is the same thing.
        free_owned();
        init(this->m_label);
        return *this;
    }
    // The text is not copied, and the old block is freed before the pointer is taken, so the text
    // must not lie in that block.
    free_owned();
    this->m_data = const_cast<C*>(text);
    this->m_capacity = 0;
    this->m_size = n;
    return *this;
}

template<class C, class S>
void basic_string<C, S>::reserve(size_t n)
{
    // A request never cuts the text, but one below the current capacity can shrink an owned block,
    // down to the text's size.
    if (n < this->m_size)
        n = this->m_size;

    if (this->m_data == nullptr)
    {
        if (n <= kInlineCapacity)
            return;
        C* block = AllocateText<C>(n, this->m_label);
        // The extra character copied is the terminator.
        memcpy(block, this->m_inline, (this->m_size + 1) * sizeof(C));
        this->m_data = block;
        this->m_capacity = n;
        return;
    }

    if (this->m_capacity == 0)
    {
        // A view: copy the text into owned storage, leave the viewed text as it is.
        const C* viewed = this->m_data;
        size_t size = this->m_size;
        if (n <= kInlineCapacity)
        {
            this->m_data = nullptr;
            memcpy(this->m_inline, viewed, size * sizeof(C));
            this->m_inline[size] = 0;
        }
        else
        {
            // The terminator is written by hand, since a view may end in the middle of a longer
            // text.
            C* block = AllocateText<C>(n, this->m_label);
            memcpy(block, viewed, size * sizeof(C));
            block[size] = 0;
            this->m_data = block;
            this->m_capacity = n;
        }
        return;
    }

    if (n > kInlineCapacity)
    {
        this->m_data = static_cast<C*>(ReallocateWithLabel(this->m_data, (n + 1) * sizeof(C), kBlockAlignment, this->m_label,
                                                           kAllocateOptionNone, __FILE__, __LINE__));
        this->m_capacity = n;
        return;
    }

    // The text fits inline again: the block's address is kept aside until its characters are
    // copied, and only then is it freed.
    C* block = this->m_data;
    size_t size = this->m_size;
    this->m_data = nullptr;
    memcpy(this->m_inline, block, size * sizeof(C));
    this->m_inline[size] = 0;
    FreeWithLabel(block, this->m_label);
}

template<class C, class S>
void basic_string<C, S>::resize_slow(size_t n, bool geometric)
{
    size_t cap = capacity();
    // Geometric growth at least doubles: from capacity 100, a size of 120 reserves 200, while a
    // size of 250 reserves exactly 250. A view that needs no more room is still copied, because
    // setting the size writes to the text.
    if (cap < n)
        reserve(geometric && n < 2 * cap ? 2 * cap : n);
    else if (is_view())
        reserve(this->m_size);
    set_owned_size(n);
}

template<class C, class S>
void basic_string<C, S>::clear()
{
    if (is_view())
    {
        // A view is dropped, because ending it at zero length would write into foreign text. Owned
        // storage is kept for reuse, unlike in deallocate.
        init(this->m_label);
        return;
    }
    this->m_size = 0;
    mutable_text()[0] = 0;
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::append_slow(const C* text, size_t n)
{
    if (n == 0)
        return *this;
    size_t old = this->m_size;
    // Text from inside this string is re-read at its offset once the storage may have moved.
    const C* current = c_str();
    bool fromSelf = text >= current && text <= current + old;
    size_t offset = fromSelf ? static_cast<size_t>(text - current) : 0;
    resize(old + n, true);
    C* dst = mutable_text();
    const C* src = fromSelf ? dst + offset : text;
    // The regions may touch or overlap when the string is appended to itself, hence memmove.
    memmove(dst + old, src, n * sizeof(C));
    return *this;
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::append(size_t count, C c)
{
    if (count == 0)
        return *this;
    size_t old = this->m_size;
    resize(old + count, true);
    C* dst = mutable_text();
    for (size_t i = 0; i < count; ++i)
        dst[old + i] = c;
    return *this;
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::append_range(const C* first, const C* last)
{
    if (last <= first)
        return *this;
    size_t n = static_cast<size_t>(last - first);
    const C* current = c_str();
    bool fromSelf = first >= current && first <= current + this->m_size;
    size_t offset = fromSelf ? static_cast<size_t>(first - current) : 0;
    size_t old = this->m_size;
    // This growth is exact, not geometric, so repeated calls may reallocate each time.
    resize(old + n, false);
    C* dst = mutable_text();
    memmove(dst + old, fromSelf ? dst + offset : first, n * sizeof(C));
    return *this;
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::insert(size_t pos, const C* text, size_t n)
{
    size_t old = this->m_size;
    if (pos > old)
        pos = old;
    if (n == 0)
        return *this;
    const C* current = c_str();
    bool fromSelf = text >= current && text <= current + old;
    size_t offset = fromSelf ? static_cast<size_t>(text - current) : 0;
    resize(old + n, true);
    C* dst = mutable_text();
    // The tail moves up before the gap is filled; the terminator was already placed by the resize.
    memmove(dst + pos + n, dst + pos, (old - pos) * sizeof(C));
    if (fromSelf)
    {
        // The source may straddle the insertion point: its tail has moved up by n.
        for (size_t i = 0; i < n; ++i)
        {
            size_t at = offset + i;
            // Inserting "bc" from offset 1 of "abcd" at position 2: after the move, "b" is still
            // at 1 but "c" is at 4, and the result is "abbccd".
            dst[pos + i] = at < pos ? dst[at] : dst[at + n];
        }
    }
    else
    {
        memcpy(dst + pos, text, n * sizeof(C));
    }
    return *this;
}

template<class C, class S>
basic_string<C, S>& basic_string<C, S>::erase(size_t pos, size_t n)
{
    size_t size = this->m_size;
    if (pos >= size)
        return *this;
    // Comparing with the remaining length avoids overflow in pos + n, so a huge count erases to
    // the end.
    if (n > size - pos)
        n = size - pos;
    if (n == 0)
        return *this;
    C* text = begin();
    memmove(text + pos, text + pos + n, (size - pos - n) * sizeof(C));
    this->m_size = size - n;
    text[this->m_size] = 0;
    return *this;
}

template<class C, class S>
size_t basic_string<C, S>::Find(const C* text, size_t pos, size_t n) const
{
    // An empty text matches at pos, even when pos lies past the end.
    if (n == 0)
        return pos;
    size_t size = this->m_size;
    if (pos > size || size - pos < n)
        return npos;
    const C* base = c_str();
    const C* last = base + size - n;
    for (const C* p = base + pos; p <= last; ++p)
    {
        // Jumps to the next place where the first character occurs, looking no further than the
        // last start that leaves room for n characters; only there is the rest compared.
        p = static_cast<const C*>(memchr(p, text[0], static_cast<size_t>(last - p) + 1));
        if (p == nullptr)
            return npos;
        if (memcmp(p + 1, text + 1, (n - 1) * sizeof(C)) == 0)
            return static_cast<size_t>(p - base);
    }
    return npos;
}

template<class C, class S>
size_t basic_string<C, S>::find(C c, size_t pos) const
{
    if (pos >= this->m_size)
        return npos;
    const C* base = c_str();
    const C* p = static_cast<const C*>(memchr(base + pos, c, this->m_size - pos));
    return p ? static_cast<size_t>(p - base) : npos;
}

template<class C, class S>
size_t basic_string<C, S>::rfind(const C* text, size_t pos, size_t n) const
{
    size_t size = this->m_size;
    // An empty text matches at pos or at the end, whichever comes first.
    if (n == 0)
        return pos < size ? pos : size;
    if (size < n)
        return npos;
    size_t start = size - n;
    if (pos < start)
        start = pos;
    const C* base = c_str();
    // Testing before the decrement lets the unsigned index reach 0 and stop without wrapping.
    for (size_t i = start + 1; i-- > 0;)
    {
        if (base[i] == text[0] && memcmp(base + i + 1, text + 1, (n - 1) * sizeof(C)) == 0)
            return i;
    }
    return npos;
}

template<class C, class S>
size_t basic_string<C, S>::find_first_of(const C* set, size_t pos) const
{
    const C* base = c_str();
    for (size_t i = pos; i < this->m_size; ++i)
        if (strchr(set, base[i]) != nullptr && base[i] != 0)
            return i;
    return npos;
}

template<class C, class S>
size_t basic_string<C, S>::find_first_not_of(const C* set, size_t pos) const
{
    if (pos >= this->m_size)
        return npos;
    const C* base = c_str();
    for (size_t i = pos; i < this->m_size; ++i)
        if (base[i] == 0 || strchr(set, base[i]) == nullptr)
            return i;
    return npos;
}

template<class C, class S>
size_t basic_string<C, S>::find_last_of(const C* set, size_t pos) const
{
    // An empty string has to leave here, since size - 1 below would wrap.
    if (this->m_size == 0)
        return npos;
    const C* base = c_str();
    size_t start = pos < this->m_size - 1 ? pos : this->m_size - 1;
    for (size_t i = start + 1; i-- > 0;)
        if (base[i] != 0 && strchr(set, base[i]) != nullptr)
            return i;
    return npos;
}

template<class C, class S>
size_t basic_string<C, S>::find_last_not_of(const C* set, size_t pos) const
{
    if (this->m_size == 0)
        return npos;
    const C* base = c_str();
    // A pos past the end starts at the last character, so npos searches the whole text: "ab  "
    // with a set of one space gives 1.
    size_t start = pos < this->m_size - 1 ? pos : this->m_size - 1;
    for (size_t i = start + 1; i-- > 0;)
        if (base[i] == 0 || strchr(set, base[i]) == nullptr)
            return i;
    return npos;
}

template<class C, class S>
int basic_string<C, S>::compare(const C* text, size_t n) const
{
    size_t size = this->m_size;
    size_t common = size < n ? size : n;
    const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    // With an equal common part the lengths decide: "abc" against "abcde" gives 3 - 5 = -2, the
    // cast turning the wrapped unsigned difference back into a signed one.
    return static_cast<int>(static_cast<int32_t>(size - n));
}

template<class C, class S>
void basic_string<C, S>::swap(basic_string& other)
{
    if (this == &other)
        return;
    // Exchanging pointers is allowed only under equal labels, because each string later frees its
    // block with its own label. Inline text has no pointer to exchange and takes the copying path.
    if (this->m_data != nullptr && other.m_data != nullptr && this->m_label == other.m_label)
    {
        std::swap(this->m_data, other.m_data);
        std::swap(this->m_size, other.m_size);
        std::swap(this->m_capacity, other.m_capacity);
        return;
    }
    basic_string temp(kMemTempAlloc);
    temp = *this;
    *this = other;
    other = temp;
}

// The member definitions live in this source file, so other files can link only against this char
// version. The memchr and strchr searches also rely on one-byte characters.
template class basic_string<char, StringStorageDefault<char>>;

bool operator==(const string& a, const string& b)
{
    // Sizes are compared first, so memcmp stays within both texts and embedded zeros count.
    return a.size() == b.size() && memcmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool operator==(const string& a, const char* b)
{
    // A null pointer compares equal to an empty string.
    size_t n = b ? strlen(b) : 0;
    return a.size() == n && memcmp(a.c_str(), b ? b : "", n) == 0;
}

bool operator<(const string& a, const string& b)
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    int r = memcmp(a.c_str(), b.c_str(), common);  // memcmp compares unsigned bytes
    // When one text is the start of the other, the shorter sorts first: "ab" comes before "abc".
    return r != 0 ? r < 0 : a.size() < b.size();
}

namespace
{
string Concat(const char* a, size_t an, const char* b, size_t bn, MemoryLabel label)
{
    string result(label);
    // One reservation for both parts means neither append has to grow the storage.
    result.reserve(an + bn);
    result.append(a, an);
    result.append(b, bn);
    return result;
}
}  // namespace

// The result is charged to the left string's label, or to the right one's when the left is plain
// text.
string operator+(const string& a, const string& b) { return Concat(a.c_str(), a.size(), b.c_str(), b.size(), a.get_memory_label()); }
string operator+(const string& a, const char* b) { return Concat(a.c_str(), a.size(), b, b ? strlen(b) : 0, a.get_memory_label()); }
string operator+(const char* a, const string& b) { return Concat(a, a ? strlen(a) : 0, b.c_str(), b.size(), b.get_memory_label()); }
string operator+(const string& a, char b) { return Concat(a.c_str(), a.size(), &b, 1, a.get_memory_label()); }

}  // namespace core

core::string ConcatStrings(const char* a, const char* b)
{
    size_t an = a ? strlen(a) : 0;
    size_t bn = b ? strlen(b) : 0;
    // Unlike the + operators, the result takes the default label, not an operand's.
    core::string result;
    result.reserve(an + bn);
    result.append(a, an);
    result.append(b, bn);
    return result;
}

core::string ConcatStrings(const core::string& a, const char* b)
{
    size_t bn = b ? strlen(b) : 0;
    core::string result;
    result.reserve(a.size() + bn);
    result.append(a.c_str(), a.size());
    result.append(b, bn);
    return result;
}

core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b)
{
    core::string result(a);
    // The separator goes only between two non-empty parts: "a" and "b" with "/" give "a/b", while
    // "a" and an empty string give "a".
    if (!a.empty() && !b.empty())
        result.append(separator);
    result.append(b);
    return result;
}
