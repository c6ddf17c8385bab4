// The lighting of the forward loop: for each camera its lights are culled, each visible node's lights listed and
// given their roles, and each lit pass gets its node's values. Installed once by the player; with no light listed
// and no render settings a camera costs nothing more.
#pragma once
#include <cstdint>

void InstallForwardLighting();
// A camera's visible nodes get their reflections, probe lighting and light roles in jobs over up to 16 ranges of at
// least this many nodes each (one range, done on the calling thread, without job workers).
enum { kMinNodesPerForwardPreparationJob = 16 };
// How many ranges nodeCount nodes are split into: 0 for none.
int ForwardPreparationRangeCount(int nodeCount);
// The cameras whose lighting was set up so far in the process, and the allocations the setting-up thread made while it
// was (ThreadAllocationCount; the jobs it waits for only write into blocks made before them). A steady scene's camera
// makes one, its light culling's temporary block, when it has local lights, and none otherwise.
struct ForwardLightingAllocationCount
{
    uint64_t cameras = 0;
    uint64_t allocations = 0;
};
ForwardLightingAllocationCount ForwardLightingAllocations();
// The skybox of the active render settings behind cameras that clear to it.
void InstallSkyboxDrawing();
// The sky meshes the drawing keeps are destroyed (a new device, as each GL test makes, needs them made again).
void ForgetSkyboxMeshes();
