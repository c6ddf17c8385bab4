// Dynamic fonts over FreeType: the stored file's faces and names, the search through style retries,
// fallback fonts, installed fonts and the default names, and the glyphs rendered from them.
#include "Runtime/PlayerPlatform/SystemFonts.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
// The list ends at the null entry, and the array is static, so the returned pointer stays valid
// after the call. This is the form SetPlatformFontFallbackNames takes: the function itself is
// passed, not its result.
const char* const* SerifThenMono()
{
    static const char* const names[] = {"DejaVu Serif", "DejaVu Sans Mono", nullptr};
    return names;
}

class FontFaceTest : public FontTestBase
{
protected:
    // The installed fonts are narrowed to the DejaVu folder, so results do not depend on the
    // machine. Tests in which only stored data may answer narrow it further with an empty folder
    // list.
    void SetUp() override
    {
        FontTestBase::SetUp();
        SetSystemFontFolders(TestPath());
    }
    // Both settings outlive a test, so they are put back here rather than in the tests that change
    // them: a failed ASSERT leaves a test early and would carry its names or folders into the next
    // one.
    void TearDown() override
    {
        SetPlatformFontFallbackNames(nullptr);
        SetSystemFontFolders("/usr/share/fonts:/usr/local/share/fonts");
        FontTestBase::TearDown();
    }
    static const char* TestPath() { return velmo_test_paths::TestPath("VELMO_DEJAVU_FONTS"); }

    // A copy of one rendered glyph. The rows in pixels are packed at width bytes each, while pitch
    // still tells the renderer's row stride, so pixels must not be indexed with pitch.
    struct Glyph
    {
        int32_t width = 0, rows = 0, pitch = 0;
        TextRectf vert;
        float advance = 0.0f;
        std::vector<uint8_t> pixels;
    };
    // A null result leaves pixels empty, but the advance is still kept, as a space needs. The copy
    // lets two glyphs be compared whatever a later render does with the returned buffer.
    Glyph Render(Font& font, uint32_t code, int32_t style, int32_t size = 32)
    {
        Glyph glyph;
        const uint8_t* pixels = font.Impl().RenderGlyph(glyph.width, glyph.rows, glyph.pitch, glyph.vert, glyph.advance, code, size, 1.0f, style);
        // With a width of 5 and a pitch of 8, row 2 starts at byte 16 of the source and at byte 10
        // of the copy. The casts to size_t need a pitch that is not negative.
        if (pixels != nullptr)
            for (int32_t r = 0; r < glyph.rows; ++r)
                glyph.pixels.insert(glyph.pixels.end(), pixels + size_t(r) * size_t(glyph.pitch), pixels + size_t(r) * size_t(glyph.pitch) + size_t(glyph.width));
        return glyph;
    }
};
}  // namespace

// LoadDejaVu adds "Bar" before PostLoad, so finding it second shows that the load inserts the
// family in front instead of appending it.
TEST_F(FontFaceTest, TheStoredFilesFamilyGoesBeforeTheNamesAndItsMemoryIsTheFontLabels)
{
    const uint64_t before = GetFreeTypeAllocationCount();
    Font* font = LoadDejaVu();
    EXPECT_GT(GetFreeTypeAllocationCount(), before);
    ASSERT_EQ(font->Impl().m_FontNames.size(), 2u);
    EXPECT_STREQ(font->Impl().m_FontNames[0].c_str(), "DejaVu Sans");
    EXPECT_STREQ(font->Impl().m_FontNames[1].c_str(), "Bar");
    // Loading again leaves a list that already starts with the family unchanged.
    font->Impl().CloseFaces();
    font->Impl().LoadFontData();
    EXPECT_EQ(font->Impl().m_FontNames.size(), 2u);
    // Metrics come from the face at the font's size.
    EXPECT_GT(font->Impl().m_Ascent, 10.0f);
    // A line must hold the descent as well, so its spacing has to exceed the ascent alone.
    EXPECT_GT(font->GetLineSpacing(), font->Impl().m_Ascent);
}

// After the load both style keys are in the cache, each with a face object of its own, though
// nothing has been rendered yet.
TEST_F(FontFaceTest, ABoldFileServesItsFamilyInBothStyles)
{
    Font* font = LoadDejaVu("DejaVuSans-Bold.ttf");
    FT_Face bold = nullptr, plain = nullptr;
    EXPECT_TRUE(font->Impl().m_FaceCache.Lookup(FontFaceKey("DejaVu Sans", kFontStyleBold), bold));
    EXPECT_TRUE(font->Impl().m_FaceCache.Lookup(FontFaceKey("DejaVu Sans", 0), plain));
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(bold, plain);
    EXPECT_NE(bold->style_flags & FT_STYLE_FLAG_BOLD, 0);
}

