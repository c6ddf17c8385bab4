// The eight PlayableBehaviour callbacks of each managed class, found by name once and kept by index. The index
// carries a two-bit generation, so emptying the cache invalidates every index stored in playables.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/Animation/Director/PlayableScriptHost.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

enum PlayableCallbackSlot : int
{
    kMethodPrepareFrame = 0,
    kMethodProcessFrame,
    kMethodOnPlayableDestroy,
    kMethodOnPlayableCreate,
    kMethodOnBehaviourPlay,
    kMethodOnBehaviourPause,
    kMethodOnGraphStart,
    kMethodOnGraphStop,
    kScriptMethodCount
};

struct ScriptMethodSet
{
    ScriptMethod methods[kScriptMethodCount] = {};
};

// 0 not resolved, -1 the class has none of the callbacks.
enum : int16_t { kScriptMethodsUnresolved = 0, kScriptMethodsNone = -1 };

class ScriptMethodCache
{
public:
    ScriptMethodCache();
    int16_t Resolve(ScriptClass klass);
    // The set of a valid index; the all-empty set otherwise. Both are asked once or twice per playable and pass, so
    // they stay inline.
    const ScriptMethodSet& Get(int16_t index) const { return IsValid(index) ? m_Sets[size_t(index / 4 - 1)] : m_Empty; }
    bool IsValid(int16_t index) const
    {
        return index > 0 && (index & 3) == m_Generation && size_t(index / 4 - 1) < m_Sets.size();
    }
    // Empties the table; the generation moves on, so stored indices resolve again.
    void Reset();
    size_t size() const { return m_Sets.size(); }
    uint8_t generation() const { return m_Generation; }

private:
    std::map<ScriptClass, int16_t> m_Index;
    dynamic_array<ScriptMethodSet> m_Sets;
    ScriptMethodSet m_Empty;
    uint8_t m_Generation = 0;
};

const char* ScriptMethodName(PlayableCallbackSlot slot);
