/*
 * Draws the overlay with immediate-mode quads and lines and direct mesh draws, through three
 * materials whose instance IDs live in file statics. DrawGIDebugTexture fetches two of them, saves
 * the viewport and matrices, draws the frame quad and then the texture quad, narrows the viewport
 * to the texture's rectangle and calls DrawRendererLightmapUVs. DrawBoundsOutline stands apart and
 * shares only the colour material. Material properties are assigned before PreparePass, whose
 * non-negative result is the channel mask for the draw that follows; a negative result means
 * nothing may be drawn with that pass.
 */
#include "Runtime/GI/Enlighten/GIDebugDrawing.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GI/Enlighten/GIDebugTextures.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

const float kGIDebugOutlineColour[4] = {0.4902f, 0.6902f, 0.9804f, 0.3725f};
const float kGIDebugScaledFrameColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGIDebugUnscaledFrameColour[4] = {0.9490f, 0.7216f, 0.2667f, 1.0f};

namespace
{
const int32_t kRGB9e5 = 22;

// Instance IDs rather than pointers, 0 meaning none: GIDebugMaterial resolves them again on each
// call and so notices when a material has gone.
int32_t s_ColourMaterial = 0;
int32_t s_TextureMaterial = 0;
int32_t s_UVMaterial = 0;

// The identifiers name objects of one run of the runtime: the next run gives them to objects of its own.
RegisterRuntimeInitializeAndCleanup s_ForgetMaterials(nullptr, [](void*) { ForgetGIDebugMaterials(); });

ColorRGBAf Colour(const float (&c)[4]) { return ColorRGBAf(c[0], c[1], c[2], c[3]); }

// A pixel rectangle of the viewport as a quad in the 0..1 projection, texture coordinates 0..1 over it.
void DrawRect(GfxDevice& device, uint32_t channels, const RectInt& viewport, const GIDebugRect& rect)
{
    // Both operands are cast before dividing, since an integer quotient would drop the fraction.
    // With a viewport 200 wide, a rectangle at x 5 of width 100 runs from 0.025 to 0.525. The
    // viewport's sides must not be zero.
    const float x0 = float(rect.x) / float(viewport.width), x1 = float(rect.x + rect.width) / float(viewport.width);
    const float y0 = float(rect.y) / float(viewport.height), y1 = float(rect.y + rect.height) / float(viewport.height);
    device.ImmediateBegin(kPrimitiveQuads, int(channels));
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateVertex(x0, y0, 0);
    device.ImmediateTexCoordAll(0, 1, 0);
    device.ImmediateVertex(x0, y1, 0);
    device.ImmediateTexCoordAll(1, 1, 0);
    device.ImmediateVertex(x1, y1, 0);
    device.ImmediateTexCoordAll(1, 0, 0);
    device.ImmediateVertex(x1, y0, 0);
    device.ImmediateEnd();
}

// Scope guard for DrawGIDebugTexture: the viewport and matrices are captured on construction and
// put back when it goes out of scope, so the early returns there need no restoring code of their
// own.
class KeptViewportAndMatrices
{
public:
    explicit KeptViewportAndMatrices(GfxDevice& device) : m_Device(device), m_Matrices(device), m_Viewport(device.GetViewport()) {}
    ~KeptViewportAndMatrices() { m_Device.SetViewport(m_Viewport); }
    KeptViewportAndMatrices(const KeptViewportAndMatrices&) = delete;
    KeptViewportAndMatrices& operator=(const KeptViewportAndMatrices&) = delete;
    const RectInt& Viewport() const { return m_Viewport; }

private:
    GfxDevice& m_Device;
    SavedDeviceMatrices m_Matrices;
    RectInt m_Viewport;
};
} // namespace

