/*
 * Carries what one renderer draws, such as its mesh, materials, texture, colour and clip, into the
 * elements its canvas holds. A setter stores the value, marks dirty bits and queues the renderer;
 * when the canvas's queue is applied, ApplyQueued and ApplyChanges copy the marked parts into the
 * elements and clear the bits. m_Canvas is the canvas found in the hierarchy, while the main and
 * pop slots name the canvas and element actually written, so the two can differ for a time.
 * Changes made while the renderer is inactive or unattached wait in m_DirtyBits.
 */
#include "Runtime/UI/CanvasRenderer.h"
#include <algorithm>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasMessages.h"

VELMO_DEFINE_NATIVE_CLASS(UI::CanvasRenderer, 222, &ProduceNativeObject<UI::CanvasRenderer>, &UI::CanvasRenderer::InitializeClass, nullptr,
                          nullptr)

namespace UI
{
namespace
{
const char* const kMaterialIndexError = "Failed setting material. Index is out of bounds.";

Transform* TransformOf(const Velmo::Component& component)
{
    GameObject* go = component.GetGameObject();
    return go != nullptr ? static_cast<Transform*>(go->GetTransformComponent()) : nullptr;
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
void ReleaseMesh(SharedMeshData*& mesh)
{
    if (mesh != nullptr)
        mesh->Release();
    mesh = nullptr;
}
}  // namespace

CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode),
      m_TextureID(0),
      m_AlphaTextureID(0),
      m_VertexContribution(0),
      m_IndexContribution(0),
      m_Color(1, 1, 1, 1),
      m_DirtyBits(0),
      m_Canvas(nullptr),
      m_Mesh(nullptr),
      m_LocalBounds(CanvasBox::Empty()),
      m_Materials(kMemRenderer),
      m_PopMaterials(kMemRenderer),
      m_AlphaTextureFlag(0),
      m_Cull(0),
      m_ClipEnabled(0),
      m_HasPopInstruction(0),
      m_TransformDirty(0)
{
    m_MainSlot.owner = this;
    m_PopSlot.owner = this;
    m_PopSlot.pop = true;
}

CanvasRenderer::~CanvasRenderer()
{
    ReleaseMesh(m_Mesh);
}

// Nothing of the renderer itself is stored: mesh, materials and colour have to be set again after
// loading.
template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(CanvasRenderer)

void CanvasRenderer::InitializeClass()
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    // The transform message carries an int, the change bits that HandleTransformChanged reads; the
    // other two messages carry nothing.
    table.RegisterHandler(GetTypeRecordStatic(), kOnTransformChanged, &OnTransformChangedMessage, IntValueType());
    table.RegisterHandler(GetTypeRecordStatic(), kOnCanvasGroupChanged, &OnCanvasGroupChangedMessage, nullptr);
    table.RegisterHandler(GetTypeRecordStatic(), kOnCanvasHierarchyChanged, &OnCanvasHierarchyChangedMessage, nullptr);
}

// Keeps a copy of the activity, so that ApplyQueued reads one byte instead of asking the game
// object. The copy is as fresh as the last update: PostLoad and a parent change renew it,
// OnDeactivated clears it.
bool CanvasRenderer::RefreshActiveInHierarchy()
{
    GameObject* go = GetGameObject();
    const uint8_t active = go != nullptr && go->ComputeActiveInHierarchy() ? 1 : 0;
    m_ActiveInHierarchy = active;
    return active != 0;
}

Canvas* CanvasRenderer::FindNearestCanvas() const
{
    GameObject* go = GetGameObject();
    return go != nullptr ? static_cast<Canvas*>(go->FindComponentInSelfOrParents(Canvas::GetTypeRecordStatic())) : nullptr;
}

// m_Canvas must be set by now: it is dereferenced without a test.
void CanvasRenderer::QueueInCanvas()
{
    if (IsActiveInHierarchy() && GetCanvasManager() != nullptr)
        JoinQueueOf(*m_Canvas);
}

