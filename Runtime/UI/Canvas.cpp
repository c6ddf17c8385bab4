/*
 * Keeps canvases linked in a tree, drives the rectangle of a screen-space root and marks batches
 * dirty when their inputs change. An active canvas is listed either in its parent's
 * m_ChildCanvases or, when it has no parent or overrides sorting, in the canvas manager;
 * m_ParentCanvas stays set for an overriding nested canvas. Getters climb m_ParentCanvas to the
 * canvas whose value counts. Transform and hierarchy messages look for the parent again and
 * refresh the cached root matrix. PostLoad compares fields with their m_Previous copies to apply
 * edits made without the setters.
 */
#include "Runtime/UI/Canvas.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasMessages.h"
#include "Runtime/UI/CanvasRenderer.h"

VELMO_DEFINE_NATIVE_CLASS(UI::Canvas, 223, &ProduceNativeObject<UI::Canvas>, &UI::Canvas::InitializeClass, nullptr,
                          &UI::Canvas::CleanupClass)

namespace UI
{
namespace
{
// Instance IDs of the shared materials, 0 while none has been made. IDs are kept instead of
// pointers so that a destroyed material is noticed when the ID no longer resolves.
int32_t s_DefaultMaterialID = 0;
int32_t s_ETC1MaterialID = 0;
Canvas::DisplaySizeQuery s_DisplaySizeQuery = nullptr;

// Returns the material behind id while it still exists, otherwise makes a new one and stores its
// ID. An unknown shader name falls back to the error shader. If no material can be made, id
// returns to 0 and the next call tries again.
Material* DefaultMaterial(int32_t& id, const char* shaderName, const char* materialName)
{
    if (id != 0)
        if (Object* existing = PPtrBase::Resolve(id))
            return static_cast<Material*>(existing);
    Shader* shader = FindShaderByName(shaderName);
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = Material::NewForShader(shader, 61);
    if (material != nullptr)
        material->SetObjectName(materialName);
    id = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Answers from the behaviour's membership in the update lists, which is not the same as its
// enabled flag; UpdateParentCanvas tests the two separately.
bool IsEnabledAndActive(Behaviour& behaviour)
{
    return behaviour.IsAddedToManager();
}

Transform* TransformOf(const Velmo::Component& component)
{
    GameObject* go = component.GetGameObject();
    return go != nullptr ? static_cast<Transform*>(go->GetTransformComponent()) : nullptr;
}

// Compares the exact type record, so a plain Transform gives null and the cast below holds.
RectTransform* RectTransformOf(const Velmo::Component& component)
{
    GameObject* go = component.GetGameObject();
    if (go == nullptr)
        return nullptr;
    Velmo::Component* t = go->GetTransformComponent();
    return t != nullptr && t->GetTypeRecord() == RectTransform::GetTypeRecordStatic() ? static_cast<RectTransform*>(t) : nullptr;
}
}  // namespace

// The m_Previous values start equal to the fields they mirror, for example 100 for both plane
// distances, so a fresh canvas shows no difference to PostLoad. Bounds start dirty so that the
// first GetCanvasBounds computes them.
Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_RenderMode(kCanvasWorldSpace),
      m_Elements(kMemRenderer),
      m_Slots(kMemRenderer),
      m_VertexTotal(0),
      m_IndexTotal(0),
      m_DirtyFlags(0),
      m_ParentCanvas(nullptr),
      m_SiblingOrder(-1.0f),
      m_ScaleFactor(1.0f),
      m_ReferencePixelsPerUnit(100.0f),
      m_PixelPerfect(false),
      m_OverridePixelPerfect(false),
      m_ReceivesEvents(true),
      m_PlaneDistance(100.0f),
      m_SortingLayerID(0),
      m_SortingOrder(0),
      m_TargetDisplay(0),
      m_OverrideSorting(false),
      m_Bounds(CanvasBox::Empty()),
      m_BoundsDirty(1),
      m_SortingBucketNormalizedSize(0.0f),
      m_Disabled(false),
      m_AdditionalShaderChannelsFlag(0),
      m_PreviousPlaneDistance(100.0f),
      m_PreviousPixelPerfect(false),
      m_PreviousOverrideSorting(false),
      m_PreviousBucketSize(0.0f),
      m_SortingLayerValue(0),
      m_ChildCanvases(kMemRenderer)
{
}

Canvas::~Canvas() = default;

// The order of the fields is the order of the stored data, so moving a line changes the layout for
// readers that do not match by name.
template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    // Stays false for transfers that do not read by name, as only the by-name ones ask for the
    // stored version.
    bool storedAtMost2 = false;
    if constexpr (TransferFunction::kReadsByName)
        storedAtMost2 = transfer.IsStoredVersionAtMost(2);
    TransferField(transfer, "m_RenderMode", m_RenderMode);
    TransferField(transfer, "m_Camera", m_Camera, 1);
    TransferField(transfer, "m_PlaneDistance", m_PlaneDistance);
    TransferField(transfer, "m_PixelPerfect", m_PixelPerfect);
    TransferField(transfer, "m_ReceivesEvents", m_ReceivesEvents);
    TransferField(transfer, "m_OverrideSorting", m_OverrideSorting);
    TransferField(transfer, "m_OverridePixelPerfect", m_OverridePixelPerfect);
    TransferField(transfer, "m_SortingBucketNormalizedSize", m_SortingBucketNormalizedSize);
    TransferField(transfer, "m_AdditionalShaderChannelsFlag", m_AdditionalShaderChannelsFlag);
    // Data of version 2 or lower gets these three channels whatever the field read above left
    // behind, so it must come after that read.
    if (storedAtMost2)
        m_AdditionalShaderChannelsFlag = kCanvasChannelTexCoord1 | kCanvasChannelNormal | kCanvasChannelTangent;
    transfer.Align();
    TransferField(transfer, "m_SortingLayerID", m_SortingLayerID, 1);
    TransferField(transfer, "m_SortingOrder", m_SortingOrder, 1);
    TransferField(transfer, "m_TargetDisplay", m_TargetDisplay, 1);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Canvas)

void Canvas::InitializeClass()
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    table.RegisterHandler(GetTypeRecordStatic(), kOnTransformChanged, &OnTransformChangedMessage, IntValueType());
    table.RegisterHandler(GetTypeRecordStatic(), kOnCanvasHierarchyChanged, &OnHierarchyChangedMessage, nullptr);
    CreateCanvasManager();
}

