/*
 * Checks the function table that native plug-ins get from the interface registry: looked up by
 * identifier, it must answer from the device that is running, following its command buffer,
 * encoder and surfaces as the frame moves on. The second test covers the opposite direction, where
 * handing out the encoder changes how the device serves its next clear.
 */
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Runtime/GfxDevice/Metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalPlugins : public MetalDeviceTest
{
};

TEST_F(MetalPlugins, TheIdentifierGivesTheNineEntryTableOverTheRunningDevice)
{
    // Initialization and registration both come before the lookup, which would otherwise have no
    // table to find.
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    RegisterMetalPluginInterface();
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    ASSERT_NE(registry, nullptr);
    ASSERT_NE(registry->LookupInterfaceByHalves, nullptr);
    auto* table = static_cast<MetalPluginInterface*>(registry->LookupInterfaceByHalves(0x992C8EAEA95811E5ull, 0x9A62C4B5B9876117ull));
    ASSERT_EQ(table, &GetMetalPluginInterface());
    // Plug-ins call through this table by position, so its size is pinned at compile time.
    static_assert(sizeof(MetalPluginInterface) == 9 * sizeof(void*), "nine entries");
    EXPECT_EQ(table->Device(), layerDevice);
    EXPECT_NE(table->Bundle()->classNamed("MTLRenderPassDescriptor"), nullptr);

    device->BeginFrame();
    EXPECT_EQ(table->CurrentCommandBuffer(), device->CommandContext().CommandBuffer());
    device->EnsureRenderPass();
    EXPECT_NE(table->CurrentCommandEncoder(), nullptr);
    // Ending the encoder through the table must also close the pass on the device's side.
    table->EndCurrentCommandEncoder();
    EXPECT_FALSE(device->IsRenderPassOpen());

    RenderSurfaceBase* color = device->GetBackBufferColorSurface();
    RenderSurfaceBase* depth = device->GetBackBufferDepthSurface();
    EXPECT_EQ(table->RenderSurface(color), color);
    EXPECT_EQ(table->TextureFromRenderSurface(color), static_cast<RenderSurfaceMetal*>(color)->texture);
    EXPECT_EQ(table->ResolveTextureFromRenderSurface(depth), nullptr);
    EXPECT_EQ(table->StencilTextureFromRenderSurface(color), nullptr);
    EXPECT_NE(table->StencilTextureFromRenderSurface(depth), nullptr);

    // Between a commit and the next begin there is no command buffer.
    device->CommandContext().Commit(true);
    EXPECT_EQ(table->CurrentCommandBuffer(), nullptr);
}
TEST_F(MetalPlugins, AfterAPlugInTookTheEncoderAStencilClearIsDrawnAgain)
{
    // The pass opened clearing the stencil to 0, so a clear to 0 needs nothing; a plug-in handed the encoder may
    // have drawn into the stencil meanwhile.
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    // Smaller than the target, so that a stencil clear that is needed is drawn as a quad and not
    // served by opening a new pass.
    device->SetViewport(RectInt{0, 0, 2, 2});
    const int draws = device->GetFrameStats().counters.drawCalls;
    device->Clear(kGfxClearStencil, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, draws);
    // This call is the step under test, not just a check: once the encoder is handed out, the
    // device can no longer take the stencil to be 0.
    EXPECT_NE(GetMetalPluginInterface().CurrentCommandEncoder(), nullptr);
    device->Clear(kGfxClearStencil, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, draws + 1) << "the quad clears what the plug-in may have drawn";
    device->EndFrame();
    device->PresentFrame();
}
}