// A renderer sits in one queue at most, the one m_QueuedIn names. Being there already ends the
// call, so ten setters in a frame still give one entry; joining another canvas leaves the old
// queue first.
void CanvasRenderer::JoinQueueOf(Canvas& canvas)
{
    if (m_QueuedIn == &canvas)
        return;
    if (m_QueuedIn != nullptr)
        if (CanvasManager* manager = GetCanvasManager())
            manager->ForgetRendererChange(m_QueuedIn, this);
    canvas.m_QueuedRenderers.push_back(this);
    m_QueuedIn = &canvas;
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    // The old queue is left while m_Canvas still names its canvas. The dirty bits are kept, and
    // the slots are not touched, so the elements stay where they are.
    if (m_Canvas != nullptr)
        if (CanvasManager* manager = GetCanvasManager())
            manager->ForgetRendererChange(m_Canvas, this);
    m_Canvas = canvas;
}

// Marks canvases upwards until one that has elements has been marked. From an empty nested canvas
// below one with 3 elements, both are marked and the canvases above them are left alone.
void CanvasRenderer::MarkAncestorsOrderDirty(Canvas* from)
{
    for (Canvas* c = from; c != nullptr; c = c->GetParentCanvas())
    {
        c->MarkOrderDirty();
        if (c->GetElementCount() > 0)
            break;
    }
}

// ---- setters ----------------------------------------------------------------------------------

void CanvasRenderer::EnableRectClipping(const Vector4f& rect)
{
    // An unchanged rectangle returns early, so repeating the call every frame does not dirty the
    // batches.
    if (m_ClipEnabled && m_ClipRect == rect)
        return;
    m_ClipEnabled = 1;
    m_ClipRect = rect;
    MarkChanged(kRendererDirtyClipping | kRendererDirtyCanvasBatches);
    Queue();
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_ClipEnabled)
        return;
    m_ClipEnabled = 0;
    MarkChanged(kRendererDirtyClipping | kRendererDirtyCanvasBatches);
    Queue();
}

void CanvasRenderer::SetCull(bool cull)
{
    if (uint8_t(cull) == m_Cull)
        return;
    m_Cull = cull ? 1 : 0;
    MarkChanged(kRendererDirtyCull | kRendererDirtyCanvasBatches);
    Queue();
}

void CanvasRenderer::SetHasPopInstruction(bool flag)
{
    if (uint8_t(flag) == m_HasPopInstruction)
        return;
    m_HasPopInstruction = flag ? 1 : 0;
    // ApplyTo can only write elements that exist, so a pop element that comes or goes is left to
    // the canvas's reordering.
    if (m_Canvas != nullptr)
        m_Canvas->MarkOrderDirty();
}

void CanvasRenderer::ResizeList(dynamic_array<int32_t>& list, int32_t count)
{
    // A negative count is refused like an index out of range: it would resize to a huge size.
    if (count < 0)
    {
        VELMO_LOG_ERROR_OBJECT(kMaterialIndexError, GetInstanceID());
        return;
    }
    if (size_t(count) == list.size())
        return;
    // New entries get id 0, the value SetMaterialIn stores for a null material.
    list.resize_initialized(size_t(count), 0);
    MarkChanged(kRendererDirtyMaterials | kRendererDirtyCanvasBatches);
    Queue();
}

void CanvasRenderer::SetMaterialCount(int32_t count)
{
    ResizeList(m_Materials, count);
}

void CanvasRenderer::SetPopMaterialCount(int32_t count)
{
    ResizeList(m_PopMaterials, count);
}

void CanvasRenderer::SetMaterialIn(dynamic_array<int32_t>& list, Material* material, int32_t index)
{
    if (index < 0 || size_t(index) >= list.size())
    {
        VELMO_LOG_ERROR_OBJECT(kMaterialIndexError, GetInstanceID());
        return;
    }
    // The list holds instance ids, not pointers, so it keeps no reference to the material.
    int32_t id = material != nullptr ? material->GetInstanceID() : 0;
    if (list[size_t(index)] == id)
        return;
    list[size_t(index)] = id;
    MarkChanged(kRendererDirtyMaterials | kRendererDirtyCanvasBatches);
    Queue();
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    SetMaterialIn(m_Materials, material, index);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    SetMaterialIn(m_PopMaterials, material, index);
}

