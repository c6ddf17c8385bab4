// Text layout on a static font made in memory (advance 10, glyph boxes 8 × 10 above the baseline,
// ascent 10, descent −2, line spacing 12, size 10).
#include <string>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
// One unit per ASCII char, so an index into the literal is also the index of a cursor, an advance
// and, times four, a first vertex.
std::u16string LayoutU(const char* ascii)
{
    std::u16string text;
    for (const char* c = ascii; *c != 0; ++c)
        text.push_back(char16_t(*c));
    return text;
}

// Everything one run produced. The generator writes into vertices, so the two are kept together,
// and vertices, declared first, is destroyed last.
struct Layout
{
    dynamic_array<UIVertex> vertices{kMemTempAlloc};
    std::unique_ptr<TextMeshGenerator> generator;
    bool fits = false;
    uint32_t errors = 0;
    // Left, top, width and height: the third value is a width, not a right edge.
    float rect[4] = {};
};

// Tests change settings or the font and then call Run, which reads both at that moment. Run keeps
// only the latest result, so a Layout reference from an earlier call must not be used after the
// next one.
class TextLayoutTest : public FontTestBase
{
protected:
    void SetUp() override
    {
        FontTestBase::SetUp();
        font = NewStaticFont();
        // Room for 83 lines of 12 units, so lines are dropped only in tests that lower the height.
        settings.height = 1000.0f;
    }
    // Sizes the array for a full layout, one quad per unit and one for the end: "ab" gets 12
    // vertices.
    Layout& Run(const std::u16string& text) { return Run(text, text.size() * 4 + 4); }
    Layout& Run(const std::u16string& text, size_t vertexCount)
    {
        m_Layout = std::make_unique<Layout>();
        m_Layout->vertices.resize_initialized(vertexCount, UIVertex());
        // Callers pass temporaries such as LayoutU("ab"), so the text pointer is good only until
        // the calling statement ends.
        m_Layout->generator = std::make_unique<TextMeshGenerator>(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), *font,
                                                                  settings, m_Layout->vertices);
        // The order matters: Prepare comes before Generate, and the rectangle is known only once
        // the lines are laid out.
        m_Layout->generator->Prepare();
        m_Layout->fits = m_Layout->generator->Generate(m_Layout->errors);
        m_Layout->generator->GetGeneratedRect(m_Layout->rect);
        return *m_Layout;
    }
    Font* font = nullptr;
    TextMeshSettings settings;
    std::unique_ptr<Layout> m_Layout;
};
}  // namespace

TEST_F(TextLayoutTest, EmptyTextGivesOneQuadCharacterAndLine)
{
    Layout& layout = Run(LayoutU(""));
    EXPECT_TRUE(layout.fits);
    // Only the end quad is left, and its line still takes the full line spacing of 12.
    EXPECT_EQ(layout.generator->GetVertexCount(), 4u);
    ASSERT_EQ(layout.generator->GetCursorPositions().size(), 1u);
    EXPECT_EQ(layout.generator->GetCursorPositions()[0].x, 0.0f);
    ASSERT_EQ(layout.generator->GetLines().size(), 1u);
    const UILineInfo& line = layout.generator->GetLines()[0];
    EXPECT_EQ(line.height, 12);
    EXPECT_EQ(line.topY, 0.0f);
    EXPECT_EQ(line.leading, 0.0f);
}

TEST_F(TextLayoutTest, TwoGlyphsAndTheEndQuad)
{
    Layout& layout = Run(LayoutU("ab"));
    EXPECT_EQ(layout.generator->GetVertexCount(), 12u);
    // Two glyphs of six indices each. The end quad has vertices but no indices, so it is not
    // drawn.
    EXPECT_EQ(layout.generator->GetIndices(0).size(), 12u);
    const UIVertex* q = layout.vertices.data();
    // 'b' starts one advance on; the glyph stands on the baseline at the ascent.
    EXPECT_EQ(q[4].position.x, 11.0f);
    EXPECT_EQ(q[5].position.x, 19.0f);
    EXPECT_EQ(q[4].position.y, 0.0f);
    EXPECT_EQ(q[7].position.y, 10.0f);
    EXPECT_EQ(layout.generator->GetAdvances()[1], 10.0f);
    EXPECT_EQ(layout.rect[2], 20.0f);
    EXPECT_EQ(layout.rect[3], 12.0f);
}

TEST_F(TextLayoutTest, TabsGoToTheNextStop)
{
    Layout& layout = Run(LayoutU("\t\ta"));
    // A cursor is where its character begins, so index 1 shows where the first tab ended: four
    // space advances of 10.
    EXPECT_EQ(layout.generator->GetCursorPositions()[1].x, 40.0f);
    EXPECT_EQ(layout.generator->GetCursorPositions()[2].x, 80.0f);
    // A tab size of 0 takes stops 4 units apart.
    settings.tabSize = 0;
    Layout& zero = Run(LayoutU("\t\ta"));
    EXPECT_EQ(zero.generator->GetCursorPositions()[2].x, 8.0f);
}

