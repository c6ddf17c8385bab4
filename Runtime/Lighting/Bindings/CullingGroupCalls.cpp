/*
 * Backs the managed culling group's methods: each internal call finds the native CullingGroup
 * behind the managed object, checks its arguments, then reads or changes the group. Init creates
 * that native group and links the two objects, so the other calls raise until it has run. In the
 * opposite direction, the hooks installed at the end let the culling code destroy a group's
 * contents, release its managed handles and pass state changes to managed code. Arguments are
 * checked before the group is touched, so a refused call leaves its settings as they were.
 */
#include "Runtime/Lighting/Bindings/CullingGroupCalls.h"
#include <cmath>
#include <new>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Bindings/CullingGroupBindings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Lighting/CullingGroup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

namespace
{
static_assert(sizeof(Vector4f) == 16, "a managed BoundingSphere is a centre and a radius, four floats");

// The group of a managed group; System.NullReferenceException once it is disposed.
CullingGroup& GroupOrRaise(ScriptingObjectPtr self)
{
    auto* group = static_cast<CullingGroup*>(ScriptingObjectToNative(self));
    if (group == nullptr)
        RaiseNullReferenceExceptionFormatted("The culling group has been disposed.");
    return *group;
}

// Checks against the number of spheres taking part, not the array's length: with 100 spheres and a
// count of 10, index 10 raises. GetState does no check of its own, so indexes from script must
// come through here first.
int CheckedSphereIndex(const CullingGroup& group, int32_t index)
{
    if (index < 0 || index >= group.SphereCount())
        RaiseIndexOutOfRangeException("Index %d is outside the group's %d bounding spheres.", index, group.SphereCount());
    return index;
}

void Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // A second Init keeps the existing group; building another would lose the pointer to the first
    // and leave its list entry and handles behind.
    if (ScriptingObjectToNative(self) != nullptr)
        return;
    void* block = AllocateWithLabel(sizeof(CullingGroup), alignof(CullingGroup), kMemCulling, kAllocateOptionNone, __FILE__, __LINE__);
    // Built in place in a labelled block, so destruction and freeing are separate steps:
    // DestroyContents runs the destructor only.
    auto* group = new (block) CullingGroup();
    // Weak: the managed group's finalizer must still run for one never disposed.
    ManagedHandleAcquire(group->GetManagedObjectHandle(), self, kManagedHandleWeak);
    ScriptingSetNativePointer(self, group);
}

bool GetEnabled(ScriptingObjectPtr self)
{
    return GroupOrRaise(self).IsEnabled();
}

void SetEnabled(ScriptingObjectPtr self, bool value)
{
    GroupOrRaise(self).SetEnabled(value);
}

ScriptingObjectPtr GetTargetCamera(ScriptingObjectPtr self)
{
    // The group stores an instance ID and not a pointer, so the camera is looked up afresh on each
    // call, and null is returned when the lookup finds none.
    Camera* camera = ResolveCamera(GroupOrRaise(self).GetTargetCamera());
    return camera != nullptr ? ScriptingWrapperForObject(camera) : nullptr;
}

// Null clears the target; a destroyed camera is refused as any destroyed object is.
void SetTargetCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    CullingGroup& group = GroupOrRaise(self);
    group.SetTargetCamera(camera != nullptr ? NativeOrRaise<Camera>(camera).GetInstanceID() : 0);
}

// The spheres are read from the array itself at each camera pass; the group's second handle keeps it alive.
void SetBoundingSpheres(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    CullingGroup& group = GroupOrRaise(self);
    // This check comes before the old handle is released, so a null argument leaves the previous
    // array in use and still held.
    if (array == nullptr)
        RaiseArgumentNullException("array");
    ManagedObjectHandle& handle = group.GetSpheresHandle();
    ManagedHandleRelease(handle);
    // Strong, unlike the handle to the group itself: the group keeps a raw pointer into the array,
    // which must not be collected while camera passes read from it.
    ManagedHandleAcquire(handle, reinterpret_cast<ScriptingObjectPtr>(array), kManagedHandleStrong);
    const int length = int(ScriptingArrayLengthNonNull(array));
    // An empty array has no element 0 to take the address of, so the group gets a null pointer
    // together with a length of 0.
    const auto* spheres = length > 0 ? static_cast<const Vector4f*>(ScriptingArrayElementAddress(array, 0, sizeof(Vector4f))) : nullptr;
    // Capacity and count are both the full length, so a new array brings all its spheres into use
    // and discards a smaller count set earlier.
    group.SetSphereArray(spheres, length, length);
}

void SetBoundingSphereCount(ScriptingObjectPtr self, int32_t count)
{
    CullingGroup& group = GroupOrRaise(self);
    // With an array of 100 spheres, 0 to 100 are accepted; 101 or -1 changes nothing and raises.
    if (!group.SetSphereCount(count))
        RaiseArgumentException("Sphere count %d must lie within 0 and the bounding sphere array's length %d.", count, group.GetSphereCapacity());
}

