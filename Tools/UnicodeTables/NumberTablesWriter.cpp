/*
 * Computes the number formatting tables from scratch, without an input file, and returns them as
 * C++ source text. ScaledPowerOfTwoFor finds the decimal exponent for a binary exponent and
 * divides big integers to get the mantissa. NumberTablesSource calls it for the biased exponents
 * from 0 up to kExponentCount, adds the small digit and power tables, and gives up with an empty
 * string at the first exponent that fails. Floating point serves just as a first guess, which
 * exact comparisons then correct.
 */
#include "Tools/UnicodeTables/NumberTablesWriter.h"

#include "Tools/UnicodeTables/BigUnsigned.h"
#include "Tools/UnicodeTables/GeneratedSource.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace unicodetables
{
namespace
{
constexpr const char* kHeader = "Libraries/libcorvan/icalls/mscorlib/System/NumberText.h";
constexpr const char* kNamespace = "corvan::icalls::mscorlib::System";
constexpr size_t kValuesPerLine = 8;
constexpr size_t kMantissasPerLine = 4;

// The class library's formatter is built against one larger scale at these exponents, whose powers of two lie just
// below a power of ten: their quotients lie just below 0.1.
constexpr int32_t kNextScaleExponents[] = {2,    198,  291,  394,  487,  683,  776,  879,
                                           972,  1168, 1364, 1457, 1560, 1653, 1849, 2045};

// floor(log10(2^twoExponent)), exactly.
int32_t FloorLog10OfPowerOfTwo(int32_t twoExponent)
{
    // The rounded product can land on the wrong side of a whole number, so the two loops settle
    // the result by exact comparison. They end with 10^guess <= 2^twoExponent < 10^(guess+1); for
    // twoExponent 10 the guess is 3, as 1000 <= 1024 < 10000.
    int32_t guess = static_cast<int32_t>(std::floor(twoExponent * 0.30102999566398120));
    while (ComparePowerOfTwoWithPowerOfTen(twoExponent, guess) < 0)
        --guess;
    while (ComparePowerOfTwoWithPowerOfTen(twoExponent, guess + 1) >= 0)
        ++guess;
    return guess;
}

// Writes the character codes of the digits, so '0' becomes 0x0030. The closing null ends the loop
// and is not written, which leaves 16 values for a 16-digit string.
std::vector<std::string> DigitValues(const char* digits)
{
    std::vector<std::string> values;
    for (const char* digit = digits; *digit != '\0'; ++digit)
        values.push_back(HexUnitText(static_cast<uint16_t>(*digit)));
    return values;
}
} // namespace

bool ScaledPowerOfTwoFor(int32_t biasedExponent, ScaledPowerOfTwo* scaled)
{
    // For biased exponent 1075 this gives 2^0 and the decimal exponent 0 + 1 = 1. The quotient is
    // then 2^64 / 10, and the mantissa 1844674407370955161 after the fraction is dropped.
    const int32_t twoExponent = biasedExponent - kUnitExponentBias;
    int32_t tenExponent = FloorLog10OfPowerOfTwo(twoExponent) + 1;
    // At exponent 198 the power is 2^-877, about 0.99 × 10^-264. The usual scale -264 would give a
    // quotient near 0.99; the raised scale -263 gives about 0.099.
    if (std::find(std::begin(kNextScaleExponents), std::end(kNextScaleExponents), biasedExponent) !=
        std::end(kNextScaleExponents))
        ++tenExponent;

    // 2^(a+64) / 10^t with both exponents moved to the side where they are not negative.
    const int32_t twos = twoExponent + 64;
    // A negative exponent on one side becomes a positive one on the other, and clamping at zero
    // comes before the cast so that no negative number turns into a huge unsigned one. For biased
    // exponent 0 the division is 10^323 / 2^1011.
    const BigUnsigned numerator = BigUnsigned::PowerProduct(static_cast<uint32_t>(std::max(twos, 0)),
                                                            static_cast<uint32_t>(std::max(-tenExponent, 0)));
    const BigUnsigned denominator = BigUnsigned::PowerProduct(static_cast<uint32_t>(std::max(-twos, 0)),
                                                              static_cast<uint32_t>(std::max(tenExponent, 0)));
    scaled->decimalExponent = tenExponent;
    return BigUnsigned::Quotient64(numerator, denominator, &scaled->mantissa);
}

std::string NumberTablesSource(metagen::Diagnostics* diagnostics)
{
    std::vector<std::string> mantissas;
    std::vector<std::string> exponents;
    for (int32_t e = 0; e < kExponentCount; ++e)
    {
        ScaledPowerOfTwo scaled{};
        // One failure drops the whole source, because a skipped entry would shift the later ones
        // away from their exponents. The caller recognises the failure by the empty string.
        if (!ScaledPowerOfTwoFor(e, &scaled))
        {
            diagnostics->Error("exponent " + std::to_string(e), "has no 64-bit scaled mantissa");
            return std::string();
        }
        mantissas.push_back(UnsignedText(scaled.mantissa));
        exponents.push_back(DecimalText(scaled.decimalExponent));
    }

    std::vector<std::string> powersOfTen;
    // The end test stands between the append and the multiplication, so 10^18 is stored but not
    // multiplied again, which would overflow int64_t. The table gets 19 entries, 10^0 to 10^18.
    for (int64_t power = 1;; power *= 10)
    {
        powersOfTen.push_back(DecimalText(power));
        if (power == 1000000000000000000LL)  // 10^18, the largest that int64 holds
            break;
    }

    std::vector<std::string> twoDigitCodes;
    // Packs the two decimal digits into one hexadecimal digit each: 42 becomes 4 * 16 + 2 = 66,
    // which is 0x42.
    for (int i = 0; i < 100; ++i)
        twoDigitCodes.push_back(DecimalText((i / 10) * 16 + i % 10));

    std::string text = GeneratedSourceBegin("Scaled powers of two, digits and powers of ten for number formatting.",
                                            kHeader, kNamespace);
    AppendArrayDefinition(&text, "uint64_t", "NumberTables::s_Mantissas", "NumberTables::kExponentCount", mantissas,
                          kMantissasPerLine);
    AppendArrayDefinition(&text, "int32_t", "NumberTables::s_DecimalExponents", "NumberTables::kExponentCount",
                          exponents, kValuesPerLine);
    AppendArrayDefinition(&text, "char16_t", "NumberTables::s_LowerCaseDigits", "NumberTables::kDigitCount",
                          DigitValues("0123456789abcdef"), kValuesPerLine);
    AppendArrayDefinition(&text, "char16_t", "NumberTables::s_UpperCaseDigits", "NumberTables::kDigitCount",
                          DigitValues("0123456789ABCDEF"), kValuesPerLine);
    AppendArrayDefinition(&text, "int64_t", "NumberTables::s_PowersOfTen", "NumberTables::kPowerOfTenCount",
                          powersOfTen, kValuesPerLine);
    AppendArrayDefinition(&text, "int32_t", "NumberTables::s_TwoDigitCodes", "NumberTables::kTwoDigitCodeCount",
                          twoDigitCodes, kValuesPerLine);
    return text + GeneratedSourceEnd(kNamespace);
}
} // namespace unicodetables
