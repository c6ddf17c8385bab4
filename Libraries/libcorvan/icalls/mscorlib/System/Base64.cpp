#include "Libraries/libcorvan/icalls/mscorlib/System/Base64.h"

#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
namespace
{
constexpr char16_t kPadding = u'=';
// No unit above 'z' can be part of the alphabet; the first pass rejects them before anything is decoded.
constexpr char16_t kLastAlphabetUnit = u'z';

[[noreturn]] void RaiseFormat(const char* message)
{
    vm::RaiseManagedException(vm::MakeFormatException(message));
}

// The whitespace of the C locale: space, tab, line feed, vertical tab, form feed and carriage return.
bool IsWhitespace(char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// The six-bit value of a unit of the standard alphabet ('=' counts as 0); -1 for any other unit.
int32_t AlphabetValue(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
        return unit - u'A';
    if (unit >= u'a' && unit <= u'z')
        return unit - u'a' + 26;
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0' + 52;
    if (unit == u'+')
        return 62;
    if (unit == u'/')
        return 63;
    if (unit == kPadding)
        return 0;
    return -1;
}
} // namespace

ManagedArrayHeader* Base64::Decode(ManagedStringHeader* text, bool allowWhitespaceOnly)
{
    if (text == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("str"));
    const char16_t* units = vm::StringChars(text);
    const int64_t count = vm::StringLength(text) > 0 ? vm::StringLength(text) : 0;

    int64_t whitespace = 0;
    char16_t lastThree[3] = {0, 0, 0};  // the last non-whitespace units, the latest first
    for (int64_t i = 0; i < count; ++i)
    {
        const char16_t unit = units[i];
        if (unit > kLastAlphabetUnit)
            RaiseFormat("Invalid character found.");
        if (IsWhitespace(unit))
        {
            ++whitespace;
            continue;
        }
        lastThree[2] = lastThree[1];
        lastThree[1] = lastThree[0];
        lastThree[0] = unit;
    }

    if (whitespace == count && allowWhitespaceOnly)
        return vm::NewVectorOf(vm::CoreClasses().byte_class, 0);
    const int64_t significant = count - whitespace;
    if (significant < 1 || significant % 4 != 0)
        RaiseFormat("Invalid length.");
    if (lastThree[2] == kPadding)
        RaiseFormat("Invalid format.");

    int64_t length = significant / 4 * 3;
    if (lastThree[0] == kPadding)
        --length;
    if (lastThree[1] == kPadding)
        --length;
    ManagedArrayHeader* result = vm::NewVectorOf(vm::CoreClasses().byte_class, length);
    auto* bytes = static_cast<uint8_t*>(vm::ArrayFirstElement(result));

    // A '=' in the third or fourth place of any group writes one byte less, and the length above took off one for
    // each of those in the last group: the writes never pass the end.
    int64_t written = 0;
    int64_t position = 0;
    for (int64_t group = 0; group < significant / 4; ++group)
    {
        int32_t values[4];
        char16_t groupUnits[4];
        for (int k = 0; k < 4; ++k)
        {
            while (IsWhitespace(units[position]))
                ++position;
            groupUnits[k] = units[position++];
            values[k] = AlphabetValue(groupUnits[k]);
            if (values[k] < 0)
                RaiseFormat("Invalid character found.");
        }
        bytes[written++] = static_cast<uint8_t>(values[0] << 2 | values[1] >> 4);
        if (groupUnits[2] != kPadding)
            bytes[written++] = static_cast<uint8_t>(values[1] << 4 | values[2] >> 2);
        if (groupUnits[3] != kPadding)
            bytes[written++] = static_cast<uint8_t>(values[2] << 6 | values[3]);
    }
    return result;
}
} // namespace corvan::icalls::mscorlib::System
