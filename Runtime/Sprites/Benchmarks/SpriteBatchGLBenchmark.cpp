// The sprite batching benchmark's board on the OpenGL ES device over Mesa (llvmpipe), in one run: the
// content's "Sprites/Default" pass is applied, then the 1,000 tiles are drawn through the dynamic
// batches of a sprite run or, as the baseline, one draw per node with its own world transform. Each
// frame ends with glFinish, so the figure holds what the driver does for every draw, not only what it
// queued. The null-device benchmark (SpriteBatchBenchmark) shows the engine's side alone.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <GLES3/gl3.h>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Sprites/Benchmarks/SpriteTileBoard.h"
#include "Runtime/Sprites/SpriteModule.h"
#include "Tools/ContentBuilder/HexTileSprites.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
constexpr int kTargetSize = 256;

struct GLWorld
{
    GfxDeviceGLES* device = nullptr;
    Material* material = nullptr;
    SpriteTileBoard board;
    bool ready = false;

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
        StartSpriteGraphics();

        RenderTargetSetup setup;
        setup.color[0] = device->CreateRenderColorSurface(device->CreateTextureID(), kTargetSize, kTargetSize, 1, 1, 2, 0, 0);
        setup.depth = device->CreateRenderDepthSurface(0, kTargetSize, kTargetSize, 1, 1, 2, 2, 0);
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
        device->SetViewport(RectInt{0, 0, kTargetSize, kTargetSize});
        // The whole board in view: 40 columns of 0.55 and 25 rows of 0.6 units.
        Matrix4x4f projection;
        projection.SetOrthographic(-0.5f, 22.0f, -0.5f, 15.0f, -1.0f, 1.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);

        ShaderAssetData asset;
        std::string error;
        const std::string path = std::string(velmo_test_paths::TestPath("VELMO_CONTENT_PATH")) + "/Shaders/Sprites-Default.json";
        if (!BuildShaderAssetFromFile(path, asset, error))
            return;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (!asset.Write(bytes))
            return;
        Shader* shader = ReadShaderObject(bytes, nullptr, nullptr);
        material = Material::NewForShader(shader);
        Texture2D* texture = PaintHexTileTexture("HexTile");
        texture->Apply(false, false);
        Sprite* sprite = MakeHexTileSprite(*texture, "HexTile");
        sprite->PostLoad(0);
        board.Build(*sprite, material->GetInstanceID());
        ready = material != nullptr && material->PreparePass(0, *gPassShaderState) != -1;
    }
};

GLWorld& World()
{
    static GLWorld world;
    return world;
}

// One frame on the device: the pass, the tiles as the draw function draws them, and the driver's work.
template<class Draw>
void RunFrames(benchmark::State& state, bool emitEachFrame, Draw draw)
{
    GLWorld& world = World();
    if (!world.ready)
    {
        state.SkipWithError("no OpenGL ES device or sprite shader");
        return;
    }
    RenderNodeQueue emittedOnce;
    if (!emitEachFrame)
        world.board.Emit(emittedOnce);
    const int64_t drawsBefore = world.device->GetFrameStats().counters.drawCalls;
    for (auto _ : state)
    {
        const uint32_t channels = uint32_t(world.material->PreparePass(0, *gPassShaderState));
        if (emitEachFrame)
        {
            RenderNodeQueue queue;
            world.board.Emit(queue);
            draw(world, queue, channels);
        }
        else
            draw(world, emittedOnce, channels);
        glFinish();
    }
    state.counters["draws/frame"] = double(world.device->GetFrameStats().counters.drawCalls - drawsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * SpriteTileBoard::kTiles);
}

void Batched(GLWorld& world, const RenderNodeQueue& queue, uint32_t channels)
{
    world.board.DrawInBatches(*world.device, queue, channels);
}

void OneDrawPerNode(GLWorld& world, const RenderNodeQueue& queue, uint32_t channels)
{
    world.board.DrawEachNodeAlone(*world.device, queue, channels);
}

void BM_MesaTilesInDynamicBatches(benchmark::State& state) { RunFrames(state, true, &Batched); }
BENCHMARK(BM_MesaTilesInDynamicBatches)->Unit(benchmark::kMicrosecond);

void BM_MesaTilesOneDrawPerNode(benchmark::State& state) { RunFrames(state, true, &OneDrawPerNode); }
BENCHMARK(BM_MesaTilesOneDrawPerNode)->Unit(benchmark::kMicrosecond);

void BM_MesaDrawOnlyDynamicBatches(benchmark::State& state) { RunFrames(state, false, &Batched); }
BENCHMARK(BM_MesaDrawOnlyDynamicBatches)->Unit(benchmark::kMicrosecond);

void BM_MesaDrawOnlyOneDrawPerNode(benchmark::State& state) { RunFrames(state, false, &OneDrawPerNode); }
BENCHMARK(BM_MesaDrawOnlyOneDrawPerNode)->Unit(benchmark::kMicrosecond);
}  // namespace
