// Bodies of the physics raycasters: the pointer's ray through the camera on the raycaster's object (or the main
// camera), clipped to the camera's depth range. The engine has 2D physics only, so the 3D raycaster finds nothing.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include <cmath>
#include <limits>

using namespace velmo_ui;

namespace
{
using Raycaster = VelmoEngine_EventSystems_PhysicsRaycaster;
} // namespace

void VelmoEngine_EventSystems_PhysicsRaycaster_ctor(Raycaster* receiver, const VmMethodRecord*)
{
    // All bits set: combined with the camera's culling mask in get_effectiveMask, this leaves the
    // culling mask as it is, so by default every layer the camera draws can be hit.
    receiver->m_EventMask = -1;
    VelmoEngine_EventSystems_RaycasterBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver), nullptr);
}

VelmoEngine_Camera* VelmoEngine_EventSystems_PhysicsRaycaster_get_rayCamera(Raycaster* receiver, const VmMethodRecord*)
{
    // The camera found on the object is kept, but checked on every call, so a destroyed one is
    // looked up again.
    if (!IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_EventCamera))
        receiver->m_EventCamera = reinterpret_cast<VelmoEngine_Camera*>(VelmoEngine_Component_GetComponentOfType(
            reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_EventSystems_PhysicsRaycaster_get_rayCamera_Uses().CameraType), nullptr));
    // The main camera is returned without being stored. A change of main camera therefore takes
    // effect on the next call, and a camera added to the object later takes over. Callers still
    // have to test the result, since there may be no main camera.
    return IsAlive(receiver->m_EventCamera) ? receiver->m_EventCamera : VelmoEngine_Camera_get_main(nullptr);
}

int32_t VelmoEngine_EventSystems_PhysicsRaycaster_get_rayDepth(Raycaster* receiver, const VmMethodRecord*)
{
    // Asks through the virtual getter, so a derived raycaster with another camera gets that
    // camera's depth. The cast drops the fraction: depths 0.2 and 0.8 both give 0, and -0.5 gives
    // 0 too. Without a live camera the result is 0xFFFFFF, or 16777215.
    VelmoEngine_Camera* camera = VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver));
    return IsAlive(camera) ? static_cast<int32_t>(VelmoEngine_Camera_get_depth(camera, nullptr)) : 0xFFFFFF;
}

int32_t VelmoEngine_EventSystems_PhysicsRaycaster_get_effectiveMask(Raycaster* receiver, const VmMethodRecord*)
{
    VelmoEngine_Camera* camera = VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver));
    // A layer must be in both masks: culling mask 0111 with event mask 0101 leaves 0101. Without a
    // camera the result is all layers, and the event mask is not applied.
    return IsAlive(camera) ? VelmoEngine_Camera_get_cullingMask(camera, nullptr) & receiver->m_EventMask : -1;
}

int32_t VelmoEngine_EventSystems_PhysicsRaycaster_get_eventMask(Raycaster* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_EventMask;
}
void VelmoEngine_EventSystems_PhysicsRaycaster_set_eventMask(Raycaster* receiver, int32_t value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_EventMask = value;
}

// A ray with no depth component never reaches the far plane: its distance is unbounded.
void VelmoEngine_EventSystems_PhysicsRaycaster_RayAndClipDistance(Raycaster* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, VelmoEngine_Ray* ray,
                                                                  float* distanceToClipPlane, const VmMethodRecord*)
{
    // The camera is only null-checked here, not tested for being alive; Physics2DRaycaster_Raycast
    // makes that test before it calls.
    VelmoEngine_Camera* camera = VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver));
    const VelmoEngine_Vector2 at = corvan::vm::CodegenNullCheck(eventData)->pointerPosition;
    *ray = VelmoEngine_Camera_ScreenPointToRay(corvan::vm::CodegenNullCheck(camera), VelmoEngine_Vector3{at.x, at.y, 0.0f}, nullptr);
    // The depth range is measured along z, while the limit is needed along the ray, so the range
    // is divided by the direction's z. With planes at 1 and 101, a unit ray straight ahead (z 1)
    // gets 100 and a slanted one (z 0.5) gets 200. The absolute value covers cameras that look
    // towards negative z.
    const float p = ray->m_Direction.z;
    if (VelmoEngine_Mathf_NearlyEqual(0.0f, p, nullptr))
        *distanceToClipPlane = std::numeric_limits<float>::infinity();
    else
        *distanceToClipPlane = std::fabs((VelmoEngine_Camera_get_farClipPlane(camera, nullptr) - VelmoEngine_Camera_get_nearClipPlane(camera, nullptr)) / p);
}

