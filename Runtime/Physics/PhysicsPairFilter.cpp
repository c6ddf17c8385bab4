/*
 * Decides, from the filter data and attributes of two shapes, whether their pair is dropped and
 * which flags it gets. The tests that suppress run first, so flags are worked out only for pairs
 * that remain.
 */
#include "Runtime/Physics/PhysicsPairFilter.h"
#include "Runtime/Physics/PhysicsManager.h"

// Mode bits shifted right by two line up with the actor kinds: a dynamic body with
// kFilterContinuousDiscrete has word2 = 6, and 6 >> 2 = 1 meets a static actor's 1 but not a
// dynamic one's 2.
physx::PxFilterFlags PhysicsPairFilter(physx::PxFilterObjectAttributes attributesA, physx::PxFilterData dataA,
                                       physx::PxFilterObjectAttributes attributesB, physx::PxFilterData dataB,
                                       physx::PxPairFlags& pairFlags, const void*, uint32_t)
{
    // Cleared first, so a suppressed pair leaves with no flags.
    pairFlags = 0;
    if (((dataA.word2 | dataB.word2) & kCollisionsDisabledBit) != 0)
        return physx::eSUPPRESS;
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
    {
        // Either direction of the matrix may say ignore: the answer must not depend on the kit's pair order.
        const int layerA = int(dataA.word0 & 0xFF);
        const int layerB = int(dataB.word0 & 0xFF);
        if (manager->GetIgnoreLayerCollision(layerA, layerB) || (layerA < 32 && layerB < 32 && manager->GetIgnoreLayerCollision(layerB, layerA)) ||
            manager->IsPairIgnored(dataA, dataB))
            return physx::eSUPPRESS;
    }
    // The reports either side wants are merged: word0 = 0x0405 means layer 5 and report flags 4.
    pairFlags = ((dataA.word0 >> 8) & 0xFFFF) | ((dataB.word0 >> 8) & 0xFFFF);
    const bool trigger = ((attributesA | attributesB) & physx::kPxFilterObjectTrigger) != 0;
    pairFlags |= trigger ? (physx::eNOTIFY_TOUCH_FOUND | physx::eNOTIFY_TOUCH_LOST | physx::eDETECT_DISCRETE_CONTACT)
                         : (physx::eSOLVE_CONTACT | physx::eDETECT_DISCRETE_CONTACT);
    // One side's continuous mode bits meet the other side's actor kind.
    if ((((dataA.word2 >> 2) & dataB.word2) | ((dataB.word2 >> 2) & dataA.word2)) & 0x3FF3)
        pairFlags |= physx::eSOLVE_CONTACT | physx::eDETECT_CCD_CONTACT;
    return physx::eDEFAULT;
}
