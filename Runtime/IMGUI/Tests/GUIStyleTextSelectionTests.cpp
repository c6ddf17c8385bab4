// A style's editing marks drawn into a recording renderer over a fixed-advance layout (7 pixels a unit, lines of 10
// pixels split at line feeds): the caret, one- and several-line selections, the composition underline, and nothing
// without keyboard focus or with the GUI disabled.
#include <gtest/gtest.h>
#include "Runtime/IMGUI/Tests/GuiStatesFixture.h"
#include <string>
#include <vector>
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleTextSelection.h"

namespace
{
Texture* const kWhite = reinterpret_cast<Texture*>(uintptr_t(7));

class MarkRenderer final : public GuiStyleRenderer
{
public:
    struct Fill
    {
        GuiRect rect;
        ColorRGBAf color;
    };
    Texture* ResolveTexture(int32_t) override { return nullptr; }
    Vector2f ImageSize(int32_t) override { return Vector2f(); }
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float) override { return Vector2f(7.0f * float(content.text.size()), 10.0f); }
    float LineHeight(const GUIStyle&) override { return 10.0f; }
    void DrawTexture(const GuiRect& rect, Texture* texture, const ColorRGBAf& color, const GUITextureBorders&) override
    {
        if (texture == kWhite)
            fills.push_back(Fill{rect, color});
    }
    void DrawText(const GuiRect&, const GUIStyle&, const GuiContent&, const ColorRGBAf&) override { ++texts; }
    void SetClipRect(const GuiRect&) override {}
    Vector2f CursorPosition(const GUIStyle&, const GuiContent& content, const GuiRect& padded, int32_t index) override
    {
        int line = 0, column = 0;
        for (int32_t i = 0; i < index; ++i)
            if (content.text[size_t(i)] == u'\n')
            {
                ++line;
                column = 0;
            }
            else
                ++column;
        return Vector2f(padded.x + 7.0f * float(column), padded.y + 10.0f * float(line));
    }
    Texture* WhiteTexture() override { return kWhite; }

    std::vector<Fill> fills;
    int texts = 0;
};

GuiContent SelectionContent(const char16_t* text)
{
    GuiContent content;
    for (const char16_t* c = text; *c != 0; ++c)
        content.text.push_back(*c);
    return content;
}

void ExpectRect(const GuiRect& r, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, width);
    EXPECT_FLOAT_EQ(r.height, height);
}

class GUIStyleTextSelectionTest : public GuiStatesFixture
{
protected:
    void SetUp() override
    {
        GuiStatesFixture::SetUp();
        SetGuiStyleRenderer(&renderer);
        style.padding = RectOffset{2, 2, 1, 1};
        state->clipStack.visibleRect = GuiRect{0, 0, 1000, 1000};
    }
    void TearDown() override
    {
        SetGuiStyleRenderer(nullptr);
        GuiStatesFixture::TearDown();
    }
    void Draw(const GuiRect& rect, const char16_t* text, int32_t first, int32_t last, bool focus = true, bool composition = false)
    {
        DrawStyleWithTextSelection(style, *state, rect, SelectionContent(text), false, false, false, focus, composition, first, last, caret, selection);
    }

    MarkRenderer renderer;
    GUIStyle style;
    ColorRGBAf caret{1, 0, 0, 1}, selection{0, 0, 1, 0.5f};
};

TEST_F(GUIStyleTextSelectionTest, EqualIndicesDrawACaretOnePixelWideBeforeTheText)
{
    state->color = ColorRGBAf(1, 1, 1, 0.5f);
    Draw(GuiRect{10, 20, 200, 12}, u"hello", 2, 2);
    ASSERT_EQ(renderer.fills.size(), 1u);
    ExpectRect(renderer.fills[0].rect, 12 + 14, 21, 1, 10);
    EXPECT_FLOAT_EQ(renderer.fills[0].color.r, 1.0f);
    EXPECT_FLOAT_EQ(renderer.fills[0].color.a, 0.5f) << "the caret colour times the GUI colour";
    EXPECT_EQ(renderer.texts, 1) << "the text is drawn over the marks";
}

// "abcd" in a rect whose padded width is exactly its 28 pixels: the caret after it would stand on the rect's right
// edge and is drawn one pixel inside.
TEST_F(GUIStyleTextSelectionTest, ACaretAtTheEndOfAFullRectStaysInsideItsRightEdge)
{
    style.padding = RectOffset{};
    Draw(GuiRect{0, 0, 28, 10}, u"abcd", 4, 4);
    ASSERT_EQ(renderer.fills.size(), 1u);
    ExpectRect(renderer.fills[0].rect, 27, 0, 1, 10);
    renderer.fills.clear();
    Draw(GuiRect{0, 0, 28, 10}, u"abcd", 9, 9);
    ASSERT_EQ(renderer.fills.size(), 1u) << "an index past the text is held to its end";
    ExpectRect(renderer.fills[0].rect, 27, 0, 1, 10);
}

TEST_F(GUIStyleTextSelectionTest, SelectionsFillOneRectOnALineAndThreeOverSeveral)
{
    Draw(GuiRect{0, 0, 100, 40}, u"hello", 4, 1);
    ASSERT_EQ(renderer.fills.size(), 1u);
    ExpectRect(renderer.fills[0].rect, 2 + 7, 1, 21 + 1, 10);
    EXPECT_FLOAT_EQ(renderer.fills[0].color.b, 1.0f);

    renderer.fills.clear();
    // From "b" of the first line to after "x" of the third: first line to the padded right edge (98), the second
    // line as a block of the padded width, the third line from the padded left edge.
    Draw(GuiRect{0, 0, 100, 40}, u"ab\ncd\nxy", 1, 7);
    ASSERT_EQ(renderer.fills.size(), 3u);
    ExpectRect(renderer.fills[0].rect, 9, 1, 98 - 9, 10);
    ExpectRect(renderer.fills[1].rect, 2, 11, 96, 10);
    ExpectRect(renderer.fills[2].rect, 2, 21, 7 + 1, 10);
}

TEST_F(GUIStyleTextSelectionTest, ACompositionIsUnderlinedWithTheCaretAtItsEnd)
{
    Draw(GuiRect{0, 0, 100, 20}, u"abcde", 1, 3, true, true);
    ASSERT_EQ(renderer.fills.size(), 2u);
    // Thickness max(0.03 x 10, 1) = 1 at 0.95 x 10 - 1 below the line's top.
    ExpectRect(renderer.fills[0].rect, 9, 1 + 8.5f, 14, 1);
    ExpectRect(renderer.fills[1].rect, 2 + 21, 1, 1, 10);
}

TEST_F(GUIStyleTextSelectionTest, NoMarksWithoutKeyboardFocusOrWithTheGUIDisabled)
{
    Draw(GuiRect{0, 0, 100, 20}, u"abc", 0, 2, false);
    EXPECT_TRUE(renderer.fills.empty());
    state->enabled = 0;
    Draw(GuiRect{0, 0, 100, 20}, u"abc", 0, 2, true);
    DrawStyleCaret(style, *state, GuiRect{0, 0, 100, 20}, SelectionContent(u"abc"), 1, caret);
    EXPECT_TRUE(renderer.fills.empty());
    EXPECT_EQ(renderer.texts, 2) << "the text is still drawn";
    state->enabled = 1;
    DrawStyleCaret(style, *state, GuiRect{0, 0, 100, 20}, SelectionContent(u""), -3, caret);
    ASSERT_EQ(renderer.fills.size(), 1u) << "an empty text's caret at its start";
    ExpectRect(renderer.fills[0].rect, 2, 1, 1, 10);
}
} // namespace
