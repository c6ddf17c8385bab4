/*
 * Keeps, for each event number, an ordered list of command buffers and runs the ones whose mask
 * matches. Buffers and masks sit in two parallel lists, so every change must touch both at the
 * same index. Each entry owns one reference to its buffer, given back by whichever path removes
 * the entry, the destructor included. Out-of-range event numbers are ignored.
 */
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"

CameraCommandBuffers::CameraCommandBuffers(int eventCount) : m_EventCount(eventCount > 0 ? eventCount : 0), m_Buffers(kMemRenderer), m_Masks(kMemRenderer)
{
    m_Buffers.resize(size_t(m_EventCount));
    m_Masks.resize(size_t(m_EventCount));
}

CameraCommandBuffers::~CameraCommandBuffers()
{
    ClearAll();
}

// Duplicates are accepted: a buffer added twice holds two references and runs twice.
bool CameraCommandBuffers::Add(int event, RenderingCommandBuffer* buffer, uint32_t mask)
{
    if (event < 0 || event >= m_EventCount || buffer == nullptr)
        return false;
    buffer->AddRef();
    m_Buffers[size_t(event)].push_back(buffer);
    m_Masks[size_t(event)].push_back(mask);
    return true;
}

void CameraCommandBuffers::Remove(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= m_EventCount)
        return;
    dynamic_array<RenderingCommandBuffer*>& list = m_Buffers[size_t(event)];
    dynamic_array<uint32_t>& masks = m_Masks[size_t(event)];
    // Walking backwards keeps the unvisited indices valid after an erase. Removing A from {A, B,
    // A} visits 2, 1, 0 and leaves {B}, with one Release for each erased entry.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == buffer)
        {
            list.erase(list.begin() + i);
            masks.erase(masks.begin() + i);
            buffer->Release();
        }
}

void CameraCommandBuffers::ExecuteEvent(int event, uint32_t mask, PassShaderState& passState) const
{
    if (event < 0 || event >= m_EventCount || m_Buffers[size_t(event)].empty())
        return;
    // A copy with references: a buffer may remove itself or others while it runs.
    dynamic_array<RenderingCommandBuffer*> buffers(m_Buffers[size_t(event)]);
    // Masks are copied too, so index i still pairs with its buffer if the live lists change. A
    // buffer removed during the run still gets its turn here.
    dynamic_array<uint32_t> masks(m_Masks[size_t(event)]);
    for (RenderingCommandBuffer* buffer : buffers)
        buffer->AddRef();
    for (size_t i = 0; i < buffers.size(); ++i)
        if ((masks[i] & mask) != 0)
            buffers[i]->Execute(passState);
    for (RenderingCommandBuffer* buffer : buffers)
        buffer->Release();
}

void CameraCommandBuffers::ReleaseEvent(int event)
{
    if (event < 0 || event >= m_EventCount)
        return;
    // The lists are emptied before any Release, so code reached from a release finds the event
    // already empty.
    dynamic_array<RenderingCommandBuffer*> list(m_Buffers[size_t(event)]);
    m_Buffers[size_t(event)].clear();
    m_Masks[size_t(event)].clear();
    for (RenderingCommandBuffer* buffer : list)
        buffer->Release();
}

void CameraCommandBuffers::ClearAll()
{
    for (int event = 0; event < m_EventCount; ++event)
        ReleaseEvent(event);
}

void CameraCommandBuffers::TakeFrom(const CameraCommandBuffers& source, bool share)
{
    if (&source == this)
        return;
    // Must precede the new event count, because ClearAll loops over the old one to release every
    // entry.
    ClearAll();
    m_EventCount = source.m_EventCount;
    m_Buffers.resize(size_t(m_EventCount));
    m_Masks.resize(size_t(m_EventCount));
    for (int event = 0; event < m_EventCount; ++event)
        for (size_t i = 0; i < source.m_Buffers[size_t(event)].size(); ++i)
        {
            RenderingCommandBuffer* buffer = source.m_Buffers[size_t(event)][i];
            if (share)
                buffer->AddRef();
            // A copy is stored without AddRef: the reference it comes with becomes the entry's
            // own.
            m_Buffers[size_t(event)].push_back(share ? buffer : buffer->Copy());
            m_Masks[size_t(event)].push_back(source.m_Masks[size_t(event)][i]);
        }
}

void CameraCommandBuffers::ShareFrom(const CameraCommandBuffers& source)
{
    TakeFrom(source, true);
}

void CameraCommandBuffers::CopyFrom(const CameraCommandBuffers& source)
{
    TakeFrom(source, false);
}

int CameraCommandBuffers::Count() const
{
    size_t count = 0;
    for (const dynamic_array<RenderingCommandBuffer*>& list : m_Buffers)
        count += list.size();
    return int(count);
}

void CameraCommandBuffers::EndOfFrame()
{
    // A buffer attached to several events is called once per entry.
    for (const dynamic_array<RenderingCommandBuffer*>& list : m_Buffers)
        for (RenderingCommandBuffer* buffer : list)
            buffer->ReleaseFrameResources();
}
