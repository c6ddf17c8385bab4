// Bodies of the graphic raycaster: the graphics of its canvas under the pointer, front-most first, without those
// facing away or lying behind the camera.
#include "Managed/VelmoEngine.UI/Core/GraphicTableLists.h"
#include "Managed/VelmoEngine.UI/Layout/RectTransformGeometry.h"
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

using namespace velmo_ui;

namespace
{
using Raycaster = VelmoEngine_UI_GraphicRaycaster;

VelmoEngine_Vector3 Rotate(VelmoEngine_Quaternion q, VelmoEngine_Vector3 v)
{
    return VelmoEngine_Quaternion_op_Multiply_Point(q, v, nullptr);
}

using geometry::Dot;
} // namespace

void VelmoEngine_UI_GraphicRaycaster_ctor(Raycaster* receiver, const VmMethodRecord*)
{
    receiver->m_IgnoreReversedGraphics = true;
    receiver->m_BlockingMask.m_Mask = -1;
    receiver->m_HitGraphics = NewObjectList(VelmoEngine_UI_GraphicRaycaster_ctor_Uses().System_Collections_Generic_List_1_Object);
    VelmoEngine_EventSystems_RaycasterBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver), nullptr);
}

void VelmoEngine_UI_GraphicRaycaster_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_GraphicRaycaster_cctor_Uses();
    static_cast<VelmoEngine_UI_GraphicRaycaster_StaticFields*>(uses.GraphicRaycaster->static_data)->s_DepthSorted =
        NewObjectList(uses.System_Collections_Generic_List_1_Object);
}

VelmoEngine_Canvas* VelmoEngine_UI_GraphicRaycaster_get_canvas(Raycaster* receiver, const VmMethodRecord*)
{
    if (!IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_Canvas))
        receiver->m_Canvas = reinterpret_cast<VelmoEngine_Canvas*>(VelmoEngine_Component_GetComponentOfType(
            reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_UI_GraphicRaycaster_get_canvas_Uses().CanvasType), nullptr));
    return receiver->m_Canvas;
}

int32_t VelmoEngine_UI_GraphicRaycaster_get_sortOrderPriority(Raycaster* receiver, const VmMethodRecord*)
{
    VelmoEngine_Canvas* canvas = VelmoEngine_UI_GraphicRaycaster_get_canvas(receiver, nullptr);
    if (IsAlive(canvas) && VelmoEngine_Canvas_get_renderMode(canvas, nullptr) == VelmoEngine_RenderMode_ScreenSpaceOverlay)
        return VelmoEngine_Canvas_get_sortingOrder(canvas, nullptr);
    return INT32_MIN;
}

int32_t VelmoEngine_UI_GraphicRaycaster_get_renderOrderPriority(Raycaster* receiver, const VmMethodRecord*)
{
    VelmoEngine_Canvas* canvas = VelmoEngine_UI_GraphicRaycaster_get_canvas(receiver, nullptr);
    if (IsAlive(canvas) && VelmoEngine_Canvas_get_renderMode(canvas, nullptr) == VelmoEngine_RenderMode_ScreenSpaceOverlay)
        return VelmoEngine_Canvas_get_renderOrder(VelmoEngine_Canvas_get_rootCanvas(canvas, nullptr), nullptr);
    return INT32_MIN;
}

VelmoEngine_Camera* VelmoEngine_UI_GraphicRaycaster_get_rayCamera(Raycaster* receiver, const VmMethodRecord*)
{
    VelmoEngine_Canvas* canvas = VelmoEngine_UI_GraphicRaycaster_get_canvas(receiver, nullptr);
    if (!IsAlive(canvas))
        return nullptr;
    const VelmoEngine_RenderMode mode = VelmoEngine_Canvas_get_renderMode(canvas, nullptr);
    // An overlay has none whatever its world camera: that getter is not asked.
    if (mode == VelmoEngine_RenderMode_ScreenSpaceOverlay)
        return nullptr;
    VelmoEngine_Camera* world = VelmoEngine_Canvas_get_worldCamera(canvas, nullptr);
    if (mode == VelmoEngine_RenderMode_ScreenSpaceCamera && !IsAlive(world))
        return nullptr;
    return IsAlive(world) ? world : VelmoEngine_Camera_get_main(nullptr);
}

