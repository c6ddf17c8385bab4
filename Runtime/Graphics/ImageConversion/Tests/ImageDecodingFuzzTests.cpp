/*
 * Feeds damaged PNG and JPEG files to the texture decoder and checks that the result stays
 * consistent. Four small valid files are built, then cut short or altered by random bit flips, and
 * each variant goes through one shared check. That check compares the return value, the texture
 * contents and the log with one another.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/ImageConversion/TextureImageLoading.h"
#include "Runtime/Graphics/ImageConversion/Tests/ImageFixtures.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
// Every input either decodes to its own size or leaves the question mark with an error logged
// (unless the first byte no longer names a decoder).
void Check(const std::vector<uint8_t>& input, const char* what, size_t detail)
{
    // The recorder has to exist before the decode, or the errors logged there would be missed.
    LogRecorder log;
    TexturePtr t = MakeTexture2D();
    const bool decoded = DecodeImageIntoTexture2D(*t, input.data(), input.size(), 0, false);
    const TextureImageData* cpu = t->GetImageData();
    ASSERT_NE(cpu, nullptr);
    const bool placeholder = cpu->width == 8 && cpu->height == 8 && cpu->format == kTexFormatRGB24 &&
                             std::memcmp(cpu->pixels.data(), kMissingImagePixels, 192) == 0;
    // Only the stand-in answers false.
    EXPECT_EQ(decoded, !placeholder) << what << " " << detail;
    // Only these two first bytes lead to a decoder, so any other input gets the placeholder
    // without a log entry being required.
    const bool named = !input.empty() && (input[0] == 0xFF || input[0] == 0x89);
    if (placeholder && named)
    {
        EXPECT_FALSE(log.text().empty()) << what << " " << detail;
    }
}

std::vector<std::vector<uint8_t>> Inputs()
{
    std::vector<uint8_t> rgb(5 * 3 * 3);
    // The cast wraps the values: index 20 gives 260, stored as 4.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 13);
    return {WritePngFixture(GradientPng()), WritePngFixture(GradientPng(PNG_COLOR_TYPE_RGBA, true)), WriteJpegFixture(5, 3, rgb, false),
            WriteJpegFixture(5, 3, rgb, true)};
}
}  // namespace

TEST(ImageDecodingFuzz, EveryTruncation)
{
    TextureCapsScope caps;
    for (const std::vector<uint8_t>& input : Inputs())
        ForEachTruncation(input, 1, [](const std::vector<uint8_t>& cut) { Check(cut, "truncated at", cut.size()); });
}

TEST(ImageDecodingFuzz, BitFlips)
{
    TextureCapsScope caps;
    // The fixed seed makes every run repeat the same flips. One generator serves all inputs, so
    // repeating a single round means replaying those before it.
    std::mt19937 random(1234);
    for (const std::vector<uint8_t>& input : Inputs())
        for (int round = 0; round < 1500; ++round)
        {
            std::vector<uint8_t> flipped = input;
            // Rounds cycle through one to four flips. The same bit can be drawn twice, which
            // undoes it.
            const int flips = 1 + round % 4;
            for (int i = 0; i < flips; ++i)
            {
                const size_t bit = random() % (flipped.size() * 8);
                // Bit 13, for example, is byte 1 with mask 32.
                flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            }
            Check(flipped, "flip round", static_cast<size_t>(round));
        }
}
