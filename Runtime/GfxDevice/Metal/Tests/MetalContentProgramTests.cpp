// The bundle's shaders on Metal: the content tools make each variant's vertex and fragment program from the same
// GLSL as OpenGL ES's, and every one of them becomes a working function on the layer; the stored inputs (the
// gathered block, textures, channel locations) are what the programs read.
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKShaderTable.h"
#include "Platform/MetalKit/MTKShaderTableFile.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Tools/ContentBuilder/MetalProgramBuilder.h"
#include "Tools/ContentBuilder/MetalProgramTable.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
using metal_device_test::MetalDeviceTest;

// Brings up the name tables that shader parsing relies on, then the Metal layer from the base
// fixture. These tables and MTKShaderTable are reached through static calls, so they are shared by
// the whole test process and each test has to leave them as it found them.
class MetalContentPrograms : public MetalDeviceTest
{
protected:
    // The tests here hand layerDevice straight to GpuProgramMetal, so the base fixture is told not
    // to make a device.
    bool MakesDevice() const override { return false; }
    void SetUp() override
    {
        ShaderKeywordNames::Initialize();
        ShaderTagNames::Initialize();
        ShaderPropertyNames::Initialize();
        // Entries an earlier test registered would otherwise still be in the table and could stand
        // in for ones this test failed to register.
        MTKShaderTable::Clear();
        MetalDeviceTest::SetUp();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the base goes first, while the name tables
        // it was set up on still exist.
        MetalDeviceTest::TearDown();
        MTKShaderTable::Clear();
        ShaderPropertyNames::Cleanup();
        ShaderTagNames::Cleanup();
        ShaderKeywordNames::Cleanup();
    }

    // The decoded table of one platform of the asset (empty when the asset has none).
    static dynamic_array<uint8_t> PlatformTable(const ShaderAssetData& asset, uint32_t platform)
    {
        dynamic_array<uint8_t> table(kMemTempAlloc);
        for (size_t i = 0; i < asset.platforms.size(); ++i)
        {
            if (asset.platforms[i] != platform)
                continue;
            IDecompressor* decompressor = CreateDecompressor(3, kMemTempAlloc);
            DecompressShaderBlobEntry(*decompressor, asset.compressedBlob, table, asset.decompressedLengths[i], asset.compressedLengths[i],
                                      asset.offsets[i], asset.name.c_str());
            VELMO_DELETE(decompressor, kMemTempAlloc);
        }
        return table;
    }
};