TEST_F(FontFaceTest, ItalicWithoutAnItalicFaceIsTheUprightFaceSheared)
{
    // No installed fonts: the italic key has no face, so the style-0 retry answers, slanted.
    SetSystemFontFolders("");
    Font* font = LoadDejaVu();
    const Glyph upright = Render(*font, 'l', 0);
    const Glyph italic = Render(*font, 'l', kFontStyleItalic);
    // Two empty glyphs would pass both checks below, so the upright one must have a width first.
    ASSERT_GT(upright.width, 0);
    // A 0.25 shear widens the tall stem by about a quarter of its height.
    EXPECT_NEAR(float(italic.width - upright.width), 0.25f * float(upright.rows), 3.0f);
    // The shear moves pixels sideways only, so the row count must stay the same.
    EXPECT_EQ(italic.rows, upright.rows);
}

TEST_F(FontFaceTest, BoldIsStretchedOnlyOnAFaceThatIsNotBold)
{
    // The DejaVu folder could offer a real bold face for the regular font, and the stretch would
    // then not be seen.
    SetSystemFontFolders("");
    Font* regular = LoadDejaVu();
    Font* bold = LoadDejaVu("DejaVuSans-Bold.ttf");
    const Glyph plain = Render(*regular, 'o', 0);
    const Glyph stretched = Render(*regular, 'o', kFontStyleBold);
    // A plain width of 16 should become 20, within 2 pixels. The bold file's two widths are
    // compared exactly instead, because there no stretch may take place.
    EXPECT_NEAR(float(stretched.width), 1.25f * float(plain.width), 2.0f);
    const Glyph boldPlain = Render(*bold, 'o', 0);
    const Glyph boldBold = Render(*bold, 'o', kFontStyleBold);
    EXPECT_EQ(boldBold.width, boldPlain.width);
}

// The style asked for is 0, so the bold and italic bits of the face found can come only from the
// words in the name. The cache belongs to no font: the face is an installed one.
TEST_F(FontFaceTest, StyleWordsInANameAreRetriedAsStyleBits)
{
    FontFaceCache cache;
    dynamic_array<core::string> names(kMemFont);
    names.push_back(core::string("DejaVu Sans Bold Italic", kMemFont));
    FT_Face face = cache.FindFaceForCharacter(names, FontFallbackList(kMemFont), 0, 'a');
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    EXPECT_EQ(StyleFromFaceFlags(face->style_flags), kFontStyleBoldAndItalic);
}

// The second font has no file data and there are no installed fonts, which leaves the serif font's
// own face as the one source for the name. The serif is loaded before the search needs that face.
TEST_F(FontFaceTest, AFallbackFontsOwnFacesServeAName)
{
    SetSystemFontFolders("");
    Font* serif = NewDynamicFont(ReadFileBytes(DejaVuPath("DejaVuSerif.ttf")));
    serif->PostLoad(0);
    Font* font = NewDynamicFont(std::vector<uint8_t>());
    font->Impl().m_FontNames.push_back(core::string("DejaVu Serif", kMemFont));
    font->Impl().m_FallbackFonts.push_back(PPtr<Font>(serif));
    font->PostLoad(0);
    const Glyph glyph = Render(*font, 'A', 0);
    EXPECT_GT(glyph.width, 0);
    // Its own cache does not take the fallback's face.
    FT_Face face = nullptr;
    EXPECT_FALSE(font->Impl().m_FaceCache.Lookup(FontFaceKey("DejaVu Serif", 0), face));
}

TEST_F(FontFaceTest, AMissingFamilyCostsOnePlatformLookupAProcess)
{
    Font* first = NewDynamicFont(std::vector<uint8_t>());
    Font* second = NewDynamicFont(std::vector<uint8_t>());
    // The counter runs for the whole process, so only differences from this value mean anything.
    const uint32_t before = GetPlatformFontLookupCount();
    EXPECT_EQ(first->Impl().m_FaceCache.LoadOSFace(FontFaceKey("No Such Family", 0)), nullptr);
    EXPECT_EQ(second->Impl().m_FaceCache.LoadOSFace(FontFaceKey("No Such Family", 0)), nullptr);
    EXPECT_EQ(first->Impl().m_FaceCache.LoadOSFace(FontFaceKey("No Such Family", 0)), nullptr);
    EXPECT_EQ(GetPlatformFontLookupCount() - before, 1u);
    // An installed family is opened per font, and looked up once.
    EXPECT_NE(first->Impl().m_FaceCache.LoadOSFace(FontFaceKey("DejaVu Sans Mono", 0)), nullptr);
    // The second font gets a face without another lookup: the total of 2 is one for the missing
    // family and one for this installed one.
    EXPECT_NE(second->Impl().m_FaceCache.LoadOSFace(FontFaceKey("DejaVu Sans Mono", 0)), nullptr);
    EXPECT_EQ(GetPlatformFontLookupCount() - before, 2u);
}

