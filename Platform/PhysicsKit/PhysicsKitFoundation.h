// The kit's foundation: the one process-wide holder of the host's allocator and error callback. While it exists
// every Bullet allocation goes through the host's allocator, and the kit's own checks report through the error
// callback.
#pragma once
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"

namespace physx
{
constexpr uint32_t kPxKitVersion = 0x03240000u;

class PxFoundation
{
public:
    PxAllocatorCallback& getAllocatorCallback() const { return *m_Allocator; }
    PxErrorCallback& getErrorCallback() const { return *m_Errors; }
    // Blocks handed out through the kit's allocator and not yet given back.
    uint64_t getLiveAllocationCount() const;
    void release();

private:
    friend PxFoundation* PxCreateFoundation(uint32_t, PxAllocatorCallback&, PxErrorCallback&);
    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errors) : m_Allocator(&allocator), m_Errors(&errors) {}
    PxAllocatorCallback* m_Allocator;
    PxErrorCallback* m_Errors;
};

// Null when a foundation exists already, when the version differs from kPxKitVersion, or when the host asked for
// a refusal (PxRefuseFoundationForTests); the reason goes to the error callback.
PxFoundation* PxCreateFoundation(uint32_t version, PxAllocatorCallback& allocator, PxErrorCallback& errors);
PxFoundation* PxGetFoundation();

// Makes the next PxCreateFoundation fail, as a device without the kit would.
void PxRefuseFoundationForTests(bool refuse);

// A kit report through the foundation's error callback (dropped without a foundation); printf-style.
void PxReportError(PxErrorCode code, const char* file, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
}  // namespace physx
