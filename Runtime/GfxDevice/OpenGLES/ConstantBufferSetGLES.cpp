/*
 * Collects shader constants in CPU memory and sends them to GL late. Writes land in an entry's
 * byte copy and set its dirty flag; UploadAndBind then sends the dirty copies and binds the
 * entries that have a binding point, and MarkUsed stamps those bound buffers with the current
 * frame. m_Keys and m_Entries run in parallel, so an index from Find or FindOrCreate stays good
 * until Clear.
 */
#include "Runtime/GfxDevice/OpenGLES/ConstantBufferSetGLES.h"
#include <cstring>
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"

int ConstantBufferSetGLES::Find(int32_t nameId, uint32_t size) const
{
    // Name id 5 with size 64 gives the key 0x00400005.
    const int32_t key = Key(nameId, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return static_cast<int>(i);
    return -1;
}

int ConstantBufferSetGLES::FindOrCreate(int32_t nameId, uint32_t size, const void* initialData)
{
    const int found = Find(nameId, size);
    if (found >= 0)
    {
        if (initialData != nullptr)
        {
            std::memcpy(m_Entries[found].data.data(), initialData, size);
            m_Entries[found].dirty = true;
        }
        return found;
    }
    Entry entry;
    entry.data.assign(size, 0);
    if (initialData != nullptr && size != 0)
        std::memcpy(entry.data.data(), initialData, size);
    // The pool may hand back a larger buffer than asked for, so uploads go by data.size().
    entry.storage = m_Pool.Acquire(size, kDataBufferUsageUniform, false);
    entry.bindingPoint = -1;
    entry.dirty = true;
    m_Keys.push_back(Key(nameId, size));
    m_Entries.push_back(std::move(entry));
    return static_cast<int>(m_Entries.size() - 1);
}

int ConstantBufferSetGLES::SetBindingPoint(int32_t nameId, int bindingPoint, uint32_t size)
{
    const int index = Find(nameId, size);
    if (index >= 0 && bindingPoint >= 0)
        m_Entries[index].bindingPoint = static_cast<int16_t>(bindingPoint);
    return index;
}

void ConstantBufferSetGLES::UnbindAll()
{
    // Entries given no new point are still uploaded when dirty, but neither bound nor marked.
    for (Entry& entry : m_Entries)
        entry.bindingPoint = -1;
}

void ConstantBufferSetGLES::WriteValue(int index, uint32_t offset, const void* data, uint32_t size)
{
    if (index < 0 || size_t(index) >= m_Entries.size() || data == nullptr)
        return;
    Entry& entry = m_Entries[index];
    // Subtracting avoids overflow: in 64 bytes, offset 60 with size 8 is refused because 8 > 4.
    if (offset > entry.data.size() || size > entry.data.size() - offset)
        return;
    uint8_t* target = entry.data.data() + offset;
    if (size == 4)
    {
        uint32_t now, value;
        // Copied out because neither pointer has to be aligned for a 32-bit read.
        std::memcpy(&now, target, 4);
        std::memcpy(&value, data, 4);
        if (now == value)
            return;
    }
    else if (std::memcmp(target, data, size) == 0)
        return;
    std::memcpy(target, data, size);
    entry.dirty = true;
}

void ConstantBufferSetGLES::UploadAndBind()
{
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
        {
            if (entry.storage->IsInFlight())
            {
                // The GPU may still read this copy: write into another buffer instead of waiting.
                const uint64_t size = entry.storage->GetSize();
                // Released while in flight, the old buffer goes to the pool's pending list, so the
                // Acquire below cannot return it.
                entry.storage->Release();
                entry.storage = m_Pool.Acquire(size, kDataBufferUsageUniform, false);
            }
            entry.storage->Upload(0, entry.data.size(), entry.data.data());
            entry.dirty = false;
            ++m_Uploads;
        }
        if (entry.bindingPoint >= 0)
            m_Pool.GL().BindUniformBuffer(entry.bindingPoint, entry.storage->GetBuffer());
    }
}

void ConstantBufferSetGLES::MarkUsed()
{
    // Belongs after UploadAndBind, which may exchange the storage: the stamp has to land on the
    // buffer the draw reads.
    for (Entry& entry : m_Entries)
        if (entry.storage != nullptr && entry.bindingPoint >= 0)
            entry.storage->MarkUsedByGPU();
}

void ConstantBufferSetGLES::Clear()
{
    // The destructor comes through here too, so the pool must outlive the set.
    for (Entry& entry : m_Entries)
        if (entry.storage != nullptr)
            entry.storage->Release();
    m_Entries.clear();
    m_Keys.clear();
}
