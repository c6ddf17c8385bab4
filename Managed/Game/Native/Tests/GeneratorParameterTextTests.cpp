// The parameter set's text form: the committed default set reads, writing and reading give the same values, bad
// texts are refused with the line and the reason, and damaged copies of the default set never crash the reader.
#include "Managed/Game/Native/GeneratorParameterText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace
{
using namespace game_content;

// Binary mode hands the reader the file's bytes as they are, with no translation of line ends on
// any platform.
std::string DefaultText()
{
    std::ifstream in(std::string(velmo_test_paths::TestPath("VELMO_CONTENT_LEVELS")) + "/default.parameters", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The default text with the line of `key` replaced by `line` (removed when empty).
std::string With(const std::string& key, const std::string& line)
{
    // std::getline drops the line end, so each kept line gets a "\n" again below. A replacement
    // may hold a "\n" of its own and then becomes two lines, which is how the repeated key is
    // made.
    std::istringstream in(DefaultText());
    std::string out, current;
    while (std::getline(in, current))
    {
        // rfind with position 0 tests only the start of the line. The " =" after the key keeps a
        // longer key that begins with the same letters from matching.
        if (current.rfind(key + " =", 0) == 0)
            current = line;
        // Blank lines of the default set drop out together with a removed one, so line numbers can
        // differ from the file's. The cases that use this helper therefore look for the reason and
        // not for a line number.
        if (!current.empty())
            out += current + "\n";
    }
    return out;
}

TEST(GeneratorParameterTextTests, TheDefaultSetReadsAndRoundTrips)
{
    GeneratorParameterValues values;
    std::string error;
    ASSERT_TRUE(ReadGeneratorParameters(DefaultText(), values, error)) << error;
    EXPECT_EQ(values.id, 0);
    EXPECT_EQ(values.maxHeight, 7);
    // The comparison is exact: the reader has to give the very float that the literal 0.3f stands
    // for.
    EXPECT_EQ(values.branchChance, 0.3f);
    EXPECT_EQ(values.attemptsPerLevel, 50);
    GeneratorParameterValues again;
    ASSERT_TRUE(ReadGeneratorParameters(WriteGeneratorParameters(values), again, error)) << error;
    // Comparing the two texts covers whatever the writer prints. A value that it left out or
    // rounded would still give equal texts, so the next line compares one value directly.
    EXPECT_EQ(WriteGeneratorParameters(again), WriteGeneratorParameters(values));
    EXPECT_EQ(again.newTileChance, values.newTileChance);
}

TEST(GeneratorParameterTextTests, BadTextsAreRefusedWithTheirReason)
{
    struct Case
    {
        std::string text, error;
    };
    // Several cases lean on numbers of the default set: maxWidth = 8 is refused because maxHeight
    // is 7 there, and minWidth = 6 because maxWidth is smaller. Changing the default set can
    // therefore change which rule a case meets. The last text gives its length, 7, since a plain
    // literal would end at the zero byte.
    const std::vector<Case> cases = {
        {With("maxDepth", ""), "missing maxDepth"},
        {With("maxDepth", "maxDepth = 12\nmaxDepth = 13"), "maxDepth is given twice"},
        {With("maxDepth", "maxDepth"), "expected \"key = value\""},
        {With("maxDepth", "depth = 12"), "unknown key \"depth\""},
        {With("maxDepth", "maxDepth = twelve"), "maxDepth needs a whole number, not \"twelve\""},
        {With("maxDepth", "maxDepth = 12.5"), "maxDepth needs a whole number"},
        {With("maxDepth", "maxDepth = 99999999999"), "maxDepth needs a whole number"},
        {With("maxDepth", "maxDepth = 100000"), "maxDepth must be from 0 to 1024"},
        {With("branchChance", "branchChance = 1.5"), "branchChance must be from 0 to 1"},
        {With("branchChance", "branchChance = nan"), "branchChance needs a decimal number"},
        {With("minWidth", "minWidth = 6"), "minWidth must not be above maxWidth"},
        {With("maxWidth", "maxWidth = 8"), "maxWidth must not be above maxHeight"},
        {With("maxPaths", "maxPaths = 1"), "minPaths must not be above maxPaths"},
        {With("maxExtraBranches", "maxExtraBranches = 0"), "minExtraBranches must not be above maxExtraBranches"},
        {With("attemptsPerLevel", "attemptsPerLevel = 0"), "attemptsPerLevel must be from 1"},
        {With("maxHeight", "maxHeight = 100000"), "maxHeight must be from 1 to 64"},
        {std::string("id = 0\0", 7), "zero byte"},
    };
    for (const Case& c : cases)
    {
        GeneratorParameterValues values;
        // 77 differs from the default set's id of 0, so an id written before the refusal would
        // show.
        values.id = 77;
        std::string error;
        EXPECT_FALSE(ReadGeneratorParameters(c.text, values, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(values.id, 77) << "nothing is written on failure";
    }
    // The line is named.
    GeneratorParameterValues values;
    std::string error;
    EXPECT_FALSE(ReadGeneratorParameters("# a set\n\nid = x\n", values, error));
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
}

// Every truncation and many single-bit flips of the default set: a refusal with a message or a set that passes the
// checks, never a crash or a set outside them.
TEST(GeneratorParameterTextTests, DamagedCopiesAreRefusedOrStayInsideTheLimits)
{
    const std::string text = DefaultText();
    // Both outcomes are fine for a damaged copy; what matters is that a refusal carries a message
    // and an accepted set keeps the limits.
    auto check = [](const std::string& damaged) {
        GeneratorParameterValues values;
        std::string error;
        if (ReadGeneratorParameters(damaged, values, error))
        {
            EXPECT_LE(values.maxWidth, values.maxHeight);
            EXPECT_LE(values.maxDepth, kMaxDepth);
            EXPECT_GE(values.attemptsPerLevel, 1);
        }
        else
            EXPECT_FALSE(error.empty());
    };
    // Takes each proper prefix, from the empty text to the one that lacks just the last byte.
    for (size_t length = 0; length < text.size(); ++length)
        check(text.substr(0, length));
    uint32_t state = 12345;
    for (int i = 0; i < 4000; ++i)
    {
        // The unsigned arithmetic wraps by definition and the start value is fixed, so each run
        // damages the same bits and a failure can be repeated.
        state = state * 1664525u + 1013904223u;
        std::string damaged = text;
        // The bits from the eighth up choose the byte and the lowest three choose the bit in it: a
        // state ending in binary 011 gives the mask 1 << 3, which is 8.
        damaged[(state >> 8) % damaged.size()] ^= char(1u << (state % 8));
        check(damaged);
    }
}
} // namespace
