// VelmoEngine.Physics2D's query overloads and VelmoEngine.BoxCollider2D's size: the managed defaults around the
// internal calls.
#include "VelmoEngine.gen.h"

#include <limits>

namespace
{
// Serves two purposes here: the unlimited ray length, and, with both signs, a depth range that
// shuts nothing out.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A copy private to this file, because the anonymous namespace keeps it apart from the 3D constant
// of the same name. A change to one has to be made in the other by hand.
constexpr int32_t kDefaultRaycastLayers = -5;  // every layer but "Ignore Raycast"
}  // namespace

// The single-hit forms below all end here. The engine call takes a contact filter, not a mask and
// two depths, so those three are packed into one first; the trigger setting enters through that
// filter as well.
VelmoEngine_RaycastHit2D VelmoEngine_Physics2D_Raycast_6(VelmoEngine_Vector2 origin, VelmoEngine_Vector2 direction, float distance, int32_t layerMask,
                                                         float minDepth, float maxDepth, const VmMethodRecord*)
{
    // Initialised so that a query that writes nothing returns an empty record with a null
    // collider. No separate success flag is returned, so the collider is what a caller has to look
    // at.
    VelmoEngine_RaycastHit2D hit{};
    VelmoEngine_ContactFilter2D filter = VelmoEngine_ContactFilter2D_CreateLegacyFilter(layerMask, minDepth, maxDepth, nullptr);
    VelmoEngine_Physics2D_INTERNAL_CALL_Internal_Raycast(&origin, &direction, distance, &filter, &hit, nullptr);
    return hit;
}

// Only the lower depth bound is given, so the upper one is left open: a minDepth of 2 accepts
// depths from 2 to infinity.
VelmoEngine_RaycastHit2D VelmoEngine_Physics2D_Raycast_5(VelmoEngine_Vector2 origin, VelmoEngine_Vector2 direction, float distance, int32_t layerMask,
                                                         float minDepth, const VmMethodRecord*)
{
    return VelmoEngine_Physics2D_Raycast_6(origin, direction, distance, layerMask, minDepth, kInfinity, nullptr);
}

// Without depth arguments the range runs from minus to plus infinity, so a filter is still built
// but its depth part excludes no finite depth.
VelmoEngine_RaycastHit2D VelmoEngine_Physics2D_Raycast_4(VelmoEngine_Vector2 origin, VelmoEngine_Vector2 direction, float distance, int32_t layerMask,
                                                         const VmMethodRecord*)
{
    return VelmoEngine_Physics2D_Raycast_6(origin, direction, distance, layerMask, -kInfinity, kInfinity, nullptr);
}

VelmoEngine_RaycastHit2D VelmoEngine_Physics2D_Raycast_3(VelmoEngine_Vector2 origin, VelmoEngine_Vector2 direction, float distance, const VmMethodRecord*)
{
    return VelmoEngine_Physics2D_Raycast_6(origin, direction, distance, kDefaultRaycastLayers, -kInfinity, kInfinity, nullptr);
}

// The shortest form: an unlimited ray over the default layers at any depth.
VelmoEngine_RaycastHit2D VelmoEngine_Physics2D_Raycast_2(VelmoEngine_Vector2 origin, VelmoEngine_Vector2 direction, const VmMethodRecord*)
{
    return VelmoEngine_Physics2D_Raycast_6(origin, direction, kInfinity, kDefaultRaycastLayers, -kInfinity, kInfinity, nullptr);
}

// The caller supplies both the filter and the results array, so neither the legacy filter nor the
// default layers play a part. Note that distance is last in this signature but third in the engine
// call. The returned number comes straight from that call.
int32_t VelmoEngine_Physics2D_Raycast_FilterDistance(VelmoEngine_Vector2 origin, VelmoEngine_Vector2 direction, VelmoEngine_ContactFilter2D contactFilter,
                                                     ManagedArrayHeader* results, float distance, const VmMethodRecord*)
{
    return VelmoEngine_Physics2D_INTERNAL_CALL_Internal_RaycastNonAlloc(&origin, &direction, distance, &contactFilter, results, nullptr);
}

int32_t VelmoEngine_Physics2D_Raycast_Filter(VelmoEngine_Vector2 origin, VelmoEngine_Vector2 direction, VelmoEngine_ContactFilter2D contactFilter,
                                             ManagedArrayHeader* results, const VmMethodRecord*)
{
    // Only the distance is defaulted; results is the same array, filled in place.
    return VelmoEngine_Physics2D_Raycast_FilterDistance(origin, direction, contactFilter, results, kInfinity, nullptr);
}

// Takes a 3D ray although the results are 2D hits, and passes it whole by address. There is no
// contact filter here, so the mask goes to the engine as a plain integer.
ManagedArrayHeader* VelmoEngine_Physics2D_GetRayIntersectionAll_3(VelmoEngine_Ray ray, float distance, int32_t layerMask, const VmMethodRecord*)
{
    return VelmoEngine_Physics2D_INTERNAL_CALL_GetRayIntersectionAll(&ray, distance, layerMask, nullptr);
}

ManagedArrayHeader* VelmoEngine_Physics2D_GetRayIntersectionAll_2(VelmoEngine_Ray ray, float distance, const VmMethodRecord*)
{
    return VelmoEngine_Physics2D_GetRayIntersectionAll_3(ray, distance, kDefaultRaycastLayers, nullptr);
}

// Supplies both defaults itself and skips the two-argument form.
ManagedArrayHeader* VelmoEngine_Physics2D_GetRayIntersectionAll_1(VelmoEngine_Ray ray, const VmMethodRecord*)
{
    return VelmoEngine_Physics2D_GetRayIntersectionAll_3(ray, kInfinity, kDefaultRaycastLayers, nullptr);
}

// Uses the same out-parameter pattern as the 3D getters: an initialised local, filled by the
// engine and returned as a copy.
VelmoEngine_Vector2 VelmoEngine_BoxCollider2D_get_size(VelmoEngine_BoxCollider2D* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector2 value{};
    VelmoEngine_BoxCollider2D_INTERNAL_get_size(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_BoxCollider2D_set_size(VelmoEngine_BoxCollider2D* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_BoxCollider2D_INTERNAL_set_size(receiver, &value, nullptr);
}
