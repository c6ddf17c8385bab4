/*
 * Holds the process's single callback table and, beside it, an atomic record of the announced
 * renderer.
 */
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

#include <atomic>

namespace
{
constinit EngineCallbacks s_EngineCallbacks;
constinit std::atomic<int> s_AnnouncedRenderer{kAnnouncedRendererNone};
}

EngineCallbacks& GetEngineCallbacks()
{
    return s_EngineCallbacks;
}

void DispatchGfxDeviceEvent(int eventType, int renderer)
{
    // Other events leave the stored renderer alone, so it outlasts a shutdown event until it is
    // reset.
    if (eventType == 0)
        s_AnnouncedRenderer.store(renderer);
    s_EngineCallbacks.gfxDeviceEvent.Invoke(eventType);
}

int AnnouncedGfxRenderer()
{
    return s_AnnouncedRenderer.load();
}

void ResetAnnouncedGfxRenderer()
{
    s_AnnouncedRenderer.store(kAnnouncedRendererNone);
}
