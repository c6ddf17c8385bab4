// The repairs of a game object's component list after loading, and the merging and replacing of
// its Transform-kind components.
#include "Runtime/BaseClasses/GameObject.h"
#include <cstdarg>
#include <utility>
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"

namespace
{
// The attribute lets the compiler check the arguments against the format: the format is parameter
// 2 and its values start at parameter 3.
void LogErrorForObject(int32_t instanceID, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogErrorForObject(int32_t instanceID, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const core::string text = VFormatString(format, args);
    va_end(args);
    VELMO_LOG_ERROR_OBJECT(text.c_str(), instanceID);
}

}  // namespace

void GameObject::ReplaceTransform(Velmo::Component* newTransform)
{
    g_GameObjectStructureChanges.Note();
    if (newTransform == nullptr)
        return;
    Velmo::Component* old = nullptr;
    // Only position 0 is looked at; a Transform-kind component further back is not replaced, and
    // the new one is then simply added in front.
    if (!m_Components.empty() && m_Components[0].component != nullptr &&
        m_Components[0].component->IsDerivedFrom(TransformKindType()))
        old = m_Components[0].component;
    if (old == nullptr)
    {
        AddComponentAtFront(newTransform);
        return;
    }
    // Runs while the old transform still exists and is still listed, since the hook needs both.
    if (GetGameObjectHierarchyHooks().takeOverPlace != nullptr)
        GetGameObjectHierarchyHooks().takeOverPlace(*newTransform, *old, true);
    // Overwrites the entry in place, so the old transform leaves the list without the
    // OnDidRemoveComponent message that RemoveComponentAtIndex sends.
    m_Components[0] = ComponentEntryFor(newTransform);
    FinishComponentAddition(newTransform);
    // Detached before deletion, so that the old transform no longer refers to this game object
    // while it is destroyed.
    old->SetGameObjectInternal(nullptr);
    DeleteObjectNow(old);
}

bool GameObject::EnsureSingleTransform(bool preferLaterKind, bool allowOnAssets)
{
    g_GameObjectStructureChanges.Note();
    // The count is taken before repair: 0 found gives false even though one was added, and 3 found
    // gives false even though they were merged.
    return MergeTransforms(preferLaterKind, allowOnAssets) == 1;
}

// Returns the number of Transform-kind components met. The first becomes the keeper and each later
// one is merged with it. For a list of Transform A, RectTransform B, Transform C with
// preferLaterKind false, B replaces A as keeper, then C is merged into B, and the result is 3.
int GameObject::MergeTransforms(bool preferLaterKind, bool allowOnAssets)
{
    const TypeRecord* transformType = TransformKindType();
    Velmo::Component* keeper = nullptr;
    int found = 0;
    bool kindChanged = false;
    for (size_t i = 0; i < m_Components.size();)
    {
        Velmo::Component* candidate = m_Components[i].component;
        if (candidate == nullptr || !candidate->GetTypeRecord()->IsDerivedFrom(transformType))
        {
            ++i;
            continue;
        }
        ++found;
        if (keeper == nullptr)
        {
            keeper = candidate;
            ++i;
            continue;
        }
        // Stops at the second one, so the result is 2 with nothing merged or moved;
        // CheckConsistency uses that count to report the asset.
        if (IsPersistent() && !allowOnAssets)
            return found;

        Velmo::Component* merged = candidate;
        bool copyPose = false;
        // Only the first difference in kind can change the keeper and asks for the pose to be
        // copied; later extras are merged into whichever was kept.
        if (!kindChanged && candidate->GetTypeRecord()->runtimeTypeIndex != keeper->GetTypeRecord()->runtimeTypeIndex)
        {
            kindChanged = true;
            copyPose = true;
            // A rect transform that is already the keeper stays unless the later kind is
            // preferred; a keeper of another kind gives way to the candidate.
            if (!keeper->GetTypeRecord()->IsDerivedFrom(RectTransformKindType()) || preferLaterKind)
                std::swap(merged, keeper);
        }
        // Either the candidate's entry or an earlier one goes; both leave the next unvisited entry at i.
        MergeTransformInto(*keeper, *merged, copyPose);
    }

    if (keeper == nullptr)
    {
        LogErrorForObject(GetInstanceID(), "Transform component could not be found on game object. Adding one!");
        keeper = AddComponentDirect(*this, transformType);
    }
    const int keeperIndex = IndexOfComponent(keeper);
    if (keeperIndex > 0)
    {
        // The entry is copied before the erase, which shifts the later ones. A transform that was
        // just appended at index 2 of three entries ends up at 0, and the others keep their order.
        const ComponentEntry entry = m_Components[keeperIndex];
        m_Components.erase(m_Components.begin() + keeperIndex);
        m_Components.insert(m_Components.begin(), entry);
    }
    return found;
}

void GameObject::MergeTransformInto(Velmo::Component& keeper, Velmo::Component& merged, bool copyPose)
{
    g_GameObjectStructureChanges.Note();
    // An active object is switched off for the exchange and on again afterwards, so its components
    // get a matching deactivation and wake-up. An inactive object keeps its own switch untouched.
    const bool wasActive = ComputeActiveInHierarchy();
    if (wasActive)
        Deactivate(0);
    if (GetGameObjectHierarchyHooks().takeOverPlace != nullptr)
        GetGameObjectHierarchyHooks().takeOverPlace(keeper, merged, copyPose);
    const int index = IndexOfComponent(&merged);
    // Takes the component off the list, with its message, before it is deleted, so that no entry
    // is left pointing at freed memory.
    if (index >= 0)
        RemoveComponentAtIndex(static_cast<size_t>(index));
    DeleteObjectNow(&merged);
    if (wasActive)
        Activate();
}

void GameObject::CheckConsistency()
{
    // Repairs may change the component list.
    g_GameObjectStructureChanges.Note();
    const char* componentClass = nullptr;
    // Repeated entries of one component (two empty entries count as the same).
    for (size_t i = 0; i < m_Components.size(); ++i)
        for (size_t j = i + 1; j < m_Components.size();)
        {
            // The earliest entry is kept and the later ones go: A, null, A, null becomes A, null,
            // and the next pass removes the null.
            if (m_Components[j].component != m_Components[i].component)
            {
                ++j;
                continue;
            }
            componentClass = m_Components[j].component != nullptr ? m_Components[j].component->GetTypeRecord()->className : "null";
            LogErrorForObject(GetInstanceID(), "Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                              "GameObject", m_Name.c_str(), componentClass);
            m_Components.erase(m_Components.begin() + j);
        }

    for (size_t i = 0; i < m_Components.size();)
    {
        Velmo::Component* component = m_Components[i].component;
        if (component == nullptr || !IsInstanceIDAvailable(component->GetInstanceID()))
        {
            LogErrorForObject(GetInstanceID(), "Component could not be loaded when loading game object. Cleaning up!");
            m_Components.erase(m_Components.begin() + i);
            continue;
        }
        // Rebuilds the type index from the component itself, because lookups by type read the
        // index and the list may have been filled directly.
        m_Components[i] = ComponentEntryFor(component);
        ++i;
    }

    for (size_t i = 0; i < m_Components.size();)
    {
        Velmo::Component* component = m_Components[i].component;
        // Needs the pass above, which removed the null entries; the pointer is used here without a
        // check.
        if (component->GetGameObject() == nullptr)
        {
            LogErrorForObject(GetInstanceID(), "Component (%s) has a broken GameObject reference. Fixing!", component->GetTypeRecord()->className);
            component->SetGameObjectInternal(this);
        }
        else if (component->GetGameObject() != this)
        {
            LogErrorForObject(GetInstanceID(), "Failed to load component (%s)! Removing it!", component->GetTypeRecord()->className);
            component->ApplyHideFlags(61);
            // The component names another game object as its owner, so only the entry here goes
            // and the component is not deleted.
            m_Components.erase(m_Components.begin() + i);
            continue;
        }
        ++i;
    }

    // Runs last, on entries that are unique, loaded and owned by this object. The arguments keep a
    // rect transform over a plain one and leave assets unmerged.
    if (MergeTransforms(false, false) >= 2)
    {
        if (IsPersistent())
            LogErrorForObject(GetInstanceID(), "Prefab has multiple Transform components! Removing them automatically would not be safe.");
        else
            LogErrorForObject(GetInstanceID(), "GameObject has multiple Transform components! Merged into single one.");
    }
}

Velmo::Component* AddComponentDirect(GameObject& gameObject, const TypeRecord* type)
{
    Object* made = Object::Produce(type, 0, kMemBaseObject, ObjectCreationMode::Register);
    if (made == nullptr)
        return nullptr;
    if (!made->IsDerivedFrom(Velmo::Component::GetTypeRecordStatic()))
    {
        LogErrorForObject(gameObject.GetInstanceID(), "Can't add component because '%s' is not derived from Component.", type->className);
        // The object was already produced and has no owner yet, so it is deleted here rather than
        // left behind.
        DeleteObjectNow(made);
        return nullptr;
    }
    Velmo::Component* component = static_cast<Velmo::Component*>(made);
    // This already runs PostLoad with 8 or 0, before the defaults are restored; the call with 4
    // below is a second one, made once they are in place.
    gameObject.AddComponentInternal(component);
    component->RestoreDefaults();
    component->RestoreContextDefaults();
    component->PostLoad(4);
    return component;
}
