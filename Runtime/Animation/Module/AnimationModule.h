// The animation module: while the engine runs, its interface object is the engine's animation interface, the
// process's binding cache keeps the property tables of curves, and the script cache marks state-machine behaviour
// classes.
#pragma once

struct EngineEventHooks;
class MovrelAnimation;

// Adds the module's start, (empty) second and stop hooks to the engine's hook lists.
void RegisterAnimationModule(EngineEventHooks& hooks);
// What the start and stop hooks do (tests bring the module up without the module list). A second call of either
// finds nothing to do.
void StartAnimationModule();
void StopAnimationModule();
// The module's interface object, null while stopped.
MovrelAnimation* GetMovrelAnimation();
