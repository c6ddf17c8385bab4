// The tests' scene's text label and its UI text, drawn by the player: the built-in font's glyphs, rendered here by
// FreeType from the same face at the same size and load flags and placed by their own metrics, must appear on the
// screenshot with the coverage FreeType gives them, and what lies behind them must show between the glyphs.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Platform/EGL/PngReadback.h"
#include "Runtime/TextRendering/FontFreeType.h"
#include "Tools/ContentBuilder/BuiltinFont.h"

namespace
{
// Where the scene puts the label: its text and size, the screen point of its upper left corner (from the top left of
// the 256-pixel screen, one pixel a layout unit; the top is placed so that the baseline, the face's unrounded ascent
// below it, falls on a pixel edge), and the colours of the text and of the quad behind it.
constexpr const char kLabel[] = "Arial";
constexpr int kLabelSize = 32;
constexpr int kLabelLeft = 40;
constexpr float kLabelTop = 120.296875f;
constexpr float kText[3] = {1.0f, 1.0f, 1.0f};
constexpr float kQuad[3] = {0.2f, 0.4f, 1.0f};

// Where the scene puts its UI text: white "Tg" at 32 pixels in a rectangle whose upper left corner is at (196, 170),
// over the main camera's clear colour. The UI's layout is pixel-correct: its first baseline lies the face's ascent,
// rounded to a whole pixel, below the rectangle's top.
constexpr const char kUiText[] = "Tg";
constexpr int kUiTextSize = 32;
constexpr int kUiTextLeft = 196;
constexpr int kUiTextTop = 170;
constexpr float kClearColour[3] = {0.1f, 0.1f, 0.15f};

// The face's ascent at the built-in font's own size, scaled to the text's size, as the layout takes it.
float ScaledAscent(FT_Face face, int size)
{
    FT_Set_Pixel_Sizes(face, 0, kBuiltinFontSize);
    return float(face->ascender) * float(face->size->metrics.y_ppem) / float(face->units_per_EM) * float(size) / float(kBuiltinFontSize);
}

// The expected coverage of every screen pixel: each glyph's FreeType bitmap at its pen position on the baseline.
struct ExpectedGlyphs
{
    std::vector<float> coverage = std::vector<float>(256 * 256, 0.0f);
    int left = 256, right = 0, top = 256, bottom = 0;
    std::string error;

    // baselineBelowTop: the first baseline's distance below `top` from the face's scaled ascent; a baseline off a
    // pixel edge is an error.
    template <typename BaselineRule>
    bool Build(const char* text, int size, int penStart, float textTop, BaselineRule baselineBelowTop)
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kBuiltinFontFile, 0, &face) != 0)
        {
            error = "FreeType cannot open " + std::string(kBuiltinFontFile);
            return false;
        }
        const float baselineAt = textTop + baselineBelowTop(ScaledAscent(face, size));
        if (std::floor(baselineAt) != baselineAt)
        {
            error = "the baseline is not on a pixel edge: " + std::to_string(baselineAt);
            return false;
        }
        const int baseline = int(baselineAt);
        FT_Set_Char_Size(face, 0, size * 64, 72, 72);
        int pen = penStart;
        for (const char* c = text; *c != '\0'; ++c)
        {
            if (FT_Load_Char(face, FT_ULong(*c), FT_LOAD_RENDER | GetLoadFlagsForRenderingMode(0)) != 0)
            {
                // Appended in place: GCC 12 at -O1 takes a temporary's concatenation for an overflowing copy.
                error = std::string("FreeType cannot render '").append(1, *c).append("'");
                break;
            }
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column)
                {
                    const int x = pen + slot->bitmap_left + int(column), y = baseline - slot->bitmap_top + int(row);
                    if (x < 0 || y < 0 || x >= 256 || y >= 256)
                        continue;
                    const float a = float(bitmap.buffer[row * unsigned(bitmap.pitch) + column]) / 255.0f;
                    coverage[size_t(y * 256 + x)] = a;
                    if (a > 0.0f)
                    {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y + 1);
                    }
                }
            pen += int(std::floor(float(slot->metrics.horiAdvance) / 64.0f + 0.5f));
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return error.empty();
    }
};

// Runs the player on the tests' bundle for three frames and reads its 256-pixel screenshot.
bool ShootTestScene(const char* name, dynamic_array<uint8_t>& pixels)
{
    char pattern[] = "/tmp/velmo-text-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string shot = folder + "/" + name + ".png";
    const std::string command = std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH + " --frames 3 --screen 256x256@1 --screenshot " +
                                shot + " > " + folder + "/out.txt 2>&1";
    uint32_t w = 0, h = 0;
    const bool taken = std::system(command.c_str()) == 0 && ReadPngRGBA(shot.c_str(), &w, &h, pixels) && w == 256u && h == 256u;
    std::filesystem::remove_all(folder);
    return taken;
}

// Every pixel of the glyphs' box, two pixels around it too: the text's colour over the background by FreeType's
// coverage; where it gives none (between the glyphs and around them) the background shows unchanged. Answers the
// pixels fully inked.
int CompareGlyphs(const ExpectedGlyphs& expected, const dynamic_array<uint8_t>& pixels, const float text[3], const float background[3])
{
    int inked = 0, mismatches = 0;
    for (int y = expected.top - 2; y < expected.bottom + 2; ++y)
        for (int x = expected.left - 2; x < expected.right + 2 && mismatches < 10; ++x)
        {
            const float a = expected.coverage[size_t(y * 256 + x)];
            inked += a > 0.9f ? 1 : 0;
            const uint8_t* p = &pixels[size_t((y * 256 + x) * 4)];
            for (int c = 0; c < 3; ++c)
            {
                const float want = (text[c] * a + background[c] * (1.0f - a)) * 255.0f;
                // Sampling the font texture texel for texel, the only differences are 8-bit rounding.
                if (std::fabs(float(p[c]) - want) > 3.0f)
                {
                    ++mismatches;
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(p[c]) << " vs " << want << " (coverage " << a << ")";
                }
            }
        }
    return inked;
}
}  // namespace

TEST(PlayerProcess, TheTextLabelShowsTheBuiltinFontsGlyphsAsFreeTypeRendersThem)
{
    ExpectedGlyphs expected;
    ASSERT_TRUE(expected.Build(kLabel, kLabelSize, kLabelLeft, kLabelTop, [](float ascent) { return ascent; })) << expected.error;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ShootTestScene("label", pixels));
    // The label's ink spans about five glyphs of a 32-pixel face, all over the quad.
    EXPECT_GT(expected.right - expected.left, 60);
    EXPECT_GT(expected.bottom - expected.top, 20);
    EXPECT_GT(CompareGlyphs(expected, pixels, kText, kQuad), 200);
}

// The UI text is laid out by the managed text generator and drawn by its canvas renderer with the font's texture.
TEST(PlayerProcess, TheUiTextShowsTheBuiltinFontsGlyphsAsFreeTypeRendersThem)
{
    ExpectedGlyphs expected;
    ASSERT_TRUE(expected.Build(kUiText, kUiTextSize, kUiTextLeft, float(kUiTextTop), [](float ascent) { return std::floor(ascent + 0.5f); }))
        << expected.error;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ShootTestScene("ui-text", pixels));
    // Two glyphs, the "g" reaching below the baseline.
    EXPECT_GT(expected.right - expected.left, 30);
    EXPECT_GT(expected.bottom - expected.top, 28);
    EXPECT_GT(CompareGlyphs(expected, pixels, kText, kClearColour), 80);
}
