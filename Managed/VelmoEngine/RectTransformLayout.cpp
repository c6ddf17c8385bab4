// Method bodies of a rect transform's layout as managed code moves it: its corners, edges, offsets and size along an
// axis (RectTransform), and the layouts turned over (RectTransformUtility's mirror and axis swap). Every step reads
// the current values back through the properties and writes each one back at once, since each write lays the
// rectangle out again.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
using Rect = VelmoEngine_RectTransform;

// A vector's component by index as the managed indexer reads and writes it: an axis other than 0 or 1 raises.
float At(VelmoEngine_Vector2 v, int32_t axis)
{
    return VelmoEngine_Vector2_GetAt(&v, axis, nullptr);
}

VelmoEngine_Vector2 With(VelmoEngine_Vector2 v, int32_t axis, float value)
{
    VelmoEngine_Vector2_SetAt(&v, axis, value, nullptr);
    return v;
}

VelmoEngine_Vector2 Scale(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b)
{
    return VelmoEngine_Vector2_MultiplyComponents(a, b, nullptr);
}

VelmoEngine_Vector2 OneMinus(VelmoEngine_Vector2 v)
{
    return VelmoEngine_Vector2_Subtract(VelmoEngine_Vector2_GetAllOnes(nullptr), v, nullptr);
}

template <class T>
bool Exists(T* engineObject)
{
    return VelmoEngine_Object_op_Inequality(corvan::vm::AsBase<VelmoEngine_Object>(engineObject), nullptr, nullptr);
}

VelmoEngine_Transform* AsTransform(Rect* rect)
{
    return corvan::vm::AsBase<VelmoEngine_Transform>(rect);
}

// The transform as a rect transform only when its class is exactly RectTransform (null otherwise).
Rect* ExactlyRect(VelmoEngine_Transform* transform, VmClassRecord* rectClass)
{
    return reinterpret_cast<Rect*>(corvan::vm::IsInstSealed(&transform->object, rectClass));
}

bool ShortCornerArray(ManagedArrayHeader* corners, ManagedStringHeader* error)
{
    if (corners != nullptr && corners->max_length >= 4)
        return false;
    VelmoEngine_Debug_LogErrorMessage(&error->object, nullptr);
    return true;
}

// Each child that is a live rect transform, in child order.
template <class Visit>
void ForEachChildRect(Rect* rect, VmClassRecord* rectClass, Visit visit)
{
    VelmoEngine_Transform* transform = AsTransform(rect);
    for (int32_t i = 0; i < VelmoEngine_Transform_get_childCount(transform, nullptr); ++i)
    {
        Rect* child = ExactlyRect(VelmoEngine_Transform_GetChild(transform, i, nullptr), rectClass);
        if (child != nullptr && Exists(child))
            visit(child);
    }
}
} // namespace