bool VelmoEngine_UI_GraphicRaycaster_get_ignoreReversedGraphics(Raycaster* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_IgnoreReversedGraphics;
}
void VelmoEngine_UI_GraphicRaycaster_set_ignoreReversedGraphics(Raycaster* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_IgnoreReversedGraphics = value;
}

VelmoEngine_UI_BlockingKind VelmoEngine_UI_GraphicRaycaster_get_blockingObjects(Raycaster* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_BlockingObjects;
}
void VelmoEngine_UI_GraphicRaycaster_set_blockingObjects(Raycaster* receiver, VelmoEngine_UI_BlockingKind value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_BlockingObjects = value;
}

// The nearest hit of the physics queries the blocking kind names, within the camera's depth range along the ray (100
// units without a camera). The engine has 2D physics only: a 3D query finds nothing. Every hit counts, not just the
// first of each query, and the nearer of the two queries wins.
float VelmoEngine_UI_GraphicRaycaster_BlockingDistance(Raycaster* receiver, VelmoEngine_Ray ray, VelmoEngine_Camera* camera, const VmMethodRecord*)
{
    float nearest = std::numeric_limits<float>::max();
    const VelmoEngine_UI_BlockingKind kind = receiver->m_BlockingObjects;
    if (kind != VelmoEngine_UI_BlockingKind_Physics2D && kind != VelmoEngine_UI_BlockingKind_All)
        return nearest;
    float reach = 100.0f;
    if (IsAlive(camera))
    {
        const float dz = ray.m_Direction.z;
        reach = VelmoEngine_Mathf_NearlyEqual(dz, 0.0f, nullptr)
                    ? std::numeric_limits<float>::infinity()
                    : std::fabs((VelmoEngine_Camera_get_farClipPlane(camera, nullptr) - VelmoEngine_Camera_get_nearClipPlane(camera, nullptr)) / dz);
    }
    ManagedArrayHeader* hits = VelmoEngine_Physics2D_GetRayIntersectionAll_3(ray, reach, receiver->m_BlockingMask.m_Mask, nullptr);
    const int32_t n = hits == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(hits));
    for (int32_t i = 0; i < n; ++i)
    {
        const float distance = static_cast<VelmoEngine_RaycastHit2D*>(ManagedArrayElements(hits))[i].m_Distance;
        if (distance < nearest)
            nearest = distance;
    }
    return nearest;
}

static void RaycastListedGraphics(VelmoEngine_Canvas* onlyOf, VelmoEngine_Camera* eventCamera, VelmoEngine_Vector2 pointerPosition, ObjectList* graphics,
                                  ObjectList* results, bool replaceResults);

