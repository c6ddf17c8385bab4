// An intrusive, circular, doubly linked list node of the sound layer: a list is a head node that is part of its
// owner; entries link at the tail. Walks that may unlink the current entry read its successor first.
#pragma once

template<class T>
struct SoundListNode
{
    SoundListNode* prev = this;
    SoundListNode* next = this;
    T* owner = nullptr;

    explicit SoundListNode(T* entry = nullptr) : owner(entry) {}
    SoundListNode(const SoundListNode&) = delete;
    SoundListNode& operator=(const SoundListNode&) = delete;

    bool IsLinked() const { return next != this; }
    bool IsEmpty() const { return next == this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    // Links node at the tail of the list this node heads (unlinking it from where it was).
    void PushBack(SoundListNode& node)
    {
        node.Unlink();
        node.prev = prev;
        node.next = this;
        prev->next = &node;
        prev = &node;
    }
    // Drops every entry from the list; each is left linked to itself, so its own unlink later touches nothing.
    void DetachAll()
    {
        while (next != this)
            next->Unlink();
    }
    int Count() const
    {
        int count = 0;
        for (const SoundListNode* node = next; node != this; node = node->next)
            ++count;
        return count;
    }
};
