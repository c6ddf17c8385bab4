// The translation tables' format check against the class library's composite format.
#include "Managed/Game/Native/TranslationFormat.h"

#include <gtest/gtest.h>

namespace
{
TEST(TranslationFormat, AcceptsWhatTheGameCanShowAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        bool accepted;
        const char* problem;  // a part of the refusal
    };
    // In "{0:{{}}}" the doubled braces belong to the item's format and the last brace closes the
    // item. "{1000000}" has digits but reaches the number limit, so it fails as if no number stood
    // there.
    const Case cases[] = {
        {"", true, ""},
        {"Level {0}", true, ""},
        {"{0} / {0,5} / {0,-3:D2} / {0 :x}", true, ""},
        {"{{0}} and }} and {{", true, ""},
        {"{0:{{}}}", true, ""},
        {"Level {0", false, "not closed"},
        {"{1}", false, "{1}, which the game never gives"},
        {"{0}{2}", false, "{2}"},
        {"Level }", false, "closes no format item"},
        {"{", false, "not followed by an argument number"},
        {"{x}", false, "not followed by an argument number"},
        {"{ 0}", false, "not followed by an argument number"},
        {"{0,}", false, "alignment"},
        {"{0:abc", false, "format that is not closed"},
        {"{0:a{b}", false, "format that is not closed"},
        {"{1000000}", false, "not followed by an argument number"},
    };
    for (const Case& c : cases)
    {
        std::string problem;
        EXPECT_EQ(game::IsTranslationFormat(std::string_view(c.text), &problem), c.accepted) << c.text;
        // An empty expected part is found in any string, so for accepted texts this line adds no
        // condition.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
        std::u16string wide;
        // Widening byte by byte is right only because the case texts are ASCII; other characters
        // would need a real UTF-8 conversion.
        for (const char* p = c.text; *p != 0; ++p)
            wide.push_back(static_cast<char16_t>(*p));
        // The null pointer also covers callers that want no message.
        EXPECT_EQ(game::IsTranslationFormat(std::u16string_view(wide), nullptr), c.accepted) << c.text;
    }
}
} // namespace