// An index out of range reads as 0, just like an empty entry, and logs nothing.
int32_t CanvasRenderer::GetMaterialID(int32_t index) const
{
    return index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[size_t(index)] : 0;
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    int32_t id = texture != nullptr ? texture->GetTextureID() : 0;
    uint8_t alphaFlag = 0;
    Vector4f texel;
    if (texture != nullptr)
    {
        float x = 0, y = 0;
        texture->GetTexelSize(x, y);
        texel = Vector4f(x, y, float(texture->GetDataWidth()), float(texture->GetDataHeight()));
        // The exact type is compared before the cast, so only a Texture2D itself is asked for its
        // format; other texture types leave the flag at 0.
        alphaFlag = texture->GetTypeRecord() == Texture2D::GetTypeRecordStatic() &&
                    static_cast<Texture2D*>(texture)->GetFormat() == kTexFormatAlpha8 ? 1 : 0;
    }
    bool changed = id != m_TextureID || alphaFlag != m_AlphaTextureFlag;
    m_TextureID = id;
    m_TexelSize = texel;
    m_AlphaTextureFlag = alphaFlag;
    if (!changed)
        return;
    MarkChanged(kRendererDirtyMaterials | kRendererDirtyCanvasBatches);
    Queue();
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    int32_t id = texture != nullptr ? texture->GetTextureID() : 0;
    if (id == m_AlphaTextureID)
        return;
    m_AlphaTextureID = id;
    MarkChanged(kRendererDirtyMaterials | kRendererDirtyCanvasBatches);
    Queue();
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (mesh == nullptr)
    {
        SetSharedMesh(nullptr, AABB(), "", 0);
        return;
    }
    // The renderer holds the shared data, not the Mesh object; the name and id are passed just for
    // the submesh warning.
    SetSharedMesh(&mesh->GetSharedMeshData(), mesh->GetLocalAABB(), mesh->GetObjectName(), mesh->GetInstanceID());
}

void CanvasRenderer::SetSharedMesh(SharedMeshData* mesh, const AABB& bounds, const char* name, int32_t instanceID)
{
    ReleaseMesh(m_Mesh);
    if (mesh != nullptr)
    {
        // This reference is the renderer's own; each element takes another one in ApplyTo.
        mesh->AddRef();
        m_Mesh = mesh;
        m_LocalBounds = CanvasBox{bounds.GetMin(), bounds.GetMax()};
        // Too many submeshes bring a warning, not a refusal: UpdateContributions and ApplyTo stop
        // at kCanvasMaxSubMeshes.
        if (mesh->m_SubMeshes.size() > kCanvasMaxSubMeshes)
        {
            char message[512];
            snprintf(message, sizeof(message), "Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", name,
                     int(kCanvasMaxSubMeshes));
            ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeWarning, instanceID);
        }
    }
    else
        m_LocalBounds = CanvasBox::Empty();
    MarkChanged(kRendererDirtyCanvasBounds | kRendererDirtyLocalBounds | kRendererDirtyMesh | kRendererDirtyCanvasBatches);
    Queue();
}

void CanvasRenderer::Clear()
{
    SetSharedMesh(nullptr, AABB(), "", 0);
    m_Color = ColorRGBAf(1, 1, 1, 1);
    SetMaterialCount(0);
    SetTexture(nullptr);
    SetAlphaTexture(nullptr);
    // The setters above mark only what differed, so the wider set is marked here in any case.
    // kRendererDirtyCleared lets ApplyChanges go on even while the renderer is inactive. Clip,
    // cull and pop materials keep their values.
    MarkChanged(kRendererDirtyCanvasBounds | kRendererDirtyLocalBounds | kRendererDirtyMaterials | kRendererDirtyMesh |
                kRendererDirtyColor | kRendererDirtyCleared | kRendererDirtyCanvasBatches);
    Queue();
}

// ---- applying ---------------------------------------------------------------------------------

void CanvasRenderer::OnAttached(bool pop)
{
    if (!pop)
    {
        m_VertexContribution = 0;
        m_IndexContribution = 0;
    }
    else if (m_MainSlot.canvas != nullptr)
    {
        // The pop slot doubles the contribution: recount it when the main one is applied.
    }
    MarkChanged(kRendererDirtyAllOnAttach);
    Queue();
}

