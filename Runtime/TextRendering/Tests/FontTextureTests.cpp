// The dynamic font texture: block sizes, packing, growth to the size limit, rebuilds and who hears
// of them, and the glyph pixels written.
#include "Runtime/TextRendering/TextFrameClock.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
// The hooks are plain functions without a context argument, so they report through these
// file-level values, which SetUp resets for each test.
int s_ManagedCalls = 0;
int s_Notifications = 0;
// When set, the next rebuild notification makes one more request on this font; when null,
// notifications are only counted.
Font* s_NestedFont = nullptr;

void CountManaged(Font&)
{
    ++s_ManagedCalls;
}

// A re-applied text mesh that asks for glyphs that do not fit either.
void RequestAgainOnce()
{
    ++s_Notifications;
    if (Font* font = s_NestedFont)
    {
        // Cleared before the request, because that request can rebuild the texture and enter this
        // hook again. Otherwise each rebuild would start another request.
        s_NestedFont = nullptr;
        const uint16_t text[] = {'W', 'M', 'Q'};
        font->Impl().RequestCharacters(text, 3, 400, 0, 1.0f);
    }
}

// Widens each character to a 16-bit unit, so "A" gives {65}. Only ASCII is meant: a char with its
// top bit set would be sign-extended where char is signed.
std::vector<uint16_t> Text(const char* ascii)
{
    std::vector<uint16_t> text;
    for (const char* c = ascii; *c != 0; ++c)
        text.push_back(uint16_t(*c));
    return text;
}

class FontTextureTest : public FontTestBase
{
protected:
    void SetUp() override
    {
        FontTestBase::SetUp();
        s_ManagedCalls = 0;
        s_Notifications = 0;
        s_NestedFont = nullptr;
        SetFontManagedRebuiltHook(&CountManaged);
        SetFontTextureRebuiltHook(&RequestAgainOnce);
    }
    // The hooks go before the base class destroys the fonts, and the frame override is cleared
    // here so that a test that stops at an ASSERT does not leave its frame number to the next.
    void TearDown() override
    {
        SetFontManagedRebuiltHook(nullptr);
        SetFontTextureRebuiltHook(nullptr);
        ClearTextFrameCountOverride();
        FontTestBase::TearDown();
    }
    // Asks for style 0 at scale 1; false means that the request could not be met.
    bool Request(Font& font, const char* ascii, int32_t size)
    {
        const std::vector<uint16_t> text = Text(ascii);
        return font.Impl().RequestCharacters(text.data(), int32_t(text.size()), size, 0, 1.0f);
    }
    Texture2D* TextureOf(Font& font) { return Font::GetTexture2D(font.GetTexture()); }
};
}  // namespace

// The block is the packer's unit. At size 16 the 256 x 256 texture holds four blocks of 128.
TEST_F(FontTextureTest, TheBlockSizeFollowsTheFontSize)
{
    EXPECT_EQ(LoadDejaVu("DejaVuSans.ttf", 16)->Impl().m_BlockSize, 128);
    EXPECT_EQ(LoadDejaVu("DejaVuSans.ttf", 40)->Impl().m_BlockSize, 256);
}

