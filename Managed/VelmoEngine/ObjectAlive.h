// The engine's null rule in one place: a wrapper is alive while it is bound to an engine object, whose destruction
// clears the pointer. VelmoEngine.Object's comparisons and bodies that test liveness dozens of times a frame (the UI
// input module's walks) read it inline rather than through the implicit operator's call.
#pragma once

#include "VelmoEngine.gen.h"

namespace velmo_engine
{
inline bool IsEngineObjectAlive(const VelmoEngine_Object* object)
{
    return object != nullptr && object->cachedPtr != 0;
}
} // namespace velmo_engine
