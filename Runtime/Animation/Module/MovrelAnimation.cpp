/*
 * Keeps the custom bindings in a fixed array whose first m_Count entries are in use, searched
 * linearly by type and kind together. Registration never adds a pair twice, so removal and lookup
 * can stop at the first match.
 */
#include "Runtime/Animation/Module/MovrelAnimation.h"

#include "Runtime/Foundation/Logging/LogAssert.h"

void MovrelAnimation::RegisterCustomBinding(const TypeRecord* type, int32_t bindingKind, IAnimationBinding* binding)
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].type == type && m_Entries[i].kind == bindingKind)
        {
            // Only the pointer is swapped; the earlier binding is not deleted here.
            m_Entries[i].binding = binding;
            return;
        }
    // Tested after the search, so a full table still accepts a replacement.
    if (m_Count == kMaxCustomBindings)
    {
        VELMO_LOG_ERROR("Too many custom animation bindings: the binding is not registered.");
        return;
    }
    m_Entries[m_Count++] = Entry{type, bindingKind, binding};
}

void MovrelAnimation::UnregisterCustomBinding(const TypeRecord* type, int32_t bindingKind)
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].type == type && m_Entries[i].kind == bindingKind)
        {
            // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves
            // C, B.
            m_Entries[i] = m_Entries[--m_Count];
            return;
        }
}

IAnimationBinding* MovrelAnimation::FindCustomBinding(const TypeRecord* type, int32_t bindingKind) const
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].type == type && m_Entries[i].kind == bindingKind)
            return m_Entries[i].binding;
    return nullptr;
}
