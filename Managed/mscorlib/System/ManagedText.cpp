/*
 * Turns UTF-8, numbers and class records into native UTF-16 text, and native UTF-16 into managed
 * strings.
 */
#include "Managed/mscorlib/System/ManagedText.h"

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

namespace corvan::classlib
{
ManagedStringHeader* NewText(std::u16string_view text)
{
    return vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size()));
}

std::u16string Widen(std::string_view text)
{
    // The managed string is only a stepping stone; its characters are copied into the result.
    ManagedStringHeader* wide = vm::NewStringFromUtf8Counted(text.data(), text.size());
    return std::u16string(TextOf(wide));
}

std::u16string ClassFullName(const VmClassRecord* klass)
{
    // A missing class or type yields empty text, not an error.
    if (klass == nullptr || klass->byval_arg == nullptr)
        return std::u16string();
    return Widen(vm::GetTypeName(klass->byval_arg, vm::kTypeNameFormatReflection));
}

std::u16string DecimalText(int64_t value)
{
    const std::string digits = std::to_string(value);
    // Digits and '-' are ASCII, so widening each character is exact.
    return std::u16string(digits.begin(), digits.end());
}
} // namespace corvan::classlib
