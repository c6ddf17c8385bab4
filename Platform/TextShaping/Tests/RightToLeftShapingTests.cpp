// Arabic words against their presentation forms written out by hand, reversed for left-to-right drawing.
#include "Platform/TextShaping/RightToLeftShaping.h"

#include <gtest/gtest.h>

namespace
{
TEST(RightToLeftShaping, WordsJoinIntoTheirFormsAndAreReversed)
{
    struct Case { std::u16string text, shown; };
    const Case cases[] = {
        // beh alef beh: initial beh, final alef, isolated beh (alef never joins the letter after it).
        {u"\u0628\u0627\u0628", u"\uFE8F\uFE8E\uFE91"},
        // seen lam alef meem: initial seen, the final lam-alef ligature, isolated meem.
        {u"\u0633\u0644\u0627\u0645", u"\uFEE1\uFEFC\uFEB3"},
        // meem reh hah beh alef: initial meem, final reh, initial hah, medial beh, final alef.
        {u"\u0645\u0631\u062D\u0628\u0627", u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        // A lone letter takes its isolated form.
        {u"\u0628", u"\uFE8F"},
        // Digits and Latin letters keep their own order inside the reversed line.
        {u"\u0628\u0627\u0628 12", u"12 \uFE8F\uFE8E\uFE91"},
        {u"ok \u0628", u"\uFE8F ok"},
        // Lines come out in reverse order too.
        {u"\u0628\n\u0628\u0627", u"\uFE8E\uFE91\n\uFE8F"},
        {u"", u""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(text_shaping::ShapeArabicForDisplay(c.text, &error), c.shown) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(error, "");
    }
}

TEST(RightToLeftShaping, SurrogatePairsSurviveTheReversal)
{
    const std::u16string text = u"\u0628\U0001F600";
    EXPECT_EQ(text_shaping::ShapeArabicForDisplay(text), std::u16string(u"\U0001F600\uFE8F"));
}
} // namespace
