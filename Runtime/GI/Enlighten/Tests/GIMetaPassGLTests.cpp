// The meta pass on Mesa's OpenGL ES: a plane of the content's lit shader laid out by its realtime-lightmap UVs,
// read back as albedo and emission.
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GI/Enlighten/GIMetaPass.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"

namespace
{
// Draws a lit plane through the meta pass into small images and checks the bytes read back, the
// console lines and the device state left behind. Console output reaches the tests through a plain
// function pointer, so the lines collect in this static list, which SetUp clears and each test
// reads. The first fixture calls RenderGIAlbedo and RenderGIEmission directly with a request that
// fills one quarter of the image. The second builds on it: it maps the same plane to a system and
// lets the manager's FrameUpdate do the render and the albedo issue.
std::vector<std::string>& ConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Formats each console message as it arrives and appends it to the shared list, whatever its type.
// Text beyond 1023 characters is cut by vsnprintf, which still ends it with a zero.
bool KeepConsole(int, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    ConsoleLines().push_back(text);
    return false;
}

class GIMetaPassGLTest : public CameraGLTestWorld
{
protected:
    static constexpr int kSize = 8;

    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would run on a world that is not set up.
        if (HasFatalFailure())
            return;
        // The list outlives a test, so lines of an earlier one must go before the handler starts
        // adding.
        ConsoleLines().clear();
        SetConsoleOutputHandler(&KeepConsole);
        material = Material::NewForShader(KeptContentShader("Lit-Simple.json"));
        made.push_back(material);
        // As bytes the colour is 0.6 × 255 = 153 and 0.2 × 255 = 51; blue is held to 0.97, which
        // gives 247.
        material->AssignColor(ShaderPropertyIdForName("_Color"), ColorRGBAf(0.6f, 0.2f, 1.0f, 1.0f));
        // A unit plane whose realtime-lightmap UVs span the whole 0..1 square.
        plane = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        made.push_back(plane);
        BuildLitPlane(*plane);
        const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
        plane->SetUv(2, uvs, 2, 4);
        GameObject* go = CreateGameObject("GIPlane", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(go);
        go->FindComponent<MeshFilter>()->SetSharedMesh(plane->GetInstanceID());
        renderer = go->FindComponent<MeshRenderer>();
        // Slot 0 has to exist before a material can be put in it.
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, material->GetInstanceID());
        renderer->PostLoad(0);
    }
    void TearDown() override
    {
        // The handler goes first, so output of the base teardown no longer lands in the list.
        SetConsoleOutputHandler(nullptr);
        CameraGLTestWorld::TearDown();
    }
    // The plane placed in the image's right-bottom quarter (scale 0.5, offset (0.5, 0)).
    MetaPassRequestList Quarter() const
    {
        MetaPassRequestList requests(kMemTempAlloc);
        MetaPassRequest request;
        request.rendererInstanceID = renderer->GetInstanceID();
        // The first two values scale and the last two move the UVs: u becomes 0.5..1 and v 0..0.5.
        // In an 8 × 8 image that is columns 4 to 7 of rows 0 to 3.
        request.lightmapST = Vector4f(0.5f, 0.5f, 0.5f, 0.0f);
        requests.push_back(request);
        return requests;
    }
    // Reads a global shader vector. A property that was never set comes back as four times -1, so
    // a check for zero cannot pass just because the name is absent.
    Vector4f GlobalVector(const char* name) const
    {
        const ShaderPropertySheet& sheet = *gPassShaderState->m_GlobalProperties;
        const int index = sheet.FindProperty(ShaderPropertyIdForName(name), kShaderPropVector);
        return index >= 0 ? sheet.FetchVector(index) : Vector4f(-1, -1, -1, -1);
    }

    Material* material = nullptr;
    Mesh* plane = nullptr;
    MeshRenderer* renderer = nullptr;
};

