// A frame's renderer changes on a canvas of 1,000 quads: every renderer's colour set, which queues it, and the
// queue applied to the canvas's elements, against each renderer writing the same colour into its element directly (bare,
// and with the checks a write-through setter would need). The last case runs whole frames of the unchanged canvas and
// reports what they allocate.
#include <benchmark/benchmark.h>
#include <vector>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"
#include "Runtime/UI/Tests/CanvasWorldSetup.h"

using namespace UI;

namespace
{
constexpr int kRenderers = 1000;

struct QuadCanvas
{
    Canvas* canvas = nullptr;
    std::vector<CanvasRenderer*> renderers;
    SharedMeshData* quad = nullptr;

    QuadCanvas()
    {
        UI::testing::SetUpCanvasWorld();
        GameObject* go = CreateGameObject("Canvas", "RectTransform", "Canvas", nullptr);
        canvas = go->FindComponent<Canvas>();
        canvas->SetRenderMode(kCanvasScreenSpaceOverlay);
        quad = UI::testing::MakeQuadMesh(1);
        Transform* root = static_cast<Transform*>(go->GetTransformComponent());
        for (int i = 0; i < kRenderers; ++i)
            renderers.push_back(UI::testing::MakeQuadRenderer("Quad", root, quad, float(i % 40) * 20.0f, float(i / 40) * 20.0f, 16.0f, 16.0f));
        GetCanvasManager()->UpdateAllCanvasBatches();
        canvas->WaitForBatchJob();
    }
    ~QuadCanvas()
    {
        canvas->WaitForBatchJob();
        DestroyGameObjectHierarchy(*canvas->GetGameObject());
        quad->Release();
        Canvas::SetDisplaySizeQuery(nullptr);
    }
};

const ColorRGBAf kColours[2] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1)};

void BM_QueuedRendererChangesApplied(benchmark::State& state)
{
    QuadCanvas world;
    CanvasManager* manager = GetCanvasManager();
    int turn = 0;
    for (auto _ : state)
    {
        const ColorRGBAf& colour = kColours[turn++ & 1];
        for (CanvasRenderer* renderer : world.renderers)
            renderer->SetColor(colour);
        manager->ApplyRendererChanges(world.canvas);
    }
    benchmark::DoNotOptimize(world.canvas->GetElements().data());
}
BENCHMARK(BM_QueuedRendererChangesApplied)->Unit(benchmark::kMicrosecond);

// Every renderer's colour written by write(renderer, colour), one frame per iteration.
template <class Write>
void WriteEveryRenderer(benchmark::State& state, Write write)
{
    QuadCanvas world;
    int turn = 0;
    for (auto _ : state)
    {
        const ColorRGBAf& colour = kColours[turn++ & 1];
        for (CanvasRenderer* renderer : world.renderers)
        {
            write(*renderer, colour);
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(world.canvas->GetElements().data());
}

void BM_ElementFieldsWrittenDirectly(benchmark::State& state)
{
    // What a setter writing straight through would do: from each renderer to its element.
    WriteEveryRenderer(state, [](CanvasRenderer& renderer, const ColorRGBAf& colour) {
        CanvasRendererSlot& slot = renderer.GetSlot(false);
        slot.canvas->GetElements()[size_t(slot.elementIndex)].color = colour;
    });
}
BENCHMARK(BM_ElementFieldsWrittenDirectly)->Unit(benchmark::kMicrosecond);

// The same with what a write-through setter could not leave out: the colour kept on the renderer (a later rebuild of
// the element list reads it; no setter stores it without queueing, hence the cast), the element's index checked
// against the list and the canvas's batches marked.
void BM_ElementFieldsWrittenThrough(benchmark::State& state)
{
    WriteEveryRenderer(state, [](CanvasRenderer& renderer, const ColorRGBAf& colour) {
        CanvasRendererSlot& slot = renderer.GetSlot(false);
        dynamic_array<CanvasElement>& elements = slot.canvas->GetElements();
        *const_cast<ColorRGBAf*>(&renderer.GetColor()) = colour;
        if (size_t(slot.elementIndex) < elements.size())
        {
            elements[size_t(slot.elementIndex)].color = colour;
            slot.canvas->MarkBatchesDirty();
        }
    });
}
BENCHMARK(BM_ElementFieldsWrittenThrough)->Unit(benchmark::kMicrosecond);

void BM_UnchangedCanvasFrame(benchmark::State& state)
{
    QuadCanvas world;
    CanvasManager* manager = GetCanvasManager();
    const uint64_t before = EngineAllocationCount();
    for (auto _ : state)
    {
        manager->UpdateAllCanvasBatches();
        world.canvas->WaitForBatchJob();
    }
    state.counters["allocs/frame"] = double(EngineAllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_UnchangedCanvasFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
