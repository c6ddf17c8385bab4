// Camera and world canvases handed to the cameras frame after frame: the per-draw sheets are kept while their draw
// items stay the same, so an unchanged canvas allocates nothing per frame, and a changed item reaches the next draw
// without touching a sheet an earlier frame's record still holds.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasDrawing.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"
#include "Runtime/UI/Tests/CanvasTestWorld.h"

using namespace UI;

namespace
{
class CanvasEmitTest : public UI::testing::CanvasWorldTest
{
protected:
    void SetUp() override
    {
        CanvasWorldTest::SetUp();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        ReleaseCanvasIntermediateRenderers();
        CanvasWorldTest::TearDown();
        for (Object* object : objects)
            DestroyObjectChecked(object, false);
        for (SharedMeshData* mesh : meshes)
            mesh->Release();
        SetGfxDevice(nullptr);
    }
    template <class T>
    T* Produced()
    {
        auto* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        objects.push_back(object);
        return object;
    }
    // A world canvas with count quads side by side, all of one material (records without a live material are left out).
    Canvas* MakeWorldCanvas(int count)
    {
        Canvas* canvas = MakeCanvas("World", nullptr, kCanvasWorldSpace);
        Material* material = Produced<Material>();
        for (int i = 0; i < count; ++i)
        {
            SharedMeshData* quad = UI::testing::MakeQuadMesh(1);
            meshes.push_back(quad);
            renderers.push_back(UI::testing::MakeQuadRenderer("Quad", TransformOf(canvas->GetGameObject()), quad, 20.0f * float(i), 0, 10, 10));
            renderers.back()->SetMaterial(material, 0);
        }
        return canvas;
    }
    // One frame up to the cameras: the batches brought up to date and handed over. The renderers stay until Release.
    static void Emit(Canvas& canvas)
    {
        GetCanvasManager()->UpdateAllCanvasBatches();
        canvas.WaitForBatchJob();
        EmitCanvasesForAllCameras(1);
    }
    static const ShaderPropertySheet* FirstSheet(Canvas& canvas)
    {
        const CanvasBatchIntermediateRenderer* renderer = canvas.GetIntermediateRenderers().First();
        return renderer != nullptr && renderer->GetSubBatchCount() > 0 ? renderer->GetSubBatch(0).properties : nullptr;
    }
    static int32_t MainTexture(const ShaderPropertySheet& sheet)
    {
        static CachedShaderPropertyId s_MainTex("_MainTex");
        const int offset = sheet.FindTextureOffset(s_MainTex);
        return offset < 0 ? -1 : sheet.GetTextureRecordAt(offset).textureID;
    }

    RecordingGfxDevice device;
    std::vector<SharedMeshData*> meshes;
    std::vector<CanvasRenderer*> renderers;
    std::vector<Object*> objects;
};

TEST_F(CanvasEmitTest, AnUnchangedWorldCanvasKeepsItsSheetsAndAllocatesNothingPerFrame)
{
    Canvas* canvas = MakeWorldCanvas(3);
    Emit(*canvas);
    const ShaderPropertySheet* first = FirstSheet(*canvas);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(GetGlobalIntermediateRenderers().GetCount(), 0);
    ReleaseCanvasIntermediateRenderers();
    Emit(*canvas);
    ReleaseCanvasIntermediateRenderers();

    const uint64_t before = EngineAllocationCount();
    for (int frame = 0; frame < 30; ++frame)
    {
        Emit(*canvas);
        EXPECT_EQ(FirstSheet(*canvas), first) << "frame " << frame;
        ReleaseCanvasIntermediateRenderers();
    }
    EXPECT_EQ(0u, EngineAllocationCount() - before);
}

TEST_F(CanvasEmitTest, AChangedTextureReachesTheNextDrawAndASheetStillHeldIsLeftAlone)
{
    Canvas* canvas = MakeWorldCanvas(1);
    Emit(*canvas);
    const ShaderPropertySheet* before = FirstSheet(*canvas);
    ASSERT_NE(before, nullptr);
    const int32_t white = MainTexture(*before);
    ASSERT_GT(white, 0) << "a renderer without a texture samples the white one";
    ReleaseCanvasIntermediateRenderers();

    auto* texture = Produced<Texture2D>();
    ASSERT_NE(texture->GetTextureID(), 0);
    renderers[0]->SetTexture(texture);

    // A record of the last frame may still hold its sheet: that sheet keeps what it drew with.
    before->AddRef();
    Emit(*canvas);
    const ShaderPropertySheet* after = FirstSheet(*canvas);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(MainTexture(*after), texture->GetTextureID());
    EXPECT_EQ(MainTexture(*before), white);
    before->Release();
    ReleaseCanvasIntermediateRenderers();

    // Nobody else holds it now: the texture taken away again is filled into the same sheet.
    renderers[0]->SetTexture(nullptr);
    Emit(*canvas);
    EXPECT_EQ(FirstSheet(*canvas), after);
    EXPECT_EQ(MainTexture(*after), white);
}
}  // namespace
