// End to end on Mesa: a Texture2D uploads its pixels through the OpenGL ES device and a draw samples
// them; the read-back equals the texels the texture was given, texel for texel, for each sampler setting
// that keeps texel-aligned samples exact.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <filesystem>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include "Tools/ContentBuilder/TextureImport.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
class Texture2DDrawGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
    }

    // The fixture's 4 x 4 texels put into a Texture2D through its pixel access and uploaded by Apply.
    Texture2D* MakeTexture2D(int filter, int wrap)
    {
        MakeTexture();
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        ColorRGBA32 colors[16];
        for (int i = 0; i < 16; ++i)
            colors[i] = ColorRGBA32(texels[4 * i], texels[4 * i + 1], texels[4 * i + 2], texels[4 * i + 3]);
        texture->SetPixels32(0, colors, 16);
        GLTextureSettings& settings = texture->GetSettingsForWrite();
        settings.m_FilterMode = filter;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = wrap;
        texture->Apply(false, false);
        EXPECT_TRUE(texture->IsUploaded());
        return texture;
    }
};

TEST_F(Texture2DDrawGLTest, UploadedTextureIsSampledTexelExact)
{
    // Point sampling with clamping or repeating (coordinates 0..2 repeat the texture twice per axis)
    // over texels of 8 and 4 pixels; bilinear sampling with one pixel per texel, where every sample
    // falls on a texel centre.
    struct Case
    {
        const char* name;
        int filter, wrap, repeat, texelPixels;
    };
    const Case cases[] = {{"point clamp", 0, 1, 1, 8}, {"point repeat", 0, 0, 2, 4}, {"bilinear clamp", 1, 1, 1, 1}};
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    MakeTargetAndStates();
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture2D(c.filter, c.wrap);
        ClearTarget();
        const RectInt viewport = {kViewport.x, kViewport.y, 4 * c.repeat * c.texelPixels, 4 * c.repeat * c.texelPixels};
        device->SetViewport(viewport);
        Bind(program, Stream(program->GetParams(), texture->GetTextureID()));
        DrawTexturedQuad(info.channelMask, float(c.repeat));
        ExpectTarget(c.name, [&](int x, int y, uint8_t* want) {
            const int vx = x - viewport.x, vy = y - viewport.y;
            if (vx < 0 || vy < 0 || vx >= viewport.width || vy >= viewport.height)
                return;
            std::memcpy(want, texels + 4 * (((vy / c.texelPixels) % 4) * 4 + (vx / c.texelPixels) % 4), 4);
        });
        DestroyObjectChecked(texture, false);
    }
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

// A texture whose texels lie in a resource file: read through the asynchronous reader, uploaded by the processing
// step its PostLoad waits for, and drawn point-sampled: the target holds the file's texels.
TEST_F(Texture2DDrawGLTest, StreamedTextureGetsItsTexelsFromTheResourceFile)
{
    MakeTexture();
    const std::string path = (std::filesystem::temp_directory_path() / ("velmo-streamed-" + std::to_string(::getpid()) + ".resS")).string();
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const uint8_t header[100] = {};
        std::fwrite(header, 1, sizeof(header), file);
        std::fwrite(texels, 1, sizeof(texels), file);
        std::fclose(file);
    }
    Texture::InitializeClass();
    TextureUploadState::Destroy();
    CreateAsyncReadManager();
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    texture->ReleaseImageData();
    StreamingInfo& info = const_cast<StreamingInfo&>(texture->GetStreamingInfo());
    info.path = path.c_str();
    info.offset = 100;
    GLTextureSettings& settings = texture->GetSettingsForWrite();
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture->PostLoadThreaded();
    texture->PostLoad(0);
    EXPECT_TRUE(TextureUploadState::IsRequestDone(texture->GetUploadHandle(), texture->GetUploadVersion()));

    GlslProgramCreateInfo programInfo;
    GlslGpuProgramGLES* program = MakeProgram(programInfo);
    ASSERT_NE(program, nullptr);
    MakeTargetAndStates();
    ClearTarget();
    Bind(program, Stream(program->GetParams(), texture->GetTextureID()));
    DrawTexturedQuad(programInfo.channelMask);
    ExpectTarget("streamed", [&](int x, int y, uint8_t* want) {
        const int vx = x - kViewport.x, vy = y - kViewport.y;
        if (vx >= 0 && vy >= 0 && vx < kViewport.width && vy < kViewport.height)
            std::memcpy(want, texels + 4 * ((vy / 8) * 4 + vx / 8), 4);
    });
    DestroyObjectChecked(texture, false);
    TextureUploadState::Destroy();
    DestroyAsyncReadManager();
    Texture::CleanupClass();
    TextureObjectMap::Create();
    std::remove(path.c_str());
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

