// The walk over a command buffer's records: the device state saved before and put back after, one
// runner per kind, and the errors that end the walk (an unknown kind, a record that cannot be read).
#include <cstring>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/RenderingCommandBufferExecution.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Replays a recorded stream against the graphics device. Execute saves the matrices, depth bias
// and render targets, fills the built-in texture table, then reads one kind after another and
// calls the runner at that index of this table. Runners take their operands from the one shared
// reader, so a runner that reads too much or too little puts the next kind out of step. The
// lookups on CommandExecution turn recorded ids and indices into objects during the walk. Entries
// must stay in the order of the command kinds: kind 1 reaches RunDrawMesh.
const CommandRunner kRunners[kCommandKindCount] = {
    &RunDrawRenderer,
    &RunDrawMesh,
    &RunDrawProcedural,
    &RunDrawProceduralIndirect,
    &RunDrawMeshInstanced,
    &RunDrawMeshInstancedIndirect,
    &RunSetComputeParam,
    &RunSetComputeTextureParam,
    &RunSetComputeBufferParam,
    &RunDispatchCompute,
    &RunCopyCounterValue,
    &RunSetRenderTarget,
    &RunSetRenderTargetMulti,
    &RunSetViewport,
    &RunCopyTexture,
    &RunBlit,
    &RunClear,
    &RunGetTemporaryRT,
    &RunReleaseTemporaryRT,
    &RunSetGlobalFloat,
    &RunSetGlobalVector,
    &RunSetGlobalMatrix,
    &RunSetGlobalTexture,
    &RunSetGlobalBuffer,
    &RunSetGlobalFloatArray,
    &RunSetGlobalVectorArray,
    &RunSetGlobalMatrixArray,
    &RunSetKeyword,
    &RunSetViewProjectionMatrices,
    &RunSetDepthBias,
    &RunSetShadowSamplingMode,
    &RunIssuePluginEvent,
    &RunReserved,
    &RunReserved,
    &RunIssuePluginEventAndData,
    &RunIssuePluginCustomBlit,
};

// Filled once per run, before the first record. Slot 0 stays null, and without a current camera so
// does the whole table.
void FillBuiltins(RenderTexture* (&builtins)[20])
{
    std::memset(builtins, 0, sizeof(builtins));
    const Camera* camera = GetCurrentCamera();
    if (camera == nullptr)
        return;
    builtins[1] = RenderTexture::FindActive(0);
    builtins[2] = camera->GetCurrentTargetTexture();
    builtins[3] = camera->GetDepthTexture();
    builtins[4] = camera->GetDepthNormalsTexture();
    if (CameraStackRenderingState* state = GetCurrentStackState())
        for (int type = 5; type < 20; ++type)
            builtins[type] = state->builtinTemporaries[type];
}
}  // namespace

// A nonzero instance id wins over the built-in type and name. found is then true even if the id
// resolves to no texture, so callers must test the pointer as well.
Texture* CommandExecution::ResolveTexture(const RenderTargetReference& target, const char* context, bool& found)
{
    if (target.instanceID != 0)
    {
        found = true;
        return dynamic_cast<Texture*>(PPtrBase::Resolve(target.instanceID));
    }
    return buffer.ResolveRenderTarget(target.builtinType, target.nameID, context, found);
}

// A texture of another class gives null here while found can still be true.
RenderTexture* CommandExecution::ResolveRenderTexture(const RenderTargetReference& target, const char* context, bool& found)
{
    return dynamic_cast<RenderTexture*>(ResolveTexture(target, context, found));
}

Material* CommandExecution::FindMaterial(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Material*>(PPtrBase::Resolve(instanceID)) : nullptr;
}

const ShaderPropertySheet* CommandExecution::FindBlock(int32_t index) const
{
    return index >= 0 && size_t(index) < buffer.m_PropertyBlocks.size() ? buffer.m_PropertyBlocks[size_t(index)] : nullptr;
}

