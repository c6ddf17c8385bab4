// One frame drawn on GfxDeviceGLES directly and through the threaded client whose worker thread owns the
// EGL context (and through a client without a thread): states, a render surface, an upload larger than
// the command ring, buffers, a dynamic-VBO draw, display lists with property sheets; the read-backs must be
// byte-identical.
#include <vector>
#include <cstring>
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

namespace
{
// Fixture for running one frame on two kinds of device in turn. DrawFrame issues the shared frame
// and takes as arguments the two steps that differ, binding a program and playing the corner
// draws. One device must be torn down before the next is made, because they share the global
// device pointers and the vertex format cache.
class ThreadedDeviceGLTest : public GfxDeviceGLESTest
{
protected:
    // A side of 1,536 RGBA texels is 9 MiB, more than the client's 8 MiB ring.
    static constexpr int kBigSide = 1536;

    // A fatal assertion can leave a test before its own DestroyClient, so a client still alive is
    // torn down here, ahead of the base fixture.
    void TearDown() override
    {
        if (client != nullptr)
            DestroyClient();
        GfxDeviceGLESTest::TearDown();
    }

    // The cleanup callbacks and the vertex format cache go first, while the device is still set
    // and alive. Nulling the member leaves no dangling pointer for later teardown.
    void DestroyDirectDevice()
    {
        InvokeGfxDeviceCleanupCallbacks();
        VertexFormatCache::Instance().Clear();
        SetGfxDevice(nullptr);
        SetApiGfxDevice(nullptr);
        DestroyDevice(device);
        device = nullptr;
    }
    // The cast is unchecked, so it relies on InstallGfxDeviceClient having run before
    // NewGfxDevice. An earlier client must already be destroyed, since the member is simply
    // overwritten.
    GfxDeviceClient& MakeClient(uint32_t flags)
    {
        InstallGfxDeviceClient();
        client = static_cast<GfxDeviceClient*>(NewGfxDevice(kRendererOpenGLES3, flags));
        EXPECT_NE(client, nullptr);
        SetGfxDevice(client);
        return *client;
    }
    // Same order as for the direct device, except that the API device pointer stays set until the
    // client has been deleted.
    void DestroyClient()
    {
        InvokeGfxDeviceCleanupCallbacks();
        VertexFormatCache::Instance().Clear();
        SetGfxDevice(nullptr);
        VELMO_DELETE(client, kMemGfxDevice);
        client = nullptr;
        SetApiGfxDevice(nullptr);
    }

    // Makes a square texture on whichever device is passed and returns that device's id for it.
    // pixels must hold side * side * 4 bytes.
    int32_t Upload(GfxDevice& d, const std::vector<uint8_t>& pixels, int side)
    {
        const int32_t id = d.CreateTextureID();
        GfxTextureUpload upload;
        upload.data = pixels.data();
        upload.dataSize = pixels.size();
        upload.width = upload.height = side;
        d.UploadTexture2D(id, upload);
        GfxSamplerDesc sampler;
        sampler.filter = 0;
        sampler.wrapU = sampler.wrapV = sampler.wrapW = 1;
        d.SetTextureParams(id, sampler);
        return id;
    }

