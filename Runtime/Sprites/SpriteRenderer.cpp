/*
 * Draws a sprite through a render node, using the sprite's shared render data in simple mode and a
 * mesh generated for m_Size in the sliced and tiled modes. Loading, assigning a sprite and a
 * change of the sprite's data run the same steps in order: shader properties, cached sprite, then
 * geometry, which depends on the cached pointer. A job tracked by m_TilingJob fills the generated
 * mesh, so drawing waits for it or checks that it is complete. EmitRenderNode makes the data
 * ready, checks the mesh and passes a mesh reference to the node.
 */
#include "Runtime/Sprites/SpriteRenderer.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Sprites/SpriteDrawing.h"
#include "Runtime/Sprites/SpriteModule.h"
#include "Runtime/Sprites/SpriteRenderDataList.h"
#include "Runtime/Sprites/SpriteRendererShared.h"
#include "Runtime/Sprites/SpriteTiling.h"

// Argument: a SpriteTilingProperty (pointerValue).
MessageKey kOnSpriteTilingPropertyChange("OnSpriteTilingPropertyChange", kMessageNoOptions);

VELMO_DEFINE_NATIVE_CLASS(SpriteRenderer, 212, &ProduceNativeObject<SpriteRenderer>, &InitializeSpriteModule, nullptr, &CleanupSpriteModule)

namespace
{
// The record is registered at once so that InvalidateRendererRenderData reaches it when the
// graphics device is cleaned up. Pair it with DeleteOwnRenderData.
SpriteRenderData* NewOwnRenderData(MemoryLabel label)
{
    SpriteRenderData* data = VELMO_NEW(SpriteRenderData, label)(label);
    RegisterRendererRenderData(*data);
    return data;
}

void DeleteOwnRenderData(SpriteRenderData* data, MemoryLabel label)
{
    // The list holds plain pointers, so the record leaves it before it is deleted; otherwise the
    // next invalidation would call into freed memory.
    UnregisterRendererRenderData(*data);
    VELMO_DELETE(data, label);
}
}  // namespace

// The own record is made whatever the draw mode, so a later switch to sliced or tiled finds one.
// It is null only after ReleaseBeforeDestroy.
SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode), m_OwnRenderData(NewOwnRenderData(label))
{
    // Sprites neither cast nor receive shadows unless their stored form says so.
    SetPackedSetting(kCastShadowsShift, 3, 0);
    SetPackedSetting(kReceiveShadowsShift, 1, 0);
    m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

uint32_t SpriteRenderer::FilterTransformType(uint32_t type) const
{
    return type & ~uint32_t(kTransformOddNegativeScale);
}

SpriteRenderer::~SpriteRenderer()
{
    // A running tiling job holds its own reference on the mesh it writes, so it is not waited for.
    m_TilingJob = JobWaitHandle();
    // Null when ReleaseBeforeDestroy has already deleted it.
    if (m_OwnRenderData != nullptr)
        DeleteOwnRenderData(m_OwnRenderData, GetMemoryLabel());
    if (m_Properties != nullptr)
        m_Properties->Release();
}

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    // Only the stored fields change here. The cached sprite, the shader properties and the bounds
    // follow in PostLoad, and m_PreviousDrawMode is not stored at all.
    Renderer::Transfer(transfer);
    TransferField(transfer, "m_Sprite", m_Sprite);
    // The colour passes through a stored-form copy in both directions; when writing, the
    // assignment back just restores the same values.
    StoredColorRGBA color{m_Color.r, m_Color.g, m_Color.b, m_Color.a};
    TransferField(transfer, "m_Color", color);
    m_Color = ColorRGBAf(color.r, color.g, color.b, color.a);
    transfer.Align();
    TransferField(transfer, "m_FlipX", m_FlipX);
    TransferField(transfer, "m_FlipY", m_FlipY);
    transfer.Align();
    TransferField(transfer, "m_DrawMode", m_DrawMode);
    TransferVector2(transfer, "m_Size", m_Size);
    TransferField(transfer, "m_AdaptiveModeThreshold", m_AdaptiveModeThreshold);
    TransferField(transfer, "m_SpriteTileMode", m_SpriteTileMode);
    TransferField(transfer, "m_WasSpriteAssigned", m_WasSpriteAssigned, 0x800001);
    transfer.Align();
    TransferField(transfer, "m_MaskInteraction", m_MaskInteraction);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(SpriteRenderer)

void SpriteRenderer::RestoreDefaults()
{
    Renderer::RestoreDefaults();
    m_DrawMode = kSpriteDrawModeSimple;
    m_PreviousDrawMode = kSpriteDrawModeSimple;
    m_SpriteTileMode = 0;
    m_AdaptiveModeThreshold = 0.5f;
    m_Size = Vector2f(1, 1);
    m_MaskInteraction = 0;
}

void SpriteRenderer::RestoreContextDefaults()
{
    Renderer::RestoreContextDefaults();
    SetMaterialCount(1);
    const GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    // Without loaded graphics settings the material slot exists but holds instance id 0.
    SetMaterialInstanceID(0, settings != nullptr ? settings->GetSpritesDefaultMaterial(0) : 0);
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        m_DrawMode = kSpriteDrawModeSimple;
        RebuildGeometry(true);
    }
    if (Sprite* sprite = ResolveSprite(m_Sprite.GetInstanceID()))
    {
        // The sprite's natural size in local units: a rectangle of 200 x 100 pixels at 100 pixels
        // per unit gives (2, 1).
        const float s = sprite->GetPixelsToUnits();
        m_Size = Vector2f(sprite->GetRect().width / s, sprite->GetRect().height / s);
    }
}

