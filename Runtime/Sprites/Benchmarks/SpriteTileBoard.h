// The board the sprite batching benchmarks draw: 1,000 hex tile sprite renderers of one sprite (three
// tints, every second one flipped in x), their nodes emitted into a queue, drawn either through the
// dynamic batches of a sprite run or, as the baseline, one draw per node with its own world transform.
#pragma once
#include <benchmark/benchmark.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteDrawing.h"
#include "Runtime/Sprites/SpriteRenderer.h"

struct SpriteTileBoard
{
    static constexpr int kTiles = 1000;

    std::vector<SpriteRenderer*> renderers;
    std::vector<int32_t> nodes;

    // materialID 0 leaves the renderers without a material (drawing code alone).
    void Build(Sprite& sprite, int32_t materialID = 0)
    {
        for (int i = 0; i < kTiles; ++i)
        {
            GameObject* go = CreateGameObject("Tile", "Transform", "SpriteRenderer", nullptr);
            static_cast<Transform*>(go->GetTransformComponent())
                ->SetLocalTRS(Vector3f(float(i % 40) * 0.55f, float(i / 40) * 0.6f, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            SpriteRenderer* renderer = go->FindComponent<SpriteRenderer>();
            renderer->SetMaterialCount(1);
            if (materialID != 0)
                renderer->SetMaterialInstanceID(0, materialID);
            renderer->PostLoad(0);
            renderer->SetSprite(sprite.GetInstanceID());
            renderer->SetColor(ColorRGBAf(float(i % 3) * 0.5f, 1, 1, 1));
            renderer->SetFlipX(i % 2 == 1);
            renderer->BoundsChanged();
            renderers.push_back(renderer);
        }
        nodes.resize(kTiles);
    }
    // Emits every tile's node into the queue.
    void Emit(RenderNodeQueue& queue)
    {
        queue.nodes.reserve(kTiles);
        for (int i = 0; i < kTiles; ++i)
            nodes[size_t(i)] = renderers[size_t(i)]->AppendRenderNode(queue);
    }
    void DrawInBatches(GfxDevice& device, const RenderNodeQueue& queue, uint32_t passChannels)
    {
        SpriteDrawNodes(device, queue, nodes.data(), kTiles, passChannels);
    }
    // The baseline: every tile drawn on its own, with its own world transform.
    void DrawEachNodeAlone(GfxDevice& device, const RenderNodeQueue& queue, uint32_t passChannels)
    {
        for (int i = 0; i < kTiles; ++i)
        {
            SetDeviceWorldTransform(device, queue.nodes[size_t(nodes[size_t(i)])]);
            SpriteDrawNode(device, queue, nodes[size_t(i)], passChannels);
        }
    }
};


// Reports the allocations per frame of the measured loop.
inline void ReportAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["allocs/frame"] = double(EngineAllocationCount() - before) / double(state.iterations());
}