    // The frame; bind makes the program current with the value stream of a texture.
    template<class Bind, class Play>
    std::vector<uint8_t> DrawFrame(GfxDevice& d, Bind bind, Play playList)
    {
        // Both patterns are computed from the index alone, so each run uploads the same bytes.
        // Every fourth byte, the alpha, is 255; for the small texture i = 5 gives 185 and i = 8
        // gives 296 - 256 = 40.
        std::vector<uint8_t> small(16 * 4), big(size_t(kBigSide) * kBigSide * 4);
        for (size_t i = 0; i < small.size(); ++i)
            small[i] = (i % 4) == 3 ? 255 : uint8_t(i * 37);
        // The byte kept is bits 13 to 20 of the product, so the width of size_t does not change
        // it: i = 1 gives 187.
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = (i % 4) == 3 ? 255 : uint8_t((i * 2654435761u) >> 13);
        const int32_t smallTexture = Upload(d, small, 4);
        const int32_t bigTexture = Upload(d, big, kBigSide);

        RenderSurfaceHandle target = d.CreateRenderColorSurface(d.CreateTextureID(), kTarget, kTarget, 1, 1, 2, 0, 0);
        RenderSurfaceHandle targetDepth = d.CreateRenderDepthSurface(0, kTarget, kTarget, 1, 1, 2, 2, 0);
        RenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        setup.depth = targetDepth;
        setup.cubemapFace = -1;
        d.SetRenderTargets(setup);
        // Clearing gives each pixel a defined value before the draws, so the comparison never
        // depends on old surface contents.
        d.Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        d.SetViewport(RectInt{0, 0, kTarget, kTarget});
        GfxDepthState depthState;
        depthState.depthWrite = false;
        depthState.depthFunc = 0;
        GfxRasterState raster;
        raster.cullMode = 0;
        d.SetDepthState(d.CreateDepthState(depthState));
        d.SetRasterState(d.CreateRasterState(raster));
        d.SetBlendState(d.CreateBlendState(GfxBlendState()));
        d.SetStencilState(d.CreateStencilState(GfxStencilState()), 0);

        GlslProgramCreateInfo info;
        // info is filled by this call; its channelMask is used by each draw below. The parameter
        // table is read straight afterwards, so the client must have it ready when the call
        // returns.
        GpuProgram* program = d.CreateGpuProgram(GraphicsCapsInstance().gles.supportedShaderTypes[0], kQuadProgram, strlen(kQuadProgram), &info);
        EXPECT_NE(program, nullptr);
        const GpuProgramParamTable& table = program->GetParams();
        const std::vector<uint8_t> smallStream = Stream(table, smallTexture), bigStream = Stream(table, bigTexture);
        VertexChannelLayout layout;
        // A vertex is five floats: position at byte 0, texture coordinate at byte 8, 20 bytes in
        // all. The stride of each stream and the size passed to GetChunk must agree with this.
        layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kChannelFormatFloat, 2};
        layout.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 8, kChannelFormatFloat, 3};
        VertexDeclaration* declaration = d.GetVertexDeclaration(layout);

        // Buffers: a quad over the left half, its indices through a buffer write.
        const float left[4][5] = {{-1, -1, 0, 0, 0}, {0, -1, 1, 0, 0}, {0, 1, 1, 1, 0}, {-1, 1, 0, 1, 0}};
        // Two triangles, 0-1-2 and 0-2-3, make the quad. The same indices serve the dynamic chunk
        // and the corner draws.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc vbDesc;
        vbDesc.size = sizeof(left);
        vbDesc.target = kGfxBufferTargetVertex;
        GfxBufferDesc ibDesc;
        ibDesc.size = sizeof(indices);
        ibDesc.target = kGfxBufferTargetIndex;
        ibDesc.usage = 1;
        GfxBuffer* vb = d.CreateBuffer(vbDesc, left, 0);
        // Created without initial data, so the indices can only come from the write below, which
        // covers all 12 bytes.
        GfxBuffer* ib = d.CreateBuffer(ibDesc, nullptr, 0);
        std::memcpy(d.BeginBufferWrite(ib, 0, sizeof(indices)), indices, sizeof(indices));
        d.EndBufferWrite(ib, sizeof(indices));
        bind(d, program, smallStream);
        VertexStreamSource stream;
        stream.buffer = vb;
        stream.stride = sizeof(left[0]);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        d.DrawBuffers(ib, &stream, 1, &range, 1, declaration, info.channelMask);

