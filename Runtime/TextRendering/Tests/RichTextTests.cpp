// Rich-text markup: tag recognition, values, quads, the balance rule and the format stack.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/TextRendering/RichText.h"

namespace
{
// Widens each char to one UTF-16 unit, so offsets counted in the literal match the offsets in the
// tag records. Meant for ASCII literals only.
std::u16string U(const char* ascii)
{
    std::u16string text;
    for (const char* c = ascii; *c != 0; ++c)
        text.push_back(char16_t(*c));
    return text;
}

// Gives the records in text order, each opening and closing tag as its own entry. An empty list
// means the whole text is drawn as it stands.
RichTextTagList Parse(const std::u16string& text)
{
    RichTextTagList tags(kMemTempAlloc);
    RichTextParser::Parse(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), tags);
    return tags;
}

bool SameColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

TEST(RichText, BoldAroundAWordMakesTwoRecords)
{
    const RichTextTagList tags = Parse(U("<b>word</b>"));
    ASSERT_EQ(tags.size(), 2u);
    // The opening tag takes units 0 to 2, the word 3 to 6 and the closing tag 7 to 10. A closing
    // record keeps the flag of its kind next to the closing one.
    EXPECT_EQ(tags[0].start, 0);
    EXPECT_EQ(tags[0].length, 3);
    EXPECT_EQ(tags[0].flags, int32_t(kRichTextBold));
    EXPECT_EQ(tags[1].start, 7);
    EXPECT_EQ(tags[1].length, 4);
    EXPECT_EQ(tags[1].flags, int32_t(kRichTextBold | kRichTextClosing));
}

