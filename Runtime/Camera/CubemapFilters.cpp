/*
 * Renders into cube textures one face and one mip at a time. Both filters look up their materials
 * through FilterMaterial, create their targets and then draw through a CubePass, which keeps the
 * prepared pass, the property sheet and the saved device matrices for the length of one call. For
 * each face the values go into the sheet first; DrawFace then hands them to the device and clears
 * the sheet, so the next face has to store them again. The material slots, the vertex format and
 * the global pass state are shared by all calls without a lock.
 */
#include "Runtime/Camera/CubemapFilters.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TexturePropertyStores.h"

namespace
{
// Directions of each face's corners (0,0), (1,0), (1,1), (0,1).
const float kCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};
constexpr float kFirstDepth = 1.0f - 1.0f / 65536.0f;

// Position and the direction in the normal channel: 24 bytes a vertex.
struct FaceVertex
{
    float x, y, z;
    float dx, dy, dz;
};
constexpr uint32_t kFaceChannels = (1u << 0) | (1u << 1);
StaticVertexFormat s_Format;

// Instance IDs of the cached materials, 0 while there is none. Keeping an ID instead of a pointer
// lets FilterMaterial notice that a material no longer exists.
int32_t s_Blend = 0, s_Copy = 0, s_Blur = 0;
CachedShaderPropertyId s_TexA("_TexA"), s_TexB("_TexB"), s_Value("_value"), s_Level("_Level"), s_MainTex("_MainTex"), s_Texel("_Texel"),
    s_Scale("_Scale"), s_Radius("_Radius");

// Returns the material cached in the slot, or makes one from the named shader. The slot is cleared
// before the search, so after a failure it holds 0 and the next call looks for the shader again.
Material* FilterMaterial(int32_t& slot, const char* shaderName)
{
    if (slot != 0)
        if (Object* existing = PPtrBase::Resolve(slot))
            return static_cast<Material*>(existing);
    slot = 0;
    Shader* shader = FindShaderByName(shaderName);
    Material* material = shader != nullptr ? Material::NewForShader(shader, 61) : nullptr;
    if (material != nullptr)
    {
        material->SetObjectName(shaderName);
        slot = material->GetInstanceID();
    }
    return material;
}

bool IsCube(const RenderTexture* texture)
{
    return texture != nullptr && texture->GetDimension() == kRTDimensionCube;
}

// A texture without the mip flag counts as one mip, whatever its stored mip count says.
int MipCount(const RenderTexture& texture)
{
    return (texture.GetFlags() & kRTMipMap) != 0 ? texture.GetMipmapCount() : 1;
}

// The material whose pass 0 is applied, the per-draw values, and the device's matrices kept for the call.
class CubePass
{
public:
    // m_Matrices is initialised before this body runs, so it captures the caller's matrices and
    // not the orthographic ones set here.
    explicit CubePass(GfxDevice& device) : m_Device(device), m_Matrices(device), m_Sheet(kMemTempAlloc)
    {
        SetupOrthoProjection(device, -1.0f, 100.0f);
    }
    // The active target is reset first; the members are destroyed after this body, so the caller's
    // matrices go back once the cube face is no longer the target.
    ~CubePass() { RenderTexture::MakeActiveTarget(nullptr); }
    CubePass(const CubePass&) = delete;
    CubePass& operator=(const CubePass&) = delete;

    // Prepares pass 0 only when the material changes, so the faces of one mip share a single
    // preparation. Values that differ between faces must therefore go through the sheet and not
    // into the material.
    void Use(Material& material)
    {
        if (m_Material == &material)
            return;
        m_Material = &material;
        m_Channels = material.PreparePass(0, *gPassShaderState);
    }
    ShaderPropertySheet& Sheet() { return m_Sheet; }
    int draws = 0;

