#include <cstring>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/Instantiation/CloneSet.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
// Scratch storage of one table: on the stack up to N entries, else temporary heap memory freed with the table.
template<class T, size_t N>
class ScratchTable
{
public:
    explicit ScratchTable(size_t count) : m_Heap(nullptr)
    {
        m_Data = m_Local;
        if (count > N)
            m_Data = m_Heap = static_cast<T*>(NewWithLabel(count * sizeof(T), kMemTempAlloc, alignof(T), __FILE__, __LINE__));
    }
    ~ScratchTable()
    {
        if (m_Heap != nullptr)
            FreeWithLabel(m_Heap, kMemTempAlloc);
    }
    ScratchTable(const ScratchTable&) = delete;
    ScratchTable& operator=(const ScratchTable&) = delete;
    T& operator[](size_t index) { return m_Data[index]; }
    T* Data() { return m_Data; }
    bool OnHeap() const { return m_Heap != nullptr; }

private:
    T m_Local[N];
    T* m_Heap;
    T* m_Data;
};

// Script behaviours produced in phase 1, bound to their sources' classes once the tree walk is over: binding makes a
// managed instance, whose constructor may destroy objects of the set.
struct PendingScript
{
    int32_t source;
    int32_t clone;
};

struct CloneSetBuilder
{
    CloneIdPairs& pairs;
    dynamic_array<PendingScript> scripts{kMemTempAlloc};
    // Identifiers taken at once for the objects of the copied nodes, handed out in the order they are made (as one by
    // one they would be); past the run, one at a time.
    int32_t nextInstanceID = 0;
    size_t instanceIDsLeft = 0;

    // A new object of the type, registered under the next identifier; null when the type yields none.
    Object* ProduceRegistered(const TypeRecord* type)
    {
        int32_t instanceID = 0;
        if (instanceIDsLeft != 0)
        {
            instanceID = nextInstanceID;
            nextInstanceID -= 2;
            --instanceIDsLeft;
        }
        return Object::Produce(type, instanceID, kMemBaseObject, ObjectCreationMode::RegistryLockHeld);
    }

    Object* ProduceEmptyClone(Object& source)
    {
        Object* clone = ProduceRegistered(source.GetTypeRecord());
        if (clone != nullptr && clone->Is<ZiviDozavadod>())
            scripts.push_back(PendingScript{source.GetInstanceID(), clone->GetInstanceID()});
        return clone;
    }

    Object* ClonePaired(Object& source)
    {
        Object* clone = ProduceEmptyClone(source);
        if (clone != nullptr)
            pairs.Add(source.GetInstanceID(), clone->GetInstanceID(), &source, clone);
        return clone;
    }

    // The game object of one new node, with an empty clone of each of the old one's components; the Transform's clone
    // goes where the old Transform was (at the front when the old game object did not list it). Never null.
    Transform* CloneNodeObjects(Transform& oldTransform)
    {
        Transform* newTransform = static_cast<Transform*>(ClonePaired(oldTransform));
        if (newTransform == nullptr)
        {
            // Every node needs a Transform: a class that yields none is copied as a plain one.
            newTransform = static_cast<Transform*>(ProduceRegistered(Transform::GetTypeRecordStatic()));
            pairs.Add(oldTransform.GetInstanceID(), newTransform->GetInstanceID(), &oldTransform, newTransform);
        }
        GameObject* newObject = static_cast<GameObject*>(ProduceRegistered(GameObject::GetTypeRecordStatic()));
        GameObject* oldObject = oldTransform.GetGameObject();
        if (newObject == nullptr)
        {
            newTransform->SetGameObjectInternal(nullptr);
            return newTransform;
        }
        GameObject::Container& components = newObject->GetComponentContainerInternal();
        g_GameObjectStructureChanges.Note();
        if (oldObject != nullptr)
        {
            pairs.Add(oldObject->GetInstanceID(), newObject->GetInstanceID(), oldObject, newObject);
            newObject->CopyStateFrom(*oldObject);
            const bool transformListed = oldObject->IndexOfComponent(&oldTransform) >= 0;
            components.reserve(oldObject->GetComponentCount() + (transformListed ? 0 : 1));
            if (!transformListed)
                components.push_back(ComponentEntryFor(newTransform));
            for (size_t i = 0; i < oldObject->GetComponentCount(); ++i)
            {
                Velmo::Component* oldComponent = oldObject->GetComponentAtIndex(i);
                if (oldComponent == nullptr)
                    continue;
                Velmo::Component* clone = oldComponent == &oldTransform
                                              ? newTransform
                                              : static_cast<Velmo::Component*>(ClonePaired(*oldComponent));
                // A class that cannot be produced leaves its component out of the copy.
                if (clone != nullptr)
                    components.push_back(ComponentEntryFor(clone));
            }
        }
        else
        {
            components.push_back(ComponentEntryFor(newTransform));
        }
        for (const ComponentEntry& entry : components)
            entry.component->SetGameObjectInternal(newObject);
        return newTransform;
    }

