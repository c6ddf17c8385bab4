/*
 * Copies one texture onto another by drawing a textured quad in a render pass of its own, with one
 * process-wide set of Metal objects guarded by a mutex. PrepareFinalBlit has to come first: it
 * makes the objects for the destination's device and the pipeline for its pixel format, and keeps
 * the destination. The draw functions check that state, encode through EncodeBlitLocked and return
 * without drawing when something is missing. Several draws can follow one prepare, since the
 * destination stays set until a later prepare replaces it or the blitter is released. Functions
 * with Locked in their name, and Ready, expect the caller to hold the mutex.
 */
#include "Runtime/GfxDevice/Metal/MetalFinalBlit.h"
#include <mutex>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKPipelineDescriptors.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalBuiltinShaders.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// Each pointer here holds a reference that ReleaseLocked gives back.
struct FinalBlitter
{
    MTKDevice* device = nullptr;  // the layer device the objects below belong to (retained)
    MTKFunction* vertex = nullptr;
    MTKFunction* fragment = nullptr;
    MTKBuffer* quad = nullptr;
    MTKBuffer* indices = nullptr;
    MTKSamplerState* sampler = nullptr;
    MTKRenderPipelineState* pipeline = nullptr;
    // Goes with pipeline: it is the invalid format whenever pipeline is null.
    MTKPixelFormat pipelineFormat = kMTKPixelFormatInvalid;
    MTKTexture* destination = nullptr;  // retained
    // Counts successful creations only, and ReleaseLocked leaves it alone, so it runs on across
    // devices.
    uint32_t pipelinesMade = 0;
};

// Not recursive: the public functions take it themselves, so none of them may be called while it
// is held, not even from inside the encoding.
std::mutex s_BlitterMutex;
FinalBlitter s_Blitter;

MTKFunction* BuiltinFunction(MTKDevice* device, const MetalBuiltinShader& shader, const char* name)
{
    MTKLibrary* library = GpuProgramMetal::CompileLibrary(device, shader.text, shader.textLength, true);
    if (library == nullptr)
        return nullptr;
    MTKFunction* function = library->newFunctionWithName(name);
    // The library serves only to look the function up; the caller owns the function that is
    // returned.
    library->release();
    return function;
}

// Clearing the destination and pipeline makes Ready false, so draws do nothing until the next
// prepare. The device goes last because the other objects belong to it.
void ReleaseLocked()
{
    FinalBlitter& b = s_Blitter;
    MTKReleaseAndClear(b.vertex);
    MTKReleaseAndClear(b.fragment);
    MTKReleaseAndClear(b.quad);
    MTKReleaseAndClear(b.indices);
    MTKReleaseAndClear(b.sampler);
    MTKReleaseAndClear(b.pipeline);
    MTKReleaseAndClear(b.destination);
    MTKReleaseAndClear(b.device);
    b.pipelineFormat = kMTKPixelFormatInvalid;
}

// The functions, the quad (x, y, u, v per corner; v down, as Metal's texture rows run) and the sampler.
void MakeResourcesLocked(MTKDevice* device)
{
    FinalBlitter& b = s_Blitter;
    // PrepareFinalBlit tells devices apart by address. Holding a reference keeps a dead device's
    // address from turning up again as a new device and matching by chance.
    device->retain();
    b.device = device;
    RegisterMetalBuiltinShaders();
    b.vertex = BuiltinFunction(device, kMetalBuiltin_blit_vert, "vprog");
    b.fragment = BuiltinFunction(device, kMetalBuiltin_blit_frag, "fshader");
    // The corners run top left, bottom left, bottom right, top right. The first, (-1, 1) in clip
    // space, takes texture coordinate (0, 0), so the source's first row lands at the top. The
    // indices split the quad along the diagonal from corner 0 to corner 2.
    static const float kQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
    static const uint16_t kIndices[6] = {0, 1, 2, 2, 3, 0};
    b.quad = device->newBufferWithBytes(kQuad, sizeof(kQuad));
    b.indices = device->newBufferWithBytes(kIndices, sizeof(kIndices));
    MTKSamplerDescriptor sampler;
    sampler.minFilter = kMTKSamplerMinMagFilterLinear;
    sampler.magFilter = kMTKSamplerMinMagFilterLinear;
    sampler.label = "Final Blit";
    b.sampler = device->newSamplerStateWithDescriptor(&sampler);
}
}  // namespace

