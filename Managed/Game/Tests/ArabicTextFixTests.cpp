// The Arabic text setters' fix: the marks kept or dropped and the digits Western or Eastern Arabic before the text
// is shaped for display by the game's right-to-left shaping.
#include "Managed/Game/Tests/FrameworkTestSupport.h"
#include "Managed/Game/Tests/GameTestRuntime.h"

#include "Platform/TextShaping/RightToLeftShaping.h"

#include <string>

namespace game_tests
{
namespace
{
ManagedStringHeader* ShapeArabic(ManagedStringHeader* text)
{
    const std::u16string shaped =
        text_shaping::ShapeArabicForDisplay(std::u16string(corvan::vm::StringChars(text), static_cast<size_t>(corvan::vm::StringLength(text))));
    return corvan::vm::NewStringFromUtf16(shaped.data(), static_cast<int64_t>(shaped.size()));
}

std::u16string Units(ManagedStringHeader* text) { return std::u16string(corvan::vm::StringChars(text), static_cast<size_t>(corvan::vm::StringLength(text))); }

class ArabicTextFixTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        EmbedApiAddInternalCall("Game.RightToLeftShaping::ShapeArabic(System.String)", corvan::vm::InternalCallOf<&ShapeArabic>());
    }
};

TEST_F(ArabicTextFixTest, MarksAndDigitsAreAdjustedBeforeTheTextIsShaped)
{
    // "salaam" with a fatha on its first letter, a space and "25"; a superscript alef (U+0670) on the last letter.
    const std::u16string text = u"\u0633\u064E\u0644\u0627\u0645 25 \u0643\u0670";
    struct Case { bool keepDiacritics; bool hinduDigits; std::u16string adjusted; };
    const Case cases[] = {
        {true, true, u"\u0633\u064E\u0644\u0627\u0645 \u0662\u0665 \u0643\u0670"},
        {true, false, text},
        {false, true, u"\u0633\u0644\u0627\u0645 \u0662\u0665 \u0643"},
        {false, false, u"\u0633\u0644\u0627\u0645 25 \u0643"},
    };
    for (const Case& c : cases)
    {
        ManagedStringHeader* fixed =
            Game_ArabicTextFix_Fix(corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size())), c.keepDiacritics, c.hinduDigits, nullptr);
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(Units(fixed), text_shaping::ShapeArabicForDisplay(c.adjusted)) << c.keepDiacritics << c.hinduDigits;
    }
    EXPECT_EQ(Game_ArabicTextFix_Fix(nullptr, true, true, nullptr), nullptr);
    ManagedStringHeader* empty = Game_ArabicTextFix_Fix(corvan::vm::NewStringFromUtf8(""), false, true, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(corvan::vm::StringLength(empty), 0);
}
} // namespace
} // namespace game_tests
