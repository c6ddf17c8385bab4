// Number text: the standard formats (C, D, E, F, G, N, P, R, X with a precision of at most two digits) and the
// custom formats (0 # . , % ‰ E+0 ; sections, quoted and escaped literals) of integers and binary floating point,
// under a culture's number format.
#pragma once

#include "Managed/mscorlib/System/TextCore.h"

struct System_Globalization_NumberFormatInfo;

namespace corvan::classlib
{
// The number format's texts and settings as the formatter and the parser read them.
struct NumberSymbols
{
    TextView negativeSign, positiveSign;
    TextView numberDecimal, numberGroup, currencyDecimal, currencyGroup, percentDecimal, percentGroup;
    TextView currencySymbol, percentSymbol, perMilleSymbol, nanSymbol, positiveInfinity, negativeInfinity;
    int32_t currencyNegativePattern = 0, currencyPositivePattern = 0;
    int32_t percentNegativePattern = 0, percentPositivePattern = 0, numberNegativePattern = 1;
    int32_t currencyDecimalDigits = 2, numberDecimalDigits = 2, percentDecimalDigits = 2;
    const int32_t* currencyGroupSizeValues = nullptr;
    const int32_t* numberGroupSizeValues = nullptr;
    const int32_t* percentGroupSizeValues = nullptr;
    int32_t currencyGroupSizeCount = 0, numberGroupSizeCount = 0, percentGroupSizeCount = 0;
};

// Null gives the invariant culture's symbols. The reference stays valid until the thread asks for another format's.
const NumberSymbols& SymbolsOf(const System_Globalization_NumberFormatInfo* format);

// `bits` is the width of the integer type (two's complement for "X" of a negative value).
void FormatInteger(TextBuffer& out, int64_t value, int32_t bits, TextView format, const NumberSymbols& symbols);
void FormatUnsigned(TextBuffer& out, uint64_t value, int32_t bits, TextView format, const NumberSymbols& symbols);
// Without a format a double is written as "G15" and a float as "G7"; "R" writes the shortest text that reads back
// to the same bits.
void FormatFloatingPoint(TextBuffer& out, double value, bool single, TextView format, const NumberSymbols& symbols);
// A decimal's 96-bit magnitude (lo, mid, hi) over 10^scale. Without a format every stored digit is written, trailing
// zeros of the scale included ("1.50").
void FormatDecimal(TextBuffer& out, const uint32_t magnitude[3], int32_t scale, bool negative, TextView format,
                   const NumberSymbols& symbols);
} // namespace corvan::classlib
