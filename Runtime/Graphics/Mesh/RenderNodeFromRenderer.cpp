// The materials of a render record, the part of it every renderer writes, and a record appended on the
// main thread.
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Sets the node's material count and takes room for that many entries from the scratch. The
// entries are not filled here, so the caller must write each one before anything reads it. Without
// materials the result is null and the callers' loops do not run.
RenderNodeMaterial* AllocateEntries(RenderNodeScratch& scratch, RenderNode& node, Renderer& renderer)
{
    node.materialCount = renderer.GetMaterialCount();
    node.materials = nullptr;
    if (node.materialCount < 1)
        return nullptr;
    node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial) * size_t(node.materialCount)));
    return node.materials;
}

void SetEntry(RenderNodeMaterial& entry, Material* material, SharedMaterialData* shared, int32_t customQueue)
{
    entry.sharedData = shared;
    entry.material = material;
    entry.customRenderQueue = customQueue;
}

// A loaded material only: the registry's map, which the main thread does not change while jobs run.
Material* FindLoadedMaterial(int32_t instanceID)
{
    // No map, an unknown identifier and an object that is not a material all end as null.
    const InstanceIdMap* map = GetInstanceIdMap();
    Object* object = map != nullptr ? map->Find(instanceID) : nullptr;
    return dynamic_cast<Material*>(object);
}
}  // namespace

void RenderNode::CollectMaterials(Renderer& renderer, RenderNodeScratch& scratch, RenderNode& node)
{
    RenderNodeMaterial* entries = AllocateEntries(scratch, node, renderer);
    for (int32_t i = 0; i < node.materialCount; ++i)
    {
        Material* material = dynamic_cast<Material*>(PPtrBase::Resolve(renderer.GetMaterialInstanceID(i)));
        if (material != nullptr)
        {
            SetEntry(entries[i], material, material->AcquireSharedData(), material->GetCustomRenderQueue());
            continue;
        }
        // An empty or unresolved slot draws with the default material and queue -1. The entry is
        // written even if there is no default, so entry i stays the one for material slot i.
        Material* fallback = GetDefaultMaterial();
        SetEntry(entries[i], fallback, fallback != nullptr ? fallback->AcquireSharedData() : nullptr, -1);
    }
}

// All or nothing, unlike CollectMaterials: only an identifier of 0 gets the default material,
// while a set identifier that is not found fails the whole node instead of being replaced.
bool RenderNode::CollectMaterialsStrict(Renderer& renderer, RenderNodeScratch& scratch, RenderNode& node)
{
    RenderNodeMaterial* entries = AllocateEntries(scratch, node, renderer);
    for (int32_t i = 0; i < node.materialCount; ++i)
    {
        const int32_t id = renderer.GetMaterialInstanceID(i);
        Material* material = id != 0 ? FindLoadedMaterial(id) : PeekDefaultMaterial();
        SharedMaterialData* shared = material != nullptr ? material->AcquireSharedDataIfReady() : nullptr;
        if (shared == nullptr)
        {
            // Not loaded or not built: the main thread must do it. Nothing of this node stays referenced.
            node.materialCount = i;
            // The count was cut to i first because entries from i on were never written. With
            // three materials and the second not ready, only entry 0 is released.
            node.ReleaseMaterials();
            return false;
        }
        SetEntry(entries[i], material, shared, id != 0 ? material->GetCustomRenderQueue() : -1);
    }
    return true;
}

bool Renderer::WriteBaseRenderNode(RenderNode& node, const RenderNodeRequest& request, int sortingEntry)
{
    // Starts from a default record, so no field keeps a value from an earlier use of the slot.
    node = RenderNode();
    node.localToWorld = GetWorldMatrix();
    node.transformType = int32_t(GetTransformType());
    node.worldBounds = GetWorldAABB();
    node.layer = int32_t(GetLayer());
    node.sortingKey = GetSortingKey();
    node.lodFade = request.lodFade;
    node.instanceID = GetInstanceID();
    node.renderer = this;
    node.sortingEntry = sortingEntry;
    node.visibleOrder = request.visibleOrder;
    if (!request.strictMaterials)
    {
        RenderNode::CollectMaterials(*this, *request.scratch, node);
        return true;
    }
    return RenderNode::CollectMaterialsStrict(*this, *request.scratch, node);
}

int Renderer::AppendRenderNode(RenderNodeQueue& queue)
{
    const size_t first = queue.nodes.size();
    // Room for the most records the renderer may write is made first and the surplus cut off
    // afterwards. With 5 nodes queued and 2 sorting entries the queue grows to 7; a last index of
    // 5 leaves 6 nodes and answers 5, a negative one goes back to 5 nodes and answers -1.
    queue.nodes.resize_initialized(first + size_t(GetSortingEntryCount()), RenderNode());
    RenderNodeRequest request;
    request.renderer = this;
    request.nodeIndex = int32_t(first);
    request.scratch = &queue.scratch;
    const int last = EmitRenderNode(queue, request);
    queue.nodes.resize_uninitialized(last >= 0 ? size_t(last) + 1 : first);
    return last >= 0 ? int(first) : -1;
}
