#include "Runtime/Lighting/CullingGroup.h"

namespace
{
dynamic_array<CullingGroup*>& Groups()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<CullingGroup*>& s_Groups = *new dynamic_array<CullingGroup*>(kMemRenderer);
    return s_Groups;
}

CullingGroupEventSink s_Sink = nullptr;

bool SphereVisible(const Vector4f& sphere, const Plane* planes, int planeCount)
{
    const Vector3f centre(sphere.x, sphere.y, sphere.z);
    for (int p = 0; p < planeCount; ++p)
        if (planes[p].GetDistanceToPoint(centre) < -sphere.w)
            return false;
    return true;
}
}  // namespace

void SetCullingGroupEventSink(CullingGroupEventSink sink)
{
    s_Sink = sink;
}

CullingGroup::~CullingGroup()
{
    SetEnabled(false);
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
    groups[size_t(m_Index)] = last;
    last->m_Index = m_Index;
    groups.resize_uninitialized(groups.size() - 1);
    m_Index = -1;
}

void CullingGroup::SetSpheres(const Vector4f* spheres, int count)
{
    m_Spheres.resize_uninitialized(0);
    for (int i = 0; i < count; ++i)
        m_Spheres.push_back(spheres[i]);
    m_States.resize_initialized(size_t(count), 0);
    m_Previous.resize_initialized(size_t(count), 0);
}

void CullingGroup::SetDistanceBands(const float* limits, int count)
{
    m_Bands.resize_uninitialized(0);
    for (int i = 0; i < count; ++i)
        m_Bands.push_back(limits[i]);
}

void CullingGroup::Cull(bool targetsCamera, const Plane* planes, int planeCount)
{
    const bool bands = !m_Bands.empty();
    const size_t bandLimit = kCullingGroupBandMask;
    const uint8_t bandCount = uint8_t(m_Bands.size() < bandLimit ? m_Bands.size() : bandLimit);
    for (size_t i = 0; i < m_Spheres.size(); ++i)
    {
        uint8_t& state = m_States[i];
        if (bands)
        {
            const Vector4f& s = m_Spheres[i];
            const Vector3f d = Vector3f(s.x, s.y, s.z) - m_Reference;
            const float distance = Dot(d, d) - s.w * s.w;
            uint8_t band = 0;
            // Strictly below: a sphere at a limit stays in the lower band.
            for (size_t b = 0; b < m_Bands.size() && band < kCullingGroupBandMask; ++b)
                band = uint8_t(band + (m_Bands[b] < distance ? 1 : 0));
            state = band;
        }
        if (targetsCamera)
            state = uint8_t(SphereVisible(m_Spheres[i], planes, planeCount) ? state | kCullingGroupVisibleBit : state & ~kCullingGroupVisibleBit);
        else if (!bands)
            state = uint8_t(state & ~kCullingGroupVisibleBit);
        if (bands && !m_KeepOutOfRange && (state & kCullingGroupBandMask) >= bandCount)
            state = uint8_t(state & ~kCullingGroupVisibleBit);
    }
}

void CullingGroup::SendChangedStates()
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    for (int pass = 0; pass < 2; ++pass)
    {
        events.resize_uninitialized(0);
        for (size_t i = 0; i < m_States.size(); ++i)
        {
            if (m_States[i] == m_Previous[i] || (pass == 0 && (m_States[i] & kCullingGroupVisibleBit) == 0))
                continue;
            events.push_back(CullingGroupEvent{int32_t(i), m_Previous[i], m_States[i], {0, 0}});
            m_Previous[i] = m_States[i];
        }
        if (s_Sink != nullptr)
            s_Sink(*this, events.data(), int(events.size()));
    }
}

const dynamic_array<CullingGroup*>& GetCullingGroups()
{
    return Groups();
}

void CullCullingGroups(int32_t cameraInstanceID, const Plane* planes, int planeCount)
{
    const dynamic_array<CullingGroup*>& groups = Groups();
    for (CullingGroup* group : groups)
        group->Cull(group->GetTargetCamera() == cameraInstanceID, planes, planeCount);
    // A sink may disable groups: the targets are gathered first.
    dynamic_array<CullingGroup*> targets(kMemTempAlloc);
    for (CullingGroup* group : groups)
        if (group->GetTargetCamera() == cameraInstanceID)
            targets.push_back(group);
    for (CullingGroup* group : targets)
        group->SendChangedStates();
}