bool PrepareFinalBlit(MTKTexture* destination)
{
    std::lock_guard<std::mutex> lock(s_BlitterMutex);
    FinalBlitter& b = s_Blitter;
    if (destination == nullptr)
        return false;
    // Objects of one layer device cannot serve another: a blitter of an earlier device is made again.
    if (b.device != destination->device())
    {
        ReleaseLocked();
        MakeResourcesLocked(destination->device());
    }
    // The device is already recorded at this point, so an object that could not be made is not
    // tried again on later calls. That takes a destination of another device, or
    // ReleaseFinalBlitter first.
    if (b.vertex == nullptr || b.fragment == nullptr || b.quad == nullptr || b.indices == nullptr || b.sampler == nullptr)
        return false;
    // A null pipeline also covers a creation that failed last time, which is therefore tried again
    // on each prepare.
    if (b.pipeline == nullptr || b.pipelineFormat != destination->pixelFormat())
    {
        MTKReleaseAndClear(b.pipeline);
        MTKRenderPipelineDescriptor* descriptor = new MTKRenderPipelineDescriptor();
        descriptor->label = "Final Blit";
        descriptor->setVertexFunction(b.vertex);
        descriptor->setFragmentFunction(b.fragment);
        descriptor->colorAttachments[0].pixelFormat = destination->pixelFormat();
        descriptor->colorAttachments[0].blendingEnabled = false;
        // Metal requires the pipeline's sample count to match the attachment's, so the destination
        // has to be single-sampled.
        descriptor->sampleCount = 1;
        MTKVertexDescriptor* vertices = descriptor->vertexDescriptor();
        // One attribute carries the whole corner: four floats of 4 bytes make the stride of 16,
        // read from buffer 0, where EncodeBlitLocked binds the quad.
        vertices->attributes[0] = MTKVertexAttributeDescriptor{kMTKVertexFormatFloat4, 0, 0};
        vertices->layouts[0] = MTKVertexBufferLayoutDescriptor{16, kMTKStepFunctionPerVertex, 1};
        MTKError* error = nullptr;
        b.pipeline = b.device->newRenderPipelineStateWithDescriptor(descriptor, &error);
        descriptor->release();
        if (b.pipeline == nullptr)
        {
            ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error != nullptr ? error->localizedDescription() : "<unknown>",
                          error != nullptr ? error->localizedFailureReason() : "");
            b.pipelineFormat = kMTKPixelFormatInvalid;
        }
        else
        {
            b.pipelineFormat = destination->pixelFormat();
            ++b.pipelinesMade;
        }
    }
    // Retain before release: when the same texture is prepared twice, the blitter's reference may
    // be the last one.
    destination->retain();
    MTKReleaseAndClear(b.destination);
    b.destination = destination;
    return b.vertex != nullptr;
}

