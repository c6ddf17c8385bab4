// PhysicMaterial: the asset of friction and bounciness colliders give their kit shapes. It owns one kit material;
// a collider whose script reads its material gets a copy of its own (an "instance").
#pragma once
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Serialize/ObjectTransfer.h"

namespace physx
{
class PxMaterial;
}

class PhysicMaterial : public NamedObject
{
    VELMO_NATIVE_CLASS(PhysicMaterial)
public:
    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    void RestoreDefaults() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    // The values into target, or into the own kit material when target is null.
    void ApplyToKitMaterial(physx::PxMaterial* target) const;
    // Releases the kit material (a scene rebuild or shutdown); PostLoad makes it again.
    void ReleaseKitMaterial();

    // The collider's own copy: a new "Default (Instance)" without a material, a new "<name> (Instance)" for a
    // material made for another collider (or an asset), else the material itself.
    static PhysicMaterial* GetInstanceMaterial(PhysicMaterial* material, int32_t colliderInstanceID);

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    int32_t GetFrictionCombine() const { return m_FrictionCombine; }
    int32_t GetBounceCombine() const { return m_BounceCombine; }
    int32_t GetOwner() const { return m_Owner; }
    physx::PxMaterial* GetKitMaterial() const { return m_KitMaterial; }
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    void SetBounciness(float value) { m_Bounciness = value; }
    void SetFrictionCombine(int32_t value) { m_FrictionCombine = value; }
    void SetBounceCombine(int32_t value) { m_BounceCombine = value; }

private:
    int32_t m_FrictionCombine = 0;
    int32_t m_BounceCombine = 0;
    float m_DynamicFriction = 0.6f;
    float m_StaticFriction = 0.6f;
    float m_Bounciness = 0.0f;
    physx::PxMaterial* m_KitMaterial = nullptr;
    int32_t m_Owner = 0;
};
