/*
 * Keeps the list of enabled groups, recomputes one state byte per sphere for each camera pass and
 * reports the bytes that changed. CullCullingGroups lays all groups' spheres end to end, splits
 * them into jobs that call Cull on sub-ranges, waits, and then has the groups targeting the camera
 * send their events. A state byte holds visibility in its top bit and the distance band in the
 * lower seven; m_Previous holds the states last collected. Since the sink may destroy groups,
 * those awaiting events sit in a chain of pending lists that the destructor clears.
 */
#include "Runtime/Lighting/CullingGroup.h"
#include <algorithm>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

namespace
{
dynamic_array<CullingGroup*>& Groups()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<CullingGroup*>& s_Groups = *new dynamic_array<CullingGroup*>(kMemCulling);
    return s_Groups;
}

CullingGroupEventSink s_Sink = nullptr;
CullingGroupHandleRelease s_HandleRelease = nullptr;

// The groups an event pass has yet to reach, innermost pass first: a group destroyed by a handler clears its slots
// here, so no pass reaches it afterwards.
struct PendingGroups
{
    dynamic_array<CullingGroup*>* groups;
    PendingGroups* outer;
};
// Head of a chain of frames living on the call stack. Passes nest, as SendChangedStates opens its
// own inside that of CullCullingGroups, so frames must be unlinked in reverse order, which scope
// lifetimes ensure.
PendingGroups* s_Pending = nullptr;

class PendingScope
{
public:
    explicit PendingScope(dynamic_array<CullingGroup*>& groups) : m_Frame{&groups, s_Pending} { s_Pending = &m_Frame; }
    ~PendingScope() { s_Pending = m_Frame.outer; }
    // The chain holds the address of m_Frame, and a copy would restore s_Pending a second time
    // when destroyed.
    PendingScope(const PendingScope&) = delete;
    PendingScope& operator=(const PendingScope&) = delete;

private:
    PendingGroups m_Frame;
};

// Slots are set to null and not removed, so a loop that is walking one of these arrays keeps its
// position and bounds.
void ForgetPending(const CullingGroup* group)
{
    for (PendingGroups* pass = s_Pending; pass != nullptr; pass = pass->outer)
        for (CullingGroup*& pending : *pass->groups)
            if (pending == group)
                pending = nullptr;
}

void ReleaseHandle(ManagedObjectHandle& handle)
{
    if (handle.HasHandle() && s_HandleRelease != nullptr)
        s_HandleRelease(handle);
    // Reset even when no release function is installed, so the group never holds on to a stale
    // handle.
    handle = ManagedObjectHandle();
}

bool SphereVisible(const Vector4f& sphere, const Plane* planes, int planeCount)
{
    for (int p = 0; p < planeCount; ++p)
    {
        const Plane& plane = planes[p];
        // Plane normals point inwards. A centre 3 behind a plane is rejected with radius 2 (-3 <
        // -2) but kept with radius 5; a sphere just touching the plane is kept. With no planes,
        // every sphere is visible.
        if (plane.normal.x * sphere.x + plane.normal.y * sphere.y + plane.normal.z * sphere.z + plane.distance < -sphere.w)
            return false;
    }
    return true;
}

// One camera pass over every enabled group: the groups' spheres numbered one after another, so a job's range may
// cover the end of one group and the start of the next.
struct GroupPass
{
    CullingGroup* group;
    int first;
    bool targetsCamera;
    Vector3f reference;
};

struct CullPass
{
    dynamic_array<GroupPass> groups{kMemTempJobAlloc};
    const Plane* planes = nullptr;
    int planeCount = 0;
    JobRange ranges[kMaxJobsPerParallelFor];
};

void CullSpheres(const CullPass& pass, int start, int count)
{
    // The last group that starts at or before `start`.
    auto it = std::upper_bound(pass.groups.begin(), pass.groups.end(), start, [](int index, const GroupPass& g) { return index < g.first; });
    // Groups of 300, 0 and 50 spheres start at 0, 300 and 300: start 299 finds the first and start
    // 300 the third. The subtraction cannot go below zero, because the first group starts at 0.
    size_t g = size_t(it - pass.groups.begin()) - 1;
    int index = start;
    const int end = start + count;
    while (index < end && g < pass.groups.size())
    {
        const GroupPass& piece = pass.groups[g];
        const int groupEnd = piece.first + piece.group->SphereCount();
        const int stop = std::min(end, groupEnd);
        // Indexes become local to the group here. With groups of 300 and 200 spheres, a range of
        // 244 from 256 culls 256 to 300 of the first, then 0 to 200 of the second. Empty groups
        // are passed over.
        if (stop > index)
            piece.group->Cull(piece.targetsCamera, pass.planes, pass.planeCount, index - piece.first, stop - piece.first, piece.reference);
        index = stop > index ? stop : index;
        ++g;
    }
}

