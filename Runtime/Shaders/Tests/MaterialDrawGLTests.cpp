// End to end on Mesa: the bundle the content tools write (sprite shader, the tile material, mapper,
// error shader) loads, the material's pass is prepared on the OpenGL ES device, a quad is drawn into an
// offscreen surface with the channel mask the pass returns, and the read-back equals, pixel for pixel,
// the colour the test computes from the material's properties and its textures.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
typedef uint8_t Texel[4];

// The quad covering the viewport: position, white vertex colour, texture coordinates 0..1; drawn from a
// dynamic vertex buffer chunk, or from buffers of its own.
struct SpriteVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};

const SpriteVertex kQuadVertices[4] = {{{-1, -1, 0}, {255, 255, 255, 255}, {0, 0}},
                                       {{1, -1, 0}, {255, 255, 255, 255}, {1, 0}},
                                       {{1, 1, 0}, {255, 255, 255, 255}, {1, 1}},
                                       {{-1, 1, 0}, {255, 255, 255, 255}, {0, 1}}};
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

class MaterialDrawGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device == nullptr)
            return;
        StartShaderDrawing();
        TextureObjectMap::Create();
        char pattern[] = "/tmp/velmo-material-draw-XXXXXX";
        bundle = mkdtemp(pattern);
        ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str(), velmo_test_paths::TestPath("VELMO_CONTENT_PATH")));
        SetCurrentDirectory((bundle + "/Data").c_str());
        CreatePersistentManager();
        manager = PersistentManagerInstance();
        manager->SetPathRedirect(core::string("library/velmo default resources"), core::string((bundle + "/Data/velmo default resources").c_str()));
        Shader* errorShader = Load<Shader>("Library/velmo default resources", 17);
        ASSERT_NE(errorShader, nullptr);
        SetErrorShader(errorShader);
        mapper = Load<ScriptMapper>("globalgamemanagers", kScriptMapperSlot + 1);
        ASSERT_NE(mapper, nullptr);
        SetGameManagerInSlot(kScriptMapperSlot, mapper);
        MakeTargetAndStates();
        // Identity transforms: the quad's positions are clip coordinates.
        device->SetProjectionMatrix(Matrix4x4f::identity);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->UpdateViewProjectionMatrix();
        device->SetWorldMatrix(Matrix4x4f::identity);
        MakeQuad();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            if (vertexBuffer != nullptr)
                device->DeleteBuffer(vertexBuffer);
            if (indexBuffer != nullptr)
                device->DeleteBuffer(indexBuffer);
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            SetGameManagerInSlot(kScriptMapperSlot, nullptr);
            SetErrorShader(nullptr);
            for (Object* object : made)
                DeleteObjectNow(object);
            dynamic_array<Object*> loaded(kMemTempAlloc);
            CollectObjectsOfType(Object::GetTypeRecordStatic(), loaded, false);
            for (Object* object : loaded)
                if (object->GetInstanceID() > 0)
                    DeleteObjectNow(object);
            if (manager != nullptr)
                DestroyPersistentManager();
            ResetCurrentDirectory();
            if (!bundle.empty())
                std::filesystem::remove_all(bundle);
            ClearBuiltinMaterials();
            PassShaderState::DestroyGlobal();
            ShaderPropertyNames::Cleanup();
            ShaderTagNames::Cleanup();
            ShaderKeywordNames::Cleanup();
        }
        GfxDeviceGLESTest::TearDown();
    }

    template<class T>
    T* Load(const char* file, int64_t localIdentifier)
    {
        return dynamic_cast<T*>(PPtrBase::Resolve(manager->InstanceIdForFileObject(core::string(file), localIdentifier)));
    }

    // The first material of the managers' file, after every shader the bundle holds (their number grows with the
    // content, so the search goes well past them).
    Material* TileMaterial()
    {
        for (int64_t id = 2; id < 256; ++id)
            if (Material* material = Load<Material>("globalgamemanagers.assets", id))
                return material;
        return nullptr;
    }

    // A 2 x 2 RGBA texture uploaded through the device, point sampled and clamped (row 0 at the bottom).
    Texture2D* MakeTexture2x2(const Texel (&pixels)[4])
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 1, 0));
        ColorRGBA32 colors[4];
        for (int i = 0; i < 4; ++i)
            colors[i] = ColorRGBA32(pixels[i][0], pixels[i][1], pixels[i][2], pixels[i][3]);
        texture->SetPixels32(0, colors, 4);
        GLTextureSettings& settings = texture->GetSettingsForWrite();
        settings.m_FilterMode = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        texture->Apply(false, false);
        return texture;
    }

    void MakeQuad()
    {
        vertexBuffer = MakeBuffer(kGfxBufferTargetVertex, kQuadVertices, sizeof(kQuadVertices));
        indexBuffer = MakeBuffer(kGfxBufferTargetIndex, kQuadIndices, sizeof(kQuadIndices));
        layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kVertexChannelColor] = ChannelInfo{0, 12, kChannelFormatUNorm8, 4};
        layout.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
    }

    void DrawQuad(uint32_t channelMask)
    {
        VertexStreamSource stream;
        stream.buffer = vertexBuffer;
        stream.stride = sizeof(SpriteVertex);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device->DrawBuffers(indexBuffer, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), channelMask);
    }

    // The same quad written into a chunk of the device's dynamic vertex buffer and drawn from it.
    void DrawQuadInChunk(uint32_t channelMask)
    {
        DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(*device);
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(sizeof(SpriteVertex), 4, 6, kPrimitiveTriangles, chunk));
        std::memcpy(chunk.vertexData, kQuadVertices, sizeof(kQuadVertices));
        std::memcpy(chunk.indexData, kQuadIndices, sizeof(kQuadIndices));
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, channelMask, layout.GetChannelMask(), device->GetVertexDeclaration(layout), nullptr, 0);
    }

    // Compares the target with the clear colour outside the viewport and, inside it, the colour the
    // test gives each viewport quarter (texel (qx, qy) of a 2 x 2 texture covers 16 x 16 pixels).
    template<class Expected>
    void ExpectQuarters(const char* what, Expected expected)
    {
        ExpectTarget(what, [&](int x, int y, uint8_t* want) {
            const int vx = x - kViewport.x, vy = y - kViewport.y;
            if (vx >= 0 && vy >= 0 && vx < kViewport.width && vy < kViewport.height)
                expected((vy / 16) * 2 + vx / 16, want);
        });
    }

    // The sprite shader's colour: texel times tint, 8-bit rounded (the texels are chosen so that no
    // product lies near a half).
    static void Tinted(const Texel& texel, const ColorRGBAf& tint, uint8_t* out)
    {
        const float t[4] = {tint.r, tint.g, tint.b, tint.a};
        for (int c = 0; c < 4; ++c)
            out[c] = uint8_t(std::lround(texel[c] * t[c]));
    }

    std::string bundle;
    PersistentManager* manager = nullptr;
    ScriptMapper* mapper = nullptr;
    std::vector<Object*> made;   // textures and shaders the test made, deleted first
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    VertexChannelLayout layout;
};

