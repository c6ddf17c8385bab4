#include "Runtime/UI/CanvasDrawing.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
namespace
{
CachedShaderPropertyId s_ZTestMode("velmo_GUIZTestMode");
CachedShaderPropertyId s_MainTex("_MainTex");
CachedShaderPropertyId s_MainTexTexelSize("_MainTex_TexelSize");
CachedShaderPropertyId s_AlphaTex("_AlphaTex");
CachedShaderPropertyId s_TextureSampleAdd("_TextureSampleAdd");
CachedShaderPropertyId s_UseClipRect("_UseClipRect");
CachedShaderPropertyId s_ClipRect("_ClipRect");
float s_ZTestModeValue = 0.0f;
// "_ScreenParams" follows "_ProjectionParams" in the built-in vector table.
constexpr int kScreenParamsVector = kBuiltinVectorProjectionParams + 1;

void SetZTestMode(float mode)
{
    s_ZTestModeValue = mode;
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreFloat(s_ZTestMode, 0, mode);
}

// Makes or refreshes the device copies of the canvas's geometry after a build. A buffer whose size changed is
// replaced: records of camera and world canvases may still hold the old one, which goes with their last reference.
bool UploadCanvasGeometry(GfxDevice& device, CanvasBatchData& data)
{
    if (data.vertices.empty() || data.indices.empty())
        return false;
    if (data.vertexBuffer != nullptr && data.uploadedGeneration == data.generation)
        return true;
    struct Buffer
    {
        SharedGeometryBuffer*& buffer;
        const void* bytes;
        size_t size;
        uint32_t target;
        uint32_t stride;
    } buffers[2] = {{data.vertexBuffer, data.vertices.data(), data.vertices.size(), kGfxBufferTargetVertex, data.stride},
                    {data.indexBuffer, data.indices.data(), data.indices.size() * 2, kGfxBufferTargetIndex, 2}};
    for (Buffer& b : buffers)
    {
        if (b.buffer != nullptr && (b.buffer->Get() == nullptr || b.buffer->Get()->GetSize() != b.size))
        {
            b.buffer->Release();
            b.buffer = nullptr;
        }
        if (b.buffer == nullptr)
        {
            GfxBufferDesc desc;
            desc.size = b.size;
            desc.target = b.target;
            desc.usage = 1;
            desc.stride = b.stride;
            GfxBuffer* made = device.CreateBuffer(desc, b.bytes, 0);
            if (made == nullptr)
                return false;
            b.buffer = SharedGeometryBuffer::Create(made);
        }
        else
            device.UpdateBuffer(b.buffer->Get(), b.bytes, 0);
    }
    data.uploadedGeneration = data.generation;
    return true;
}

// One white texel, made on the device at its first use: what a renderer without a texture of its own samples
// (the player has no default textures for unbound samplers). Made again on another device. The device's clean-up
// forgets it (and gives it back): a device made later, even at the freed one's address, gets a texel of its own.
GfxDevice* s_WhiteDevice = nullptr;
int32_t s_WhiteTexture = 0;

void ForgetWhiteTexture()
{
    // The clean-up runs while the main device still exists.
    if (s_WhiteTexture != 0 && HasGfxDevice() && &GetGfxDevice() == s_WhiteDevice)
        s_WhiteDevice->DeleteTexture(s_WhiteTexture);
    s_WhiteDevice = nullptr;
    s_WhiteTexture = 0;
}

int32_t WhiteTextureOf(GfxDevice& device)
{
    if (s_WhiteDevice != &device || s_WhiteTexture == 0)
    {
        CallbackList<>& cleanup = GetGfxDeviceCallbacks().cleanup;
        if (!cleanup.IsRegistered(&ForgetWhiteTexture))
            cleanup.Register(&ForgetWhiteTexture);
        static const uint8_t kWhite[4] = {255, 255, 255, 255};
        s_WhiteTexture = device.CreateTextureID();
        GfxTextureUpload upload;
        upload.data = kWhite;
        upload.dataSize = sizeof(kWhite);
        upload.width = upload.height = 1;
        device.UploadTexture2D(s_WhiteTexture, upload);
        GfxSamplerDesc sampler;
        sampler.filter = 0;
        sampler.wrapU = sampler.wrapV = sampler.wrapW = 1;
        device.SetTextureParams(s_WhiteTexture, sampler);
        s_WhiteDevice = &device;
    }
    return s_WhiteTexture;
}

void FillDrawSheet(ShaderPropertySheet& sheet, const CanvasDrawProperties& p, int32_t white)
{
    sheet.Clear(true);
    sheet.StoreTextureSlot(s_MainTex, p.mainTex != 0 ? p.mainTex : white, 2, 0);
    sheet.StoreVector(s_MainTexTexelSize, p.mainTexTexelSize, 0);
    sheet.StoreTextureSlot(s_AlphaTex, p.alphaTex != 0 ? p.alphaTex : white, 2, 0);
    sheet.StoreVector(s_TextureSampleAdd, p.textureSampleAdd, 0);
    sheet.StoreFloat(s_UseClipRect, 0, p.useClipRect);
    sheet.StoreVector(s_ClipRect, p.clipRect, 0);
}

bool SameVector(const Vector4f& a, const Vector4f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool SameDrawProperties(const CanvasDrawProperties& a, const CanvasDrawProperties& b)
{
    return a.mainTex == b.mainTex && a.alphaTex == b.alphaTex && a.useClipRect == b.useClipRect && SameVector(a.mainTexTexelSize, b.mainTexTexelSize) &&
           SameVector(a.textureSampleAdd, b.textureSampleAdd) && SameVector(a.clipRect, b.clipRect);
}

// The kept sheet of draw item index, filled again only where the item's properties changed. A sheet a record of an
// earlier frame still holds is left to it and a new one made, so no record ever sees its properties change.
const ShaderPropertySheet* KeptDrawSheet(CanvasBatchData& data, size_t index, int32_t white)
{
    if (data.drawSheets.size() < data.drawItems.size())
        data.drawSheets.resize(data.drawItems.size());
    CanvasDrawSheet& kept = data.drawSheets[index];
    const CanvasDrawProperties& properties = data.drawItems[index].properties;
    if (kept.sheet != nullptr && kept.whiteTexture == white && SameDrawProperties(kept.source, properties))
        return kept.sheet;
    if (kept.sheet != nullptr && kept.sheet->GetRefCount() > 1)
    {
        kept.sheet->Release();
        kept.sheet = nullptr;
    }
    if (kept.sheet == nullptr)
        kept.sheet = VELMO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    FillDrawSheet(*kept.sheet, properties, white);
    kept.source = properties;
    kept.whiteTexture = white;
    return kept.sheet;
}

void DrawBatch(GfxDevice& device, CanvasBatchData& data, const CanvasBatch& batch)
{
    Object* object = PPtrBase::Resolve(batch.material);
    if (object == nullptr || object->GetTypeRecord() != Material::GetTypeRecordStatic() || gPassShaderState == nullptr)
        return;
    Material& material = *static_cast<Material*>(object);
    const int passCount = material.PassCount();
    const uint32_t mask = CanvasVertexChannelMask(data.channelFlags);
    VertexFormat* format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(mask));
    // One sheet for every draw item of every frame: cleared (keeping its memory) before each item.
    static ShaderPropertySheet sheet(kMemShader);
    const int32_t white = WhiteTextureOf(device);
    for (int pass = 0; pass < passCount; ++pass)
    {
        int channels = material.PreparePass(pass, *gPassShaderState);
        if (channels == -1)
            continue;
        VertexDeclaration* declaration = format->GetDeclaration(uint32_t(channels) | mask, nullptr, true);
        VertexStreamSource stream{data.vertexBuffer->Get(), data.stride};
        for (int i = 0; i < batch.drawItemCount; ++i)
        {
            const CanvasDrawItem& item = data.drawItems[size_t(batch.firstDrawItem + i)];
            FillDrawSheet(sheet, item.properties, white);
            device.SetShaderPropertiesCopied(sheet);
            device.DrawBuffers(data.indexBuffer->Get(), &stream, 1, &item.range, 1, declaration, mask);
        }
    }
}
}  // namespace