void CullJob(void* userData, unsigned job)
{
    const CullPass& pass = *static_cast<const CullPass*>(userData);
    CullSpheres(pass, pass.ranges[job].start, pass.ranges[job].count);
}
}  // namespace

void SetCullingGroupEventSink(CullingGroupEventSink sink)
{
    s_Sink = sink;
}

void SetCullingGroupHandleRelease(CullingGroupHandleRelease release)
{
    s_HandleRelease = release;
}

CullingGroup::~CullingGroup()
{
    SetEnabled(false);
    ForgetPending(this);
    ReleaseHandle(m_ManagedObject);
    ReleaseHandle(m_SpheresHandle);
}

void CullingGroup::SetEnabled(bool enabled)
{
    dynamic_array<CullingGroup*>& groups = Groups();
    if (enabled == IsEnabled())
        return;
    if (enabled)
    {
        m_Index = int32_t(groups.size());
        groups.push_back(this);
        return;
    }
    // The last group takes this one's place.
    CullingGroup* last = groups.back();
    // Removal takes constant time but does not keep the order: taking A out of [A, B, C] leaves
    // [C, B], with C's index now 0.
    groups[size_t(m_Index)] = last;
    last->m_Index = m_Index;
    groups.resize_uninitialized(groups.size() - 1);
    // Must come last: if this group is itself the final entry, the lines above have just written
    // its old index back.
    m_Index = -1;
}

// Both arrays keep one entry for each sphere taking part. Added spheres start at 0, hidden and in
// band 0, so one that turns out visible is reported as a change.
void CullingGroup::ResizeStates(int count)
{
    m_States.resize_initialized(size_t(count), 0);
    m_Previous.resize_initialized(size_t(count), 0);
}

void CullingGroup::SetSpheres(const Vector4f* spheres, int count)
{
    m_OwnedSpheres.resize_uninitialized(0);
    for (int i = 0; i < count; ++i)
        m_OwnedSpheres.push_back(spheres[i]);
    // Taken only after the copying, since push_back may move the storage.
    m_Spheres = m_OwnedSpheres.data();
    m_SphereCapacity = m_SphereCount = count;
    ResizeStates(count);
}

void CullingGroup::SetSphereArray(const Vector4f* spheres, int capacity, int count)
{
    m_OwnedSpheres.clear();
    // Only the pointer is kept, so the caller's memory must stay valid until other spheres are
    // set.
    m_Spheres = spheres;
    m_SphereCapacity = capacity;
    m_SphereCount = std::min(count, capacity);
    ResizeStates(m_SphereCount);
}

bool CullingGroup::SetSphereCount(int count)
{
    if (count < 0 || count > m_SphereCapacity)
        return false;
    m_SphereCount = count;
    ResizeStates(count);
    return true;
}

// Limits must already be squared, because Cull compares them with squared lengths.
void CullingGroup::SetDistanceBands(const float* limits, int count)
{
    m_Bands.resize_uninitialized(0);
    for (int i = 0; i < count; ++i)
        m_Bands.push_back(limits[i]);
}

Vector3f CullingGroup::GetReferencePoint() const
{
    if (const Transform* transform = m_ReferenceTransform.IsNull() ? nullptr : m_ReferenceTransform.Get())
        return transform->ComputeWorldPosition();
    return m_Reference;
}

// Writes only the states in [begin, end), so jobs with separate ranges can work on one group at
// once. m_Previous is left alone, so a pass for another camera sends nothing by itself.
void CullingGroup::Cull(bool targetsCamera, const Plane* planes, int planeCount, int begin, int end, const Vector3f& reference)
{
    const bool bands = !m_Bands.empty();
    // Capped at 127, the largest band that fits beside the visible bit.
    const uint8_t bandCount = uint8_t(std::min<size_t>(m_Bands.size(), kCullingGroupBandMask));
    uint8_t* states = m_States.data();
    const Vector4f* spheres = m_Spheres;
    if (!bands)
    {
        // The common case, kept to one test per sphere.
        if (!targetsCamera)
        {
            for (int i = begin; i < end; ++i)
                states[i] = uint8_t(states[i] & ~kCullingGroupVisibleBit);
            return;
        }
        for (int i = begin; i < end; ++i)
            states[i] = uint8_t(SphereVisible(spheres[i], planes, planeCount) ? states[i] | kCullingGroupVisibleBit
                                                                              : states[i] & ~kCullingGroupVisibleBit);
        return;
    }
    for (int i = begin; i < end; ++i)
    {
        const Vector4f& s = spheres[i];
        const Vector3f d = Vector3f(s.x, s.y, s.z) - reference;
        // With limits 10 and 20 stored as 100 and 400, a centre 15 away with radius 5 gives 225 -
        // 25 = 200; one limit lies below that, so the band is 1.
        const float distance = Dot(d, d) - s.w * s.w;
        uint8_t band = 0;
        // Strictly below: a sphere at a limit stays in the lower band.
        for (size_t b = 0; b < m_Bands.size() && band < kCullingGroupBandMask; ++b)
            band = uint8_t(band + (m_Bands[b] < distance ? 1 : 0));
        uint8_t state = band;
        if (targetsCamera && SphereVisible(s, planes, planeCount))
            state = uint8_t(state | kCullingGroupVisibleBit);
        // Two limits make bands 0 and 1, so band 2 means beyond the last limit: the sphere is
        // hidden even inside the frustum, unless out-of-range spheres are kept.
        if (!m_KeepOutOfRange && band >= bandCount)
            state = uint8_t(state & ~kCullingGroupVisibleBit);
        states[i] = state;
    }
}