// Sends the canvas only the difference from the last count. A mesh of 4 vertices and 6 indices
// with a pop slot counts as 8 and 12; culling it later counts 0 and sends -8 and -12. Calling
// again without a change sends zeros.
void CanvasRenderer::UpdateContributions()
{
    int32_t vertices = 0, indices = 0;
    if (!m_Cull && m_Mesh != nullptr)
    {
        size_t count = std::min(m_Mesh->m_SubMeshes.size(), size_t(kCanvasMaxSubMeshes));
        for (size_t i = 0; i < count; ++i)
        {
            vertices += int32_t(m_Mesh->m_SubMeshes[i].vertexCount);
            indices += int32_t(m_Mesh->m_SubMeshes[i].indexCount);
        }
        if (m_PopSlot.canvas != nullptr)
        {
            vertices *= 2;
            indices *= 2;
        }
    }
    if (m_MainSlot.canvas != nullptr)
        m_MainSlot.canvas->AdjustTotals(vertices - m_VertexContribution, indices - m_IndexContribution);
    m_VertexContribution = vertices;
    m_IndexContribution = indices;
}

// Copies the parts named by bits into one element. The chosen slot must have a canvas, as it is
// dereferenced at once.
void CanvasRenderer::ApplyTo(CanvasElement& element, bool pop, uint16_t bits)
{
    Canvas& canvas = *GetSlot(pop).canvas;
    if (bits & kRendererDirtyElementIndex)
        element.elementIndex = GetSlot(pop).elementIndex;
    if (bits & kRendererDirtyMatrix)
    {
        Transform* t = TransformOf(*this);
        // The renderer's local space goes to world space and from there into the root's local
        // space. Without a transform the element gets a default matrix.
        element.localToCanvas = t != nullptr ? canvas.GetRootWorldToLocal() * t->ComputeLocalToWorldMatrix() : Matrix4x4f();
    }
    if (bits & kRendererDirtyMesh)
    {
        // The element owns a reference apart from the renderer's. When both hold the same mesh,
        // the renderer's reference keeps it alive between Release and AddRef.
        if (element.mesh != nullptr)
            element.mesh->Release();
        element.mesh = m_Mesh;
        if (m_Mesh != nullptr)
            m_Mesh->AddRef();
        const size_t subCount = m_Mesh != nullptr ? std::min(m_Mesh->m_SubMeshes.size(), size_t(kCanvasMaxSubMeshes)) : 0;
        // Entries past the mesh's submeshes are reset, so a smaller mesh leaves nothing of the
        // previous one behind.
        for (size_t i = 0; i < kCanvasMaxSubMeshes; ++i)
            element.subMeshes[i] = i < subCount ? m_Mesh->m_SubMeshes[i] : SubMesh();
        const dynamic_array<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
        // The smaller of submeshes and materials counts, up to the limit: 3 submeshes with 2
        // materials give 2. The materials branch works it out again, since either side can change
        // alone.
        element.materialCount = int32_t(std::min(subCount, std::min(materials.size(), size_t(kCanvasMaxSubMeshes))));
    }
    if (bits & kRendererDirtyLocalBounds)
        element.localBounds = m_LocalBounds;
    if (bits & kRendererDirtyCanvasBounds)
        UpdateElementCanvasBounds(element);
    if (bits & kRendererDirtyClipping)
    {
        element.clip = m_ClipEnabled;
        element.clipRect = m_ClipRect;
    }
    if (bits & kRendererDirtyColor)
        element.color = m_Color;
    if (bits & kRendererDirtyGroupAlpha)
    {
        Transform* t = TransformOf(*this);
        // The walk stops at the canvas's own transform, so groups on the canvas object or above it
        // are not part of this value.
        element.groupAlpha = CanvasGroup::GetInheritedGroupAlpha(t, TransformOf(canvas), 1.0f);
    }
    if (bits & kRendererDirtyMaterials)
    {
        const dynamic_array<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
        for (size_t i = 0; i < kCanvasMaxSubMeshes; ++i)
            element.materials[i] = i < materials.size() ? materials[i] : 0;
        const size_t subCount = m_Mesh != nullptr ? std::min(m_Mesh->m_SubMeshes.size(), size_t(kCanvasMaxSubMeshes)) : 0;
        element.materialCount = int32_t(std::min(subCount, std::min(materials.size(), size_t(kCanvasMaxSubMeshes))));
        element.textureID = m_TextureID;
        element.alphaTextureID = m_AlphaTextureID;
        element.texelSize = m_TexelSize;
        element.alphaTexture = m_AlphaTextureFlag;
    }
    // A colour alone gives 4, as in ApplyQueued and the short path of ApplyChanges; any other part
    // gives 2. The three places must agree.
    element.changeKind = (bits & ~(kRendererDirtyColor | kRendererDirtyCanvasBatches)) != 0 ? 2 : 4;
    if (bits & kRendererDirtyCanvasBatches)
        canvas.MarkBatchesDirty();
}