TEST_F(GIMetaPassGLTest, AlbedoCoversTheRenderersTexelsOnly)
{
    // The 0xEE fill makes a texel the render did not write show up, since uncovered texels must
    // read back with alpha 0.
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0xEE);
    ASSERT_TRUE(RenderGIAlbedo(kSize, kSize, Quarter(), pixels.data(), 0, 0, kMetaPassAlbedo, false, nullptr));
    // In gamma colour space the colour comes back as its own bytes, 1.0 held to the largest output 0.97.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* texel = pixels.data() + (y * kSize + x) * 4;
            const bool covered = x >= kSize / 2 && y < kSize / 2;
            if (covered)
            {
                EXPECT_NEAR(texel[0], 153, 2) << x << "," << y;
                EXPECT_NEAR(texel[1], 51, 2) << x << "," << y;
                EXPECT_NEAR(texel[2], 247, 2) << x << "," << y;
                EXPECT_EQ(texel[3], 255) << x << "," << y;
            }
            else
                EXPECT_EQ(texel[3], 0) << x << "," << y;
        }
    // Both control vectors must be present and zero after the render, so later draws do not
    // inherit the meta pass's settings.
    EXPECT_EQ(GlobalVector("velmo_MetaVertexControl"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(GlobalVector("velmo_MetaFragmentControl"), Vector4f(0, 0, 0, 0));
    EXPECT_TRUE(ConsoleLines().empty());
}

TEST_F(GIMetaPassGLTest, ProcessedAlbedoIsDilatedAndHalved)
{
    // One halving takes 8 × 8 down to 4 × 4, so the caller's buffer is sized for the result and
    // not for the render.
    std::vector<uint8_t> pixels((kSize / 2) * (kSize / 2) * 4, 0);
    ASSERT_TRUE(RenderGIAlbedo(kSize, kSize, Quarter(), pixels.data(), 1, 1, kMetaPassAlbedo, true, nullptr));
    // 4 × 4: the quarter's 2 × 2 texels and, one dilation pass out, the texels next to it carry the colour.
    const int half = kSize / 2;
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
        {
            const uint8_t* texel = pixels.data() + (y * half + x) * 4;
            if (x >= half / 2 && y < half / 2)
            {
                EXPECT_NEAR(texel[0], 153, 2) << x << "," << y;
                EXPECT_EQ(texel[3], 255) << x << "," << y;
            }
        }
    // Texel (1, 0) lies just left of the quarter. One dilation pass at 8 × 8 fills column 3 but
    // not column 2, and halving averages the two: (153 + 0) / 2 = 76. Halving first and dilating
    // afterwards would give the full 153, so the value also pins the order of the steps.
    const uint8_t* beside = pixels.data() + (0 * half + 1) * 4;
    EXPECT_GT(beside[3], 0);
    EXPECT_NEAR(beside[0], 153 / 2, 3);
    // Texel (0, 3) is out of reach of a single dilation pass and stays empty.
    const uint8_t* far = pixels.data() + (3 * half + 0) * 4;
    EXPECT_EQ(far[3], 0);
}

TEST_F(GIMetaPassGLTest, EmissionAdmitsMaterialsByTheirLightmapFlags)
{
    struct Case
    {
        uint32_t lightmapFlags;
        uint32_t passFlags;
        bool drawn;
    };
    // Flag 1 is drawn by the A pass and flag 2 by the B pass but not by A. Flag 4 is drawn by
    // neither, and no flag at all is not drawn by A.
    const Case cases[] = {{1, kMetaPassEmissionA, true},  {4, kMetaPassEmissionA, false}, {4, kMetaPassEmissionB, false},
                          {2, kMetaPassEmissionB, true},  {2, kMetaPassEmissionA, false}, {0, kMetaPassEmissionA, false}};
    for (const Case& c : cases)
    {
        material->SetLightmapFlags(c.lightmapFlags);
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0xEE);
        ASSERT_TRUE(RenderGIEmission(kSize, kSize, Quarter(), pixels.data(), 0, 0, c.passFlags, false, nullptr));
        // Texel (6, 1) is inside the covered quarter, away from its edges.
        const uint8_t* inside = pixels.data() + (1 * kSize + 6) * 4;
        // Alpha alone tells whether the plane was drawn, because its emission is black and looks
        // the same as an empty texel.
        EXPECT_EQ(inside[3], c.drawn ? 255 : 0) << c.lightmapFlags << " " << c.passFlags;
        // The lit shader emits nothing.
        EXPECT_EQ(inside[0], 0) << c.lightmapFlags << " " << c.passFlags;
    }
}