// Graphics are tested against the pointer's display first; physics objects nearer than a graphic hide it.
void VelmoEngine_UI_GraphicRaycaster_Raycast(Raycaster* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, HitList* results, const VmMethodRecord*)
{
    VelmoEngine_Canvas* canvas = VelmoEngine_UI_GraphicRaycaster_get_canvas(receiver, nullptr);
    if (!IsAlive(canvas))
        return;
    ObjectList* graphics = TableListOfCanvas(canvas);
    if (CountOf(graphics) == 0)
        return;
    VelmoEngine_Camera* camera = VelmoEngine_UI_GraphicRaycaster_get_rayCamera(receiver, nullptr);
    const VelmoEngine_RenderMode mode = VelmoEngine_Canvas_get_renderMode(canvas, nullptr);
    const int32_t display = mode != VelmoEngine_RenderMode_ScreenSpaceOverlay && IsAlive(camera) ? VelmoEngine_Camera_get_targetDisplay(camera, nullptr)
                                                                                                 : VelmoEngine_Canvas_get_targetDisplay(canvas, nullptr);
    const VelmoEngine_Vector2 pointer = corvan::vm::CodegenNullCheck(eventData)->pointerPosition;
    if (!std::isfinite(pointer.x) || !std::isfinite(pointer.y))
        return;
    VelmoEngine_Vector3 p = VelmoEngine_Display_RelativeMouseAt(VelmoEngine_Vector3{pointer.x, pointer.y, 0.0f}, nullptr);
    if (p.x != 0.0f || p.y != 0.0f || p.z != 0.0f)
    {
        if (static_cast<int32_t>(p.z) != display)
            return;
    }
    else
        p = VelmoEngine_Vector3{pointer.x, pointer.y, 0.0f};
    VelmoEngine_Vector2 v;
    if (!IsAlive(camera))
    {
        const float w = float(VelmoEngine_Screen_get_width(nullptr)), h = float(VelmoEngine_Screen_get_height(nullptr));
        v = VelmoEngine_Vector2{p.x / w, p.y / h};
    }
    else
    {
        const VelmoEngine_Vector3 vp = VelmoEngine_Camera_ScreenToViewportPoint(camera, p, nullptr);
        v = VelmoEngine_Vector2{vp.x, vp.y};
    }
    if (!(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f))
        return;
    const VelmoEngine_Ray ray = IsAlive(camera) ? VelmoEngine_Camera_ScreenPointToRay(camera, p, nullptr) : VelmoEngine_Ray{};
    float hitDistance = std::numeric_limits<float>::max();
    if (mode != VelmoEngine_RenderMode_ScreenSpaceOverlay && receiver->m_BlockingObjects != VelmoEngine_UI_BlockingKind_None)
        hitDistance = VelmoEngine_UI_GraphicRaycaster_BlockingDistance(receiver, ray, camera, nullptr);
    // The raycaster's own list of hits is replaced only once the filters ran: a filter may raycast with this raycaster.
    RaycastListedGraphics(canvas, camera, VelmoEngine_Vector2{p.x, p.y}, graphics, receiver->m_HitGraphics, true);
    for (int32_t i = 0; i < CountOf(receiver->m_HitGraphics); ++i)
    {
        auto* graphic = ItemOf<VelmoEngine_UI_Graphic>(receiver->m_HitGraphics, i);
        VelmoEngine_Transform* t = TransformOf(graphic);
        const VelmoEngine_Vector3 facing = Rotate(VelmoEngine_Transform_get_rotation(t, nullptr), VelmoEngine_Vector3{0.0f, 0.0f, 1.0f});
        if (receiver->m_IgnoreReversedGraphics)
        {
            const VelmoEngine_Vector3 view = IsAlive(camera) ? Rotate(VelmoEngine_Transform_get_rotation(TransformOf(camera), nullptr), VelmoEngine_Vector3{0.0f, 0.0f, 1.0f})
                                                             : VelmoEngine_Vector3{0.0f, 0.0f, 1.0f};
            if (!(Dot(view, facing) > 0.0f))
                continue;
        }
        float distance = 0.0f;
        if (IsAlive(camera) && mode != VelmoEngine_RenderMode_ScreenSpaceOverlay)
        {
            const VelmoEngine_Vector3 at = VelmoEngine_Transform_get_position(t, nullptr);
            const VelmoEngine_Vector3 from = VelmoEngine_Transform_get_position(TransformOf(camera), nullptr);
            distance = Dot(facing, VelmoEngine_Vector3{at.x - from.x, at.y - from.y, at.z - from.z}) / Dot(facing, ray.m_Direction);
            if (distance < 0.0f)
                continue;
        }
        if (distance >= hitDistance)
            continue;
        VelmoEngine_EventSystems_RaycastResult hit{};
        hit.m_GameObject = GameObjectOf(graphic);
        hit.raycaster = corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver);
        hit.distance = distance;
        hit.screenPoint = VelmoEngine_Vector2{p.x, p.y};
        hit.insertionIndex = float(CountOf(results));
        hit.depth = VelmoEngine_UI_Graphic_get_depth(graphic, nullptr);
        hit.sortingLayer = VelmoEngine_Canvas_get_sortingLayerID(canvas, nullptr);
        hit.sortingOrder = VelmoEngine_Canvas_get_sortingOrder(canvas, nullptr);
        AppendHit(results, hit);
    }
}

// The pointer's ray in world space: through the camera, else straight along z from in front of an overlay canvas
// (laid out in screen pixels), as the rectangle test of the layout geometry casts it.
static void PointerRay(VelmoEngine_Camera* camera, VelmoEngine_Vector2 point, VelmoEngine_Vector3* origin, VelmoEngine_Vector3* direction)
{
    *origin = VelmoEngine_Vector3{point.x, point.y, -1000.0f};
    *direction = VelmoEngine_Vector3{0.0f, 0.0f, 1.0f};
    if (IsAlive(camera))
    {
        const VelmoEngine_Ray ray = VelmoEngine_Camera_ScreenPointToRay(camera, VelmoEngine_Vector3{point.x, point.y, 0.0f}, nullptr);
        *origin = ray.m_Origin;
        *direction = ray.m_Direction;
    }
}

