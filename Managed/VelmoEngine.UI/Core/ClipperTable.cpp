// Bodies of the clipper table, the rectangle intersection and the rect transform's rectangle in canvas space.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <cmath>

using namespace velmo_ui;

namespace
{
// Keeps the registered clippers in one static list and does the rectangle arithmetic for clipping.
// The static constructor creates the list, Register and Unregister maintain it without nulls or
// duplicates, and CullAll walks it, has live clippers apply their clipping and drops dead ones
// through Unregister. CombinedClipRect reduces a set of masks to one rectangle through
// IntersectRects, while CanvasRectOf converts a transform's rectangle into canvas space.
ObjectList* Clippers(VmClassRecord* tableClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_UI_ClipperTable_StaticFields>(tableClass)->s_Clippers;
}
} // namespace

void VelmoEngine_UI_ClipperTable_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_ClipperTable_cctor_Uses();
    // The other methods use the list without a null test, so it has to exist before they run.
    static_cast<VelmoEngine_UI_ClipperTable_StaticFields*>(uses.ClipperTable->static_data)->s_Clippers =
        NewObjectList(uses.System_Collections_Generic_List_1_Object);
}

void VelmoEngine_UI_ClipperTable_Register(CorvanObject* clipper, const VmMethodRecord*)
{
    if (clipper == nullptr)
        return;
    ObjectList* clippers = Clippers(VelmoEngine_UI_ClipperTable_Register_Uses().ClipperTable);
    // A second entry would be clipped twice per pass, and Unregister, which stops at its first
    // match, would leave one behind.
    if (!Contains(clippers, clipper))
        Append(clippers, clipper);
}

void VelmoEngine_UI_ClipperTable_Unregister(CorvanObject* clipper, const VmMethodRecord*)
{
    ObjectList* clippers = Clippers(VelmoEngine_UI_ClipperTable_Unregister_Uses().ClipperTable);
    const int32_t n = CountOf(clippers);
    for (int32_t i = 0; i < n; ++i)
        if (ItemOf(clippers, i) == clipper)
        {
            // The last entry fills the gap and the tail is cut off, so the order changes: removing
            // B from [A, B, C, D] leaves [A, D, C].
            System_Collections_Generic_List_1_Object_set_Item(clippers, i, ItemOf(clippers, n - 1), nullptr);
            System_Collections_Generic_List_1_Object_RemoveAt(clippers, n - 1, nullptr);
            return;
        }
}

// A clipper that raises is logged and the others still clip; one destroyed without being disabled leaves the table.
void VelmoEngine_UI_ClipperTable_CullAll(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_ClipperTable_CullAll_Uses();
    ObjectList* clippers = Clippers(uses.ClipperTable);
    for (int32_t i = 0; i < CountOf(clippers); ++i)
    {
        CorvanObject* clipper = ItemOf(clippers, i);
        if (!IsAlive(reinterpret_cast<VelmoEngine_Object*>(clipper)))
        {
            VelmoEngine_UI_ClipperTable_Unregister(clipper, nullptr);
            // Unregister moved the last entry into this slot, so the index steps back to visit it:
            // with a dead B in [A, B, C], i goes from 1 to 0 and returns to 1, where C now stands.
            --i;
            continue;
        }
        corvan::vm::TryCatch([&] { VelmoEngine_UI_IClipper_ApplyClipping_Interface(clipper); }, uses.Exception,
                             [](CorvanObject* error) { VelmoEngine_Debug_LogException(reinterpret_cast<System_Exception*>(error), nullptr); });
    }
}

ObjectList* VelmoEngine_UI_ClipperTable_get_clippers(const VmMethodRecord*)
{
    // Hands out the live list, not a copy, so later registrations show in it.
    return Clippers(VelmoEngine_UI_ClipperTable_get_clippers_Uses().ClipperTable);
}

