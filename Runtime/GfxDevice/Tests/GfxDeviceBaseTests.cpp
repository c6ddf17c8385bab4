/*
 * Drives the shared device code through a RecordingGfxDevice, which records or counts what reaches
 * the platform side, and compares that with the device's render state, built-in shader values,
 * frame statistics and log lines. Tests built on the fixture share one pattern: change the global
 * GraphicsCaps if needed, call the device, then read back the state. The caps, the hooks and the
 * id counters outlive a device, so a test that touches them has to put them back or reset them
 * first. The last group works on GraphicsCaps alone, without a device, and does its own resets.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"

namespace
{
// The device member is constructed before SetUp runs, so its constructor sees the caps as the
// previous test left them. That is why TearDown resets them too and SetUp alone would not do.
class GfxDeviceBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override { ResetGraphicsCaps(); }
    RecordingGfxDevice device;
};

// Element i holds i + 1, so each element is different and a moved or negated one can be
// recognised. Storage is by column: column c, row r is m_Data[4 * c + r], so column 1, row 1 is
// m_Data[5] and holds 6.
Matrix4x4f Numbered()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float(i + 1);
    return m;
}

TEST(GfxDeviceSlotsTest, TableNamesFollowTheSlotNumbers)
{
    EXPECT_STREQ("Destructor", GfxDeviceSlotName(0));
    EXPECT_STREQ("SetCapsOption", GfxDeviceSlotName(kGfxSlotSetCapsOption));
    // The numbers are written out here on purpose: a slot added or removed in the middle of the
    // table shifts the ones after it, and these checks then fail at the first constant that moved.
    EXPECT_EQ(6, kGfxSlotSetCapsOption);
    EXPECT_EQ(185, kGfxSlotIssuePluginCustomBlit);
    EXPECT_EQ(232, kGfxSlotSetRenderTargetsImpl);
    EXPECT_EQ(234, kGfxSlotSetShadersThreadable);
    EXPECT_STREQ("", GfxDeviceSlotName(236));
}

TEST_F(GfxDeviceBaseTest, DepthSurfaceAsColourIsRefusedAndChangesNothing)
{
    RecordedLogEntries log;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(20, 64, 64, 1, 0, 2, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(21, 64, 64, 1, 0, 2, 0, 0);
    // An accepted setup comes first, so that there is a known state which the refused calls below
    // could disturb.
    RenderTargetSetup good;
    good.color[0] = color;
    good.colorCount = 1;
    good.depth = depth;
    // Mip level 2 serves as a marker. The refused setup carries mip 5 and face 3, so reading 2 and
    // 0 afterwards shows that nothing of it was copied before the check failed.
    good.mipLevel = 2;
    device.SetRenderTargets(good);
    ASSERT_EQ(1, device.setRenderTargetCalls);

    RenderTargetSetup bad;
    bad.color[0] = depth;
    bad.colorCount = 1;
    bad.mipLevel = 5;
    bad.cubemapFace = 3;
    // Cleared by hand because the accepted call may have set it; if it is true after the next
    // call, the refused setup has set it.
    device.GetRenderState().dirty = false;
    device.SetRenderTargets(bad);
    EXPECT_TRUE(log.Contains("SetRenderTargets: Cannot set a depth surface as a color render target"));
    // Still the one call from the accepted setup: the refusal comes before the platform function
    // is reached.
    EXPECT_EQ(1, device.setRenderTargetCalls);
    EXPECT_EQ(2, device.GetRenderState().mipLevel);
    EXPECT_EQ(0, device.GetRenderState().cubemapFace);
    EXPECT_FALSE(device.GetRenderState().dirty);
    EXPECT_EQ(color, device.GetActiveRenderColorSurface(0));

    // Copied from the accepted setup, so the wrong kind of depth surface is the one thing that can
    // cause the refusal.
    RenderTargetSetup colorAsDepth = good;
    colorAsDepth.depth = color;
    device.SetRenderTargets(colorAsDepth);
    EXPECT_TRUE(log.Contains("SetRenderTargets: Cannot set a color surface as a depth render target"));
    EXPECT_EQ(1, device.setRenderTargetCalls);
    // The handle is passed by reference and set to null by the call, as the last check shows, so
    // nothing may be read through it from here on.
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    EXPECT_EQ(nullptr, color);
}

TEST_F(GfxDeviceBaseTest, InvertProjectionTwiceNegatesOnce)
{
    GraphicsCapsInstance().usesOpenGLProjection = true;   // projection kept as set
    device.SetProjectionMatrix(Numbered());
    device.SetInvertProjection(true);
    // The second call repeats the state already set. If the device negated on each call, the row
    // would be back at +6 and +14.
    device.SetInvertProjection(true);
    const Matrix4x4f& p = device.GetDeviceProjectionMatrix();
    // Inverting negates row 1, which holds elements 1, 5, 9 and 13: 6 becomes -6 and 14 becomes
    // -14. Element 0 lies in row 0 and stays 1.
    EXPECT_EQ(-6.0f, p.m_Data[5]);
    EXPECT_EQ(-14.0f, p.m_Data[13]);
    EXPECT_EQ(1.0f, p.m_Data[0]);
    // The x component carries the sign of the projection for shaders, so it has to change together
    // with the matrix: -1 while inverted, 1 otherwise.
    EXPECT_EQ(-1.0f, device.GetBuiltinValues().vectors[kBuiltinVectorProjectionParams].x);
    // Bit 1 of the change mask reports the projection; the view matrix test below reads bit 0 for
    // the view.
    EXPECT_NE(0u, device.GetMatrixChangeMask() & 2u);
    // Switching back has to return the exact numbers that were set, so element 5 reads 6 again.
    device.SetInvertProjection(false);
    EXPECT_EQ(6.0f, device.GetDeviceProjectionMatrix().m_Data[5]);
    EXPECT_EQ(1.0f, device.GetBuiltinValues().vectors[kBuiltinVectorProjectionParams].x);
}

TEST_F(GfxDeviceBaseTest, ViewMatrixResetsWorldAndBuildsInverseAndViewProjection)
{
    // The world matrix is given a translation first, so that its reset by SetViewMatrix can be
    // seen.
    Matrix4x4f world;
    world.SetTranslation(Vector3f(5, 6, 7));
    device.SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetTranslation(Vector3f(1, 2, 3));
    device.SetViewMatrix(view);
    // Translation sits in elements 12 to 14. The world's x of 5 has to be gone, because setting a
    // view returns the world matrix to identity.
    EXPECT_EQ(Matrix4x4f::identity.m_Data[12], device.GetWorldMatrix().m_Data[12]);
    // The inverse of a translation by (1, 2, 3) is one by (-1, -2, -3), so element 12 is -1.
    EXPECT_EQ(-1.0f, device.GetBuiltinValues().matrices[kBuiltinMatrixInverseView].m_Data[12]);
    // World-view is the view alone after the reset, so z is 3. Had the old world matrix stayed in
    // the product, it would be 3 + 7 = 10.
    EXPECT_EQ(3.0f, device.GetWorldViewMatrix().m_Data[14]);
    EXPECT_NE(0u, device.GetMatrixChangeMask() & 1u);
}

TEST_F(GfxDeviceBaseTest, DeviceProjectionConversion)
{
    GraphicsCaps& caps = GraphicsCapsInstance();
    // -1..1 clip space with reversed depth: only row 2 is negated.
    caps.usesReversedZ = true;
    Matrix4x4f m = Numbered();
    // The last argument is true here and in the second call below, but row 1 is flipped only in
    // the second; with the middle argument true the y row keeps its sign.
    device.CalculateDeviceProjection(m, true, true);
    // Walks all sixteen elements, so a change outside row 2 is caught as well. Row 2 is elements
    // 2, 6, 10 and 14, which go from 3, 7, 11, 15 to their negatives.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(r == 2 ? -float(4 * c + r + 1) : float(4 * c + r + 1), m.m_Data[4 * c + r]);
    // 0..1 clip space: y inverted, depth remapped with +0.5.
    caps.usesReversedZ = false;
    m = Numbered();
    device.CalculateDeviceProjection(m, false, true);
    EXPECT_EQ(-2.0f, m.m_Data[1]);
    // Row 2 becomes half of itself plus half of row 3, which maps depth from -w..w to 0..w.
    // Element 2 is 1.5 + 2 = 3.5, and element 14 is 7.5 + 8 = 15.5.
    EXPECT_EQ(0.5f * 3 + 0.5f * 4, m.m_Data[2]);
    EXPECT_EQ(0.5f * 15 + 0.5f * 16, m.m_Data[14]);
}

TEST_F(GfxDeviceBaseTest, DefaultStreamsGrowToPowersOfTwoWithTheirFillWords)
{
    // Five elements are asked for and the count is rounded up to the next power of two, 8; at 8
    // bytes each that makes 64.
    VertexStreamSource a = device.GetDefaultVertexStream(kDefaultStreamColorSlot, 5);
    ASSERT_NE(nullptr, a.buffer);
    EXPECT_EQ(8u, a.stride);
    EXPECT_EQ(64u, a.buffer->GetSize());   // 8 elements
    // The stream source hands out the general buffer type. The cast is valid because the recording
    // device makes RecordingBuffer objects, which keep the uploaded bytes in data.
    const uint32_t* words = reinterpret_cast<const uint32_t*>(static_cast<RecordingBuffer*>(a.buffer)->data.data());
    EXPECT_EQ(0xFFFFFFFFu, words[0]);
    EXPECT_EQ(0u, words[1]);
    // Eight elements fit the buffer that the request for five left behind, so the same buffer
    // comes back and none is made.
    EXPECT_EQ(a.buffer, device.GetDefaultVertexStream(kDefaultStreamColorSlot, 8).buffer);

    // A request for no elements still gives a buffer, of one element: 8 bytes.
    VertexStreamSource n = device.GetDefaultVertexStream(kDefaultStreamNormalSlot, 0);
    words = reinterpret_cast<const uint32_t*>(static_cast<RecordingBuffer*>(n.buffer)->data.data());
    EXPECT_EQ(0x00FF0000u, words[0]);
    EXPECT_EQ(0x000000FFu, words[1]);
    EXPECT_EQ(8u, n.buffer->GetSize());

    // Three elements round up to 4. Each is 28 bytes, or seven floats.
    VertexStreamSource w = device.GetDefaultVertexStream(kDefaultStreamWide, 3);
    EXPECT_EQ(28u, w.stride);
    EXPECT_EQ(4u * 28u, w.buffer->GetSize());
    const float* floats = reinterpret_cast<const float*>(static_cast<RecordingBuffer*>(w.buffer)->data.data());
    // The pattern is compared at float 28 / 4 * 3 = 21, the start of the fourth element. That one
    // lies beyond the three asked for, so the check shows that the rounded-up rest is filled too.
    const float expected[7] = {0, 0, -1, 1, 0, 0, -1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], floats[28 / 4 * 3 + i]);
    // One buffer for each of the three slots used; the repeated colour request added none.
    EXPECT_EQ(3, device.GetBufferListCount());
}

TEST(GfxPrimitiveCountTest, PerModeCountsTimesInstances)
{
    struct Case
    {
        // The counts by mode: 9 / 3 = 3 triangles, a strip of 6 - 2 = 4, 8 / 4 = 2 quads taken as
        // two triangles each, 6 / 2 = 3 lines, a line strip of 6 - 1 = 5, and one primitive per
        // point.
        int mode, count, primitives;
    } cases[] = {{kPrimitiveTriangles, 9, 3}, {kPrimitiveTriangleStrip, 6, 4}, {kPrimitiveQuads, 8, 4},
                 {kPrimitiveLines, 6, 3},     {kPrimitiveLineStrip, 6, 5},     {kPrimitivePoints, 7, 7}};
    for (const Case& c : cases)
    {
        // A new device per case starts its counters at zero, so each case can compare totals
        // rather than differences.
        RecordingGfxDevice device;
        DrawBuffersRange range;
        range.topology = c.mode;
        range.vertexCount = c.count;
        range.instanceCount = 3;
        device.DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, 1);
        // Instances multiply both counters: nine triangle-list vertices drawn three times count as
        // 9 primitives and 27 vertices. The triangles counter takes lines and points as well.
        EXPECT_EQ(c.primitives * 3, device.GetFrameStats().counters.triangles) << c.mode;
        EXPECT_EQ(c.count * 3, device.GetFrameStats().counters.vertices);
    }
}

TEST_F(GfxDeviceBaseTest, SurfacesBackBuffersAndFailedPlatformSurfaces)
{
    // A local copy of the handle. Destroying a back buffer has to leave it unchanged and must not
    // reach the platform, because the device goes on using that surface.
    RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    device.DestroyRenderSurface(back);
    EXPECT_EQ(device.GetBackBufferColorSurface(), back);
    EXPECT_EQ(0, device.destroyedPlatformSurfaces);

    // When the platform surface can't be made, the caller still gets a handle, with the failure
    // flag set and its texture ID and kind filled in. It must be destroyed like any other, and the
    // platform's destroy function is then called for it too.
    device.platformSurfacesSucceed = false;
    RenderSurfaceHandle failed = device.CreateRenderColorSurface(30, 16, 16, 1, 0, 2, 0, 0);
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ(kSurfacePlatformFailed, failed->flags & kSurfacePlatformFailed);
    EXPECT_EQ(30, failed->textureID);
    EXPECT_TRUE(failed->colorSurface);
    device.DestroyRenderSurface(failed);
    EXPECT_EQ(1, device.destroyedPlatformSurfaces);

    GraphicsCapsInstance().hasSurfaceFormat0x2000 = true;
    device.platformSurfacesSucceed = true;
    RenderSurfaceHandle formatted = device.CreateRenderColorSurface(31, 16, 16, 1, 0, 2, 0, kSurfaceCreateFlagFormat0x2000);
    // Read before the destroy call, which sets the handle to null. The format results from the
    // caps flag and the create flag together, both set above.
    EXPECT_EQ(0x102, formatted->format);
    device.DestroyRenderSurface(formatted);
}

TEST_F(GfxDeviceBaseTest, PluginEventsAndIds)
{
    // Static because a lambda must capture nothing to convert to a plain function pointer; it can
    // still reach static variables.
    static int s_Event = -1;
    static void* s_Data = nullptr;
    int payload = 0;
    device.IssuePluginCustomBlit([](int eventID, void* data) { s_Event = eventID, s_Data = data; }, &payload);
    // The test passes just the callback and its data, so the event number comes from the device.
    EXPECT_EQ(6, s_Event);
    EXPECT_EQ(&payload, s_Data);

    // The counters carry on from one device to the next, so IDs made by earlier tests would shift
    // the numbers below. Textures start at 11 after a reset, and compute buffers count separately
    // from 1.
    ResetGfxIdCounters();
    EXPECT_EQ(11, device.CreateTextureID());
    EXPECT_EQ(12, device.CreateTextureID());
    EXPECT_EQ(1, device.CreateComputeBufferID());
}

TEST_F(GfxDeviceBaseTest, ReloadingShadersIsRefusedWithItsMessage)
{
    RecordedLogEntries log;
    device.ReloadGraphicsResources(2);
    EXPECT_TRUE(log.Contains("Cannot reload shaders on this platform"));
}

TEST_F(GfxDeviceBaseTest, RenderTargetSizeLimit)
{
    // The limit is inclusive and applies to width and height separately: 4096 passes, and 4097 in
    // either one is refused.
    GraphicsCapsInstance().maxRenderbufferSize = 4096;
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(4096, 4096));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(4097, 16));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(16, 4097));
}

TEST_F(GfxDeviceBaseTest, ThreadableDeviceRefusesMainThreadShaders)
{
    RecordedLogEntries log;
    device.SetShadersMainThread(GfxShaderPrograms(), nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
}

// What a back end that supports none of the optional features answers: callers read these as
// "not supported".
TEST_F(GfxDeviceBaseTest, OptionalSlotsAnswerTheirDefaults)
{
    // Through the base type, names are looked up in GfxDevice's own declarations, so a helper that
    // the recording class adds under the same name can't be picked.
    GfxDevice& base = device;
    EXPECT_EQ(0, base.GetDefaultRenderTargetFormat());
    EXPECT_EQ(2, base.GetDefaultHDRRenderTargetFormat());
    EXPECT_EQ(nullptr, base.GetNativeVertexBufferPointer(nullptr));
    EXPECT_EQ(nullptr, base.GetNativeComputeBufferPointer(1));
    EXPECT_TRUE(base.QueryDeviceFlag());
    EXPECT_EQ(nullptr, base.GetDeviceCacheTag());
    EXPECT_EQ(0, base.GetActiveDisplay());
    EXPECT_FALSE(base.HasPendingAsyncWork());
    EXPECT_TRUE(base.NeedsJobSyncAtFrameEnd());
    // Neither setter may have an effect here: the active display is still 0 after being set to 1.
    base.SetSinglePassStereo(2);
    base.SetActiveDisplay(1);
    EXPECT_EQ(0, base.GetActiveDisplay());

    // One binding goes in and two empty lists go along; resolving must leave the binding in place
    // and add nothing to the lists.
    ComputeKernelResources kernel;
    kernel.buffers.push_back(ComputeKernelBinding{7, 3});
    ComputeBlockUniformLists blocks(kMemTempAlloc);
    dynamic_array<ComputeUniform> loose(kMemTempAlloc);
    base.ResolveComputeResources(nullptr, kernel, blocks, loose, false);
    EXPECT_EQ(1u, kernel.buffers.size());
    EXPECT_TRUE(blocks.empty() && loose.empty());
    int32_t ids[2] = {5, 6};
    base.DestroyComputeConstantBuffers(2, ids);
    EXPECT_EQ(5, ids[0]) << "nothing was released, so nothing is cleared";
    // The last two calls have no check after them. The test is that they return normally, even
    // with null pointers for the data.
    base.UpdateComputeConstantBuffers(2, ids, 0x3, nullptr, nullptr, nullptr, nullptr);
    base.UpdateComputeResources(ComputeResourceBindings());
}

namespace
{
// The hook is a plain function pointer with no user data, so its count has to live outside the
// function.
int s_UploadSteps = 0;
// Answers false, false, then true, so the wait ends on the third step. It also checks the
// arguments: 7, 4 and 16 come from the test, while mode 2 is supplied by the device.
bool StepUntilThird(GfxDevice&, int fence, int mode, int timeSliceMs, int bufferSizeMB)
{
    EXPECT_EQ(7, fence);
    EXPECT_EQ(2, mode);
    EXPECT_EQ(4, timeSliceMs);
    EXPECT_EQ(16, bufferSizeMB);
    return ++s_UploadSteps == 3;
}
}  // namespace

// Waiting for one upload steps the upload manager until it reports that upload done; without a
// manager there is nothing to wait for.
TEST_F(GfxDeviceBaseTest, SyncingAnUploadStepsTheManagerUntilItIsDone)
{
    // The count starts afresh each run: a count left at 3 by a run before would be stepped round the whole int range.
    s_UploadSteps = 0;
    // No step function is installed yet, so this call has to return at once instead of waiting.
    device.SyncAsyncResourceUpload(7, 4, 16);
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    hooks.asyncResourceUploadStep = &StepUntilThird;
    device.SyncAsyncResourceUpload(7, 4, 16);
    // The fixture resets the caps but not the hooks, so the step function is taken out here;
    // otherwise later uploads in this process would run into its expectations.
    hooks.asyncResourceUploadStep = nullptr;
    EXPECT_EQ(3, s_UploadSteps);
}

// Binding words of compute resources keep a texture's sampler index (-1 for none) beside its unit.
TEST(ComputeBindingWordsTest, TextureAndCounterWordsRoundTrip)
{
    // Covers -1 for no sampler and values up to 511; each has to come back unchanged and leave
    // unit 3 intact.
    for (int sampler : {-1, 0, 5, 511})
    {
        const int32_t word = ComputeTextureBinding(3, sampler);
        EXPECT_EQ(3, ComputeTextureUnit(word));
        EXPECT_EQ(sampler, ComputeTextureSampler(word));
    }
    EXPECT_EQ(kComputeNoCounter, ComputeCounterSpec(-1, 0));
    // The counter 3 goes in the low 16 bits and 40, which is 0x28, in the high 16.
    EXPECT_EQ(int32_t(0x00280003), ComputeCounterSpec(3, 40));
}

TEST_F(GfxDeviceBaseTest, StateDefaultsAndSetters)
{
    // A reference to the device's live values, so the checks after the setters see the changes
    // without fetching them again.
    const BuiltinShaderValues& builtins = device.GetBuiltinValues();
    EXPECT_EQ(1.0f, builtins.vectors[8].x);
    EXPECT_EQ(1.0f, builtins.vectors[15].x);
    EXPECT_EQ(0.0f, builtins.vectors[16].x);
    EXPECT_EQ(1, builtins.textures[0].value2);
    EXPECT_EQ(-1, builtins.textures[22].value4);
    EXPECT_EQ(-1, device.GetRenderState().mipLevel);
    EXPECT_EQ(49152, device.GetFrameStats().screenBytes);

    device.SetCapsOption(1);
    EXPECT_EQ(1, GraphicsCapsInstance().activeTier);
    device.SetStereoEyeIndex(1);
    EXPECT_EQ(1.0f, builtins.vectors[kBuiltinVectorStereoEyeIndex].x);
    // Both are moved off their defaults first, so that the reset by InvalidateState can be seen.
    device.SetUserBackfaceMode(true);
    device.SetForceCullMode(2);
    device.InvalidateState();
    EXPECT_FALSE(device.GetRenderState().userBackface);
    EXPECT_EQ(-1, device.GetRenderState().forceCullMode);

    // Type 4 asks for flipped winding: the platform function is told true, and the front face is
    // then no longer clockwise.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 4);
    ASSERT_FALSE(device.frontFaceFlips.empty());
    EXPECT_TRUE(device.frontFaceFlips.back());
    EXPECT_FALSE(device.IsFrontFaceClockwise());

    GfxDeviceStats stats;
    stats.SetScreenParams(100, 50, 4, -1, 0);
    EXPECT_EQ(100 * 50 * 8, stats.screenBytes);

    // The new y is 100 - (10 + 20) = 70, the distance from the other edge; x and size stay. The
    // extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((RectInt{0, 70, 10, 20}), FlipRectY(RectInt{0, 10, 10, 20}, 100));
}

TEST_F(GfxDeviceBaseTest, SaveAndRestoreStateRoundTrips)
{
    device.SetGlobalDepthBias(1.5f, 2.5f);
    device.GetBuiltinValues().vectors[3] = Vector4f(1, 2, 3, 4);
    // A second device with its own defaults, so the values read below can have come only through
    // the copy.
    RecordingGfxDevice other;
    other.CopyStateFrom(device);
    float bias = 0, slope = 0;
    other.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(1.5f, bias);
    EXPECT_EQ(2.5f, slope);
    EXPECT_EQ(3.0f, other.GetBuiltinValues().vectors[3].z);
}
}  // namespace

namespace
{
TEST(GraphicsCapsTest, RequirementsNameTheMissingVersion)
{
    // There is no fixture here, so the test resets the global caps itself, at the start and at the
    // end.
    ResetGraphicsCaps();
    GraphicsCaps& caps = GraphicsCapsInstance();
    // This name is quoted in the messages, so it is set to a fixed text that the expected strings
    // can repeat.
    caps.rendererString = "llvmpipe";
    caps.hasSRGB = true;
    struct Case
    {
        int renderer, level, major, minor;
        bool linear;
        const char* expected;
    };
    // The level decides which version is needed and both parts of the version count: level 4 needs
    // 3.1, so 3.0 fails on the minor number alone. A major version of 0 at level 2 gets the
    // message without version numbers.
    const Case cases[] = {
        {kRendererOpenGLES3, 2, 3, 0, false, ""},
        {kRendererOpenGLES3, 2, 0, 0, false, "Your GPU (llvmpipe) or driver doesn't support OpenGL ES 3"},
        {kRendererOpenGLES3, 2, 2, 0, false, "OpenGL ES 3.0 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kRendererOpenGLES2, 1, 1, 1, false, "OpenGL ES 2.0 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 1.1"},
        {kRendererOpenGLES2, 1, 2, 0, false, ""},
        {kRendererOpenGLES3, 4, 3, 0, false, "OpenGL ES 3.1 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kRendererOpenGLES3, 3, 3, 2, true, ""},
        {kRendererOpenGLES3, 7, 0, 0, false, ""},
        {kRendererGLSL, 5, 3, 1, false, "OpenGL 3.2 is required. Your GPU (llvmpipe) or OpenGL drivers only supports OpenGL 3.1"},
        {kRendererMetal, 0, 0, 0, false, ""},
    };
    for (const Case& c : cases)
    {
        caps.gles.featureLevel = c.level;
        caps.gles.majorVersion = c.major;
        caps.gles.minorVersion = c.minor;
        EXPECT_EQ(std::string(caps.CheckRequirements(c.renderer, c.linear).c_str()), c.expected) << c.renderer << " level " << c.level;
    }
    // With sRGB support off, a request for linear rendering gets its own message, which names no
    // version.
    caps.hasSRGB = false;
    caps.gles = {};
    EXPECT_EQ(std::string(caps.CheckRequirements(kRendererOpenGLES3, true).c_str()), "Your GPU (llvmpipe) or driver doesn't support linear rendering");
    EXPECT_TRUE(caps.CheckRequirements(kRendererNone, true).empty()) << "no device, nothing to check";
    ResetGraphicsCaps();
}

TEST(GraphicsCapsTest, DeferredPathsFollowMemoryAndTargets)
{
    ResetGraphicsCaps();
    GraphicsCaps& caps = GraphicsCapsInstance();
    // All other conditions are met first, so that memory is the one thing that differs between the
    // next two calls.
    caps.shaderCaps |= kShaderCapsDeferredCandidate;
    caps.supportsRenderTextureFormat[1] = true;
    caps.maxRenderTargets = 4;
    // One below the threshold: at 449 both paths are off, at 450 both are on.
    caps.FinishDetection(449, kRendererOpenGLES3);
    EXPECT_FALSE(caps.hasLightPrePass);
    EXPECT_FALSE(caps.hasDeferredShading);
    caps.FinishDetection(450, kRendererOpenGLES3);
    EXPECT_TRUE(caps.hasLightPrePass);
    EXPECT_TRUE(caps.hasDeferredShading);
    // Detection may run again on the same caps. It has to clear a flag set by the run before, not
    // just set new ones.
    caps.FinishDetection(450, kRendererMetal);
    EXPECT_FALSE(caps.hasDeferredShading);
    ResetGraphicsCaps();
    EXPECT_EQ(2, GraphicsCapsInstance().activeTier);
    EXPECT_EQ(128, GraphicsCapsInstance().maxRenderbufferSize);
    EXPECT_TRUE(GraphicsCapsInstance().supportsRenderTextureFormat[7]);
}
}  // namespace