    // One face quad into one mip of the destination.
    void DrawFace(RenderTexture& destination, int mip, int face, float z)
    {
        // -1 means that the pass could not be prepared; the face is skipped and its target stays
        // untouched.
        if (m_Channels == -1)
            return;
        RenderTexture::MakeActiveTarget(&destination, mip, face);
        SetupOrthoProjection(m_Device, -1.0f, 100.0f);
        // The sheet is emptied straight after the hand-over, so a value stored for this face
        // cannot leak into the next draw.
        m_Device.SetShaderPropertiesCopied(m_Sheet);
        m_Sheet.Clear(true);
        // The format is set up on the first draw: a zero mask means not registered yet, a null
        // format not looked up yet.
        if (s_Format.channelMask == 0)
            StaticVertexFormat::Register(s_Format, kFaceChannels);
        if (s_Format.format == nullptr)
            s_Format.format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(s_Format.channelMask));
        DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(m_Device);
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(sizeof(FaceVertex), 4, 6, kPrimitiveTriangles, chunk))
            return;
        const float(&c)[4][3] = kCorners[face];
        const float xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
        FaceVertex* vertices = static_cast<FaceVertex*>(chunk.vertexData);
        for (int i = 0; i < 4; ++i)
            vertices[i] = FaceVertex{xs[i], ys[i], z, c[i][0], c[i][1], c[i][2]};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        std::copy(indices, indices + 6, chunk.indexData);
        vbo.ReleaseChunk(chunk, 4, 6);
        const DynamicVBOChunkRange range{static_cast<int32_t>(sizeof(FaceVertex)), 0, 4, 0, 6};
        // The declaration covers the channels the shader asks for as well as the two that the quad
        // supplies.
        const uint32_t required = static_cast<uint32_t>(m_Channels) | kFaceChannels;
        vbo.DrawChunk(chunk, required, kFaceChannels, s_Format.format->GetDeclaration(required, nullptr, true), &range, 1);
        ++draws;
    }

private:
    GfxDevice& m_Device;
    SavedDeviceMatrices m_Matrices;
    ShaderPropertySheet m_Sheet;
    Material* m_Material = nullptr;
    int m_Channels = -1;
};

void SetFilter(RenderTexture& texture, int mode)
{
    texture.GetSettingsForWrite().m_FilterMode = mode;
    texture.ApplySettings();
}
}  // namespace

void ForgetCubemapFilterMaterials()
{
    s_Blend = s_Copy = s_Blur = 0;
}

// Turns the mip into a radius e = (mip / 6)^1.9 * 2 * width, finds the largest power of two p =
// 2^k not above it, and interpolates linearly from k - 1. For mip 1 of a 128 wide cube e is about
// 8.51, so p is 8, k is 3 and the level is 2 + 0.51 / 8, about 2.06. Mip 6 gives e = 256 and level
// 7 exactly. Above 256 the search stays at k = 8 and the level grows linearly.
float CubeConvolutionLevel(int mip, int width)
{
    if ((width >> mip) == 1)
        return 7.0f;
    const float r = float(mip) / 6.0f;
    const float e = float(double(std::pow(r, 1.9f)) * 2.0 * double(width));
    for (int k = 8; k >= 0; --k)
    {
        const float p = std::ldexp(1.0f, k);
        if (p <= e)
            return float(k - 1) + (e - p) / p;
    }
    // Reached when e is below 1, as for mip 0 of a cube wider than one texel, where e is 0.
    return -1.0f;
}

bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* destination, float t)
{
    Material* material = FilterMaterial(s_Blend, "Hidden/CubeBlend");
    if (material == nullptr)
        return false;
    if (!IsCube(destination) || !HasGfxDevice() || gPassShaderState == nullptr)
    {
        VELMO_LOG_ERROR("BlendCubemaps: the destination must be a cube render texture");
        return false;
    }
    if (!destination->Create())
        return false;
    material->AssignTexture(s_TexA, a);
    material->AssignTexture(s_TexB, b);
    material->AssignFloat(s_Value, std::clamp(t, 0.0f, 1.0f));
    CubePass pass(GetGfxDevice());
    pass.Use(*material);
    // With generated mips just mip 0 is drawn, since the rest of the chain is derived from it.
    const int mips = (destination->GetFlags() & kRTGenerateMips) != 0 ? 1 : MipCount(*destination);
    for (int mip = 0; mip < mips && (destination->GetWidth() >> mip) > 0; ++mip)
        for (int face = 0; face < 6; ++face)
        {
            pass.Sheet().StoreFloat(s_Level, 0, float(mip));
            pass.DrawFace(*destination, mip, face, kFirstDepth);
        }
    return true;
}

