// Wires scenes, behaviours, delayed calls and batch deletion into the player: the start-up and
// frame-loop hooks the player calls (batch-delete thread, first scene, preload update, behaviour
// passes, delayed-call passes), the engine clocks from the time manager, and the player's level
// steps for the scene loader. Fills only entries still empty, so tests and later owners keep
// theirs.
#pragma once

void InstallPlayerSceneHooks();
// How often a scene load asked to hide the on-screen keyboard (there is none here).
int HideKeyboardRequestCount();