void SpriteRenderer::PostLoad(int mode)
{
    Renderer::PostLoad(mode);
    UpdateSpriteProperties();
    UpdateCachedSprite();
    bool rescale = false;
    if ((mode & 7) == 0)
    {
        // Data that never had a sprite assigned carries no meaningful size, so it takes the
        // sprite's own. This has to precede RebuildGeometry, which sets m_WasSpriteAssigned and
        // builds from m_Size.
        if (!m_WasSpriteAssigned && m_CachedSprite != nullptr)
        {
            const float s = m_CachedSprite->GetPixelsToUnits();
            m_Size = Vector2f(m_CachedSprite->GetRect().width / s, m_CachedSprite->GetRect().height / s);
        }
        // The transform is rescaled only if the draw mode differs from the one last loaded, so the
        // comparison comes before m_PreviousDrawMode is overwritten.
        rescale = m_PreviousDrawMode != m_DrawMode;
    }
    m_PreviousDrawMode = m_DrawMode;
    WaitForTilingJob();
    RebuildGeometry(rescale);
}

void SpriteRenderer::ReleaseBeforeDestroy()
{
    // Unlinks from the sprite while this object is still whole, so that the sprite's change and
    // release callbacks have no dying renderer to reach.
    RelinkSpriteUser(*this, m_CachedSprite, nullptr);
    Renderer::ReleaseBeforeDestroy();
    // A running tiling job holds its own reference on the mesh it writes, so it is not waited for.
    m_TilingJob = JobWaitHandle();
    if (m_OwnRenderData != nullptr)
    {
        DeleteOwnRenderData(m_OwnRenderData, GetMemoryLabel());
        // Keeps the destructor from deleting the record again, and tells RebuildGeometry and
        // PrepareForDraw that there is no own mesh.
        m_OwnRenderData = nullptr;
    }
}

void SpriteRenderer::OnSpriteReleased()
{
    // m_Sprite keeps its instance id, so a later UpdateCachedSprite can link again if that id
    // resolves. Until then nothing is drawn and the box is empty.
    m_CachedSprite = nullptr;
    SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
}

void SpriteRenderer::SetSprite(int32_t spriteInstanceID)
{
    if (spriteInstanceID == m_Sprite.GetInstanceID())
        return;
    Sprite* next = ResolveSprite(spriteInstanceID);
    // The size is taken from the new sprite only when the old id resolves to nothing. Replacing
    // one live sprite by another keeps m_Size, so a sliced or tiled renderer keeps its extent. The
    // test must run before m_Sprite is changed.
    if (ResolveSprite(m_Sprite.GetInstanceID()) == nullptr && next != nullptr)
    {
        const float s = next->GetPixelsToUnits();
        m_Size = Vector2f(next->GetRect().width / s, next->GetRect().height / s);
    }
    m_Sprite.SetInstanceID(spriteInstanceID);
    UpdateSpriteProperties();
    UpdateCachedSprite();
    RebuildGeometry(false);
}

void SpriteRenderer::SetFlipX(bool flip)
{
    m_FlipX = flip;
    // A flip mirrors the box around the pivot but leaves the mesh alone, since the flips are
    // passed along with each render node.
    SetLocalAABB(ComputeLocalBounds(m_DrawMode));
}

void SpriteRenderer::SetFlipY(bool flip)
{
    m_FlipY = flip;
    SetLocalAABB(ComputeLocalBounds(m_DrawMode));
}