// The result points into the buffer's table, so it holds only until that table grows or is
// cleared.
const RenderingCommandBuffer::RecordedPointer* CommandExecution::FindPointer(int32_t index) const
{
    return index >= 0 && size_t(index) < buffer.m_Pointers.size() ? &buffer.m_Pointers[size_t(index)] : nullptr;
}

void CommandExecution::KeepMaterialData(Material& material)
{
    // The acquired reference is given back with the frame's resources.
    if (SharedMaterialData* data = material.AcquireSharedData())
        buffer.m_FrameMaterialData.push_back(data);
}

void RenderingCommandBuffer::Execute(PassShaderState& passState, bool keepState, dynamic_array<TemporaryTexture>* externalTemporaries,
                                     RenderNodeQueue* queue)
{
    if (m_Stream.empty() || !HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Needed before the first record runs, because ActiveTemporaries() dereferences this pointer.
    m_ActiveTempRTs = externalTemporaries != nullptr ? externalTemporaries : &m_Temporaries;
    FillBuiltins(m_Builtins);
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
    float depthBias = 0.0f, slopeDepthBias = 0.0f;
    device.GetGlobalDepthBias(depthBias, slopeDepthBias);
    SavedRenderTargets savedTargets(device, false);
    const bool wasInsideCommandBuffer = passState.m_InsideCommandBuffer;
    passState.m_InsideCommandBuffer = true;

    RenderNodeQueue ownQueue(kMemTempAlloc);
    // The members not listed take their defaults, so no target or shadow map counts as changed
    // until a runner says so. The globals pointer may be null, and runners test it before storing.
    CommandExecution run{*this, device, passState, queue != nullptr ? *queue : ownQueue, CommandRecordReader(m_Stream.data(), m_Stream.size()),
                         passState.m_GlobalProperties};
    // No record can have this kind, so a message showing it as the previous command means that the
    // first record failed.
    int32_t previous = kCommandKindCount;
    while (!run.reader.AtEnd())
    {
        // Taken before the kind is read, so that messages give the byte where the record starts.
        const size_t at = run.reader.GetPosition();
        int32_t kind = -1;
        if (!run.reader.Read(kind))
        {
            LogCommandBufferMessage(kLogModeError, 0,
                                   "RenderingCommandBuffer: a record cut short at byte %zu (previous command: %d) in %s", at, previous, m_Name.c_str());
            break;
        }
        // The operand length of an unknown kind is not known, so the next record cannot be found.
        // The test also keeps the index into kRunners in range.
        if (kind < 0 || kind >= kCommandKindCount)
        {
            LogCommandBufferMessage(kLogModeError, 0, "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", kind,
                                   previous, m_Name.c_str());
            break;
        }
        device.OnCommandBufferCommand(kind);
        // A failure leaves only the loop. The state is still put back below, but the effects of
        // earlier records on globals and keywords stay.
        if (!kRunners[kind](run))
        {
            LogCommandBufferMessage(kLogModeError, 0,
                                   "RenderingCommandBuffer: command %d at byte %zu is cut short or has a count out of range (previous command: %d) in %s",
                                   kind, at, previous, m_Name.c_str());
            break;
        }
        previous = kind;
    }

    m_ActiveTempRTs = nullptr;
    // The saved targets are dropped when the caller keeps the state or when no record changed
    // them.
    if (keepState || !run.targetsChanged)
        savedTargets.Dismiss();
    if (!keepState)
    {
        // Looked up again by id, since the texture may be gone by the end of the walk.
        if (run.shadowMapID != 0)
            if (RenderTexture* shadowMap = dynamic_cast<RenderTexture*>(PPtrBase::Resolve(run.shadowMapID)))
            {
                shadowMap->AssignShadowSamplingMode(0);
                shadowMap->AssignFilterMode(run.shadowMapFilterMode);
            }
        passState.m_InsideCommandBuffer = wasInsideCommandBuffer;
        device.SetGlobalDepthBias(depthBias, slopeDepthBias);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(world);
    }
}