// Plain distances in, compared with squared distances: each limit is stored squared.
void SetBoundingDistances(ScriptingObjectPtr self, ScriptingArrayPtr distances)
{
    CullingGroup& group = GroupOrRaise(self);
    if (distances == nullptr)
        RaiseArgumentNullException("distances");
    const int count = int(ScriptingArrayLengthNonNull(distances));
    // Limits are gathered here first and handed over only once all have passed, so one bad
    // distance leaves the old bands in force. Distances 10 and 25 become 100 and 625; an empty
    // array removes the bands.
    dynamic_array<float> squared(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        const float d = *static_cast<const float*>(ScriptingArrayElementAddress(distances, size_t(i), sizeof(float)));
        if (!std::isfinite(d) || d < 0.0f)
            RaiseArgumentException("Bounding distance %d is %f: distances must be finite and not negative.", i, double(d));
        squared.push_back(d * d);
    }
    group.SetDistanceBands(squared.data(), count);
}

void SetDistanceReferencePoint(ScriptingObjectPtr self, const Vector3f* point)
{
    CullingGroup& group = GroupOrRaise(self);
    const Vector3f& value = ValueOrRaise(point);
    RequireFinite(&value.x, 3, "The distance reference point must be finite.");
    // The transform must be cleared too, because GetReferencePoint prefers a live transform and
    // would otherwise ignore the new point.
    group.SetReferenceTransform(0);
    group.SetReferencePoint(value);
}

// Null stops following a transform (the last point stays); a destroyed transform is refused.
void SetDistanceReferenceTransform(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    CullingGroup& group = GroupOrRaise(self);
    // The stored point is not updated from the transform, so after clearing it distances are
    // measured from the point last given to SetDistanceReferencePoint.
    group.SetReferenceTransform(transform != nullptr ? NativeOrRaise<Transform>(transform).GetInstanceID() : 0);
}

bool IsVisible(ScriptingObjectPtr self, int32_t index)
{
    const CullingGroup& group = GroupOrRaise(self);
    // The answer comes from the state byte of the latest camera pass; nothing is culled here. A
    // state of 0x82 is visible and in band 2.
    return (group.GetState(CheckedSphereIndex(group, index)) & kCullingGroupVisibleBit) != 0;
}

int32_t GetDistance(ScriptingObjectPtr self, int32_t index)
{
    const CullingGroup& group = GroupOrRaise(self);
    // Masks off the visible bit, so 0x82 gives band 2 whether or not the sphere is visible.
    return group.GetState(CheckedSphereIndex(group, index)) & kCullingGroupBandMask;
}

// A managed group's native group goes with its Dispose or its finalizer: it leaves the list (and any event pass) and
// drops both handles before the block is freed.
void DestroyContents(void* block)
{
    static_cast<CullingGroup*>(block)->~CullingGroup();
}

// Each pass of events to the managed SendEvents, with the group's managed object (null once it is collected); an
// exception a handler raised is logged and the frame goes on.
void SendEventsToManaged(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    if (!IsScriptingRuntimeStarted())
        return;
    const CoreScriptingMethod& method = GetCoreScriptingClasses().cullingGroup_SendEvents;
    if (!method.IsCallable())
        return;
    ScriptingMethodCall call(method.method);
    call.AddObject(ManagedHandleTarget(group.GetManagedObjectHandle()));
    // Managed code receives the raw address of the events, which sit in temporary arrays of
    // SendChangedStates, so a handler must not keep the pointer after it returns.
    call.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    call.AddInt(count);
    call.endProcessOnException = false;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
}

void RegisterCullingGroupInternalCalls()
{
    // Names must match the managed declarations exactly. The entry marked INTERNAL_ takes its
    // vector by pointer, while the others take plain values or object references.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.CullingGroup::Init", corvan::vm::InternalCallOf<&Init>()},
        {"VelmoEngine.CullingGroup::get_enabled", corvan::vm::InternalCallOf<&GetEnabled>()},
        {"VelmoEngine.CullingGroup::set_enabled", corvan::vm::InternalCallOf<&SetEnabled>()},
        {"VelmoEngine.CullingGroup::get_targetCamera", corvan::vm::InternalCallOf<&GetTargetCamera>()},
        {"VelmoEngine.CullingGroup::set_targetCamera", corvan::vm::InternalCallOf<&SetTargetCamera>()},
        {"VelmoEngine.CullingGroup::SetBoundingSpheres", corvan::vm::InternalCallOf<&SetBoundingSpheres>()},
        {"VelmoEngine.CullingGroup::SetBoundingSphereCount", corvan::vm::InternalCallOf<&SetBoundingSphereCount>()},
        {"VelmoEngine.CullingGroup::SetBoundingDistances", corvan::vm::InternalCallOf<&SetBoundingDistances>()},
        {"VelmoEngine.CullingGroup::INTERNAL_SetDistanceReferencePoint", corvan::vm::InternalCallOf<&SetDistanceReferencePoint>()},
        {"VelmoEngine.CullingGroup::SetDistanceReferenceTransform", corvan::vm::InternalCallOf<&SetDistanceReferenceTransform>()},
        {"VelmoEngine.CullingGroup::IsVisible", corvan::vm::InternalCallOf<&IsVisible>()},
        {"VelmoEngine.CullingGroup::GetDistance", corvan::vm::InternalCallOf<&GetDistance>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

void InstallCullingGroupHooks()
{
    SetCullingGroupContentsRelease(&DestroyContents);
    SetCullingGroupHandleRelease(&ManagedHandleRelease);
    SetCullingGroupEventSink(&SendEventsToManaged);
    InstallCullingGroups();
}

bool InstallCullingGroupBindings()
{
    // The hooks go in first and stay installed even when the registrar is refused; the result
    // speaks for the registrar alone.
    InstallCullingGroupHooks();
    return AddInternalCallRegistrar(&RegisterCullingGroupInternalCalls);
}
