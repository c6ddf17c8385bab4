/*
 * Checks how the Metal device turns target bindings and clears into render passes.
 * SetRenderTargets() records what to draw into, and Clear() or EnsureRenderPass() opens the pass;
 * the tests then read its descriptor for load actions and clear values, and PassesOpened() and the
 * draw counter to tell whether a clear became a load action, a quad or nothing. Several also
 * present the frame and check its pixels, since a wrong load action loses what was drawn before.
 * The last test needs no device and covers the choice of level, slice and plane for an attachment.
 */
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalRenderPass : public MetalDeviceTest
{
protected:
    // Built afresh for each use, with load actions left at their defaults, so a test can alter its
    // copy without touching another binding.
    RenderTargetSetup BackBufferSetup()
    {
        RenderTargetSetup setup;
        setup.color[0] = device->GetBackBufferColorSurface();
        setup.depth = device->GetBackBufferDepthSurface();
        setup.colorCount = 1;
        return setup;
    }
    // Ask again after a pass is closed and reopened; a reference taken from an earlier pass
    // describes that pass.
    MTKRenderPassDescriptor* Pass() { return device->CommandContext().PassDescriptor(); }
};

TEST_F(MetalRenderPass, AClearAfterBindingOpensOnePassWithClearActions)
{
    device->BeginFrame();
    device->SetRenderTargets(BackBufferSetup());
    // Read after the binding and before the clear, so the difference of 1 below belongs to the
    // clear.
    const uint32_t before = device->PassesOpened();
    device->Clear(1 | 2, ColorRGBAf{0.0f, 1.0f, 0.0f, 1.0f}, 0.25f, 0);
    EXPECT_EQ(device->PassesOpened(), before + 1);
    ASSERT_NE(Pass(), nullptr);
    EXPECT_EQ(Pass()->colorAttachments[0].loadAction, kMTKLoadActionClear);
    EXPECT_EQ(Pass()->depthAttachment.loadAction, kMTKLoadActionClear);
    // A requested depth of 0.25 is stored as 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(Pass()->depthAttachment.clearDepth, 0.75) << "the depth range is reversed";
    EXPECT_EQ(Pass()->colorAttachments[0].texture(), display->ColorSurface()->texture) << "the drawable, fetched at the first pass";
    EXPECT_EQ(display->DrawablesAcquired(), 1u);

    // The same targets again with other actions: the open pass goes on.
    RenderTargetSetup again = BackBufferSetup();
    // Load actions matter when a pass opens; a different one on unchanged targets must not split
    // the pass already open.
    again.colorLoadAction[0] = kMetalLoadDontCare;
    device->SetRenderTargets(again);
    EXPECT_TRUE(device->IsRenderPassOpen());
    EXPECT_EQ(device->PassesOpened(), before + 1);

    device->EndFrame();
    device->PresentFrame();
    EXPECT_FALSE(display->HoldsDrawable()) << "the drawable is dropped at the frame's end";
    const std::vector<uint8_t> pixels = PresentedPixels();
    ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight * 4));
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // Presented pixels are in BGRA order, so i + 1 is green and i + 2 is red.
        ASSERT_EQ(pixels[i + 1], 255) << "green at pixel " << i / 4;
        ASSERT_EQ(pixels[i + 2], 0);
    }
}

TEST_F(MetalRenderPass, TheFramesFirstBackBufferPassClearsToTransparentBlack)
{
    device->BeginFrame();
    // No clear was asked for, so the clear actions found below come from the device's own rule for
    // a frame's first pass.
    device->EnsureRenderPass();
    ASSERT_NE(Pass(), nullptr);
    const MTKRenderPassColorAttachmentDescriptor& color = Pass()->colorAttachments[0];
    EXPECT_EQ(color.loadAction, kMTKLoadActionClear);
    EXPECT_EQ(color.clearColor.red, 0.0);
    EXPECT_EQ(color.clearColor.alpha, 0.0);
    EXPECT_EQ(Pass()->depthAttachment.loadAction, kMTKLoadActionClear);
    EXPECT_EQ(Pass()->stencilAttachment.loadAction, kMTKLoadActionClear);
    // A later pass of the same frame on the same targets keeps what the first drew.
    device->CloseRenderPass();
    device->EnsureRenderPass();
    EXPECT_EQ(Pass()->colorAttachments[0].loadAction, kMTKLoadActionLoad);
    device->PresentFrame();
    const std::vector<uint8_t> pixels = PresentedPixels();
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[3], 0) << "alpha 0";
}