void SpriteRenderer::SetMaskInteraction(int32_t interaction)
{
    m_MaskInteraction = interaction;
    UpdateSpriteProperties();
}

void SpriteRenderer::RefreshFromSprite()
{
    UpdateSpriteProperties();
    UpdateCachedSprite();
    RebuildGeometry(false);
}

void SpriteRenderer::UpdateCachedSprite()
{
    // The bounds are recomputed only when the link changed; with no sprite they become the zero
    // box.
    if (RelinkSpriteUser(*this, m_CachedSprite, ResolveSprite(m_Sprite.GetInstanceID())))
        SetLocalAABB(ComputeLocalBounds(m_DrawMode));
}

void SpriteRenderer::UpdateSpriteProperties()
{
    // Without a sprite the sheet keeps its earlier values, which is harmless to drawing because
    // EmitRenderNode stops at a null cached sprite.
    Sprite* sprite = ResolveSprite(m_Sprite.GetInstanceID());
    if (sprite == nullptr)
        return;
    static const CachedShaderPropertyId texelSize("_MainTex_TexelSize");
    static const CachedShaderPropertyId maskEnabled("_MaskInteractionEnabled");
    const Texture2D* texture = StoreSpriteTexture(m_Properties, *sprite, 3);
    // The vector holds the texel size in x and y and the data width and height in z and w, or
    // zeros when there is no texture.
    Vector4f texel(0, 0, 0, 0);
    if (texture != nullptr)
    {
        float tx = 0, ty = 0;
        texture->GetTexelSize(tx, ty);
        texel = Vector4f(tx, ty, float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    }
    m_Properties->StoreVector(texelSize, texel, 0);
    m_Properties->StoreFloat(maskEnabled, 0, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // The hash covers the stored values, so it is computed after the last store.
    m_Properties->ComputeHash();
}

AABB SpriteRenderer::ComputeLocalBounds(int drawMode) const
{
    if (m_CachedSprite == nullptr)
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (drawMode == kSpriteDrawModeSimple)
        return m_CachedSprite->GetBounds(Vector2f(0, 0), m_FlipX, m_FlipY);
    const Vector2f pivot = m_CachedSprite->GetPivot();
    const float fx = m_FlipX ? -1.0f : 1.0f, fy = m_FlipY ? -1.0f : 1.0f;
    // The two corners are opposite but unordered, because a flip swaps their sides. With pivot.x
    // 0.25, size 4 and a horizontal flip, a.x is 1 and b.x is -3; the minimum and maximum below
    // give -3 to 1, so centre -1 and extent 2.
    const Vector3f a(-fx * pivot.x * m_Size.x, -fy * pivot.y * m_Size.y, -0.1f);
    const Vector3f b(fx * (1 - pivot.x) * m_Size.x, fy * (1 - pivot.y) * m_Size.y, 0.1f);
    const Vector3f low(std::fmin(a.x, b.x), std::fmin(a.y, b.y), -0.1f), high(std::fmax(a.x, b.x), std::fmax(a.y, b.y), 0.1f);
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

void SpriteRenderer::RebuildGeometry(bool rescale)
{
    if (m_CachedSprite == nullptr)
    {
        m_WasSpriteAssigned = false;
        // The vertex count below must not be read, nor the record deleted, while the job is still
        // writing the mesh.
        WaitForTilingJob();
        if (m_OwnRenderData != nullptr && m_OwnRenderData->PeekMeshData().GetVertexCount() != 0)
        {
            DeleteOwnRenderData(m_OwnRenderData, GetMemoryLabel());
            // A fresh record replaces the filled one instead of clearing it. Render nodes that
            // hold references on the old mesh can go on using it.
            m_OwnRenderData = NewOwnRenderData(GetMemoryLabel());
        }
        return;
    }
    m_WasSpriteAssigned = true;
    // A copy, since SetLocalAABB overwrites m_LocalAABB before the rescale compares the two boxes.
    const AABB previous = m_LocalAABB;
    // Released before destruction, a renderer has no mesh of its own left to build.
    if (m_DrawMode != kSpriteDrawModeSimple && m_OwnRenderData != nullptr)
        RebuildTiledMesh();
    SetLocalAABB(ComputeLocalBounds(m_DrawMode));
    if (rescale)
        AdjustScaleForDrawMode(previous);
    SendTilingChanged();
}

void SpriteRenderer::GetTilingProperty(SpriteTilingProperty& property) const
{
    property.drawMode = m_DrawMode;
    if (m_CachedSprite == nullptr)
        return;
    const float s = m_CachedSprite->GetPixelsToUnits();
    const Vector4f& border = m_CachedSprite->GetBorder();
    // Borders are kept in pixels and sent in local units: 20 pixels at 100 pixels per unit become
    // 0.2.
    property.border = Vector4f(border.x / s, border.y / s, border.z / s, border.w / s);
    property.pivot = m_CachedSprite->GetPivot();
    property.oldSize = Vector2f(m_CachedSprite->GetRect().width / s, m_CachedSprite->GetRect().height / s);
    property.newSize = m_Size;
    property.adaptiveTiling = m_SpriteTileMode == 1;
    property.adaptiveTilingThreshold = m_AdaptiveModeThreshold;
}

void SpriteRenderer::SendTilingChanged()
{
    SpriteTilingProperty property;
    GetTilingProperty(property);
    if (m_DrawMode != kSpriteDrawModeSimple && m_CachedSprite == nullptr)
        return;
    MessageData data;
    // The property lives on this stack frame, so a receiver has to copy what it needs and must not
    // keep the pointer.
    data.pointerValue = &property;
    SendMessageAny(kOnSpriteTilingPropertyChange, data);
}

void SpriteRenderer::WaitForTilingJob()
{
    if (!m_TilingJob.IsEmpty())
        WaitForJobCompletion(m_TilingJob);
}

void SpriteRenderer::AdjustScaleForDrawMode(const AABB& previous)
{
    GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? dynamic_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f& oldExtent = previous.GetExtent();
    const Vector3f& newExtent = m_LocalAABB.GetExtent();
    // Written as a negated test so that NaN extents also return here. A zero extent would
    // otherwise divide by zero or collapse the scale.
    if (!(oldExtent.x > 0 && oldExtent.y > 0 && newExtent.x > 0 && newExtent.y > 0) || !std::isfinite(oldExtent.x) || !std::isfinite(oldExtent.y))
        return;
    Vector3f scale = transform->ReadLocalScale();
    // Keeps the drawn size across the mode change: if the half width grows from 1 to 2, the x
    // scale is halved and 2 * 0.5 is again 1. The z scale is untouched.
    scale.x *= oldExtent.x / newExtent.x;
    scale.y *= oldExtent.y / newExtent.y;
    transform->WriteLocalScale(scale);
}

void SpriteRenderer::RebuildTiledMesh()
{
    const Sprite& sprite = *m_CachedSprite;
    const SpriteRenderData& source = sprite.GetRenderData();
    SpriteRenderData& own = *m_OwnRenderData;
    own.texture = source.texture;
    own.alphaTexture = source.alphaTexture;

    SpriteTilingSource tiling;
    const SpriteRect& rect = sprite.GetRect();
    const float s = sprite.GetPixelsToUnits();
    tiling.rectSize = Vector2f(rect.width, rect.height);
    tiling.border = sprite.GetBorder();
    tiling.pivot = sprite.GetPivot();
    tiling.pixelsToUnits = s;
    // The corners of the sprite at its natural size, mapped as the sprite maps its own vertices.
    const Vector2f pivot = sprite.GetPivot();
    // For a 100 x 50 pixel rectangle at 100 pixels per unit with a centred pivot, the corners are
    // (-0.5, -0.25) and (0.5, 0.25).
    const Vector3f bottomLeft(-pivot.x * rect.width / s, -pivot.y * rect.height / s, 0.0f);
    const Vector3f topRight((rect.width - pivot.x * rect.width) / s, (rect.height - pivot.y * rect.height) / s, 0.0f);
    const Vector4f outer = sprite.GetOuterUV();
    // If either corner cannot be mapped, both are replaced by the sprite's outer UV rectangle, so
    // the pair never mixes two sources.
    if (!source.MapPositionToUV(bottomLeft, tiling.uvBottomLeft) || !source.MapPositionToUV(topRight, tiling.uvTopRight))
    {
        tiling.uvBottomLeft = Vector2f(outer.x, outer.y);
        tiling.uvTopRight = Vector2f(outer.z, outer.w);
    }

    // The job (if any) writing the mesh must be done before the mesh is unshared for writing.
    WaitForTilingJob();
    // Comes with one added reference, which is not released here: it accompanies the mesh into the
    // generator.
    SharedMeshData* mesh = own.GetWritableMeshData();
    GenerateSpriteTilingMesh(m_TilingJob, mesh, m_Size, m_DrawMode, m_SpriteTileMode == 1, tiling, m_AdaptiveModeThreshold);
    // Marks the upload as due, so IsReadyToDraw stays false until PrepareForDraw has waited for
    // the job and made new buffers.
    own.InvalidateGpuData();
    // The generator writes the texture coordinates itself: they are not derived from the positions.
    own.uvsStale = false;
}

SpriteRenderData* SpriteRenderer::GetDrawRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode == kSpriteDrawModeSimple)
        return &m_CachedSprite->GetRenderData();
    // Callers read the mesh right after this, so the job has to be finished first. Simple mode has
    // no job to wait for.
    WaitForTilingJob();
    return m_OwnRenderData;
}

const SpriteRenderData* SpriteRenderer::PeekDrawRenderData() const
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    return m_DrawMode == kSpriteDrawModeSimple ? &m_CachedSprite->GetRenderData() : m_OwnRenderData;
}

