// Text pieces the core library's bodies build messages and names from: views of managed strings, new strings from
// UTF-16 and UTF-8, and class names as the object protocol shows them.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>
#include <string>
#include <string_view>

struct VmClassRecord;

namespace corvan::classlib
{
// Empty for null.
inline std::u16string_view TextOf(const ManagedStringHeader* text)
{
    return text != nullptr ? std::u16string_view(text->chars, static_cast<size_t>(text->length)) : std::u16string_view();
}
ManagedStringHeader* NewText(std::u16string_view text);
// `text` is UTF-8 (messages of the library are ASCII).
std::u16string Widen(std::string_view text);
// "System.Collections.Generic.List`1[System.Int32]": namespace, name, nested types after '+', type arguments.
std::u16string ClassFullName(const VmClassRecord* klass);
// The decimal digits of a 64-bit integer, with '-' before negative ones.
std::u16string DecimalText(int64_t value);
} // namespace corvan::classlib
