/*
 * Draws a sprite's shape into the stencil buffer twice, once at each end of a sorting range, so
 * that sprites sorted between the two can be tested against it. The SpriteMask component keeps the
 * range, the alpha cutoff, a property sheet and a link to its sprite. Loading and the setters
 * refresh these, and EmitRenderNode turns them into a back and a front node. The nodes are drawn
 * through the sprite module's uploaded buffers, with end states that CreateSpriteMaskStates must
 * have made beforehand.
 */
#include "Runtime/Sprites/SpriteMask.h"
#include <climits>
#include <cstdio>
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Sprites/SpriteDrawing.h"
#include "Runtime/Sprites/SpriteRendererShared.h"

VELMO_DEFINE_NATIVE_CLASS(SpriteMask, 331, &ProduceNativeObject<SpriteMask>, nullptr, nullptr, &ForgetSpriteMaskMaterial)

namespace
{
// Scratch record of one mask end. It holds a reference on mesh and buffers until
// SpriteMaskReleaseNode runs; back selects the stencil state.
struct SpriteMaskDrawRecord
{
    MeshBuffers* buffers;
    SharedMeshData* mesh;
    bool back;
};

// Index 0 is the front end, 1 the back end.
const DeviceStencilState* s_EndStates[2] = {nullptr, nullptr};
// An instance ID is kept in place of a pointer, so a material destroyed in the meantime shows up
// as unresolvable. 0 means none.
int32_t s_MaskMaterialID = 0;

void DrawMaskNode(GfxDevice& device, const RenderNode& node, uint32_t passChannels)
{
    const SpriteMaskDrawRecord& mask = *static_cast<const SpriteMaskDrawRecord*>(node.customData);
    // A temporary record that borrows the pointers without taking references.
    // SpriteInstancedBuffers reads nothing else from it, so the zeroed colour and flips do not
    // matter.
    SpriteDrawRecord record{};
    record.buffers = mask.buffers;
    record.mesh = mask.mesh;
    VertexStreamSet streams;
    DrawBuffersRange range;
    if (!SpriteInstancedBuffers(device, record, passChannels, streams, range))
        return;
    if (node.properties != nullptr)
        device.SetShaderPropertiesShared(*node.properties);
    device.SetStencilState(GetSpriteMaskEndState(mask.back), 0);
    SetDeviceWorldTransform(device, node);
    device.DrawBuffers(streams.indexBuffer, streams.streams, int(streams.streamCount), &range, 1, streams.declaration, passChannels);
}

// Mask ends write the stencil one after the other: never instanced.
void SpriteMaskDrawNodes(GfxDevice& device, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count, uint32_t passChannels,
                         const InstancingLayout*)
{
    // Draws in the order given, with properties, stencil state and matrix set anew for each node.
    for (int i = 0; i < count; ++i)
        DrawMaskNode(device, queue.nodes[size_t(nodeIndices[i])], passChannels);
}

void SpriteMaskReleaseNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    SpriteMaskDrawRecord* record = static_cast<SpriteMaskDrawRecord*>(node.customData);
    if (record != nullptr)
        ReleaseSpriteNodeReferences(node, record->mesh, record->buffers);
}
}  // namespace

void CreateSpriteMaskStates(GfxDevice& device)
{
    for (int back = 0; back < 2; ++back)
    {
        GfxStencilState state;
        state.enabled = true;
        state.funcFront = state.funcBack = 8;
        // The two ends differ only in this pass operation, 3 for back and 4 for front. Both
        // triangle faces get the same values, so a mask mirrored by a negative scale behaves like
        // an unmirrored one.
        state.passFront = state.passBack = back == 1 ? 3 : 4;
        s_EndStates[back] = device.CreateStencilState(state);
    }
}

void ForgetSpriteMaskStates()
{
    s_EndStates[0] = s_EndStates[1] = nullptr;
}

const DeviceStencilState* GetSpriteMaskEndState(bool back)
{
    return s_EndStates[back ? 1 : 0];
}

// Returns the shared mask material, making it when there is none or the old one is gone. If the
// mask shader is not found, the error shader stands in. Without either the result is 0, and the
// next call tries again.
int32_t GetSpriteMaskMaterialID()
{
    if (s_MaskMaterialID != 0 && PPtrBase::Resolve(s_MaskMaterialID) != nullptr)
        return s_MaskMaterialID;
    Shader* shader = FindShaderByName("Sprites/Mask");
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = shader != nullptr ? Material::NewForShader(shader, 61) : nullptr;
    s_MaskMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return s_MaskMaterialID;
}

void ForgetSpriteMaskMaterial()
{
    s_MaskMaterialID = 0;
}