TEST_F(FontFaceTest, ACharacterNoNamedFaceHasComesFromTheFirstDefaultNameWithIt)
{
    // Set before the default names are asked for, since that list is kept for the process until
    // CleanupClass drops it. The two names come after nine others and before "LastResort": 9 + 2 +
    // 1 = 12.
    SetPlatformFontFallbackNames(&SerifThenMono);
    const dynamic_array<core::string>& defaults = GetDefaultFontNames();
    ASSERT_EQ(defaults.size(), 12u);
    EXPECT_STREQ(defaults[0].c_str(), "Arial");
    EXPECT_STREQ(defaults[9].c_str(), "DejaVu Serif");
    EXPECT_STREQ(defaults[11].c_str(), "LastResort");
    FontFaceCache cache;
    dynamic_array<core::string> names(kMemFont);
    names.push_back(core::string("No Such Family", kMemFont));
    FT_Face face = cache.FindFaceForCharacter(names, FontFallbackList(kMemFont), 0, 'a');
    ASSERT_NE(face, nullptr);
    // Both added families have an 'a', so getting the serif proves that the list's order decides.
    EXPECT_STREQ(face->family_name, "DejaVu Serif");
    // U+E000 is a private use character. When no face has the character the search returns null,
    // not a face that lacks it, so callers must check.
    EXPECT_EQ(cache.FindFaceForCharacter(names, FontFallbackList(kMemFont), 0, 0xE000), nullptr);
}

TEST_F(FontFaceTest, RenderingModesAndEmptyGlyphs)
{
    Font* font = LoadDejaVu();
    font->Impl().m_FontRenderingMode = kFontRenderingHintedRaster;
    const Glyph mono = Render(*font, 'g', 0);
    // The loop below would accept an empty glyph without checking anything.
    ASSERT_FALSE(mono.pixels.empty());
    bool sawInk = false;
    for (uint8_t value : mono.pixels)
    {
        EXPECT_TRUE(value == 0 || value == 255);
        sawInk = sawInk || value == 255;
    }
    EXPECT_TRUE(sawInk);

    font->Impl().m_FontRenderingMode = kFontRenderingSmooth;
    const Glyph smooth = Render(*font, 'g', 0);
    bool sawGray = false;
    // The curves of 'g' cross pixels partly, which smooth rendering has to show as values between
    // 0 and 255.
    for (uint8_t value : smooth.pixels)
        sawGray = sawGray || (value > 0 && value < 255);
    EXPECT_TRUE(sawGray);

    const Glyph space = Render(*font, ' ', 0);
    EXPECT_TRUE(space.pixels.empty());
    // An empty bitmap is no failure: the advance must still be used, or words would run together.
    EXPECT_GT(space.advance, 5.0f);

    LogCapture log;
    // A mode outside the known ones is logged and still gives a glyph.
    font->Impl().m_FontRenderingMode = 7;
    EXPECT_FALSE(Render(*font, 'g', 0).pixels.empty());
    EXPECT_TRUE(HasLogged(log.Take(), "Unknown font rendering mode."));
}

TEST_F(FontFaceTest, UnreadableFontDataIsAClearErrorAndNoGlyph)
{
    SetSystemFontFolders("");
    LogCapture log;
    std::vector<uint8_t> bytes = ReadFileBytes(DejaVuPath("DejaVuSans.ttf"));
    // What is left is the 12-byte header and five whole 16-byte table records, without the table
    // data they point to. No installed font can stand in, so the glyph must come out empty.
    bytes.resize(100);
    Font* font = NewDynamicFont(bytes);
    font->Impl().m_FontNames.push_back(core::string("Bar", kMemFont));
    font->PostLoad(0);
    EXPECT_TRUE(HasLogged(log.Take(), "Failed to load font from memory"));
    EXPECT_TRUE(Render(*font, 'a', 0).pixels.empty());
}
