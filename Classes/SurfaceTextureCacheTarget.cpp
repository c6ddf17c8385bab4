/*
 * Sets the request before the main surface is rebuilt, then reads the finished surface to report
 * which kind of target it got.
 */
#include "Classes/SurfaceTextureCacheTarget.h"

#include <cstdio>

void SurfaceTextureCacheTarget::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    params->useCVTextureCache = 1;
}

void SurfaceTextureCacheTarget::OnAfterMainDisplaySurfaceRecreate()
{
    const VelmoDisplaySurfaceBase* surface = mainDisplaySurface;
    if (surface == nullptr)
        return;
    // Both objects must exist: a texture without its pixel buffer is reported as a plain target.
    if (surface->cvTextureCacheTexture != nullptr && surface->cvPixelBuffer != nullptr)
        printf("velmo-player: the engine renders into a video texture cache's texture (%ux%u)\n", surface->targetW, surface->targetH);
    else
        printf("velmo-player: no video texture cache target could be made (%ux%u): the engine renders into a plain target\n",
               surface->targetW, surface->targetH);
    fflush(stdout);
}
