/*
 * Looks up the callback methods of a managed class and hands out a small index for them. Resolve
 * reduces the class to a key, searches each callback by name up the parents and stores the set, or
 * a marker for none; Reset empties the table and moves on the generation that the indices carry.
 */
#include "Runtime/Animation/Director/ScriptMethodCache.h"

namespace
{
// The order must match PlayableCallbackSlot, since the slot indexes this table.
const char* const kMethodNames[kScriptMethodCount] = {
    "PrepareFrame", "ProcessFrame", "OnPlayableDestroy", "OnPlayableCreate",
    "OnBehaviourPlay", "OnBehaviourPause", "OnGraphStart", "OnGraphStop",
};
}  // namespace

const char* ScriptMethodName(PlayableCallbackSlot slot)
{
    return kMethodNames[slot];
}

ScriptMethodCache::ScriptMethodCache() : m_Sets(kMemDynamicArray) {}

int16_t ScriptMethodCache::Resolve(ScriptClass klass)
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host == nullptr || klass == nullptr)
        return kScriptMethodsNone;
    auto found = m_Index.find(klass);
    if (found != m_Index.end())
        return found->second;

    // The stop class is the last one below PlayableBehaviour (or the top of the chain); generic classes are
    // stepped over so every instantiation shares its definition's entry.
    ScriptClass behaviour = host->CoreClass(kCoreClassPlayableBehaviour);
    ScriptClass stop = klass;
    for (ScriptClass parent = host->ParentOf(stop); parent != nullptr && parent != behaviour; parent = host->ParentOf(stop))
        stop = parent;
    ScriptClass key = klass;
    while (key != stop && host->IsGeneric(key))
        key = host->ParentOf(key);
    found = m_Index.find(key);
    if (found != m_Index.end())
        return found->second;

    ScriptMethodSet set;
    bool any = false;
    for (int slot = 0; slot < kScriptMethodCount; ++slot)
    {
        for (ScriptClass c = key; c != nullptr; c = host->ParentOf(c))
        {
            if (c == behaviour)
                break;
            if (ScriptMethod method = host->FindMethod(c, kMethodNames[slot]))
            {
                set.methods[slot] = method;
                any = true;
                break;
            }
            if (c == stop)
                break;
        }
    }
    if (!any)
    {
        // The miss is stored too, so the search is not repeated for that key.
        m_Index[key] = kScriptMethodsNone;
        return kScriptMethodsNone;
    }
    m_Sets.push_back(set);
    // The count is taken after the push, so the first set gives 4 in generation 0 and 5 in
    // generation 1, not the unresolved 0; Get turns either back into position 0.
    int16_t index = int16_t(m_Generation | (int(m_Sets.size()) << 2));
    m_Index[key] = index;
    return index;
}

void ScriptMethodCache::Reset()
{
    m_Index.clear();
    m_Sets.clear();
    m_Generation = uint8_t((m_Generation + 1) & 3);
}
