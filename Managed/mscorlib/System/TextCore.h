// What the core library's text bodies share: views of managed strings, the character tables, a growable UTF-16
// buffer that becomes a string in one allocation, and the raises of the format and overflow errors (the argument
// errors are the whole library's, LibraryErrors.h).
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstdint>
#include <cstring>
#include <memory>

struct System_String;

namespace corvan::classlib
{
inline ManagedStringHeader* AsString(System_String* string) { return reinterpret_cast<ManagedStringHeader*>(string); }
inline System_String* AsSystemString(ManagedStringHeader* string) { return reinterpret_cast<System_String*>(string); }

// A run of UTF-16 units; a null string reads as empty. The units are never null (an empty view points at an empty
// text), so copies and comparisons of empty views are plain zero-length calls.
struct TextView
{
    const char16_t* units = u"";
    int32_t count = 0;

    TextView() = default;
    TextView(const char16_t* u, int32_t n) : units(u != nullptr ? u : u""), count(n) {}
    explicit TextView(const ManagedStringHeader* string)
        : units(string != nullptr ? string->chars : u""), count(string != nullptr ? string->length : 0)
    {
    }
    char16_t operator[](int32_t i) const { return units[i]; }
    bool Empty() const { return count == 0; }
};

// The elements of a char[] (null: none).
inline TextView CharArrayView(ManagedArrayHeader* array)
{
    if (array == nullptr)
        return {};
    return {static_cast<const char16_t*>(ManagedArrayElements(array)), static_cast<int32_t>(array->max_length)};
}

[[noreturn]] inline void RaiseFormat(const char* message = "Input string was not in a correct format.")
{
    vm::RaiseManagedException(vm::MakeFormatException(message));
}
[[noreturn]] inline void RaiseOverflow(const char* message) { vm::RaiseManagedException(vm::MakeOverflowException(message)); }

inline ManagedStringHeader* RequireString(ManagedStringHeader* string, const char* parameter)
{
    if (string == nullptr)
        RaiseArgumentNull(parameter);
    return string;
}

// A new string of the units; the shared empty string for none.
inline ManagedStringHeader* NewString(TextView text) { return vm::NewStringFromUtf16(text.units, text.count); }

// UTF-16 units gathered before one string is made of them. The first units stay inside the object; longer texts
// grow on the native heap (never past the managed string limit: a longer text raises OutOfMemoryException).
class TextBuffer
{
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void Append(char16_t unit)
    {
        if (m_Count == m_Capacity)
            Grow(1);
        m_Units[m_Count++] = unit;
    }
    void Append(char16_t unit, int64_t repeat)
    {
        if (repeat <= 0)
            return;
        Reserve(repeat);
        for (int64_t i = 0; i < repeat; ++i)
            m_Units[m_Count++] = unit;
    }
    void Append(TextView text)
    {
        if (text.count <= 0)
            return;
        Reserve(text.count);
        std::memcpy(m_Units + m_Count, text.units, sizeof(char16_t) * static_cast<size_t>(text.count));
        m_Count += text.count;
    }
    void AppendAscii(const char* text, int32_t count)
    {
        Reserve(count);
        for (int32_t i = 0; i < count; ++i)
            m_Units[m_Count++] = static_cast<unsigned char>(text[i]);
    }
    void AppendAscii(const char* text) { AppendAscii(text, static_cast<int32_t>(std::strlen(text))); }
    void Reserve(int64_t more)
    {
        if (m_Capacity - m_Count < more)
            Grow(more);
    }
    // Inserts `count` copies of `unit` at `position` (for right alignment of a text appended after `position`).
    void InsertRepeated(int32_t position, char16_t unit, int32_t count)
    {
        if (count <= 0)
            return;
        Reserve(count);
        std::memmove(m_Units + position + count, m_Units + position,
                     sizeof(char16_t) * static_cast<size_t>(m_Count - position));
        for (int32_t i = 0; i < count; ++i)
            m_Units[position + i] = unit;
        m_Count += count;
    }
    void Reverse(int32_t from)
    {
        for (int32_t a = from, b = m_Count - 1; a < b; ++a, --b)
        {
            const char16_t t = m_Units[a];
            m_Units[a] = m_Units[b];
            m_Units[b] = t;
        }
    }
    void Truncate(int32_t count) { m_Count = count < m_Count ? count : m_Count; }
    int32_t Count() const { return m_Count; }
    char16_t* Units() { return m_Units; }
    TextView View() const { return {m_Units, m_Count}; }
    ManagedStringHeader* ToManaged() const { return NewString(View()); }

private:
    static constexpr int32_t kInlineCapacity = 128;
    static constexpr int64_t kMaxUnits = 0x3FFFFFDF;  // the longest managed string