bool SpriteRenderer::PrepareForDraw(bool checkOnly)
{
    // Without a sprite the check fails but the work succeeds with nothing to do, so
    // EnsureReadyToDraw returns true. Callers must test the sprite themselves.
    if (m_CachedSprite == nullptr)
        return !checkOnly;
    // The check neither waits nor changes anything: an unfinished tiling job simply counts as not
    // ready.
    if (checkOnly)
        return m_DrawMode == kSpriteDrawModeSimple ? m_CachedSprite->IsReadyToDraw()
                                                   : m_OwnRenderData != nullptr && m_OwnRenderData->IsReadyToDraw() && IsJobComplete(m_TilingJob);
    if (m_DrawMode == kSpriteDrawModeSimple)
        return m_CachedSprite->PrepareForDrawing();
    WaitForTilingJob();
    if (m_OwnRenderData == nullptr)
        return false;
    // Only the upload is needed here, as the generator has already written the texture
    // coordinates.
    m_OwnRenderData->UploadToGpu();
    return true;
}

namespace
{
// The built-in sprite shader multiplies its output by the renderer's tint and blends by source alpha, so a tint of
// alpha 0 leaves every pixel as it was. Other shaders may ignore the tint.
bool TintAlphaHidesDraw(const Material* material)
{
    // A missing material or shader answers false, so the node is drawn as usual.
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    return shader != nullptr && strcmp(shader->GetObjectName(), "Sprites/Default") == 0;
}
}  // namespace