const Texel kMainTexels[4] = {{255, 255, 255, 255}, {100, 50, 200, 255}, {200, 0, 100, 255}, {50, 150, 250, 255}};

TEST_F(MaterialDrawGLTest, TileMaterialDrawsItsTintedTextureAndFollowsColourAndKeywordChanges)
{
    Material* material = TileMaterial();
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->GetShader(), FindShaderByName("Sprites/Default"));
    const int32_t colorId = ShaderPropertyIdForName("_Color");
    ColorRGBAf tint = material->GetColor(colorId);
    EXPECT_EQ(tint.r, 1.0f);
    EXPECT_EQ(tint.g, 0.6f);
    EXPECT_EQ(tint.b, 0.2f);
    EXPECT_EQ(tint.a, 1.0f);

    // The material's own texture, loaded from the bundle with it: 2 x 2 white texels, so the quad shows
    // the tint alone.
    const int32_t mainTexId = ShaderPropertyIdForName("_MainTex");
    Texture2D* own = dynamic_cast<Texture2D*>(material->GetTexture(mainTexId));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetDataWidth(), 2);
    EXPECT_EQ(own->GetDataHeight(), 2);
    int mask = material->PreparePass(0, *gPassShaderState);
    ASSERT_EQ(mask, 13);
    DrawQuadInChunk(uint32_t(mask));
    const Texel white = {255, 255, 255, 255};
    ExpectQuarters("bundle texture", [&](int, uint8_t* want) { Tinted(white, tint, want); });

    material->AssignTexture(mainTexId, MakeTexture2x2(kMainTexels));
    ClearTarget();
    mask = material->PreparePass(0, *gPassShaderState);
    ASSERT_EQ(mask, 13);
    DrawQuadInChunk(uint32_t(mask));
    ExpectQuarters("tile material", [&](int quarter, uint8_t* want) { Tinted(kMainTexels[quarter], tint, want); });

    // A colour assigned after the first draw shows in the next one.
    tint = ColorRGBAf(0.2f, 1.0f, 0.6f, 1.0f);
    material->AssignColor(colorId, tint);
    ClearTarget();
    DrawQuad(uint32_t(material->PreparePass(0, *gPassShaderState)));
    ExpectQuarters("assigned colour", [&](int quarter, uint8_t* want) { Tinted(kMainTexels[quarter], tint, want); });

    // The keyword's variant takes alpha from _AlphaTex's red: opaque quarters keep the tinted texel,
    // transparent ones blend to the clear colour.
    const Texel alphaTexels[4] = {{255, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}};
    material->AssignTexture(ShaderPropertyIdForName("_AlphaTex"), MakeTexture2x2(alphaTexels));
    material->EnableKeyword("ETC1_EXTERNAL_ALPHA");
    ClearTarget();
    DrawQuad(uint32_t(material->PreparePass(0, *gPassShaderState)));
    ExpectQuarters("external alpha", [&](int quarter, uint8_t* want) {
        if (alphaTexels[quarter][0] == 255)
            Tinted(kMainTexels[quarter], tint, want);
    });
}