// The graphics whose renderer lookup is one run of the gathering (the bits of which name another canvas fill a word).
constexpr int32_t kRendererRun = 64;
// The graphics asked of the engine in one call (the renderers and answers stay on the stack).
constexpr int32_t kAskedAtOnce = 8 * kRendererRun;
// The engine's answer for an entry without a live renderer: the graphic's own lookup decides.
constexpr int32_t kAskTheGraphic = -2;

// The renderers of one run of graphics as the engine is asked about them: each graphic's own, none for an empty entry
// or a graphic that names another canvas than `onlyOf` (when given); those are marked in the answer, bit k for item k.
static uint64_t GatherRenderers(VelmoEngine_Canvas* onlyOf, CorvanObject* const* items, int32_t run, CorvanObject** renderers)
{
    uint64_t elsewhere = 0;
    for (int32_t k = 0; k < run; ++k)
    {
        auto* graphic = reinterpret_cast<VelmoEngine_UI_Graphic*>(items[k]);
        if (graphic == nullptr)
        {
            renderers[k] = nullptr;
            continue;
        }
        VelmoEngine_Canvas* named = graphic->m_Canvas;
        renderers[k] = reinterpret_cast<CorvanObject*>(graphic->m_CanvasRenderer);
        if (named != onlyOf && onlyOf != nullptr && !SameObject(named, onlyOf))
        {
            renderers[k] = nullptr;
            elsewhere |= uint64_t(1) << k;
        }
    }
    return elsewhere;
}

// One graphic through its own renderer lookup, as each graphic was tested before the engine took the runs.
static bool GraphicProbe(VelmoEngine_UI_Graphic* graphic, VelmoEngine_Vector3* origin, VelmoEngine_Vector3* direction)
{
    int32_t depth = -1;
    return VelmoEngine_UI_UIEngineQueries_RaycastProbe(VelmoEngine_UI_Graphic_get_canvasRenderer(graphic, nullptr),
                                                       VelmoEngine_UI_Graphic_get_rectTransform(graphic, nullptr), origin, direction, &depth, nullptr);
}

// The graphics the engine found under the pointer among `count` of the list's items from `start`, appended to `hit`
// before any filter runs: a filter (outside code) may disable or remove a graphic, shifting the list, so an index is
// never turned into a graphic after one ran. An entry that names another canvas, is destroyed or is passed by its own
// lookup is left out.
static void AppendGraphicsHit(VelmoEngine_Canvas* onlyOf, ObjectList* graphics, int32_t start, int32_t count, VelmoEngine_Vector3* origin,
                              VelmoEngine_Vector3* direction, ObjectList* hit)
{
    CorvanObject* asked[kAskedAtOnce];
    uint64_t elsewhere[kAskedAtOnce / kRendererRun];
    for (int32_t run = 0; run < count; run += kRendererRun)
        elsewhere[run / kRendererRun] = GatherRenderers(onlyOf, ItemsOf(graphics) + start + run, std::min(kRendererRun, count - run), asked + run);
    int32_t answers[2 * kAskedAtOnce];
    const int32_t found = VelmoEngine_UI_UIEngineQueries_RaycastRenderers(reinterpret_cast<intptr_t>(asked), count, origin, direction,
                                                                          reinterpret_cast<intptr_t>(answers), nullptr);
    for (int32_t h = 0; h < found; ++h)
    {
        const int32_t index = answers[2 * h];
        if (index < 0 || index >= count || ((elsewhere[index / kRendererRun] >> (index % kRendererRun)) & 1) != 0)
            continue;
        auto* graphic = ItemOf<VelmoEngine_UI_Graphic>(graphics, start + index);
        // The list may hold a destroyed graphic (the table drops them when asked for all its graphics).
        if (!IsAlive(graphic))
            continue;
        if (answers[2 * h + 1] == kAskTheGraphic && !GraphicProbe(graphic, origin, direction))
            continue;
        Append(hit, graphic);
    }
}

// The raycaster's shared sorted list while no raycast of this thread holds it, else a fresh one (a raycast run from a
// filter of another: only such a nested raycast makes a list). Given back at the end of the scope, also when a filter
// raised.
thread_local constinit bool t_SortedListHeld = false;
class SortedListTaken
{
public:
    ObjectList* list;