void VelmoEngine_RectTransform_SetInsetAndSizeFromEdge(Rect* receiver, VelmoEngine_RectEdge edge, float inset, float size, const VmMethodRecord*)
{
    const int32_t axis = edge == VelmoEngine_RectEdge_Top || edge == VelmoEngine_RectEdge_Bottom ? 1 : 0;
    const bool end = edge == VelmoEngine_RectEdge_Right || edge == VelmoEngine_RectEdge_Top;
    const float anchor = end ? 1.0f : 0.0f;

    VelmoEngine_RectTransform_set_anchorMin(receiver, With(VelmoEngine_RectTransform_get_anchorMin(receiver, nullptr), axis, anchor), nullptr);
    VelmoEngine_RectTransform_set_anchorMax(receiver, With(VelmoEngine_RectTransform_get_anchorMax(receiver, nullptr), axis, anchor), nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(receiver, With(VelmoEngine_RectTransform_get_sizeDelta(receiver, nullptr), axis, size), nullptr);

    const VelmoEngine_Vector2 position = VelmoEngine_RectTransform_get_anchoredPosition(receiver, nullptr);
    const float pivot = At(VelmoEngine_RectTransform_get_pivot(receiver, nullptr), axis);
    const float along = end ? -inset - (1.0f - pivot) * size : inset + size * pivot;
    VelmoEngine_RectTransform_set_anchoredPosition(receiver, With(position, axis, along), nullptr);
}

// Corners counter-clockwise from the lower left, in the rectangle's own space; elements past the fourth are left.
void VelmoEngine_RectTransform_GetLocalCornerPoints(Rect* receiver, ManagedArrayHeader* fourCornersArray, const VmMethodRecord*)
{
    if (ShortCornerArray(fourCornersArray, VelmoEngine_RectTransform_GetLocalCornerPoints_Uses().Str_Calling_GetLocalCornerPo))
        return;
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(receiver, nullptr);
    auto* corners = static_cast<VelmoEngine_Vector3*>(ManagedArrayElements(fourCornersArray));
    corners[0] = VelmoEngine_Vector3{r.m_XMin, r.m_YMin, 0.0f};
    corners[1] = VelmoEngine_Vector3{r.m_XMin, r.m_YMin + r.m_Height, 0.0f};
    corners[2] = VelmoEngine_Vector3{r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0.0f};
    corners[3] = VelmoEngine_Vector3{r.m_XMin + r.m_Width, r.m_YMin, 0.0f};
}

void VelmoEngine_RectTransform_GetWorldCornerPoints(Rect* receiver, ManagedArrayHeader* fourCornersArray, const VmMethodRecord*)
{
    if (ShortCornerArray(fourCornersArray, VelmoEngine_RectTransform_GetWorldCornerPoints_Uses().Str_Calling_GetWorldCornerPo))
        return;
    VelmoEngine_RectTransform_GetLocalCornerPoints(receiver, fourCornersArray, nullptr);
    auto* corners = static_cast<VelmoEngine_Vector3*>(ManagedArrayElements(fourCornersArray));
    for (int i = 0; i < 4; ++i)
        corners[i] = VelmoEngine_Transform_TransformPoint(AsTransform(receiver), corners[i], nullptr);
}

namespace
{
// One corner's offset from its anchor moved to value, the other corner kept: the size delta takes the difference and
// the anchored position the share of it that the pivot puts on the moved side. upper: the upper right corner, else
// the lower left one. Each value is read back through its property after the write before it.
void MoveCorner(Rect* receiver, VelmoEngine_Vector2 value, bool upper)
{
    auto towards = [upper](VelmoEngine_Vector2 pivot) { return upper ? OneMinus(pivot) : pivot; };
    auto along = [upper](VelmoEngine_Vector2 a, VelmoEngine_Vector2 b) {
        return upper ? VelmoEngine_Vector2_Add(a, b, nullptr) : VelmoEngine_Vector2_Subtract(a, b, nullptr);
    };
    const VelmoEngine_Vector2 corner = along(VelmoEngine_RectTransform_get_anchoredPosition(receiver, nullptr),
                                             Scale(VelmoEngine_RectTransform_get_sizeDelta(receiver, nullptr), towards(VelmoEngine_RectTransform_get_pivot(receiver, nullptr))));
    const VelmoEngine_Vector2 offset = VelmoEngine_Vector2_Subtract(value, corner, nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(receiver, along(VelmoEngine_RectTransform_get_sizeDelta(receiver, nullptr), offset), nullptr);
    const VelmoEngine_Vector2 pivot = VelmoEngine_RectTransform_get_pivot(receiver, nullptr);
    VelmoEngine_RectTransform_set_anchoredPosition(
        receiver, VelmoEngine_Vector2_Add(VelmoEngine_RectTransform_get_anchoredPosition(receiver, nullptr), Scale(offset, upper ? pivot : OneMinus(pivot)), nullptr),
        nullptr);
}
} // namespace

void VelmoEngine_RectTransform_set_minOffset(Rect* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    MoveCorner(receiver, value, false);
}

void VelmoEngine_RectTransform_set_maxOffset(Rect* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    MoveCorner(receiver, value, true);
}

void VelmoEngine_RectTransform_SetSizeKeepingAnchors(Rect* receiver, VelmoEngine_RectAxis axis, float size, const VmMethodRecord*)
{
    const VelmoEngine_Vector2 sizeDelta = VelmoEngine_RectTransform_get_sizeDelta(receiver, nullptr);
    const float parent = At(VelmoEngine_RectTransform_GetParentRectSize(receiver, nullptr), axis);
    const float stretch = At(VelmoEngine_RectTransform_get_anchorMax(receiver, nullptr), axis) - At(VelmoEngine_RectTransform_get_anchorMin(receiver, nullptr), axis);
    VelmoEngine_RectTransform_set_sizeDelta(receiver, With(sizeDelta, axis, size - parent * stretch), nullptr);
}

// The parent's rectangle size when the parent is a rect transform (exactly that class), otherwise zero.
VelmoEngine_Vector2 VelmoEngine_RectTransform_GetParentRectSize(Rect* receiver, const VmMethodRecord*)
{
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(AsTransform(receiver), nullptr);
    Rect* parentRect = parent == nullptr ? nullptr : ExactlyRect(parent, VelmoEngine_RectTransform_GetParentRectSize_Uses().RectTransform);
    if (parentRect == nullptr || !Exists(parentRect))
        return VelmoEngine_Vector2_GetZero(nullptr);
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(parentRect, nullptr);
    return VelmoEngine_Vector2{r.m_Width, r.m_Height};
}

// The children are mirrored whole (their positions too); the rectangle itself keeps its place when asked to, turning
// only about its pivot.
void VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(Rect* rect, int32_t axis, bool keepPositioning, bool recursive, const VmMethodRecord*)
{
    if (!Exists(rect))
        return;
    if (recursive)
        ForEachChildRect(rect, VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis_Uses().RectTransform,
                         [axis](Rect* child) { VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(child, axis, false, true, nullptr); });

    const VelmoEngine_Vector2 pivot = VelmoEngine_RectTransform_get_pivot(rect, nullptr);
    VelmoEngine_RectTransform_set_pivot(rect, With(pivot, axis, 1.0f - At(pivot, axis)), nullptr);
    if (keepPositioning)
        return;

    const VelmoEngine_Vector2 position = VelmoEngine_RectTransform_get_anchoredPosition(rect, nullptr);
    VelmoEngine_RectTransform_set_anchoredPosition(rect, With(position, axis, -At(position, axis)), nullptr);
    const VelmoEngine_Vector2 anchorMin = VelmoEngine_RectTransform_get_anchorMin(rect, nullptr);
    const VelmoEngine_Vector2 anchorMax = VelmoEngine_RectTransform_get_anchorMax(rect, nullptr);
    VelmoEngine_RectTransform_set_anchorMin(rect, With(anchorMin, axis, 1.0f - At(anchorMax, axis)), nullptr);
    VelmoEngine_RectTransform_set_anchorMax(rect, With(anchorMax, axis, 1.0f - At(anchorMin, axis)), nullptr);
}

void VelmoEngine_RectTransformUtility_SwapLayoutAxes(Rect* rect, bool keepPositioning, bool recursive, const VmMethodRecord*)
{
    if (!Exists(rect))
        return;
    if (recursive)
        ForEachChildRect(rect, VelmoEngine_RectTransformUtility_SwapLayoutAxes_Uses().RectTransform,
                         [](Rect* child) { VelmoEngine_RectTransformUtility_SwapLayoutAxes(child, false, true, nullptr); });

    auto swap = [](VelmoEngine_Vector2 v) { return VelmoEngine_RectTransformUtility_SwapXY(v, nullptr); };
    VelmoEngine_RectTransform_set_pivot(rect, swap(VelmoEngine_RectTransform_get_pivot(rect, nullptr)), nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(rect, swap(VelmoEngine_RectTransform_get_sizeDelta(rect, nullptr)), nullptr);
    if (keepPositioning)
        return;
    VelmoEngine_RectTransform_set_anchoredPosition(rect, swap(VelmoEngine_RectTransform_get_anchoredPosition(rect, nullptr)), nullptr);
    VelmoEngine_RectTransform_set_anchorMin(rect, swap(VelmoEngine_RectTransform_get_anchorMin(rect, nullptr)), nullptr);
    VelmoEngine_RectTransform_set_anchorMax(rect, swap(VelmoEngine_RectTransform_get_anchorMax(rect, nullptr)), nullptr);
}

VelmoEngine_Vector2 VelmoEngine_RectTransformUtility_SwapXY(VelmoEngine_Vector2 v, const VmMethodRecord*)
{
    return VelmoEngine_Vector2{v.y, v.x};
}
