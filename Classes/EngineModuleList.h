// The engine modules the player registers through the engine's module list (SetEngineModuleList).
#pragma once

struct EngineEventHooks;

// Each module's start-up and clean-up callbacks: the JSON serialization module.
void RegisterPlayerEngineModules(EngineEventHooks& hooks);
