// The value of a number's text in a JSON document: integers by the smallest of int32, uint32, int64 and uint64 that
// holds them, every other number as the correctly rounded double (the parser's own conversion drops an ulp in about one
// case of ten), NaN and the infinities from their words.
#pragma once
#include <cstddef>
#include <cstdint>

struct JsonNumberValue
{
    enum Kind
    {
        kInt,
        kUint,
        kInt64,
        kUint64,
        kDouble,
        // Beyond the largest finite double: the text is refused.
        kTooBig,
    };
    Kind kind = kInt;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    double doubleValue = 0.0;
};

// `text` is one number as the parser accepted it (JSON's grammar or a number word), not NUL-terminated.
JsonNumberValue ReadJsonNumberText(const char* text, size_t length);

// Room PrintJsonDouble needs.
constexpr size_t kJsonDoubleTextRoom = 40;

// Prints a finite double (zero of either sign as 0.0) in the printer's layout (1234.0, 0.001234, 1.5e-7, 1e30) with
// the fewest digits that read back as the same double; returns the bytes written.
size_t PrintJsonDouble(double value, char* out);

// The parser refuses as too big every number whose integer part has more than about 308 digits or whose exponent
// passes 308, whatever the value: `0e400` and `1` followed by 400 zeros and `e-400` among them. Rewrites each such
// number outside strings whose value is finite into its shortest text (no longer: the spare bytes become spaces), in
// place, so that the parser reads the right value. Returns whether it found one.
bool RewriteNumbersTheParserRefuses(char* text);
// Whether `text` may hold such a number (a cheap look at the bytes, strings included).
bool MayHoldNumbersTheParserRefuses(const char* text);
