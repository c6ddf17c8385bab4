// The kit's dispatcher: each kit task is one job of the engine's job system.
#pragma once
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"

class PhysxJobDispatcher final : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override;
    uint32_t getWorkerCount() const override;
};