// The material IDs are cleared with the manager, so a later initialisation does not start from IDs
// of an earlier one.
void Canvas::CleanupClass()
{
    DestroyCanvasManager();
    ForgetDefaultMaterials();
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    return DefaultMaterial(s_DefaultMaterialID, "UI/Default", "Default UI Material");
}

Material* Canvas::GetETC1SupportedCanvasMaterial()
{
    return DefaultMaterial(s_ETC1MaterialID, "UI/DefaultETC1", "ETC1 Supported UI Material");
}

// Reports the IDs without creating anything: an entry is 0 until the matching getter has made its
// material.
void Canvas::GetDefaultMaterialIDs(int32_t ids[2])
{
    ids[0] = s_DefaultMaterialID;
    ids[1] = s_ETC1MaterialID;
}

void Canvas::ForgetDefaultMaterials()
{
    s_DefaultMaterialID = 0;
    s_ETC1MaterialID = 0;
}

void Canvas::SetDisplaySizeQuery(DisplaySizeQuery query)
{
    s_DisplaySizeQuery = query;
}

// An installed query has the last word, even if it leaves the size at 0 by 0; the screen manager
// is asked only without one. With neither, both values are 0.
void Canvas::GetDisplaySize(int display, float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
    if (s_DisplaySizeQuery != nullptr)
    {
        s_DisplaySizeQuery(display, width, height);
        return;
    }
    if (ScreenManager* screen = GetScreenManagerPointer())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
    }
}

// ---- effective values -----------------------------------------------------------------------

Canvas* Canvas::GetRootCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return c;
}

const Canvas* Canvas::GetRootCanvas() const
{
    const Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return c;
}