uint32_t SpriteMask::SortKey(int32_t layerValue, int32_t order)
{
    // Packs layer and order so that a plain unsigned comparison sorts by layer first. Adding
    // 0x8000 moves negative values below positive ones: layer 0, order 0 gives 0x80008000, and
    // layer -1, order 5 gives the smaller 0x7FFF8005. The order must fit 16 signed bits, or it
    // would spill into the layer half.
    return ((uint32_t(layerValue + 0x8000) & 0xFFFFu) << 16) + uint32_t(order + 0x8000);
}

SpriteMask::SpriteMask(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode)
{
    m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

SpriteMask::~SpriteMask()
{
    if (m_Properties != nullptr)
        m_Properties->Release();
}

// The names and their order form the serialized layout. The sorting keys and the cached sprite are
// not stored, so PostLoad has to derive them again.
template<class TransferFunction>
void SpriteMask::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    TransferField(transfer, "m_Sprite", m_Sprite);
    TransferField(transfer, "m_MaskAlphaCutoff", m_MaskAlphaCutoff);
    TransferField(transfer, "m_FrontSortingLayer", m_FrontSortingLayer, 1);
    TransferField(transfer, "m_BackSortingLayer", m_BackSortingLayer, 1);
    TransferField(transfer, "m_FrontSortingOrder", m_FrontSortingOrder, 1);
    TransferField(transfer, "m_BackSortingOrder", m_BackSortingOrder, 1);
    TransferField(transfer, "m_IsCustomRangeActive", m_IsCustomRangeActive, 0x800000);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(SpriteMask)

void SpriteMask::RestoreDefaults()
{
    Renderer::RestoreDefaults();
    m_Sprite.SetInstanceID(0);
    m_CachedSprite = nullptr;
    m_MaskAlphaCutoff = 0.2f;
}

void SpriteMask::CheckConsistency()
{
    Renderer::CheckConsistency();
    // Clamps to 0..1. A NaN fails the first comparison and becomes 0.
    m_MaskAlphaCutoff = m_MaskAlphaCutoff > 0.0f ? (m_MaskAlphaCutoff < 1.0f ? m_MaskAlphaCutoff : 1.0f) : 0.0f;
    RestoreRangeOrder();
}

// Keeps the back end at or below the front end by lowering the back. Layers go first, as that may
// make them equal: back (3, 10) against front (2, 5) becomes layer 2, and then order 5.
void SpriteMask::RestoreRangeOrder()
{
    if (m_BackSortingLayer > m_FrontSortingLayer)
        m_BackSortingLayer = m_FrontSortingLayer;
    if (m_BackSortingLayer == m_FrontSortingLayer && m_BackSortingOrder > m_FrontSortingOrder)
        m_BackSortingOrder = m_FrontSortingOrder;
}

void SpriteMask::UpdateSortingKeys()
{
    RestoreRangeOrder();
    if (m_IsCustomRangeActive)
    {
        m_SortingKeys[kFront] = SortKey(m_FrontSortingLayer, m_FrontSortingOrder);
        m_SortingKeys[kBack] = SortKey(m_BackSortingLayer, m_BackSortingOrder);
    }
    else
    {
        // The largest and smallest possible keys, so the mask covers every layer and order.
        m_SortingKeys[kFront] = 0xFFFFFFFFu;
        m_SortingKeys[kBack] = 0;
    }
}

void SpriteMask::GetSortingEntryPosition(int entry, int32_t& sortingLayer, int32_t& sortingOrder) const
{
    // Without a custom range the two ends bracket everything drawn in the frame.
    if (!m_IsCustomRangeActive)
    {
        sortingLayer = sortingOrder = entry == kBack ? INT32_MIN : INT32_MAX;
        return;
    }
    sortingLayer = entry == kBack ? m_BackSortingLayer : m_FrontSortingLayer;
    sortingOrder = entry == kBack ? m_BackSortingOrder : m_FrontSortingOrder;
}

void SpriteMask::SetAlphaCutoff(float cutoff)
{
    m_MaskAlphaCutoff = cutoff;
    // Clamps the value before it is copied into the property sheet.
    CheckConsistency();
    UpdateMaskProperties();
}

void SpriteMask::SetCustomRangeActive(bool active)
{
    m_IsCustomRangeActive = active;
    UpdateSortingKeys();
}

// Takes a layer's unique ID but stores its sorting value. An unknown ID is logged and changes
// nothing. As the back end is cut down to the front, a range must be raised front first: from 0
// and 0, setting back to 3 leaves it at 0.
void SpriteMask::SetSortingLayer(int end, uint32_t uniqueID)
{
    TagManager* tags = TagManagerInstance();
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uniqueID))
    {
        char message[256];
        snprintf(message, sizeof(message),
                 "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list). UniqueID : %d Node : %d",
                 int(uniqueID), end);
        ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    const int16_t value = int16_t(tags->SortingLayerValueFromUniqueID(uniqueID));
    (end == kFront ? m_FrontSortingLayer : m_BackSortingLayer) = value;
    UpdateSortingKeys();
}

