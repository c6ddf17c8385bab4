// The controller playable's side of an Animator's recording playback: its memory as one block of its own, recorded
// copies taken into it, and the subgraph rewired to the transitions the copy was in.
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Animation/Records/StateMachineEvaluation.h"

using namespace movrel;

void AnimatorControllerPlayable::DetachControllerMemory()
{
    if (m_Memory == nullptr || m_MemoryLength != 0)
        return;
    size_t length = 0;
    ControllerMemory* block = CloneRecord(*m_Memory, m_Allocator, length);
    if (block == nullptr)
        return;
    DestroyControllerMemory(m_Memory, m_Allocator);
    m_Memory = block;
    m_MemoryLength = length;
}

void AnimatorControllerPlayable::RestoreControllerMemory(const ControllerMemory& saved)
{
    if (m_Memory == nullptr)
        return;
    DetachControllerMemory();
    if (m_MemoryLength == 0)
        return;
    // A copy of the same controller fits the block it was detached into; one that does not gets a block its size.
    ControllerMemory& source = const_cast<ControllerMemory&>(saved);
    size_t length = 0;
    memory::InPlaceAllocator inPlace(m_Memory, m_MemoryLength);
    ControllerMemory* restored = CloneRecord(source, inPlace, length);
    if (restored == nullptr)
    {
        m_Allocator.Deallocate(m_Memory);
        m_Memory = nullptr;
        m_MemoryLength = 0;
        void* block = m_Allocator.Allocate(length, 16);
        if (block == nullptr)
            return;
        memory::InPlaceAllocator fresh(block, length);
        restored = CloneRecord(source, fresh, length);
        m_MemoryLength = length;
    }
    m_Memory = restored;
    m_Memory->m_InPlayback = 1;
    // The subgraph follows the transitions the copy was in: a finished one is completed, an interrupted one rewired.
    for (uint32_t sm = 0; sm < m_Views.size() && sm < m_Memory->m_StateMachineMemory.count; ++sm)
    {
        const StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[sm].record;
        const StateMachineOutput* output = GetStateMachineOutput(sm);
        const uint8_t footIK = output != nullptr ? output->footIK : 0;
        const uint32_t sets = m_Constant->m_StateMachineArray[sm].record->m_MotionSetCount;
        for (uint32_t set = 0; set < sets; ++set)
        {
            const int32_t state = m_Views[sm].MachineTransitionState(set);
            if (memory.m_InInterruptedTransition == 0 && state == 0)
                m_Views[sm].RewireAfterTransition(set);
            else if (memory.m_InInterruptedTransition != 0 && state != 0)
                m_Views[sm].RewireForInterruption(set, footIK);
        }
    }
}

void AnimatorControllerPlayable::EndPlayback()
{
    if (m_Memory != nullptr)
        m_Memory->m_InPlayback = 0;
}