TEST_F(FontTextureTest, RectanglesArePlacedAlongTheDiagonalAndSlidUpAndLeft)
{
    Font* font = LoadDejaVu();
    FontImpl& impl = font->Impl();
    impl.ResetPacker();
    int32_t x = -1, y = -1;
    // A 10 × 12 glyph with padding 1 takes 12 × 14.
    ASSERT_TRUE(impl.PlaceRect(12, 14, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Placing a rectangle replaces its free position by two: (12, 0) to its right and (0, 14)
    // below it. The first is listed ahead, so the next rectangle goes beside this one.
    ASSERT_EQ(impl.m_FreePositions.size(), 2u);
    EXPECT_EQ(impl.m_FreePositions[0].x, 12);
    EXPECT_EQ(impl.m_FreePositions[1].y, 14);
    ASSERT_TRUE(impl.PlaceRect(12, 14, x, y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 0);
    // The search goes on from the position after the one used: (0, 14) comes before (24, 0).
    ASSERT_TRUE(impl.PlaceRect(4, 4, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 14);

    // A rectangle that fits with free space to its left and above moves left, then up.
    impl.ResetPacker();
    impl.m_UsedRects.push_back(PackerRect{0, 0, 10, 10});
    // From (30, 20) the rectangle slides left to x = 0, as nothing lies in rows 20 to 24, then up
    // until the used square stops it at y = 10. Sliding up first would end at (10, 0), so the
    // result fixes the order of the two moves.
    impl.m_FreePositions[0] = PackerPosition{30, 20};
    ASSERT_TRUE(impl.PlaceRect(5, 5, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10);
}

TEST_F(FontTextureTest, AFullBlockMovesOnToTheNextAndTheLastOneRefuses)
{
    Font* font = LoadDejaVu();
    FontImpl& impl = font->Impl();
    ASSERT_EQ(impl.m_BlockSize, 128);
    int32_t x, y;
    // A 128 x 128 rectangle fits only an empty block, so each call has to take the next of the
    // four. The fifth call finds none left and returns false, with no growth of its own.
    for (int block = 0; block < 4; ++block)
    {
        ASSERT_TRUE(impl.PlaceRect(128, 128, x, y));
        EXPECT_EQ(impl.m_BlockNumber, block);
    }
    EXPECT_FALSE(impl.PlaceRect(128, 128, x, y));
}

TEST_F(FontTextureTest, GrowthDoublesTheSmallerSideOrTheHeight)
{
    Font* font = LoadDejaVu();
    FontImpl& impl = font->Impl();
    // The sides are equal at 256, so the height doubles; then the width is the smaller side and
    // catches up; at 512 x 512 the height doubles again. The argument, unlike the texture's size,
    // decides the block size, which stays at 128.
    impl.GrowTexture(16);
    EXPECT_EQ(impl.m_TexWidth, 256);
    EXPECT_EQ(impl.m_TexHeight, 512);
    impl.GrowTexture(16);
    EXPECT_EQ(impl.m_TexWidth, 512);
    EXPECT_EQ(impl.m_TexHeight, 512);
    impl.GrowTexture(16);
    EXPECT_EQ(impl.m_TexHeight, 1024);
    EXPECT_EQ(impl.m_BlockSize, 128);
}

TEST_F(FontTextureTest, ALoneHugeGlyphGrowsTheTextureOnceForAll)
{
    Font* font = LoadDejaVu();
    // Zeroed after the load, so that notifications made while loading do not count.
    s_ManagedCalls = 0;
    s_Notifications = 0;
    ASSERT_TRUE(Request(*font, "W", 500));
    FontImpl& impl = font->Impl();
    // Going from 256 x 256 to 512 x 512 takes two doublings, yet each hook below is to hear of one
    // rebuild.
    EXPECT_EQ(impl.m_TexWidth, 512);
    EXPECT_EQ(impl.m_TexHeight, 512);
    EXPECT_EQ(impl.m_BlockSize, 512);
    EXPECT_EQ(TextureOf(*font)->GetDataWidth(), 512);
    EXPECT_TRUE(impl.HasCharacterInTexture('W', 500, 0, nullptr, 1.0f));
    // Sizes above 500 are the same glyph.
    EXPECT_TRUE(impl.HasCharacterInTexture('W', 900, 0, nullptr, 1.0f));
    EXPECT_EQ(s_ManagedCalls, 1);
    EXPECT_EQ(s_Notifications, 1);
}

// The outer request's rebuild notifies, the hook then makes its own request, and that one rebuilds
// and notifies again. The managed hook must still be called once for the pair, not once per level.
TEST_F(FontTextureTest, NestedRebuildsTellTheManagedSideOnce)
{
    Font* font = LoadDejaVu();
    s_ManagedCalls = 0;
    s_Notifications = 0;
    s_NestedFont = font;
    ASSERT_TRUE(Request(*font, "ABCDEFGH", 300));
    EXPECT_EQ(s_Notifications, 2);
    EXPECT_EQ(s_ManagedCalls, 1);
    // 'Q' is the last glyph of the nested request, so that request was completed too and the outer
    // one did not discard it.
    EXPECT_TRUE(font->Impl().HasCharacterInTexture('Q', 400, 0, nullptr, 1.0f));
}

TEST_F(FontTextureTest, GlyphsUsedThisFrameSurviveARebuild)
{
    Font* font = LoadDejaVu();
    ASSERT_TRUE(Request(*font, "abc", 16));
    const int32_t width = font->Impl().m_TexWidth;
    ASSERT_TRUE(Request(*font, "XYZ", 200));
    // The 256 stands for the height before the growth. A larger area proves that a rebuild took
    // place, without which the checks below would show nothing.
    EXPECT_GT(font->Impl().m_TexWidth * font->Impl().m_TexHeight, width * 256);
    for (char c : {'a', 'b', 'c'})
        EXPECT_TRUE(font->Impl().HasCharacterInTexture(uint32_t(c), 16, 0, nullptr, 1.0f)) << c;
}

TEST_F(FontTextureTest, GlyphsOfEarlierFramesAreDroppedByARebuild)
{
    Font* font = LoadDejaVu();
    // The frame number is fixed by hand, so that "old" is last used in frame 10 and "new" in frame
    // 11. The two words share no letter, hence no glyph counts for both.
    OverrideTextFrameCount(10);
    ASSERT_TRUE(Request(*font, "old", 16));
    OverrideTextFrameCount(11);
    ASSERT_TRUE(Request(*font, "new", 16));
    // These large glyphs force the rebuild in frame 11, the frame in which "new" was used.
    ASSERT_TRUE(Request(*font, "XYZ", 200));
    FontImpl& impl = font->Impl();
    EXPECT_TRUE(impl.HasCharacterInTexture('n', 16, 0, nullptr, 1.0f));
    EXPECT_TRUE(impl.HasCharacterInTexture('w', 16, 0, nullptr, 1.0f));
    EXPECT_FALSE(impl.HasCharacterInTexture('o', 16, 0, nullptr, 1.0f));
    EXPECT_FALSE(impl.HasCharacterInTexture('d', 16, 0, nullptr, 1.0f));
    // Asked for again, they come back.
    ASSERT_TRUE(Request(*font, "old", 16));
    EXPECT_TRUE(impl.HasCharacterInTexture('o', 16, 0, nullptr, 1.0f));
}

TEST_F(FontTextureTest, BeyondTheSizeLimitTheRequestFailsAndKeepsTheTexture)
{
    Font* font = LoadDejaVu();
    ASSERT_TRUE(Request(*font, "ab", 16));
    LogCapture log;
    std::string many;
    for (int i = 0; i < 94; ++i)
        many.push_back(char(33 + i));
    // One failure is enough: if the doubled text at 500 does not fit, the second request is not
    // made. If it does fit, size 499 needs glyphs of its own, which take more room.
    EXPECT_FALSE(Request(*font, (many + many).c_str(), 500) && Request(*font, many.c_str(), 499));
    EXPECT_TRUE(HasLogged(log.Take(),
                          "Failed to update dynamic font (Test Font) texture; all the needed characters do not fit onto a single texture (max "
                          "size 4096). Try using less text or a smaller font size."));
    // The packer keeps to the texture that exists, and the old glyphs are still there.
    const FontImpl& impl = font->Impl();
    // Rectangles are turned into texture coordinates by the texture's size, so a growth that fails
    // must not leave the packer with larger sides than the real texture has.
    EXPECT_EQ(impl.m_TexWidth, TextureOf(*font)->GetDataWidth());
    EXPECT_EQ(impl.m_TexHeight, TextureOf(*font)->GetDataHeight());
    EXPECT_LE(impl.m_TexWidth, 4096);
    EXPECT_TRUE(font->Impl().HasCharacterInTexture('a', 16, 0, nullptr, 1.0f));
}

TEST_F(FontTextureTest, GlyphPixelsLieInsideTheirTextureRectangle)
{
    Font* font = LoadDejaVu("DejaVuSans.ttf", 32);
    ASSERT_TRUE(Request(*font, "H", 32));
    // A reference into the font's own array, to be read before another request can add to it and
    // move it.
    const CharacterInfo& info = font->Impl().m_CharacterRects.back();
    Texture2D* texture = TextureOf(*font);
    ImageReference image;
    ASSERT_TRUE(texture->GetWritableImage(image, 0, 0));
    // The height in uv is negative, so y1 is the rectangle's upper row bound and the rows run from
    // y1 - h. Adding 0.5 rounds to the nearest texel of the 256 wide texture.
    const int32_t x0 = int32_t(info.uv.x * 256 + 0.5f), y1 = int32_t(info.uv.y * 256 + 0.5f);
    const int32_t w = int32_t(info.uv.width * 256 + 0.5f), h = int32_t(-info.uv.height * 256 + 0.5f);
    int inside = 0, outside = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
        {
            // The outermost texel on each side is padding and has to stay zero: with x0 = 0 and w
            // = 26, columns 1 to 24 count as inside.
            const bool in = x >= x0 + 1 && x < x0 + w - 1 && y >= y1 - h + 1 && y < y1 - 1;
            (in ? inside : outside) += image.RowPointer(y)[x] != 0;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_FALSE(info.flipped);
    // The quad covers the glyph and its padding.
    EXPECT_FLOAT_EQ(info.vert.width, float(w));
}

TEST_F(FontTextureTest, AWideGlyphIsStoredTurned)
{
    Font* font = LoadDejaVu("DejaVuSans.ttf", 32);
    // An em dash is far wider than tall, which is the shape that gets turned.
    const uint16_t dash[] = {0x2014};
    ASSERT_TRUE(font->Impl().RequestCharacters(dash, 1, 32, 0, 1.0f));
    const CharacterInfo& info = font->Impl().m_CharacterRects.back();
    EXPECT_TRUE(info.flipped);
    // Stored taller than wide, while the quad stays wide.
    EXPECT_GT(-info.uv.height, info.uv.width);
    // The quad's height is negative, so it is negated before the comparison.
    EXPECT_GT(info.vert.width, -info.vert.height);
}

TEST_F(FontTextureTest, NegativeAndZeroSizesAreOnePixelAndTheFontsSize)
{
    Font* font = LoadDejaVu("DejaVuSans.ttf", 20);
    ASSERT_TRUE(Request(*font, "a", -30));
    // Looked up with another negative size on purpose: -30 and -5 both become 1, so the lookup
    // must adjust sizes just as the request does.
    EXPECT_TRUE(font->Impl().HasCharacterInTexture('a', -5, 0, nullptr, 1.0f));
    EXPECT_EQ(font->Impl().m_CharacterRects.back().size, 1);
    ASSERT_TRUE(Request(*font, "b", 0));
    EXPECT_EQ(font->Impl().m_CharacterRects.back().size, 20);
}
