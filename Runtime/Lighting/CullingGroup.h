// Culling groups: script-owned sets of bounding spheres the engine sorts, for each camera pass, into visible or not
// and into distance bands from a reference point; the groups that target the camera hear of every sphere whose
// state changed. The enabled groups live in one process-wide list.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "8 bytes an event");

enum : uint8_t { kCullingGroupVisibleBit = 0x80, kCullingGroupBandMask = 0x7F };

class CullingGroup;
// Where a group's events go (the managed SendEvents when installed); called also with no events.
using CullingGroupEventSink = void (*)(CullingGroup& group, const CullingGroupEvent* events, int count);
void SetCullingGroupEventSink(CullingGroupEventSink sink);

class CullingGroup
{
public:
    CullingGroup() = default;
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Joins or leaves the list; a call that changes nothing does nothing.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Index >= 0; }
    int32_t GetListIndex() const { return m_Index; }
    void SetListIndex(int32_t index) { m_Index = index; }

    void SetSpheres(const Vector4f* spheres, int count);
    void SetDistanceBands(const float* limits, int count);
    void SetReferencePoint(const Vector3f& point) { m_Reference = point; }
    void SetTargetCamera(int32_t instanceID) { m_TargetCamera = instanceID; }
    // Spheres beyond the last band stay visible when set.
    void SetKeepOutOfRangeVisible(bool keep) { m_KeepOutOfRange = keep; }
    int32_t GetTargetCamera() const { return m_TargetCamera; }
    uint8_t GetState(int index) const { return m_States[size_t(index)]; }
    int SphereCount() const { return int(m_Spheres.size()); }

    // This camera pass's states of every sphere.
    void Cull(bool targetsCamera, const Plane* planes, int planeCount);
    // The changed states as events, visible ones first, then the rest; each pass goes to the sink.
    void SendChangedStates();

private:
    dynamic_array<Vector4f> m_Spheres{kMemRenderer};
    dynamic_array<uint8_t> m_States{kMemRenderer};
    dynamic_array<uint8_t> m_Previous{kMemRenderer};
    dynamic_array<float> m_Bands{kMemRenderer};
    Vector3f m_Reference;
    int32_t m_TargetCamera = 0;
    int32_t m_Index = -1;
    bool m_KeepOutOfRange = false;
};

// The enabled groups.
const dynamic_array<CullingGroup*>& GetCullingGroups();
// Every enabled group's states for one camera pass, then the events of the groups that target the camera.
void CullCullingGroups(int32_t cameraInstanceID, const Plane* planes, int planeCount);
