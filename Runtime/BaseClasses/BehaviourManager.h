// Per-frame update lists of behaviours. Each manager maps an int32 key (a script's execution
// order) to a dense call array and a pending list; joining puts a behaviour's node at the end of its
// key's pending list, and a pass first moves every pending member to the end of its key's array,
// then walks the keys in ascending order and each array front to back. Members that join during a
// pass wait for the next pass; members that leave during a pass (their entry is cleared wherever it
// is) are not visited afterwards. A pass allocates only when an array grows. Main thread only.
//
// An entry may carry a direct call (a target and a method that a runner installed by a higher layer
// calls without going through the behaviour): the script bridge sets it once a behaviour has started,
// so the steady per-frame walk is a loop over a flat array. Anything that changes what the call would
// do clears it (`ClearDirectCall`), and the behaviour's own virtual runs again.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Behaviour;
struct BehaviourCallArray;

// One link a behaviour embeds per list it can join. A node is a member of a plain list (previous
// set) or of a manager's call array (`calls` set), never both.
struct BehaviourListNode
{
    BehaviourListNode* previous = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;
    BehaviourCallArray* calls = nullptr;
    uint32_t callIndex = 0;

    bool IsLinked() const { return previous != nullptr || calls != nullptr; }
    // Leaves the list or array; constant time, no manager needed.
    void Unlink();
    // While in a call array: the pass calls `method` on `target` through the installed runner from now
    // on. `contextInstanceID` names the behaviour in a failure report.
    void SetDirectCall(void* target, const void* method, int32_t contextInstanceID);
    void ClearDirectCall();
    bool HasDirectCall() const;
};

// A circular list whose head is a bare link; empty when the head points to itself.
struct BehaviourList
{
    BehaviourList() { head.previous = head.next = &head; }
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;

    bool IsEmpty() const { return head.next == &head; }
    void PushBack(BehaviourListNode& node);
    // Moves every node of `other` to the end of this list, in order.
    void SpliceBack(BehaviourList& other);

    BehaviourListNode head;
};

// One member of a key's array. A cleared entry (no node) is a hole that the next pass outside any
// walk of the array closes.
struct BehaviourCallEntry
{
    void* target;
    const void* method;
    BehaviourListNode* node;
    int32_t contextInstanceID;
};

struct BehaviourCallArray
{
    dynamic_array<BehaviourCallEntry> entries;
    uint32_t holes = 0;
    // Walks of this array in progress (a pass run from inside an update); holes are closed only at 0.
    uint32_t walkers = 0;

    // The behaviour of a live entry; `slowCall` is the pass's own call of it.
    void CallSlow(size_t index, void (*slowCall)(Behaviour&)) const;
};

// Walks entries [0, end) of `calls`: a direct entry through its target and method, a plain one
// through `slowCall`, a hole not at all. The array may grow during the walk (a nested pass), so the
// entries are read through the array every time.
using BehaviourCallRunner = void (*)(BehaviourCallArray& calls, size_t end, void (*slowCall)(Behaviour&));
// Installed by the layer that sets direct calls; without one every entry takes its slow call.
void SetBehaviourCallRunner(BehaviourCallRunner runner);

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    // Frees the map, the arrays and the list heads; the members' nodes are left unlinked.
    virtual ~BaseBehaviourManager();
    virtual void RunPass() = 0;

    // Unlinks the node when linked, then appends it to the key's pending list.
    void Insert(BehaviourListNode& node, int32_t key);
    static void Remove(BehaviourListNode& node) { node.Unlink(); }

protected:
    void RunPassWith(void (*slowCall)(Behaviour&));

private:
    struct KeyLists
    {
        int32_t key;
        BehaviourCallArray* calls;
        BehaviourList* pending;
    };
    // Sorted by key; the arrays and lists are allocated apart, so nodes keep pointing at stable ones.
    dynamic_array<KeyLists> m_Keys;

    // The entry of the first key >= key, or m_Keys.size().
    size_t LowerBound(int32_t key) const;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void RunPass() override;
};
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void RunPass() override;
};
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void RunPass() override;
};
// Created and destroyed with the other three; nothing joins it here.
class UpdateManager : public BaseBehaviourManager
{
public:
    void RunPass() override;
};

// Made by the Behaviour class's initialisation callback and freed by its clean-up.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
bool BehaviourManagersExist();
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