void CullingGroup::Cull(bool targetsCamera, const Plane* planes, int planeCount)
{
    Cull(targetsCamera, planes, planeCount, 0, m_SphereCount, GetReferencePoint());
}

void CullingGroup::CollectChangedStates(dynamic_array<CullingGroupEvent>& visible, dynamic_array<CullingGroupEvent>& rest)
{
    visible.resize_uninitialized(0);
    rest.resize_uninitialized(0);
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i] != m_Previous[i] && (m_States[i] & kCullingGroupVisibleBit) != 0)
        {
            visible.push_back(CullingGroupEvent{int32_t(i), m_Previous[i], m_States[i], {0, 0}});
            m_Previous[i] = m_States[i];
        }
    // Relies on the first loop having updated m_Previous for the visible spheres, so what still
    // differs is now hidden. A change from 0x80 to 0x01 lands here; one from 0x00 to 0x81 went
    // into the first list.
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i] != m_Previous[i])
        {
            rest.push_back(CullingGroupEvent{int32_t(i), m_Previous[i], m_States[i], {0, 0}});
            m_Previous[i] = m_States[i];
        }
}

void CullingGroup::SendChangedStates()
{
    dynamic_array<CullingGroupEvent> visible(kMemTempAlloc), rest(kMemTempAlloc);
    // Runs before the sink check, so changes made while no sink is installed count as reported and
    // are not sent later.
    CollectChangedStates(visible, rest);
    if (s_Sink == nullptr)
        return;
    // A local slot stands for this group, so the check after the first call reads no member of an
    // object that may be gone. The event lists are locals for the same reason.
    dynamic_array<CullingGroup*> self(kMemTempAlloc);
    self.push_back(this);
    PendingScope scope(self);
    s_Sink(*this, visible.data(), int(visible.size()));
    // The first pass's handler may have destroyed this group.
    if (self[0] != nullptr)
        s_Sink(*this, rest.data(), int(rest.size()));
}

const dynamic_array<CullingGroup*>& GetCullingGroups()
{
    return Groups();
}

int CullingGroupJobCount(int sphereCount)
{
    return CalculateJobCountWithMinIndicesPerJob(sphereCount, kCullingGroupMinSpheresPerJob);
}

void CullCullingGroups(int32_t cameraInstanceID, const Plane* planes, int planeCount)
{
    const dynamic_array<CullingGroup*>& groups = Groups();
    if (groups.empty())
        return;
    CullPass pass;
    pass.planes = planes;
    pass.planeCount = planeCount;
    pass.groups.reserve(groups.size());
    int total = 0;
    for (CullingGroup* group : groups)
    {
        // The reference point is resolved once per group on the calling thread, so the jobs need
        // not touch the transform.
        pass.groups.push_back(GroupPass{group, total, group->GetTargetCamera() == cameraInstanceID, group->GetReferencePoint()});
        total += group->SphereCount();
    }
    const int jobs = SplitJobRanges(pass.ranges, total, CullingGroupJobCount(total));
    if (jobs == 1)
        CullSpheres(pass, 0, total);
    else if (jobs > 1)
    {
        JobWaitHandle handle;
        SubmitJobForEach(handle, &CullJob, &pass, jobs, nullptr);
        // The jobs read `pass` from this stack frame, and the events below need finished states,
        // so both depend on this wait.
        WaitForJobCompletion(handle);
    }

    // A handler may enable, disable or destroy groups: the targets are gathered first, and one destroyed meanwhile
    // leaves its slot empty.
    dynamic_array<CullingGroup*> targets(kMemTempAlloc);
    for (CullingGroup* group : groups)
        if (group->GetTargetCamera() == cameraInstanceID)
            targets.push_back(group);
    PendingScope scope(targets);
    for (size_t i = 0; i < targets.size(); ++i)
        if (CullingGroup* group = targets[i])
            group->SendChangedStates();
}
