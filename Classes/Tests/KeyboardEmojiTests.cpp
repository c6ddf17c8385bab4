// The keyboard's emoji refusal: the code points and ranges that refuse a replacement, every composed sequence of it
// looked at, and any UTF-16 taken without reading past its end.
#include "Classes/UI/KeyboardEmoji.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
// The length goes along with the pointer, so a zero unit or a lone surrogate inside the text is
// counted like the rest.
bool Holds(const std::u16string& text)
{
    return ReplacementHoldsEmoji(text.data(), text.size());
}

TEST(KeyboardEmoji, RefusesEmojiAndTakesOtherText)
{
    struct Case
    {
        std::u16string text;
        bool refused;
    };
    // Ranges are pinned by neighbours on both sides of an edge: U+2199 is refused and U+219A
    // taken, U+1F9FF refused and U+1FA00 taken. The keycap mark U+20E3 is refused only behind its
    // base: "1" with it is refused, the mark alone is not, and "1" with U+20E2 is not.
    const Case cases[] = {
        {u"\U0001F600", true},            {u"\u00A9", true},           {u"1\u20E3", true},       {u"#\uFE0F\u20E3", true},
        {u"\u00E9t\u00E9", false},        {u"e\u0301le\u0300ve", false}, {u"plain words 123", false}, {u"", false},
        {u"\U0001D000", true},            {u"\U0001CFFF", false},      {u"\U0001F9FF", true},    {u"\U0001FA00", false},
        {u"\u2194", true},                {u"\u2199", true},           {u"\u219A", false},       {u"\u3299", true},
        {u"\u3298", false},               {u"\u00AE", true},           {u"\u00AA", false},       {u"\u2B55", true},
        {u"\U0001F44D\U0001F3FD", true},  {u"\u0416\u4E2D\u05D0", false}, {u"1\u20E2", false},     {u"\u20E3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Holds(c.text), c.refused) << "case " << (&c - cases);
}

TEST(KeyboardEmoji, EverySequenceIsLookedAt)
{
    // The refused character stands last, behind two accented letters, so an answer taken from the
    // first sequence alone would be wrong.
    EXPECT_TRUE(Holds(u"e\u0301a\u0301o\u2122"));
    EXPECT_TRUE(Holds(u"abc\u0308\u0308 x 7\u20E3"));
    EXPECT_TRUE(Holds(std::u16string(1, char16_t(0xD83D)) + u" abc \U0001F600")) << "a lone surrogate does not hide what follows";
    // Counted in UTF-16 units: "a" with two marks is 3, "b" is 1, and the two emoji (2 each) with
    // the selector and joiner between them are 6, then "c" is 1.
    const std::u16string text = u"a\u0301\u0302b\U0001F600\uFE0F\u200D\U0001F600c";
    std::vector<size_t> lengths;
    // The step reads the length pushed in the same round, so each start is the end of the sequence
    // before it.
    for (size_t at = 0; at < text.size(); at += lengths.back())
        lengths.push_back(ComposedSequenceLength(text.data(), text.size(), at));
    EXPECT_EQ(lengths, (std::vector<size_t>{3, 1, 6, 1})) << "marks stay with their base; a joiner joins";
}

TEST(KeyboardEmoji, UnpairedSurrogatesAreTakenWithoutReadingPastTheEnd)
{
    // The units past the count would make an emoji if they were read.
    const char16_t buffer[] = {u'a', 0xD83D, 0xDE00, u'1', 0x20E3};
    // The count ends on 0xD83D, and the 0xDE00 behind it would complete U+1F600.
    EXPECT_FALSE(ReplacementHoldsEmoji(buffer, 2)) << "a high surrogate at the end";
    // The unit after the digit is 0x20E3, which would turn it into a keycap.
    EXPECT_FALSE(ReplacementHoldsEmoji(buffer + 3, 1)) << "a digit at the end";
    // One more unit in the count and the same buffer holds the whole pair, so the count alone
    // decides.
    EXPECT_TRUE(ReplacementHoldsEmoji(buffer, 3));
    EXPECT_FALSE(Holds(std::u16string(1, char16_t(0xDE00)))) << "a lone low surrogate";
    EXPECT_FALSE(Holds(std::u16string{char16_t(0xD83D), u'x'})) << "a high surrogate before a letter";
    EXPECT_FALSE(Holds(std::u16string{char16_t(0xDE00), char16_t(0xD83D)})) << "a pair in the wrong order";
    // A null pointer answers false even with a count that is not zero.
    EXPECT_FALSE(ReplacementHoldsEmoji(nullptr, 4));
}

// Random UTF-16 from units near every rule: the answer never depends on what lies past the count, and the
// sequences tile the text exactly.
TEST(KeyboardEmoji, RandomUnitsNeverReachPastTheEnd)
{
    const char16_t pool[] = {u'a', u'1', 0x00A9, 0x0301, 0x20E3, 0xFE0F, 0x200D, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xD834, 0x2600, 0x3030, 0xFFFF, 0};
    // The fixed seed gives the same texts in each run, so a failing round can be reached again.
    std::mt19937 random(20261228);
    for (int round = 0; round < 20000; ++round)
    {
        // Lengths run from 0 to 11, so the empty text is tried as well.
        const size_t count = random() % 12;
        std::vector<char16_t> text(count);
        // About one unit in four is any 16-bit value; the others come from the pool, which makes
        // pairs, keycaps and joined marks frequent.
        for (char16_t& unit : text)
            unit = random() % 4 == 0 ? static_cast<char16_t>(random()) : pool[random() % std::size(pool)];
        const bool answer = ReplacementHoldsEmoji(text.data(), count);
        for (const char16_t tail : {char16_t(0xDE00), char16_t(0x20E3), char16_t(0x0301)})
        {
            // The copy gains units just behind the count that could finish a pair, a keycap or a
            // marked letter, yet it is asked with the old count.
            std::vector<char16_t> longer = text;
            longer.push_back(tail);
            longer.push_back(0x20E3);
            ASSERT_EQ(ReplacementHoldsEmoji(longer.data(), count), answer) << "round " << round;
        }
        size_t covered = 0;
        while (covered < count)
        {
            const size_t length = ComposedSequenceLength(text.data(), count, covered);
            // A length of zero would keep this loop going for ever, so it ends the test before it
            // is added.
            ASSERT_GE(length, 1u);
            // With no step past the count, the loop can only end with covered equal to count.
            ASSERT_LE(covered + length, count);
            covered += length;
        }
    }
}
} // namespace
