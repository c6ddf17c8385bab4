// UI text generation: populate on a static and a dynamic font, best fit, overflow, scale and the
// placement in the box.
#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
// Box and WidthAt supply the input: Box gives a request with only its size set, which tests then
// adjust, and WidthAt measures a text unwrapped, so that a test can derive a box from real glyph
// widths.
class NativeTextGeneratorTest : public FontTestBase
{
protected:
    TextGenerationRequest Box(float width, float height)
    {
        TextGenerationRequest request;
        request.width = width;
        request.height = height;
        return request;
    }
    // Lays the text out with a generator of its own, so the one under test keeps no trace of the
    // measurement.
    float WidthAt(Font& font, const char* text, int32_t size)
    {
        NativeTextGenerator probe;
        TextGenerationRequest request = Box(1000, 1000);
        request.fontSize = size;
        // Overflow on both axes keeps the text on one line and switches best fit off, so the size
        // asked for is the size measured.
        request.horizontalOverflow = kTextWrapModeOverflow;
        request.verticalOverflow = kTextWrapModeOverflow;
        // Makes extentsWidth follow the text itself, which is what lets two sizes be compared.
        request.updateBounds = true;
        uint32_t errors = 0;
        EXPECT_TRUE(probe.Populate(core::string(text), &font, request, errors));
        return probe.extentsWidth;
    }
};
}  // namespace

TEST_F(NativeTextGeneratorTest, EmptyTextGivesOneCharacterOneLineFourVertices)
{
    Font* font = NewStaticFont();
    NativeTextGenerator generator;
    // Starts at a value other than 0, so the check below proves that Populate clears it.
    uint32_t errors = 99;
    EXPECT_TRUE(generator.Populate(core::string(""), font, Box(100, 100), errors));
    EXPECT_EQ(errors, 0u);
    // The end of the text counts as a character with its own quad, so even an empty text has one.
    EXPECT_EQ(generator.characters.size(), 1u);
    EXPECT_EQ(generator.lines.size(), 1u);
    EXPECT_EQ(generator.vertices.size(), 4u);
    EXPECT_TRUE(generator.valid);
}

TEST_F(NativeTextGeneratorTest, WithoutAFontNothingChangesButTheFault)
{
    NativeTextGenerator generator;
    uint32_t errors = 0;
    EXPECT_FALSE(generator.Populate(core::string("x"), nullptr, Box(10, 10), errors));
    EXPECT_EQ(errors, uint32_t(kTextGenerationNoFont));
    EXPECT_FALSE(generator.valid);
}

TEST_F(NativeTextGeneratorTest, AStaticFontAskedForAnotherSizeReportsIt)
{
    Font* font = NewStaticFont();
    NativeTextGenerator generator;
    TextGenerationRequest request = Box(100, 100);
    request.fontSize = 14;
    uint32_t errors = 0;
    // The static font has one size, 10. Asking for 14 still succeeds, and the replaced size comes
    // back as a flag in errors.
    EXPECT_TRUE(generator.Populate(core::string("ab"), font, request, errors));
    EXPECT_EQ(errors, uint32_t(kTextGenerationSizeReplaced));
}

TEST_F(NativeTextGeneratorTest, BestFitSettlesOnTheLargestSizeThatFits)
{
    Font* font = LoadDejaVu("DejaVuSans.ttf", 16);
    const float at27 = WidthAt(*font, "Level", 27), at28 = WidthAt(*font, "Level", 28);
    // Equal widths would put the midpoint on both sizes and the box could not tell 27 from 28.
    ASSERT_LT(at27, at28);
    NativeTextGenerator generator;
    // Halfway between the two widths, 27 fits and 28 does not; the height of 200 leaves the width
    // as the only limit.
    TextGenerationRequest request = Box((at27 + at28) / 2.0f, 200);
    request.bestFit = true;
    // The answer 27 lies well inside 10 to 40 and differs from the font size 16, so neither a
    // clamp nor the plain size can produce it.
    request.minSize = 10;
    request.maxSize = 40;
    request.fontSize = 16;
    uint32_t errors = 0;
    EXPECT_TRUE(generator.Populate(core::string("Level"), font, request, errors));
    EXPECT_EQ(generator.laidOutSize, 27);
    // With both overflows best fit is skipped.
    request.horizontalOverflow = kTextWrapModeOverflow;
    request.verticalOverflow = kTextWrapModeOverflow;
    EXPECT_TRUE(generator.Populate(core::string("Level"), font, request, errors));
    EXPECT_EQ(generator.laidOutSize, 16);
}

