// A kit material: friction, restitution and how two touching shapes combine them.
#pragma once
#include <cstdint>

namespace physx
{
enum class PxCombineMode : int32_t
{
    eAVERAGE = 0,
    eMIN = 1,
    eMULTIPLY = 2,
    eMAX = 3,
};

class PxMaterial
{
public:
    // Negative friction and restitution outside 0..1 are refused with an invalid-parameter report.
    void setStaticFriction(float value);
    void setDynamicFriction(float value);
    void setRestitution(float value);
    void setFrictionCombineMode(PxCombineMode mode) { m_FrictionCombine = mode; }
    void setRestitutionCombineMode(PxCombineMode mode) { m_RestitutionCombine = mode; }
    float getStaticFriction() const { return m_StaticFriction; }
    float getDynamicFriction() const { return m_DynamicFriction; }
    float getRestitution() const { return m_Restitution; }
    PxCombineMode getFrictionCombineMode() const { return m_FrictionCombine; }
    PxCombineMode getRestitutionCombineMode() const { return m_RestitutionCombine; }
    void release();

private:
    friend class PxPhysics;
    PxMaterial(class PxPhysics& owner, float staticFriction, float dynamicFriction, float restitution)
        : m_Owner(&owner), m_StaticFriction(staticFriction), m_DynamicFriction(dynamicFriction), m_Restitution(restitution)
    {
    }
    PxPhysics* m_Owner;
    float m_StaticFriction;
    float m_DynamicFriction;
    float m_Restitution;
    PxCombineMode m_FrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode m_RestitutionCombine = PxCombineMode::eAVERAGE;
};

// The combined value of a touching pair: the higher-numbered mode of the two wins.
float PxCombineMaterialValues(float a, PxCombineMode modeA, float b, PxCombineMode modeB);
}  // namespace physx
