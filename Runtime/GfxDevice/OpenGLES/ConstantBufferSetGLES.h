// The device's constant buffers: one CPU copy per (name id, size), written value by value with change
// detection, uploaded before a draw only when changed (into a pooled GL buffer that the GPU is not
// reading), and bound at the point the current program asked for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class DataBufferGLES;
class DataBufferPoolGLES;

class ConstantBufferSetGLES
{
public:
    explicit ConstantBufferSetGLES(DataBufferPoolGLES& pool) : m_Pool(pool) {}
    ~ConstantBufferSetGLES() { Clear(); }
    ConstantBufferSetGLES(const ConstantBufferSetGLES&) = delete;
    ConstantBufferSetGLES& operator=(const ConstantBufferSetGLES&) = delete;

    int FindOrCreate(int32_t nameId, uint32_t size, const void* initialData);
    int Find(int32_t nameId, uint32_t size) const;
    int SetBindingPoint(int32_t nameId, int bindingPoint, uint32_t size);
    void UnbindAll();
    void WriteValue(int index, uint32_t offset, const void* data, uint32_t size);
    void UploadAndBind();
    void MarkUsed();
    void Clear();

    size_t Count() const { return m_Entries.size(); }
    bool IsDirty(int index) const { return index >= 0 && size_t(index) < m_Entries.size() && m_Entries[index].dirty; }
    // Uploads made since construction (tests and statistics).
    uint64_t UploadCount() const { return m_Uploads; }

private:
    struct Entry
    {
        std::vector<uint8_t> data;
        DataBufferGLES* storage;
        int16_t bindingPoint;
        bool dirty;
    };
    static int32_t Key(int32_t nameId, uint32_t size) { return static_cast<int32_t>((nameId & 0xFFFF) | (size << 16)); }

    DataBufferPoolGLES& m_Pool;
    std::vector<int32_t> m_Keys;
    std::vector<Entry> m_Entries;
    uint64_t m_Uploads = 0;
};