VelmoEngine_Rect VelmoEngine_UI_ClipMath_IntersectRects(VelmoEngine_Rect a, VelmoEngine_Rect b, const VmMethodRecord*)
{
    const float x0 = std::max(a.m_XMin, b.m_XMin);
    const float x1 = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float y0 = std::max(a.m_YMin, b.m_YMin);
    const float y1 = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    // Rectangles that only touch still count as meeting: {0, 0, 10, 10} and {10, 0, 5, 5} give
    // {10, 0, 0, 5}. Disjoint ones give the all-zero rectangle.
    if (x1 >= x0 && y1 >= y0)
        return VelmoEngine_Rect{x0, y0, x1 - x0, y1 - y0};
    return VelmoEngine_Rect{};
}

// A rectangle that is not a finite number anywhere (a mask of NaN or infinite size) is invalid too: no NaN or
// infinite clip reaches a renderer, its targets are culled instead.
VelmoEngine_Rect VelmoEngine_UI_ClipMath_CombinedClipRect(ObjectList* masks, bool* validRect, const VmMethodRecord*)
{
    *corvan::vm::CodegenNullCheck(validRect) = false;
    if (masks == nullptr || CountOf(masks) == 0)
        return VelmoEngine_Rect{};
    // Seeded from the first mask, because starting from an all-zero rectangle would collapse the
    // intersection.
    VelmoEngine_Rect r = VelmoEngine_UI_RectMask2D_get_canvasRect(ItemOf<VelmoEngine_UI_RectMask2D>(masks, 0), nullptr);
    for (int32_t i = 0; i < CountOf(masks); ++i)
        r = VelmoEngine_UI_ClipMath_IntersectRects(r, VelmoEngine_UI_RectMask2D_get_canvasRect(ItemOf<VelmoEngine_UI_RectMask2D>(masks, i), nullptr), nullptr);
    // Written as !(size > 0) so that NaN fails as well; the zero width left by masks that only
    // touch is refused here too.
    if (!(r.m_Width > 0.0f) || !(r.m_Height > 0.0f) || !std::isfinite(r.m_XMin) || !std::isfinite(r.m_YMin) || !std::isfinite(r.m_Width) ||
        !std::isfinite(r.m_Height))
        return VelmoEngine_Rect{};
    *validRect = true;
    const float x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    return VelmoEngine_Rect{r.m_XMin, r.m_YMin, x1 - r.m_XMin, y1 - r.m_YMin};
}

VelmoEngine_Rect VelmoEngine_UI_RectCornerClipper_CanvasRectOf(VelmoEngine_UI_RectCornerClipper*, VelmoEngine_RectTransform* transform, VelmoEngine_Canvas* canvas,
                                                               const VmMethodRecord*)
{
    if (!IsAlive(canvas) || !IsAlive(transform))
        return VelmoEngine_Rect{};
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(transform, nullptr);
    auto* t = reinterpret_cast<VelmoEngine_Transform*>(transform);
    VelmoEngine_Transform* canvasTransform = TransformOf(canvas);
    // Two opposite corners go through world space into the canvas's space. A rect {-50, -20, 100,
    // 40} whose unscaled, unturned transform sits at (200, 100) on the canvas gives corners (150,
    // 80) and (250, 120), hence {150, 80, 100, 40}.
    const VelmoEngine_Vector3 c0 = VelmoEngine_Transform_InverseTransformPoint(
        canvasTransform, VelmoEngine_Transform_TransformPoint(t, VelmoEngine_Vector3{r.m_XMin, r.m_YMin, 0.0f}, nullptr), nullptr);
    const VelmoEngine_Vector3 c2 = VelmoEngine_Transform_InverseTransformPoint(
        canvasTransform, VelmoEngine_Transform_TransformPoint(t, VelmoEngine_Vector3{r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0.0f}, nullptr), nullptr);
    return VelmoEngine_Rect{c0.x, c0.y, c2.x - c0.x, c2.y - c0.y};
}
