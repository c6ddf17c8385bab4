// An intrusive ring of elements with a head of their own: graphs in the director's lists, playables and outputs in
// their graph's. A lone element points at itself, so unlinking needs no head; each element knows its owner.
#pragma once
#include <cstddef>

struct DirectorListElement
{
    DirectorListElement* previous = this;
    DirectorListElement* next = this;
    void* owner = nullptr;

    explicit DirectorListElement(void* ownerObject = nullptr) : owner(ownerObject) {}
    DirectorListElement(const DirectorListElement&) = delete;
    DirectorListElement& operator=(const DirectorListElement&) = delete;
    ~DirectorListElement() { Unlink(); }

    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        previous->next = next;
        next->previous = previous;
        previous = next = this;
    }
    // Links this element before at: at the end of the ring whose head is at.
    void InsertBefore(DirectorListElement& at)
    {
        Unlink();
        previous = at.previous;
        next = &at;
        at.previous->next = this;
        at.previous = this;
    }
};

// A ring of T, each T holding a DirectorListElement named link whose owner is the T.
template<class T>
class DirectorList
{
public:
    DirectorList() = default;
    DirectorList(const DirectorList&) = delete;
    DirectorList& operator=(const DirectorList&) = delete;

    bool empty() const { return !m_Head.IsLinked(); }
    void push_back(T& item) { item.link.InsertBefore(m_Head); }
    T* first() const { return empty() ? nullptr : static_cast<T*>(m_Head.next->owner); }
    T* NextOf(const T& item) const { return item.link.next == &m_Head ? nullptr : static_cast<T*>(item.link.next->owner); }
    size_t size() const
    {
        size_t count = 0;
        for (const DirectorListElement* e = m_Head.next; e != &m_Head; e = e->next)
            ++count;
        return count;
    }

private:
    DirectorListElement m_Head;
};