void CanvasRenderer::ApplyQueued(Canvas& canvas, CanvasRenderer* const* renderers, size_t count)
{
    // The common frame is colour changes of renderers attached to this canvas without a pop slot: each is one store
    // into its element, read from the renderer's first line, with the element array read once and the canvas's batches
    // marked once at the end. The run of those is a loop without calls (so nothing it keeps is spilled around one);
    // anything else leaves it for ApplyChanges, which does the same for a colour alone, and the run goes on after it.
    // No prefetching: the renderers were just written by their setters (fetching ahead measured slower).
    constexpr uint16_t kColourBits = kRendererDirtyColor | kRendererDirtyCanvasBatches;
    uint16_t applied = 0;
    size_t i = 0;
    while (i < count)
    {
        // Read again on each round of the outer loop, so no pointer into the array is held across
        // the ApplyChanges call below.
        CanvasElement* const elements = canvas.m_Elements.data();
        const size_t elementCount = canvas.m_Elements.size();
        for (; i < count; ++i)
        {
            CanvasRenderer& renderer = *renderers[i];
            const uint16_t bits = renderer.m_DirtyBits;
            // A negative index turns into a huge size_t, so the one comparison with elementCount
            // rejects it too.
            const size_t index = size_t(renderer.m_MainSlot.elementIndex);
            // Bits of 0 also end the run, and ApplyChanges then returns at once. In a queue of
            // colour, colour, mesh, colour the first two are done here, the third goes to
            // ApplyChanges and a second run takes the fourth.
            if ((bits & ~kColourBits) != 0 || bits == 0 || renderer.m_ActiveInHierarchy == 0 || renderer.m_PopAttached != 0 ||
                renderer.m_MainSlot.canvas != &canvas || index >= elementCount)
                break;
            renderer.m_QueuedIn = nullptr;
            CanvasElement& element = elements[index];
            if (bits & kRendererDirtyColor)
                element.color = renderer.m_Color;
            element.changeKind = 4;
            applied |= bits;
            renderer.m_DirtyBits = 0;
        }
        if (i == count)
            break;
        // Cleared before the call, so that a change made during it can queue the renderer again.
        renderers[i]->m_QueuedIn = nullptr;
        renderers[i]->ApplyChanges();
        ++i;
    }
    if (applied & kRendererDirtyCanvasBatches)
        canvas.MarkBatchesDirty();
}

