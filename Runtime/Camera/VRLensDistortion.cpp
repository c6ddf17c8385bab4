/*
 * Draws both eye textures to the back buffer, each through a bent grid that fills half of the
 * screen. The material and the two grids are kept between frames in file-level statics:
 * DrawVRLensDistortion finds or makes the material, rebuilds the grids when the integration's
 * builder or its distortion changes, then draws. ForgetVRLensDistortion empties those statics, so
 * the next draw starts afresh.
 */
#include "Runtime/Camera/VRLensDistortion.h"
#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/VR/VRDevice.h"

namespace
{
constexpr int kGridSide = 40;
constexpr int kGridVertices = kGridSide * kGridSide;
// Two triangles for each of the 39 x 39 cells make 9126 indices. The 1600 vertices stay well
// within a 16-bit index.
constexpr int kGridIndices = (kGridSide - 1) * (kGridSide - 1) * 6;

struct EyeGrid
{
    std::vector<float> vertices;  // x, y, z, u, v
    std::vector<uint16_t> indices;
};

// Kept as an instance ID, not a pointer, so a material destroyed elsewhere fails to resolve and is
// made again.
int32_t s_Material = 0;
EyeGrid s_Grids[2];
// The builder the kept grids came from; null matches no usable builder and so forces a rebuild.
const void* s_GridBuilder = nullptr;

Material* DistortionMaterial()
{
    if (s_Material != 0)
        if (Object* existing = PPtrBase::Resolve(s_Material))
            return static_cast<Material*>(existing);
    s_Material = 0;
    Shader* shader = FindShaderByName("Hidden/VR/Internal-VRDistortion");
    if (shader == nullptr)
    {
        VELMO_LOG_ERROR("Unable to draw the VR lens distortion. Shader is not yet initialized!");
        return nullptr;
    }
    Material* material = Material::NewForShader(shader, 125);
    if (material == nullptr)
        return nullptr;
    material->SetObjectName("Hidden/VR/Internal-VRDistortion");
    s_Material = material->GetInstanceID();
    return material;
}

// The integration's grid for one eye squeezed into that eye's half of the screen.
void BuildGrid(const VRDeviceConfiguration& configuration, int eye, EyeGrid& grid)
{
    std::vector<float> positions(kGridVertices * 2, 0.0f), uvs(kGridVertices * 2, 0.0f);
    grid.indices.assign(kGridIndices, 0);
    configuration.buildDistortionMesh(eye, kGridSide, kGridSide, positions.data(), uvs.data(), grid.indices.data());
    grid.vertices.resize(kGridVertices * 5);
    const float left = eye == 0 ? 0.0f : 0.5f;
    for (int i = 0; i < kGridVertices; ++i)
    {
        float* vertex = &grid.vertices[i * 5];
        // An x of 1 lands at 0.5 for eye 0 and at 1.0 for eye 1.
        vertex[0] = left + positions[i * 2] * 0.5f;
        vertex[1] = positions[i * 2 + 1];
        vertex[2] = 0.0f;
        vertex[3] = uvs[i * 2];
        vertex[4] = uvs[i * 2 + 1];
    }
    // An index past the grid from a faulty integration would read beyond the vertices.
    for (uint16_t& index : grid.indices)
        if (index >= kGridVertices)
            index = 0;
}
}  // namespace

void ForgetVRLensDistortion()
{
    s_Material = 0;
    s_GridBuilder = nullptr;
    for (EyeGrid& grid : s_Grids)
        grid = EyeGrid();
}

bool DrawVRLensDistortion(GfxDevice& device, VRDevice& vr)
{
    RenderTexture::MakeActiveTarget(nullptr);
    // Clearing comes before the checks, so a failed setup still leaves a black screen.
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    const VRDeviceConfiguration& configuration = vr.GetConfiguration();
    Material* material = DistortionMaterial();
    if (material == nullptr || configuration.buildDistortionMesh == nullptr)
        return false;
    const void* builder = reinterpret_cast<const void*>(configuration.buildDistortionMesh);
    // A new builder settles the matter by itself, and distortionChanged is then not asked.
    const bool changed = s_GridBuilder != builder || (configuration.distortionChanged != nullptr && configuration.distortionChanged(material));
    s_GridBuilder = builder;
    const RectInt whole = {0, 0, device.GetCurrentTargetWidth(), device.GetCurrentTargetHeight()};
    device.SetViewport(whole);
    bool drawn = false;
    for (int eye = 0; eye < 2; ++eye)
    {
        EyeGrid& grid = s_Grids[eye];
        if (changed || grid.vertices.empty())
            BuildGrid(configuration, eye, grid);
        RenderTexture* texture = vr.GetEyeTexture(eye);
        // One eye is enough for true; a missing texture or a failed draw does not stop the other
        // eye.
        if (texture != nullptr)
            drawn |= DrawTexturedMesh(texture, *material, 0, grid.vertices.data(), kGridVertices, grid.indices.data(), kGridIndices);
    }
    return drawn;
}
