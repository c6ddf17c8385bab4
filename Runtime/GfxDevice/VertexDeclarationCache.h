// VertexDeclarationCache: one vertex declaration per distinct channel layout, shared. Lookups run on the
// render thread and on job threads at once: a hit in the published map takes no lock; a miss takes the
// mutex, searches the pending map and creates the declaration there at most once. The owner publishes
// the pending entries at points where no lookup can run. The published map is a sorted array with an
// open-addressing index over it, so a hit costs one hash, one probe or two and no lock.
#pragma once
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class VertexDeclarationCache
{
public:
    VertexDeclarationCache();
    virtual ~VertexDeclarationCache();

    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout);

    // Moves the pending entries into the published map (entries already there keep their node).
    void PublishPendingDeclarations();
    // Publishes, then deletes every declaration and empties the cache.
    void ClearDeclarations();

    size_t GetPublishedCount() const { return m_Published.size(); }
    size_t GetPendingCount() const { return m_Pending.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout) = 0;
    virtual void DeleteVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    // The layout as four big-endian words: comparing them in order is the byte-wise order of the layout,
    // without a library call per comparison.
    struct Key
    {
        uint64_t words[4];
        Key() = default;
        explicit Key(const VertexChannelLayout& layout);
        bool operator<(const Key& other) const;
        bool operator==(const Key& other) const;
        uint64_t Hash() const;
    };
    struct Entry
    {
        Key key;
        VertexDeclaration* declaration;
    };
    typedef dynamic_array<Entry, 16> EntryArray;
    static const Entry* Find(const EntryArray& entries, const Key& key);
    const Entry* FindPublished(const Key& key) const;
    void RebuildPublishedIndex();

    EntryArray m_Published;
    dynamic_array<int32_t> m_PublishedIndex;   // power-of-two slots of entry indices, -1 empty
    EntryArray m_Pending;
    Mutex m_Mutex;
};
