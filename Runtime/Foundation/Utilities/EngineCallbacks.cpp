#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
constinit EngineCallbacks s_EngineCallbacks;
}

EngineCallbacks& GetEngineCallbacks()
{
    return s_EngineCallbacks;
}
