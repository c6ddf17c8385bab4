// The end of an HDR camera stack on the OpenGL ES device over Mesa (llvmpipe): the 750 x 1334 half-float
// intermediate drawn into an 8-bit target of the same size through the blit copy material, once a frame, beside
// GfxDevice::CopyTexture of two 8-bit textures of that size (a copy of the same surfaces needs matching formats) and
// the blit between those same two 8-bit textures. Each frame ends with glFinish, so the figure holds the driver's
// work.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <GLES3/gl3.h>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/ContentShaderDrawing.h"

namespace
{
constexpr int kWidth = 750, kHeight = 1334;

struct GLWorld
{
    GfxDeviceGLES* device = nullptr;
    RenderTexture* hdr = nullptr;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    bool ready = false;

    static RenderTexture* Make(int32_t format)
    {
        RenderTexture* rt = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        rt->AssignWidth(kWidth);
        rt->AssignHeight(kHeight);
        rt->AssignColorFormat(format);
        rt->AssignDepthFormat(0);
        rt->PostLoad(0);
        return rt->Create() ? rt : nullptr;
    }

    GLWorld()
    {
        if (!EaglContext::OpenDisplay(false))
            return;
        EaglContext* context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
        if (context == nullptr || !EaglContext::SetCurrentContext(context))
            return;
        InstallGfxDeviceGLES();
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kRendererOpenGLES3));
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        SetApiGfxDevice(device);
        StartShaderDrawing();
        TextureObjectMap::Create();
        CreateMeshIDGenerator();
        ScriptMapper* mapper =
            static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        SetGameManagerInSlot(kScriptMapperSlot, mapper);
        ContentShader("BlitCopy.json", mapper, "Hidden/BlitCopy");
        hdr = Make(kRTFormatARGBHalf);
        source = Make(kRTFormatARGB32);
        destination = Make(kRTFormatARGB32);
        ready = hdr != nullptr && source != nullptr && destination != nullptr && GetBlitCopyMaterial() != nullptr;
    }
};

GLWorld& World()
{
    static GLWorld world;
    return world;
}

template<class Copy>
void RunFrames(benchmark::State& state, Copy copy)
{
    GLWorld& world = World();
    if (!world.ready)
    {
        state.SkipWithError("no OpenGL ES device, render textures or blit shader");
        return;
    }
    for (auto _ : state)
    {
        copy(world);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_MesaFinalResolveBlitHDRToLDR(benchmark::State& state)
{
    RunFrames(state, [](GLWorld& w) { Blit(w.hdr, w.destination); });
}
BENCHMARK(BM_MesaFinalResolveBlitHDRToLDR)->Unit(benchmark::kMicrosecond);

void BM_MesaBlitLDRToLDR(benchmark::State& state)
{
    RunFrames(state, [](GLWorld& w) { Blit(w.source, w.destination); });
}
BENCHMARK(BM_MesaBlitLDRToLDR)->Unit(benchmark::kMicrosecond);

void BM_MesaCopyTextureLDRToLDR(benchmark::State& state)
{
    RunFrames(state, [](GLWorld& w) { w.device->CopyTexture(w.source->GetTextureID(), w.destination->GetTextureID()); });
}
BENCHMARK(BM_MesaCopyTextureLDRToLDR)->Unit(benchmark::kMicrosecond);
}  // namespace
