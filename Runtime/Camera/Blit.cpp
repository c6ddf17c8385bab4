/*
 * Draws a source texture through a material's passes onto a render target, as a quad over the
 * whole view or as triangles the caller supplies. Blit picks a cached copy material from the
 * source's format and hands over to BlitWithMaterial, which checks the pass, resolves the source,
 * binds the target, sets the projection and then draws once per prepared pass. DrawTexturedMesh
 * skips the binding and draws into whatever target is active. Both end in DrawTriangles, which
 * streams the vertices through the device's dynamic buffers. Matrices and wireframe mode are held
 * by scope objects, so each return path puts them back.
 */
#include "Runtime/Camera/Blit.h"
#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TexturePropertyStores.h"

namespace
{
// Position and one UV set: 20 bytes a vertex.
struct BlitVertex
{
    float x, y, z;
    float u, v;
};
// DrawTriangles uses this size as the chunk's stride, and DrawTexturedMesh reads callers' float
// arrays as this struct, so padding or an extra field would break both.
static_assert(sizeof(BlitVertex) == 20, "the blit vertex is position, uv");
// Bit 0 for the position and bit 3 for the uv set: 1 | 8 = 9.
constexpr uint32_t kBlitVertexChannels = (1u << 0) | (1u << 3);

// Instance IDs are kept instead of pointers, so a material destroyed elsewhere resolves to null
// and is made again. Zero means none has been made.
int32_t s_CopyMaterial = 0;
int32_t s_CopyDepthMaterial = 0;
StaticVertexFormat s_Format;

CachedShaderPropertyId s_MainTex("_MainTex");
// The camera depth textures' scale and offset: a blit samples them over the whole quad.
CachedShaderPropertyId s_DepthScaleOffsets[4] = {CachedShaderPropertyId("_CameraDepthTexture_ST"), CachedShaderPropertyId("_CameraDepthNormalsTexture_ST"),
                                                 CachedShaderPropertyId("_LastCameraDepthTexture_ST"),
                                                 CachedShaderPropertyId("_LastCameraDepthNormalsTexture_ST")};

Material* CopyMaterial(int32_t& slot, const char* shaderName, const char* materialName)
{
    // An ID that no longer resolves falls through to the creation below.
    if (slot != 0)
        if (Object* existing = PPtrBase::Resolve(slot))
            return static_cast<Material*>(existing);
    slot = 0;
    Shader* shader = FindShaderByName(shaderName);
    if (shader == nullptr)
    {
        VELMO_LOG_ERROR("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    Material* material = Material::NewForShader(shader, 61);
    if (material == nullptr)
        return nullptr;
    material->SetObjectName(materialName);
    slot = material->GetInstanceID();
    return material;
}

bool IsDepthRenderTexture(const Texture* texture)
{
    // The cast gives null for textures that are not render textures, which therefore take the
    // colour copy.
    const RenderTexture* rt = dynamic_cast<const RenderTexture*>(texture);
    return rt != nullptr && RenderTexture::IsDepthOnlyFormat(rt->GetColorFormat());
}

// The active target's pixels (the current camera's pixel rect while one renders) into the destination.
bool CopyActiveTargetInto(RenderTexture& destination)
{
    // The surfaces are read further down, so the destination has to exist first.
    if (!destination.Create())
        return false;
    // The whole destination is the default; the camera hook, when installed, may replace it.
    RectInt rect{0, 0, destination.GetWidth(), destination.GetHeight()};
    const RenderTextureHooks& hooks = GetRenderTextureHooks();
    if (hooks.currentCameraPixelRect != nullptr)
        hooks.currentCameraPixelRect(rect, true);
    // Only the size is limited, not the origin, so a larger view is cropped and not scaled: a
    // 1920x1080 rect grabbed into a 512x512 texture copies 512x512 pixels from the rect's corner.
    rect.width = std::min(rect.width, destination.GetWidth());
    rect.height = std::min(rect.height, destination.GetHeight());
    GetGfxDevice().GrabIntoRenderTexture(destination.GetColorSurface(), destination.GetDepthSurface(), rect.x, rect.y, rect.width, rect.height);
    return true;
}

// Indexed triangles of position and uv vertices through the device's dynamic buffers.
void DrawTriangles(GfxDevice& device, uint32_t passChannels, const BlitVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount)
{
    // A zero mask marks the format as not yet registered. Registration and the format lookup each
    // happen on the first draw that needs them.
    if (s_Format.channelMask == 0)
        StaticVertexFormat::Register(s_Format, kBlitVertexChannels);
    if (s_Format.format == nullptr)
        s_Format.format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(s_Format.channelMask));
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(device);
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(BlitVertex), vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    // The chunk's memory is filled before ReleaseChunk, which is told how much of it was used.
    std::copy(vertices, vertices + vertexCount, static_cast<BlitVertex*>(chunk.vertexData));
    std::copy(indices, indices + indexCount, chunk.indexData);
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    const DynamicVBOChunkRange range{static_cast<int32_t>(sizeof(BlitVertex)), 0, vertexCount, 0, indexCount};
    // The declaration has to cover what the pass reads as well as what the vertices carry. A pass
    // mask of 3 gives 3 | 9 = 11, while 9 is still passed as the set really supplied.
    const uint32_t required = passChannels | kBlitVertexChannels;
    vbo.DrawChunk(chunk, required, kBlitVertexChannels, s_Format.format->GetDeclaration(required, nullptr, true), &range, 1);
}

// The quad over 0..1, in a strip-free pair of triangles, with the source rectangle's uvs.
void DrawQuad(GfxDevice& device, uint32_t passChannels, float v0, float v1)
{
    // v0 belongs to the bottom edge (y = 0) and v1 to the top, so swapping them turns the picture
    // over. The depth of 0.1 lies inside the -1 to 100 range the callers' projection uses.
    const BlitVertex vertices[4] = {{0, 0, 0.1f, 0, v0}, {0, 1, 0.1f, 0, v1}, {1, 1, 0.1f, 1, v1}, {1, 0, 0.1f, 1, v0}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(device, passChannels, vertices, 4, indices, 6);
}

// Puts the device's wireframe switch back when the blit ends.
class WireframeOff
{
public:
    explicit WireframeOff(GfxDevice& device) : m_Device(device), m_Was(device.GetWireframe())
    {
        if (m_Was)
            m_Device.SetWireframe(false);
    }
    ~WireframeOff()
    {
        if (m_Was)
            m_Device.SetWireframe(true);
    }

private:
    GfxDevice& m_Device;
    bool m_Was;
};
}  // namespace

Material* GetBlitCopyMaterial()
{
    return CopyMaterial(s_CopyMaterial, "Hidden/BlitCopy", "Hidden/BlitCopy");
}

Material* GetBlitCopyDepthMaterial()
{
    return CopyMaterial(s_CopyDepthMaterial, "Hidden/BlitCopyDepth", "Hidden/BlitCopyDepth");
}

void ForgetBlitMaterials()
{
    // Only the IDs are dropped; the materials themselves are not destroyed here.
    s_CopyMaterial = 0;
    s_CopyDepthMaterial = 0;
}

bool IsStoredUpsideDown(const Texture& texture)
{
    // Positive starting values mean a texture that reports no size counts as upright.
    float x = 1.0f, y = 1.0f;
    texture.GetTexelSize(x, y);
    return y < 0.0f;
}

void ResolveTargetSurfaces(RenderTexture* target)
{
    // A null target, or one lacking either surface, has nothing to resolve and is skipped quietly.
    if (target == nullptr || target->GetResolvedColorSurface() == nullptr || target->GetColorSurface() == nullptr)
        return;
    if (target->GetColorSurface()->samples > 1)
        GetGfxDevice().ResolveColorSurface(target->GetColorSurface(), target->GetResolvedColorSurface());
}

bool Blit(Texture* source, RenderTexture* destination, int depthSlice, const Vector2f& scale, const Vector2f& offset, bool keepViewport,
          uint32_t extraFlags)
{
    if (!HasGfxDevice())
        return false;
    // This has to come before the identity test: with both sides null, that test would report
    // success, while here the result is false.
    if (source == nullptr)
        return destination != nullptr && CopyActiveTargetInto(*destination);
    if (static_cast<Object*>(source) == static_cast<Object*>(destination))
        return true;
    Material* material = IsDepthRenderTexture(source) ? GetBlitCopyDepthMaterial() : GetBlitCopyMaterial();
    if (material == nullptr)
        return false;
    // Pass -1 draws each pass of the copy material, and the destination is bound whatever extra
    // flags the caller gives.
    return BlitWithMaterial(source, destination, depthSlice, *material, -1, kBlitBindDestination | extraFlags | (keepViewport ? kBlitKeepViewport : 0u),
                            scale, offset);
}

bool BlitWithMaterial(Texture* source, RenderTexture* destination, int depthSlice, Material& material, int pass, uint32_t flags,
                      const Vector2f& scale, const Vector2f& offset)
{
    if (!HasGfxDevice() || gPassShaderState == nullptr)
        return false;
    if ((flags & kBlitSetMainTexture) == 0 && material.HasPropertyId(s_MainTex))
        flags |= kBlitSetMainTexture;
    const int passCount = material.PassCount();
    // With two passes, -1, 0 and 1 are accepted, while 2 and -2 are logged and refused before any
    // device state changes.
    if (pass != -1 && (pass < 0 || pass >= passCount))
    {
        const char* name = material.GetObjectName();
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)", pass,
                               name != nullptr && name[0] != '\0' ? name : "(Unknown material)", passCount);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices matrices(device);
    WireframeOff wireframe(device);
    // The source is resolved before the destination is bound, so the passes sample its finished
    // pixels.
    if (RenderTexture* rt = dynamic_cast<RenderTexture*>(source))
        ResolveTargetSurfaces(rt);
    if ((flags & kBlitBindDestination) != 0)
    {
        // Only dimensions other than 2D and cube take the slice; for the rest, and for the back
        // buffer, it is passed as 0.
        const bool layered = destination != nullptr && destination->GetDimension() != kRTDimension2D && destination->GetDimension() != kRTDimensionCube;
        const int face = (flags & kBlitKeepCubeFace) != 0 ? device.GetRenderState().cubemapFace : -1;
        RenderTexture::MakeActiveTarget(destination, 0, face, layered ? depthSlice : 0, (flags & kBlitKeepViewport) != 0 ? RenderTexture::kKeepViewport : 0);
    }
    // After the binding: the device's projection flip follows the destination.
    SetupOrthoProjection(device, -1.0f, 100.0f);

    // The two reasons are joined with "or", so when both hold the rows are still flipped just
    // once.
    const bool flip = (source != nullptr && IsStoredUpsideDown(*source)) || (flags & kBlitInputsUpsideDown) != 0;
    // One sheet per thread is reused between calls, so it must be cleared or the last blit's
    // values would leak into this one.
    static thread_local ShaderPropertySheet sheet(kMemRenderer);
    sheet.Clear(true);
    if ((flags & kBlitSetMainTexture) != 0)
        StoreTextureWithScaleOffset(sheet, TexturePropertyNames(s_MainTex), source, scale, offset);
    for (CachedShaderPropertyId& id : s_DepthScaleOffsets)
        sheet.StoreVector(id, Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 0);

    // With three passes, -1 runs 0 to 2 and 1 runs only 1. A material with no passes gives 0 to
    // -1, so the loop is skipped and the result is false.
    const int first = pass < 0 ? 0 : pass;
    const int last = pass < 0 ? passCount - 1 : pass;
    bool drawn = false;
    for (int p = first; p <= last; ++p)
    {
        const int channels = material.PreparePass(p, *gPassShaderState);
        // A pass that cannot be prepared is skipped without ending the blit; one drawn pass is
        // enough to return true.
        if (channels == -1)
            continue;
        device.SetShaderPropertiesCopied(sheet);
        // Flipped, the bottom edge reads v = 1 and the top edge v = 0.
        DrawQuad(device, static_cast<uint32_t>(channels), flip ? 1.0f : 0.0f, flip ? 0.0f : 1.0f);
        drawn = true;
    }
    return drawn;
}

bool DrawTexturedMesh(Texture* source, Material& material, int pass, const float* positionsAndUvs, int vertexCount, const uint16_t* indices,
                      int indexCount)
{
    static_assert(sizeof(BlitVertex) == 5 * sizeof(float), "a mesh vertex is x, y, z, u, v");
    // Unlike BlitWithMaterial, -1 is not accepted here, and a bad pass number is refused without a
    // log message.
    if (!HasGfxDevice() || gPassShaderState == nullptr || vertexCount <= 0 || indexCount <= 0 || pass < 0 || pass >= material.PassCount())
        return false;
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices matrices(device);
    WireframeOff wireframe(device);
    SetupOrthoProjection(device, -1.0f, 100.0f);
    static thread_local ShaderPropertySheet sheet(kMemRenderer);
    sheet.Clear(true);
    // The source is stored without asking whether the material has the property, and the caller's
    // uvs are used as given: nothing is flipped or resolved here.
    StoreTextureWithScaleOffset(sheet, TexturePropertyNames(s_MainTex), source, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    const int channels = material.PreparePass(pass, *gPassShaderState);
    if (channels == -1)
        return false;
    device.SetShaderPropertiesCopied(sheet);
    // The array must hold five floats for each vertex, so 4 vertices need 20 floats.
    DrawTriangles(device, static_cast<uint32_t>(channels), reinterpret_cast<const BlitVertex*>(positionsAndUvs), vertexCount, indices, indexCount);
    return true;
}