TEST_F(MetalContentPrograms, EveryBundleShaderVariantMakesAFunctionOfEachStage)
{
    std::vector<ShaderAssetData*> assets;
    for (int i = 0; i < kBundleShaderFileCount; ++i)
    {
        ShaderAssetData* asset = new ShaderAssetData();
        // Pushed in file order, so assets[a] and kBundleShaderFiles[a] are the same shader; the
        // failure messages below depend on that.
        assets.push_back(asset);
        std::string error;
        const std::string path = std::string(velmo_test_paths::TestPath("VELMO_CONTENT_PATH")) + "/Shaders/" + kBundleShaderFiles[i];
        ASSERT_TRUE(BuildShaderAssetFromFile(path, *asset, error)) << error;
    }
    std::string error;
    // Runs once over the whole set, after every asset is built, and gives each one the platform 14
    // table that is read further down.
    ASSERT_TRUE(AddMetalPrograms(assets, error)) << error;
    // The table goes through its stored form, as the player reads it from the bundle.
    const std::string tablePath = "/tmp/velmo-metal-programs-" + std::to_string(getpid()) + ".table";
    ASSERT_TRUE(WriteMetalProgramTable(assets, tablePath, error)) << error;
    const std::string bytes = metalkit_test::ReadFile(tablePath);
    // The bytes are already in memory, so the file goes before the next assertion can end the
    // test.
    std::remove(tablePath.c_str());
    // Has to come before the first CreateFromBlob call, which expects the table to be filled. The
    // string bytes lives until the end of the test, so the registered data stays valid whether or
    // not it is copied.
    ASSERT_TRUE(MTKRegisterShaderTableFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error)) << error;

    int made = 0;
    for (size_t a = 0; a < assets.size(); ++a)
    {
        // 9 is the OpenGL ES 3 table and 14 the Metal one.
        const dynamic_array<uint8_t> gles = PlatformTable(*assets[a], 9);
        const dynamic_array<uint8_t> metal = PlatformTable(*assets[a], 14);
        const uint32_t count = ShaderBlobEntryCount(metal);
        // Both platforms index their entries alike: the parsed form names one index per stage.
        ASSERT_EQ(count, ShaderBlobEntryCount(gles)) << kBundleShaderFiles[a];
        // Two counts of 0 would pass the equality above and leave the loop with nothing to check.
        ASSERT_GT(count, 0u);
        for (uint32_t entry = 0; entry < count; ++entry)
        {
            const uint8_t *begin, *end;
            ASSERT_TRUE(ShaderBlobEntry(metal, entry, begin, end));
            SerializedSubProgram* record = ReadSubProgramBlob(begin, end);
            ASSERT_NE(record, nullptr) << kBundleShaderFiles[a] << " entry " << entry;
            // Entries come in pairs, vertex then fragment: entry 4 is the vertex program of the
            // third pair and entry 5 its fragment program.
            const int expectedType = entry % 2 == 0 ? kProgramTypeMetalVertex : kProgramTypeMetalFragment;
            EXPECT_EQ(record->m_GpuProgramType, expectedType);
            GpuProgramMetal* program = GpuProgramMetal::CreateFromBlob(layerDevice, record->m_GpuProgramType, record->m_ProgramCode.data(),
                                                                       record->m_ProgramCode.size());
            EXPECT_TRUE(program->IsSupported()) << kBundleShaderFiles[a] << " entry " << entry << ": " << metal_device_test::Console();
            // Stops the test here, because the next line dereferences the function; the softer
            // check before it has by then printed the console output that explains the failure.
            ASSERT_NE(program->Function(), nullptr);
            EXPECT_EQ(program->Function()->functionType(), entry % 2 == 0 ? kMTKFunctionTypeVertex : kMTKFunctionTypeFragment);
            // A stage that reads values holds them in its one block, bound at buffer index 0.
            for (const SerializedConstantBuffer& buffer : record->m_ConstantBuffers)
            {
                EXPECT_EQ(buffer.name, entry % 2 == 0 ? "VGlobals" : "FGlobals");
                ASSERT_EQ(record->m_ConstantBufferBindings.size(), 1u);
                EXPECT_EQ(record->m_ConstantBufferBindings[0].m_Index, 0);
            }
            VELMO_DELETE(program, kMemShader);
            VELMO_DELETE(record, kMemShader);
            ++made;
        }
    }
    // At least one vertex and one fragment program per file: with 3 files, made must be above 5,
    // so 6 is the least that passes.
    EXPECT_GT(made, 2 * kBundleShaderFileCount - 1);
    for (ShaderAssetData* asset : assets)
        delete asset;
}

