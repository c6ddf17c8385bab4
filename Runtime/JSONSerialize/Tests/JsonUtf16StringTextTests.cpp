// UTF-16 units printed straight as a JSON string must give exactly what the printer makes of their UTF-8 form: every
// unit below U+0080 at every place of the four-unit blocks, non-ASCII runs, pairs and lone surrogates, and the cut at
// the first NUL.
#include "Runtime/JSONSerialize/JsonTextWriter.h"
#include "Runtime/JSONSerialize/JsonUtf16StringText.h"

#include "Runtime/Foundation/Utilities/Utf8Conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string PrintedUtf16(const std::vector<uint16_t>& units)
{
    std::string out(JsonUtf16StringCapacity(units.size()), '\0');
    out.resize(PrintJsonStringFromUtf16(units.data(), units.size(), out.data()));
    return out;
}

// The printer's text for the same units taken to UTF-8 first, up to the first NUL.
std::string PrintedAsUtf8(const std::vector<uint16_t>& units)
{
    size_t length = 0;
    while (length < units.size() && units[length] != 0)
        ++length;
    std::string utf8(4 * length, '\0');
    size_t bytes = 0;
    ConvertUtf16ToUtf8(units.data(), length, utf8.data(), bytes);
    JsonTextWriter writer(false);
    writer.String(utf8.data(), bytes);
    return std::string(writer.Text(), writer.Size());
}
} // namespace

TEST(JsonUtf16StringText, EveryUnitBelow0x80AtEveryPlaceOfABlockPrintsAsThePrinterPrintsIt)
{
    for (uint16_t unit = 1; unit < 0x80; ++unit)
        for (size_t place = 0; place < 9; ++place)
        {
            std::vector<uint16_t> units(9, 'a');
            units[place] = unit;
            ASSERT_EQ(PrintedUtf16(units), PrintedAsUtf8(units)) << "unit " << unit << " at " << place;
        }
    EXPECT_EQ(PrintedUtf16({'\t', 0x01, 0x1F, '/', 0x7F}), "\"\\t\\u0001\\u001F/\x7F\"");
}

TEST(JsonUtf16StringText, NonAsciiRunsSurrogatesAndTheFirstNulFollowTheUtf8Form)
{
    const std::vector<uint16_t> cases[] = {
        {},
        {0xE9},
        {'a', 'b', 'c', 0x263A, 'd', 'e', 'f', 'g', 'h'},
        {0xD83D, 0xDE00, 'x'},                // a pair
        {'a', 'b', 'c', 0xD83D, 0xDE00},      // a pair right after a block
        {0xD800, 'z'},                        // a lead without its trail
        {0xDC00, 0xD800},                     // a trail, then a lead at the end
        {0xFFFF, 0x80, 0x7FF, 0x800},
        {'a', 'b', 0, 'c', 'd', 'e', 'f', 'g'}, // cut inside a block
        {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}, // cut in the second block's last unit
        {0xE9, 0, 0xE9},                      // cut after a run
        {0},
        {1, 1, 1, 1, 1, 1, 1, 1, 1},          // the widest form: six bytes a unit
    };
    for (const std::vector<uint16_t>& units : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(units));
        EXPECT_EQ(PrintedUtf16(units), PrintedAsUtf8(units));
    }
    EXPECT_EQ(PrintedUtf16({'a', 'b', 0, 'c'}), "\"ab\"");
    EXPECT_EQ(PrintedUtf16({0xD800, 'z'}), "\"\xEF\xBF\xBDz\"");
}
