// The kit's filter shader: for each new pair of shapes, whether it is suppressed (collisions disabled, layers
// that do not collide, colliders that ignore each other) and which reports and detection it gets.
#pragma once
#include "Platform/PhysicsKit/PhysicsKitFilter.h"

// Filter data of a collider's shapes: word0 layer (bits 0-7) and report flags << 8; word2 the actor kind
// (bits 0-1), the continuous-detection mode (bits 2-3) and kCollisionsDisabledBit; words 1 and 3 the collider.
enum : uint32_t
{
    kFilterActorStatic = 1,
    kFilterActorDynamic = 2,
    kFilterContinuousDiscrete = 1u << 2,
    kFilterContinuousDynamic = 1u << 3,
    kCollisionsDisabledBit = 1u << 4,
};

physx::PxFilterFlags PhysicsPairFilter(physx::PxFilterObjectAttributes attributesA, physx::PxFilterData dataA,
                                       physx::PxFilterObjectAttributes attributesB, physx::PxFilterData dataB,
                                       physx::PxPairFlags& pairFlags, const void* constantBlock, uint32_t constantBlockSize);