Material* GIDebugMaterial(int32_t& instanceID, const char* shaderName)
{
    Shader* shader = ScriptMapper::FindShaderNamed(ScriptMapperInstance(), core::string(shaderName));
    if (instanceID != 0)
    {
        // Only a material is ours to take or to delete: whatever else the identifier names now is left alone.
        Object* object = ResolveInstanceID(instanceID, false);
        if (object != nullptr && object->IsDerivedFrom(Material::GetTypeRecordStatic()))
        {
            Material* kept = static_cast<Material*>(object);
            // The shader is looked up by name on every call, so a kept material is reused only
            // while that lookup still gives its shader. A null shader fails this test too: the
            // kept material is then deleted and the call ends with null.
            if (shader != nullptr && kept->GetShader() == shader)
                return kept;
            DeleteObjectNow(kept);
        }
        instanceID = 0;
    }
    Material* material = shader != nullptr ? Material::NewForShader(shader) : nullptr;
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Clears the IDs without resolving or deleting anything; the next GIDebugMaterial call sees 0 and
// makes a new material.
void ForgetGIDebugMaterials()
{
    s_ColourMaterial = 0;
    s_TextureMaterial = 0;
    s_UVMaterial = 0;
}

// Kind 3 depends on the device: with RGB9e5 support decode is (-1, 1, 0, 0), without it (5, 1, 0,
// 0). Kinds 2 and 10 give 97 as the first component on every device, and other kinds give -1.
void GIDebugDecodeOf(int32_t kind, float decode[4], bool& linearData)
{
    const bool rgb9e5 = GraphicsCapsInstance().supportsTextureFormat[kRGB9e5];
    float x = -1.0f;
    if (kind == 2 || kind == 10)
        x = 97.0f;
    else if (kind == 3)
        x = rgb9e5 ? -1.0f : 5.0f;
    decode[0] = x;
    decode[1] = 1.0f;
    decode[2] = decode[3] = 0.0f;
    // An active colour space of 1 turns the conversion off for every kind.
    linearData = (kind == 2 || kind == 3 || kind == 10) && GetActiveColorSpace() != 1;
}

bool DrawGIDebugTexture(Texture2D& texture, int32_t channel, Object* object, int32_t kind, float scale)
{
    if (!HasGfxDevice() || gPassShaderState == nullptr)
        return false;
    // Both materials are fetched before anything is drawn, so a missing shader does not leave a
    // frame without its texture.
    Material* frameMaterial = GIDebugMaterial(s_ColourMaterial, "Unlit/Color");
    Material* textureMaterial = GIDebugMaterial(s_TextureMaterial, "Hidden/GIDebug/TextureUV");
    if (frameMaterial == nullptr || textureMaterial == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    KeptViewportAndMatrices kept(device);
    const RectInt viewport = kept.Viewport();
    // DrawRect divides by these sides, so an empty viewport has to stop here.
    if (viewport.width <= 0 || viewport.height <= 0)
        return false;
    const GIDebugLayout layout = ComputeGIDebugLayout(viewport.width, viewport.height, texture.GetDataWidth(), texture.GetDataHeight(), scale);
    SetupOrthoProjection(device, -1.0f, 1.0f);

    frameMaterial->AssignColor(ShaderPropertyIdForName("_Color"), Colour(scale > 0.0f ? kGIDebugScaledFrameColour : kGIDebugUnscaledFrameColour));
    int channels = frameMaterial->PreparePass(0, *gPassShaderState);
    if (channels < 0)
        return false;
    // The frame goes first and the texture quad over it, which leaves a border one pixel wide: a
    // 100 by 50 texture at (5, 5) has a 102 by 52 frame at (4, 4).
    DrawRect(device, uint32_t(channels), viewport, layout.frame);

    textureMaterial->AssignTexture(ShaderPropertyIdForName("_MainTex"), &texture);
    // Kinds 5, 6 and 8 to 12 set the static UV switch; the others, among them the run-time kinds 1
    // to 4 and 7, leave it at 0.
    const bool staticUV = kind == 5 || kind == 6 || (kind >= 8 && kind <= 12);
    textureMaterial->AssignFloat(ShaderPropertyIdForName("_StaticUV1"), staticUV ? 1.0f : 0.0f);
    float decode[4];
    bool linearData = false;
    GIDebugDecodeOf(kind, decode, linearData);
    textureMaterial->AssignVector(ShaderPropertyIdForName("_Decode_HDR"), Vector4f(decode[0], decode[1], decode[2], decode[3]));
    textureMaterial->AssignFloat(ShaderPropertyIdForName("_ConvertToLinearSpace"), linearData ? 1.0f : 0.0f);
    // Scale 1 and offset 0 keep the quad's 0..1 coordinates as they are, whatever was last written
    // to these device-wide values.
    WriteBuiltinVector(device, "velmo_LightmapST", Vector4f(1, 1, 0, 0));
    WriteBuiltinVector(device, "velmo_DynamicLightmapST", Vector4f(1, 1, 0, 0));
    // The mask is taken again because this pass may need other vertex channels than the frame's
    // pass.
    channels = textureMaterial->PreparePass(0, *gPassShaderState);
    if (channels < 0)
        return false;
    DrawRect(device, uint32_t(channels), viewport, layout.texture);

    // An object that is not a renderer gives null here, and the texture is then shown without a UV
    // layout.
    Renderer* renderer = object != nullptr ? dynamic_cast<Renderer*>(object) : nullptr;
    if (scale > 0.0f && renderer != nullptr)
    {
        // The UV layout lands on the texture's own rectangle.
        device.SetViewport(RectInt{viewport.x + layout.texture.x, viewport.y + layout.texture.y, layout.texture.width, layout.texture.height});
        // The 0..1 square now spans the narrowed viewport. With a texture rectangle 100 wide at x
        // 5 in a viewport starting at 0, a U of 0.5 lands on pixel 55, the same place as on the
        // quad.
        SetupOrthoProjection(device, -1.0f, 1.0f);
        DrawRendererLightmapUVs(channel, *renderer);
    }
    return true;
}

void DrawBoundsOutline(const AABB& bounds)
{
    Material* material = HasGfxDevice() && gPassShaderState != nullptr ? GIDebugMaterial(s_ColourMaterial, "Unlit/Color") : nullptr;
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The bounds are already in world space, so the world matrix has to be identity while the
    // lines are drawn. The saved one is set again at the end, also when the pass cannot be
    // prepared.
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    material->AssignColor(ShaderPropertyIdForName("_Color"), Colour(kGIDebugOutlineColour));
    const int channels = material->PreparePass(0, *gPassShaderState);
    if (channels >= 0)
    {
        const Vector3f c = bounds.GetCenter();
        // The extent is half the size, so 2 becomes 2.02 and each face moves outwards by 0.02,
        // which keeps the lines off geometry that touches the bounds.
        const Vector3f e = bounds.GetExtent() * 1.01f;
        Vector3f corners[8];
        // Bits 0, 1 and 2 of the index choose the positive side of x, y and z: corner 5 (binary
        // 101) is +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            corners[i] = Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
        device.ImmediateBegin(kPrimitiveLines, channels);
        // Every pair of corners one axis apart is an edge.
        for (int a = 0; a < 8; ++a)
            for (int bit : {1, 2, 4})
                if ((a & bit) == 0)
                {
                    // An edge is emitted only from the corner whose bit is clear, so none is drawn
                    // twice. Corner 1 gives the edges to 3 and 5, and corner 7 gives none.
                    device.ImmediateVertex(corners[a].x, corners[a].y, corners[a].z);
                    device.ImmediateVertex(corners[a | bit].x, corners[a | bit].y, corners[a | bit].z);
                }
        device.ImmediateEnd();
    }
    device.SetWorldMatrix(world);
}

void DrawRendererLightmapUVs(int32_t channel, Renderer& renderer)
{
    Material* material = HasGfxDevice() && gPassShaderState != nullptr ? GIDebugMaterial(s_UVMaterial, "Hidden/GIDebug/UV1sAsPositions") : nullptr;
    MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(&renderer);
    if (material == nullptr || meshRenderer == nullptr)
        return;
    // The cached mesh is brought up to date before it is read; it can still be null, for which
    // nothing is drawn.
    meshRenderer->UpdateCachedMesh();
    Mesh* mesh = meshRenderer->GetCachedMesh();
    if (mesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Only channel 1 places the layout by the renderer's realtime scale and offset. Other channels
    // keep the identity, so their UVs appear as stored in the mesh.
    Vector4f scaleOffset(1, 1, 0, 0);
    if (channel == 1)
        scaleOffset = renderer.GetLightmapSTDynamic();
    material->AssignColor(ShaderPropertyIdForName("_Color"), Colour(kGIDebugOutlineColour));
    material->AssignFloat(ShaderPropertyIdForName("_StaticUV1"), channel == 0 ? 1.0f : 0.0f);
    // Both values get the same vector, so the result does not depend on which of them the shader
    // reads.
    WriteBuiltinVector(device, "velmo_LightmapST", scaleOffset);
    WriteBuiltinVector(device, "velmo_DynamicLightmapST", scaleOffset);
    const int channels = material->PreparePass(0, *gPassShaderState);
    if (channels < 0)
        return;
    // Saved after the last early return, so once wireframe is switched on the restore below is
    // always reached.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    for (uint32_t subMesh = 0; subMesh < mesh->CountSubMeshes(); ++subMesh)
        DrawMeshNow(device, uint32_t(channels), *mesh, int(subMesh), Matrix4x4f::identity);
    device.SetWireframe(wireframe);
}
