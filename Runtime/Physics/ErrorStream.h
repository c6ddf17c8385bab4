// The kit's error callback: kit reports become engine log entries prefixed "[Physics.PhysX] "; debug and
// performance warnings are dropped.
#pragma once
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"

enum : int { kPhysicsErrorTextCapacity = 10240 };

class ErrorStream final : public physx::PxErrorCallback
{
public:
    void reportError(physx::PxErrorCode code, const char* message, const char* file, int line) override;
};
