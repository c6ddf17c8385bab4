// The draw records of a command buffer (kinds 0 to 5): the material's passes (one or all), each
// applied against the pass state with the record's property block, then the draw. A missing renderer,
// mesh or material skips the record; a pass outside the material's is logged and draws nothing.
#include <cstdio>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderingCommandBufferExecution.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Runs draw(channels) for the pass, or every pass for -1; false when the pass index is outside the
// material's (logged with the kind's name).
template<class Draw>
bool DrawPasses(CommandExecution& run, Material& material, int pass, const char* kindName, const ShaderPropertySheet* block, Draw&& draw)
{
    // With three passes, -1 runs 0 to 2, 1 runs only pass 1, and 3 is logged and rejected. A
    // material without passes and pass -1 gives last = -1, so the loop draws nothing and the
    // result is still true.
    const int passCount = material.PassCount();
    if (pass != -1 && (pass < 0 || pass >= passCount))
    {
        LogCommandBufferMessage(kLogModeError, 0, "RenderingCommandBuffer: invalid pass index %i in %s", pass, kindName);
        return false;
    }
    // Comes after the range check, so a rejected pass index keeps no material data.
    run.KeepMaterialData(material);
    const int first = pass < 0 ? 0 : pass;
    const int last = pass < 0 ? passCount - 1 : pass;
    for (int p = first; p <= last; ++p)
    {
        const int channels = material.PreparePass(p, run.passState);
        // -1 means this pass is not to be drawn; the remaining passes still get their turn. Any
        // other value is handed to the draw as its channel mask.
        if (channels == -1)
            continue;
        // Set again for each pass, after PreparePass and before the draw, so that the record's own
        // values are in place when the draw is issued.
        if (block != nullptr)
            run.device.SetShaderPropertiesCopied(*block);
        draw(uint32_t(channels));
    }
    return true;
}

Mesh* FindMesh(int32_t instanceID)
{
    // ID 0 means no mesh. An ID that resolves to another type of object also gives null, through
    // the cast.
    return instanceID != 0 ? dynamic_cast<Mesh*>(PPtrBase::Resolve(instanceID)) : nullptr;
}

bool IsTopology(int32_t topology)
{
    // Relies on the topology values running without gaps from triangles to points; a number
    // outside that range comes from a bad record and must not reach the device.
    return topology >= kPrimitiveTriangles && topology <= kPrimitivePoints;
}
}  // namespace

bool RunDrawRenderer(CommandExecution& run)
{
    int32_t rendererID = 0, materialID = 0;
    uint32_t packed = 0;
    if (!(run.reader.Read(rendererID) && run.reader.Read(materialID) && run.reader.Read(packed)))
        return false;
    Renderer* renderer = rendererID != 0 ? dynamic_cast<Renderer*>(PPtrBase::Resolve(rendererID)) : nullptr;
    Material* material = CommandExecution::FindMaterial(materialID);
    if (renderer == nullptr || material == nullptr)
        return true;
    // The low 16 bits hold the submesh and the high 16 the pass, with 0xFFFF for every pass. So
    // 0x00020001 is submesh 1, pass 2, and 0xFFFF0000 is submesh 0, all passes. The unpacked pass
    // can't be below -1, which is why only the upper bound is tested next.
    const int subMesh = int(packed & 0xFFFFu);
    const int pass = (packed >> 16) == 0xFFFFu ? -1 : int(packed >> 16);
    // DrawPasses makes the same check, but doing it here first keeps a bad record from appending a
    // node to the queue.
    if (pass != -1 && pass >= material->PassCount())
    {
        LogCommandBufferMessage(kLogModeError, 0, "RenderingCommandBuffer: invalid pass index %i in %s", pass, "DrawRenderer");
        return true;
    }
    const int node = renderer->AppendRenderNode(run.queue);
    // A negative index means the renderer added no node, and a node without a callback has no way
    // to draw itself; both skip the record.
    if (node < 0 || run.queue.nodes[size_t(node)].drawCallback == nullptr)
        return true;
    // This kind of record carries no property block, hence the null.
    DrawPasses(run, *material, pass, "DrawRenderer", nullptr, [&](uint32_t) {
        // The node is fetched by index on each pass, so no reference into the queue is held from
        // one pass to the next.
        const RenderNode& record = run.queue.nodes[size_t(node)];
        SetDeviceWorldTransform(run.device, record);
        record.drawCallback(run.device, run.queue, node, subMesh);
    });
    return true;
}

bool RunDrawMesh(CommandExecution& run)
{
    Matrix4x4f matrix;
    int32_t meshID = 0, materialID = 0, subMesh = 0, pass = -1, block = -1;
    // The order of these reads is the record's layout. Changing it means changing the recording
    // side to match, or every later value is misread.
    if (!(run.reader.Read(matrix) && run.reader.Read(meshID) && run.reader.Read(materialID) && run.reader.Read(subMesh) && run.reader.Read(pass) &&
          run.reader.Read(block)))
        return false;
    Mesh* mesh = FindMesh(meshID);
    Material* material = CommandExecution::FindMaterial(materialID);
    if (mesh == nullptr || material == nullptr)
        return true;
    // The negative test comes first because the cast would turn -1 into a huge unsigned number. A
    // bad submesh is logged, unlike a missing mesh or material, which is skipped silently.
    if (subMesh < 0 || uint32_t(subMesh) >= mesh->CountSubMeshes())
    {
        LogCommandBufferMessage(kLogModeError, 0, "RenderingCommandBuffer: invalid submesh index %i in DrawMesh", subMesh);
        return true;
    }
    DrawPasses(run, *material, pass, "DrawMesh", run.FindBlock(block),
               [&](uint32_t channels) { DrawMeshNow(run.device, channels, *mesh, subMesh, matrix); });
    return true;
}