    // The registry's table is made ready for every object of the copied nodes at once (each node's game object and
    // components), rather than shrinking after earlier destructions and growing again as they register, and their
    // identifiers are taken in one step.
    void ReserveRegistrations(const TransformHierarchy& target, int32_t first, uint32_t count)
    {
        InstanceIdMap* map = GetInstanceIdMap();
        if (map == nullptr)
            return;
        size_t objects = 0;
        int32_t slot = first;
        for (uint32_t k = 0; k < count; ++k, slot = target.nextIndices[slot])
        {
            const GameObject* owner = target.transforms[slot]->GetGameObject();
            objects += owner != nullptr ? 1 + owner->GetComponentCount() : 2;
        }
        map->ReserveForNewIdentifiers(objects);
        nextInstanceID = AllocateInstanceIDRun(objects);
        instanceIDsLeft = objects;
    }

    // Copies the subtree's nodes into the parent's hierarchy (or a new one), then builds each new node's objects.
    // Null when the nodes could not be copied.
    Transform* CloneTransformSubtree(Transform& root, Transform* parent)
    {
        root.EnsureHierarchy();
        if (root.GetHierarchy() == nullptr)
            return nullptr;
        const uint32_t count = root.GetHierarchy()->subtreeSizes[root.GetNodeIndex()];
        const uint32_t tracking = TransformChangeDispatch::Get() != nullptr ? TransformChangeDispatch::Get()->HasChangedSystemMask() : 0u;

        TransformHierarchy* target = nullptr;
        int32_t first = 0;
        int32_t last = 0;
        if (parent != nullptr)
        {
            // Room first: growing the parent's hierarchy moves its nodes, which may be the source's own.
            parent->ReserveNodes(count);
            target = parent->GetHierarchy();
            if (target == nullptr ||
                !TransformHierarchy::CopySubtreeInto(*root.GetHierarchy(), root.GetNodeIndex(), *target, first, last, tracking, true))
                return nullptr;
        }
        else
        {
            target = TransformHierarchy::Create(count, kMemTransform);
            if (target == nullptr)
                return nullptr;
            TransformHierarchy::CopyNodesFrom(*root.GetHierarchy(), root.GetNodeIndex(), *target, tracking, true);
            last = static_cast<int32_t>(count) - 1;
        }
        const TransformHierarchy& source = *root.GetHierarchy();

        ScratchTable<Transform*, 249> sourceOfSlot(target->capacity);
        ScratchTable<int32_t, 499> slotOfSource(source.capacity);
        ReserveRegistrations(*target, first, count);
        int32_t slot = first;
        for (uint32_t k = 0; k < count; ++k, slot = target->nextIndices[slot])
        {
            Transform* oldTransform = target->transforms[slot];
            sourceOfSlot[slot] = oldTransform;
            slotOfSource[oldTransform->GetNodeIndex()] = slot;
            target->transforms[slot] = CloneNodeObjects(*oldTransform);
        }
        slot = first;
        for (uint32_t k = 0; k < count; ++k, slot = target->nextIndices[slot])
            target->parentIndices[slot] =
                k == 0 ? (parent != nullptr ? parent->GetNodeIndex() : -1)
                       : slotOfSource[source.parentIndices[sourceOfSlot[slot]->GetNodeIndex()]];
        TransformHierarchy::AdoptClonedTransforms(*target, sourceOfSlot.Data(), slotOfSource.Data(), first);

        Transform* newRoot = target->transforms[first];
        if (parent != nullptr)
        {
            const int32_t after = parent->FindLastDescendant();
            parent->GetChildrenInternal().push_back(newRoot);
            g_GameObjectStructureChanges.Note();
            TransformHierarchy::LinkRangeAfter(*target, after, first, last);
            TransformHierarchy::AddToAncestorSizes(*target, parent->GetNodeIndex(), static_cast<int32_t>(count));
        }
        if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
            dispatch->QueueHierarchy(*target);
        return newRoot;
    }
};
}  // namespace

Transform* TransformOfObject(Object& object)
{
    if (object.Is<Transform>())
        return static_cast<Transform*>(&object);
    GameObject* owner = nullptr;
    if (object.Is<GameObject>())
        owner = static_cast<GameObject*>(&object);
    else if (object.Is<Velmo::Component>())
        owner = static_cast<Velmo::Component&>(object).GetGameObject();
    return owner != nullptr ? static_cast<Transform*>(owner->GetTransformComponent()) : nullptr;
}

void ProduceCloneSet(Object& source, Transform* parent, CloneIdPairs& pairs)
{
    CloneSetBuilder builder{pairs};
    {
        RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
        if (Transform* root = TransformOfObject(source))
            builder.CloneTransformSubtree(*root, parent);
        else if (!source.Is<GameObject>() && !(source.Is<Velmo::Component>() &&
                                                static_cast<Velmo::Component&>(source).GetGameObject() != nullptr))
            builder.ClonePaired(source);
    }
    pairs.Sort();

    // A binding runs a managed constructor, which may destroy anything.
    if (!builder.scripts.empty())
        pairs.ForgetObjects();
    for (const PendingScript& script : builder.scripts)
    {
        ZiviDozavadod* clone = static_cast<ZiviDozavadod*>(PPtrBase::Resolve(script.clone));
        Object* original = PPtrBase::Resolve(script.source);
        // A constructor run by an earlier binding may have destroyed either side.
        if (clone != nullptr && original != nullptr && original->Is<ZiviDozavadod>())
            clone->CopyScriptFrom(static_cast<ZiviDozavadod&>(*original));
    }
}