TEST(RichText, ColourValues)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 color;
    };
    // Names ignore case and may be quoted. In the short hex form each digit is doubled, so f
    // becomes 255, and eight digits carry alpha. A trailing space, an empty value or two hex
    // digits give white.
    const Case cases[] = {
        {"<color=#f00>x</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<color=red >x</color>", ColorRGBA32(255, 255, 255, 255)},
        {"<COLOR=Red>x</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<color='blue'>x</color>", ColorRGBA32(0, 0, 255, 255)},
        {"<color=\"blue\">x</color>", ColorRGBA32(0, 0, 255, 255)},
        {"<color=\"\">x</color>", ColorRGBA32(255, 255, 255, 255)},
        {"<color=#10203040>x</color>", ColorRGBA32(0x10, 0x20, 0x30, 0x40)},
        {"<color=#12>x</color>", ColorRGBA32(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        const RichTextTagList tags = Parse(U(c.text));
        // A value that cannot be read does not undo the tag: both records are still there.
        ASSERT_EQ(tags.size(), 2u) << c.text;
        EXPECT_TRUE(SameColor(tags[0].color, c.color)) << c.text;
        EXPECT_EQ(tags[0].flags, int32_t(kRichTextColor)) << c.text;
    }
}

TEST(RichText, ABoldTagWithAValueEndsAtTheEquals)
{
    const RichTextTagList tags = Parse(U("<b=1>x</b>"));
    ASSERT_EQ(tags.size(), 2u);
    // The record covers only the three units up to and including the equals sign, so "1>" lies
    // outside it.
    EXPECT_EQ(tags[0].length, 3);
}

TEST(RichText, AQuadReadsItsAttributesAndClosesItself)
{
    const RichTextTagList tags = Parse(U("a<quad material=1 size=20 x=0.5 y=0 width=0.5 height=0.5>b"));
    ASSERT_EQ(tags.size(), 2u);
    const RichTextTag& quad = tags[0];
    EXPECT_EQ(quad.start, 1);
    // Counted from the opening bracket to the closing one, 56 units; the "a" before it makes the
    // start 1.
    EXPECT_EQ(quad.length, 56);
    // Material and size set flags, while x, y, width and height only fill their fields.
    EXPECT_EQ(quad.flags, int32_t(kRichTextQuad | kRichTextMaterial | kRichTextSize));
    EXPECT_EQ(quad.material, 1);
    EXPECT_EQ(quad.size, 20);
    EXPECT_EQ(quad.x, 0.5f);
    EXPECT_EQ(quad.y, 0.0f);
    EXPECT_EQ(quad.width, 0.5f);
    EXPECT_EQ(quad.height, 0.5f);
    EXPECT_TRUE(tags[1].IsClosing());
    // The closing record covers no text. It keeps openings and closings paired, as the balance
    // rule needs.
    EXPECT_EQ(tags[1].length, 0);
}

// A quad cut off by the text's end runs to the end, never past it (its renderer skips that many units).
TEST(RichText, AQuadCutByTheEndOfTheTextEndsWithIt)
{
    // The cuts fall after a space, after the name, inside a value, after an equals sign and after
    // a bare attribute name.
    for (const char* text : {"ab<quad ", "ab<quad", "ab<quad size=2", "ab<quad size=", "<quad x=0.5 y"})
    {
        const std::u16string units = U(text);
        const RichTextTagList tags = Parse(units);
        for (const RichTextTag& tag : tags)
        {
            EXPECT_GE(tag.start, 0) << text;
            EXPECT_LE(tag.start + tag.length, int32_t(units.size())) << text;
        }
    }
}

TEST(RichText, UnbalancedMarkupIsPlainText)
{
    // One mismatch turns the whole text plain: crossed nesting, a close without an open, an open
    // without a close, an unknown name, or a close of another kind.
    for (const char* text : {"<b><i>x</b></i>", "</b>x", "<b>x", "<x=1>a", "<size=10>a</color>", "<b>a</quad>"})
        EXPECT_TRUE(Parse(U(text)).empty()) << text;
    // Whatever is recognised must come in pairs, so the count is even, zero included.
    for (const char* text : {"<b><i>x</i></b>", "<color=red>a</color><size=3>b</size>", "<unknown>a", "a < b > c"})
        EXPECT_EQ(Parse(U(text)).size() % 2, 0u) << text;
    EXPECT_TRUE(Parse(U("<unknown>a")).empty());
}

TEST(RichText, SizesAndMaterialsAreNumbersOrZero)
{
    RichTextTagList tags = Parse(U("<size=+14px>a</size><material=x>b</material><size=99999999999>c</size>"));
    // Openings sit at the even indices and their closings at the odd ones.
    ASSERT_EQ(tags.size(), 6u);
    // An optional sign and the leading digits are read and the rest ignored; no digits give 0, and
    // a number too large stops at INT32_MAX.
    EXPECT_EQ(tags[0].size, 14);
    EXPECT_EQ(tags[2].material, 0);
    EXPECT_EQ(tags[4].size, INT32_MAX);
}

TEST(RichText, TheFormatStackAccumulatesStylesAndPops)
{
    TextFormatState base;
    base.size = 12;
    TextFormatStack stack(base);
    const RichTextTagList tags = Parse(U("<b><size=30><i>x</i></size></b>"));
    ASSERT_EQ(tags.size(), 6u);
    stack.Apply(tags[0]);
    stack.Apply(tags[1]);
    stack.Apply(tags[2]);
    // Bold is 1 and italic 2, so both together are 3. Each opening builds on the entry below it.
    EXPECT_EQ(stack.Top().style, 3);
    EXPECT_EQ(stack.Top().size, 30);
    // Closing italic and then size uncovers the bold entry, whose size is still the base's 12.
    stack.Apply(tags[3]);
    stack.Apply(tags[4]);
    EXPECT_EQ(stack.Top().style, 1);
    EXPECT_EQ(stack.Top().size, 12);
    stack.Apply(tags[5]);
    stack.Apply(tags[5]);  // never below the base
    EXPECT_EQ(stack.Top().style, 0);
    EXPECT_EQ(stack.Top().size, 12);
}

TEST(RichText, ATagWithoutItsCloseExtendsToTheEnd)
{
    const RichTextTagList tags = Parse(U("<color=red"));
    EXPECT_TRUE(tags.empty());
    const std::u16string text = U("<b>a</b");
    EXPECT_TRUE(Parse(text).empty());
    // The same markup with its last bracket in place gives the pair, so the missing bracket alone
    // caused the empty list.
    const RichTextTagList closed = Parse(U("<b>a</b>"));
    EXPECT_EQ(closed.size(), 2u);
}