        // A dynamic-VBO quad over the top right quarter, sampling the big texture.
        bind(d, program, bigStream);
        DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(d);
        DynamicVBOChunkHandle chunk;
        // Asks for 4 vertices of 20 bytes and 6 indices. The chunk's pointers are filled before
        // ReleaseChunk, which states how much was used, and only then is it drawn.
        EXPECT_TRUE(vbo.GetChunk(20, 4, 6, 0, chunk));
        const float quarter[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 0}, {0, 1, 0, 1, 0}};
        std::memcpy(chunk.vertexData, quarter, sizeof(quarter));
        std::memcpy(chunk.indexData, indices, sizeof(indices));
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, info.channelMask, info.channelMask, declaration, nullptr, 0);

        // The bottom right quarter: drawn by a display list on the client, directly on the device.
        const float corner[4][5] = {{0, -1, 0, 0, 0}, {1, -1, 0.5f, 0, 0}, {1, 0, 0.5f, 0.5f, 0}, {0, 0, 0, 0.5f, 0}};
        // vbDesc can be reused because corner has the same 80 bytes as left.
        GfxBuffer* cornerVb = d.CreateBuffer(vbDesc, corner, 0);
        // Each corner draw takes a property sheet of its own: the tint halves one channel.
        ShaderPropertySheet redSheet(kMemShader), blueSheet(kMemShader);
        redSheet.StoreVector(ShaderPropertyIdForName("_Tint"), Vector4f(1, 0.5f, 1, 1), 0);
        blueSheet.StoreVector(ShaderPropertyIdForName("_Tint"), Vector4f(1, 1, 0.5f, 1), 0);
        // The sheet is chosen by the address of the stream, not its contents: a copy of
        // smallStream would get blueSheet. Callers must pass the two locals themselves.
        auto drawCorner = [&](const std::vector<uint8_t>& values) {
            bind(d, program, values);
            d.SetShaderPropertiesShared(&values == &smallStream ? redSheet : blueSheet);
            VertexStreamSource cornerStream = stream;
            cornerStream.buffer = cornerVb;
            d.DrawBuffers(ib, &cornerStream, 1, &range, 1, declaration, info.channelMask);
        };
        // The closures refer to locals of this function, so playList has to run them before it
        // returns. Both draw the same quarter, the second over the first.
        playList(d, [&] { drawCorner(smallStream); }, [&] { drawCorner(bigStream); });

        std::vector<uint8_t> pixels(size_t(kTarget) * kTarget * 4, 0);
        ImageReference image(kTarget, kTarget, kTarget * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(d.ReadbackImage(image, 0, 0, kTarget, kTarget, 0, 0));

        d.DeleteBuffer(vb);
        d.DeleteBuffer(ib);
        d.DeleteBuffer(cornerVb);
        d.DestroyGpuProgram(program);
        d.DestroyRenderSurface(target);
        d.DestroyRenderSurface(targetDepth);
        d.DeleteTexture(smallTexture);
        d.DeleteTexture(bigTexture);
        // Waits until the deletions have been carried out too, so the caller can destroy the
        // device next.
        d.FinishRendering();
        return pixels;
    }

    // The reference frame: the program is bound through the base fixture, and each corner draw
    // runs once, in order.
    std::vector<uint8_t> DirectFrame()
    {
        auto bind = [this](GfxDevice&, GpuProgram* program, const std::vector<uint8_t>& values) {
            Bind(static_cast<GlslGpuProgramGLES*>(program), values);
        };
        auto play = [](GfxDevice&, auto first, auto second) {
            first();
            second();
        };
        return DrawFrame(*device, bind, play);
    }

    // The same frame through the client. Only the vertex stage's slots are filled, with the
    // program, its table and its values; the other stages stay null.
    std::vector<uint8_t> ClientFrame()
    {
        auto bind = [](GfxDevice& d, GpuProgram* program, const std::vector<uint8_t>& values) {
            GfxShaderPrograms programs;
            programs.programs[kShaderStageVertex] = program;
            const GpuProgramParamTable* tables[kShaderStageCount] = {};
            tables[kShaderStageVertex] = &program->GetParams();
            const uint8_t* streams[kShaderStageCount] = {};
            streams[kShaderStageVertex] = values.data();
            static_cast<GfxDeviceClient&>(d).SetShadersThreadable(programs, tables, streams);
        };
        // The list records the first draw and plays it at its end; called again it draws the same. The
        // second draw goes into a list of its own that is called from a third.
        auto play = [](GfxDevice& d, auto first, auto second) {
            // EndRecording also plays the list, so each corner draw runs twice here against once
            // in DirectFrame: the first by its recording and the call, the second by its recording
            // and that of outer. The frames match only if a repeat leaves the pixels unchanged.
            GfxDeviceClient& c = static_cast<GfxDeviceClient&>(d);
            ThreadedDisplayList* one = nullptr;
            c.BeginRecording();
            first();
            EXPECT_TRUE(c.EndRecording(&one));
            c.CallDisplayList(*one);
            ThreadedDisplayList* two = nullptr;
            c.BeginRecording();
            second();
            EXPECT_TRUE(c.EndRecording(&two));
            ThreadedDisplayList* outer = nullptr;
            c.BeginRecording();
            c.CallDisplayList(*two);
            EXPECT_TRUE(c.EndRecording(&outer));
            one->Release();
            two->Release();
            outer->Release();
        };
        return DrawFrame(*client, bind, play);
    }

    // Null whenever no client exists; TearDown relies on that.
    GfxDeviceClient* client = nullptr;
};