TEST_F(MetalContentPrograms, TheStoredBlockAndTexturesAreWhereTheMetalTextReadsThem)
{
    // The pieces are raw strings, so each \n reaches the JSON parser as an escape and becomes a
    // line break there. The vertex stage declares vUV before vTint and the fragment stage the
    // other way round, which the location checks at the end need.
    const std::string json = R"({"name": "Tests/MetalLayout", "subshaders": [{"passes": [{"glsl": "#ifdef VERTEX\n#version 300 es\n)"
                             R"(in vec4 in_POSITION0;\nin vec2 in_TEXCOORD0;\nuniform highp mat4 velmo_MatrixVP;\nuniform vec4 _Flip;\n)"
                             R"(uniform float _Scale;\nout highp vec2 vUV;\nout lowp vec4 vTint;\n)"
                             R"(void main() { gl_Position = velmo_MatrixVP * in_POSITION0 * _Scale; vUV = in_TEXCOORD0 * _Flip.xy; vTint = _Flip; }\n)"
                             R"(#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\n)"
                             R"(uniform lowp vec4 _Color;\nin lowp vec4 vTint;\nin highp vec2 vUV;\nout lowp vec4 fragColor;\n)"
                             R"(void main() { fragColor = texture(_MainTex, vUV) * _Color * vTint; }\n#endif\n"}]}]})";
    ShaderAssetData asset;
    std::string error;
    ASSERT_TRUE(BuildShaderAsset(json, ".", asset, error)) << error;
    // OpenGL ES 3's table and OpenGL ES 2's come with the build, Metal's after them.
    ASSERT_EQ(asset.platforms.size(), 2u);
    ASSERT_TRUE(AddMetalPrograms({&asset}, error)) << error;
    ASSERT_EQ(asset.platforms.size(), 3u);
    EXPECT_EQ(asset.platforms[0], 9u);
    EXPECT_EQ(asset.platforms[1], 5u);
    EXPECT_EQ(asset.platforms[2], 14u);
    const dynamic_array<uint8_t> metal = PlatformTable(asset, 14);
    ASSERT_EQ(ShaderBlobEntryCount(metal), 2u);
    const uint8_t *begin, *end;
    ASSERT_TRUE(ShaderBlobEntry(metal, 0, begin, end));
    SerializedSubProgram* vertex = ReadSubProgramBlob(begin, end);
    // begin and end are reused, so the vertex record has to be read before this call overwrites
    // them.
    ASSERT_TRUE(ShaderBlobEntry(metal, 1, begin, end));
    SerializedSubProgram* fragment = ReadSubProgramBlob(begin, end);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);

    // The vertex block: the matrix at 0, the vector at 64, the float at 80, in the Metal data types.
    ASSERT_EQ(vertex->m_ConstantBuffers.size(), 1u);
    const SerializedConstantBuffer& block = vertex->m_ConstantBuffers[0];
    // 64 bytes of matrix, 16 of vector and 4 of float make 84; the size is not rounded up to a
    // multiple of 16.
    EXPECT_EQ(block.m_Size, 84);
    ASSERT_EQ(block.m_MatrixParams.size(), 1u);
    EXPECT_EQ(block.m_MatrixParams[0].name, "velmo_MatrixVP");
    EXPECT_EQ(block.m_MatrixParams[0].m_Index, 0);
    // The float is listed with the vectors, as one of dimension 1, so two entries are expected.
    ASSERT_EQ(block.m_VectorParams.size(), 2u);
    EXPECT_EQ(block.m_VectorParams[0].name, "_Flip");
    EXPECT_EQ(block.m_VectorParams[0].m_Index, 64);
    EXPECT_EQ(block.m_VectorParams[0].m_Dim, 4);
    EXPECT_EQ(block.m_VectorParams[1].name, "_Scale");
    EXPECT_EQ(block.m_VectorParams[1].m_Index, 80);
    EXPECT_EQ(block.m_VectorParams[1].m_Dim, 1);
    EXPECT_EQ(block.m_VectorParams[1].m_Type, kMetalDataFloat);
    // Vertex inputs are read at their channel's location.
    bool position = false, texcoord = false;
    for (const ShaderBindChannel& channel : vertex->m_Channels.m_Channels)
    {
        position = position || (channel.source == 0 && channel.target == 12);
        texcoord = texcoord || (channel.source == 3 && channel.target == 15);
    }
    EXPECT_TRUE(position && texcoord);
    // The fragment stage: its own block and the texture at index 0, as the Metal text names them.
    ASSERT_EQ(fragment->m_TextureParams.size(), 1u);
    EXPECT_EQ(fragment->m_TextureParams[0].name, "_MainTex");
    EXPECT_EQ(fragment->m_TextureParams[0].m_Index, 0);
    EXPECT_EQ(fragment->m_TextureParams[0].m_SamplerIndex, 0);
    // Same order as the blob entries: 0 is the vertex text, 1 the fragment text.
    ASSERT_EQ(asset.metalPrograms.size(), 2u);
    const std::string& fragmentText = asset.metalPrograms[1].text;
    EXPECT_NE(fragmentText.find("constant FGlobals&"), std::string::npos) << fragmentText;
    EXPECT_NE(fragmentText.find("[[buffer(0)]]"), std::string::npos);
    EXPECT_NE(fragmentText.find("_MainTex [[texture(0)]]"), std::string::npos);
    // Varyings declared in another order in the fragment stage still meet: each at the vertex output's location.
    EXPECT_NE(asset.metalPrograms[0].text.find("vUV [[user(locn0)]]"), std::string::npos);
    EXPECT_NE(fragmentText.find("vUV [[user(locn0)]]"), std::string::npos);
    // Numbered by the fragment stage's own order, vTint would get 0 and vUV 1, and each would read
    // the other's value.
    EXPECT_NE(fragmentText.find("vTint [[user(locn1)]]"), std::string::npos);
    VELMO_DELETE(vertex, kMemShader);
    VELMO_DELETE(fragment, kMemShader);
}