// Stops at the nearest canvas, itself included, that overrides sorting, or else at the root. With
// root A, B below it overriding with order 5 and C below B not overriding, C reports 5.
Canvas* Canvas::GetSortingCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverrideSorting)
        c = c->m_ParentCanvas;
    return c;
}

Canvas* Canvas::GetPixelPerfectCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverridePixelPerfect)
        c = c->m_ParentCanvas;
    return c;
}

// The root's mode holds for the whole tree. Camera mode without a camera counts as overlay, so
// code that needs the effective mode has to call this and not read m_RenderMode.
int32_t Canvas::GetRenderMode() const
{
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kCanvasScreenSpaceCamera && root->m_Camera.Get() == nullptr)
        return kCanvasScreenSpaceOverlay;
    return root->m_RenderMode;
}

Camera* Canvas::GetCamera() const
{
    return GetRootCanvas()->m_Camera.Get();
}

bool Canvas::GetPixelPerfect()
{
    return GetPixelPerfectCanvas()->m_PixelPerfect;
}

int32_t Canvas::GetSortingOrder()
{
    return GetSortingCanvas()->m_SortingOrder;
}

int32_t Canvas::GetSortingLayerID()
{
    return GetSortingCanvas()->m_SortingLayerID;
}

int32_t Canvas::GetSortingLayerValue()
{
    return GetSortingCanvas()->m_SortingLayerValue;
}

// ---- setters ----------------------------------------------------------------------------------

void Canvas::SetRenderMode(int32_t mode)
{
    if (mode == m_RenderMode || mode < 0 || mode > 2)
        return;
    m_RenderMode = mode;
    if (CanvasManager* manager = GetCanvasManager())
        manager->SortCanvases();
    UpdateCanvasRectTransform(true);
    MarkDirty();
}

// Acts on the root whichever canvas is asked. The lower limit keeps the divisions in
// UpdateCanvasRectTransform away from zero.
void Canvas::SetScaleFactor(float value)
{
    Canvas* root = GetRootCanvas();
    // NaN must be turned away before the limit: std::max(NaN, 0.0001f) compares false and would
    // return the NaN.
    if (std::isnan(value))
        return;
    value = std::max(value, 0.0001f);
    if (value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    root->UpdateCanvasRectTransform(true);
    root->BroadcastToSubtree(kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    if (std::isnan(value))
        return;
    value = std::max(value, 0.0001f);
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    // The driven rectangle does not depend on this value, so the subtree is told but the rectangle
    // is left as it is.
    root->m_ReferencePixelsPerUnit = value;
    root->BroadcastToSubtree(kOnRectTransformDimensionsChange);
}

// Stored on the root as an instance ID, with null as 0. Only a root in camera mode takes its size
// and pose from the camera, so in other modes the new camera is just remembered.
void Canvas::SetWorldCamera(Camera* camera)
{
    Canvas* root = GetRootCanvas();
    int32_t id = camera != nullptr ? camera->GetInstanceID() : 0;
    if (id == root->m_Camera.GetInstanceID())
        return;
    root->m_Camera.SetInstanceID(id);
    if (root->m_RenderMode == kCanvasScreenSpaceCamera)
    {
        root->UpdateCanvasRectTransform(true);
        root->BroadcastToSubtree(kOnRectTransformDimensionsChange);
    }
}

void Canvas::SetPlaneDistance(float value)
{
    if (value == m_PlaneDistance)
        return;
    m_PlaneDistance = value;
    // Kept in step so that a later PostLoad does not take this change for an edit still to be
    // applied.
    m_PreviousPlaneDistance = value;
    if (m_ParentCanvas == nullptr)
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->SortCanvases();
        MarkDirty();
    }
}

// Has no effect on a root, which is in the manager's list anyway. The flag must be set before the
// relink, which reads it to choose the list to enter.
void Canvas::SetOverrideSorting(bool flag)
{
    if (m_ParentCanvas == nullptr || flag == m_OverrideSorting)
        return;
    m_OverrideSorting = flag;
    m_PreviousOverrideSorting = flag;
    RelinkForOverrideSorting();
}

// A nested canvas that does not override sorting takes its order from above, so its own value
// cannot be set. The value is narrowed to 16 bits: 40000 becomes -25536.
void Canvas::SetSortingOrder(int32_t value)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = int16_t(value);
    if (GetRenderMode() == kCanvasScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManager())
            manager->SortCanvases();
}