void CanvasRenderer::ApplyChanges()
{
    if (m_MainSlot.canvas == nullptr || m_DirtyBits == 0)
        return;
    // The bits are kept, and PostLoad queues the renderer once it is active again.
    if (!IsActiveInHierarchy() && !(m_DirtyBits & kRendererDirtyCleared))
        return;
    const uint16_t bits = m_DirtyBits;
    // A colour alone (the common change of a frame: tweens, fades) is one store per element, without walking the
    // table below: ApplyTo would do the same for these bits.
    if ((bits & ~uint16_t(kRendererDirtyColor | kRendererDirtyCanvasBatches)) == 0)
    {
        for (CanvasRendererSlot* slot : {&m_MainSlot, &m_PopSlot})
        {
            if (slot->canvas == nullptr || slot->elementIndex < 0 || size_t(slot->elementIndex) >= slot->canvas->GetElementCount())
                continue;
            CanvasElement& element = slot->canvas->GetElements()[size_t(slot->elementIndex)];
            if (bits & kRendererDirtyColor)
                element.color = m_Color;
            element.changeKind = 4;
            if (bits & kRendererDirtyCanvasBatches)
                slot->canvas->MarkBatchesDirty();
        }
        m_DirtyBits = 0;
        return;
    }
    // The table's order of application: 256, 2, 512, 32, 4, 1, 16, 64, 128, 8.
    static const uint16_t kOrder[] = {256, 2, 512, 32, 4, 1, 16, 64, 128, 8};
    // Each bit is applied to both slots before the next one is taken, so the table's order holds
    // across the main and the pop element.
    for (uint16_t bit : kOrder)
    {
        if (!(bits & bit))
            continue;
        // Cull and mesh both change the counts. With both bits set this runs twice, and the second
        // run sends a difference of 0.
        if (bit == kRendererDirtyCull || bit == kRendererDirtyMesh)
            UpdateContributions();
        // The batches bit travels along with each part, so ApplyTo marks the canvas when a setter
        // asked for it.
        uint16_t one = uint16_t(bit | (bits & kRendererDirtyCanvasBatches));
        for (bool pop : {false, true})
        {
            CanvasRendererSlot& slot = GetSlot(pop);
            if (slot.canvas == nullptr || slot.elementIndex < 0 || size_t(slot.elementIndex) >= slot.canvas->GetElementCount())
                continue;
            CanvasElement& element = slot.canvas->GetElements()[size_t(slot.elementIndex)];
            if (bit == kRendererDirtyCull)
                element.cull = m_Cull;
            else
                ApplyTo(element, pop, one);
        }
    }
    m_DirtyBits = 0;
}

// ---- messages and lifecycle -------------------------------------------------------------------

void CanvasRenderer::OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->HandleTransformChanged(uint32_t(data.intValue));
}

void CanvasRenderer::HandleTransformChanged(uint32_t bits)
{
    // A new parent may change the activity without an activation message reaching here first.
    if (bits & kTransformChangedParent)
        RefreshActiveInHierarchy();
    // An inactive renderer ignores plain movement; a parent change goes on, since it may bring a
    // different canvas.
    if (!IsActiveInHierarchy() && !(bits & kTransformChangedParent))
        return;
    if (m_TransformDirty)
    {
        m_TransformDirty = 0;
        const bool pixelPerfect = m_Canvas != nullptr && m_Canvas->GetRenderMode() != kCanvasWorldSpace && m_Canvas->GetPixelPerfect();
        if ((bits & kTransformChangedByAncestor) && !pixelPerfect)
        {
            // kRendererDirtyCanvasBatches is left out, so a move caused by an ancestor updates the
            // elements without, on its own, marking the canvas's batches.
            MarkChanged(kRendererDirtyCanvasBounds | kRendererDirtyMatrix | kRendererDirtyClipping);
            Queue();
            return;
        }
    }
    if (bits & kTransformChangedParent)
    {
        SearchCanvasAgain();
        // Goes on only when there is neither a found nor an attached canvas; otherwise
        // SearchCanvasAgain has marked the order of those concerned.
        if (!(m_Canvas == nullptr && m_MainSlot.canvas == nullptr))
            return;
    }
    if ((bits & kTransformChangedSiblingOrder) && m_MainSlot.canvas != nullptr)
    {
        m_MainSlot.canvas->MarkOrderDirty();
        return;
    }
    if ((bits & (1 | 2 | 8)) && m_Canvas != nullptr && m_Canvas->GetRenderMode() != kCanvasWorldSpace && m_Canvas->GetPixelPerfect())
        if (GameObject* go = GetGameObject())
            go->SendMessage(kOnRectTransformDimensionsChange);
    MarkChanged(kRendererDirtyCanvasBounds | kRendererDirtyMatrix | kRendererDirtyClipping | kRendererDirtyCanvasBatches);
    Queue();
}

