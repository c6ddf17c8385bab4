// Damaged input through the fonts: truncated and bit-flipped font files rendering a fixed set of
// characters, and damaged stored fonts read back and used.
#include <random>
#include "Runtime/PlayerPlatform/SystemFonts.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
const uint16_t kCharacters[] = {'A', 'g', '!', ' ', 0xE9, 0x4E2D, 0x2014, 0x0416, '@', 'W'};

class FontFuzzTest : public FontTestBase
{
protected:
    void SetUp() override
    {
        FontTestBase::SetUp();
        // Only the damaged file may answer: installed faces would hide what it does.
        SetSystemFontFolders("");
    }
    void TearDown() override
    {
        SetSystemFontFolders("/usr/share/fonts:/usr/local/share/fonts");
        FontTestBase::TearDown();
    }
    void RenderAll(const std::vector<uint8_t>& bytes)
    {
        Font* font = NewDynamicFont(bytes, 16);
        font->Impl().m_FontNames.push_back(core::string("Fuzz", kMemFont));
        font->PostLoad(0);
        font->Impl().RequestCharacters(kCharacters, int32_t(sizeof(kCharacters) / sizeof(kCharacters[0])), 16, 0, 1.0f);
        font->Impl().RequestCharacters(kCharacters, 4, 40, kFontStyleBoldAndItalic, 2.0f);
        for (const CharacterInfo& info : font->Impl().m_CharacterRects)
        {
            EXPECT_GE(info.uv.x, 0.0f);
            EXPECT_LE(info.uv.x + info.uv.width, 1.0f);
        }
        DestroyObjectChecked(font, false);
        m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), font));
    }
};
}  // namespace

TEST_F(FontFuzzTest, TruncatedAndBitFlippedFontFilesRenderWithoutHarm)
{
    const std::vector<uint8_t> original = ReadFileBytes(DejaVuPath("DejaVuSans.ttf"));
    ASSERT_GT(original.size(), 100000u);
    std::mt19937 random(58);
    for (int round = 0; round < 24; ++round)
    {
        std::vector<uint8_t> bytes = original;
        bytes.resize(std::uniform_int_distribution<size_t>(0, original.size())(random));
        RenderAll(bytes);
    }
    for (int round = 0; round < 24; ++round)
    {
        std::vector<uint8_t> bytes = original;
        const int flips = 1 + round * 4;
        for (int i = 0; i < flips; ++i)
        {
            // Most damage goes into the tables' headers near the start, where it reaches more code.
            const size_t limit = i % 2 == 0 ? std::min<size_t>(bytes.size(), 4096) : bytes.size();
            bytes[std::uniform_int_distribution<size_t>(0, limit - 1)(random)] ^= uint8_t(1u << (random() % 8));
        }
        RenderAll(bytes);
    }
}

TEST_F(FontFuzzTest, DamagedStoredFontsAreReadAndUsedWithoutHarm)
{
    Font* source = NewStaticFont();
    source->Impl().m_KerningValues.push_back(KerningPair{65, 66, 1.0f});
    source->Impl().m_FontNames.push_back(core::string("Name", kMemFont));
    const dynamic_array<uint8_t> original = WriteObjectBytes(*source);
    std::mt19937 random(127);
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes = original;
        if (round % 3 == 0)
            bytes.resize_uninitialized(std::uniform_int_distribution<size_t>(0, bytes.size())(random));
        else
            for (int i = 0; i < 1 + round % 7; ++i)
                bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)] ^= uint8_t(1u << (random() % 8));
        Font* font = Produce<Font>();
        ReadObjectBytes(*font, bytes);
        // A damaged kind byte may make it dynamic: its texture is then missing, which requests survive.
        font->PostLoad(1);
        const uint16_t text[] = {'A', 'B', 0x263A};
        font->Impl().RequestCharacters(text, 3, 0, 0, 1.0f);
        font->Impl().GetCharacterAdvance('A', 0, 0, nullptr, 1.0f);
        font->Impl().GetKerning('A', 'B');
        DestroyObjectChecked(font, false);
        m_Objects.pop_back();
    }
}