TEST_F(NativeTextGeneratorTest, ScaleTwoAtSize14LaysOutAt28)
{
    Font* font = LoadDejaVu("DejaVuSans.ttf", 16);
    NativeTextGenerator scaled, plain;
    TextGenerationRequest request = Box(200, 100);
    request.fontSize = 14;
    request.scaleFactor = 2.0f;
    uint32_t errors = 0;
    ASSERT_TRUE(scaled.Populate(core::string("Wo"), font, request, errors));
    request.fontSize = 28;
    request.scaleFactor = 1.0f;
    // The box is doubled along with the size, so both generators work in the same pixel space: 14
    // × 2 = 28 and 200 × 2 = 400.
    request.width = 400;
    request.height = 200;
    ASSERT_TRUE(plain.Populate(core::string("Wo"), font, request, errors));
    EXPECT_EQ(scaled.laidOutSize, 28);
    // Character widths come back in scaled pixels, not divided by the scale again.
    EXPECT_EQ(scaled.characters[0].charWidth, plain.characters[0].charWidth);
    EXPECT_FLOAT_EQ(scaled.extentsWidth, 400.0001f);
}

TEST_F(NativeTextGeneratorTest, OverflowModesDecideWrappingAndDroppedLines)
{
    Font* font = NewStaticFont();
    NativeTextGenerator generator;
    uint32_t errors = 0;
    // Each word is 30 wide and a fourth advance would reach 40, so 35 holds one word per line; a
    // second line would end at 24, past the height of 15.
    TextGenerationRequest request = Box(35, 15);
    ASSERT_TRUE(generator.Populate(core::string("abc def ghi"), font, request, errors));
    EXPECT_EQ(generator.lines.size(), 1u);
    request.verticalOverflow = kTextWrapModeOverflow;
    ASSERT_TRUE(generator.Populate(core::string("abc def ghi"), font, request, errors));
    EXPECT_EQ(generator.lines.size(), 3u);
    // Vertical overflow is still on from the step before; the text now runs on as a single line.
    request.horizontalOverflow = kTextWrapModeOverflow;
    ASSERT_TRUE(generator.Populate(core::string("abc def ghi"), font, request, errors));
    EXPECT_EQ(generator.lines.size(), 1u);
}

TEST_F(NativeTextGeneratorTest, TheAnchorPlacesTheTextInTheBox)
{
    Font* font = NewStaticFont();
    NativeTextGenerator generator;
    uint32_t errors = 0;
    TextGenerationRequest request = Box(100, 100);
    request.anchor = 4;
    ASSERT_TRUE(generator.Populate(core::string("abcd"), font, request, errors));
    // Centred on the origin: 40 wide and one 12-unit line high, y upwards.
    EXPECT_EQ(generator.characters[0].cursorPos.x, -20.0f);
    EXPECT_EQ(generator.characters[0].cursorPos.y, 6.0f);
    request.anchor = 0;
    // Pivot (0, 1) moves the origin to the upper left corner of the box, where the upper left
    // anchor starts the text.
    request.pivotX = 0.0f;
    request.pivotY = 1.0f;
    ASSERT_TRUE(generator.Populate(core::string("abcd"), font, request, errors));
    EXPECT_EQ(generator.characters[0].cursorPos.x, 0.0f);
    EXPECT_EQ(generator.characters[0].cursorPos.y, 0.0f);
    // Vertex 3 is a lower corner of the first glyph, so with y upwards it lies below the origin.
    EXPECT_LT(generator.vertices[3].position.y, 0.0f);
}