// However the engine binds before the frame's first draw into the back buffer (its own "no cube face", a restore
// that asks face 0, a render texture first), that draw clears: a load would show whatever the drawable held.
TEST_F(MetalRenderPass, TheFramesClearSurvivesRebindingBeforeTheFirstBackBufferDraw)
{
    enum Step
    {
        // Must stay the first value: rows shorter than six steps are filled with zeros, and the
        // loop stops at the first kEnd. The longest row has five steps, so an end is present in
        // all of them.
        kEnd,
        kBackNoFace,     // the back buffer, cube face -1
        kBackFaceZero,   // the back buffer, cube face 0
        kBackBindNow,    // the back buffer again, bound now
        kTexture,        // a render texture
        kDraw,           // a pass opened on what is bound
    };
    struct Case
    {
        const char* name;
        Step steps[6];
        MTKLoadAction expected;
    };
    // What counts is whether the back buffer was drawn into, not how often it was bound. A pass on
    // the render texture does not use up the frame's clear, so only the last row, which draws into
    // the back buffer first, expects a load.
    const Case cases[] = {
        {"the back buffer with no cube face", {kBackNoFace}, kMTKLoadActionClear},
        {"no cube face, then face 0 (a restore)", {kBackNoFace, kBackFaceZero}, kMTKLoadActionClear},
        {"face 0, then no cube face, then face 0", {kBackFaceZero, kBackNoFace, kBackFaceZero}, kMTKLoadActionClear},
        {"the same targets bound now", {kBackNoFace, kBackBindNow}, kMTKLoadActionClear},
        {"a render texture bound, never drawn", {kTexture, kBackNoFace}, kMTKLoadActionClear},
        {"a render texture drawn into first", {kTexture, kDraw, kBackNoFace}, kMTKLoadActionClear},
        {"the back buffer drawn, then a render texture", {kBackNoFace, kDraw, kTexture, kDraw, kBackNoFace}, kMTKLoadActionLoad},
    };
    RenderSurfaceBase* texture = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 0);
    ASSERT_NE(texture, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->BeginFrame();
        for (Step step : c.steps)
        {
            if (step == kEnd)
                break;
            RenderTargetSetup setup = BackBufferSetup();
            // Steps other than kBackFaceZero use -1, so going from one back buffer step to another
            // can change the face while the surfaces stay the same.
            setup.cubemapFace = step == kBackFaceZero ? 0 : -1;
            if (step == kBackBindNow)
                setup.flags = kRenderTargetBindNow;
            if (step == kTexture)
            {
                setup.color[0] = texture;
                // The back buffer's depth is left out, so a pass on the texture does not touch it
                // and its first clear is still due.
                setup.depth = nullptr;
            }
            if (step == kDraw)
                device->EnsureRenderPass();
            else
                device->SetRenderTargets(setup);
        }
        // Opens the pass under test on whatever the last step bound; the steps before it only set
        // up the history.
        device->EnsureRenderPass();
        ASSERT_NE(Pass(), nullptr);
        ASSERT_EQ(Pass()->colorAttachments[0].texture(), display->ColorSurface()->texture) << "a pass on the back buffer";
        EXPECT_EQ(Pass()->colorAttachments[0].loadAction, c.expected);
        EXPECT_EQ(Pass()->depthAttachment.loadAction, c.expected);
        EXPECT_EQ(Pass()->stencilAttachment.loadAction, c.expected);
        device->EndFrame();
        device->PresentFrame();
    }
    RenderSurfaceHandle handle = texture;
    device->DestroyRenderSurface(handle);
}

