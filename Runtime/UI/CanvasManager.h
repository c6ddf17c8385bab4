// UI::CanvasManager: the process-wide list of canvases drawn on their own (roots and nested canvases
// that override sorting) in draw order, and per canvas the renderers whose changes are still to be
// applied (each canvas holds its own queue, so queueing a change is a push). It hooks the canvas system into the frame loop.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class ICanvasManager
{
public:
    virtual ~ICanvasManager() {}
};

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager : public ICanvasManager
{
public:
    CanvasManager();
    ~CanvasManager() override;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    bool IsListed(const Canvas* canvas) const;
    void SortCanvases();
    const dynamic_array<Canvas*>& GetCanvases() const { return m_Canvases; }
    int32_t GetRenderOrder(const Canvas* canvas) const;

    void QueueRendererChange(Canvas* canvas, CanvasRenderer* renderer);
    // The same for a renderer its caller knows to be active in the hierarchy.
    void QueueActiveRendererChange(Canvas* canvas, CanvasRenderer* renderer);
    void ForgetRendererChange(Canvas* canvas, CanvasRenderer* renderer);
    void ApplyRendererChanges(Canvas* canvas);
    size_t GetQueuedCount(Canvas* canvas) const;

    void UpdateRootTransforms();
    void PlaceCameraCanvases();
    // The managed SendWillRenderCanvases, then every listed canvas's batches.
    void WillRenderCanvases();
    void UpdateAllCanvasBatches();

    // Orders two listed canvases (render mode, plane distance, sorting order, instance id).
    static bool Less(Canvas* a, Canvas* b);

private:
    dynamic_array<Canvas*> m_Canvases;
};

namespace detail
{
extern CanvasManager* s_CanvasManager;
}

// The one manager (made when the Canvas class initialises, null before). Inline: every queued change asks for it.
inline CanvasManager* GetCanvasManager()
{
    return detail::s_CanvasManager;
}
void CreateCanvasManager();
void DestroyCanvasManager();

// The managed call SendWillRenderCanvases (installed by the bindings; null: nothing called).
typedef void (*WillRenderCanvasesCall)();
void SetWillRenderCanvasesCall(WillRenderCanvasesCall call);
}  // namespace UI
