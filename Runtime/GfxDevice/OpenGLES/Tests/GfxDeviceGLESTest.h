// Fixture of the GfxDeviceGLES tests on Mesa: a device made over the test's context and published as
// the main device, a 4 x 4 texture, a 64 x 64 target with depth, the quad program and its value stream,
// and the read-back check of the quad picture.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <type_traits>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/OpenGLES/PlatformContextGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/MesaContextTest.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

inline const char* const kQuadProgram =
    "#ifdef VERTEX\n"
    "#version 300 es\n"
    "in vec4 in_POSITION0;\n"
    "in vec3 in_TEXCOORD0;\n"
    "out vec2 uv;\n"
    "void main() { uv = in_TEXCOORD0.xy; gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "#version 300 es\n"
    "uniform sampler2D _MainTex;\n"
    "uniform vec4 _Tint;\n"
    "in vec2 uv;\n"
    "out vec4 color;\n"
    "void main() { color = texture(_MainTex, uv) * _Tint; }\n"
    "#endif\n";

inline const int kTarget = 64;
inline const RectInt kViewport = {8, 16, 32, 32};
inline const uint8_t kClear[4] = {51, 102, 153, 255};

class GfxDeviceGLESTest : public MesaContextTest
{
protected:
    void SetUp() override
    {
        MesaContextTest::SetUp();
        InstallGfxDeviceGLES();
        SetGLESApiVersion(0);
        if (keptDeviceBlock != nullptr)
        {
            // The device the factory would make (OpenGL ES 3 at its highest level), in the block of the last one.
            device = new (keptDeviceBlock) GfxDeviceGLES();
            keptDeviceBlock = nullptr;
            if (!device->Init(kGLES31AEP))
            {
                device->~GfxDeviceGLES();
                VELMO_FREE(kMemGfxDevice, device);
                device = nullptr;
            }
        }
        else
            device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kRendererOpenGLES3));
        ASSERT_NE(device, nullptr);
        SetGfxDevice(device);
        SetApiGfxDevice(device);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // As the engine does before it destroys its device: owners drop what they made on it.
            InvokeGfxDeviceCleanupCallbacks();
            if (!keepVertexFormats)
                VertexFormatCache::Instance().Clear();
            keepVertexFormats = false;
            SetGfxDevice(nullptr);
            SetApiGfxDevice(nullptr);
            device->~GfxDeviceGLES();
            if (keepDeviceBlock)
                keptDeviceBlock = device;
            else
                VELMO_FREE(kMemGfxDevice, device);
            keepDeviceBlock = false;
            device = nullptr;
        }
        if (TextureIdMap::IsInitialized())
            TextureIdMap::Cleanup();
        MesaContextTest::TearDown();
    }

    // A 4 x 4 texture whose texels all differ, uploaded with point sampling and clamping.
    int32_t MakeTexture()
    {
        for (int i = 0; i < 16; ++i)
        {
            texels[4 * i + 0] = uint8_t(16 * i);
            texels[4 * i + 1] = uint8_t(255 - 16 * i);
            texels[4 * i + 2] = uint8_t((i * 37) & 0xFF);
            texels[4 * i + 3] = 255;
        }
        const int32_t id = device->CreateTextureID();
        GfxTextureUpload upload;
        upload.data = texels;
        upload.dataSize = sizeof(texels);
        upload.width = upload.height = 4;
        device->UploadTexture2D(id, upload);
        GfxSamplerDesc sampler;
        sampler.filter = 0;
        sampler.wrapU = sampler.wrapV = sampler.wrapW = 1;
        device->SetTextureParams(id, sampler);
        return id;
    }

    // A square colour and depth-stencil target, bound.
    void MakeTarget(int size)
    {
        colorID = device->CreateTextureID();
        color = device->CreateRenderColorSurface(colorID, size, size, 1, 1, 2, 0, 0);
        depth = device->CreateRenderDepthSurface(0, size, size, 1, 1, 2, 2, 0);
        device->SetRenderTargets(TargetSetup());
    }

    void MakeTargetAndStates()
    {
        MakeTarget(kTarget);
        ClearTarget();
        device->SetViewport(kViewport);
        GfxDepthState depthState;
        depthState.depthWrite = false;
        depthState.depthFunc = 0;
        GfxRasterState raster;
        raster.cullMode = 0;
        device->SetDepthState(device->CreateDepthState(depthState));
        device->SetRasterState(device->CreateRasterState(raster));
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        device->SetStencilState(device->CreateStencilState(GfxStencilState()), 0);
    }

    // What a textured quad draw needs: the checker texture, the target with its states, the program.
    GlslGpuProgramGLES* SetUpTexturedQuad(int32_t& texture, GlslProgramCreateInfo& info)
    {
        texture = MakeTexture();
        MakeTargetAndStates();
        return MakeProgram(info);
    }

    // The target's colour and depth as the render targets.
    RenderTargetSetup TargetSetup() const
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        setup.cubemapFace = -1;
        return setup;
    }

    GlslGpuProgramGLES* MakeProgram(GlslProgramCreateInfo& info)
    {
        const GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
        EXPECT_GT(gles.supportedShaderTypeCount, 0);
        GpuProgram* program = device->CreateGpuProgram(gles.supportedShaderTypes[0], kQuadProgram, strlen(kQuadProgram), &info);
        return static_cast<GlslGpuProgramGLES*>(program);
    }

    // The value stream of a program: every loose value white (the quad program's tint) or, for a matrix, the
    // identity, each as wide as the device reads it; then the textures on their units.
    std::vector<uint8_t> Stream(const GpuProgramParamTable& table, int32_t textureID)
    {
        std::vector<uint8_t> out;
        auto word = [&](int32_t v) { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
        auto bytes = [&](const float* values, size_t size) {
            out.insert(out.end(), reinterpret_cast<const uint8_t*>(values), reinterpret_cast<const uint8_t*>(values) + size);
        };
        const ValueParameterArray& loose = table.GetLooseParams();
        for (size_t i = 0; i < loose.size(); ++i)
        {
            word(int32_t((1 << 16) | int32_t(i)));
            const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            if (loose[i].IsMatrix())
                bytes(identity, sizeof(identity));
            else
                bytes(one, loose[i].columns == 1 ? 4 : 16);
        }
        word(0xFFFF);
        for (size_t i = 0; i < table.GetConstantBuffers().size(); ++i)
            word(0xFFFF);
        word(int32_t(table.GetTextureParams().size()));
        for (const TextureParameter& t : table.GetTextureParams())
        {
            word(t.bindIndex);
            word(-1);
            word(textureID);
        }
        word(-1);
        word(0);
        return out;
    }

    void Bind(GlslGpuProgramGLES* program, const std::vector<uint8_t>& stream)
    {
        GfxShaderPrograms programs;
        programs.programs[kShaderStageVertex] = program;
        const GpuProgramParamTable* tables[kShaderStageCount] = {};
        tables[kShaderStageVertex] = &program->GetParams();
        const uint8_t* streams[kShaderStageCount] = {};
        streams[kShaderStageVertex] = stream.data();
        device->SetShadersThreadable(programs, tables, streams);
    }

    // What the target must hold: the clear colour outside the viewport, texel-aligned point samples
    // of the texture inside it (each texel covers 8 x 8 pixels, texture row 0 at the bottom).
    void ExpectPicture()
    {
        ExpectTarget("quad", [&](int x, int y, uint8_t* want) {
            const int vx = x - kViewport.x, vy = y - kViewport.y;
            if (vx >= 0 && vy >= 0 && vx < kViewport.width && vy < kViewport.height)
                std::memcpy(want, texels + 4 * ((vy / 8) * 4 + vx / 8), 4);
        });
    }

    // Reads the whole target back as RGBA32 (bottom row first) and compares each pixel with what
    // expected(x, y, want) writes into want, which starts as the clear colour (an expected that answers
    // a bool leaves the pixels it answers false for unchecked); the first misses are reported with
    // their place.
    template<class Expected>
    void ExpectTarget(const char* what, Expected expected)
    {
        std::vector<uint8_t> pixels(kTarget * kTarget * 4, 0);
        ImageReference image(kTarget, kTarget, kTarget * 4, kTexFormatRGBA32, pixels.data());
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kTarget, kTarget, 0, 0));
        int wrong = 0;
        for (int y = 0; y < kTarget; ++y)
            for (int x = 0; x < kTarget; ++x)
            {
                uint8_t want[4] = {kClear[0], kClear[1], kClear[2], kClear[3]};
                bool decided = true;
                if constexpr (std::is_same_v<std::invoke_result_t<Expected&, int, int, uint8_t*>, bool>)
                    decided = expected(x, y, want);
                else
                    expected(x, y, want);
                const uint8_t* got = &pixels[size_t(4 * (y * kTarget + x))];
                if (decided && std::memcmp(got, want, 4) != 0 && wrong++ < 4)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << int(got[0]) << " " << int(got[1]) << " " << int(got[2])
                                  << " " << int(got[3]) << ", not " << int(want[0]) << " " << int(want[1]) << " " << int(want[2]) << " "
                                  << int(want[3]);
            }
        EXPECT_EQ(wrong, 0) << what;
    }

    // A vertex or index buffer holding the bytes given.
    GfxBuffer* MakeBuffer(int target, const void* data, size_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        return device->CreateBuffer(desc, data, 0);
    }

    // The quad program's quad over the viewport through DrawBuffers: bottom-left, bottom-right,
    // top-right, top-left, position (x, y) then texture coordinates 0..uvMax.
    void DrawTexturedQuad(uint32_t channelMask, float uvMax = 1.0f)
    {
        const float vertices[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, uvMax, 0, 0}, {1, 1, uvMax, uvMax, 0}, {-1, 1, 0, uvMax, 0}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        GfxBuffer* vb = MakeBuffer(kGfxBufferTargetVertex, vertices, sizeof(vertices));
        GfxBuffer* ib = MakeBuffer(kGfxBufferTargetIndex, indices, sizeof(indices));
        VertexChannelLayout layout;
        layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kChannelFormatFloat, 2};
        layout.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 8, kChannelFormatFloat, 3};
        VertexStreamSource stream;
        stream.buffer = vb;
        stream.stride = sizeof(vertices[0]);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), channelMask);
        device->DeleteBuffer(vb);
        device->DeleteBuffer(ib);
    }

    // The same quad through immediate mode, whose vertices go through the shared immediate vertex format.
    void DrawImmediateQuad(uint32_t channelMask)
    {
        device->ImmediateBegin(kPrimitiveQuads, int(channelMask));
        const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
        for (const auto& c : corners)
        {
            device->ImmediateTexCoordAll(c[2], c[3], 0.0f);
            device->ImmediateVertex(c[0], c[1], 0.0f);
        }
        device->ImmediateEnd();
    }

    void ClearTarget()
    {
        device->Clear(kGfxClearAll, ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f), 1.0f, 0);
    }

    void DestroyDevice(GfxDevice* d)
    {
        d->~GfxDevice();
        VELMO_FREE(kMemGfxDevice, d);
    }

    GfxDeviceGLES* device = nullptr;
    // Set by a test before it calls TearDown and SetUp itself: the next device is made at the address of this one, as
    // an allocator may give a freed block back.
    bool keepDeviceBlock = false;
    void* keptDeviceBlock = nullptr;
    // Set by such a test to leave the shared vertex formats as they are, as the engine's device reset does.
    bool keepVertexFormats = false;
    uint8_t texels[64];
    int32_t colorID = 0;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
};

