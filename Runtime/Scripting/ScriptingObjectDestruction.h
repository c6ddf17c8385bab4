// Destruction asked for by managed code: Destroy (after a delay, through the delayed-call queue) and
// DestroyImmediate. Main thread.
#pragma once
#include <cstdint>

class Object;

// Destroy(id, delay): a delay of 0 or less disables the object's behaviours at once (a game object's own and those of its direct
// children's game objects); the object goes when the delayed call runs. Nothing outside play mode.
void DestroyObjectDelayedFromScript(int32_t instanceID, float delay);
// DestroyImmediate: destroys at once when the object may be destroyed now, never as an asset whatever allowAssets says; 1 when it
// was destroyed, else 0.
int32_t DestroyObjectNowFromScript(Object* object, bool allowAssets);