TEST_F(ThreadedDeviceGLTest, AFrameThroughTheThreadedClientReadsBackByteIdenticalToTheDirectDevice)
{
    const std::vector<uint8_t> direct = DirectFrame();
    DestroyDirectDevice();
    // A baseline rather than zero, so lists that were already alive do not count as leaked by the
    // client.
    const int liveLists = GetLiveDisplayListCount();

    MakeClient(kGfxCreateThreaded);
    // Without this check, a client that fell back to no thread would still pass the comparison.
    ASSERT_TRUE(client->GetWorker()->HasThread());
    const std::vector<uint8_t> threaded = ClientFrame();
    DestroyClient();
    EXPECT_EQ(GetLiveDisplayListCount(), liveLists);

    MakeClient(0);
    EXPECT_FALSE(client->GetWorker()->HasThread());
    bool announced = false;
    for (const std::string& line : LogCapture::Console())
        announced = announced || line.find("GfxDevice: creating device client; threaded=0") != std::string::npos;
    EXPECT_TRUE(announced);
    const std::vector<uint8_t> unthreaded = ClientFrame();
    DestroyClient();

    // Sizes are compared first, so a short read-back is told apart from differing pixels.
    ASSERT_EQ(threaded.size(), direct.size());
    EXPECT_TRUE(threaded == direct) << "the threaded client's frame differs from the direct one";
    EXPECT_TRUE(unthreaded == direct) << "the client without a worker thread differs from the direct one";

    // The frame is not the clear colour alone: all four quarters were drawn.
    EXPECT_NE(std::memcmp(&direct[4 * (16 * kTarget + 16)], &direct[4 * (48 * kTarget + 48)], 4), 0);
}
// A texture made outside the engine and registered through the client is the real device's, with the worker and
// without it: the device answers its GL name, and no longer once it is unregistered.
TEST_F(ThreadedDeviceGLTest, ANativeTextureRegisteredThroughTheClientBelongsToTheRealDevice)
{
    DestroyDirectDevice();
    // The cast gives both list elements one type, which the braced list needs for deduction.
    for (uint32_t flags : {uint32_t(kGfxCreateThreaded), 0u})
    {
        MakeClient(flags);
        GfxDeviceGLES& real = static_cast<GfxDeviceGLES&>(*client->GetRealDevice());
        // The GL call below is made on this thread, so the context is taken from the worker for
        // its duration and handed back before the client is used normally.
        client->AcquireThreadOwnership();
        uint32_t native = real.GL().CreateTexture(GL_TEXTURE_2D, 8, 1, 4, 4, 1);
        client->ReleaseThreadOwnership();
        ASSERT_NE(native, 0u);
        const int32_t id = client->CreateTextureID();
        client->RegisterNativeTexture(id, intptr_t(native), 2);
        // Asked with no FinishRendering in between, so the answer must already reflect the
        // registration just made.
        EXPECT_EQ(client->GetNativeTexturePointer(id), intptr_t(native)) << "threaded " << flags;
        client->UnregisterNativeTexture(id);
        EXPECT_EQ(client->GetNativeTexturePointer(id), 0) << "threaded " << flags;
        client->AcquireThreadOwnership();
        // Unregistering only ends the link to the id. The test made the GL texture and deletes it
        // itself, again holding the context and before the client goes.
        real.GL().DeleteTexture(native);
        client->ReleaseThreadOwnership();
        DestroyClient();
    }
}
}  // namespace
