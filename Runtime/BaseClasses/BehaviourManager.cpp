#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

void BehaviourListNode::Unlink()
{
    if (previous == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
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
        // The members' nodes stay as they are; the heads go.
        entry.active->head.previous = entry.active->head.next = &entry.active->head;
        entry.pending->head.previous = entry.pending->head.next = &entry.pending->head;
        VELMO_DELETE(entry.active, kMemBaseObject);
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
        KeyLists entry = {key, VELMO_NEW(BehaviourList, kMemBaseObject)(), VELMO_NEW(BehaviourList, kMemBaseObject)()};
        m_Keys.push_back(entry);
        for (size_t i = m_Keys.size() - 1; i > index; --i)
            m_Keys[i] = m_Keys[i - 1];
        m_Keys[index] = entry;
    }
    node.Unlink();
    m_Keys[index].pending->PushBack(node);
}

template<class Call>
void BaseBehaviourManager::Visit(BehaviourList& active, Call call)
{
    BehaviourList cursor;
    cursor.SpliceBack(active);
    BehaviourListNode* const cursorHead = &cursor.head;
    BehaviourListNode* const activeHead = &active.head;
    while (cursorHead->next != cursorHead)
    {
        // The first node moves from the cursor to the end of the active list.
        BehaviourListNode* node = cursorHead->next;
        BehaviourListNode* following = node->next;
        cursorHead->next = following;
        following->previous = cursorHead;
        BehaviourListNode* last = activeHead->previous;
        node->previous = last;
        node->next = activeHead;
        last->next = node;
        activeHead->previous = node;
        call(*node->owner);
    }
}

template<class Call>
void BaseBehaviourManager::RunPassWith(Call call)
{
    for (KeyLists& entry : m_Keys)
        entry.active->SpliceBack(*entry.pending);
    // Keys may be created during the pass: the next key is found again after each one.
    for (size_t index = 0; index < m_Keys.size();)
    {
        const int32_t key = m_Keys[index].key;
        Visit(*m_Keys[index].active, call);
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
