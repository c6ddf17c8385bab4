#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include <mutex>
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"

namespace
{
// Records in the order they were made. Function-local statics are made on first use, so the list is
// walked and changed under one lock. The list is made before the first record is, so it outlives them all.
struct RecordList
{
    std::mutex lock;
    CachedShaderPropertyId* first = nullptr;
    CachedShaderPropertyId* last = nullptr;
};

RecordList& Records()
{
    static RecordList s_List;
    return s_List;
}
}  // namespace

CachedShaderPropertyId::CachedShaderPropertyId(const char* name, Resolution resolution) : m_Name(name), m_Resolution(resolution)
{
    RecordList& list = Records();
    {
        std::lock_guard<std::mutex> guard(list.lock);
        m_Previous = list.last;
        if (list.last != nullptr)
            list.last->m_Next = this;
        else
            list.first = this;
        list.last = this;
    }
    if (resolution == kResolveAtRegistryStart && ShaderPropertyNames::IsInitialized())
        Resolve();
}

CachedShaderPropertyId::~CachedShaderPropertyId()
{
    RecordList& list = Records();
    std::lock_guard<std::mutex> guard(list.lock);
    (m_Previous != nullptr ? m_Previous->m_Next : list.first) = m_Next;
    (m_Next != nullptr ? m_Next->m_Previous : list.last) = m_Previous;
}

int32_t CachedShaderPropertyId::Get() const
{
    const int64_t value = m_Value.load(std::memory_order_acquire);
    return value != kUnresolved ? int32_t(value) : Resolve();
}

int32_t CachedShaderPropertyId::Resolve() const
{
    // Threads that race here get the same id from the registry and store the same value.
    const int32_t id = ShaderPropertyIdForName(m_Name);
    m_Value.store(id, std::memory_order_release);
    return id;
}

void CachedShaderPropertyId::ResolveRecordsAtRegistryStart()
{
    RecordList& list = Records();
    std::lock_guard<std::mutex> guard(list.lock);
    for (CachedShaderPropertyId* record = list.first; record != nullptr; record = record->m_Next)
        if (record->m_Resolution == kResolveAtRegistryStart)
            record->Resolve();
}

void CachedShaderPropertyId::ForgetAllIds()
{
    RecordList& list = Records();
    std::lock_guard<std::mutex> guard(list.lock);
    for (CachedShaderPropertyId* record = list.first; record != nullptr; record = record->m_Next)
        record->m_Value.store(kUnresolved, std::memory_order_release);
}