// Bilinear sampling at two pixels per texel lands between texel centres: at the quad's edges a repeating texture
// blends in the opposite edge's texels, a clamped one its own. The expected picture is the filter computed here
// (within one step per channel for the rasteriser's weight precision).
TEST_F(Texture2DDrawGLTest, BilinearSamplesBetweenTexelsWrapOrClampAtTheEdges)
{
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    MakeTargetAndStates();
    const int kPixels = 8;  // 4 texels over 8 pixels
    for (const int wrap : {0, 1})
    {
        SCOPED_TRACE(wrap == 0 ? "repeat" : "clamp");
        Texture2D* texture = MakeTexture2D(1, wrap);
        ClearTarget();
        const RectInt viewport = {kViewport.x, kViewport.y, kPixels, kPixels};
        device->SetViewport(viewport);
        Bind(program, Stream(program->GetParams(), texture->GetTextureID()));
        DrawTexturedQuad(info.channelMask);
        std::vector<uint8_t> pixels(kTarget * kTarget * 4, 0);
        ImageReference image(kTarget, kTarget, kTarget * 4, kTexFormatRGBA32, pixels.data());
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kTarget, kTarget, 0, 0));
        auto texel = [&](int mode, int tx, int ty, int c) {
            tx = mode == 0 ? (tx + 4) % 4 : std::clamp(tx, 0, 3);
            ty = mode == 0 ? (ty + 4) % 4 : std::clamp(ty, 0, 3);
            return float(texels[4 * (ty * 4 + tx) + c]);
        };
        int wrong = 0, distinguishing = 0;
        for (int vy = 0; vy < kPixels; ++vy)
            for (int vx = 0; vx < kPixels; ++vx)
            {
                // Texel space of the pixel centre: the sample sits a quarter texel off a centre.
                const float s = (float(vx) + 0.5f) * 4.0f / kPixels - 0.5f, t = (float(vy) + 0.5f) * 4.0f / kPixels - 0.5f;
                const int x0 = int(std::floor(s)), y0 = int(std::floor(t));
                const float fx = s - float(x0), fy = t - float(y0);
                auto filtered = [&](int mode, int c) {
                    return (1 - fy) * ((1 - fx) * texel(mode, x0, y0, c) + fx * texel(mode, x0 + 1, y0, c)) +
                           fy * ((1 - fx) * texel(mode, x0, y0 + 1, c) + fx * texel(mode, x0 + 1, y0 + 1, c));
                };
                const uint8_t* got = &pixels[size_t(4 * ((viewport.y + vy) * kTarget + viewport.x + vx))];
                for (int c = 0; c < 4; ++c)
                {
                    const float want = filtered(wrap, c);
                    if (std::fabs(float(got[c]) - want) > 1.5f && wrong++ < 4)
                        ADD_FAILURE() << "pixel " << vx << "," << vy << " channel " << c << " is " << int(got[c]) << ", not " << want;
                    if (std::fabs(filtered(1 - wrap, c) - want) > 4.0f)
                        ++distinguishing;
                }
            }
        EXPECT_EQ(wrong, 0);
        // The other wrap mode would give other edge pixels: the comparison tells the two apart.
        EXPECT_GT(distinguishing, 0);
        DestroyObjectChecked(texture, false);
    }
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

