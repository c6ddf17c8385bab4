// A style's narrowest and widest content widths, which automatic layout sizes wrapped text between: the fixed width,
// the one-line text width (at most 32 pixels narrowest when the style wraps), images beside, above or alone, and the
// padding on both.
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleWidthRange.h"

namespace
{
// 6 pixels a unit on one line; every image 20 x 12.
class FixedAdvanceRenderer final : public GuiStyleRenderer
{
public:
    Texture* ResolveTexture(int32_t) override { return nullptr; }
    // The size does not depend on the id, so the null texture above does not matter.
    Vector2f ImageSize(int32_t) override { return Vector2f(20.0f, 12.0f); }
    // Ignores the width limit, so a text is always one line: ten units give 60 and three give 18.
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float) override { return Vector2f(6.0f * float(content.text.size()), 10.0f); }
    float LineHeight(const GUIStyle&) override { return 10.0f; }
    void DrawTexture(const GuiRect&, Texture*, const ColorRGBAf&, const GUITextureBorders&) override {}
    void DrawText(const GuiRect&, const GUIStyle&, const GuiContent&, const ColorRGBAf&) override {}
    void SetClipRect(const GuiRect&) override {}
};

TEST(GUIStyleWidthRangeTest, TheRangeFollowsFixedWidthWrappingImagePositionAndPadding)
{
    // One row is one style and content with its expected range. Image positions run 0 beside, 1
    // above, 2 image only and 3 text only, and a fixed width of 0 means none.
    struct Case
    {
        const char* what;
        const char16_t* text;
        bool image;
        int32_t imagePosition;
        bool wordWrap;
        float fixedWidth;
        int32_t paddingLeft, paddingRight;
        float min, max;
    } const kCases[] = {
        {"one line, no wrap", u"abcdefghij", false, 0, false, 0, 0, 0, 60, 60},
        {"wrapping: at most 32 narrowest", u"abcdefghij", false, 0, true, 0, 0, 0, 32, 60},
        {"wrapping a text narrower than 32", u"abc", false, 0, true, 0, 0, 0, 18, 18},
        {"padding on both", u"abcdefghij", false, 0, true, 0, 3, 5, 40, 68},
        {"a fixed width is both, padding not added", u"abcdefghij", false, 0, true, 50, 3, 5, 50, 50},
        {"an image beside the text adds its width", u"abc", true, 0, false, 0, 0, 0, 38, 38},
        {"an image above the text sets a floor", u"abc", true, 1, false, 0, 0, 0, 20, 20},
        {"an image above a wider text", u"abcdefghij", true, 1, true, 0, 0, 0, 32, 60},
        {"an image alone", u"abcdefghij", true, 2, true, 0, 1, 1, 22, 22},
        {"text only ignores the image", u"abc", true, 3, false, 0, 0, 0, 18, 18},
        {"no text and no image: the padding", u"", false, 0, true, 0, 2, 2, 4, 4},
    };
    FixedAdvanceRenderer renderer;
    // Registers a local object globally, so it has to be taken out again before the test returns.
    SetGuiStyleRenderer(&renderer);
    for (const Case& c : kCases)
    {
        GUIStyle style;
        style.wordWrap = c.wordWrap;
        style.imagePosition = c.imagePosition;
        style.fixedWidth = c.fixedWidth;
        style.padding.left = c.paddingLeft;
        style.padding.right = c.paddingRight;
        GuiContent content;
        for (const char16_t* unit = c.text; *unit != 0; ++unit)
            content.text.push_back(uint16_t(*unit));
        // Zero means no image; the renderer gives the same size for any other id.
        content.image = c.image ? 7 : 0;
        // For the padded wrapping row the text is 60 wide, so the narrowest is 32 + 3 + 5 = 40 and
        // the widest 60 + 3 + 5 = 68. An image beside "abc" gives 20 + 18 = 38, while one above it
        // gives the larger of the two, 20.
        const GuiWidthRange range = CalcStyleWidthRange(style, content);
        // Exact comparison works because all the widths are small whole numbers, which a float
        // holds exactly.
        EXPECT_EQ(range.min, c.min) << c.what;
        EXPECT_EQ(range.max, c.max) << c.what;
    }
    SetGuiStyleRenderer(nullptr);
}
} // namespace
