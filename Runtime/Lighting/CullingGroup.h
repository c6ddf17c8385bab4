// Culling groups: script-owned sets of bounding spheres the engine sorts, for each camera pass, into visible or not
// and into distance bands from a reference point; the groups that target the camera hear of every sphere whose
// state changed. The enabled groups live in one process-wide list.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Transform;

struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "8 bytes an event");

enum : uint8_t { kCullingGroupVisibleBit = 0x80, kCullingGroupBandMask = 0x7F };
// Spheres a culling job takes at least: below that a job costs more than it saves.
enum { kCullingGroupMinSpheresPerJob = 256 };

class CullingGroup;
// Where a group's events go (the managed SendEvents when installed); called also with no events. The sink may
// run script code that destroys or disables any group, this one included.
using CullingGroupEventSink = void (*)(CullingGroup& group, const CullingGroupEvent* events, int count);
void SetCullingGroupEventSink(CullingGroupEventSink sink);
// Releases a managed handle the group holds (installed by the scripting side; without it handles are dropped).
using CullingGroupHandleRelease = void (*)(ManagedObjectHandle& handle);
void SetCullingGroupHandleRelease(CullingGroupHandleRelease release);

class CullingGroup
{
public:
    CullingGroup() = default;
    // Leaves the list, and any event pass under way forgets it, before the storage goes.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Joins or leaves the list; a call that changes nothing does nothing.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Index >= 0; }
    int32_t GetListIndex() const { return m_Index; }
    void SetListIndex(int32_t index) { m_Index = index; }

    // The spheres copied into the group's own storage.
    void SetSpheres(const Vector4f* spheres, int count);
    // The spheres read where they lie (a managed array the sphere handle keeps alive), the first `count` of them.
    void SetSphereArray(const Vector4f* spheres, int capacity, int count);
    // How many of the spheres take part: at most the array's length; false (nothing changed) otherwise.
    bool SetSphereCount(int count);
    int GetSphereCapacity() const { return m_SphereCapacity; }
    void SetDistanceBands(const float* limits, int count);
    int GetDistanceBandCount() const { return int(m_Bands.size()); }
    void SetReferencePoint(const Vector3f& point) { m_Reference = point; }
    // A transform whose world position replaces the reference point while it lives; 0 for none.
    void SetReferenceTransform(int32_t transformInstanceID) { m_ReferenceTransform.SetInstanceID(transformInstanceID); }
    int32_t GetReferenceTransform() const { return m_ReferenceTransform.GetInstanceID(); }
    Vector3f GetReferencePoint() const;
    void SetTargetCamera(int32_t instanceID) { m_TargetCamera = instanceID; }
    // Spheres beyond the last band stay visible when set.
    void SetKeepOutOfRangeVisible(bool keep) { m_KeepOutOfRange = keep; }
    int32_t GetTargetCamera() const { return m_TargetCamera; }
    uint8_t GetState(int index) const { return m_States[size_t(index)]; }
    int SphereCount() const { return m_SphereCount; }
    const Vector4f* GetSpheres() const { return m_Spheres; }

    // The managed group object (weak) and the handle that keeps the managed sphere array alive.
    ManagedObjectHandle& GetManagedObjectHandle() { return m_ManagedObject; }
    ManagedObjectHandle& GetSpheresHandle() { return m_SpheresHandle; }

    // This camera pass's states of spheres [begin, end), on any thread.
    void Cull(bool targetsCamera, const Plane* planes, int planeCount, int begin, int end, const Vector3f& reference);
    void Cull(bool targetsCamera, const Plane* planes, int planeCount);
    // The changed states as events, visible ones first, then the rest; the previous states become the current ones.
    void CollectChangedStates(dynamic_array<CullingGroupEvent>& visible, dynamic_array<CullingGroupEvent>& rest);
    // Collects and hands both passes to the sink (the second only while the group outlives the first).
    void SendChangedStates();

private:
    void ResizeStates(int count);

    const Vector4f* m_Spheres = nullptr;
    int m_SphereCount = 0;
    int m_SphereCapacity = 0;
    dynamic_array<Vector4f> m_OwnedSpheres{kMemCulling};
    dynamic_array<uint8_t> m_States{kMemCulling};
    dynamic_array<uint8_t> m_Previous{kMemCulling};
    dynamic_array<float> m_Bands{kMemCulling};
    Vector3f m_Reference;
    PPtr<Transform> m_ReferenceTransform;
    int32_t m_TargetCamera = 0;
    int32_t m_Index = -1;
    bool m_KeepOutOfRange = false;
    ManagedObjectHandle m_ManagedObject;
    ManagedObjectHandle m_SpheresHandle;
};

// The enabled groups.
const dynamic_array<CullingGroup*>& GetCullingGroups();
// Every enabled group's states for one camera pass, split into jobs over all their spheres (at most 16, at least 256
// spheres each), then the events of the groups that target the camera, on the calling thread.
void CullCullingGroups(int32_t cameraInstanceID, const Plane* planes, int planeCount);
// The jobs CullCullingGroups would split the spheres into.
int CullingGroupJobCount(int sphereCount);
// The camera's culling step calls CullCullingGroups from now on.
void InstallCullingGroups();
