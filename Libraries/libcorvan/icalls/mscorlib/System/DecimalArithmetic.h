// The wide-integer steps behind the decimal calls: a magnitude held in 128 bits (or 192 for a product) with a
// decimal scale, brought back to the 96 bits and the scale range a decimal can hold.
#pragma once

#include "Libraries/libcorvan/icalls/mscorlib/System/Decimal.h"

#include <cstdint>

namespace corvan::icalls::mscorlib::System::DecimalArithmetic
{
using UInt128 = unsigned __int128;

inline constexpr int32_t kMaxScale = 28;
inline constexpr UInt128 kMax96 = (static_cast<UInt128>(1) << 96) - 1;
inline constexpr uint32_t kSignBit = 0x80000000u;
inline constexpr uint32_t kScaleMask = 0x00FF0000u;

struct UnpackedDecimal
{
    UInt128 magnitude;
    int32_t scale; // as stored: 0 to 255, so a malformed value cannot index past a table
    bool negative;
};

UnpackedDecimal Unpack(const DecimalValue& value);
// Stores the value; kDecimalOverflow (and `value` untouched) when the magnitude needs more than 96 bits or the
// scale lies outside 0 to 28.
int32_t Pack(DecimalValue& value, UInt128 magnitude, int32_t scale, bool negative);

uint32_t PowerOfTen32(int32_t exponent);   // 0 to 9
uint32_t PowerOfFive32(int32_t exponent);  // 0 to 9
UInt128 PowerOfTen128(int32_t exponent);   // 0 to 28
inline uint32_t Top32(UInt128 value) { return static_cast<uint32_t>(value >> 96); }
inline uint64_t High64(UInt128 value) { return static_cast<uint64_t>(value >> 64); }
int32_t BitLength(UInt128 value);          // 0 for zero
// Roughly log2 of the value: the magnitude's bit length less floor(scale * log2(10)).
int32_t BitEstimate(UInt128 magnitude, int32_t scale);
// value := value / divisor; answers the remainder.
uint32_t DivideInPlace(UInt128& value, uint32_t divisor);

// Lowers the scale until the magnitude fits 96 bits, each division setting `roundBit` when it dropped half or more;
// then adds the round bit. Overflow when the scale would drop below 0.
int32_t ReduceTo96Bits(UInt128& magnitude, int32_t& scale, bool& roundBit);
// magnitude := magnitude * 10^exponent for exponent -28 to 28 (kDecimalScaleOutOfRange otherwise); dividing
// truncates, multiplying overflows only past 128 bits.
int32_t ScaleByPowerOfTen(UInt128& magnitude, int32_t exponent);
// Turns magnitude / 2^binaryExponent / 10^scale into a decimal magnitude and scale (scale at most 28, rounded half
// away from zero); overflow when no scale of 0 or more holds it in 96 bits.
int32_t RescaleBinaryFraction(UInt128& magnitude, int32_t& scale, int32_t binaryExponent);

// The 192-bit product of two 96-bit magnitudes, least significant word first.
struct Product192
{
    uint64_t words[3];
};
Product192 Multiply96(UInt128 a, UInt128 b);
// Divides a product by powers of ten (truncating) until it fits 128 bits with at least nine decimal digits to spare
// above 96 bits, lowering `scale` by each power.
UInt128 NarrowProduct(Product192 product, int32_t& scale);

// a / b as a 128-bit binary fraction: answers Q and t with Q / 2^t approximating a / b (Q truncated). Both
// magnitudes non-zero and below 2^96.
UInt128 BinaryQuotient(UInt128 dividend, UInt128 divisor, int32_t& binaryExponent);
} // namespace corvan::icalls::mscorlib::System::DecimalArithmetic
