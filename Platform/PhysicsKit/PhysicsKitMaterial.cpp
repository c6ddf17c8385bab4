/*
 * Guards the ranges of a material's values and mixes those of two touching materials. A refused
 * setter reports and leaves the old value in place.
 */
#include "Platform/PhysicsKit/PhysicsKitMaterial.h"
#include <algorithm>
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"

namespace physx
{
void PxMaterial::setStaticFriction(float value)
{
    // The negated comparison also refuses NaN, which fails every ordering test.
    if (!(value >= 0.0f))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxMaterial::setStaticFriction: invalid float");
        return;
    }
    m_StaticFriction = value;
}

void PxMaterial::setDynamicFriction(float value)
{
    if (!(value >= 0.0f))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxMaterial::setDynamicFriction: invalid float");
        return;
    }
    m_DynamicFriction = value;
}

void PxMaterial::setRestitution(float value)
{
    if (!(value >= 0.0f && value <= 1.0f))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxMaterial::setRestitution: Invalid value %f", double(value));
        return;
    }
    m_Restitution = value;
}

void PxMaterial::release()
{
    // The owner takes the material off its list and deletes it, so the pointer is dead after this
    // call.
    m_Owner->releaseMaterial(*this);
}

float PxCombineMaterialValues(float a, PxCombineMode modeA, float b, PxCombineMode modeB)
{
    // The enum's numbers serve as priorities: eAVERAGE against eMULTIPLY picks eMULTIPLY, so 0.5
    // and 0.4 give 0.2 and not 0.45.
    switch (std::max(modeA, modeB))
    {
        case PxCombineMode::eMIN: return std::min(a, b);
        case PxCombineMode::eMULTIPLY: return a * b;
        case PxCombineMode::eMAX: return std::max(a, b);
        case PxCombineMode::eAVERAGE: break;
    }
    return 0.5f * (a + b);
}
}  // namespace physx
