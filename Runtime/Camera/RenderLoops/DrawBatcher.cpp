/*
 * Gathers consecutive nodes that can share the applied pass and draws them as one run, or draws a
 * node alone when it cannot join one. ApplyPass comes first, then the per-object setters and the
 * sheet, then Add for each node. Pending nodes are drawn with whatever pass, callbacks and device
 * values are current at the flush, so each step that would change these flushes first. The
 * destructor draws what is still pending.
 */
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include <cmath>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
int32_t BuiltinVectorIndex(const char* name)
{
    int32_t index = -1;
    FindBuiltinVectorName(name, index);
    return index;
}

// A run of several nodes is offered for instanced drawing when the device can instance, the material
// asks for it and the programs the pass chose read per-instance data.
const InstancingLayout* RunInstancing(Material* material, int pass, size_t runLength, SubProgram* const programs[kShaderStageCount],
                                      InstancingLayout& layout)
{
    if (material == nullptr || runLength < 2 || !IsInstancingSupported() || !material->IsPassInstanced(pass))
        return nullptr;
    const GpuProgramParamTable* tables[kShaderStageCount] = {};
    // A stage without a program gives a null table.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        tables[stage] = programs[stage] != nullptr ? &programs[stage]->ActiveParameters() : nullptr;
    BuildInstancingLayout(layout, tables);
    return layout.maxInstances > 0 ? &layout : nullptr;
}

int SignClass(float value)
{
    return value < 0.0f ? -1 : (value > 0.0f ? 1 : 0);
}
}  // namespace

DrawBatcher::DrawBatcher(GfxDevice& device, const RenderNodeQueue& nodes, bool dynamicBatching, Lists* kept)
    : m_Device(device), m_Nodes(nodes), m_Kept(kept), m_Sheet(kMemTempAlloc), m_Pending(kMemTempAlloc), m_RunNodes(kMemTempAlloc),
      m_DynamicBatching(dynamicBatching)
{
    // The lists are swapped, not copied, so one Lists can serve only one batcher at a time. Its
    // pending list must arrive empty, or the old entries would be drawn by the first flush.
    if (m_Kept != nullptr)
    {
        m_Pending.swap(m_Kept->pending);
        m_RunNodes.swap(m_Kept->runNodes);
    }
    m_Pending.reserve(128);
}

DrawBatcher::~DrawBatcher()
{
    // Must come before the swaps, since the flush works in both lists.
    Flush();
    if (m_Kept == nullptr)
        return;
    m_RunNodes.clear_elements();
    m_Kept->pending.swap(m_Pending);
    m_Kept->runNodes.swap(m_RunNodes);
}

int DrawBatcher::ApplyPass(Material& material, int pass, PassShaderState& passState, int subShader, GrabPassCache* grabs)
{
    // The pending nodes still need the old channels and programs, which the next lines replace.
    Flush();
    // Cleared so that a stage the new pass leaves unset does not keep the last pass's program.
    for (SubProgram*& program : m_Programs)
        program = nullptr;
    m_Channels = material.PreparePass(pass, passState, subShader, m_Programs, grabs);
    m_Material = &material;
    m_Pass = pass;
    ++m_PassApplications;
    return m_Channels;
}

void DrawBatcher::DrawOne(int nodeIndex, int subMesh)
{
    const RenderNode& node = m_Nodes.nodes[size_t(nodeIndex)];
    ++m_SingleDraws;
    if (node.drawRunCallback != nullptr)
    {
        // A batchable node alone is a run of one.
        const int32_t one = nodeIndex;
        // The run callback gets no submesh and, for a single node, no instancing layout.
        node.drawRunCallback(m_Device, m_Nodes, &one, 1, uint32_t(m_Channels), nullptr);
        return;
    }
    DrawNodeWithChannels(m_Device, m_Nodes, nodeIndex, subMesh, uint32_t(m_Channels));
}

void DrawNodeWithChannels(GfxDevice& device, const RenderNodeQueue& nodes, int nodeIndex, int subMesh, uint32_t channels)
{
    const RenderNode& node = nodes.nodes[size_t(nodeIndex)];
    if (node.drawCallback == nullptr)
        return;
    SetDeviceWorldTransform(device, node);
    // Only the mesh path takes a channel mask; the other callbacks have no parameter for it.
    if (node.drawCallback == &DrawMeshNode)
        DrawMeshNodeChannels(device, nodes, nodeIndex, subMesh, channels);
    else
        node.drawCallback(device, nodes, nodeIndex, subMesh);
}

