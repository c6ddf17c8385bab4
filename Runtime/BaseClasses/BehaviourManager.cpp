#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
// The node a pass visits next. A node that leaves while it is the next one moves the cursor on (and
// says so), so the pass walks the list in place. Main thread only.
BehaviourListNode* s_PassCursor = nullptr;
bool s_PassCursorMoved = false;

// The cursors of passes that a callback's own pass interrupted (a pass run from inside an update),
// kept up to date the same way.
struct OuterCursor
{
    BehaviourListNode* cursor;
    bool moved;
};
const int kMaxNestedPasses = 16;
OuterCursor* s_OuterCursors[kMaxNestedPasses];
int s_NestedPasses = 0;

void MoveOuterCursorsPast(BehaviourListNode* node)
{
    // Entry 0 holds what the outermost pass saved: no pass's cursor.
    for (int i = 1; i < s_NestedPasses && i < kMaxNestedPasses; ++i)
    {
        if (s_OuterCursors[i]->cursor == node)
        {
            s_OuterCursors[i]->cursor = node->next;
            s_OuterCursors[i]->moved = true;
        }
    }
}
}

void BehaviourListNode::Unlink()
{
    if (previous == nullptr)
        return;
    if (s_PassCursor == this)
    {
        s_PassCursor = next;
        s_PassCursorMoved = true;
    }
    if (s_NestedPasses > 1)
        MoveOuterCursorsPast(this);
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
    // Members that join during the pass go to the pending lists, so the walk meets only members
    // that were there when it began; a nested pass keeps the outer cursor.
    // The next node stays in a register; only a call that moved the cursor makes the walk read it
    // back, so the walk's chain of loads is the list's own.
    BehaviourListNode* const head = &active.head;
    OuterCursor outer = {s_PassCursor, s_PassCursorMoved};
    if (s_NestedPasses < kMaxNestedPasses)
        s_OuterCursors[s_NestedPasses] = &outer;
    ++s_NestedPasses;
    s_PassCursorMoved = false;
    for (BehaviourListNode* node = head->next; node != head;)
    {
        BehaviourListNode* next = node->next;
        s_PassCursor = next;
        call(*node->owner);
        if (s_PassCursorMoved)
        {
            s_PassCursorMoved = false;
            next = s_PassCursor;
        }
        node = next;
    }
    --s_NestedPasses;
    s_PassCursor = outer.cursor;
    s_PassCursorMoved = outer.moved;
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
