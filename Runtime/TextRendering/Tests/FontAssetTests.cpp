// The font asset: its record and stored forms (current, older versions, old grid fonts, damaged
// data) and the character lookups of static and dynamic fonts.
#include <cmath>
#include <limits>
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
// The version old records are written with (the type tree describes one default element).
int s_OldRecordVersion = 1;

// A glyph record as older versions stored it: the advance under "width".
struct OldCharacterInfo
{
    uint32_t index = 0;
    TextRectf uv;
    TextRectf vert;
    float advance = 0.0f;
    bool flipped = false;
    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // The version comes from a global, not a member, because the type tree is built from a
        // default element and would not see a value set in one record.
        transfer.SetVersion(s_OldRecordVersion);
        TransferField(transfer, "index", index);
        TransferField(transfer, "uv", uv);
        TransferField(transfer, "vert", vert);
        TransferField(transfer, "width", advance);
        TransferField(transfer, "flipped", flipped);
        // The flag takes one byte, so padding brings the next record back to a four-byte boundary.
        transfer.Align();
    }
};

// The fields of a font of an older version, as far as the tests need them.
struct OldFont
{
    // Selects the version written and, through the test in Transfer, whether the grid fields are
    // written at all.
    int version = 4;
    core::string m_Name{"Old"};
    float m_LineSpacing = 16.0f;
    float m_FontSize = 16.0f;
    int32_t m_ConvertCase = 0;
    dynamic_array<OldCharacterInfo> m_CharacterRects{kMemTempAlloc};
    float m_PixelScale = 0.1f;
    float m_Ascent = 12.0f;
    bool m_GridFont = false;
    int32_t m_FontCountX = 0, m_FontCountY = 0;
    dynamic_array<GridFontKerning> m_PerCharacterKerning{kMemTempAlloc};
    PPtr<Texture> m_Texture;

    static const char* GetTypeString() { return "Font"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferField(transfer, "m_Name", m_Name);
        transfer.SetVersion(version);
        TransferField(transfer, "m_LineSpacing", m_LineSpacing);
        TransferField(transfer, "m_FontSize", m_FontSize);
        TransferField(transfer, "m_Texture", m_Texture);
        TransferField(transfer, "m_ConvertCase", m_ConvertCase);
        TransferField(transfer, "m_CharacterRects", m_CharacterRects);
        TransferField(transfer, "m_PixelScale", m_PixelScale);
        TransferField(transfer, "m_Ascent", m_Ascent);
        if (version <= 3)
        {
            TransferField(transfer, "m_GridFont", m_GridFont);
            transfer.Align();
            // The counts and kerning exist only for grid fonts. The type tree is generated from
            // the same object as the bytes, so both leave them out together.
            if (m_GridFont)
            {
                TransferField(transfer, "m_FontCountX", m_FontCountX);
                TransferField(transfer, "m_FontCountY", m_FontCountY);
                TransferField(transfer, "m_PerCharacterKerning", m_PerCharacterKerning);
            }
        }
    }
};

class FontAssetTest : public FontTestBase
{
protected:
    // Writes the old layout, describes it by a type tree made from the same object, and reads it
    // into a current Font by field name. PostLoad is not called, so a test that needs it must call
    // it on the result.
    Font* ReadOld(OldFont& old)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(WriteToMemory(old, bytes));
        TypeTree tree;
        GenerateTypeTree(old, tree);
        Font* font = Produce<Font>();
        MemoryCacheReader cache(bytes);
        EXPECT_TRUE(ReadObjectByName(*font, tree.Root(), cache, 0, bytes.size(), 0, kMemFont));
        return font;
    }
    // Sends a font through the current stored form into a new object. As with ReadOld, PostLoad is
    // left to the test.
    Font* RoundTrip(Font& font)
    {
        const dynamic_array<uint8_t> bytes = WriteObjectBytes(font);
        Font* copy = Produce<Font>();
        EXPECT_TRUE(ReadObjectBytes(*copy, bytes));
        return copy;
    }
};
}  // namespace

TEST_F(FontAssetTest, ACharacterRecordIsStoredIn44Bytes)
{
    CharacterInfo info;
    info.index = 65;
    info.advance = 7.0f;
    info.flipped = true;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(info, bytes));
    // An index of 4 bytes, two rectangles of 16, an advance of 4 and a flag padded to 4 make 44.
    // That leaves no room for scale and size, which come back with their defaults.
    EXPECT_EQ(bytes.size(), 44u);
    CharacterInfo back;
    ASSERT_TRUE(ReadFromMemory(back, bytes));
    EXPECT_EQ(back.index, 65);
    EXPECT_EQ(back.advance, 7.0f);
    EXPECT_TRUE(back.flipped);
    EXPECT_EQ(back.scale, 1.0f);
    EXPECT_EQ(back.size, 0);
}

