// Before a camera's visible renderers emit their render nodes, a renderer type can have them made ready
// to draw in two steps: a check that touches no main-thread state (no uploads, no waiting on jobs) over
// every visible renderer of the type, and the main-thread work for only those the check found not ready,
// gathered in a follow-up list. The lists follow the renderer types (0..10).
#pragma once

class Renderer;
struct CullResults;

struct RendererPreparationCallbacks
{
    // Whether the renderer can be drawn without main-thread work.
    bool (*isReady)(Renderer& renderer) = nullptr;
    // Does that work on the main thread; false when the renderer cannot be drawn this frame.
    bool (*prepareOnMainThread)(Renderer& renderer) = nullptr;
};

// Null callbacks remove a type's entry; types outside 0..10 are ignored.
void SetRendererPreparationCallbacks(int rendererType, const RendererPreparationCallbacks& callbacks);
const RendererPreparationCallbacks* GetRendererPreparationCallbacks(int rendererType);

// Checks the visible renderers of the culling results, puts those not ready into the results' follow-up
// list (cleared first) and prepares them on the main thread; answers how many could not be prepared.
// The checks run as parallel-for jobs, one row of at least kMinRenderersPerReadinessJob visible
// renderers each (fewer run on the calling thread); the follow-ups keep the visible order.
// Emitting the visible render nodes runs it first.
enum { kMinRenderersPerReadinessJob = 128 };
int PrepareVisibleRenderers(CullResults& results);