    void Grow(int64_t more)
    {
        int64_t wanted = static_cast<int64_t>(m_Count) + more;
        if (wanted > kMaxUnits)
            vm::RaiseOutOfMemoryException();
        int64_t capacity = static_cast<int64_t>(m_Capacity) * 2;
        if (capacity < wanted)
            capacity = wanted;
        if (capacity > kMaxUnits)
            capacity = kMaxUnits;
        std::unique_ptr<char16_t[]> grown(new char16_t[static_cast<size_t>(capacity)]);
        std::memcpy(grown.get(), m_Units, sizeof(char16_t) * static_cast<size_t>(m_Count));
        m_Heap = std::move(grown);
        m_Units = m_Heap.get();
        m_Capacity = static_cast<int32_t>(capacity);
    }

    char16_t m_Inline[kInlineCapacity];
    std::unique_ptr<char16_t[]> m_Heap;
    char16_t* m_Units = m_Inline;
    int32_t m_Count = 0;
    int32_t m_Capacity = kInlineCapacity;
};

// --- Characters ------------------------------------------------------------------------------------------------------

// System.Globalization.UnicodeCategory numbers.
enum UnicodeCategory : uint8_t
{
    kUppercaseLetter, kLowercaseLetter, kTitlecaseLetter, kModifierLetter, kOtherLetter,
    kNonSpacingMark, kSpacingCombiningMark, kEnclosingMark,
    kDecimalDigitNumber, kLetterNumber, kOtherNumber,
    kSpaceSeparator, kLineSeparator, kParagraphSeparator,
    kControl, kFormat, kSurrogate, kPrivateUse,
    kConnectorPunctuation, kDashPunctuation, kOpenPunctuation, kClosePunctuation, kInitialQuotePunctuation,
    kFinalQuotePunctuation, kOtherPunctuation,
    kMathSymbol, kCurrencySymbol, kModifierSymbol, kOtherSymbol,
    kOtherNotAssigned
};

UnicodeCategory CategoryOf(char16_t unit);
char16_t ToUpperInvariant(char16_t unit);
char16_t ToLowerInvariant(char16_t unit);
// Turkish and Azeri dotted and dotless i; the table mapping otherwise.
char16_t ToUpperTurkish(char16_t unit);
char16_t ToLowerTurkish(char16_t unit);
// The string with every unit mapped; the same string when no unit changes.
ManagedStringHeader* MapCase(ManagedStringHeader* string, char16_t (*map)(char16_t));
// -1 when the unit has no numeric value.
double NumericValueOf(char16_t unit);

// The class library's white space: the space separators, line and paragraph separators, U+0009-U+000D, U+0085
// and U+00A0.
inline bool IsWhiteSpace(char16_t unit)
{
    if (unit < 0x80)
        return unit == ' ' || (unit >= 0x09 && unit <= 0x0D);
    if (unit == 0x85 || unit == 0xA0)
        return true;
    const UnicodeCategory category = CategoryOf(unit);
    return category == kSpaceSeparator || category == kLineSeparator || category == kParagraphSeparator;
}
inline bool IsAsciiDigit(char16_t unit) { return unit >= '0' && unit <= '9'; }
} // namespace corvan::classlib
