// The running coroutines of one behaviour: an intrusive circular list whose head lives in the behaviour; a record
// is linked exactly while its previous pointer is set.
#pragma once

struct ScriptCoroutineLink
{
    ScriptCoroutineLink* previous = nullptr;
    ScriptCoroutineLink* next = nullptr;

    bool IsLinked() const { return previous != nullptr; }
    void Unlink()
    {
        if (previous == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
};

struct ScriptCoroutineList
{
    ScriptCoroutineList() { head.previous = head.next = &head; }
    ScriptCoroutineList(const ScriptCoroutineList&) = delete;
    ScriptCoroutineList& operator=(const ScriptCoroutineList&) = delete;

    bool IsEmpty() const { return head.next == &head; }
    void PushBack(ScriptCoroutineLink& link)
    {
        link.Unlink();
        link.previous = head.previous;
        link.next = &head;
        head.previous->next = &link;
        head.previous = &link;
    }
    // Detaches every record from the head without touching them (the owner is going away).
    void Clear() { head.previous = head.next = &head; }

    ScriptCoroutineLink head;
};