// Ignored in overlay mode and for nested canvases that do not override sorting. An ID the tag
// manager does not know becomes layer 0. The ID is what gets serialized; the value beside it is
// looked up from the tags.
void Canvas::SetSortingLayerID(int32_t id)
{
    if (GetRenderMode() == kCanvasScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    TagManager* tags = TagManagerInstance();
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    m_SortingLayerValue = tags != nullptr ? tags->SortingLayerValueFromUniqueID(uint32_t(id)) : 0;
}

void Canvas::SetAdditionalShaderChannels(int32_t flags)
{
    if (flags == m_AdditionalShaderChannelsFlag)
        return;
    m_AdditionalShaderChannelsFlag = flags;
    MarkDirty();
}

void Canvas::SetSortingBucketNormalizedSize(float size)
{
    // NaN is handled apart because std::clamp would pass it through. A size of 1.5 is stored as 1.
    size = std::isnan(size) ? 0.0f : std::clamp(size, 0.0f, 1.0f);
    if (size == m_SortingBucketNormalizedSize)
        return;
    m_SortingBucketNormalizedSize = size;
    MarkDirty();
}

// ---- transform drive --------------------------------------------------------------------------

void Canvas::UpdateCanvasRectTransform(bool placeInFrontOfCamera)
{
    RectTransform* rect = RectTransformOf(*this);
    if (rect != nullptr && m_ParentCanvas == nullptr && (m_RenderMode == kCanvasScreenSpaceOverlay || m_RenderMode == kCanvasScreenSpaceCamera))
    {
        // A canvas whose object was never active has no transform hierarchy yet: the world pose read below needs it.
        rect->EnsureHierarchy();
        // The outer test used the stored mode; this one is the effective mode, so a camera canvas
        // without a camera is laid out like an overlay.
        const int32_t mode = GetRenderMode();
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(0, 0));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        float w = 0.0f, h = 0.0f, s = m_ScaleFactor;
        Camera* camera = m_Camera.Get();
        if (mode == kCanvasScreenSpaceCamera && camera != nullptr)
        {
            CameraRect pixels = camera->ComputePixelRect();
            w = pixels.width;
            h = pixels.height;
            // World units per pixel at the canvas's distance. An orthographic size of 5 on 1000
            // pixels of height gives 2 * 5 / 1000 = 0.01, and a scale factor of 2 makes the local
            // scale 0.02. A height of 0 or NaN keeps 1 and avoids the division.
            float world = 1.0f;
            if (h != 0.0f && !std::isnan(h))
                world = camera->GetOrthographic() ? 2.0f * camera->GetOrthographicSize() / h
                                                  : 2.0f * m_PlaneDistance * std::tan(camera->GetFieldOfView() * 0.5f * 3.14159265358979f / 180.0f) / h;
            s = world * m_ScaleFactor;
        }
        else
            GetDisplaySize(m_TargetDisplay, w, h);
        // Size times scale must cover the display again: 1920 by 1080 at scale factor 2 gives a
        // size of 960 by 540 under a scale of 2. Writes here and below are skipped when nothing
        // differs, so an unchanged canvas does not set its transform again.
        Vector2f size(w / m_ScaleFactor, h / m_ScaleFactor);
        if (!(size == rect->GetSizeDelta()))
            rect->SetSizeDelta(size);
        const Vector3f scale(s, s, s);
        if (mode == kCanvasScreenSpaceCamera)
        {
            if (!(rect->ReadLocalScale() == scale))
                rect->WriteLocalScale(scale);
            if (placeInFrontOfCamera)
                PlaceInFrontOfCamera();
        }
        else
        {
            // With the pivot in the middle and world units equal to pixels, the centre of the
            // display is the position: 960, 540 for 1920 by 1080.
            Vector2f centre(w * 0.5f, h * 0.5f);
            if (SqrMagnitude(rect->GetAnchoredPosition() - centre) > 1e-8f)
                rect->SetAnchoredPosition(centre);
            const Vector3f target(w * 0.5f, h * 0.5f, 0.0f);
            Vector3f position;
            Quaternionf rotation;
            rect->ComputeWorldPositionAndRotation(position, rotation);
            const Quaternionf identity;
            bool rotated = rotation.x != identity.x || rotation.y != identity.y || rotation.z != identity.z || rotation.w != identity.w;
            if (!(position == target) || rotated)
                rect->SetWorldPositionAndRotation(target, identity);
            if (!(rect->ReadLocalScale() == scale))
                rect->WriteLocalScale(scale);
        }
    }
    for (Canvas* child : m_ChildCanvases)
        child->UpdateCanvasRectTransform(true);
}