TEST_F(FontAssetTest, AStaticFontKeepsItsRecordsAndKerningThroughItsStoredForm)
{
    Font* font = NewStaticFont();
    // Kerning depends on order: the pair 65, 86 has a value, so the reverse lookup below must give
    // 0.
    font->Impl().m_KerningValues.push_back(KerningPair{65, 86, -1.5f});
    Font* copy = RoundTrip(*font);
    copy->PostLoad(1);
    EXPECT_EQ(copy->Impl().m_CharacterRects.size(), 95u);
    EXPECT_EQ(copy->GetFontSize(), 10);
    EXPECT_EQ(copy->Impl().GetKerning(65, 86), -1.5f);
    EXPECT_EQ(copy->Impl().GetKerning(86, 65), 0.0f);
    EXPECT_EQ(copy->Impl().GetCharacterAdvance('A', 0, 0, nullptr, 1.0f), 10.0f);
}

TEST_F(FontAssetTest, ADynamicFontWritesNoCharacterRecords)
{
    Font* font = Produce<Font>();
    font->RestoreDefaults();
    font->Impl().m_ConvertCase = FontImpl::kDynamicFont;
    // Two records are added so that the empty list in the copy shows they were left out when
    // writing, not missing from the start.
    font->Impl().m_CharacterRects.push_back(CharacterInfo());
    font->Impl().m_CharacterRects.push_back(CharacterInfo());
    Font* copy = RoundTrip(*font);
    EXPECT_TRUE(copy->Impl().m_CharacterRects.empty());
    EXPECT_TRUE(copy->IsDynamic());
    // The same records as an empty vector: a static font with none is 8 bytes shorter than with two.
    font->Impl().m_ConvertCase = 0;
    // The copy still writes as a dynamic font without records, while the original is now static
    // and writes both. The sizes therefore differ by two records of 44 bytes, 88 in all.
    EXPECT_EQ(WriteObjectBytes(*font).size(), WriteObjectBytes(*copy).size() + 2 * 44);
}

TEST_F(FontAssetTest, OlderVersionsAreBroughtUpToDate)
{
    OldFont first;
    // Version 1 has its line spacing raised by 1 on reading, from 15 to 16. The version 4 font
    // below keeps its 16.
    first.version = 1;
    first.m_LineSpacing = 15.0f;
    EXPECT_EQ(ReadOld(first)->GetLineSpacing(), 16.0f);

    OldFont fourth;
    fourth.version = 4;
    Font* font = ReadOld(fourth);
    EXPECT_EQ(font->GetLineSpacing(), 16.0f);
    // The old layout has no descent; the expected -4 equals the ascent of 12 less the line spacing
    // of 16.
    EXPECT_EQ(font->Impl().m_Descent, -4.0f);
    EXPECT_EQ(font->GetFontSize(), 16);
}

TEST_F(FontAssetTest, WidthOfOlderRecordsReadsAsTheAdvance)
{
    OldFont old;
    old.version = 5;
    OldCharacterInfo record;
    record.index = 33;
    // The quad is 9 wide while the stored advance is 6, so the result shows which of the two was
    // used.
    record.vert = TextRectf{0, 0, 9, -9};
    record.advance = 6.0f;
    old.m_CharacterRects.push_back(record);
    Font* font = ReadOld(old);
    ASSERT_EQ(font->Impl().m_CharacterRects.size(), 1u);
    // Version 1 of the record: the advance is its quad's width.
    EXPECT_EQ(font->Impl().m_CharacterRects[0].advance, 9.0f);
    EXPECT_EQ(font->Impl().m_CharacterRects[0].index, 33);
    // Version 2 stored under the former name: the stored value is the advance.
    s_OldRecordVersion = 2;
    EXPECT_EQ(ReadOld(old)->Impl().m_CharacterRects[0].advance, 6.0f);
    // The version is shared by all tests in this file, so it goes back to 1 before the next one
    // runs.
    s_OldRecordVersion = 1;
}