// Two materials of the tile's shader, one of them with a property more (so their sheets' layouts differ),
// drawn in turn: each draw shows its own material's tint and texture, and once both have been drawn the
// program's tables build no stream again and the draws allocate nothing.
TEST_F(MaterialDrawGLTest, TwoMaterialsOfOneShaderDrawnInTurnShowTheirOwnValuesWithoutRebuilding)
{
    Material* first = TileMaterial();
    ASSERT_NE(first, nullptr);
    Material* second = Material::NewForShader(first->GetShader());
    made.push_back(second);
    const int32_t colorId = ShaderPropertyIdForName("_Color"), mainTexId = ShaderPropertyIdForName("_MainTex");
    const Texel otherTexels[4] = {{250, 150, 50, 255}, {255, 255, 255, 255}, {100, 200, 0, 255}, {0, 100, 200, 255}};
    first->AssignTexture(mainTexId, MakeTexture2x2(kMainTexels));
    second->AssignTexture(mainTexId, MakeTexture2x2(otherTexels));
    second->AssignFloat(ShaderPropertyIdForName("_NotInTheShader"), 2.0f);
    const ColorRGBAf firstTint = first->GetColor(colorId), secondTint(0.2f, 1.0f, 0.6f, 1.0f);
    second->AssignColor(colorId, secondTint);
    ASSERT_NE(first->GetProperties().GetLayoutStamp(), second->GetProperties().GetLayoutStamp());

    auto drawAndCheck = [&](Material* material, const Texel (&texels)[4], const ColorRGBAf& tint, const char* what) {
        ClearTarget();
        DrawQuad(uint32_t(material->PreparePass(0, *gPassShaderState)));
        ExpectQuarters(what, [&](int quarter, uint8_t* want) { Tinted(texels[quarter], tint, want); });
    };
    drawAndCheck(first, kMainTexels, firstTint, "first material, first draw");
    drawAndCheck(second, otherTexels, secondTint, "second material, first draw");
    const uint64_t builds = GpuProgramValueStreamPlanBuilds();
    const uint64_t allocations = EngineAllocationCount();
    for (int round = 0; round < 4; ++round)
    {
        ClearTarget();
        DrawQuad(uint32_t(first->PreparePass(0, *gPassShaderState)));
        ClearTarget();
        DrawQuad(uint32_t(second->PreparePass(0, *gPassShaderState)));
    }
    EXPECT_EQ(GpuProgramValueStreamPlanBuilds(), builds);
    EXPECT_EQ(EngineAllocationCount(), allocations);
    drawAndCheck(first, kMainTexels, firstTint, "first material, in turn");
    drawAndCheck(second, otherTexels, secondTint, "second material, in turn");
}

