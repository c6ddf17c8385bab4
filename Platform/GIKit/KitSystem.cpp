/*
 * Carries solved results from the workers to whoever reads them. A system waits for a solution
 * space; a solve then raises that space's flag, and CommitSolution marks the outputs valid and
 * lowers it. A probe set's solves gather in a staging array until PublishOutput copies them into
 * the caller's memory.
 */
#include "Platform/GIKit/KitSystem.h"
#include <cstring>

Enlighten::BaseSystem::BaseSystem(const InputWorkspace* inputWorkspace, const PrecomputedVisibilityData* visibility)
{
    if (inputWorkspace == nullptr)
        return;
    m_Id = Geo::GeoGuid::FromBytes(inputWorkspace->m_SystemId.bytes);
    // A refused block leaves the clusters empty (the reader said why): the system is unlit, never half read.
    ReadSystemClusters(*inputWorkspace, visibility, m_Clusters);
}

void Enlighten::BaseSystem::SetAlbedoData(const SystemAlbedoData& data) { m_AlbedoData = data; }

void Enlighten::BaseSystem::SetSolutionSpaces(BaseSystem* system, SolutionSpace* const* spaces, int32_t count)
{
    // Only the first space is used. The release store pairs with the acquire load in
    // GetCurrentSolutionSpace.
    if (system != nullptr)
        system->m_SolutionSpace.store(spaces != nullptr && count > 0 ? spaces[0] : nullptr, std::memory_order_release);
}

bool Enlighten::BaseSystem::HasResultToCommit() const
{
    const SolutionSpace* space = GetCurrentSolutionSpace();
    return space != nullptr && space->hasResultToCommit.load(std::memory_order_acquire);
}

void Enlighten::BaseSystem::CommitSolutionSpace()
{
    // Needs a current space; CommitSolution calls this only after HasResultToCommit has found one.
    SolutionSpace* space = GetCurrentSolutionSpace();
    space->validOutput[0] = space->textures[0] != nullptr;
    space->validOutput[1] = space->textures[1] != nullptr;
    space->hasResultToCommit.store(false, std::memory_order_release);
}

void Enlighten::BaseSystem::CommitSolution()
{
    if (HasResultToCommit())
        CommitSolutionSpace();
}

Enlighten::BaseProbeSet::BaseProbeSet(const RadProbeSetCore* core, float* output, int32_t outputBytes)
    : m_ProbeCount(core != nullptr ? core->ProbeCount() : 0), m_Output(output)
{
    if (core != nullptr)
    {
        m_Id = Geo::GeoGuid::FromBytes(core->m_MetaData);
        ReadProbeVisibility(*core, m_Visibility);
    }
    // Never write past the slice the caller gave: the probe count is cut to what fits.
    const int32_t fits = outputBytes > 0 ? outputBytes / int32_t(27 * sizeof(float)) : 0;
    // A probe takes 108 bytes, so a 1000-byte slice holds 9 probes and a core with 12 is cut to 9.
    if (m_ProbeCount > fits)
        m_ProbeCount = fits;
    if (m_ProbeCount < 0)
        m_ProbeCount = 0;
    m_Staging.assign(size_t(m_ProbeCount) * 27, 0.0f);
}

bool Enlighten::BaseProbeSet::PublishOutput()
{
    // Read before the lock is taken. A solve staged in between is copied too, but the older count
    // is recorded, so the next call copies again and no solve is missed.
    const int32_t count = m_UpdateCount.load(std::memory_order_acquire);
    if (count == m_PublishedCount || m_Output == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_StagingLock);
    std::memcpy(m_Output, m_Staging.data(), m_Staging.size() * sizeof(float));
    m_PublishedConverged = m_StagedConverged;
    m_PublishedCount = count;
    return true;
}
