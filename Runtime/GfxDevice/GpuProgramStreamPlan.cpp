#include "Runtime/GfxDevice/GpuProgramStreamPlan.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

GpuProgramStreamPlans::~GpuProgramStreamPlans()
{
    for (GpuProgramStreamPlan* plan : m_Plans)
        if (plan != nullptr)
            VELMO_DELETE(plan, kMemShader);
}

GpuProgramStreamPlan& GpuProgramStreamPlans::Select(uint64_t local, uint64_t global, const BuiltinShaderValues* builtins, bool& mustBuild)
{
    m_LastUse[m_Current] = ++m_Clock;
    uint32_t chosen = kSlots;
    for (uint32_t slot = 0; slot < kSlots; ++slot)
        if (m_Plans[slot] != nullptr && m_Keys[slot].Matches(local, global, builtins))
        {
            chosen = slot;
            break;
        }
    mustBuild = chosen == kSlots;
    if (mustBuild)
    {
        // A free slot first (one that never held a plan, or whose plan was forgotten), else the least
        // recently used plan.
        chosen = 0;
        for (uint32_t slot = 0; slot < kSlots; ++slot)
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
        m_Keys[chosen] = GpuProgramPlanKey{local, global, builtins};
    }
    m_Current = chosen;
    return *m_Plans[chosen];
}

void GpuProgramStreamPlans::Forget()
{
    for (GpuProgramPlanKey& key : m_Keys)
        key = GpuProgramPlanKey();
}