TEST_F(MaterialDrawGLTest, MaterialWithoutItsShaderDrawsTheErrorShadersMagenta)
{
    Material* material = TileMaterial();
    ASSERT_NE(material, nullptr);
    material->SetShader(nullptr);
    const int mask = material->PreparePass(0, *gPassShaderState);
    ASSERT_EQ(mask, 1);
    DrawQuad(uint32_t(mask));
    ExpectQuarters("error shader", [](int, uint8_t* want) {
        const uint8_t magenta[4] = {255, 0, 255, 255};
        std::memcpy(want, magenta, 4);
    });
}

// Shaders this device cannot run, listed by the mapper: one whose only variant is of another program
// type, one whose text Mesa's compiler refuses. Materials for them, made directly or for the shader
// found by name, draw magenta.
TEST_F(MaterialDrawGLTest, ShadersTheDeviceCannotRunDrawTheErrorShadersMagenta)
{
    const std::string vertex = "#ifdef VERTEX\\n#version 300 es\\nin vec4 in_POSITION0;\\nvoid main() { gl_Position = in_POSITION0; }\\n#endif\\n";
    const std::string fragment = "#ifdef FRAGMENT\\n#version 300 es\\nout lowp vec4 c;\\nvoid main() { c = BODY; }\\n#endif\\n";
    auto description = [&](const char* name, const char* body, const char* variant) {
        std::string text = vertex + fragment;
        text.replace(text.find("BODY"), 4, body);
        return std::string("{\"name\":\"") + name + "\",\"subshaders\":[{\"passes\":[{\"glsl\":\"" + text + "\",\"channels\":1,\"variants\":[" + variant + "]}]}]}";
    };
    struct Case
    {
        const char* name;
        const char* body;
        const char* variant;
    };
    const Case cases[] = {{"Tests/OtherProgramType", "vec4(0.0, 1.0, 0.0, 1.0)", "{\"type\":9}"},
                          {"Tests/DoesNotCompile", "undefinedColour()", "{}"}};
    for (const Case& c : cases)
    {
        ShaderAssetData asset;
        std::string error;
        ASSERT_TRUE(BuildShaderAsset(description(c.name, c.body, c.variant), ".", asset, error)) << error;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(asset.Write(bytes));
        Shader* shader = ReadShaderObject(bytes, mapper, c.name);
        made.push_back(shader);
        for (Shader* chosen : {shader, FindShaderByName(c.name)})
        {
            ASSERT_EQ(chosen, shader) << c.name;
            Material* material = Material::NewForShader(chosen);
            ClearTarget();
            const int mask = material->PreparePass(0, *gPassShaderState);
            EXPECT_EQ(mask, 1) << c.name;
            DrawQuad(uint32_t(mask));
            ExpectQuarters(c.name, [](int, uint8_t* want) {
                const uint8_t magenta[4] = {255, 0, 255, 255};
                std::memcpy(want, magenta, 4);
            });
            DeleteObjectNow(material);
        }
    }
}
}  // namespace