float GetCanvasZTestMode()
{
    return s_ZTestModeValue;
}

void BeginOverlayDrawing(int displayIndex)
{
    GfxDevice& device = GetGfxDevice();
    device.Clear(4, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    float w = 0.0f, h = 0.0f;
    Canvas::GetDisplaySize(displayIndex, w, h);
    device.SetViewport(RectInt{0, 0, int32_t(std::lround(w)), int32_t(std::lround(h))});
    if (w > 0.0f && h > 0.0f)
        device.GetBuiltinValues().GetVector(kScreenParamsVector) = Vector4f(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h);
    SetZTestMode(8.0f);
}

void DrawCanvasOverlay(Canvas& canvas)
{
    canvas.WaitForBatchJob();
    CanvasBatchData& data = canvas.GetBatchData();
    GfxDevice& device = GetGfxDevice();
    const dynamic_array<Canvas*>& children = canvas.GetChildCanvases();
    if (data.batches.empty())
    {
        for (Canvas* child : children)
            DrawCanvasOverlay(*child);
        return;
    }
    const bool hasBuffers = UploadCanvasGeometry(device, data);
    size_t nextChild = 0;
    for (const CanvasBatch& batch : data.batches)
    {
        if (batch.nestedCanvas)
        {
            if (nextChild < children.size())
                DrawCanvasOverlay(*children[nextChild++]);
            continue;
        }
        device.SetProjectionMatrix(canvas.ComputeOverlayProjection());
        device.SetViewMatrix(Matrix4x4f());
        device.SetWorldMatrix(Matrix4x4f());
        if (hasBuffers)
            DrawBatch(device, data, batch);
    }
}

void DrawOverlayCanvases(int displayIndex)
{
    CanvasManager* manager = GetCanvasManager();
    if (manager == nullptr || !HasGfxDevice())
        return;
    bool begun = false;
    // A copy: drawing never changes the list, but a destroyed canvas must not be walked mid-way. Its storage is kept
    // from frame to frame, so drawing allocates nothing once the list has reached its size.
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<Canvas*>& canvases = *new dynamic_array<Canvas*>(kMemRenderer);
    const dynamic_array<Canvas*>& listed = manager->GetCanvases();
    canvases.clear_elements();
    for (Canvas* canvas : listed)
        canvases.push_back(canvas);
    for (Canvas* canvas : canvases)
    {
        if (canvas->GetTargetDisplay() != displayIndex || canvas->GetRenderMode() != kCanvasScreenSpaceOverlay)
            continue;
        if (!begun)
        {
            BeginOverlayDrawing(displayIndex);
            begun = true;
        }
        DrawCanvasOverlay(*canvas);
    }
}

namespace
{
void EmitCanvasToCameras(Canvas& canvas, int32_t cameraInstanceID, const Matrix4x4f& rootToWorld, const AABB& rootBounds, uint64_t sortingWord,
                         int32_t sortValue)
{
    canvas.GetIntermediateRenderers().DestroyAll();
    canvas.WaitForBatchJob();
    CanvasBatchData& data = canvas.GetBatchData();
    const dynamic_array<Canvas*>& children = canvas.GetChildCanvases();
    GfxDevice& device = GetGfxDevice();
    const bool hasBuffers = !data.batches.empty() && UploadCanvasGeometry(device, data);
    const GameObject* gameObject = canvas.GetGameObject();
    const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
    const int32_t white = WhiteTextureOf(device);
    size_t nextChild = 0;
    for (const CanvasBatch& batch : data.batches)
    {
        if (batch.nestedCanvas)
        {
            if (nextChild < children.size())
                EmitCanvasToCameras(*children[nextChild++], cameraInstanceID, rootToWorld, rootBounds, sortingWord, sortValue);
            continue;
        }
        if (!hasBuffers || batch.drawItemCount <= 0)
            continue;
        // Every batch of the canvas has the root's bounds, so the batches sort at one distance and keep their order.
        CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
            canvas.GetIntermediateRenderers(), data.vertexBuffer, CanvasVertexChannelMask(data.channelFlags), int32_t(data.stride), data.indexBuffer,
            rootToWorld, layer, 0, rootBounds, batch.material, false, sortValue, cameraInstanceID);
        if (renderer == nullptr)
            continue;
        renderer->SetSortingWord(sortingWord);
        renderer->SetSortingPosition(canvas.GetSortingLayerID(), canvas.GetSortingOrder());
        for (int i = 0; i < batch.drawItemCount; ++i)
        {
            const size_t index = size_t(batch.firstDrawItem + i);
            renderer->AddSubBatch(data.drawItems[index].range, KeptDrawSheet(data, index, white));
        }
    }
}

void DestroyIntermediateRenderers(Canvas& canvas)
{
    canvas.GetIntermediateRenderers().DestroyAll();
    for (Canvas* child : canvas.GetChildCanvases())
        DestroyIntermediateRenderers(*child);
}

bool IsFiniteBox(const CanvasBox& box)
{
    return !box.IsEmpty() && IsFinite(box.min) && IsFinite(box.max);
}
}  // namespace

