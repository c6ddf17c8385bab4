/*
 * Finds the behaviours listed for an id and layer by binary search in the sorted key map, and
 * holds the one process-wide message function through which sub-machine messages reach the
 * dispatch above.
 */
#include "Runtime/Animation/Playables/StateBehaviourSender.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<StateMachineMessageFunction> s_StateMachineMessage{nullptr};

bool KeyBefore(const StateBehaviourKey& a, const StateBehaviourKey& b)
{
    return a.id != b.id ? a.id < b.id : a.layer < b.layer;
}
} // namespace

const StateBehaviourKeyRange* StateBehaviourTable::Find(const StateBehaviourKey& key) const
{
    const StateBehaviourKeyRange* end = keyMap.data() + keyMap.size();
    const StateBehaviourKeyRange* found = std::lower_bound(
        keyMap.data(), end, key, [](const StateBehaviourKeyRange& entry, const StateBehaviourKey& k) { return KeyBefore(entry.key, k); });
    // lower_bound yields the first entry not below the key, possibly a greater one: with (5, 0)
    // and (5, 2) stored, asking for (5, 1) lands on (5, 2), so both fields are compared again.
    return found != end && found->key.id == key.id && found->key.layer == key.layer ? found : nullptr;
}

void SetStateMachineMessageFunction(StateMachineMessageFunction function)
{
    s_StateMachineMessage.store(function, std::memory_order_release);
}

StateMachineMessageFunction GetStateMachineMessageFunction()
{
    return s_StateMachineMessage.load(std::memory_order_acquire);
}