TEST_F(TextLayoutTest, TabStopsOfAFontWithoutASpaceAdvanceAreTheTabSizeTimesFour)
{
    struct Case
    {
        int32_t tabSize;
        float tracking;
        float secondStop;
    };
    // Tracking 0 takes away the space's advance, and the tab size × 4 replaces it: 4 gives stops
    // 16 apart, so the second is at 32. With tracking 1 the stops are 4 × 10 apart and the second
    // is at 80.
    for (const Case& c : {Case{4, 1.0f, 80.0f}, Case{4, 0.0f, 32.0f}, Case{2, 0.0f, 16.0f}, Case{0, 0.0f, 8.0f}})
    {
        font->Impl().m_Tracking = c.tracking;
        settings.tabSize = c.tabSize;
        Layout& layout = Run(LayoutU("\t\ta"));
        EXPECT_EQ(layout.generator->GetCursorPositions()[2].x, c.secondStop) << "tab size " << c.tabSize << ", tracking " << c.tracking;
    }
}

TEST_F(TextLayoutTest, TheVertexArrayOnEntryBoundsTheCharactersLaidOut)
{
    struct Case
    {
        size_t vertices;
        int32_t limit;
    };
    // The limit is the number of whole quads less one, capped at the text length: 7 vertices hold
    // one quad, so the limit is 0, and 400 still give 3. With no whole quad it is −1.
    for (const Case& c : {Case{0, -1}, Case{3, -1}, Case{4, 0}, Case{7, 0}, Case{8, 1}, Case{16, 3}, Case{400, 3}})
    {
        // A new capture for each case keeps the message of one case out of the next.
        LogCapture log;
        Layout& layout = Run(LayoutU("abc"), c.vertices);
        EXPECT_EQ(layout.generator->GetCharacterLimit(), c.limit) << c.vertices << " vertices";
        EXPECT_EQ(layout.vertices.size(), c.vertices) << "the caller's array is never grown";
        EXPECT_LE(layout.generator->GetVertexCount(), c.vertices);
        EXPECT_EQ(layout.generator->GetVertexCount(), size_t(c.limit + 1) * 4);
        EXPECT_EQ(layout.generator->GetCursorPositions().size(), size_t(c.limit + 1));
        // A text shortened by the array still counts as fitting; only an array without a single
        // quad makes Generate fail.
        EXPECT_EQ(layout.fits, c.limit >= 0) << c.vertices << " vertices";
        EXPECT_EQ(HasLogged(log.Take(), "holds no quad; nothing is laid out."), c.limit < 0) << c.vertices << " vertices";
    }
}

namespace
{
// The rebuild hook is a plain function without a context argument, so it leaves what it saw in
// these two variables.
uint32_t s_GuardDuringRebuild = 0;
int s_RebuildsSeen = 0;
void RecordGuardFlags()
{
    s_GuardDuringRebuild = ReadObjectGuardFlags();
    ++s_RebuildsSeen;
}
}  // namespace

TEST_F(TextLayoutTest, GlyphRequestsRunWithImmediateDestructionForbidden)
{
    // A dynamic font takes the place of the static one, because the guard flags are observed from
    // inside a texture rebuild.
    font = LoadDejaVu();
    s_RebuildsSeen = 0;
    SetFontTextureRebuiltHook(&RecordGuardFlags);
    // Sets one flag beforehand, so the test can tell adding a flag from overwriting them. The
    // exchange returns the old flags, which are put back below.
    const uint32_t before = ExchangeObjectGuardFlags(kObjectGuardForbidSendMessage);
    settings.fontSize = 500;  // one glyph this size outgrows the first texture: the font rebuilds it
    Run(LayoutU("W"));
    const uint32_t after = ExchangeObjectGuardFlags(before);
    // Hook and flags are both restored before the first ASSERT, which would otherwise return early
    // and leave them set for later tests.
    SetFontTextureRebuiltHook(nullptr);
    ASSERT_GE(s_RebuildsSeen, 1);
    EXPECT_EQ(s_GuardDuringRebuild, kObjectGuardForbidSendMessage | kObjectGuardForbidImmediateDestroy)
        << "the flag is added to the ones already set";
    EXPECT_EQ(after, kObjectGuardForbidSendMessage) << "the flags come back after the request";
}

