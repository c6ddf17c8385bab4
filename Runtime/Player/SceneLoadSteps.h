// The player's steps around a scene load: the preparation before it and the unloading of the
// previous scene with its timing line.
#pragma once

void PrepareLevelLoad();
void UnloadPreviousScene();
// Game objects whose flags carry either bit stay through scene unloads: hide flag 4 (don't unload)
// or the persistent bit.
bool IsKeptThroughSceneUnload(const class Object& object);
