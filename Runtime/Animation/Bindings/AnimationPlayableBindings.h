// The typed animation playables' internal calls (VelmoEngine.Animations): creation in a graph, the clip playable's
// flags, the layer mixer's additive layers, the offset playable's position and rotation, and the animation output
// with its target Animator. Each validates its graph or handle first and raises the managed exception naming what is
// wrong.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

class Playable;

// The managed class a native animation playable is seen as, or null for kinds without one here (the
// state-machine mixer and pose playables).
ScriptingClassPtr ManagedClassOfAnimationPlayable(const Playable& playable);

// Adds the registrar of the calls; part of the animation bindings' installation.
bool InstallAnimationPlayableBindings();