bool RunDrawProcedural(CommandExecution& run)
{
    Matrix4x4f matrix;
    int32_t materialID = 0, pass = -1, topology = 0, vertexCount = 0, instanceCount = 0, block = -1;
    if (!(run.reader.Read(matrix) && run.reader.Read(materialID) && run.reader.Read(pass) && run.reader.Read(topology) && run.reader.Read(vertexCount) &&
          run.reader.Read(instanceCount) && run.reader.Read(block)))
        return false;
    Material* material = CommandExecution::FindMaterial(materialID);
    // Negative counts are dropped here, while zero is let through to the draw call.
    if (material == nullptr || !IsTopology(topology) || vertexCount < 0 || instanceCount < 0)
        return true;
    DrawPasses(run, *material, pass, "DrawProcedural", run.FindBlock(block), [&](uint32_t) {
        // The world matrix is set inside the callback, so it follows the pass setup and is set
        // anew for each pass.
        run.device.SetWorldMatrix(matrix);
        DrawProcedural(run.device, topology, vertexCount, instanceCount);
    });
    return true;
}

bool RunDrawProceduralIndirect(CommandExecution& run)
{
    Matrix4x4f matrix;
    int32_t materialID = 0, pass = -1, topology = 0, argumentBuffer = 0, block = -1;
    uint32_t argumentOffset = 0;
    if (!(run.reader.Read(matrix) && run.reader.Read(materialID) && run.reader.Read(pass) && run.reader.Read(topology) &&
          run.reader.Read(argumentBuffer) && run.reader.Read(argumentOffset) && run.reader.Read(block)))
        return false;
    Material* material = CommandExecution::FindMaterial(materialID);
    // There are no counts to check: an indirect draw takes them from the argument buffer at the
    // given offset.
    if (material == nullptr || !IsTopology(topology))
        return true;
    DrawPasses(run, *material, pass, "DrawProceduralIndirect", run.FindBlock(block), [&](uint32_t) {
        run.device.SetWorldMatrix(matrix);
        DrawProceduralIndirect(run.device, topology, argumentBuffer, argumentOffset);
    });
    return true;
}

bool RunDrawMeshInstanced(CommandExecution& run)
{
    int32_t meshID = 0, materialID = 0, subMesh = 0, pass = -1, block = -1, instanceCount = 0;
    // The block index comes before the instance count here, whereas the other mesh and procedural
    // records end with the block.
    if (!(run.reader.Read(meshID) && run.reader.Read(materialID) && run.reader.Read(subMesh) && run.reader.Read(pass) && run.reader.Read(block) &&
          run.reader.Read(instanceCount)))
        return false;
    Mesh* mesh = FindMesh(meshID);
    Material* material = CommandExecution::FindMaterial(materialID);
    // Zero instances skip the record here, unlike in DrawProcedural.
    if (mesh == nullptr || material == nullptr || subMesh < 0 || instanceCount < 1)
        return true;
    // Tested before the instancing flag is raised, so this early return can't leave it set.
    if (!material->GetEnableInstancingVariants())
    {
        char message[512];
        std::snprintf(message, sizeof(message), "CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it doesn't enable instancing.",
                      material->GetObjectName());
        LogMessageOnce(message, kLogModeError, material->GetInstanceID());
        return true;
    }
    // Raised before DrawPasses because PreparePass receives this pass state for every pass it sets
    // up. It is lowered again whatever DrawPasses returns, or later records in the same run would
    // be prepared as instanced too.
    run.passState.m_Instancing = true;
    DrawPasses(run, *material, pass, "DrawMeshInstanced", run.FindBlock(block),
               [&](uint32_t channels) { DrawMeshSubMeshInstanced(run.device, channels, *mesh, subMesh, instanceCount); });
    run.passState.m_Instancing = false;
    return true;
}

bool RunDrawMeshInstancedIndirect(CommandExecution& run)
{
    int32_t meshID = 0, materialID = 0, subMesh = 0, pass = -1, argumentBuffer = 0, block = -1;
    uint32_t argumentOffset = 0;
    if (!(run.reader.Read(meshID) && run.reader.Read(materialID) && run.reader.Read(subMesh) && run.reader.Read(pass) &&
          run.reader.Read(argumentBuffer) && run.reader.Read(argumentOffset) && run.reader.Read(block)))
        return false;
    Mesh* mesh = FindMesh(meshID);
    Material* material = CommandExecution::FindMaterial(materialID);
    if (mesh == nullptr || material == nullptr || subMesh < 0)
        return true;
    // Indirect instancing has a flag of its own, held only around the passes in the same way; the
    // instance count comes from the argument buffer, so the record has none to check.
    run.passState.m_ProceduralInstancing = true;
    DrawPasses(run, *material, pass, "DrawMeshInstancedIndirect", run.FindBlock(block),
               [&](uint32_t channels) { DrawMeshSubMeshIndirect(run.device, channels, *mesh, subMesh, argumentBuffer, argumentOffset); });
    run.passState.m_ProceduralInstancing = false;
    return true;
}
