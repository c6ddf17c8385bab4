#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
void WalkSlowOnly(BehaviourCallArray& calls, size_t end, void (*slowCall)(Behaviour&))
{
    for (size_t index = 0; index < end; ++index)
        calls.CallSlow(index, slowCall);
}

BehaviourCallRunner s_Runner = &WalkSlowOnly;

void UnlinkFromList(BehaviourListNode& node)
{
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
}

void ClearEntry(BehaviourCallEntry& entry)
{
    entry = BehaviourCallEntry{nullptr, nullptr, nullptr, 0};
}

// Closes the holes in place, keeping the members' order.
void CloseHoles(BehaviourCallArray& calls)
{
    size_t kept = 0;
    for (size_t index = 0; index < calls.entries.size(); ++index)
    {
        BehaviourCallEntry& entry = calls.entries[index];
        if (entry.node == nullptr)
            continue;
        entry.node->callIndex = static_cast<uint32_t>(kept);
        calls.entries[kept++] = entry;
    }
    calls.entries.resize_uninitialized(kept);
    calls.holes = 0;
}

// Moves the pending members to the end of the array, in order, without direct calls.
void TakePending(BehaviourCallArray& calls, BehaviourList& pending)
{
    while (!pending.IsEmpty())
    {
        BehaviourListNode* node = pending.head.next;
        UnlinkFromList(*node);
        node->calls = &calls;
        node->callIndex = static_cast<uint32_t>(calls.entries.size());
        calls.entries.push_back(BehaviourCallEntry{nullptr, nullptr, node, 0});
    }
}
} // namespace

void SetBehaviourCallRunner(BehaviourCallRunner runner)
{
    s_Runner = runner != nullptr ? runner : &WalkSlowOnly;
}

void BehaviourCallArray::CallSlow(size_t index, void (*slowCall)(Behaviour&)) const
{
    if (BehaviourListNode* node = entries[index].node)
        slowCall(*node->owner);
}

void BehaviourListNode::Unlink()
{
    if (calls != nullptr)
    {
        ClearEntry(calls->entries[callIndex]);
        ++calls->holes;
        calls = nullptr;
        callIndex = 0;
        return;
    }
    if (previous != nullptr)
        UnlinkFromList(*this);
}

void BehaviourListNode::SetDirectCall(void* target, const void* method, int32_t contextInstanceID)
{
    if (calls == nullptr)
        return;
    BehaviourCallEntry& entry = calls->entries[callIndex];
    entry.target = target;
    entry.method = method;
    entry.contextInstanceID = contextInstanceID;
}

void BehaviourListNode::ClearDirectCall()
{
    SetDirectCall(nullptr, nullptr, 0);
}

bool BehaviourListNode::HasDirectCall() const
{
    return calls != nullptr && calls->entries[callIndex].method != nullptr;
}

void BehaviourList::PushBack(BehaviourListNode& node)
{
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

void BehaviourList::SpliceBack(BehaviourList& other)
{
    if (other.IsEmpty())
        return;
    BehaviourListNode* first = other.head.next;
    BehaviourListNode* last = other.head.previous;
    first->previous = head.previous;
    head.previous->next = first;
    last->next = &head;
    head.previous = last;
    other.head.previous = other.head.next = &other.head;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (KeyLists& entry : m_Keys)
    {
        // Members outlive their manager at shutdown: they are left unlinked, never pointing at freed lists.
        for (BehaviourCallEntry& call : entry.calls->entries)
            if (call.node != nullptr)
            {
                call.node->calls = nullptr;
                call.node->callIndex = 0;
            }
        while (!entry.pending->IsEmpty())
            UnlinkFromList(*entry.pending->head.next);
        VELMO_DELETE(entry.calls, kMemBaseObject);
        VELMO_DELETE(entry.pending, kMemBaseObject);
    }
}

size_t BaseBehaviourManager::LowerBound(int32_t key) const
{
    size_t low = 0;
    size_t high = m_Keys.size();
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        if (m_Keys[middle].key < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void BaseBehaviourManager::Insert(BehaviourListNode& node, int32_t key)
{
    size_t index = LowerBound(key);
    if (index == m_Keys.size() || m_Keys[index].key != key)
    {
        BehaviourCallArray* calls = VELMO_NEW(BehaviourCallArray, kMemBaseObject)();
        calls->entries.set_memory_label(kMemBaseObject);
        KeyLists entry = {key, calls, VELMO_NEW(BehaviourList, kMemBaseObject)()};
        m_Keys.push_back(entry);
        for (size_t i = m_Keys.size() - 1; i > index; --i)
            m_Keys[i] = m_Keys[i - 1];
        m_Keys[index] = entry;
    }
    node.Unlink();
    m_Keys[index].pending->PushBack(node);
}

void BaseBehaviourManager::RunPassWith(void (*slowCall)(Behaviour&))
{
    for (KeyLists& entry : m_Keys)
    {
        BehaviourCallArray& calls = *entry.calls;
        if (calls.holes != 0 && calls.walkers == 0)
            CloseHoles(calls);
        TakePending(calls, *entry.pending);
    }
    // Keys may be created during the pass: the next key is found again after each one. The walk's end
    // is taken before it starts, so members a nested pass adds wait for the next pass.
    for (size_t index = 0; index < m_Keys.size();)
    {
        const int32_t key = m_Keys[index].key;
        BehaviourCallArray& calls = *m_Keys[index].calls;
        ++calls.walkers;
        s_Runner(calls, calls.entries.size(), slowCall);
        --calls.walkers;
        index = LowerBound(key);
        if (index < m_Keys.size() && m_Keys[index].key == key)
            ++index;
    }
}

void BehaviourManager::RunPass()
{
    RunPassWith([](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::RunPass()
{
    RunPassWith([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::RunPass()
{
    RunPassWith([](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

void UpdateManager::RunPass()
{
    RunPassWith([](Behaviour& behaviour) { behaviour.Update(); });
}

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = VELMO_NEW(BehaviourManager, kMemBaseObject)();
    s_FixedBehaviourManager = VELMO_NEW(FixedBehaviourManager, kMemBaseObject)();
    s_LateBehaviourManager = VELMO_NEW(LateBehaviourManager, kMemBaseObject)();
    s_UpdateManager = VELMO_NEW(UpdateManager, kMemBaseObject)();
}

void DestroyBehaviourManagers()
{
    VELMO_DELETE(s_BehaviourManager, kMemBaseObject);
    VELMO_DELETE(s_FixedBehaviourManager, kMemBaseObject);
    VELMO_DELETE(s_LateBehaviourManager, kMemBaseObject);
    VELMO_DELETE(s_UpdateManager, kMemBaseObject);
    s_BehaviourManager = nullptr;
    s_FixedBehaviourManager = nullptr;
    s_LateBehaviourManager = nullptr;
    s_UpdateManager = nullptr;
}

bool BehaviourManagersExist()
{
    return s_BehaviourManager != nullptr;
}

BehaviourManager& GetBehaviourManager()
{
    CreateBehaviourManagers();
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    CreateBehaviourManagers();
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    CreateBehaviourManagers();
    return *s_LateBehaviourManager;
}