TEST_F(FontAssetTest, AGridFontBecomesOneRecordPerCellInPixels)
{
    Texture2D* texture = Produce<Texture2D>();
    // A texture of 256 by 128 split into 16 by 8 cells gives cells of 16 by 16 pixels, the base of
    // the numbers expected below.
    texture->InitTexture(256, 128, kTexFormatAlpha8, 0, 1, -1, 0);
    OldFont old;
    old.version = 3;
    old.m_LineSpacing = 1.0f;
    old.m_GridFont = true;
    old.m_FontCountX = 16;
    old.m_FontCountY = 8;
    // The kerning is a fraction of the cell width: 0.5 of 16 pixels makes the advance of record 65
    // equal to 8, while record 17, without an entry, gets the full 16.
    old.m_PerCharacterKerning.push_back(GridFontKerning{65, 0.5f});
    old.m_Texture = texture;
    Font* font = ReadOld(old);
    font->PostLoad(1);
    const FontImpl& impl = font->Impl();
    ASSERT_EQ(impl.m_CharacterRects.size(), 128u);
    EXPECT_FLOAT_EQ(impl.m_PixelScale, 1.0f / 16.0f);
    EXPECT_EQ(impl.m_CharacterRects[17].vert.width, 16.0f);
    EXPECT_EQ(impl.m_CharacterRects[17].vert.height, -16.0f);
    EXPECT_EQ(impl.m_CharacterRects[17].advance, 16.0f);
    EXPECT_EQ(impl.m_CharacterRects[65].advance, 8.0f);
    // Cells run row by row from the top of the texture.
    EXPECT_FLOAT_EQ(impl.m_CharacterRects[17].uv.x, 1.0f / 16.0f);
    // Record 17 is column 1 of row 1, as 17 = 1 * 16 + 1. Its v is the lower edge of the second
    // row counted from the top, 1 - 2/8 = 0.75.
    EXPECT_FLOAT_EQ(impl.m_CharacterRects[17].uv.y, 1.0f - 2.0f / 8.0f);
    // The stored spacing of 1 is counted in cells and becomes 16 pixels.
    EXPECT_EQ(font->GetLineSpacing(), 16.0f);
}

TEST_F(FontAssetTest, AGridBeyondTheCellLimitIsRefused)
{
    LogCapture log;
    OldFont old;
    old.version = 3;
    old.m_GridFont = true;
    // 65536 × 65537 wraps to a small number in 32 bits.
    old.m_FontCountX = 65536;
    // The product is 2^32 + 65536, which wraps to exactly 65536. A 32-bit check against a limit of
    // 65536 cells would let it pass, so this pair shows that the count is taken in a wider type or
    // checked before multiplying.
    old.m_FontCountY = 65537;
    Font* font = ReadOld(old);
    EXPECT_TRUE(font->Impl().m_CharacterRects.empty());
    EXPECT_TRUE(HasLogged(log.Take(), "larger than 65536 cells"));
}

TEST_F(FontAssetTest, StoredSizesThatAreNoIntegerNeverReachTheCast)
{
    // Covers NaN, values beyond int32_t on both sides, infinity and a plain fraction. Large values
    // are expected to saturate, and 16.9 is cut to 16, not rounded.
    for (float stored : {std::numeric_limits<float>::quiet_NaN(), 1.0e30f, -1.0e30f, std::numeric_limits<float>::infinity(), 16.9f})
    {
        OldFont old;
        old.version = 5;
        old.m_FontSize = stored;
        const int32_t size = ReadOld(old)->GetFontSize();
        // NaN has to be tested first: its comparisons are false, so it would otherwise fall
        // through to the branch that expects 16.
        if (std::isnan(stored))
            EXPECT_EQ(size, 0);
        else if (stored > 1.0e9f)
            EXPECT_EQ(size, INT32_MAX);
        else if (stored < -1.0e9f)
            EXPECT_EQ(size, INT32_MIN);
        else
            EXPECT_EQ(size, 16);
    }
}

TEST_F(FontAssetTest, StaticLookupsReportReplacedSizesAndStyles)
{
    Font* font = NewStaticFont(16);
    FontImpl& impl = font->Impl();
    uint32_t flags = 0;
    EXPECT_TRUE(impl.HasCharacterInTexture('A', 16, 0, &flags, 1.0f));
    EXPECT_EQ(flags, 0u);
    // Size 0 asks for the font's own size, so the character is found just as with 16.
    EXPECT_TRUE(impl.HasCharacterInTexture('A', 0, 0, &flags, 1.0f));
    // A static font has one size: asking for 20 fails and reports the size as replaced. A bold
    // request below still succeeds and only reports the style.
    EXPECT_FALSE(impl.HasCharacterInTexture('A', 20, 0, &flags, 1.0f));
    EXPECT_EQ(flags, uint32_t(kFontLookupSizeReplaced));
    // Cleared so that the size flag of the previous lookup cannot show up in the style check.
    flags = 0;
    EXPECT_TRUE(impl.HasCharacterInTexture('A', 16, kFontStyleBold, &flags, 1.0f));
    EXPECT_EQ(flags, uint32_t(kFontLookupStyleReplaced));
    TextRectf vert, uv;
    // Starts as true so that the check for false proves the failed lookup writes it.
    bool flipped = true;
    // U+263A is not in the font. The lookup fails with an empty quad, and the advance is 0.
    EXPECT_FALSE(impl.GetCharacterRenderInfo(0x263A, 16, 0, vert, uv, flipped, nullptr, 1.0f));
    EXPECT_EQ(vert.width, 0.0f);
    EXPECT_FALSE(flipped);
    EXPECT_EQ(impl.GetCharacterAdvance(0x263A, 16, 0, nullptr, 1.0f), 0.0f);
}

