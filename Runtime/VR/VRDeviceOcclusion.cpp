// The occlusion mesh: before a camera draws an eye, the parts of it the lenses never show are filled at the near
// plane (colour and depth), so nothing behind them costs a fragment.
#include <cmath>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/Graphics/Mesh/ClearShaderPass.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/PluginInterface/PluginExtensionLists.h"
#include "Runtime/VR/VRDevice.h"

namespace
{
// Colour, depth and stencil: the mask is written like a clear of all three.
constexpr int kClearPassAll = 7;
// A plug-in that claims this rendering extension draws its own mask.
constexpr int kPluginDrawsOcclusionMask = 4;

bool Near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}
}  // namespace

void VRDevice::DrawOcclusionMesh(const VRRect& viewport)
{
    if (!m_Active || m_CurrentEye < 0 || QueryRenderingPlugins(kPluginDrawsOcclusionMask, 1))
        return;
    const float s = m_RenderViewportScale;
    const VRRect eye = m_Configuration.useViewportOverride
                           ? VRRect{m_Configuration.viewportOverride[0], m_Configuration.viewportOverride[1], m_Configuration.viewportOverride[2],
                                    m_Configuration.viewportOverride[3]}
                           : VRRect{0.0f, 0.0f, s, s};
    // A camera drawing only part of the eye would have its mask cut where the lenses do see.
    if (!Near(viewport.x, eye.x) || !Near(viewport.y, eye.y) || !Near(viewport.width, eye.width) || !Near(viewport.height, eye.height))
        return;
    if (m_Configuration.prepareOcclusionMesh != nullptr)
        m_Configuration.prepareOcclusionMesh(m_CurrentEye);
    if (m_Configuration.occlusionMesh == nullptr)
        return;
    const float* vertices = nullptr;
    const uint16_t* indices = nullptr;
    int count = 0;
    m_Configuration.occlusionMesh(m_CurrentEye, &vertices, &indices, &count);
    GfxDevice& device = GetGfxDevice();
    // The world matrix is reset too: a renderer's matrix left on the device would move the mask off its corner.
    const UnitOrthoMatrices matrices(device);
    uint32_t channelMask = 0;
    // Whole triangles only: a count the integration rounds wrongly must not read past its indices.
    count -= count % 3;
    if (count > 0 && vertices != nullptr && indices != nullptr && ApplyBuiltinClearPass(device, kClearPassAll, nullptr, channelMask))
    {
        device.ImmediateBegin(kPrimitiveTriangles, int(channelMask));
        device.ImmediateColor(0.0f, 0.0f, 0.0f, 1.0f);
        for (int k = 0; k < count; ++k)
        {
            const float* vertex = vertices + 2 * size_t(indices[k]);
            device.ImmediateVertex(vertex[0], vertex[1], 0.0f);
        }
        device.ImmediateEnd();
    }
}
