#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/Serialize/TransferField.h"

// Abstract: the concrete behaviours make the instances. The class's set-up makes the update
// managers and its clean-up frees them.
VELMO_DEFINE_NATIVE_CLASS(Behaviour, 8, &ProduceNothing, &CreateBehaviourManagers, nullptr, &DestroyBehaviourManagers)

Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode), m_Enabled(1), m_IsInUpdateLists(0)
{
}

void Behaviour::PostLoad(int mode)
{
    Velmo::Component::PostLoad(mode);
    GameObject* gameObject = GetGameObject();
    UpdateListMembership(gameObject != nullptr && gameObject->ComputeActiveInHierarchy());
}

void Behaviour::OnDeactivated(int)
{
    if (m_IsInUpdateLists == 0)
        return;
    m_IsInUpdateLists = 0;
    g_GameObjectStructureChanges.Note();
    LeaveUpdateLists();
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    GameObject* gameObject = GetGameObject();
    UpdateListMembership(gameObject != nullptr && gameObject->ComputeActiveInHierarchy());
}

void Behaviour::UpdateListMembership(bool activeInHierarchy)
{
    if (activeInHierarchy && m_Enabled != 0 && m_IsInUpdateLists == 0)
    {
        m_IsInUpdateLists = 1;
        g_GameObjectStructureChanges.Note();
        EnterUpdateLists();
    }
    else if ((!activeInHierarchy || m_Enabled == 0) && m_IsInUpdateLists != 0)
    {
        m_IsInUpdateLists = 0;
        g_GameObjectStructureChanges.Note();
        LeaveUpdateLists();
    }
}

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    TransferField(transfer, "m_Enabled", m_Enabled, 0x101);
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Behaviour)
