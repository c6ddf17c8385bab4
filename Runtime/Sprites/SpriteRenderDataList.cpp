#include "Runtime/Sprites/SpriteRenderDataList.h"
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Sprites/SpriteRenderData.h"

namespace
{
// Lives as long as the process and is never destroyed: renderers may still be registered at exit, and a destructor
// run among the static ones would free the storage after the memory system it came from is gone (such a free is
// left alone, so the block would only be lost).
dynamic_array<SpriteRenderData*>& List()
{
    static dynamic_array<SpriteRenderData*>* const list = new dynamic_array<SpriteRenderData*>(kMemSprites);
    return *list;
}
}  // namespace

void RegisterRendererRenderData(SpriteRenderData& data)
{
    dynamic_array<SpriteRenderData*>& list = List();
    // A duplicate would be removed once and then point at freed memory.
    if (std::find(list.begin(), list.end(), &data) != list.end())
    {
        VELMO_LOG_WARNING("Attempt to insert 9Slice RenderData twice");
        return;
    }
    list.push_back(&data);
}

void UnregisterRendererRenderData(SpriteRenderData& data)
{
    dynamic_array<SpriteRenderData*>& list = List();
    SpriteRenderData** found = std::find(list.begin(), list.end(), &data);
    if (found != list.end())
        list.erase_swap_back(found);
}

size_t RendererRenderDataCount()
{
    return List().size();
}

void InvalidateRendererRenderData()
{
    for (SpriteRenderData* data : List())
    {
        data->InvalidateGpuData();
        // The tiling generator wrote these texture coordinates with the mesh, which is kept: only the
        // upload is due again. Left stale, the renderer would never count as ready to draw again.
        data->uvsStale = false;
    }
}
