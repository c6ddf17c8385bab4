/*
 * Keeps raw pointers to registered wind states and turns the zone list into one wind vector per
 * state each frame. A request only sets a flag; Update later computes the vector, hands it to
 * Apply and clears the flag. The manager does not own the registered objects, so each must be
 * removed before it is freed.
 */
#include "Runtime/Graphics/TreeWind/TreeWindManager.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
TreeWindManager* s_Manager = nullptr;
}  // namespace

void TreeWindManager::Create()
{
    if (s_Manager == nullptr)
        s_Manager = VELMO_NEW(TreeWindManager, kMemTerrain)();
}

void TreeWindManager::Destroy()
{
    VELMO_DELETE(s_Manager, kMemTerrain);
    // The null pointer lets a later Instance() build a fresh manager instead of returning the
    // deleted one.
    s_Manager = nullptr;
}

TreeWindManager& TreeWindManager::Instance()
{
    Create();
    return *s_Manager;
}

void TreeWindManager::RemoveTreeWind(TreeWind* wind)
{
    // Walking from the end keeps the indices still to visit valid after an erase, and a wind added
    // twice loses both entries.
    for (size_t i = m_TreeWinds.size(); i-- > 0;)
        if (m_TreeWinds[i].wind == wind)
            m_TreeWinds.erase(m_TreeWinds.begin() + i);
}

void TreeWindManager::RequestUpdate(TreeWind* wind)
{
    for (TreeWindEntry& entry : m_TreeWinds)
        if (entry.wind == wind)
            entry.updateRequested = true;
}

void TreeWindManager::RemoveLocalWind(LocalTreeWind* wind)
{
    for (size_t i = m_LocalWinds.size(); i-- > 0;)
        if (m_LocalWinds[i] == wind)
            m_LocalWinds.erase(m_LocalWinds.begin() + i);
}

Vector3f TreeWindManager::GetGlobalWind(float t)
{
    // The sum is reused while t is unchanged, so a zone edited after the first call at t counts
    // only from the next different t.
    if (!m_HasGlobalWind || m_GlobalWindTime != t)
    {
        m_GlobalWind = Vector3f::zero;
        for (const WindZoneState& zone : m_Zones)
            if (zone.mode == 0)
                m_GlobalWind += zone.forward * zone.strength;
        m_GlobalWindTime = t;
        m_HasGlobalWind = true;
    }
    return m_GlobalWind;
}

Vector3f TreeWindManager::GetLocalWind(float t, const Vector3f& position, float verticalExtent)
{
    Vector3f wind = GetGlobalWind(t);
    // The test point is the middle of the extent: a position at y 2 with extent 10 is tested at y
    // 7.
    const Vector3f raised = position + Vector3f(0.0f, verticalExtent * 0.5f, 0.0f);
    for (const WindZoneState& zone : m_Zones)
    {
        // Skipping a radius of 0 also keeps the division below from dividing by zero.
        if (zone.mode != 1 || zone.radius <= 0.0f)
            continue;
        // With radius 20, a distance of 10 gives 1 - 100/400 = 0.75 and the zone counts; a
        // distance of 20 gives 0 and it does not.
        const Vector3f away = raised - zone.position;
        if (1.0f - SqrMagnitude(away) / (zone.radius * zone.radius) > 0.0f)
            wind += NormalizeSafe(away) * zone.strength;
    }
    return wind;
}

void TreeWindManager::Apply(TreeWind& wind, const Vector3f& vector, float t)
{
    const float length = Magnitude(vector);
    // A wind too weak to have a direction keeps the one it had and drops its strength.
    if (length <= 0.000001f)
        wind.SetDirectionAndStrength(wind.GetTargetDirection(), 0.0f, t);
    else
        wind.SetDirectionAndStrength(vector / length, length, t);
    wind.Advance(true, t);
}

void TreeWindManager::Update(float t)
{
    for (TreeWindEntry& entry : m_TreeWinds)
    {
        if (!entry.updateRequested)
        {
            entry.wind->RecordTime(t);
            continue;
        }
        Apply(*entry.wind, GetGlobalWind(t), t);
        entry.updateRequested = false;
    }
    for (LocalTreeWind* local : m_LocalWinds)
    {
        if (!local->updateRequested)
        {
            local->wind.RecordTime(t);
            continue;
        }
        Apply(local->wind, GetLocalWind(t, local->position, local->verticalExtent), t);
        local->updateRequested = false;
    }
}
