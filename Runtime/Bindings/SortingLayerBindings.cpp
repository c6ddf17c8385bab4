// VelmoEngine.SortingLayer: a layer's place relative to the default layer, 0 for ID 0, for an ID no layer has and
// before the tag manager exists.
#include "Runtime/BaseClasses/TagManager.h"

#include <cstdint>

extern "C" int32_t SortingLayer_GetLayerValueFromID(int32_t id)
{
    const TagManager* manager = TagManagerInstance();
    return manager != nullptr ? manager->SortingLayerValueFromUniqueID(static_cast<uint32_t>(id)) : 0;
}
