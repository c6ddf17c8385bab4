// What one run of a command buffer's records shares: the buffer, the device, the pass state, the
// reader over the stream and what must be put back afterwards. Each kind has a runner; a runner
// answers false only when its record cannot be read (cut short or a count out of range), which ends
// the walk. Internal to the command buffer's files.
#pragma once
#include <cstdint>
#include "Runtime/Camera/CommandRecordReader.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"

// A command buffer's messages go to the once-only log: a buffer runs every frame, and a fault of one record would
// otherwise fill the log with the same line.
void LogCommandBufferMessage(int mode, int instanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));

class Material;
class Texture;

struct CommandExecution
{
    RenderingCommandBuffer& buffer;
    GfxDevice& device;
    PassShaderState& passState;
    RenderNodeQueue& queue;
    CommandRecordReader reader;
    ShaderPropertySheet* globals;
    bool targetsChanged = false;
    // The shadow map whose sampling a record changed, with its former filter mode.
    int32_t shadowMapID = 0;
    int32_t shadowMapFilterMode = 0;

    bool ReadTarget(RenderTargetReference& target)
    {
        return reader.Read(target.instanceID) && reader.Read(target.builtinType) && reader.Read(target.nameID);
    }
    // The asset texture when the reference names one, else the built-in or temporary it resolves to.
    Texture* ResolveTexture(const RenderTargetReference& target, const char* context, bool& found);
    RenderTexture* ResolveRenderTexture(const RenderTargetReference& target, const char* context, bool& found);
    // The material of the instance id, null for none or another kind of object.
    static Material* FindMaterial(int32_t instanceID);
    // The property block of the index, null for -1 or an index the buffer has no block for.
    const ShaderPropertySheet* FindBlock(int32_t index) const;
    const RenderingCommandBuffer::RecordedPointer* FindPointer(int32_t index) const;
    const char* Name() const { return buffer.m_Name.c_str(); }
    dynamic_array<RenderingCommandBuffer::TemporaryTexture>& ActiveTemporaries() { return *buffer.m_ActiveTempRTs; }
    void KeepMaterialData(Material& material);
};

typedef bool (*CommandRunner)(CommandExecution& run);

// Kinds 0 to 5 (RenderingCommandBufferDraws.cpp).
bool RunDrawRenderer(CommandExecution& run);
bool RunDrawMesh(CommandExecution& run);
bool RunDrawProcedural(CommandExecution& run);
bool RunDrawProceduralIndirect(CommandExecution& run);
bool RunDrawMeshInstanced(CommandExecution& run);
bool RunDrawMeshInstancedIndirect(CommandExecution& run);
// Kinds 6 to 10 (RenderingCommandBufferCompute.cpp).
bool RunSetComputeParam(CommandExecution& run);
bool RunSetComputeTextureParam(CommandExecution& run);
bool RunSetComputeBufferParam(CommandExecution& run);
bool RunDispatchCompute(CommandExecution& run);
bool RunCopyCounterValue(CommandExecution& run);
// Kinds 11 to 16 and 30 (RenderingCommandBufferTargets.cpp).
bool RunSetRenderTarget(CommandExecution& run);
bool RunSetRenderTargetMulti(CommandExecution& run);
bool RunSetViewport(CommandExecution& run);
bool RunCopyTexture(CommandExecution& run);
bool RunBlit(CommandExecution& run);
bool RunClear(CommandExecution& run);
bool RunSetShadowSamplingMode(CommandExecution& run);
// Kinds 17 to 29 and 31 to 35 (RenderingCommandBufferGlobals.cpp).
bool RunGetTemporaryRT(CommandExecution& run);
bool RunReleaseTemporaryRT(CommandExecution& run);
bool RunSetGlobalFloat(CommandExecution& run);
bool RunSetGlobalVector(CommandExecution& run);
bool RunSetGlobalMatrix(CommandExecution& run);
bool RunSetGlobalTexture(CommandExecution& run);
bool RunSetGlobalBuffer(CommandExecution& run);
bool RunSetGlobalFloatArray(CommandExecution& run);
bool RunSetGlobalVectorArray(CommandExecution& run);
bool RunSetGlobalMatrixArray(CommandExecution& run);
bool RunSetKeyword(CommandExecution& run);
bool RunSetViewProjectionMatrices(CommandExecution& run);
bool RunSetDepthBias(CommandExecution& run);
bool RunIssuePluginEvent(CommandExecution& run);
bool RunReserved(CommandExecution& run);
bool RunIssuePluginEventAndData(CommandExecution& run);
bool RunIssuePluginCustomBlit(CommandExecution& run);
