// What a step reports to the host: touches between shapes found, persisting and lost with their contact points,
// and trigger pairs entering and leaving. Delivered on the thread that fetches the step's results.
#pragma once
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKitVector.h"

namespace physx
{
class PxShape;

struct PxContactPoint
{
    PxVec3 position;
    float separation = 0.0f;
    // From the second shape towards the first.
    PxVec3 normal;
    PxVec3 impulse;
};

struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    // eNOTIFY_TOUCH_FOUND, eNOTIFY_TOUCH_PERSISTS or eNOTIFY_TOUCH_LOST (one of them).
    uint32_t events = 0;
    // Points of this pair in the report's point array (none unless the pair asked for them).
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxShape* otherShape = nullptr;
    // eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST.
    uint32_t status = 0;
};

class PxSimulationEventCallback
{
public:
    virtual ~PxSimulationEventCallback() = default;
    virtual void onContact(const PxContactPair* pairs, uint32_t count, const PxContactPoint* points) = 0;
    virtual void onTrigger(const PxTriggerPair* pairs, uint32_t count) = 0;
};
}  // namespace physx