// Moves a camera-mode root to m_PlaneDistance along the camera's forward axis and gives it the
// camera's rotation. Returns the change bits of what moved, 0 when nothing did or the canvas does
// not qualify.
uint32_t Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kCanvasScreenSpaceCamera)
        return 0;
    Camera* camera = m_Camera.Get();
    Transform* own = TransformOf(*this);
    Transform* cameraTransform = camera != nullptr ? TransformOf(*camera) : nullptr;
    // A camera on the canvas itself or below it would be carried along by each move, so the canvas
    // could never reach its distance.
    if (own == nullptr || cameraTransform == nullptr || cameraTransform == own || cameraTransform->IsChildOf(own))
        return 0;
    own->EnsureHierarchy();
    cameraTransform->EnsureHierarchy();
    Vector3f cameraPosition, position;
    Quaternionf cameraRotation, rotation;
    cameraTransform->ComputeWorldPositionAndRotation(cameraPosition, cameraRotation);
    own->ComputeWorldPositionAndRotation(position, rotation);
    // A camera at (0, 1, -10) without rotation and a plane distance of 100 put the canvas at (0,
    // 1, 90).
    Vector3f target = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0, 0, m_PlaneDistance));
    uint32_t bits = 0;
    if (!(target == position))
        bits |= kTransformChangedPosition;
    if (cameraRotation.x != rotation.x || cameraRotation.y != rotation.y || cameraRotation.z != rotation.z || cameraRotation.w != rotation.w)
        bits |= kTransformChangedRotation;
    if (bits != 0)
        own->SetWorldPositionAndRotation((bits & kTransformChangedPosition) ? target : position,
                                         (bits & kTransformChangedRotation) ? cameraRotation : rotation);
    return bits;
}

// ---- hierarchy --------------------------------------------------------------------------------

void Canvas::BroadcastToSubtree(const MessageKey& key)
{
    if (Transform* t = TransformOf(*this))
        t->SendMessageToSubtree(key);
}

// A canvas's bounds include those of its children, so a change here makes the cached bounds of
// each ancestor stale as well.
void Canvas::MarkBoundsDirtyUpward()
{
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        c->m_BoundsDirty = 1;
}

// Adding a child twice leaves one entry, but the order is marked dirty either way.
void Canvas::AddChildCanvas(Canvas* child)
{
    if (std::find(m_ChildCanvases.begin(), m_ChildCanvases.end(), child) == m_ChildCanvases.end())
        m_ChildCanvases.push_back(child);
    MarkOrderDirty();
}

void Canvas::RemoveChildCanvas(Canvas* child)
{
    for (size_t i = 0; i < m_ChildCanvases.size(); ++i)
        if (m_ChildCanvases[i] == child)
        {
            m_ChildCanvases.erase(m_ChildCanvases.begin() + i);
            break;
        }
    MarkOrderDirty();
}