TEST_F(GIMetaPassGLTest, AMaterialWithoutAMetaPassIsLeftOutWithAConsoleLine)
{
    Material* flat = Material::NewForShader(KeptContentShader("Sprites-Default.json"));
    made.push_back(flat);
    // This replaces the lit material in the plane's only slot, so the request has nothing else to
    // draw.
    renderer->SetMaterialInstanceID(0, flat->GetInstanceID());
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0xEE);
    // A skipped material is not a failed render: the call still succeeds and returns a cleared
    // image.
    ASSERT_TRUE(RenderGIAlbedo(kSize, kSize, Quarter(), pixels.data(), 0, 0, kMetaPassAlbedo, false, nullptr));
    for (int texel = 0; texel < kSize * kSize; ++texel)
        EXPECT_EQ(pixels[size_t(texel) * 4 + 3], 0) << texel;
    // Drawn twice (filled, then wireframe), the line comes once per round.
    ASSERT_EQ(ConsoleLines().size(), 2u);
    EXPECT_EQ(ConsoleLines()[0],
              "GI: material 'N/A' does not have Meta pass, and could not find default material. Object 'GIPlane' will not be affecting GI.\n");
}

TEST_F(GIMetaPassGLTest, ARequestThatIsNoMeshRendererDrawsNothingQuietly)
{
    MetaPassRequestList requests(kMemTempAlloc);
    MetaPassRequest request;
    // The ID belongs to a living object of another class, so the lookup can find something and the
    // type has to rule it out.
    request.rendererInstanceID = material->GetInstanceID();
    requests.push_back(request);
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0xEE);
    ASSERT_TRUE(RenderGIAlbedo(kSize, kSize, requests, pixels.data(), 0, 0, kMetaPassAlbedo, false, nullptr));
    for (int texel = 0; texel < kSize * kSize; ++texel)
        EXPECT_EQ(pixels[size_t(texel) * 4 + 3], 0) << texel;
    EXPECT_TRUE(ConsoleLines().empty());
}

// The render puts back what it changed on the device: later draws of the frame must not land in the temporary
// target or under its matrices, sRGB write or wireframe.
TEST_F(GIMetaPassGLTest, TheDeviceIsLeftAsTheRenderFoundIt)
{
    GfxDevice& gfx = GetGfxDevice();
    for (const bool srgb : {false, true})
    {
        gfx.SetSRGBWrite(srgb);
        // What the device reports (a device without the sRGB-write switch always reports false).
        const bool srgbBefore = gfx.GetSRGBWrite();
        // Wireframe starts off because the render makes its second round in wireframe; a missing
        // reset would show as true.
        gfx.SetWireframe(false);
        Matrix4x4f projection;
        // An off-centre volume and a moved view are used so that neither matrix equals an identity
        // or a simple default left by the render.
        projection.SetOrthographic(-2.0f, 3.0f, -1.0f, 4.0f, 0.5f, 9.0f);
        gfx.SetProjectionMatrix(projection);
        Matrix4x4f view;
        view.SetTranslation(Vector3f(1, 2, 3));
        gfx.SetViewMatrix(view);
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
        for (int32_t mode = 0; mode < 2; ++mode)
        {
            ASSERT_TRUE(mode == 0 ? RenderGIAlbedo(kSize, kSize, Quarter(), pixels.data(), 0, 0, kMetaPassAlbedo, false, nullptr)
                                  : RenderGIEmission(kSize, kSize, Quarter(), pixels.data(), 0, 0, kMetaPassEmissionA, false, nullptr));
            EXPECT_EQ(gfx.GetSRGBWrite(), srgbBefore) << mode;
            EXPECT_FALSE(gfx.GetWireframe()) << mode;
            // The render's temporary target must no longer be the active one.
            EXPECT_EQ(RenderTexture::FindActive(0), nullptr) << mode;
            for (int i = 0; i < 16; ++i)
            {
                // The comparison is exact, so the matrices have to come back with the very values
                // set above, without rounding.
                EXPECT_EQ(gfx.GetProjectionMatrix().m_Data[i], projection.m_Data[i]) << mode << " " << i;
                EXPECT_EQ(gfx.GetViewMatrix().m_Data[i], view.m_Data[i]) << mode << " " << i;
            }
        }
    }
}

