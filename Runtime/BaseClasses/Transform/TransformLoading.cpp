// Transform serialization and what follows loading: the transfer routine, PostLoad, the repairs of
// CheckConsistency and the link repair that keeps tree walks over loaded data finite.
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/ObjectPointerTransfer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    if constexpr (TransferFunction::kIsWriting)
        CopyNodeToSerialized();  // the live pose, not the loaded one
    TransferQuaternion(transfer, "m_LocalRotation", m_LocalRotation);
    TransferVector3(transfer, "m_LocalPosition", m_LocalPosition);
    TransferVector3(transfer, "m_LocalScale", m_LocalScale);
    if (transfer.SkipsOwnerBoundFields())
        return;
    TransferObjectPointerArray(transfer, "m_Children", m_Children, kTransferMetaCollectReferences | 0x1, TransformKindType());
    transfer.Align();
    TransferObjectPointer(transfer, "m_Father", m_Father, 0x1, TransformKindType());
    if constexpr (TransferFunction::kIsReading)
        g_GameObjectStructureChanges.Note();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Transform)

void Transform::PostLoad(int mode)
{
    Velmo::Component::PostLoad(mode);
    if (m_Hierarchy == nullptr)
        RebuildHierarchy();
    if (mode == 0 && m_Hierarchy != nullptr)
        SetLocalTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    // A woken root joins a scene: the one being integrated, else the active one (assets join none).
    // A transform without a game object (dropped by its check) is no scene root.
    if (m_Father == nullptr && !m_RootLink.IsLinked() && !TransformIsPersistent(*this) && GetGameObject() != nullptr)
        AddTransformToSceneRoots(*this, nullptr);
}

namespace
{
// Takes a transform out of a loaded tree: its children move up to its father (or become roots), and it is left
// without father or children.
void LeaveLoadedTree(Transform& transform)
{
    g_GameObjectStructureChanges.Note();
    Transform* father = transform.GetParent();
    for (Transform* child : transform.GetChildrenInternal())
        if (child != nullptr && child->GetParent() == &transform)
        {
            child->SetParentInternal(father);
            if (father != nullptr && father->FindChildEntry(child) == father->GetChildrenInternal().end())
                father->GetChildrenInternal().push_back(child);
        }
    transform.GetChildrenInternal().clear_elements();
    if (father != nullptr)
    {
        Transform** entry = father->FindChildEntry(&transform);
        if (entry != father->GetChildrenInternal().end())
            father->GetChildrenInternal().erase(entry);
        transform.SetParentInternal(nullptr);
    }
}

float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
}  // namespace

void Transform::CheckConsistency()
{
    // A game object whose component list lost this transform was given a new one at its own check: attaching this one
    // as well would leave the object with two transforms, and destroying it would free a child its father still lists.
    // This one leaves the object and the tree instead; its children move up to its father. Repairs may change the
    // child lists.
    g_GameObjectStructureChanges.Note();
    GameObject* go = GetGameObject();
    Velmo::Component* other = go != nullptr && go->IndexOfComponent(this) < 0 ? go->GetTransformComponent() : nullptr;
    if (other != nullptr && other != this)
    {
        VELMO_LOG_ERROR_OBJECT("CheckConsistency: the game object already has a Transform; this one is dropped from its hierarchy", GetInstanceID());
        LeaveLoadedTree(*this);
        SetGameObjectInternal(nullptr);
        return;
    }
    Velmo::Component::CheckConsistency();
    Quaternionf& q = m_LocalRotation;
    q = Quaternionf(Finite(q.x), Finite(q.y), Finite(q.z), Finite(q.w));
    m_LocalPosition = Vector3f(Finite(m_LocalPosition.x), Finite(m_LocalPosition.y), Finite(m_LocalPosition.z));
    m_LocalScale = Vector3f(Finite(m_LocalScale.x), Finite(m_LocalScale.y), Finite(m_LocalScale.z));
    // In double: the squares of large finite components must not overflow to an infinite length.
    const double length = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (length >= 1e-5)
        q = Quaternionf(float(q.x / length), float(q.y / length), float(q.z / length), float(q.w / length));
    else
        q = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);

    if (m_Father != nullptr && m_Father->FindChildEntry(this) == m_Father->m_Children.end())
        m_Father->m_Children.push_back(this);
    RepairChildList();
}

void Transform::RepairChildList()
{
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            VELMO_LOG_ERROR_OBJECT("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            m_Children.erase(m_Children.begin() + i);
            VELMO_LOG_ERROR_OBJECT("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        ++i;
    }
    // Repeated entries: found by sorting a copy, so wide lists stay cheap; removed in list order.
    if (m_Children.size() < 2)
        return;
    dynamic_array<Transform*> sorted(m_Children);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        return;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        bool removed = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
            else
                ++j;
        }
        if (removed)
            VELMO_LOG_ERROR_OBJECT("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                                   child->GetInstanceID());
    }
}

void Transform::RepairLoadedLinks()
{
    g_GameObjectStructureChanges.Note();
    // A loop in the father chain (A's father B, B's father A) would make every walk to the root
    // endless: find it with two cursors and cut it where they meet.
    for (;;)
    {
        Transform* slow = this;
        Transform* fast = this;
        bool loop = false;
        while (fast != nullptr && fast->m_Father != nullptr)
        {
            slow = slow->m_Father;
            fast = fast->m_Father->m_Father;
            if (slow == fast)
            {
                loop = true;
                break;
            }
        }
        if (!loop)
            break;
        Transform* father = slow->m_Father;
        Transform** entry = father->FindChildEntry(slow);
        if (entry != father->m_Children.end())
            father->m_Children.erase(entry);
        slow->m_Father = nullptr;
        VELMO_LOG_ERROR_OBJECT("Transform parent chain loops back on itself; the loop was cut at this transform.", slow->GetInstanceID());
    }
    // Every child list, from the root down without recursion, names only children that name it
    // back: the links then form a tree.
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(root);
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        t->RepairChildList();
        for (Transform* child : t->m_Children)
            pending.push_back(child);
    }
}
