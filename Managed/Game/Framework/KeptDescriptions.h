// Class descriptions read through the reflection map's kept lookups without asking the map: the injector's usual
// path to the description of an object's class, and the mediation map's look at a mediator class's kept property
// lookups before it files the view binding that one of them will be asked for.
#pragma once

#include "Managed/Game/Framework/FrameworkSupport.h"

namespace game::framework
{
// The description the reflection map keeps for the class in one of its recent lookups, while that lookup still
// holds; null when the map must be asked (Game.ReflectionMap.Get). Reads only: nothing is refreshed, made or marked.
Game_ClassDescription* KeptDescription(Game_ReflectionMap* map, System_Type* type);

// injector.Inject(target, attemptConstructorInjection) with the description of the target's class already at hand
// (one KeptDescription answered for its reflection map, nothing run since): the same checks, errors and injection,
// and the description marked pre-generated as a lookup would mark it.
CorvanObject* InjectWithKeptDescription(Game_Injector* injector, CorvanObject* target, Game_ClassDescription* description,
                                        bool attemptConstructorInjection);
} // namespace game::framework