// No 3D physics in this engine: nothing to hit.
void VelmoEngine_EventSystems_PhysicsRaycaster_Raycast(Raycaster*, VelmoEngine_EventSystems_PointerEventData*, HitList*, const VmMethodRecord*) {}

// Every 2D collider the ray crosses, in the 2D world's order, at its straight-line distance from the camera; the
// hit object's renderer gives the sorting layer and order.
void VelmoEngine_EventSystems_Physics2DRaycaster_Raycast(VelmoEngine_EventSystems_Physics2DRaycaster* receiver, VelmoEngine_EventSystems_PointerEventData* eventData,
                                                         HitList* results, const VmMethodRecord*)
{
    Raycaster* base = corvan::vm::AsBase<Raycaster>(receiver);
    VelmoEngine_Camera* camera = VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver));
    if (!IsAlive(camera))
        return;
    const VelmoEngine_Vector2 pointer = corvan::vm::CodegenNullCheck(eventData)->pointerPosition;
    // A position that is NaN or infinite gives no usable ray, so the results are left as they
    // were.
    if (!std::isfinite(pointer.x) || !std::isfinite(pointer.y))
        return;
    VelmoEngine_Ray ray{};
    float distance = 0.0f;
    VelmoEngine_EventSystems_PhysicsRaycaster_RayAndClipDistance(base, eventData, &ray, &distance, nullptr);
    // The distance may be infinite here, for a ray that runs parallel to the planes. The camera
    // was found alive above, so the mask is normally the real combination and not the fallback.
    ManagedArrayHeader* hits = VelmoEngine_Physics2D_GetRayIntersectionAll_3(ray, distance, VelmoEngine_EventSystems_PhysicsRaycaster_get_effectiveMask(base, nullptr), nullptr);
    if (hits == nullptr)
        return;
    const auto uses = VelmoEngine_EventSystems_Physics2DRaycaster_Raycast_Uses();
    // Read once, since the distance of each hit is measured from the same point.
    const VelmoEngine_Vector3 from = VelmoEngine_Transform_get_position(TransformOf(camera), nullptr);
    const int32_t n = static_cast<int32_t>(corvan::vm::ArrayLength(hits));
    for (int32_t i = 0; i < n; ++i)
    {
        const VelmoEngine_RaycastHit2D hit = static_cast<VelmoEngine_RaycastHit2D*>(ManagedArrayElements(hits))[i];
        VelmoEngine_GameObject* go = GameObjectOf(hit.m_Collider);
        VelmoEngine_Component* renderer =
            VelmoEngine_Component_GetComponentOfType(reinterpret_cast<VelmoEngine_Component*>(corvan::vm::CodegenNullCheck(hit.m_Collider)), TypeObjectOf(uses.RendererType), nullptr);
        // Zero-initialised, so a hit object without a renderer keeps sorting layer 0 and order 0.
        VelmoEngine_EventSystems_RaycastResult result{};
        result.m_GameObject = go;
        result.raycaster = corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver);
        // The 2D world lies at z 0, so the depth difference is the camera's own z negated. A
        // camera at (0, 0, -10) and a hit at (3, 4) give the square root of 9 + 16 + 100, about
        // 11.18.
        const float dx = hit.m_Point.x - from.x, dy = hit.m_Point.y - from.y, dz = -from.z;
        result.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        result.worldPosition = VelmoEngine_Vector3{hit.m_Point.x, hit.m_Point.y, 0.0f};
        result.worldNormal = VelmoEngine_Vector3{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        result.screenPoint = pointer;
        // The number of results already in the list, which may include those of other raycasters.
        // It must be read before the append: with three entries present this hit gets 3, the next
        // one 4.
        result.insertionIndex = float(CountOf(results));
        if (IsAlive(renderer))
        {
            result.sortingLayer = VelmoEngine_Renderer_get_sortingLayerID(reinterpret_cast<VelmoEngine_Renderer*>(renderer), nullptr);
            result.sortingOrder = VelmoEngine_Renderer_get_sortingOrder(reinterpret_cast<VelmoEngine_Renderer*>(renderer), nullptr);
        }
        AppendHit(results, result);
    }
}
