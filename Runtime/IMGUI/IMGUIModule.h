// The immediate-mode GUI module: made at engine start, it publishes its interface, the per-display GUI states and
// the dispatcher, and installs the player's GUI input and repaint hooks; it takes all of it down at engine end.
#pragma once

struct EngineEventHooks;

void RegisterIMGUIModule(EngineEventHooks& hooks);
// What the module's start and end hooks do (tests bring the module up without the engine's module list).
void StartIMGUIModule();
void EndIMGUIModule();
