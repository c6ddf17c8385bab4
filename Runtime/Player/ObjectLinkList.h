// Links with which animation objects keep track of each other: two lists joined both ways, or a
// one-way link attached to a list. Every link breaks from either side in constant time (entries are
// swap-removed and the moved entry's back reference repaired), and a message reaches every linked
// owner.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
struct MessageKey;
struct MessageData;
struct ObjectLink;

struct ObjectLinkList
{
    struct LinkEntry
    {
        void* peer;         // an ObjectLinkList, or an ObjectLink when backIndex is -1
        int32_t backIndex;  // the matching entry's index in the peer list
    };

    // First, so a peer's owner is reached from a pointer to either kind of record.
    Object* owner = nullptr;
    dynamic_array<LinkEntry> entries{kMemDefault};

    explicit ObjectLinkList(Object* o = nullptr) : owner(o) {}
    ObjectLinkList(const ObjectLinkList&) = delete;
    ObjectLinkList& operator=(const ObjectLinkList&) = delete;
    ~ObjectLinkList() { Clear(); }

    void Attach(ObjectLink& link);
    void Connect(ObjectLinkList& other);
    // Breaks every link and releases the storage.
    void Clear();
    // To every linked owner, from the last entry to the first; a handler may change the list.
    void SendMessageToLinked(const MessageKey& key, MessageData& data);
    void SendMessageToLinked(const MessageKey& key);

    void RemoveEntry(size_t index);
    LinkEntry& AppendEntry();
};

struct ObjectLink
{
    Object* owner = nullptr;
    ObjectLinkList* target = nullptr;
    int32_t index = -1;

    explicit ObjectLink(Object* o = nullptr) : owner(o) {}
    ObjectLink(const ObjectLink&) = delete;
    ObjectLink& operator=(const ObjectLink&) = delete;
    ~ObjectLink() { Detach(); }

    void Detach();
};
