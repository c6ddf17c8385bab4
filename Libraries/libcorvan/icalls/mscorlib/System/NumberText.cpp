#include "Libraries/libcorvan/icalls/mscorlib/System/NumberText.h"

namespace corvan::icalls::mscorlib::System
{
void NumberText::GetTables(const uint64_t** mantissas, const int32_t** decimalExponents,
                           const char16_t** lowerCaseDigits, const char16_t** upperCaseDigits,
                           const int64_t** powersOfTen, const int32_t** twoDigitCodes)
{
    if (mantissas != nullptr)
        *mantissas = NumberTables::s_Mantissas;
    if (decimalExponents != nullptr)
        *decimalExponents = NumberTables::s_DecimalExponents;
    if (lowerCaseDigits != nullptr)
        *lowerCaseDigits = NumberTables::s_LowerCaseDigits;
    if (upperCaseDigits != nullptr)
        *upperCaseDigits = NumberTables::s_UpperCaseDigits;
    if (powersOfTen != nullptr)
        *powersOfTen = NumberTables::s_PowersOfTen;
    if (twoDigitCodes != nullptr)
        *twoDigitCodes = NumberTables::s_TwoDigitCodes;
}
} // namespace corvan::icalls::mscorlib::System
