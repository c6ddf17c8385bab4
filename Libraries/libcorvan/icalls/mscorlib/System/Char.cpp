/*
 * Hands out the addresses of the static character tables; nothing is copied or allocated.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Char.h"

namespace corvan::icalls::mscorlib::System
{
// A numeric value takes two steps: the unit selects an entry of the index table, and that entry
// selects the double. The high case tables start at kCaseHighFirst, so U+FF21 is found at index 0,
// not at its own number.
void Char::GetDataTables(const uint8_t** categories, const uint8_t** numericIndexes, const double** numericValues,
                         const uint16_t** lowerCaseLow, const uint16_t** lowerCaseHigh, const uint16_t** upperCaseLow,
                         const uint16_t** upperCaseHigh)
{
    if (categories != nullptr)
        *categories = CharacterTables::s_Categories;
    if (numericIndexes != nullptr)
        *numericIndexes = CharacterTables::s_NumericIndexes;
    if (numericValues != nullptr)
        *numericValues = CharacterTables::s_NumericValues;
    if (lowerCaseLow != nullptr)
        *lowerCaseLow = CharacterTables::s_LowerCaseLow;
    if (lowerCaseHigh != nullptr)
        *lowerCaseHigh = CharacterTables::s_LowerCaseHigh;
    if (upperCaseLow != nullptr)
        *upperCaseLow = CharacterTables::s_UpperCaseLow;
    if (upperCaseHigh != nullptr)
        *upperCaseHigh = CharacterTables::s_UpperCaseHigh;
}
} // namespace corvan::icalls::mscorlib::System
