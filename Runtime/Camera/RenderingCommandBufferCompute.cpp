// The compute records of a command buffer (kinds 6 to 10). The shader operations belong to the code
// that owns compute shaders and reach the walk through its hooks; the counter copy is the device's.
#include "Runtime/Camera/RenderingCommandBufferExecution.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// Holds the installer's pointer, not a copy, so the table must live as long as it is installed.
// Null means compute is unavailable.
const CommandBufferComputeHooks* s_ComputeHooks = nullptr;

// The shader of the record's pointer index and the hooks to run it with; null (logged) without either.
void* ComputeShaderOf(CommandExecution& run, int32_t index, const char* kindName)
{
    const RenderingCommandBuffer::RecordedPointer* pointer = run.FindPointer(index);
    // The pointer is tested before the hooks, so a bad index is reported as a missing shader even
    // when no hooks are installed. A non-null result also tells the callers that s_ComputeHooks
    // can be dereferenced.
    if (pointer == nullptr || pointer->data == nullptr)
    {
        LogCommandBufferMessage(kLogModeError, 0, "CommandBuffer: no compute shader in %s while executing %s", kindName, run.Name());
        return nullptr;
    }
    if (s_ComputeHooks == nullptr)
    {
        LogCommandBufferMessage(kLogModeError, 0, "CommandBuffer: compute shaders are not available for %s while executing %s", kindName,
                               run.Name());
        return nullptr;
    }
    return pointer->data;
}
}  // namespace

void SetCommandBufferComputeHooks(const CommandBufferComputeHooks* hooks)
{
    // Replaces the earlier table; null uninstalls it, and later shader records are then logged and
    // skipped.
    s_ComputeHooks = hooks;
}

const CommandBufferComputeHooks* GetCommandBufferComputeHooks()
{
    return s_ComputeHooks;
}

bool RunSetComputeParam(CommandExecution& run)
{
    int32_t shader = -1, nameID = -1;
    uint32_t byteCount = 0;
    const uint8_t* bytes = nullptr;
    // The reads run left to right in stream order, and the byte count must be known before
    // ReadBytes uses it. False reports a record cut short; a missing shader still returns true,
    // because the record was consumed whole and the walk can go on.
    if (!(run.reader.Read(shader) && run.reader.Read(nameID) && run.reader.Read(byteCount) && run.reader.ReadBytes(bytes, byteCount)))
        return false;
    if (void* computeShader = ComputeShaderOf(run, shader, "SetComputeParam"))
        s_ComputeHooks->setParam(computeShader, nameID, bytes, byteCount);
    return true;
}

bool RunSetComputeTextureParam(CommandExecution& run)
{
    int32_t shader = -1, kernel = 0, nameID = -1;
    RenderTargetReference target;
    if (!(run.reader.Read(shader) && run.reader.Read(kernel) && run.reader.Read(nameID) && run.ReadTarget(target)))
        return false;
    bool found = false;
    Texture* texture = run.ResolveTexture(target, "SetComputeTextureParam", found);
    // The record has been read in full by now, so an unresolved texture skips it without ending
    // the walk.
    if (!found)
        return true;
    // A render texture may not exist on the device yet, so it is created before its texture ID is
    // asked for below.
    if (RenderTexture* renderTexture = dynamic_cast<RenderTexture*>(texture))
        RenderTexture::CreateIfNeeded(renderTexture);
    if (void* computeShader = ComputeShaderOf(run, shader, "SetComputeTextureParam"))
        s_ComputeHooks->setTextureParam(computeShader, kernel, nameID, texture != nullptr ? texture->GetTextureID() : 0,
                                        texture != nullptr ? texture->GetDimension() : 0);
    return true;
}

bool RunSetComputeBufferParam(CommandExecution& run)
{
    int32_t shader = -1, kernel = 0, nameID = -1, bufferID = 0;
    if (!(run.reader.Read(shader) && run.reader.Read(kernel) && run.reader.Read(nameID) && run.reader.Read(bufferID)))
        return false;
    if (void* computeShader = ComputeShaderOf(run, shader, "SetComputeBufferParam"))
        s_ComputeHooks->setBufferParam(computeShader, kernel, nameID, bufferID);
    return true;
}

bool RunDispatchCompute(CommandExecution& run)
{
    int32_t shader = -1, kernel = 0, x = 0, y = 0, z = 0, argumentBuffer = 0;
    uint32_t argumentOffset = 0;
    // Direct and indirect dispatches share this layout. All seven values are read either way, and
    // the hook tells the forms apart by argumentBuffer, where 0 means direct.
    if (!(run.reader.Read(shader) && run.reader.Read(kernel) && run.reader.Read(x) && run.reader.Read(y) && run.reader.Read(z) &&
          run.reader.Read(argumentBuffer) && run.reader.Read(argumentOffset)))
        return false;
    if (void* computeShader = ComputeShaderOf(run, shader, "DispatchCompute"))
        s_ComputeHooks->dispatch(computeShader, kernel, x, y, z, argumentBuffer, argumentOffset);
    return true;
}

bool RunCopyCounterValue(CommandExecution& run)
{
    int32_t source = 0, destination = 0;
    uint32_t offset = 0;
    if (!(run.reader.Read(source) && run.reader.Read(destination) && run.reader.Read(offset)))
        return false;
    // The device copies at any offset; one that is not a multiple of 4 is reported first.
    if ((offset & 3u) != 0)
        LogMessageOnce("dstOffsetBytes must be a multiple of 4", kLogModeWarning);
    // Buffer 0 on either side means there is nothing to copy, and the record is skipped silently.
    if (source != 0 && destination != 0)
        run.device.CopyComputeBufferCount(source, destination, offset);
    return true;
}