TEST(MetalProgramLocations, DeclarationsGetTheirLocationsOrAClearError)
{
    struct Case
    {
        // 1 is the vertex stage, 2 the fragment stage.
        int stage;
        const char* text;
        const char* expected;  // the located text, or the error
        bool ok;
    };
    // The vertex outputs that fragment inputs are matched against by name. The vertex cases get
    // them too, yet their own outputs still start at 0.
    std::vector<std::pair<std::string, int>> varyings = {{"vColor", 0}, {"vUV", 1}};
    // Fragment inputs take the location of the varying with their name, while outputs count from
    // 0. A declaration that already has a layout is kept as written, and a local such as in_x is
    // no input. Vertex inputs take fixed channel locations, 2 for in_COLOR0 and 7 for in_TANGENT0.
    // A mat2 fills two locations, so vM at 0 pushes vAfter to 2.
    const Case cases[] = {
        {2, "in lowp vec4 vColor;\nin highp vec2 vUV;\nout vec4 color;\n",
         "layout(location = 0) in lowp vec4 vColor;\nlayout(location = 1) in highp vec2 vUV;\nlayout(location = 0) out vec4 color;\n", true},
        {2, "in highp vec2 vUV;\nvoid f() {\n  float in_x;\n}\n", "layout(location = 1) in highp vec2 vUV;\nvoid f() {\n  float in_x;\n}\n", true},
        {2, "layout(location = 3) in vec4 vColor;\n", "layout(location = 3) in vec4 vColor;\n", true},
        {2, "in vec4 vMissing;\n", "fragment input 'vMissing' is not written by the vertex stage", false},
        {1, "in vec4 in_COLOR0;\nin vec4 in_TANGENT0;\nout mat2 vM;\nout vec4 vAfter;\n",
         "layout(location = 2) in vec4 in_COLOR0;\nlayout(location = 7) in vec4 in_TANGENT0;\nlayout(location = 0) out mat2 vM;\n"
         "layout(location = 2) out vec4 vAfter;\n",
         true},
        {1, "in vec4 in_WEIGHTS;\n", "vertex input 'in_WEIGHTS' is not a vertex channel", false},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        std::string error;
        // A fresh copy for each case, so that nothing one call records can reach the next.
        std::vector<std::pair<std::string, int>> seen = varyings;
        const bool ok = AssignMetalLocations(text, c.stage, seen, error);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(ok ? text : error, c.expected);
    }
}

TEST(MetalProgramLocations, AStageGlslangRefusesFailsTheShadersBuildWithTheMessage)
{
    // Only the vertex stage is broken, by a name that is never declared; the fragment stage is
    // valid, so the error has to name the vertex one.
    const std::string json = R"({"name": "Tests/Broken", "subshaders": [{"passes": [{"glsl": "#ifdef VERTEX\n#version 300 es\n)"
                             R"(void main() { gl_Position = undefinedThing; }\n#endif\n#ifdef FRAGMENT\n#version 300 es\n)"
                             R"(precision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n"}]}]})";
    ShaderAssetData asset;
    std::string error;
    // The asset build accepts this source, so the bad name first shows up when the Metal programs
    // are made.
    ASSERT_TRUE(BuildShaderAsset(json, ".", asset, error)) << error;
    EXPECT_FALSE(AddMetalPrograms({&asset}, error));
    // No Metal table after OpenGL ES 3's and OpenGL ES 2's.
    EXPECT_EQ(asset.platforms.size(), 2u);
    // The message has to lead to the shader, variant and stage, and the next check wants the
    // undeclared identifier in it as well.
    EXPECT_NE(error.find("Tests/Broken, Metal program of variant 0: vertex stage"), std::string::npos) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
}
}  // namespace