int32_t ConvolveCubemapMips(RenderTexture* a, RenderTexture* b, bool skipCopy, uint32_t faceMask, int32_t firstMip, int32_t lastMip,
                            bool finalConvolution)
{
    if (a == nullptr || b == nullptr)
        return -1;
    Material* copy = FilterMaterial(s_Copy, "Hidden/CubeCopy");
    Material* blur = FilterMaterial(s_Blur, "Hidden/CubeBlur");
    if (copy == nullptr || blur == nullptr || !HasGfxDevice() || gPassShaderState == nullptr)
        return -1;
    // Drawing out of a texture's faces or mips would bind what does not exist.
    if (!IsCube(a) || !IsCube(b) || a->GetWidth() != b->GetWidth())
    {
        VELMO_LOG_ERROR("ConvolveCubemapMips: both textures must be cube render textures of one size");
        return -1;
    }
    const uint32_t mipsA = uint32_t(MipCount(*a)), mipsB = uint32_t(MipCount(*b));
    // As unsigned values -1 becomes the largest number: as the last mip it excludes nothing, and
    // as the first mip it puts every mip below the range, so nothing is blurred.
    const uint32_t first = uint32_t(firstMip), last = uint32_t(lastMip);
    const uint32_t chain = std::min(mipsA, mipsB);
    // A cube one texel wide is let through, because the mip loops below then find nothing to do.
    if (first != 0xFFFFFFFFu && first >= chain && a->GetWidth() > 1)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "ConvolveCubemapMips: first mip %d is past the %u mips of the textures", firstMip, chain);
        return -1;
    }
    if (!a->Create() || !b->Create())
        return -1;
    SetFilter(*a, 0);
    SetFilter(*b, 0);
    const int width = a->GetWidth();
    // Mips the textures have: a chain shorter than the size's stops there.
    const auto inChain = [&](int mip) { return uint32_t(mip) < chain; };
    CubePass pass(GetGfxDevice());
    float z = kFirstDepth;
    // Draws the faces whose bit is set in faceMask from one level of the source into a mip of the
    // destination. z drops by 1/65536 for each face drawn, a step that a float holds exactly, so
    // no two quads of a call share a depth.
    const auto drawFaces = [&](Material& material, RenderTexture& source, RenderTexture& destination, int mip, float level) {
        pass.Use(material);
        for (int face = 0; face < 6; ++face)
        {
            if ((faceMask & (1u << face)) == 0)
                continue;
            StoreTexture(pass.Sheet(), TexturePropertyNames(s_MainTex), &source);
            pass.Sheet().StoreFloat(s_Level, 0, level);
            if (&material == blur)
            {
                // The texel size is that of the destination mip: for width 128 and mip 3 it is
                // 1/16.
                pass.Sheet().StoreFloat(s_Texel, 0, 1.0f / float(std::max(width >> mip, 1)));
                pass.Sheet().StoreFloat(s_Scale, 0, 1.0f);
                pass.Sheet().StoreFloat(s_Radius, 0, 3.0f);
            }
            pass.DrawFace(destination, mip, face, z);
            z -= 1.0f / 65536.0f;
        }
    };
    bool finishedAtOne = false;
    // Odd mips are blurred from a into b and even ones from b into a, each reading the level above
    // it. Mip 1 reads a's level 0, mip 2 reads b's level 1, mip 3 reads a's level 2. The order
    // must therefore rise, and with two textures no draw reads the cube it writes.
    for (int mip = 1; (width >> mip) > 0 && inChain(mip); ++mip)
    {
        if (uint32_t(mip) > last)
            continue;
        if (uint32_t(mip) < first)
        {
            // An even first mip reads b, which may lack the mip before it. With firstMip 4, mip 3
            // is copied from a to b so that the blur of mip 4 has its source. An odd first mip
            // reads a and needs no copy.
            if (a != b && uint32_t(mip) == first - 1 && (mip & 1) != 0 && !skipCopy)
                drawFaces(*copy, *a, *b, mip, float(mip));
        }
        else if ((mip & 1) != 0)
            drawFaces(*blur, *a, *b, mip, float(mip - 1));
        else
            drawFaces(*blur, *b, *a, mip, float(mip - 1));
        // Ends up true only if the last mip visited is the 1 x 1 one; mips past the requested
        // range are skipped before this line, and a short chain stops earlier.
        finishedAtOne = (width >> mip) == 1;
    }
    int32_t result = 0;
    if (finishedAtOne && finalConvolution)
    {
        // Completes the chain in b: its odd blurred mips are there already, so the even ones and
        // those below the first mip come from a. This has to finish before the next loop, which
        // overwrites a's mips from b.
        for (int mip = 0; (width >> mip) > 0 && inChain(mip); ++mip)
            if (uint32_t(mip) < first || (mip & 1) == 0)
                drawFaces(*copy, *a, *b, mip, float(mip));
        SetFilter(*b, 2);
        for (int mip = 1; (width >> mip) >= 1 && inChain(mip); ++mip)
            drawFaces(*copy, *b, *a, mip, CubeConvolutionLevel(mip, width));
        result = (faceMask & (1u << 5)) != 0 ? 1 : 0;
    }
    else if (a != b)
    {
        // The blur left the odd mips in b, so those in the requested range are copied back and a
        // holds the whole range.
        for (int mip = 1; (width >> mip) > 0 && inChain(mip); mip += 2)
        {
            if (uint32_t(mip) < first || uint32_t(mip) > last)
                continue;
            drawFaces(*copy, *b, *a, mip, float(mip));
            if ((faceMask & (1u << 5)) != 0 && (width >> mip) == 1)
                result = 1;
        }
    }
    if (result == 1)
        SetFilter(*a, 2);
    return result;
}
