// Comparison and search of UTF-16 texts under the System.StringComparison kinds, shared by String, CompareInfo and
// StringBuilder.
#pragma once

#include "Managed/mscorlib/System/TextCore.h"

struct System_Globalization_CultureInfo;

namespace corvan::classlib
{
enum StringComparison : int32_t
{
    kCurrentCulture,
    kCurrentCultureIgnoreCase,
    kInvariantCulture,
    kInvariantCultureIgnoreCase,
    kOrdinal,
    kOrdinalIgnoreCase
};

// Raises System.ArgumentException ("comparisonType") for a value outside the enumeration.
void CheckComparison(int32_t comparison);
inline bool IgnoresCase(int32_t comparison) { return comparison == kCurrentCultureIgnoreCase ||
                                                     comparison == kInvariantCultureIgnoreCase ||
                                                     comparison == kOrdinalIgnoreCase; }

// Unit 1 - unit 2 at the first difference; a prefix is the smaller (length difference).
int32_t CompareOrdinal(TextView a, TextView b);
// The same over upper-cased units.
int32_t CompareOrdinalIgnoreCase(TextView a, TextView b);
// The cultures' order: letters compared without case first, then at the first case difference the lower-case
// letter first; -1, 0 or 1. `turkish` maps the dotted and dotless i the Turkish way.
int32_t CompareLinguistic(TextView a, TextView b, bool ignoreCase, bool turkish);
// By kind; -1, 0, 1 for the culture kinds, the unit difference for the ordinal ones.
int32_t CompareTexts(TextView a, TextView b, int32_t comparison);
// Null before everything; two nulls equal.
int32_t CompareStrings(const ManagedStringHeader* a, const ManagedStringHeader* b, int32_t comparison);

bool EqualTexts(TextView a, TextView b, int32_t comparison);
// The first (or last) position of `value` inside [start, start + count) of `text`; -1 when absent.
int32_t FindText(TextView text, int32_t start, int32_t count, TextView value, bool ignoreCase);
int32_t FindTextLast(TextView text, int32_t start, int32_t count, TextView value, bool ignoreCase);

// The current thread's culture applies Turkish casing ("tr", "az").
bool CurrentCultureIsTurkish();
bool CultureIsTurkish(System_Globalization_CultureInfo* culture);
} // namespace corvan::classlib
