/*
 * Each link entry stores the position of its counterpart, so either side can break a link without
 * a search. RemoveEntry drops one side only and repairs the counterpart of the entry it moves,
 * while Detach and Clear deal with the other side. Single removals must go through it, or the
 * moved entry's counterpart keeps a stale position.
 */
#include "Runtime/Player/ObjectLinkList.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

namespace
{
Object* OwnerOf(void* peer)
{
    // Both record kinds start with their owner.
    return *static_cast<Object**>(peer);
}
}

void ObjectLinkList::RemoveEntry(size_t index)
{
    const size_t last = entries.size() - 1;
    if (index != last)
    {
        // With entries 0 to 4, removing 1 puts entry 4 at 1, and its counterpart's stored 4
        // becomes 1.
        entries[index] = entries[last];
        const LinkEntry& moved = entries[index];
        if (moved.backIndex < 0)
            static_cast<ObjectLink*>(moved.peer)->index = static_cast<int32_t>(index);
        else
            static_cast<ObjectLinkList*>(moved.peer)->entries[static_cast<size_t>(moved.backIndex)].backIndex = static_cast<int32_t>(index);
    }
    entries.pop_back();
}

ObjectLinkList::LinkEntry& ObjectLinkList::AppendEntry()
{
    entries.push_back(LinkEntry{nullptr, -1});
    return entries[entries.size() - 1];
}

void ObjectLink::Detach()
{
    if (target == nullptr)
        return;
    target->RemoveEntry(static_cast<size_t>(index));
    target = nullptr;
    index = -1;
}

void ObjectLinkList::Attach(ObjectLink& link)
{
    // Comes first because a link already in this list shrinks it, and the index below must use the
    // new size.
    link.Detach();
    link.target = this;
    link.index = static_cast<int32_t>(entries.size());
    LinkEntry& entry = AppendEntry();
    entry.peer = &link;
    entry.backIndex = -1;
}

void ObjectLinkList::Connect(ObjectLinkList& other)
{
    const int32_t here = static_cast<int32_t>(entries.size());
    const int32_t there = static_cast<int32_t>(other.entries.size());
    // Joining a list of 3 entries to itself puts this entry at 3 and its partner at 4, hence the
    // added 1.
    AppendEntry() = LinkEntry{&other, there + (&other == this ? 1 : 0)};
    other.AppendEntry() = LinkEntry{this, here};
}

void ObjectLinkList::Clear()
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Read afresh on each pass, since RemoveEntry on a peer joined twice rewrites backIndex in
        // a later entry here.
        const LinkEntry e = entries[i];
        if (e.backIndex < 0)
        {
            ObjectLink* link = static_cast<ObjectLink*>(e.peer);
            link->target = nullptr;
            link->index = -1;
        }
        else if (e.peer != this)
            static_cast<ObjectLinkList*>(e.peer)->RemoveEntry(static_cast<size_t>(e.backIndex));
    }
    entries.free_storage();
}

void ObjectLinkList::SendMessageToLinked(const MessageKey& key, MessageData& data)
{
    for (size_t n = entries.size(); n > 0;)
    {
        if (Object* owner = OwnerOf(entries[n - 1].peer))
            SendMessageToObject(*owner, key, data);
        // If a handler cuts 5 entries to 2, n becomes 2 rather than 4, so the walk stays inside
        // the list.
        n = entries.size() < n - 1 ? entries.size() : n - 1;
    }
}

void ObjectLinkList::SendMessageToLinked(const MessageKey& key)
{
    MessageData none;
    SendMessageToLinked(key, none);
}
