/*
 * Commits the solution, then stores valid before changed with release order, so a reader that
 * acquires a raised changed flag also sees its valid flag. Both loops cover outputs 0 and 1; the
 * normals' flags stay untouched.
 */
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

AtlasedSystem::~AtlasedSystem()
{
    if (m_Atlas == nullptr)
        return;
    for (int output = 0; output < 2; ++output)
        m_Atlas->references.fetch_sub(1, std::memory_order_acq_rel);
}

void AtlasedSystem::CommitSolution()
{
    if (!HasResultToCommit())
        return;
    CommitSolutionSpace();
    if (m_Atlas == nullptr)
        return;
    const Enlighten::SolutionSpace* space = GetCurrentSolutionSpace();
    for (int output = 0; output < 2; ++output)
    {
        m_Atlas->valid[output].store(space->validOutput[output], std::memory_order_release);
        m_Atlas->changed[output].store(true, std::memory_order_release);
    }
}
