// Random UTF-16 texts and markup through parsing, layout and populate: no crash, no hang, indices
// inside the vertices written.
#include <random>
#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
// Fragments, most useful when joined by chance: whole tags, tags cut before their value, bare
// delimiters, and numbers such as −40 and 9999 that strain the size and material values.
const char* const kPieces[] = {"<b>", "</b>", "<i>", "</i>", "<color=", "#f0f", "red", "</color>", "<size=", "-40", "9999", "</size>",
                               "<material=", "</material>", "<quad ", "width=", "height=0", "x=", ">", "<", "=", "'", "\"", " ", "\t", "\n",
                               "abc", "W", "<x=1>"};

// Joins 0 to 39 pieces. The random engine is passed by reference, so successive calls continue one
// sequence instead of repeating a text.
std::vector<uint16_t> RandomText(std::mt19937& random)
{
    std::vector<uint16_t> text;
    const int pieces = int(random() % 40);
    for (int p = 0; p < pieces; ++p)
    {
        if (random() % 4 == 0)
        {
            // Keeps the low 16 bits, so lone surrogates and zero units can turn up.
            text.push_back(uint16_t(random()));
            continue;
        }
        for (const char* c = kPieces[random() % (sizeof(kPieces) / sizeof(kPieces[0]))]; *c != 0; ++c)
            text.push_back(uint16_t(*c));
    }
    return text;
}

// The limit is the last character index, and each character up to it has four vertices: a limit of
// 3 allows indices 0 to 15. A failed ASSERT leaves only this function, and the caller's loop goes
// on.
void CheckIndices(const TextMeshGenerator& generator)
{
    for (int32_t m = 0; m < generator.GetMaterialCount(); ++m)
        for (uint16_t index : generator.GetIndices(m))
            ASSERT_LT(size_t(index), size_t(generator.GetCharacterLimit() + 1) * 4);
}
}  // namespace

class TextFuzzTest : public FontTestBase
{
};

TEST_F(TextFuzzTest, RandomTextsAndMarkupLayOutSafely)
{
    Font* fonts[] = {NewStaticFont(), LoadDejaVu("DejaVuSans.ttf", 12)};
    // The fixed seed repeats the same rounds on each run. Adding or removing a draw changes all
    // the rounds after it.
    std::mt19937 random(2026);
    for (int round = 0; round < 400; ++round)
    {
        const std::vector<uint16_t> text = RandomText(random);
        Font& font = *fonts[round % 2];
        TextMeshSettings settings;
        settings.richText = true;
        // The ranges take in the edges: zero width and height, tab size 0, and font sizes from −10
        // to 49.
        settings.width = float(random() % 200);
        settings.height = float(random() % 300);
        settings.alignment = int32_t(random() % 4);
        settings.tabSize = int32_t(random() % 3);
        settings.pixelCorrect = random() % 2 == 0;
        settings.alignByGeometry = random() % 2 == 0;
        settings.generateOutOfBounds = random() % 2 == 0;
        settings.fontSize = int32_t(random() % 60) - 10;
        dynamic_array<UIVertex> vertices(kMemTempAlloc);
        // Four vertices for each unit and four for the end quad. The array needs its full size
        // beforehand, because the generator takes its character limit from it.
        vertices.resize_initialized(text.size() * 4 + 4, UIVertex());
        TextMeshGenerator generator(text.data(), int32_t(text.size()), font, settings, vertices);
        generator.Prepare();
        uint32_t errors = 0;
        generator.Generate(errors);
        CheckIndices(generator);
        EXPECT_LE(generator.GetVertexCount(), vertices.size());
    }
}

TEST_F(TextFuzzTest, RandomTextsPopulateSafely)
{
    Font* font = LoadDejaVu("DejaVuSans.ttf", 14);
    std::mt19937 random(7);
    // One generator serves all rounds, so what an earlier text left behind is exercised too.
    NativeTextGenerator generator;
    for (int round = 0; round < 150; ++round)
    {
        std::string utf8;
        // Only non-zero ASCII is kept: c_str() below would end at a zero, and one byte per
        // character makes the size check at the end valid.
        for (uint16_t unit : RandomText(random))
            if (unit < 0x80 && unit != 0)
                utf8.push_back(char(unit));
        TextGenerationRequest request;
        request.richText = true;
        request.width = float(random() % 300);
        request.height = float(random() % 100);
        request.bestFit = random() % 2 == 0;
        // Drawn independently, so the minimum can exceed the maximum; Populate has to succeed even
        // then.
        request.minSize = int32_t(random() % 30);
        request.maxSize = int32_t(random() % 60);
        request.horizontalOverflow = int32_t(random() % 2);
        request.verticalOverflow = int32_t(random() % 2);
        // Runs from 0 to 9, one past the lower right anchor at 8.
        request.anchor = int32_t(random() % 10);
        uint32_t errors = 0;
        EXPECT_TRUE(generator.Populate(core::string(utf8.c_str()), font, request, errors));
        EXPECT_LE(generator.characters.size(), utf8.size() + 1);
    }
}