    SortedListTaken()
    {
        const auto uses = VelmoEngine_UI_GraphicRaycaster_RaycastGraphics_Uses();
        if (t_SortedListHeld)
            list = NewObjectList(uses.System_Collections_Generic_List_1_Object);
        else
        {
            list = corvan::vm::StaticFieldsOf<VelmoEngine_UI_GraphicRaycaster_StaticFields>(uses.GraphicRaycaster)->s_DepthSorted;
            t_SortedListHeld = m_Holds = true;
        }
    }
    ~SortedListTaken()
    {
        if (m_Holds)
            t_SortedListHeld = false;
    }
    SortedListTaken(const SortedListTaken&) = delete;
    SortedListTaken& operator=(const SortedListTaken&) = delete;

private:
    bool m_Holds = false;
};

// The highest depth (drawn last, so on top) first. The engine tests the graphics' renderers (each one's depth, cull
// and rectangle against the ray cast once per pointer) in one call for a canvas's kept list, from the renderer each
// graphic keeps; a graphic that keeps none alive is tested through its own lookup. Every graphic hit is taken before
// the raycast-target flag and the filters run on them, in list order. With `onlyOf`, a graphic of the list that names
// another canvas now (found again while inactive, still in its old canvas's list) is passed over, in the same loop
// that gathers the renderers. With `replaceResults` the results are emptied just before the hits go in (after the
// filters ran), else the hits are appended.
static void RaycastListedGraphics(VelmoEngine_Canvas* onlyOf, VelmoEngine_Camera* eventCamera, VelmoEngine_Vector2 pointerPosition, ObjectList* graphics,
                                  ObjectList* results, bool replaceResults)
{
    // A filter may raycast (outside code): the raycast inside it sorts in a list of its own, so the outer one's
    // sorted hits stay whole.
    SortedListTaken taken;
    ObjectList* sorted = taken.list;
    ClearList(sorted);
    if (!std::isfinite(pointerPosition.x) || !std::isfinite(pointerPosition.y))
    {
        if (replaceResults)
            ClearList(results);
        return;
    }
    VelmoEngine_Vector3 origin, direction;
    PointerRay(eventCamera, pointerPosition, &origin, &direction);
    const int32_t count = CountOf(graphics);
    for (int32_t start = 0; start < count; start += kAskedAtOnce)
        AppendGraphicsHit(onlyOf, graphics, start, std::min(kAskedAtOnce, count - start), &origin, &direction, sorted);
    // The filters are outside code: the list of hits is read again at every step all the same. The accepted graphics
    // close up in place.
    int32_t accepted = 0;
    for (int32_t i = 0; i < CountOf(sorted); ++i)
    {
        auto* graphic = ItemOf<VelmoEngine_UI_Graphic>(sorted, i);
        // An earlier graphic's filter may have destroyed this one.
        if (!IsAlive(graphic) || !VelmoEngine_UI_Graphic_get_raycastTarget_Virtual(graphic))
            continue;
        if (VelmoEngine_UI_Graphic_AcceptsRaycast_Virtual(graphic, pointerPosition, eventCamera) && accepted < CountOf(sorted))
            ItemsOf(sorted)[accepted++] = reinterpret_cast<CorvanObject*>(graphic);
    }
    CorvanObject** items = ItemsOf(sorted);
    const int32_t kept = std::min(accepted, CountOf(sorted));
    if (items != nullptr)
        std::sort(items, items + kept, [](CorvanObject* a, CorvanObject* b) {
            return VelmoEngine_UI_Graphic_get_depth(reinterpret_cast<VelmoEngine_UI_Graphic*>(a), nullptr) >
                   VelmoEngine_UI_Graphic_get_depth(reinterpret_cast<VelmoEngine_UI_Graphic*>(b), nullptr);
        });
    if (replaceResults)
        ClearList(results);
    for (int32_t i = 0; i < kept; ++i)
        Append(results, ItemOf(sorted, i));
    ClearList(sorted);
}

// The graphics of the list as given, whatever canvas they name.
void VelmoEngine_UI_GraphicRaycaster_RaycastGraphics(VelmoEngine_Canvas*, VelmoEngine_Camera* eventCamera, VelmoEngine_Vector2 pointerPosition, ObjectList* graphics,
                                                     ObjectList* results, const VmMethodRecord*)
{
    RaycastListedGraphics(nullptr, eventCamera, pointerPosition, graphics, results, false);
}
