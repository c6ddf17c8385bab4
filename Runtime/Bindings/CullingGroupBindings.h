// The native side of VelmoEngine.CullingGroup: the group's contents belong to the module that makes groups (it
// installs their release); the block itself is freed here under the Culling label.
#pragma once

using CullingGroupContentsRelease = void (*)(void* group);
// Null: groups have no contents to release beyond their block.
void SetCullingGroupContentsRelease(CullingGroupContentsRelease release);
