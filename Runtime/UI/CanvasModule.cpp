#include "Runtime/UI/CanvasModule.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
void InvalidateTree(UI::Canvas& canvas)
{
    canvas.InvalidateBatches();
    for (UI::Canvas* child : canvas.GetChildCanvases())
        InvalidateTree(*child);
}

// Device buffers are gone after a device clean-up or a geometry rebuild: every canvas builds anew.
void InvalidateAllCanvasBatches()
{
    if (UI::CanvasManager* manager = UI::GetCanvasManager())
        for (UI::Canvas* canvas : manager->GetCanvases())
            InvalidateTree(*canvas);
}

void Startup()
{
    GfxDeviceCallbacks& device = GetGfxDeviceCallbacks();
    if (!device.rebuildGeometry.IsRegistered(&InvalidateAllCanvasBatches))
        device.rebuildGeometry.Register(&InvalidateAllCanvasBatches);
    if (!device.cleanup.IsRegistered(&InvalidateAllCanvasBatches))
        device.cleanup.Register(&InvalidateAllCanvasBatches);
}

void Shutdown()
{
    GetGfxDeviceCallbacks().rebuildGeometry.Unregister(&InvalidateAllCanvasBatches);
    GetGfxDeviceCallbacks().cleanup.Unregister(&InvalidateAllCanvasBatches);
}
}  // namespace

void RegisterCanvasModule(EngineEventHooks& hooks)
{
    // The three classes bind their records from static initialisers of their own files: naming them
    // here links those files into the program.
    (void)UI::Canvas::GetTypeRecordStatic();
    (void)UI::CanvasRenderer::GetTypeRecordStatic();
    (void)UI::CanvasGroup::GetTypeRecordStatic();
    if (!hooks.initialize.IsRegistered(&Startup))
        hooks.initialize.Register(&Startup);
    if (!hooks.cleanup.IsRegistered(&Shutdown))
        hooks.cleanup.Register(&Shutdown);
}