// The plane as the one renderer of a 16 × 16 system: the frame renders its materials on the device and hands
// the albedo to the solver.
class GIAlbedoUpdateGLTest : public GIMetaPassGLTest
{
protected:
    void SetUp() override
    {
        GIMetaPassGLTest::SetUp();
        if (HasFatalFailure())
            return;
        EnsureNativeClassesRegistered();
        settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // The manager is handed only the folder, so the settings and their mapping have to be in
        // the manager slot before UpdateSceneGI runs.
        SetGameManagerInSlot(kLightmapSettingsSlot, settings);
        settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        WriteSystemFiles(folder, kRad, kId, 16, 16);
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 16;
        atlas.atlasHash = TestKey(0x92);
        mapping.SystemAtlases().push_back(atlas);
        EnlightenSystemInformation system;
        system.atlasIndex = 0;
        system.inputSystemHash = kId;
        system.radiositySystemHash = kRad;
        // The system covers a range of one entry starting at index 0 of the renderer list filled
        // below.
        system.rendererIndex = 0;
        system.rendererSize = 1;
        mapping.Systems().push_back(system);
        EnlightenRendererInformation entry;
        // The real instance ID of the plane's renderer ties the mapping to the scene object that
        // the frame draws.
        entry.renderer.SetInstanceID(renderer->GetInstanceID());
        entry.systemId = 0;
        mapping.Renderers().push_back(entry);
        // The index is rebuilt once the list is complete and before the manager uses the mapping.
        mapping.RebuildRendererIndex();
        manager = std::make_unique<EnlightenRuntimeManager>();
        // Commands run inline, so the test can read their results as soon as FrameUpdate returns.
        manager->SetRunCommandsInline(true);
        manager->SetProcessorCoreCount(4);
        manager->UpdateSceneGI(folder.Folder());
    }
    void TearDown() override
    {
        // The manager goes before the settings it works from, and the slot is emptied before the
        // object in it is deleted.
        manager.reset();
        SetGameManagerInSlot(kLightmapSettingsSlot, nullptr);
        // The pointer is still null when SetUp stopped early.
        if (settings != nullptr)
            DeleteObjectNow(settings);
        GIMetaPassGLTest::TearDown();
    }

    const Hash128 kRad = TestKey(0x12);
    const Hash128 kId = TestKey(0x52);
    GIFolder folder;
    LightmapSettings* settings = nullptr;
    std::unique_ptr<EnlightenRuntimeManager> manager;
};

TEST_F(GIAlbedoUpdateGLTest, TheFrameRendersTheSystemsAlbedoAndIssuesIt)
{
    ASSERT_EQ(1u, manager->GetPendingMaterialUpdates().size());
    // One frame does both steps: it renders the waiting materials, then issues the resulting
    // albedo.
    manager->FrameUpdate();
    EXPECT_TRUE(manager->GetPendingMaterialUpdates().empty());
    EXPECT_EQ(1, manager->GetAlbedoUpdateCounter());
    RadiosityData& data = manager->GetDataStore().Systems().at(kRad);
    ASSERT_NE(data.albedoTextureData, nullptr);
    // The 8 × 8 albedo texture (half the output): every texel the plane's colour.
    for (int texel : {0, 7, 36, 63})
    {
        // In a row of eight, texels 0, 7 and 63 are corners and 36 is column 4 of row 4, so both
        // edges and middle are sampled.
        const uint8_t* rgba = data.albedoTextureData + texel * 4;
        EXPECT_NEAR(rgba[0], 153, 2) << texel;
        EXPECT_NEAR(rgba[1], 51, 2) << texel;
        EXPECT_NEAR(rgba[2], 247, 2) << texel;
        EXPECT_EQ(rgba[3], 255) << texel;
    }
    ASSERT_NE(data.albedoBuffer, nullptr);
    // The solver's value is the plain byte over 255 (153 / 255 = 0.6), with no step from gamma to
    // linear.
    EXPECT_NEAR(data.albedoBuffer->albedo.rgba[0], 153.0f / 255.0f, 0.01f);
    EXPECT_NEAR(data.albedoBuffer->albedo.rgba[2], 247.0f / 255.0f, 0.01f);
}
} // namespace
