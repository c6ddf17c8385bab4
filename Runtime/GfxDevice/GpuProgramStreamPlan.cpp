#include "Runtime/GfxDevice/GpuProgramStreamPlan.h"
#include <utility>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
void SwapPlans(GpuProgramStreamPlan& a, GpuProgramStreamPlan& b)
{
    a.image.swap(b.image);
    a.copies.swap(b.copies);
    a.vectors.swap(b.vectors);
    a.matrices.swap(b.matrices);
    a.textures.swap(b.textures);
}
}  // namespace

GpuProgramStreamPlans::~GpuProgramStreamPlans()
{
    for (GpuProgramStreamPlan* plan : m_Plans)
        if (plan != nullptr)
            VELMO_DELETE(plan, kMemShader);
}

GpuProgramStreamPlan& GpuProgramStreamPlans::Select(uint64_t local, uint64_t global, const BuiltinShaderValues* builtins, bool& mustBuild)
{
    const GpuProgramPlanKey wanted{local, global, builtins};
    mustBuild = false;
    if (m_CurrentKey.builtins == nullptr)
    {
        mustBuild = true;
        m_CurrentKey = wanted;
        return m_Current;
    }
    uint32_t chosen = kKept;
    for (uint32_t slot = 0; slot < kKept; ++slot)
        if (m_Keys[slot].Matches(local, global, builtins))
        {
            chosen = slot;
            break;
        }
    if (chosen == kKept)
    {
        // A free slot first (one that never held a plan, or whose plan was forgotten), else the least
        // recently used plan, whose memory the new one takes.
        mustBuild = true;
        chosen = 0;
        for (uint32_t slot = 0; slot < kKept; ++slot)
        {
            if (m_Keys[slot].builtins == nullptr)
            {
                chosen = slot;
                break;
            }
            if (m_LastUse[slot] < m_LastUse[chosen])
                chosen = slot;
        }
        if (m_Plans[chosen] == nullptr)
            m_Plans[chosen] = VELMO_NEW(GpuProgramStreamPlan, kMemShader)();
        m_Keys[chosen] = wanted;
    }
    // The outgoing plan takes the chosen slot; the chosen plan (or the memory to build in) becomes current.
    SwapPlans(m_Current, *m_Plans[chosen]);
    std::swap(m_CurrentKey, m_Keys[chosen]);
    m_LastUse[chosen] = ++m_Clock;
    return m_Current;
}

void GpuProgramStreamPlans::Forget()
{
    m_CurrentKey = GpuProgramPlanKey();
    for (GpuProgramPlanKey& key : m_Keys)
        key = GpuProgramPlanKey();
}
