/*
 * Keeps a group's fade and raycast settings and tells the subtree when they change. A setter or a
 * hierarchy message leads to NotifyGroupChanged, which broadcasts from the group's transform
 * downwards. Canvas renderers answer by marking their group alpha and pull the new value later
 * through GetInheritedGroupAlpha. The broadcast carries no value, so a field must be stored before
 * it is sent.
 */
#include "Runtime/UI/CanvasGroup.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/UI/CanvasMessages.h"

VELMO_DEFINE_NATIVE_CLASS(UI::CanvasGroup, 225, &ProduceNativeObject<UI::CanvasGroup>, &UI::CanvasGroup::InitializeClass, nullptr, nullptr)

namespace UI
{
namespace
{
// NaN is tested first because std::clamp would hand it back unchanged: NaN gives 0, -0.5 gives 0
// and 1.7 gives 1.
float ClampAlpha(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
}  // namespace

CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Alpha(1.0f), m_Interactable(true), m_BlocksRaycasts(true), m_IgnoreParentGroups(false)
{
}

template<class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    TransferField(transfer, "m_Alpha", m_Alpha);
    TransferField(transfer, "m_Interactable", m_Interactable);
    TransferField(transfer, "m_BlocksRaycasts", m_BlocksRaycasts);
    TransferField(transfer, "m_IgnoreParentGroups", m_IgnoreParentGroups);
    // Align comes after the three bools so that data following them starts on an aligned position.
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(CanvasGroup)

void CanvasGroup::InitializeClass()
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    table.RegisterHandler(GetTypeRecordStatic(), kOnTransformParentChanged, &OnParentOrChildrenChanged, nullptr);
    table.RegisterHandler(GetTypeRecordStatic(), kOnTransformChildrenChanged, &OnParentOrChildrenChanged, nullptr);
}

void CanvasGroup::PostLoad(int mode)
{
    Behaviour::PostLoad(mode);
    // A mode with both bits set, such as 5, stays silent; 1 or 4 alone still broadcasts.
    if ((mode & (1 | 4)) != (1 | 4))
        NotifyGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // A stored NaN would multiply every alpha below into NaN.
    m_Alpha = ClampAlpha(m_Alpha);
}

void CanvasGroup::SetAlpha(float value)
{
    if (value == m_Alpha)
        return;
    m_Alpha = ClampAlpha(value);
    // A disabled group stores the value quietly, as the walk below skips it anyway;
    // EnterUpdateLists sends its own broadcast.
    if (GetEnabled())
        NotifyGroupChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool flag)
{
    if (flag == m_BlocksRaycasts)
        return;
    m_BlocksRaycasts = flag;
    if (GetEnabled())
        NotifyGroupChanged();
}

void CanvasGroup::NotifyGroupChanged()
{
    GameObject* go = GetGameObject();
    if (go == nullptr || !go->ComputeActiveInHierarchy())
        return;
    if (Transform* t = static_cast<Transform*>(go->GetTransformComponent()))
        t->SendMessageToSubtree(kOnCanvasGroupChanged);
}

void CanvasGroup::OnParentOrChildrenChanged(Object* receiver, int, MessageData&)
{
    CanvasGroup& group = *static_cast<CanvasGroup*>(receiver);
    if (group.GetEnabled())
        group.NotifyGroupChanged();
}

// With 0.5 on start, 0.8 on its parent and a base of 0.5 the result is 0.2. If the parent's group
// ignores its parents, the walk ends there with 0.4 and base is left out. With a null stop the
// walk can run up to the root.
float CanvasGroup::GetInheritedGroupAlpha(Transform* start, Transform* stop, float base)
{
    float alpha = 1.0f;
    for (Transform* t = start; t != nullptr && t != stop; t = t->GetParent())
    {
        GameObject* go = t->GetGameObject();
        CanvasGroup* group = go != nullptr ? go->FindComponent<CanvasGroup>() : nullptr;
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->m_Alpha;
        if (group->m_IgnoreParentGroups)
            return alpha;
    }
    return alpha * base;
}
}  // namespace UI