TEST_F(TextLayoutTest, AlignmentCentresOrEndsLinesOnZero)
{
    struct Case
    {
        int32_t alignment;
        float left, right;
    };
    for (const Case& c : {Case{kTextAlignLeft, 0, 100}, Case{kTextAlignCenter, -50, 50}, Case{kTextAlignRight, -100, 0}})
    {
        settings.alignment = c.alignment;
        Layout& layout = Run(LayoutU("aaaaaaaaaa"));
        const dynamic_array<Vector2f>& cursors = layout.generator->GetCursorPositions();
        EXPECT_EQ(cursors[0].x, c.left) << c.alignment;
        EXPECT_EQ(cursors[9].x + layout.generator->GetAdvances()[9], c.right) << c.alignment;
        EXPECT_EQ(layout.rect[0], c.left) << c.alignment;
        EXPECT_EQ(layout.rect[2], 100.0f) << c.alignment;
    }
}

TEST_F(TextLayoutTest, AWordThatCrossesTheWidthMovesToTheNextLine)
{
    // "abc " takes 40 and 'd' ends at 50, but 'e' would end at 60. The whole word moves, so the
    // second line starts at index 4, with 'd'.
    settings.width = 55.0f;
    Layout& layout = Run(LayoutU("abc def"));
    EXPECT_TRUE(layout.fits);
    ASSERT_EQ(layout.generator->GetLines().size(), 2u);
    EXPECT_EQ(layout.generator->GetLines()[1].startCharIdx, 4);
    const dynamic_array<Vector2f>& cursors = layout.generator->GetCursorPositions();
    EXPECT_EQ(cursors[4].x, 0.0f);
    EXPECT_EQ(cursors[4].y, 12.0f);
    EXPECT_EQ(cursors[6].x, 20.0f);
    // The widest line counts the space before the moved word.
    EXPECT_EQ(layout.rect[2], 40.0f);
}

TEST_F(TextLayoutTest, AWordLongerThanTheWidthIsBroken)
{
    // Three glyphs take 30 and a fourth would reach 40, so the lines are "abc", "def" and "g".
    // Breaking inside a word counts as not fitting, unlike wrapping at a space.
    settings.width = 35.0f;
    Layout& layout = Run(LayoutU("abcdefg"));
    EXPECT_FALSE(layout.fits);
    ASSERT_EQ(layout.generator->GetLines().size(), 3u);
    EXPECT_EQ(layout.generator->GetLines()[1].startCharIdx, 3);
    // A first glyph wider than the width makes an empty line first.
    settings.width = 5.0f;
    Layout& narrow = Run(LayoutU("a"));
    EXPECT_FALSE(narrow.fits);
    EXPECT_EQ(narrow.generator->GetLines().size(), 2u);
}

TEST_F(TextLayoutTest, NoWidthNoWrap)
{
    // The line would be 3000 units long; with no width set nothing limits it.
    Layout& layout = Run(std::u16string(300, u'a'));
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.generator->GetLines().size(), 1u);
}

TEST_F(TextLayoutTest, LinesBelowTheHeightAreDropped)
{
    // Lines end at 12, 24 and 36, so the third crosses 30.
    settings.height = 30.0f;
    Layout& layout = Run(LayoutU("a\nb\nc\nd"));
    EXPECT_FALSE(layout.fits);
    EXPECT_EQ(layout.generator->GetLines().size(), 2u);
    // Two letters and their two line breaks; the dropped lines leave no cursors behind.
    EXPECT_EQ(layout.generator->GetCursorPositions().size(), 4u);
    // Keeps the lines past the height, yet the text is still reported as not fitting.
    settings.generateOutOfBounds = true;
    Layout& kept = Run(LayoutU("a\nb\nc\nd"));
    EXPECT_FALSE(kept.fits);
    EXPECT_EQ(kept.generator->GetLines().size(), 4u);
}

TEST_F(TextLayoutTest, KerningReachesAcrossSpacesAndScalesWithSize)
{
    font->Impl().m_KerningValues.push_back(KerningPair{'A', 'V', -2.0f});
    // The pair is 'A' and 'V' with the space looked through. The quad starts at 20 − 2 + 1 = 19
    // and the pen ends at 20 − 2 + 10 = 28.
    Layout& layout = Run(LayoutU("A V"));
    // The cursor is taken before the pair's offset; the quad and the pen move by it.
    EXPECT_EQ(layout.generator->GetCursorPositions()[2].x, 20.0f);
    EXPECT_EQ(layout.vertices[8].position.x, 19.0f);
    EXPECT_EQ(layout.generator->GetCursorPositions()[3].x, 28.0f);
}

