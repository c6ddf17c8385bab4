/*
 * Converts managed UTF-16 strings to native UTF-8 or UTF-16 memory, and native text back to
 * managed strings. The UTF-8 paths walk a string one code point at a time: CodePointAt reports how
 * many units to advance, Utf8Length sizes the character and EncodeUtf8 writes it, so those two
 * must agree on every byte count. The block makers allocate through AllocateOrRaise and leave the
 * block to the caller, while the buffer writer allocates nothing and truncates instead.
 */
#include "Libraries/libcorvan/vm/Marshalling.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MarshalAlloc.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstdint>
#include <cstring>

namespace corvan::vm
{
namespace
{
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point starting at units[i] and how many units it takes (a lone surrogate stands for itself).
uint32_t CodePointAt(const char16_t* units, size_t count, size_t i, size_t* used)
{
    const char16_t unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1]))
    {
        *used = 2;
        // Each half carries ten bits: for D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        return 0x10000u + ((static_cast<uint32_t>(unit) - 0xD800u) << 10) + (static_cast<uint32_t>(units[i + 1]) - 0xDC00u);
    }
    *used = 1;
    return unit;
}

size_t Utf8Length(uint32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// Returns the position after the last byte written, so calls chain. It neither checks for room nor
// terminates. U+20AC takes the three-byte branch and becomes E2 82 AC.
char* EncodeUtf8(uint32_t codePoint, char* out)
{
    if (codePoint < 0x80)
        *out++ = static_cast<char>(codePoint);
    else if (codePoint < 0x800)
    {
        *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// A negative length counts as empty, so the cast cannot turn it into a huge size.
size_t UnitCount(const ManagedStringHeader* string)
{
    return string->length > 0 ? static_cast<size_t>(string->length) : 0;
}

void* AllocateOrRaise(size_t size)
{
    void* block = MarshalAllocate(size);
    if (block == nullptr)
        RaiseOutOfMemoryException();
    return block;
}
} // namespace

char* StringToNewUtf8Block(ManagedStringHeader* string)
{
    if (string == nullptr)
        return nullptr;
    const char16_t* units = string->chars;
    const size_t count = UnitCount(string);
    // Measured first, so the block is allocated once and exactly.
    size_t bytes = 0;
    for (size_t i = 0, used = 0; i < count; i += used)
        bytes += Utf8Length(CodePointAt(units, count, i, &used));
    char* block = static_cast<char*>(AllocateOrRaise(bytes + 1));
    char* out = block;
    // Repeats the measuring walk over the same units, so it writes exactly `bytes` bytes and
    // leaves the extra one for the terminator.
    for (size_t i = 0, used = 0; i < count; i += used)
        out = EncodeUtf8(CodePointAt(units, count, i, &used), out);
    *out = '\0';
    return block;
}

char16_t* StringToNewUtf16Block(ManagedStringHeader* string)
{
    if (string == nullptr)
        return nullptr;
    const size_t count = UnitCount(string);
    // The extra unit holds the terminator, so an empty string still gets a block of its own,
    // distinct from the null of a null string.
    auto* block = static_cast<char16_t*>(AllocateOrRaise((count + 1) * sizeof(char16_t)));
    memcpy(block, string->chars, count * sizeof(char16_t));
    block[count] = 0;
    return block;
}

void StringToUtf8Buffer(ManagedStringHeader* string, char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return;
    char* out = buffer;
    if (string != nullptr)
    {
        const char16_t* units = string->chars;
        // A unit never takes less than one byte on average, except within a pair, which takes four
        // for two, so units past this limit could not fit anyway. A 4-byte buffer looks at 3 units
        // at most.
        const size_t count = UnitCount(string) < bufferSize - 1 ? UnitCount(string) : bufferSize - 1;
        const char* end = buffer + bufferSize - 1;  // the last byte is the terminator's
        for (size_t i = 0, used = 0; i < count; i += used)
        {
            // A pair whose low half lies past the unit limit is left out whole rather than split.
            const uint32_t codePoint = CodePointAt(units, count, i, &used);
            // CodePointAt is given `count`, so a pair straddling the limit comes back as a lone
            // high surrogate. The test count < UnitCount(string) keeps the read of units[i + 1]
            // inside the string.
            if (used == 1 && IsHighSurrogate(units[i]) && i + 1 == count && count < UnitCount(string) &&
                IsLowSurrogate(units[i + 1]))
                break;
            // The first character that does not fit ends the copy, even if a shorter one after it
            // would fit; the result is thus a prefix of the string.
            if (static_cast<size_t>(end - out) < Utf8Length(codePoint))
                break;
            out = EncodeUtf8(codePoint, out);
        }
    }
    *out = '\0';
}

ManagedStringHeader* ManagedStringFromUtf8OrNull(const char* text)
{
    return text != nullptr ? NewStringFromUtf8(text) : nullptr;
}

ManagedStringHeader* ManagedStringFromUtf16OrNull(const char16_t* text)
{
    if (text == nullptr)
        return nullptr;
    int64_t length = 0;
    while (text[length] != 0)
        ++length;
    return NewStringFromUtf16(text, length);
}

void FreeMarshalBlock(void* block)
{
    if (block != nullptr)
        MarshalFree(block);
}
} // namespace corvan::vm