TEST_F(MetalRenderPass, ClosingAPassBindsTheBackBufferAloneWithAFullViewport)
{
    device->BeginFrame();
    RenderTargetSetup two = BackBufferSetup();
    device->SetRenderTargets(two);
    // Deliberately smaller than the target, so that the reset to the full viewport is visible
    // after the close.
    device->SetViewport(RectInt{2, 2, 4, 4});
    device->EnsureRenderPass();
    device->CloseRenderPass();
    EXPECT_EQ(device->GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    EXPECT_EQ(device->GetActiveRenderColorSurface(1), nullptr);
    EXPECT_EQ(device->ActiveViewport(), (RectInt{0, 0, int(kWidth), int(kHeight)}));
    device->PresentFrame();
}

TEST_F(MetalRenderPass, ViewportsOfTheBackBufferAreFlippedToTheTopLeftOrigin)
{
    device->BeginFrame();
    device->SetRenderTargets(BackBufferSetup());
    device->SetViewport(RectInt{1, 0, 4, 2});
    EXPECT_EQ(device->GetViewport(), (RectInt{1, 0, 4, 2}));
    // The flipped y is the target's height minus the rectangle's bottom and height: kHeight - 0 -
    // 2. GetViewport() still reports the rectangle as the caller gave it.
    EXPECT_EQ(device->ActiveViewport(), (RectInt{1, int(kHeight) - 2, 4, 2}));
    device->PresentFrame();
}

TEST_F(MetalRenderPass, AClearInsideAnOpenPassCoversOnlyTheViewportAndKeepsThePass)
{
    device->BeginFrame();
    device->SetRenderTargets(BackBufferSetup());
    device->Clear(kGfxClearAll, ColorRGBAf{0.0f, 1.0f, 0.0f, 1.0f}, 1.0f, 0);
    const uint32_t passes = device->PassesOpened();
    // A camera of a smaller rectangle clears: 4 x 3 pixels from (2, 1), counted from the bottom.
    device->SetViewport(RectInt{2, 1, 4, 3});
    device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf{1.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0);
    EXPECT_TRUE(device->IsRenderPassOpen());
    EXPECT_EQ(device->PassesOpened(), passes) << "the clear draws into the open pass";
    // The first clear became the pass's load action and counts as no draw, so the single draw is
    // the second clear.
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, 1) << "one quad";
    EXPECT_FALSE(device->IsShaderActive(kShaderStageVertex)) << "the caller's (absent) programs are back";
    device->EndFrame();
    device->PresentFrame();
    const std::vector<uint8_t> pixels = PresentedPixels();
    ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight * 4));
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            // Rows from the top: the rectangle's rows 1 to 3 from the bottom.
            const bool inside = x >= 2 && x < 6 && y >= kHeight - 4 && y < kHeight - 1;
            // The red area is columns 2 to 5 and rows kHeight - 4 to kHeight - 2. The bottom row,
            // kHeight - 1, stays green because the rectangle starts one pixel up.
            const uint8_t* p = &pixels[(y * kWidth + x) * 4];
            ASSERT_EQ(p[2], inside ? 255 : 0) << "red at " << x << "," << y;
            ASSERT_EQ(p[1], inside ? 0 : 255) << "green at " << x << "," << y;
        }
}