int SpriteRenderer::EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request)
{
    if (GetMaterialCount() >= 2)
    {
        char message[512];
        GameObject* gameObject = GetGameObject();
        snprintf(message, sizeof(message),
                 "%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's material list.",
                 gameObject != nullptr ? gameObject->GetObjectName() : "");
        ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return -1;
    }
    if (m_CachedSprite == nullptr || !EnsureReadyToDraw())
        return -1;
    SpriteRenderData* data = GetDrawRenderData();
    if (data == nullptr)
        return -1;
    if (!data->IsMeshDrawable())
    {
        // This loop prepares nodes only here, so the damaged mesh is reported here; a mesh that is merely
        // empty (one submesh, indices, no vertices) is skipped silently.
        const SharedMeshData& peek = data->PeekMeshData();
        if (!(peek.m_SubMeshes.size() == 1 && peek.m_IndexBuffer.size() >= 2 && peek.GetVertexCount() == 0))
            VELMO_LOG_WARNING("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.");
        return -1;
    }
    // Adds a reference that each exit below must either release or pass on to the node.
    SharedMeshData* mesh = data->GetMeshData();
    RenderNode& node = queue.nodes[size_t(request.nodeIndex)];
    // Has to run before the tint test, which reads the materials this call puts into the node.
    if (!WriteBaseRenderNode(node, request, 0))
    {
        // The main thread emits the node again and takes its own reference then.
        mesh->Release();
        return kRenderNodeLeftToMainThread;
    }
    // Zero, negative and NaN alpha all count as hidden. The node must have exactly one material,
    // and it must use the built-in sprite shader.
    if (!(m_Color.a > 0.0f) && node.materialCount == 1 && TintAlphaHidesDraw(node.materials[0].material))
    {
        // Every fragment would blend to the target's own value: shading them changes no pixel.
        node.ReleaseMaterials();
        mesh->Release();
        return -1;
    }
    ShareSheetWithNode(node, m_Properties);
    // Hands the mesh reference taken above to the node, so no Release follows. Colour and flips go
    // in per node, which is why changing them needs no new mesh.
    SetupSpriteRenderNode(*request.scratch, node, data->GetMeshBuffers(), mesh, m_Color, m_FlipX, m_FlipY, m_MaskInteraction, m_CachedSprite->GetRenderID());
    return request.nodeIndex;
}
