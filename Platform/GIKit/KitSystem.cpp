#include "Platform/GIKit/KitSystem.h"

Enlighten::BaseSystem::BaseSystem(const InputWorkspace* inputWorkspace, const PrecomputedVisibilityData*)
{
    if (inputWorkspace != nullptr)
        m_Id = Geo::GeoGuid::FromBytes(inputWorkspace->m_SystemId.bytes);
}

void Enlighten::BaseSystem::SetAlbedoData(const SystemAlbedoData& data) { m_AlbedoData = data; }

void Enlighten::BaseSystem::SetSolutionSpaces(BaseSystem* system, SolutionSpace* const* spaces, int32_t count)
{
    if (system != nullptr)
        system->m_SolutionSpace = spaces != nullptr && count > 0 ? spaces[0] : nullptr;
}

bool Enlighten::BaseSystem::HasResultToCommit() const
{
    return m_SolutionSpace != nullptr && m_SolutionSpace->hasResultToCommit.load(std::memory_order_acquire);
}

void Enlighten::BaseSystem::CommitSolutionSpace()
{
    m_SolutionSpace->validOutput[0] = m_SolutionSpace->textures[0] != nullptr;
    m_SolutionSpace->validOutput[1] = m_SolutionSpace->textures[1] != nullptr;
    m_SolutionSpace->hasResultToCommit.store(false, std::memory_order_release);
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
        m_Id = Geo::GeoGuid::FromBytes(core->m_MetaData);
    // Never write past the slice the caller gave: the probe count is cut to what fits.
    const int32_t fits = outputBytes > 0 ? outputBytes / int32_t(27 * sizeof(float)) : 0;
    if (m_ProbeCount > fits)
        m_ProbeCount = fits;
    if (m_ProbeCount < 0)
        m_ProbeCount = 0;
}
