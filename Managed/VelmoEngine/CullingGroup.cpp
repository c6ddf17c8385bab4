// Method bodies of VelmoEngine.CullingGroup.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

// A disposed group has nothing left to free, so its finalizer calls nothing of the engine; an undisposed one is
// reported and freed. The base finalizer runs either way, and an exception raised meanwhile is raised again after it.
void VelmoEngine_CullingGroup_Finalize(VelmoEngine_CullingGroup* receiver, const VmMethodRecord*)
{
    corvan::vm::TryFinally(
        [&] {
            if (receiver->nativePtr != 0)
                VelmoEngine_CullingGroup_FinalizerFailure(receiver, nullptr);
        },
        [&] { System_Object_Finalize(corvan::vm::AsBase<System_Object>(receiver), nullptr); });
}

// The engine's events, in array order, each to the handler as it stands then: a handler removed between two events
// raises System.NullReferenceException rather than dropping the rest silently.
void VelmoEngine_CullingGroup_SendEvents(VelmoEngine_CullingGroup* cullingGroup, intptr_t eventsPtr, int32_t count,
                                         const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(cullingGroup);
    if (cullingGroup->stateChangedHandler == nullptr || count <= 0)
        return;
    const auto* events = reinterpret_cast<const VelmoEngine_CullingGroupEvent*>(eventsPtr);
    for (int32_t i = 0; i < count; ++i)
        VelmoEngine_CullingGroup_StateChanged_Invoke(corvan::vm::CodegenNullCheck(cullingGroup->stateChangedHandler), events[i],
                                                     nullptr);
}

// public CullingGroup() { Init(); }   (the engine makes the native group and keeps a weak handle to this object)
void VelmoEngine_CullingGroup_ctor(VelmoEngine_CullingGroup* receiver, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_CullingGroup_Init(receiver, nullptr);
}

// public StateChanged onStateChanged { get => m_OnStateChanged; set => m_OnStateChanged = value; }
VelmoEngine_CullingGroup_StateChanged* VelmoEngine_CullingGroup_get_onStateChanged(VelmoEngine_CullingGroup* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->stateChangedHandler;
}

void VelmoEngine_CullingGroup_set_onStateChanged(VelmoEngine_CullingGroup* receiver, VelmoEngine_CullingGroup_StateChanged* value,
                                                 const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->stateChangedHandler = value;
}

// public void SetDistanceReferencePoint(Vector3 point) => INTERNAL_SetDistanceReferencePoint(ref point);
void VelmoEngine_CullingGroup_SetDistanceReferencePoint(VelmoEngine_CullingGroup* receiver, VelmoEngine_Vector3 point, const VmMethodRecord*)
{
    VelmoEngine_CullingGroup_INTERNAL_SetDistanceReferencePoint(receiver, &point, nullptr);
}

// public void SetDistanceReferencePoint(Transform transform) => SetDistanceReferenceTransform(transform);
void VelmoEngine_CullingGroup_SetDistanceReferencePoint_Transform(VelmoEngine_CullingGroup* receiver, VelmoEngine_Transform* transform,
                                                                  const VmMethodRecord*)
{
    VelmoEngine_CullingGroup_SetDistanceReferenceTransform(receiver, transform, nullptr);
}

// public BoundingSphere(Vector3 pos, float rad) { position = pos; radius = rad; }
void VelmoEngine_BoundingSphere_ctor(VelmoEngine_BoundingSphere* receiver, VelmoEngine_Vector3 pos, float rad, const VmMethodRecord*)
{
    receiver->position = pos;
    receiver->radius = rad;
}

// An event's states: bit 7 visible, the rest the distance band.
namespace
{
constexpr uint8_t kVisibleBit = 0x80;
constexpr uint8_t kDistanceMask = 0x7F;
}  // namespace

int32_t VelmoEngine_CullingGroupEvent_get_index(VelmoEngine_CullingGroupEvent* receiver, const VmMethodRecord*)
{
    return receiver->m_Index;
}

bool VelmoEngine_CullingGroupEvent_get_isVisible(VelmoEngine_CullingGroupEvent* receiver, const VmMethodRecord*)
{
    return (receiver->m_ThisState & kVisibleBit) != 0;
}

bool VelmoEngine_CullingGroupEvent_get_wasVisible(VelmoEngine_CullingGroupEvent* receiver, const VmMethodRecord*)
{
    return (receiver->m_PrevState & kVisibleBit) != 0;
}

bool VelmoEngine_CullingGroupEvent_get_hasBecomeVisible(VelmoEngine_CullingGroupEvent* receiver, const VmMethodRecord*)
{
    return VelmoEngine_CullingGroupEvent_get_isVisible(receiver, nullptr) && !VelmoEngine_CullingGroupEvent_get_wasVisible(receiver, nullptr);
}

bool VelmoEngine_CullingGroupEvent_get_hasBecomeInvisible(VelmoEngine_CullingGroupEvent* receiver, const VmMethodRecord*)
{
    return !VelmoEngine_CullingGroupEvent_get_isVisible(receiver, nullptr) && VelmoEngine_CullingGroupEvent_get_wasVisible(receiver, nullptr);
}

int32_t VelmoEngine_CullingGroupEvent_get_currentDistance(VelmoEngine_CullingGroupEvent* receiver, const VmMethodRecord*)
{
    return receiver->m_ThisState & kDistanceMask;
}

int32_t VelmoEngine_CullingGroupEvent_get_previousDistance(VelmoEngine_CullingGroupEvent* receiver, const VmMethodRecord*)
{
    return receiver->m_PrevState & kDistanceMask;
}
