/*
 * Looks up font faces by family name, bold flag and trait bits, and checks the record that comes
 * back. The first test passes only where the lookup can find the DejaVu Sans family.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/PlayerPlatform/SystemFonts.h"

namespace
{
TEST(SystemFonts, FindsTheFamilysFaceWithTheAskedTraits)
{
    struct Case
    {
        bool bold;
        uint32_t traits;
        const char* style;
    };
    for (const Case& c : {Case{false, 0, "Book"}, Case{true, 0, "Bold"}, Case{false, kFontTraitBold | kFontTraitItalic, "Bold Oblique"},
                          Case{false, kFontTraitItalic, "Oblique"}})
    {
        const SystemFontRecord font = FindSystemFont("DejaVu Sans", c.bold, c.traits);
        EXPECT_EQ(std::string(font.familyName.c_str()), "DejaVu Sans");
        EXPECT_EQ(std::string(font.styleName.c_str()), c.style) << c.traits;
        // Either input can ask for bold: the third case passes false with the bold trait, and the
        // record still says bold.
        EXPECT_EQ(font.bold, c.bold || (c.traits & kFontTraitBold) != 0);
        EXPECT_NE(std::string(font.filePath.c_str()).find("/DejaVuSans"), std::string::npos) << font.filePath.c_str();
    }
}

TEST(SystemFonts, AnUnknownFamilyGivesAnEmptyRecord)
{
    const SystemFontRecord font = FindSystemFont("No Such Family", true, 0);
    EXPECT_TRUE(font.fontName.empty());
    EXPECT_TRUE(font.filePath.empty());
    EXPECT_FALSE(font.bold);
    // A null family name is accepted and treated as unknown.
    EXPECT_FALSE(FindSystemFont(nullptr, false, 0).italic);
}
}