// The content builder's checker (RGB, point sampled, readable) uploaded when it wakes, drawn one pixel
// per texel over the whole target: the target holds the texture's own pixels.
TEST_F(Texture2DDrawGLTest, BuilderImportedTextureUploadsOnPostLoadAndDrawsItsPixels)
{
    std::string error;
    Texture2D* texture = ImportTexturePNG(std::string(velmo_test_paths::TestPath("VELMO_CONTENT_PATH")) + "/Textures/checker.png", error);
    ASSERT_NE(texture, nullptr) << error;
    ASSERT_EQ(texture->GetDataWidth(), kTarget);
    ASSERT_EQ(texture->GetDataHeight(), kTarget);
    texture->PostLoad(0);
    ASSERT_TRUE(texture->IsUploaded());
    std::vector<ColorRGBA32> pixels(size_t(kTarget * kTarget));
    ASSERT_TRUE(texture->GetPixels32(0, 0, kTarget, kTarget, 0, pixels.data(), 0));

    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    MakeTargetAndStates();
    device->SetViewport(RectInt{0, 0, kTarget, kTarget});
    Bind(program, Stream(program->GetParams(), texture->GetTextureID()));
    DrawTexturedQuad(info.channelMask);
    ExpectTarget("checker", [&](int x, int y, uint8_t* want) {
        const ColorRGBA32& p = pixels[size_t(y * kTarget + x)];
        want[0] = p.r;
        want[1] = p.g;
        want[2] = p.b;
        want[3] = 255;
    });
    DestroyObjectChecked(texture, false);
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

// The player's bundle as the content tools write it: the checker comes out of "sharedassets0.assets"
// through the persistent manager, uploads as it loads, and draws the pixels of its PNG.
TEST_F(Texture2DDrawGLTest, TextureFromTheBundlesSharedAssetsDrawsItsPNG)
{
    const std::string content = velmo_test_paths::TestPath("VELMO_CONTENT_PATH");
    std::string error;
    Texture2D* reference = ImportTexturePNG(content + "/Textures/checker.png", error);
    ASSERT_NE(reference, nullptr) << error;
    std::vector<ColorRGBA32> pixels(size_t(kTarget * kTarget));
    ASSERT_TRUE(reference->GetPixels32(0, 0, kTarget, kTarget, 0, pixels.data(), 0));
    DestroyObjectChecked(reference, false);

    // The whole object model, kept up past the writer (which otherwise brings up and tears down its own).
    BindFieldlessManagersToUnboundSlots();
    InitializeObjectModel();
    char pattern[] = "/tmp/velmo-texture-bundle-XXXXXX";
    const std::string bundle = mkdtemp(pattern);
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str(), content.c_str()));
    SetCurrentDirectory((bundle + "/Data").c_str());
    CreatePersistentManager();
    PersistentManager& manager = *PersistentManagerInstance();
    manager.LoadFileCompletely("sharedassets0.assets");
    Texture2D* checker = nullptr;
    for (int64_t id = 1; id < 16 && checker == nullptr; ++id)
    {
        Texture2D* texture = dynamic_cast<Texture2D*>(PPtrBase::Resolve(manager.InstanceIdForFileObject("sharedassets0.assets", id)));
        if (texture != nullptr && std::strcmp(texture->GetObjectName(), "checker") == 0)
            checker = texture;
    }
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->IsUploaded());

    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    MakeTargetAndStates();
    device->SetViewport(RectInt{0, 0, kTarget, kTarget});
    Bind(program, Stream(program->GetParams(), checker->GetTextureID()));
    DrawTexturedQuad(info.channelMask);
    ExpectTarget("bundle checker", [&](int x, int y, uint8_t* want) {
        const ColorRGBA32& p = pixels[size_t(y * kTarget + x)];
        want[0] = p.r;
        want[1] = p.g;
        want[2] = p.b;
        want[3] = 255;
    });
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    // The prefabs' game objects first, destroyed with their components (a sprite deleted before its renderer would
    // have the renderer look at its freed game object), then the rest.
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    CollectObjectsOfType(GameObject::GetTypeRecordStatic(), gameObjects, false);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : gameObjects)
        if (object->GetInstanceID() > 0)
            ids.push_back(object->GetInstanceID());
    // A child goes with its root, so each one is looked up again before it is destroyed.
    for (int32_t id : ids)
        if (auto* gameObject = dynamic_cast<GameObject*>(GetInstanceIdMap()->Find(id)))
            DestroyGameObjectHierarchy(*gameObject);
    dynamic_array<Object*> loaded(kMemTempAlloc);
    CollectObjectsOfType(Object::GetTypeRecordStatic(), loaded, false);
    for (Object* object : loaded)
        if (object->GetInstanceID() > 0)
            DeleteObjectNow(object);
    DestroyPersistentManager();
    ResetCurrentDirectory();
    std::filesystem::remove_all(bundle);
}
}  // namespace
