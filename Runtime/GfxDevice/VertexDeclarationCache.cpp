#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include <algorithm>

namespace
{
template<class E>
bool EntryLess(const E& entry, const VertexChannelLayout& layout)
{
    return entry.layout < layout;
}
}

VertexDeclarationCache::VertexDeclarationCache() : m_Published(kMemVertexData), m_Pending(kMemVertexData) {}

VertexDeclarationCache::~VertexDeclarationCache() {}

const VertexDeclarationCache::Entry* VertexDeclarationCache::Find(const EntryArray& entries, const VertexChannelLayout& layout)
{
    const Entry* found = std::lower_bound(entries.begin(), entries.end(), layout, EntryLess<Entry>);
    return found != entries.end() && found->layout == layout ? found : nullptr;
}

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    if (const Entry* published = Find(m_Published, layout))
        return published->declaration;
    Mutex::AutoLock lock(m_Mutex);
    if (const Entry* pending = Find(m_Pending, layout))
        return pending->declaration;
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    Entry* position = std::lower_bound(m_Pending.begin(), m_Pending.end(), layout, EntryLess<Entry>);
    m_Pending.insert(position, Entry{layout, declaration});
    return declaration;
}

void VertexDeclarationCache::PublishPendingDeclarations()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Pending.empty())
        return;
    EntryArray merged(kMemVertexData);
    merged.reserve(m_Published.size() + m_Pending.size());
    size_t a = 0, b = 0;
    while (a < m_Published.size() || b < m_Pending.size())
    {
        if (b == m_Pending.size() || (a < m_Published.size() && m_Published[a].layout < m_Pending[b].layout))
            merged.push_back(m_Published[a++]);
        else if (a == m_Published.size() || m_Pending[b].layout < m_Published[a].layout)
            merged.push_back(m_Pending[b++]);
        else
        {
            // Already published: the old entry stays and the newer declaration is dropped.
            merged.push_back(m_Published[a++]);
            DeleteVertexDeclaration(m_Pending[b++].declaration);
        }
    }
    m_Published = merged;
    m_Pending.resize_uninitialized(0);
}

void VertexDeclarationCache::ClearDeclarations()
{
    PublishPendingDeclarations();
    for (Entry& entry : m_Published)
        DeleteVertexDeclaration(entry.declaration);
    m_Published.clear();
}