TEST_F(FontAssetTest, CharacterMappingByCaseAndOffset)
{
    Font* font = NewStaticFont();
    FontImpl& impl = font->Impl();
    impl.m_ConvertCase = 1;
    EXPECT_EQ(impl.MapCharacter('a'), impl.MapCharacter('A'));
    impl.m_ConvertCase = 2;
    EXPECT_EQ(impl.MapCharacter('A'), int32_t('a'));
    // Only the low byte counts for case-converting fonts: U+0141 aliases to 'A' turned lower.
    EXPECT_EQ(impl.MapCharacter(0x141), int32_t('a'));
    // A negative result means that a case-converting font has no mapping for the code.
    EXPECT_LT(impl.MapCharacter(0xE9), 0);
    impl.m_ConvertCase = 0;
    impl.m_AsciiStartOffset = 32;
    // Without case conversion the start offset is subtracted: '!' is 33, so 33 - 32 = 1. The next
    // line shows that the full code is used here, not just its low byte.
    EXPECT_EQ(impl.MapCharacter('!'), 1);
    EXPECT_EQ(impl.MapCharacter(0x263A), 0x263A - 32);
}

TEST_F(FontAssetTest, TheFirstOfTwoEqualRecordsIsFound)
{
    Font* font = Produce<Font>();
    font->RestoreDefaults();
    font->SetFontSize(10);
    CharacterInfo first, second;
    first.index = 'x';
    // The advances differ so that the result tells the records apart: 3 is the first, 4 would be
    // the second.
    first.advance = 3.0f;
    second.index = 'x';
    second.advance = 4.0f;
    font->Impl().m_CharacterRects.push_back(first);
    font->Impl().m_CharacterRects.push_back(second);
    font->PostLoad(1);
    EXPECT_EQ(font->Impl().GetCharacterAdvance('x', 10, 0, nullptr, 1.0f), 3.0f);
}

TEST_F(FontAssetTest, TheWidthSearchCountsAdvances)
{
    Font* font = Produce<Font>();
    font->RestoreDefaults();
    font->SetFontSize(10);
    for (uint16_t code : {uint16_t('a'), uint16_t('b'), uint16_t('c')})
    {
        CharacterInfo info;
        info.index = code;
        info.advance = 5.0f;
        font->Impl().m_CharacterRects.push_back(info);
    }
    font->PostLoad(1);
    const uint16_t abc[] = {'a', 'b', 'c'}, amiss[] = {'a', 'z'};
    // With no characters to count, the answer is 0 whatever the width.
    EXPECT_EQ(font->Impl().GetCharacterIndexAtWidth(abc, 0, 0, 0, 7.0f), 0);
    // Each advance is 5, so the running ends are 5, 10 and 15. A width of 7 falls in the second
    // character, index 1, and 20 lies beyond them all, which gives the length 3.
    EXPECT_EQ(font->Impl().GetCharacterIndexAtWidth(abc, 3, 0, 0, 7.0f), 1);
    EXPECT_EQ(font->Impl().GetCharacterIndexAtWidth(abc, 3, 0, 0, 20.0f), 3);
    // A character the font lacks, here 'z', ends the search with -1.
    EXPECT_EQ(font->Impl().GetCharacterIndexAtWidth(amiss, 2, 0, 0, 20.0f), -1);
}

TEST_F(FontAssetTest, ADynamicFontWithoutNamesIsCalledArial)
{
    LogCapture log;
    // Made with empty font data and no names, which is the case PostLoad has to fill in.
    Font* font = NewDynamicFont(std::vector<uint8_t>(), 16);
    font->PostLoad(0);
    EXPECT_TRUE(HasLogged(log.Take(), "Font does not contain font names!"));
    ASSERT_EQ(font->Impl().m_FontNames.size(), 1u);
    EXPECT_STREQ(font->Impl().m_FontNames[0].c_str(), "Arial");
    // Dynamic fonts answer every printable code, and sizes above 500 are looked up at 500.
    EXPECT_TRUE(font->Impl().HasCharacter(' ', 0, 0));
    // Code 9 is the tab, a control character, so even a dynamic font answers no.
    EXPECT_FALSE(font->Impl().HasCharacter(9, 0, 0));
    int32_t size = 700, style = 0;
    // The size is changed in place, from 700 down to the limit of 500.
    font->Impl().NormalizeRequest('a', size, style, nullptr);
    EXPECT_EQ(size, 500);
}
