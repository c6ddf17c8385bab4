/*
 * Keeps the stored friction and bounciness values apart from the kit material made of them.
 * Setters change only the stored fields; ApplyToKitMaterial carries them over, limited to what the
 * kit takes. PostLoad creates the kit material when there is a kit and none exists yet, then
 * applies the values, so calling it again refreshes them. GetInstanceMaterial makes copies marked
 * with their collider's id.
 */
#include "Runtime/Physics/PhysicMaterial.h"
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(PhysicMaterial, 134, &ProduceNativeObject<PhysicMaterial>, nullptr, nullptr, nullptr)

namespace
{
// The kit takes friction >= 0 and restitution in 0..1; NaN from stored data becomes the lower bound.
float KitRestitution(float value)
{
    // The negated test also catches NaN: -1 and NaN give 0, while 1.5 gives 1 below.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

float KitFriction(float value)
{
    if (!(value >= 0.0f))
        return 0.0f;
    // Infinity passes the test above, so it is turned into 0 here.
    return std::isfinite(value) ? value : 0.0f;
}

physx::PxCombineMode KitCombineMode(int32_t value)
{
    // A stored mode outside the kit's four is read as the default average.
    return value >= 0 && value <= 3 ? physx::PxCombineMode(value) : physx::PxCombineMode::eAVERAGE;
}
}  // namespace

PhysicMaterial::PhysicMaterial(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

void PhysicMaterial::RestoreDefaults()
{
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (m_KitMaterial != nullptr)
        m_KitMaterial->release();
    // Cleared so that a second release does nothing and PostLoad creates a new one.
    m_KitMaterial = nullptr;
}

void PhysicMaterial::ReleaseBeforeDestroy()
{
    ReleaseKitMaterial();
    NamedObject::ReleaseBeforeDestroy();
}

void PhysicMaterial::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    physx::PxPhysics* physics = GetKitPhysics();
    if (m_KitMaterial == nullptr && physics != nullptr)
    {
        m_KitMaterial = physics->createMaterial(KitFriction(m_StaticFriction), KitFriction(m_DynamicFriction), KitRestitution(m_Bounciness));
        if (m_KitMaterial == nullptr)
            VELMO_LOG_ERROR_OBJECT("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.",
                                   GetInstanceID());
    }
    // The creation above takes no combine modes, so they arrive here, as do changed values when
    // the material already existed. Does nothing if creation failed.
    ApplyToKitMaterial(nullptr);
    // The kit's default material takes its values from the resolved default asset, so it is
    // updated along with it.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded(); manager != nullptr && manager->GetResolvedDefaultMaterial() == this)
        ApplyToKitMaterial(GetDefaultKitMaterial());
}

void PhysicMaterial::ApplyToKitMaterial(physx::PxMaterial* target) const
{
    if (target == nullptr)
        target = m_KitMaterial;
    if (target == nullptr)
        return;
    target->setDynamicFriction(KitFriction(m_DynamicFriction));
    target->setStaticFriction(KitFriction(m_StaticFriction));
    target->setRestitution(KitRestitution(m_Bounciness));
    target->setFrictionCombineMode(KitCombineMode(m_FrictionCombine));
    target->setRestitutionCombineMode(KitCombineMode(m_BounceCombine));
}

PhysicMaterial* PhysicMaterial::GetInstanceMaterial(PhysicMaterial* material, int32_t colliderInstanceID)
{
    // An asset has owner 0; without the test for id 0, a call with that id would hand out the
    // asset itself.
    if (material != nullptr && material->m_Owner == colliderInstanceID && colliderInstanceID != 0)
        return material;
    PhysicMaterial* copy =
        static_cast<PhysicMaterial*>(Object::Produce(GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    copy->RestoreDefaults();
    if (material == nullptr)
    {
        copy->SetObjectName("Default (Instance)");
    }
    else
    {
        core::string name(material->GetName());
        name += " (Instance)";
        copy->SetObjectName(name.c_str());
        copy->m_FrictionCombine = material->m_FrictionCombine;
        copy->m_BounceCombine = material->m_BounceCombine;
        copy->m_DynamicFriction = material->m_DynamicFriction;
        copy->m_StaticFriction = material->m_StaticFriction;
        copy->m_Bounciness = material->m_Bounciness;
    }
    // With this mark, passing the copy in again for the same collider returns it instead of making
    // another.
    copy->m_Owner = colliderInstanceID;
    // Comes last because it creates the kit material from the fields set above.
    copy->PostLoad(0);
    return copy;
}

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // The owner and the kit material are not stored, so a freshly loaded material belongs to no
    // collider.
    TransferField(transfer, "dynamicFriction", m_DynamicFriction);
    TransferField(transfer, "staticFriction", m_StaticFriction);
    TransferField(transfer, "bounciness", m_Bounciness);
    TransferField(transfer, "frictionCombine", m_FrictionCombine);
    TransferField(transfer, "bounceCombine", m_BounceCombine);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(PhysicMaterial)
