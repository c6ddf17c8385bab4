// System.String objects: one pointer-free block of header, length and UTF-16 units with an uncounted zero unit.
// Every routine that would make a string of length 0 returns the one shared empty string.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvan::vm
{
struct MetadataRecordFactories;

struct Utf16View
{
    const char16_t* units;
    int32_t count;
};

ManagedStringHeader* NewStringFromUtf16(const char16_t* units, int64_t count);
// Units left for the caller to fill; the terminator is set.
ManagedStringHeader* NewStringOfLength(int64_t count);
ManagedStringHeader* NewStringFromUtf16View(Utf16View view);
// Invalid UTF-8 gives the empty string.
ManagedStringHeader* NewStringFromUtf8Counted(const char* bytes, size_t byteCount);
ManagedStringHeader* NewStringFromUtf8(const char* text);

inline int32_t StringLength(const ManagedStringHeader* string) { return string->length; }
inline char16_t* StringChars(ManagedStringHeader* string) { return string->chars; }
uint32_t StringHash(const ManagedStringHeader* string);
// The string as UTF-8, up to its first zero unit (a lone surrogate is written as its own value); empty for null.
std::string StringToUtf8(const ManagedStringHeader* string);
// The bytes allocated for a string of `count` units: the padded header, the units and the zero unit.
constexpr size_t StringAllocationSize(int64_t count)
{
    return sizeof(ManagedStringHeader) + static_cast<size_t>(count) * sizeof(char16_t) + sizeof(char16_t);
}

// The shared empty string: made once the core library classes exist (or on first use after that), released at
// shutdown.
bool CreateEmptyString();
void ReleaseEmptyString();
ManagedStringHeader* EmptyString();

// String literals for the metadata cache: kept in fixed memory until the cache discards them.
ManagedStringHeader* NewStringLiteral(const char* utf8, uint32_t byteCount);
void DiscardStringLiteral(ManagedStringHeader* string);
// `factories` with the string members set to the two above; start-up combines them with the class builders.
MetadataRecordFactories WithStringLiteralFactories(MetadataRecordFactories factories);
// Installs the literal factories alone (the class and method builders revert to the defaults).
void InstallStringLiteralFactories();
} // namespace corvan::vm