// Finds the nearest usable canvas above this one and moves this canvas to the list that fits.
// Which list it leaves is worked out from the old m_ParentCanvas and which it enters from the new,
// so the pointer may change only between the two steps.
void Canvas::UpdateParentCanvas()
{
    Canvas* candidate = nullptr;
    Transform* own = TransformOf(*this);
    for (Transform* t = own != nullptr ? own->GetParent() : nullptr; t != nullptr && candidate == nullptr; t = t->GetParent())
    {
        GameObject* go = t->GetGameObject();
        Canvas* c = go != nullptr ? go->FindComponent<Canvas>() : nullptr;
        // The search passes over disabled canvases to the next one up. m_Disabled is set by
        // LeaveUpdateLists before its broadcast, so a canvas that is just leaving is not picked
        // again.
        if (c != nullptr && (go->ComputeActiveInHierarchy() || IsEnabledAndActive(*c)) && !c->m_Disabled && c->GetEnabled())
            candidate = c;
    }
    if (candidate == m_ParentCanvas)
        return;
    // Done while the old parent is still linked, so that the chain being left recomputes its
    // bounds without this canvas.
    if (m_ParentCanvas != nullptr)
        MarkBoundsDirtyUpward();
    CanvasManager* manager = GetCanvasManager();
    // Leave the old place.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    else
        m_ParentCanvas->RemoveChildCanvas(this);
    m_ParentCanvas = candidate;
    if (candidate != nullptr)
        candidate->MarkBoundsDirtyUpward();
    // Enter the new one.
    if (candidate == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
        candidate->AddChildCanvas(this);
}

// Expects m_OverrideSorting to hold the new value already and the canvas to sit in the list of the
// old one. m_ParentCanvas is kept, so render mode, camera and scale still come from the root.
void Canvas::RelinkForOverrideSorting()
{
    CanvasManager* manager = GetCanvasManager();
    if (m_ParentCanvas != nullptr)
    {
        if (m_OverrideSorting)
        {
            m_ParentCanvas->RemoveChildCanvas(this);
            if (manager != nullptr)
                manager->AddCanvas(this);
        }
        else
        {
            if (manager != nullptr)
                manager->RemoveCanvas(this);
            m_ParentCanvas->AddChildCanvas(this);
        }
    }
    BroadcastToSubtree(kOnCanvasHierarchyChanged);
    RefreshRootTransformMatrix();
    MarkDirty();
}

// Goes through the root, so it must run after any change of parent; before that the cached matrix
// would belong to the old root.
void Canvas::RefreshRootTransformMatrix()
{
    Transform* t = TransformOf(*GetRootCanvas());
    m_RootWorldToLocal = t != nullptr ? t->ComputeWorldToLocalMatrix() : Matrix4x4f();
}

void Canvas::OnHierarchyChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Canvas*>(receiver)->HandleHierarchyChanged();
}

// The order is marked dirty on all listed canvases and their children first, even if this canvas
// is inactive. The marking ends before UpdateParentCanvas, which can add to or remove from the
// list being walked.
void Canvas::HandleHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManager())
    {
        struct Marker
        {
            static void Mark(Canvas* c)
            {
                c->MarkOrderDirty();
                for (Canvas* child : c->m_ChildCanvases)
                    Mark(child);
            }
        };
        for (Canvas* listed : manager->GetCanvases())
            Marker::Mark(listed);
    }
    if (!IsEnabledAndActive(*this))
        return;
    UpdateParentCanvas();
    RefreshRootTransformMatrix();
    MarkDirty();
}

void Canvas::OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->HandleTransformChanged(uint32_t(data.intValue));
}

// Visits the objects below transform and marks the renderers whose nearest canvas is this one.
// Another canvas ends the descent, as the renderers below it are not this canvas's to mark.
void Canvas::MarkRenderersForTransformRefresh(Transform& transform)
{
    GameObject* go = transform.GetGameObject();
    if (go == nullptr)
        return;
    Canvas* own = go->FindComponent<Canvas>();
    if (own != nullptr && own != this)
        return;
    if (CanvasRenderer* renderer = go->FindComponent<CanvasRenderer>())
        if (renderer->FindNearestCanvas() == this)
            renderer->SetTransformDirty();
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        MarkRenderersForTransformRefresh(*transform.GetChild(i));
}