namespace
{
// One quad of the source (already a 2D image) over the prepared destination's slice and level, in a pass of its
// own; with a viewport the quad covers that rectangle only and the pass loads what the destination holds.
void EncodeBlitLocked(GfxDeviceMetal& device, MTKTexture* source, uint32_t destinationSlice, uint32_t destinationLevel, const MTKViewport* viewport)
{
    FinalBlitter& b = s_Blitter;
    // Metal allows one open encoder per command buffer, so any pass in progress has to end before
    // this one starts.
    MTKCommandBuffer* commands = device.CommandBufferOutsidePass();
    MTKRenderPassDescriptor* pass = commands != nullptr ? new MTKRenderPassDescriptor() : nullptr;
    if (pass == nullptr)
        return;
    MTKRenderPassColorAttachmentDescriptor& color = pass->colorAttachments[0];
    color.setTexture(b.destination);
    color.slice = destinationSlice;
    color.level = destinationLevel;
    // The full quad overwrites every pixel, so the old contents need not be loaded. With a
    // viewport the pixels outside it must survive, which takes a load.
    color.loadAction = viewport != nullptr ? kMTKLoadActionLoad : kMTKLoadActionDontCare;
    color.storeAction = kMTKStoreActionStore;
    if (MTKRenderCommandEncoder* encoder = commands->newRenderCommandEncoder(pass))
    {
        encoder->setRenderPipelineState(b.pipeline);
        // Without this call Metal's viewport is the whole attachment. The quad's corners stay at
        // -1 and 1 either way; the viewport alone places and scales it.
        if (viewport != nullptr)
            encoder->setViewport(*viewport);
        encoder->setCullMode(kMTKCullNone);
        encoder->setVertexBuffer(b.quad, 0, 0);
        encoder->setFragmentTexture(source, 0);
        encoder->setFragmentSamplerState(b.sampler, 0);
        encoder->drawIndexedPrimitives(kMTKPrimitiveTypeTriangle, 6, kMTKIndexTypeUInt16, b.indices, 0);
        // Metal requires an encoder to be ended before it is released and before the command
        // buffer can take another.
        encoder->endEncoding();
        encoder->release();
    }
    pass->release();
}

// The pipeline is tested because its creation may have failed after the other objects were made.
// The source must come from the blitter's device, as Metal objects of different devices cannot be
// used together.
bool Ready(const MTKTexture* source)
{
    const FinalBlitter& b = s_Blitter;
    return source != nullptr && b.destination != nullptr && b.pipeline != nullptr && source->device() == b.device;
}
}  // namespace

void DrawFinalBlit(GfxDeviceMetal& device, MTKTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t destinationSlice,
                   uint32_t destinationLevel)
{
    std::lock_guard<std::mutex> lock(s_BlitterMutex);
    if (!Ready(source))
        return;
    MTKTexture* view = nullptr;
    // The fragment program samples a plain 2D texture. For slice 3, level 2 of an array, the view
    // covers one level from 2 and one slice from 3, and the program sees that image as level 0.
    if (sourceSlice != 0 || sourceLevel != 0 || source->textureType() != kMTKTextureType2D)
    {
        if (!GraphicsCapsInstance().metal.hasTextureViewSliceLevel)
        {
            ConsolePrintf("Metal: device doesn't support creating texture view with specific slice and level, skipping blit\n");
            return;
        }
        view = source->newTextureView(source->pixelFormat(), kMTKTextureType2D, sourceLevel, 1, sourceSlice, 1);
        if (view == nullptr)
            return;
    }
    EncodeBlitLocked(device, view != nullptr ? view : source, destinationSlice, destinationLevel, nullptr);
    MTKReleaseAndClear(view);
}

void DrawFinalBlitOverRect(GfxDeviceMetal& device, MTKTexture* source, double x, double y, double width, double height)
{
    std::lock_guard<std::mutex> lock(s_BlitterMutex);
    // Written as a negated comparison so that a NaN size is refused too; a test for width <= 0
    // would let it through.
    if (!Ready(source) || source->textureType() != kMTKTextureType2D || !(width > 0.0) || !(height > 0.0))
        return;
    MTKViewport viewport;
    viewport.originX = x;
    viewport.originY = y;
    viewport.width = width;
    viewport.height = height;
    // Passing a viewport is also what makes the pass load the destination's old contents.
    EncodeBlitLocked(device, source, 0, 0, &viewport);
}

void DrawFinalBlitById(int32_t textureID)
{
    GfxDeviceMetal* device = GfxDeviceMetal::Current();
    const MetalTextureRecord* record = device != nullptr ? device->FindTexture(textureID) : nullptr;
    if (record == nullptr || record->texture == nullptr)
        return;
    // No lock is held here, because DrawFinalBlit takes the mutex itself.
    DrawFinalBlit(*device, record->texture, 0, 0, 0, 0);
}

uint32_t FinalBlitPipelinesMade()
{
    std::lock_guard<std::mutex> lock(s_BlitterMutex);
    return s_Blitter.pipelinesMade;
}

// The blitter can be used again afterwards: its device is null, so the next PrepareFinalBlit makes
// everything anew.
void ReleaseFinalBlitter()
{
    std::lock_guard<std::mutex> lock(s_BlitterMutex);
    ReleaseLocked();
}
