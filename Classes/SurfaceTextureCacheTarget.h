// --surface-texture-cache: the player asks, as a render plug-in may, for the main surface's engine target to be a
// video texture cache's texture over a pixel buffer, so each frame rendered also reaches the buffer; after every
// rebuild it prints which target the surface got, since a cache that cannot be made leaves a plain target.
#pragma once
#include "Classes/Velmo/RenderPluginDelegate.h"

class SurfaceTextureCacheTarget : public RenderPluginDelegate
{
public:
    SurfaceTextureCacheTarget() : RenderPluginDelegate(kRespondsBeforeSurfaceRecreate | kRespondsAfterSurfaceRecreate) {}
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
};