void Canvas::HandleTransformChanged(uint32_t bits)
{
    if (!IsEnabledAndActive(*this))
        return;
    // The parent is settled first so that the sibling change below marks the order of the new
    // parent and not of the old one.
    if (bits & kTransformChangedParent)
        UpdateParentCanvas();
    if ((bits & kTransformChangedSiblingOrder) && m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkOrderDirty();
    if (Transform* t = TransformOf(*this))
        MarkRenderersForTransformRefresh(*t);
    RefreshRootTransformMatrix();
    MarkDirty();
}

// ---- lifecycle --------------------------------------------------------------------------------

void Canvas::PostLoad(int mode)
{
    Behaviour::PostLoad(mode);
    MarkDirty();
    if ((mode & (1 | 4)) && IsEnabledAndActive(*this))
    {
        UpdateCanvasRectTransform(true);
        BroadcastToSubtree(kOnRectTransformDimensionsChange);
    }
    // The layer value is derived from the ID and not stored, so it is looked up again here.
    if (mode & (1 | 4 | 8))
    {
        TagManager* tags = TagManagerInstance();
        m_SortingLayerValue = tags != nullptr ? tags->SortingLayerValueFromUniqueID(uint32_t(m_SortingLayerID)) : 0;
    }
    // Records the loaded values as the baseline for later comparisons with bit 16.
    if (mode & (1 | 2))
    {
        m_PreviousPixelPerfect = m_PixelPerfect;
        m_PreviousOverrideSorting = m_OverrideSorting;
        m_PreviousPlaneDistance = m_PlaneDistance;
        m_PreviousBucketSize = m_SortingBucketNormalizedSize;
    }
    if (mode & 16)
    {
        if (m_PlaneDistance != m_PreviousPlaneDistance)
        {
            // SetPlaneDistance returns early when the value equals the field, so the old one is
            // put back first. With 50 in the field and 100 remembered, the field goes to 100 and
            // the setter then applies 50 in full.
            float value = m_PlaneDistance;
            m_PlaneDistance = m_PreviousPlaneDistance;
            SetPlaneDistance(value);
        }
        if (m_PixelPerfect != m_PreviousPixelPerfect)
        {
            m_PreviousPixelPerfect = m_PixelPerfect;
            BroadcastToSubtree(kOnRectTransformDimensionsChange);
        }
        if (m_OverrideSorting != m_PreviousOverrideSorting)
        {
            m_PreviousOverrideSorting = m_OverrideSorting;
            RelinkForOverrideSorting();
        }
        float bucket = std::isnan(m_SortingBucketNormalizedSize) ? 0.0f : std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
        m_SortingBucketNormalizedSize = bucket;
        if (bucket != m_PreviousBucketSize)
        {
            m_PreviousBucketSize = bucket;
            MarkDirty();
        }
    }
}

// Brings values and list membership back into line after fields were written directly. NaN becomes
// a scale factor of 1, and the factor is kept at 0.001 or more.
void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_ScaleFactor = std::max(std::isnan(m_ScaleFactor) ? 1.0f : m_ScaleFactor, 0.001f);
    if (std::isnan(m_SortingBucketNormalizedSize))
        m_SortingBucketNormalizedSize = 0.0f;
    CanvasManager* manager = GetCanvasManager();
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        // A nested canvas belongs in its parent's list exactly when it does not override sorting;
        // the two branches repair either mismatch by moving it to the other list.
        bool inChildren = std::find(m_ParentCanvas->m_ChildCanvases.begin(), m_ParentCanvas->m_ChildCanvases.end(), this) !=
                          m_ParentCanvas->m_ChildCanvases.end();
        if (m_OverrideSorting && inChildren)
        {
            m_ParentCanvas->RemoveChildCanvas(this);
            manager->AddCanvas(this);
        }
        else if (!m_OverrideSorting && !inChildren)
        {
            m_ParentCanvas->AddChildCanvas(this);
            manager->RemoveCanvas(this);
        }
    }
    if (manager != nullptr && GetRenderMode() == kCanvasScreenSpaceOverlay)
        manager->SortCanvases();
    MarkDirty();
}

// Joins the manager first because m_ParentCanvas is null after LeaveUpdateLists, and
// UpdateParentCanvas expects a canvas without a parent to be listed there. m_Disabled is cleared
// before the broadcast so that canvases below can choose this one as their parent.
void Canvas::EnterUpdateLists()
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->AddCanvas(this);
    m_Disabled = false;
    BroadcastToSubtree(kOnCanvasHierarchyChanged);
    RefreshRootTransformMatrix();
    MarkDirty();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkDirty();
}