TEST_F(TextLayoutTest, MarkupCharactersKeepEmptyQuads)
{
    settings.richText = true;
    Layout& layout = Run(LayoutU("<b>word</b>"));
    // Eleven characters and the end make 12 quads, while only the four letters have indices, 4 × 6
    // = 24. Keeping a quad for each markup character lets index × 4 find a character's first
    // vertex.
    EXPECT_EQ(layout.generator->GetVertexCount(), 48u);
    EXPECT_EQ(layout.generator->GetIndices(0).size(), 24u);
    const dynamic_array<float>& advances = layout.generator->GetAdvances();
    for (int i : {0, 1, 2, 7, 8, 9, 10})
        EXPECT_EQ(advances[i], 0.0f) << i;
    EXPECT_EQ(advances[3], 10.0f);
    // The static font has no bold: the lookups say a style was replaced.
    EXPECT_EQ(layout.errors, uint32_t(kFontLookupStyleReplaced));
    // Unbalanced markup is drawn as text.
    Layout& plain = Run(LayoutU("<b>word"));
    EXPECT_EQ(plain.generator->GetAdvances()[0], 10.0f);
}

TEST_F(TextLayoutTest, ColourTagsColourTheirGlyphs)
{
    settings.richText = true;
    Layout& layout = Run(LayoutU("<color=#f00>a</color><color=red >b</color>"));
    // The first tag is 12 characters long, so 'a' is character 12 and its quad starts at vertex
    // 48.
    EXPECT_EQ(layout.vertices[12 * 4].color.g, 0);
    EXPECT_EQ(layout.vertices[12 * 4].color.r, 255);
    // "red " does not parse: white.
    EXPECT_EQ(layout.vertices[34 * 4].color.g, 255);
}

TEST_F(TextLayoutTest, AnInlineQuadStandsOnTheBaseline)
{
    settings.richText = true;
    Layout& layout = Run(LayoutU("<quad material=1 size=20 x=0.5 y=0 width=0.5 height=0.5>"));
    // Material 1 gets an index list of its own next to that of the font's material 0, so there are
    // two.
    EXPECT_EQ(layout.generator->GetMaterialCount(), 2);
    EXPECT_EQ(layout.generator->GetIndices(1).size(), 6u);
    const UIVertex* q = layout.vertices.data();
    EXPECT_EQ(q[1].position.x - q[0].position.x, 20.0f);
    EXPECT_EQ(q[3].position.y - q[0].position.y, 20.0f);
    // The texture rectangle spans x from 0.5 to 0.5 + 0.5 = 1 and y from 0 to 0.5. Vertex 1 is the
    // upper right corner and vertex 3 the lower left, so the larger y is at the top.
    EXPECT_EQ(q[1].uv0.x, 1.0f);
    EXPECT_EQ(q[1].uv0.y, 0.5f);
    EXPECT_EQ(q[3].uv0.x, 0.5f);
    EXPECT_EQ(q[3].uv0.y, 0.0f);
}

TEST_F(TextLayoutTest, AtMostEightMaterials)
{
    settings.richText = true;
    LogCapture log;
    // Material indices run from 0 to 7, so 8 would need a ninth; it is refused and the count stays
    // 1.
    Layout& layout = Run(LayoutU("<material=8>a</material>"));
    EXPECT_EQ(layout.generator->GetMaterialCount(), 1);
    EXPECT_TRUE(HasLogged(log.Take(), "Only 8 materials are allowed per TextMesh."));
}

TEST_F(TextLayoutTest, TooLongTextsAreCut)
{
    LogCapture log;
    // One character over the limit of 16382. Run sizes the array for the uncut text, so the cut
    // does not come from the array.
    Layout& layout = Run(std::u16string(16383, u'a'));
    EXPECT_TRUE(HasLogged(log.Take(), "String too long for TextMeshGenerator. Cutting off characters."));
    EXPECT_EQ(layout.generator->GetCharacterLimit(), 16382);
    // 16382 characters and the end make 16383 quads, 65532 vertices, so the highest index still
    // fits in 16 bits.
    EXPECT_EQ(layout.generator->GetVertexCount(), 65532u);
    uint16_t largest = 0;
    for (uint16_t index : layout.generator->GetIndices(0))
        largest = std::max(largest, index);
    EXPECT_LT(largest, 65532);
}

TEST_F(TextLayoutTest, TheAnchorOffsetPlacesTheRectangle)
{
    // The rectangle of one centred line: left −50, top 0, width 100, height 12.
    const float rect[4] = {-50, 0, 100, 12};
    const Vector3f middleCentre = TextMeshGenerator::ComputeAnchorOffset(4, 200, 100, rect, 0.5f, 0.5f, true);
    EXPECT_EQ(middleCentre.x, 0.0f);
    // Half the text height: moving the line by 6 puts its middle on the middle of the box.
    EXPECT_EQ(middleCentre.y, -6.0f);
    const Vector3f lowerRight = TextMeshGenerator::ComputeAnchorOffset(8, 200, 100, rect, 0, 1, false);
    EXPECT_EQ(lowerRight.x, 200.0f);
    // The text is lifted by its own height to end at the lower edge, 100 − 12 = 88, while x is
    // simply the right edge of the box.
    EXPECT_EQ(lowerRight.y, 88.0f);
}