void EmitCanvasesForAllCameras(int listSelector)
{
    SetZTestMode(4.0f);
    CanvasManager* manager = GetCanvasManager();
    if (manager == nullptr || !HasGfxDevice())
        return;
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<Canvas*>& canvases = *new dynamic_array<Canvas*>(kMemRenderer);
    canvases.clear_elements();
    for (Canvas* canvas : manager->GetCanvases())
        canvases.push_back(canvas);
    for (Canvas* canvas : canvases)
    {
        const int32_t mode = canvas->GetRenderMode();
        if (mode == kCanvasScreenSpaceOverlay)
            continue;
        // A camera canvas goes to its camera only (with the off-screen cameras when that one draws into a texture); a
        // world canvas is seen by every camera, emitted with the on-screen ones.
        Camera* camera = mode == kCanvasScreenSpaceCamera ? canvas->GetCamera() : nullptr;
        const bool offscreen = camera != nullptr && camera->GetTargetTexture() != nullptr;
        if ((listSelector == 2) != offscreen)
            continue;
        Canvas& root = *canvas->GetRootCanvas();
        const Transform* rootTransform = root.GetGameObject() != nullptr ? static_cast<Transform*>(root.GetGameObject()->GetTransformComponent()) : nullptr;
        const CanvasBox box = canvas->GetCanvasBounds();
        // Bounds that are not finite would break the cameras' culling and sorting: such a canvas is not handed over.
        if (!IsFiniteBox(box))
        {
            DestroyIntermediateRenderers(*canvas);
            continue;
        }
        const Matrix4x4f rootToWorld = rootTransform != nullptr ? rootTransform->ComputeLocalToWorldMatrix() : Matrix4x4f();
        const AABB bounds = MinMaxBox(box.min, box.max).ToAABB();
        const uint64_t sortingWord = uint64_t(0xFFFFF000u) << 32 |
                                     Renderer::ComposeSortingKey(int16_t(canvas->GetSortingLayerValue()), int16_t(canvas->GetSortingOrder()));
        EmitCanvasToCameras(*canvas, camera != nullptr ? camera->GetInstanceID() : 0, rootToWorld, bounds, sortingWord,
                            manager->GetRenderOrder(canvas));
    }
}

void ReleaseCanvasIntermediateRenderers()
{
    if (CanvasManager* manager = GetCanvasManager())
        for (Canvas* canvas : manager->GetCanvases())
            DestroyIntermediateRenderers(*canvas);
    ClearAllIntermediateRendererLists();
}
}  // namespace UI
