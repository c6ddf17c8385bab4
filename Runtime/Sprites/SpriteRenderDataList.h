// The render data sprite renderers own for their sliced and tiled meshes: all of them lose their GPU
// buffers when the graphics device is cleaned up.
#pragma once
#include <cstddef>

class SpriteRenderData;

// A second insert of the same record logs "Attempt to insert 9Slice RenderData twice" and adds nothing.
void RegisterRendererRenderData(SpriteRenderData& data);
void UnregisterRendererRenderData(SpriteRenderData& data);
size_t RendererRenderDataCount();
// Drops the GPU buffers of every registered record; each uploads again when next drawn.
void InvalidateRendererRenderData();