void DrawBatcher::Add(int nodeIndex, int subMesh)
{
    if (m_Channels == -1)
    {
        // Otherwise the properties meant for this node would reach the next one added.
        m_Sheet.ClearAll();
        return;
    }
    // Filled properties concern this node onward, so the nodes already pending are drawn before
    // the device receives them.
    if (m_Sheet.GetPropertyCount() != 0)
    {
        Flush();
        m_Device.SetShaderPropertiesCopied(m_Sheet);
        m_Sheet.ClearAll();
    }
    const RenderNode& node = m_Nodes.nodes[size_t(nodeIndex)];
    // Nodes with keys A A A B A give one batch of three and two single draws: only neighbours
    // join, and nothing is reordered.
    if (node.drawCallback != m_DrawCallback || node.drawRunCallback != m_RunCallback || node.propertiesKey != m_BatchKey)
    {
        Flush();
        m_DrawCallback = node.drawCallback;
        m_RunCallback = node.drawRunCallback;
        m_BatchKey = node.propertiesKey;
    }
    // Only nodes with a run callback batch, and only while dynamic batching is allowed.
    if (node.drawRunCallback == nullptr || !m_DynamicBatching)
    {
        Flush();
        DrawOne(nodeIndex, subMesh);
        return;
    }
    m_Pending.push_back(Pending{nodeIndex, subMesh});
}

void DrawBatcher::Flush(int)
{
    if (m_Pending.empty())
        return;
    if (m_Pending.size() == 1)
        DrawOne(m_Pending[0].node, m_Pending[0].subMesh);
    else
    {
        m_RunNodes.resize_uninitialized(m_Pending.size());
        for (size_t i = 0; i < m_Pending.size(); ++i)
            m_RunNodes[i] = m_Pending[i].node;
        InstancingLayout layout;
        // Add flushes before it changes m_RunCallback, so this one callback fits every pending
        // node.
        m_RunCallback(m_Device, m_Nodes, m_RunNodes.data(), int(m_RunNodes.size()), uint32_t(m_Channels),
                      RunInstancing(m_Material, m_Pass, m_RunNodes.size(), m_Programs, layout));
        ++m_Batches;
    }
    m_Pending.resize_uninitialized(0);
}

// This replaces the applied pass, so nodes added afterwards draw with it.
void DrawBatcher::DrawSingle(Material& material, int pass, PassShaderState& passState, int nodeIndex, int subMesh)
{
    Flush();
    if (ApplyPass(material, pass, passState) != -1)
        DrawOne(nodeIndex, subMesh);
}

void DrawBatcher::SetNodeLODFade(float fade)
{
    const float magnitude = std::fabs(fade);
    // 0.26 and 0.30 both fall in band 4/16 and keep the batch; 0.32 falls in 5/16 and flushes. The
    // cap at 15 puts a fade of 1 in the top band.
    const float band = std::fmin(std::floor(magnitude * 16.0f), 15.0f) / 16.0f;
    if (m_HasLODFade && SignClass(fade) == SignClass(m_LODFade))
    {
        const bool bothNegative = fade < 0.0f && m_LODFade < 0.0f;
        // A value that keeps the batch is not stored, so later fades are compared with the one
        // last written to the device, and small steps cannot drift unnoticed.
        if (bothNegative ? std::fabs(fade - m_LODFade) <= 1e-6f
                         : std::fmin(std::floor(std::fabs(m_LODFade) * 16.0f), 15.0f) / 16.0f == band)
            return;
    }
    Flush();
    m_HasLODFade = true;
    m_LODFade = fade;
    static const int32_t index = BuiltinVectorIndex("velmo_LODFade");
    if (index >= 0)
        m_Device.GetBuiltinValues().GetVector(index) = Vector4f(magnitude, band, 0.0f, 0.0f);
}

void DrawBatcher::SetOddNegativeScale(bool odd)
{
    const int sign = odd ? -1 : 1;
    // After a reset the remembered sign is 0, which equals neither 1 nor -1, so the first call
    // always writes.
    if (sign == m_ScaleSign)
        return;
    Flush();
    m_ScaleSign = sign;
    static const int32_t index = BuiltinVectorIndex("velmo_WorldTransformParams");
    if (index >= 0)
        m_Device.GetBuiltinValues().GetVector(index).w = float(sign);
}

void DrawBatcher::ResetDrawState()
{
    // Pending nodes must draw before their fade is zeroed below.
    Flush();
    static const int32_t index = BuiltinVectorIndex("velmo_LODFade");
    if (index >= 0)
        m_Device.GetBuiltinValues().GetVector(index) = Vector4f(0, 0, 0, 0);
    m_HasLODFade = false;
    m_LODFade = 0.0f;
    m_ScaleSign = 0;
}