// Looks up the nearest canvas and marks the order of both the new canvas and the one still
// attached. The slot itself is not moved here, so the element stays in the old canvas for now.
void CanvasRenderer::SearchCanvasAgain()
{
    Canvas* found = FindNearestCanvas();
    SetCanvas(found);
    Canvas* attached = m_MainSlot.canvas;
    if (found == nullptr)
    {
        if (attached != nullptr)
            attached->MarkOrderDirty();
        return;
    }
    MarkAncestorsOrderDirty(found);
    if (attached != nullptr && attached != found)
        attached->MarkOrderDirty();
}

void CanvasRenderer::OnCanvasGroupChangedMessage(Object* receiver, int, MessageData&)
{
    CanvasRenderer& renderer = *static_cast<CanvasRenderer*>(receiver);
    // Only a mark: the alpha is worked out when it is applied, so several broadcasts before that
    // cost one walk per element.
    renderer.MarkChanged(kRendererDirtyGroupAlpha | kRendererDirtyCanvasBatches);
    renderer.Queue();
}

void CanvasRenderer::OnCanvasHierarchyChangedMessage(Object* receiver, int, MessageData&)
{
    CanvasRenderer& renderer = *static_cast<CanvasRenderer*>(receiver);
    if (renderer.m_Canvas != nullptr)
    {
        // The marking starts at the parent, not at m_Canvas itself. This and the queue removal
        // both need m_Canvas, so it is nulled last and a later search has to find a canvas again.
        renderer.MarkAncestorsOrderDirty(renderer.m_Canvas->GetParentCanvas());
        if (CanvasManager* manager = GetCanvasManager())
            manager->ForgetRendererChange(renderer.m_Canvas, &renderer);
    }
    renderer.m_Canvas = nullptr;
}

void CanvasRenderer::PostLoad(int mode)
{
    Component::PostLoad(mode);
    // Woken on activation (and when added or loaded): the kept copy is taken afresh from the game object, and changes
    // made while the game object was inactive are queued now.
    if (!RefreshActiveInHierarchy())
        return;
    if (m_DirtyBits != 0)
        Queue();
    // A renderer that already sits in a slot needs no new search.
    if ((mode & 1) || m_MainSlot.canvas != nullptr)
        return;
    Canvas* found = FindNearestCanvas();
    SetCanvas(found);
    if (found != nullptr)
        MarkAncestorsOrderDirty(found);
}

void CanvasRenderer::CheckConsistency()
{
    Component::CheckConsistency();
    if (m_MainSlot.canvas != nullptr)
        m_MainSlot.canvas->MarkOrderDirty();
}

void CanvasRenderer::WillDestroyGameObject()
{
    // Leaves the queue and forgets the canvas; the slots wait for ReleaseBeforeDestroy to detach
    // them.
    SetCanvas(nullptr);
}

void CanvasRenderer::OnDeactivated(int mode)
{
    Component::OnDeactivated(mode);
    m_ActiveInHierarchy = 0;
}

void CanvasRenderer::ReleaseBeforeDestroy()
{
    // The batch job may still be using the elements about to be detached, so it is waited for
    // first.
    if (m_MainSlot.canvas != nullptr)
        m_MainSlot.canvas->WaitForBatchJob();
    if (m_MainSlot.canvas != nullptr)
    {
        // Takes back what UpdateContributions last counted. It must come before the fields are
        // zeroed, or the canvas's totals would go on counting this renderer.
        m_MainSlot.canvas->AdjustTotals(-m_VertexContribution, -m_IndexContribution);
        m_MainSlot.canvas->DetachSlot(m_MainSlot);
    }
    if (m_PopSlot.canvas != nullptr)
        m_PopSlot.canvas->DetachSlot(m_PopSlot);
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    ReleaseMesh(m_Mesh);
    m_Materials.clear();
    m_PopMaterials.clear();
    SetCanvas(nullptr);
    // Queued on a canvas other than its own (through the manager directly): the queue must not keep it either.
    if (m_QueuedIn != nullptr)
        if (CanvasManager* manager = GetCanvasManager())
            manager->ForgetRendererChange(m_QueuedIn, this);
    Component::ReleaseBeforeDestroy();
}
}  // namespace UI
