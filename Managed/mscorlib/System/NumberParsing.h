// Reading numbers from text under System.Globalization.NumberStyles and a culture's number format.
#pragma once

#include "Managed/mscorlib/System/NumberFormatting.h"

namespace corvan::classlib
{
enum class ParseStatus
{
    kOk,
    kFormat,    // not a number of the styles
    kOverflow,  // a number, outside the type's range
};

// Raises ArgumentException ("style") for bits outside NumberStyles, or a hexadecimal style mixed with others
// (`floatingPoint`: any hexadecimal style).
void CheckNumberStyles(int32_t styles, bool floatingPoint);

// Integers of the range [-negativeLimit, positiveLimit] (magnitudes); hexadecimal texts are the type's `bits` wide
// two's complement.
ParseStatus ParseInteger(TextView text, int32_t styles, const NumberSymbols& symbols, uint64_t positiveLimit,
                         uint64_t negativeLimit, int32_t bits, uint64_t* magnitude, bool* negative);
// A double, correctly rounded; a magnitude past the type's largest finite value (`single`: float's) is kOverflow.
ParseStatus ParseFloatingPoint(TextView text, int32_t styles, const NumberSymbols& symbols, bool single, double* value);
// A number text as decimal digits with `integerDigits` of them before the point (the digits padded with zeros so that
// 0 <= integerDigits <= digits length), for the decimal conversion. kOverflow when the point lies past 29 digits.
struct DecimalText
{
    TextBuffer digits;
    int32_t integerDigits = 0;
    int32_t scale = 0;  // the digits the text writes after the point (a zero value keeps them: "0.000")
    bool negative = false;
};
ParseStatus ParseDecimalText(TextView text, int32_t styles, const NumberSymbols& symbols, DecimalText* result);
} // namespace corvan::classlib
