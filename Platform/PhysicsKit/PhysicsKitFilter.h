// Pair filtering: the filter data every shape carries and the host's filter shader the scene calls for each new
// pair of shapes.
#pragma once
#include <cstdint>

namespace physx
{
struct PxFilterData
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t word3 = 0;
};

typedef uint32_t PxFilterObjectAttributes;
enum : uint32_t
{
    kPxFilterObjectStatic = 0,
    kPxFilterObjectDynamic = 1,
    kPxFilterObjectTrigger = 0x20,
};

enum PxPairFlag : uint32_t
{
    eSOLVE_CONTACT = 1,
    eNOTIFY_TOUCH_FOUND = 4,
    eNOTIFY_TOUCH_PERSISTS = 8,
    eNOTIFY_TOUCH_LOST = 16,
    eNOTIFY_CONTACT_POINTS = 512,
    eDETECT_DISCRETE_CONTACT = 1024,
    eDETECT_CCD_CONTACT = 2048,
};
typedef uint32_t PxPairFlags;

enum PxFilterFlag : uint32_t
{
    eDEFAULT = 0,
    eKILL = 1,
    eSUPPRESS = 2,
};
typedef uint32_t PxFilterFlags;

typedef PxFilterFlags (*PxSimulationFilterShader)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                                  PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                                  PxPairFlags& pairFlags, const void* constantBlock, uint32_t constantBlockSize);
}  // namespace physx