TEST_F(MetalRenderPass, AStencilClearInsideAPassIsServedByANewPassOrNotAtAllWhereThatLeavesWhatTheQuadWould)
{
    // The three ways a clear inside an open pass can end: drawn as a quad, turned into the load
    // action of a new pass, or skipped because the stencil already holds the value.
    enum Served
    {
        kQuad,
        kNewPass,
        kNothing
    };
    struct Case
    {
        const char* name;
        uint32_t frameStencil;  // what the frame's first clear sets the stencil to
        uint32_t flags, stencil;
        RectInt viewport;
        bool scissor;
        Served served;
    };
    const RectInt whole{0, 0, int(kWidth), int(kHeight)};
    const RectInt smaller{2, 1, 4, 3};
    // A new pass is expected only for the stencil alone, to 0, over the whole target and without a
    // scissor, since a load action clears the entire attachment and cannot be limited to a
    // rectangle. Each of the next four rows breaks one of these conditions and falls back to the
    // quad. In the last two rows the stencil is already 0: alone it needs nothing, but a depth
    // clear beside it still needs the quad.
    const Case cases[] = {
        {"the stencil alone over the whole target", 1, kGfxClearStencil, 0, whole, false, kNewPass},
        {"the stencil of a smaller viewport", 1, kGfxClearStencil, 0, smaller, false, kQuad},
        {"the stencil inside a scissor", 1, kGfxClearStencil, 0, whole, true, kQuad},
        {"the stencil to another value than the quad's", 1, kGfxClearStencil, 3, whole, false, kQuad},
        {"stencil and depth", 1, kGfxClearStencil | kGfxClearDepth, 0, whole, false, kQuad},
        {"a stencil the pass cleared to 0", 0, kGfxClearStencil, 0, smaller, false, kNothing},
        {"a stencil the pass cleared to 0, with depth", 0, kGfxClearStencil | kGfxClearDepth, 0, whole, false, kQuad},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->BeginFrame();
        device->SetRenderTargets(BackBufferSetup());
        device->Clear(kGfxClearAll, ColorRGBAf{0.0f, 1.0f, 0.0f, 1.0f}, 1.0f, c.frameStencil);
        device->SetViewport(c.viewport);
        if (c.scissor)
            device->SetScissorRect(smaller);
        // Both counters are read after the frame's first clear, which opened a pass of its own.
        const uint32_t passes = device->PassesOpened();
        const int draws = device->GetFrameStats().counters.drawCalls;
        // The colour is red although no row asks for a colour clear: if it were written by
        // mistake, green would drop to 0 and the pixel check at the end would fail.
        device->Clear(c.flags, ColorRGBAf{1.0f, 0.0f, 0.0f, 1.0f}, 1.0f, c.stencil);
        EXPECT_TRUE(device->IsRenderPassOpen());
        EXPECT_EQ(device->PassesOpened(), passes + (c.served == kNewPass ? 1 : 0));
        EXPECT_EQ(device->GetFrameStats().counters.drawCalls, draws + (c.served == kQuad ? 1 : 0)) << "the quad is drawn only where needed";
        if (c.served == kNewPass)
        {
            ASSERT_NE(Pass(), nullptr);
            EXPECT_EQ(Pass()->stencilAttachment.loadAction, kMTKLoadActionClear);
            EXPECT_EQ(Pass()->stencilAttachment.clearStencil, 0u);
            // Depth and colour must be loaded, or reopening the pass for the stencil would lose
            // what the frame has drawn so far.
            EXPECT_EQ(Pass()->depthAttachment.loadAction, kMTKLoadActionLoad);
            EXPECT_EQ(Pass()->colorAttachments[0].loadAction, kMTKLoadActionLoad);
            EXPECT_EQ(Pass()->colorAttachments[0].texture(), display->ColorSurface()->texture) << "the same drawable";
        }
        // The scissor is device state that would otherwise carry over into the next row.
        device->DisableScissor();
        device->EndFrame();
        device->PresentFrame();
        const std::vector<uint8_t> pixels = PresentedPixels();
        ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight * 4));
        for (size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_EQ(pixels[i + 1], 255) << "the colour is kept at pixel " << i / 4;
    }
}

// A plain TEST without the fixture, as the function works on numbers alone.
TEST(MetalAttachmentPlace, LevelSliceAndPlaneFollowTheSurfacesDimension)
{
    struct Case
    {
        const char* name;
        int dimension, mip, face, slice;
        // The number of mip levels in the texture, with 0 standing for no texture.
        uint32_t levels;
        MetalAttachmentPlace expected;
    };
    // Expected values are level, slice and depth plane. Out-of-range input is clamped, not
    // refused: face 7 becomes 5, face -1 becomes 0, and mip 9 of 4 levels becomes 3. With 0 levels
    // the last level cannot be found as levels - 1, which would wrap around in unsigned
    // arithmetic, so that row expects 0. A 3D surface puts its slice in the plane and leaves the
    // slice at 0.
    const Case cases[] = {
        {"cube face 7 is slice 5", 4, 0, 7, 0, 1, {0, 5, 0}},
        {"cube face -1 is slice 0", 4, 0, -1, 0, 1, {0, 0, 0}},
        {"negative 3D slice is plane 0", 3, 0, -1, -4, 1, {0, 0, 0}},
        {"3D slice 2 is plane 2", 3, 0, -1, 2, 1, {0, 0, 2}},
        {"array slice 3", 5, 0, -1, 3, 1, {0, 3, 0}},
        {"mip above the last is the last", 2, 9, -1, 0, 4, {3, 0, 0}},
        {"no texture is level 0", 2, 3, -1, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const MetalAttachmentPlace place = MetalPlaceAttachment(c.dimension, c.mip, c.face, c.slice, c.levels);
        EXPECT_EQ(place.level, c.expected.level) << c.name;
        EXPECT_EQ(place.slice, c.expected.slice) << c.name;
        EXPECT_EQ(place.depthPlane, c.expected.depthPlane) << c.name;
    }
}
}
