// The web request module of the player's module list: it starts the request manager over the shell's connection
// delegate and the per-frame slot, and at shutdown aborts what is still running.
#pragma once

struct EngineEventHooks;
void RegisterWebRequestModule(EngineEventHooks& hooks);
