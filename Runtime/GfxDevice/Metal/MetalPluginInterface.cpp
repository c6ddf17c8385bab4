/*
 * Gives native plug-ins a table of plain functions that reach into the current Metal device. A
 * static registrar has the runtime's initialisation call RegisterMetalPluginInterface, which hands
 * the plug-in registry the address of one static table. The device entries look the current device
 * up on each call, so they follow a change of device and do nothing or answer null while there is
 * none.
 */
#include "Runtime/GfxDevice/Metal/MetalPluginInterface.h"
#include "Platform/MetalKit/MTKClasses.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"

namespace
{
MetalBundle s_Bundle = {&MTKClassNamed};

// The extra reference is left to the autorelease pool, so the object outlasts the device dropping
// its own in the meantime.
MTKObject* Handed(MTKObject* object)
{
    return object != nullptr ? object->retain()->autorelease() : nullptr;
}

MetalBundle* BundleEntry()
{
    return &s_Bundle;
}

MTKObject* DeviceEntry()
{
    GfxDeviceMetal* device = GfxDeviceMetal::Current();
    return Handed(device != nullptr ? device->LayerDevice() : nullptr);
}

MTKObject* CommandBufferEntry()
{
    GfxDeviceMetal* device = GfxDeviceMetal::Current();
    return Handed(device != nullptr ? device->CommandContext().CommandBuffer() : nullptr);
}

MTKObject* EncoderEntry()
{
    GfxDeviceMetal* device = GfxDeviceMetal::Current();
    if (device == nullptr)
        return nullptr;
    // Draws a plug-in records on this encoder bypass the device, so what it remembers of the
    // stencil is dropped before the handover.
    device->ForgetStencilContents();
    return Handed(device->CommandContext().RenderEncoder());
}

void EndEncoderEntry()
{
    if (GfxDeviceMetal* device = GfxDeviceMetal::Current())
        device->CloseRenderPass();
}

RenderSurfaceBase* SurfaceEntry(void* renderBuffer)
{
    return static_cast<RenderSurfaceBase*>(renderBuffer);
}

MTKObject* TextureEntry(RenderSurfaceBase* surface)
{
    return surface != nullptr ? Handed(static_cast<RenderSurfaceMetal*>(surface)->texture) : nullptr;
}

// A colour surface of 4 samples gives its single-sample texture; one of 1 sample gives null, as
// resolve textures are made from 2 samples up.
MTKObject* ResolveTextureEntry(RenderSurfaceBase* surface)
{
    return surface != nullptr && surface->colorSurface ? Handed(static_cast<RenderSurfaceMetal*>(surface)->resolveTexture) : nullptr;
}

// With depth kind 2 this is the texture TextureEntry also returns, as depth and stencil share one.
MTKObject* StencilTextureEntry(RenderSurfaceBase* surface)
{
    return surface != nullptr && !surface->colorSurface ? Handed(static_cast<RenderSurfaceMetal*>(surface)->stencilTexture) : nullptr;
}

void RegisterAtInitialize(void*)
{
    RegisterMetalPluginInterface();
}

RegisterRuntimeInitializeAndCleanup s_Registration(&RegisterAtInitialize, nullptr, 0);
}

MetalPluginInterface& GetMetalPluginInterface()
{
    // The order must match the struct's fields: several entries have the same type, so a swapped
    // pair would still compile.
    static MetalPluginInterface table = {&BundleEntry,  &DeviceEntry,  &CommandBufferEntry,  &EncoderEntry,       &EndEncoderEntry,
                                         &SurfaceEntry, &TextureEntry, &ResolveTextureEntry, &StencilTextureEntry};
    return table;
}

void RegisterMetalPluginInterface()
{
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    if (registry != nullptr && registry->AddInterfaceByHalves != nullptr)
        registry->AddInterfaceByHalves(kMetalPluginInterfaceHigh, kMetalPluginInterfaceLow, &GetMetalPluginInterface());
}