void SpriteMask::SetSortingOrder(int end, int16_t order)
{
    int16_t& stored = end == kFront ? m_FrontSortingOrder : m_BackSortingOrder;
    if (stored == order)
        return;
    stored = order;
    UpdateSortingKeys();
}

void SpriteMask::SetSprite(int32_t spriteInstanceID)
{
    m_Sprite.SetInstanceID(spriteInstanceID);
    UpdateMaskProperties();
    UpdateCachedSprite();
}

// Without a sprite the bounds are a zero-sized box at the origin.
AABB SpriteMask::ComputeLocalBounds() const
{
    return m_CachedSprite != nullptr ? m_CachedSprite->GetBounds(Vector2f(0, 0), false, false) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SpriteMask::UpdateCachedSprite()
{
    // Joined to the sprite's users only to hear that it goes away, so no pointer to it outlives it.
    if (RelinkSpriteUser(*this, m_CachedSprite, ResolveSprite(m_Sprite.GetInstanceID())))
        SetLocalAABB(ComputeLocalBounds());
}

void SpriteMask::OnSpriteReleased()
{
    // Cleared first, so that the bounds below are computed without the departing sprite. The ID in
    // m_Sprite stays, and a later UpdateCachedSprite can resolve it again.
    m_CachedSprite = nullptr;
    SetLocalAABB(ComputeLocalBounds());
}

// Writes the sprite's texture and the cutoff into the mask's sheet. Without a sprite the sheet
// keeps its old content. The hash comes last because it has to cover both values.
void SpriteMask::UpdateMaskProperties()
{
    Sprite* sprite = ResolveSprite(m_Sprite.GetInstanceID());
    if (sprite == nullptr)
        return;
    static const CachedShaderPropertyId cutoff("_Cutoff");
    StoreSpriteTexture(m_Properties, *sprite, 2);
    m_Properties->StoreFloat(cutoff, 0, m_MaskAlphaCutoff);
    m_Properties->ComputeHash();
}

void SpriteMask::PostLoad(int mode)
{
    Renderer::PostLoad(mode);
    // With this bit set only the base class part runs; sheet, sprite link and keys stay as they
    // were.
    if ((mode & 0x20) != 0)
        return;
    UpdateMaskProperties();
    UpdateCachedSprite();
    UpdateSortingKeys();
}

void SpriteMask::ReleaseBeforeDestroy()
{
    // Leaves the sprite's users before the base class lets go, so the sprite cannot call back into
    // a mask that is being destroyed.
    RelinkSpriteUser(*this, m_CachedSprite, nullptr);
    Renderer::ReleaseBeforeDestroy();
}

// Writes two nodes, one per end, starting at request.nodeIndex, and returns the index of the last
// one. The queue must have room for both. With no sprite or no drawable mesh the result is -1 and
// no node is touched.
int SpriteMask::EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request)
{
    if (m_CachedSprite == nullptr || !m_CachedSprite->PrepareForDrawing())
        return -1;
    SpriteRenderData& data = m_CachedSprite->GetRenderData();
    if (!data.IsMeshDrawable())
        return -1;
    for (int entry = kBack; entry <= kFront; ++entry)
    {
        RenderNode& node = queue.nodes[size_t(request.nodeIndex + entry)];
        if (!WriteBaseRenderNode(node, request, entry))
            return kRenderNodeLeftToMainThread;
        ShareSheetWithNode(node, m_Properties);
        SpriteMaskDrawRecord* record = static_cast<SpriteMaskDrawRecord*>(RenderNodeQueue::AllocScratch(request, sizeof(SpriteMaskDrawRecord)));
        // Each end holds its own references, as the two nodes are released separately. The buffers
        // gain theirs here, while the mesh pointer is stored as GetMeshData returns it.
        record->buffers = data.GetMeshBuffers();
        if (record->buffers != nullptr)
            record->buffers->AddRef();
        record->mesh = data.GetMeshData();
        record->back = entry == kBack;
        node.customData = record;
        node.drawRunCallback = &SpriteMaskDrawNodes;
        node.cleanupCallback = &SpriteMaskReleaseNode;
    }
    return request.nodeIndex + kFront;
}
