// The made-program cache: an entry reads back as it was written, and only for its own text; damaged bytes
// (truncations, flipped bits) are no hit and never a crash.
#include <gtest/gtest.h>
#include <string>
#include "Tools/ContentBuilder/MetalProgramCache.h"

namespace
{
MetalProgramStage Stage(int number)
{
    MetalProgramStage stage;
    stage.stage = number;
    stage.text = number == 1 ? "vertex main0_out main0()" : "fragment main0_out main0()";
    stage.spirv = {0x07230203u, 0x00010000u, 7u, uint32_t(number)};
    stage.blockName = number == 1 ? "VGlobals" : "FGlobals";
    stage.blockSize = 80;
    MetalProgramUniform uniform;
    uniform.name = "velmo_MatrixVP";
    uniform.matrix = true;
    uniform.rows = 4;
    uniform.offset = 16;
    stage.uniforms.push_back(uniform);
    stage.textures.push_back({"_MainTex", 2, 4});
    return stage;
}
}  // namespace

TEST(MetalProgramCache, AnEntryReadsBackWholeForItsOwnTextOnly)
{
    const std::string text = "#ifdef VERTEX\nvoid main() {}\n#endif\n";
    const std::string bytes = WriteMetalProgramCacheEntry(text, Stage(1), Stage(2));
    MetalProgramStage vertex, fragment;
    ASSERT_TRUE(ReadMetalProgramCacheEntry(bytes, text, vertex, fragment));
    EXPECT_EQ(vertex.text, Stage(1).text);
    EXPECT_EQ(fragment.spirv, Stage(2).spirv);
    EXPECT_EQ(vertex.blockName, "VGlobals");
    ASSERT_EQ(vertex.uniforms.size(), 1u);
    EXPECT_TRUE(vertex.uniforms[0].matrix);
    EXPECT_EQ(vertex.uniforms[0].offset, 16u);
    ASSERT_EQ(fragment.textures.size(), 1u);
    EXPECT_EQ(fragment.textures[0].index, 2);
    EXPECT_EQ(fragment.textures[0].dimension, 4);
    EXPECT_FALSE(ReadMetalProgramCacheEntry(bytes, text + " ", vertex, fragment));
}

TEST(MetalProgramCache, DamagedEntriesAreNoHit)
{
    const std::string text = "void main() {}";
    const std::string bytes = WriteMetalProgramCacheEntry(text, Stage(1), Stage(2));
    MetalProgramStage vertex, fragment;
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ReadMetalProgramCacheEntry(bytes.substr(0, size), text, vertex, fragment)) << size;
    EXPECT_FALSE(ReadMetalProgramCacheEntry(bytes + "x", text, vertex, fragment));
    // Flipped bits over the header and the text's length (a length pointing past the end among them).
    for (size_t byte = 0; byte < 16; ++byte)
        for (int bit = 0; bit < 8; ++bit)
        {
            std::string flipped = bytes;
            flipped[byte] = char(flipped[byte] ^ (1 << bit));
            EXPECT_FALSE(ReadMetalProgramCacheEntry(flipped, text, vertex, fragment)) << byte << " " << bit;
        }
}
