// A shader asset's OpenGL ES 2 table (compiler platform 5): the same entry indices as OpenGL ES 3's, each variant's
// GLSL ES 1.00 form (program type 5), or an entry of no program type with the builder's note where a variant has
// none, and a note for a shader none of whose subshaders OpenGL ES 2 can draw.
#include <gtest/gtest.h>
#include <lz4.h>
#include <string>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"

namespace
{
const char* const kSource =
    "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\nout vec4 color;\n"
    "void main()\n{\n#ifdef SIZED\n    color = vec4(vec2(textureSize(_MainTex, 0)), 0.0, 1.0);\n#else\n    color = texture(_MainTex, vec2(0.5));\n#endif\n}\n#endif\n";

std::string Json(const char* variants)
{
    std::string glsl = kSource;
    std::string escaped;
    for (char c : glsl)
        escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    return std::string(R"({"name": "Tests/Es2", "subshaders": [{"passes": [{"glsl": ")") + escaped + R"(", "variants": )" + variants + "}]}]}";
}

// The decompressed table of one platform.
dynamic_array<uint8_t> Table(const ShaderAssetData& asset, uint32_t platform)
{
    dynamic_array<uint8_t> table(kMemTempAlloc);
    for (size_t i = 0; i < asset.platforms.size(); ++i)
        if (asset.platforms[i] == platform)
        {
            table.resize_uninitialized(asset.decompressedLengths[i]);
            const int made = LZ4_decompress_safe(reinterpret_cast<const char*>(asset.compressedBlob.data() + asset.offsets[i]),
                                                 reinterpret_cast<char*>(table.data()), int(asset.compressedLengths[i]), int(table.size()));
            EXPECT_EQ(made, int(table.size()));
        }
    return table;
}

struct Entry
{
    int32_t type = 0;
    std::string code;
};

Entry EntryAt(const dynamic_array<uint8_t>& table, uint32_t index)
{
    Entry entry;
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    if (!ShaderBlobEntry(table, index, begin, end))
        return entry;
    entry.type = PeekSubProgramBlobType(begin, end);
    SerializedSubProgram* read = ReadSubProgramBlob(begin, end);
    if (read != nullptr)
    {
        entry.code.assign(reinterpret_cast<const char*>(read->m_ProgramCode.data()), read->m_ProgramCode.size());
        VELMO_DELETE(read, kMemShader);
    }
    return entry;
}
}  // namespace

TEST(ShaderEs2Table, EveryVariantHasItsFormOrAnEntryTheDeviceSkips)
{
    ShaderAssetData asset;
    std::string error;
    ASSERT_TRUE(BuildShaderAsset(Json(R"([{"keywords": []}, {"keywords": ["SIZED"]}])"), ".", asset, error)) << error;
    ASSERT_EQ(asset.platforms.size(), 2u);
    EXPECT_EQ(asset.platforms[0], 9u);
    EXPECT_EQ(asset.platforms[1], 5u);
    const dynamic_array<uint8_t> es3 = Table(asset, 9), es2 = Table(asset, 5);
    ASSERT_EQ(ShaderBlobEntryCount(es3), 4u);
    ASSERT_EQ(ShaderBlobEntryCount(es2), 4u);
    for (uint32_t stage = 0; stage < 2; ++stage)
    {
        EXPECT_EQ(EntryAt(es3, stage).type, 4);
        const Entry plain = EntryAt(es2, stage);
        EXPECT_EQ(plain.type, 5);
        EXPECT_EQ(plain.code.find("#ifdef VERTEX\n#version 100\nattribute vec4 in_POSITION0;"), 0u) << plain.code;
        EXPECT_NE(plain.code.find("color = texture2D(_MainTex, vec2(0.5));"), std::string::npos) << plain.code;
        const Entry sized = EntryAt(es2, 2 + stage);
        EXPECT_EQ(sized.type, 1);
        EXPECT_TRUE(sized.code.empty());
    }
    ASSERT_EQ(asset.es2Notes.size(), 1u);
    EXPECT_NE(asset.es2Notes[0].find("variant 1 (SIZED) has no OpenGL ES 2 form: the fragment stage uses textureSize"), std::string::npos)
        << asset.es2Notes[0];
    EXPECT_FALSE(asset.parsed.m_DisableNoSubshadersMessage);
}

TEST(ShaderEs2Table, AShaderOpenGLES2CannotDrawAtAllIsNamedInTheNotes)
{
    ShaderAssetData asset;
    std::string error;
    ASSERT_TRUE(BuildShaderAsset(Json(R"([{"keywords": ["SIZED"]}])"), ".", asset, error)) << error;
    // The other devices still say when they cannot draw it.
    EXPECT_FALSE(asset.parsed.m_DisableNoSubshadersMessage);
    ASSERT_EQ(asset.es2Notes.size(), 2u);
    EXPECT_NE(asset.es2Notes[1].find("no subshader has an OpenGL ES 2 form"), std::string::npos) << asset.es2Notes[1];
}

// A pass that serves only a pass OpenGL ES 2 cannot draw ("es2": false) gets no form there, so it does not keep its
// subshader on that device alone: the shader is left out as a whole, as with the other pass only.
TEST(ShaderEs2Table, APassLeftOutOfOpenGLES2KeepsNoSubshaderThere)
{
    std::string glsl;
    for (char c : std::string(kSource))
        glsl += c == '\n' ? std::string("\\n") : std::string(1, c);
    const std::string json = R"({"name": "Tests/Es2", "subshaders": [{"passes": [{"glsl": ")" + glsl +
                             R"(", "variants": [{"keywords": ["SIZED"]}]}, {"glsl": ")" + glsl + R"(", "es2": false}]}]})";
    ShaderAssetData asset;
    std::string error;
    ASSERT_TRUE(BuildShaderAsset(json, ".", asset, error)) << error;
    const dynamic_array<uint8_t> es3 = Table(asset, 9), es2 = Table(asset, 5);
    ASSERT_EQ(ShaderBlobEntryCount(es2), 4u);
    for (uint32_t stage = 0; stage < 2; ++stage)
    {
        // OpenGL ES 3 draws the pass as before; OpenGL ES 2 has an entry it skips.
        EXPECT_EQ(EntryAt(es3, 2 + stage).type, 4);
        EXPECT_EQ(EntryAt(es2, 2 + stage).type, 1);
    }
    ASSERT_EQ(asset.es2Notes.size(), 3u);
    EXPECT_NE(asset.es2Notes[1].find("has no OpenGL ES 2 form: its pass is left out of OpenGL ES 2"), std::string::npos) << asset.es2Notes[1];
    EXPECT_NE(asset.es2Notes[2].find("no subshader has an OpenGL ES 2 form"), std::string::npos) << asset.es2Notes[2];
}