void Canvas::LeaveUpdateLists()
{
    m_IntermediateRenderers.DestroyAll();
    CanvasManager* manager = GetCanvasManager();
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    else
        m_ParentCanvas->RemoveChildCanvas(this);
    // Set before the broadcast, so that canvases below look past this one and attach to the next
    // canvas up or become roots.
    m_Disabled = true;
    BroadcastToSubtree(kOnCanvasHierarchyChanged);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkBoundsDirtyUpward();
    // Cleared only now, as the removal and the bounds marking above still need the old parent.
    m_ParentCanvas = nullptr;
    ClearElementList();
}

// Unlike MarkDirty alone, this also throws away the batch data that already exists.
void Canvas::InvalidateBatches()
{
    DropCanvasBatchData(m_BatchData);
    MarkDirty();
}

// Cuts the links in both directions before the base class releases the object, so no canvas is
// left pointing at this one.
void Canvas::ReleaseBeforeDestroy()
{
    m_IntermediateRenderers.DestroyAll();
    ClearElementList();
    DropCanvasBatchData(m_BatchData);
    // Nested canvases must not keep a pointer to a destroyed parent.
    for (Canvas* child : m_ChildCanvases)
        child->m_ParentCanvas = nullptr;
    m_ChildCanvases.clear();
    if (CanvasManager* manager = GetCanvasManager())
    {
        manager->RemoveCanvas(this);
        // Nested canvases that override sorting are not in m_ChildCanvases but in the manager's
        // list, so the loop above misses them and they are found here.
        for (Canvas* listed : manager->GetCanvases())
            if (listed->m_ParentCanvas == this)
                listed->m_ParentCanvas = nullptr;
    }
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->RemoveChildCanvas(this);
    m_ParentCanvas = nullptr;
    Behaviour::ReleaseBeforeDestroy();
}

// ---- bounds, alpha, projection ----------------------------------------------------------------

CanvasBox Canvas::GetCanvasBounds()
{
    if (m_BoundsDirty)
    {
        // The bounds come from the batch data, so the job has to be done before they are read.
        WaitForBatchJob();
        m_Bounds = m_BatchData.bounds;
        for (Canvas* child : m_ChildCanvases)
        {
            CanvasBox childBounds = child->GetCanvasBounds();
            if (!childBounds.IsEmpty())
                m_Bounds.Encapsulate(childBounds);
        }
        m_BoundsDirty = 0;
    }
    return m_Bounds;
}

// Multilevel recursion up the canvases: a root starts from 1, and a nested canvas passes its
// parent canvas's transform as the limit along with the alpha inherited there, so groups above the
// parent are accounted for once.
float Canvas::GetInheritedGroupAlpha()
{
    Transform* own = TransformOf(*this);
    if (m_ParentCanvas == nullptr)
        return CanvasGroup::GetInheritedGroupAlpha(own, nullptr, 1.0f);
    return CanvasGroup::GetInheritedGroupAlpha(own, TransformOf(*m_ParentCanvas), m_ParentCanvas->GetInheritedGroupAlpha());
}

// Maps 0 to the display's width and height, and depths from -1000 to 1000, after taking points
// from the root's local space to world space. The display is this canvas's own m_TargetDisplay,
// while the transform is the root's.
Matrix4x4f Canvas::ComputeOverlayProjection() const
{
    float w = 0.0f, h = 0.0f;
    GetDisplaySize(m_TargetDisplay, w, h);
    Matrix4x4f ortho;
    ortho.SetOrthographic(0.0f, w, 0.0f, h, -1000.0f, 1000.0f);
    const Transform* root = TransformOf(*GetRootCanvas());
    return root != nullptr ? ortho * root->ComputeLocalToWorldMatrix() : ortho;
}

// Takes differences, not new totals: a renderer going from 4 to 6 vertices passes 2, and one that
// leaves passes negative numbers.
void Canvas::AdjustTotals(int32_t vertexDelta, int32_t indexDelta)
{
    m_VertexTotal += vertexDelta;
    m_IndexTotal += indexDelta;
}
}  // namespace UI
