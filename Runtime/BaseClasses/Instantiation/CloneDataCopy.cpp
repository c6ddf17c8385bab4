/*
 * Fills the empty clones of one instantiation with their sources' data, then names and wakes them.
 * CloneObjectCore has the set produced and paired, passes object data through a memory stream into
 * each clone and redirects the clone's references through the sorted pairs. Its caller hands the
 * result and the same pairs on to PostLoadClones. Script constructors and wake-up code can destroy
 * objects on the way, so identifiers are kept across those steps and looked up again.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiation/CloneSet.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
enum : uint32_t
{
    kCloneWriteFlags = kTransferSkipOwnerBoundFields,
    kCloneReadFlags = kTransferReadingClone | kTransferSkipOwnerBoundFields | kTransferCloning,
    kCloneRemapFlags = kTransferSkipOwnerBoundFields | kTransferCloning,
};

// Their state was copied with the nodes.
bool IsCopiedWithTheTree(const Object& object)
{
    // The comparison is exact, so a RectTransform, which has a type record of its own, still goes
    // through the stream.
    const TypeRecord* type = object.GetTypeRecord();
    return type == GameObject::GetTypeRecordStatic() || type == Transform::GetTypeRecordStatic();
}
}  // namespace

Object* CloneObjectCore(Object& source, Transform* parent, CloneIdPairs& pairs)
{
    // Read before production, because a script constructor run there may destroy the source.
    const int32_t sourceID = source.GetInstanceID();
    ProduceCloneSet(source, parent, pairs);

    BlockMemoryCacheWriter stream(kMemTempAlloc);
    RemapFunctorTempRemapTable table(pairs.Pairs().data(), pairs.Size());
    ReferenceRemapTransfer remap(kCloneRemapFlags, true);
    remap.SetFunctor(&table);
    for (size_t i = 0; i < pairs.Size(); ++i)
    {
        // Either side may be gone: a constructor run while the clones were bound may have destroyed it.
        const CloneIdPairs::Objects objects = pairs.Resolve(i);
        Object* original = objects.source;
        if (original == nullptr || IsCopiedWithTheTree(*original))
            continue;
        Object* clone = objects.clone;
        if (clone == nullptr)
            continue;
        // The stream is reused, and the read below covers only this write's size. On a negative
        // size the clone keeps its freshly produced state and still reaches PostLoadClones.
        const int64_t size = WriteObjectToCache(*original, stream, kCloneWriteFlags);
        if (size < 0)
            continue;
        MemoryCacherReadBlocks blocks(stream.GetBlocks(), static_cast<uint64_t>(size), BlockMemoryCacheWriter::kBlockSize);
        ReadObjectFromCache(*clone, blocks, 0, static_cast<uint64_t>(size), kCloneReadFlags, clone->GetMemoryLabel());
        // Must follow the read, which fills the clone with its source's identifiers: given the
        // pair 120 and -40, a reference to 120 becomes -40.
        clone->VirtualTransfer(remap);
    }
    return PPtrBase::Resolve(pairs.CloneOf(sourceID));
}

void NameClone(Object& clone)
{
    Object* named = &clone;
    if (clone.Is<Velmo::Component>() && static_cast<Velmo::Component&>(clone).GetGameObject() != nullptr)
        named = static_cast<Velmo::Component&>(clone).GetGameObject();
    core::string name(named->GetObjectName());
    name += "(Clone)";
    named->SetObjectName(name.c_str());
}

void PostLoadClones(Object*& result, const CloneIdPairs& pairs)
{
    // A woken clone may destroy the result, or replace a Transform result with another kind: keep identifiers.
    const int32_t resultID = result != nullptr ? result->GetInstanceID() : 0;
    const bool resultIsTransform = result != nullptr && result->Is<Transform>();
    const int32_t ownerID = resultIsTransform ? static_cast<Transform*>(result)->GetGameObjectInstanceID() : 0;
    dynamic_array<Object*> clones(kMemTempAlloc);
    clones.resize_uninitialized(pairs.Size());
    for (size_t i = 0; i < pairs.Size(); ++i)
    {
        Object* clone = pairs.ObjectsKnown() ? pairs.ObjectsAt(i).clone : PPtrBase::Resolve(pairs[i].clone);
        if (clone != nullptr)
            clone->ApplyHideFlags(0);
        // Written even when null, since the array was sized without initialising it.
        clones[i] = clone;
    }
    PostLoadQueue queue(kMemTempAlloc);
    queue.AddAll(clones.data(), clones.size());
    // Every clone found above is registered and alive.
    queue.CheckConsistencyAndPostLoad(4, false, true);
    result = PPtrBase::Resolve(resultID);
    // A replaced Transform cannot be found by its old identifier, but its owner can; with the
    // owner gone, the plain lookup above stands.
    if (resultIsTransform)
    {
        Object* owner = PPtrBase::Resolve(ownerID);
        if (owner != nullptr && owner->Is<GameObject>())
            result = static_cast<GameObject*>(owner)->GetTransformComponent();
    }
}
