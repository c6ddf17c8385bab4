/*
 * Turns a parsed JSON node into one integer, floating-point, text or bool value. The functions
 * share no state: each tests the node's kind in a fixed order and takes the first match, which
 * decides the result for a number that fits several kinds. Text bound for integers goes through
 * one saturating decimal parser. Only the 64-bit read can refuse a node, returning false with the
 * caller's bits untouched.
 */
#include "Runtime/JSONSerialize/JsonScalarRead.h"

#include "Runtime/Foundation/Utilities/StringConversion.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// The leading decimal integer of the text (spaces, a sign, digits), saturated to 64 bits; 0 when there is none.
int64_t LeadingInteger(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    uint64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        // Tested before the multiplication, which could otherwise wrap. Text 9223372036854775807
        // passes exactly; in -9223372036854775808 the last digit 8 fails the test, the magnitude
        // becomes 2^63 and the result is still the exact minimum.
        if (magnitude > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - digit) / 10)
        {
            magnitude = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// A number outside the integer range: its fraction dropped, NaN and negatives 0, 2^32 and above 4294967295.
uint32_t DoubleToUInt32(double value)
{
    // The negated comparison also catches NaN, for which every ordering test is false; casting NaN
    // or an out-of-range double to an integer is undefined.
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967296.0)
        return 4294967295u;
    return static_cast<uint32_t>(value);
}

} // namespace

// A signed result travels as its 32-bit pattern: -1 returns 4294967295, which the caller's cast to
// a 16-bit signed field turns back into -1.
uint32_t JsonReadInteger32(const JsonValue& node, bool isSigned, uint32_t metaFlags, bool isByte)
{
    if (node.IsNumber())
    {
        if (isSigned ? node.IsInt() : node.IsUint())
            return isSigned ? static_cast<uint32_t>(node.GetInt()) : node.GetUint();
        return DoubleToUInt32(node.GetDouble());
    }
    // Text saturates at 64 bits only, and the cast then keeps the low 32: 4294967297 gives 1.
    if (node.IsString())
        return static_cast<uint32_t>(LeadingInteger(node.GetString()));
    if (node.IsBool() && isByte && (metaFlags & kJsonMetaBoolInByte) != 0)
        return node.GetBool() ? 1u : 0u;
    return 0;
}

bool JsonReadInteger64(const JsonValue& node, uint32_t metaFlags, uint64_t& bits)
{
    if ((metaFlags & kJsonMetaHex64) != 0 && !node.IsNumber())
    {
        // Exactly 16 hex digits, two per byte in memory order; anything else leaves the value.
        if (!node.IsString() || node.GetStringLength() != 16)
            return false;
        const char* text = node.GetString();
        for (int i = 0; i < 16; ++i)
            if (!isxdigit(static_cast<unsigned char>(text[i])))
                return false;
        uint8_t bytes[8];
        HexToBytes(text, 8, bytes);
        memcpy(&bits, bytes, sizeof(bits));
        return true;
    }
    if (node.IsInt64())
        bits = static_cast<uint64_t>(node.GetInt64());
    else if (node.IsUint64())
        bits = node.GetUint64();
    else if (node.IsNumber())
    {
        // NaN is 0; other numbers are clamped to the signed range and cut.
        const double value = node.GetDouble();
        // 2^63 is exact as a double while the int64_t maximum is not, so testing with >= against
        // it keeps the last cast within range.
        if (std::isnan(value))
            bits = 0;
        else if (value >= 9223372036854775808.0)
            bits = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        else if (value <= -9223372036854775808.0)
            bits = static_cast<uint64_t>(std::numeric_limits<int64_t>::min());
        else
            bits = static_cast<uint64_t>(static_cast<int64_t>(value));
    }
    else if (node.IsString())
        bits = static_cast<uint64_t>(LeadingInteger(node.GetString()));
    else
        bits = 0;
    return true;
}

double JsonReadDouble(const JsonValue& node)
{
    if (node.IsNumber())
        return node.GetDouble();
    if (node.IsString())
        return StringToFloat(node.GetString());
    return 0.0;
}

void JsonReadText(const JsonValue& node, core::string& text)
{
    // Holds the longest %f text: the largest finite double takes 309 digits, a point, six decimals
    // and perhaps a sign.
    char buffer[512];
    if (node.IsString())
    {
        text.assign(node.GetString());
        return;
    }
    // The integer tests come before IsNumber, which also holds for integers: 5 prints as 5,
    // whereas %f would give 5.000000.
    if (node.IsInt())
        snprintf(buffer, sizeof(buffer), "%i", node.GetInt());
    else if (node.IsUint())
        snprintf(buffer, sizeof(buffer), "%u", node.GetUint());
    else if (node.IsInt64())
        snprintf(buffer, sizeof(buffer), "%lli", static_cast<long long>(node.GetInt64()));
    else if (node.IsUint64())
        snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(node.GetUint64()));
    else if (node.IsNumber())
        snprintf(buffer, sizeof(buffer), "%f", node.GetDouble());
    else if (node.IsBool())
        snprintf(buffer, sizeof(buffer), "%s", node.GetBool() ? "true" : "false");
    else
        buffer[0] = 0;
    text.assign(buffer);
}

bool JsonReadBool(const JsonValue& node)
{
    if (node.IsBool())
        return node.GetBool();
    // NaN differs from zero, so it reads as true.
    if (node.IsNumber())
        return node.GetDouble() != 0.0;
    if (node.IsString())
        return strcasecmp(node.GetString(), "true") == 0;
    return false;
}
