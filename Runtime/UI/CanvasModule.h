// The canvas module's registration with the engine's start-up and clean-up: the player's module list
// calls it, which also links the canvas classes into the program.
#pragma once

struct EngineEventHooks;

void RegisterCanvasModule(EngineEventHooks& hooks);
