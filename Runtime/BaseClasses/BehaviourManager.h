// Per-frame update lists of behaviours. Each manager maps an int32 key (a script's execution
// order) to an active list and a pending list; joining puts a behaviour's node at the end of its
// key's pending list, and a pass first merges every pending list into its active list, then walks
// the keys in ascending order. Members that join during a pass wait for the next pass; members that
// leave during a pass (their node is unlinked wherever it is) are not visited afterwards. A pass
// allocates nothing. Main thread only.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Behaviour;

// One link a behaviour embeds per list it can join; linked exactly while previous is set.
struct BehaviourListNode
{
    BehaviourListNode* previous = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    bool IsLinked() const { return previous != nullptr; }
    // Joins the neighbours; constant time, no manager needed.
    void Unlink();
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

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    // Frees the map and the list heads; the members' nodes are left as they are.
    virtual ~BaseBehaviourManager();
    virtual void RunPass() = 0;

    // Unlinks the node when linked, then appends it to the key's pending list.
    void Insert(BehaviourListNode& node, int32_t key);
    static void Remove(BehaviourListNode& node) { node.Unlink(); }

protected:
    template<class Call>
    void RunPassWith(Call call);

private:
    struct KeyLists
    {
        int32_t key;
        BehaviourList* active;
        BehaviourList* pending;
    };
    // Sorted by key; the lists are allocated apart, so nodes keep pointing at stable heads.
    dynamic_array<KeyLists> m_Keys;

    // The entry of the first key >= key, or m_Keys.size().
    size_t LowerBound(int32_t key) const;
    template<class Call>
    void Visit(BehaviourList& active, Call call);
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
