// VertexData: the vertices of a mesh as up to eight channels laid out interleaved in up to four streams of
// one contiguous block. Within a stream channels are packed in channel order; each non-empty stream
// starts on a 16-byte boundary; the block carries 16 spare zero bytes past its used size so vector loads
// never leave it.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"

// A channel's first element and the distance to the next vertex's.
struct StrideIterator
{
    uint8_t* pointer;
    uint32_t stride;
};
struct ConstStrideIterator
{
    const uint8_t* pointer;
    uint32_t stride;
};

// A typed walk over one channel: element i is at pointer + i * stride.
template<class T>
struct TypedChannelIterator
{
    T* pointer = nullptr;
    uint32_t stride = 0;

    T& operator*() const { return *pointer; }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pointer) + i * stride); }
    TypedChannelIterator& operator++()
    {
        pointer = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pointer) + stride);
        return *this;
    }
    bool operator!=(const TypedChannelIterator& o) const { return pointer != o.pointer; }
};

class VertexData
{
public:
    static constexpr uint32_t kSpareBytes = 16;
    static constexpr uint32_t kBlockAlignment = 32;
    static constexpr uint32_t kStreamAlignment = 16;

    explicit VertexData(MemoryLabel label = kMemVertexData);
    // A copy holding source's channels of channelMask (its formats and streams) for all its vertices.
    VertexData(const VertexData& source, uint32_t channelMask, MemoryLabel label);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Recomputes channels, streams, the channel mask, vertex size and data size; the block is untouched.
    void BuildLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexStreamMasks streams,
                     const VertexChannelFormats formats);
    // Relayouts and moves the existing values into the new layout (converted where formats change).
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexStreamMasks streams,
                const VertexChannelFormats formats);
    // Reallocates the block to newSize + 16 bytes, zeroing everything from the old size on.
    void ReallocateData(size_t newSize);
    // Describes caller-owned data holding one channel; the record must not free it (see DetachData).
    void AttachSingleChannel(void* data, uint32_t vertexCount, int channel, const VertexChannelFormatDim& format);
    // Forgets an attached block without freeing it.
    void DetachData();
    // Frees the block; layout and vertex count stay (an unreadable mesh after upload).
    void FreeData();

    void GetChannelFormats(VertexChannelFormats out) const;
    void GetStreamMasks(VertexStreamMasks out) const;

    // {null, 1} when the channel is -1, absent or there is no data.
    StrideIterator ChannelAccess(int channel, uint32_t firstVertex = 0);
    ConstStrideIterator ChannelAccessConst(int channel, uint32_t firstVertex = 0) const;

    // Typed walks; {null, 0} unless the channel has exactly that format and at least that dimension.
    template<class T>
    TypedChannelIterator<T> GetChannelIterator(int channel, int format, int minDimension) const
    {
        return TypedIterator<T>(channel, format, minDimension, 0);
    }
    template<class T>
    TypedChannelIterator<T> GetChannelEndIterator(int channel, int format, int minDimension) const
    {
        return TypedIterator<T>(channel, format, minDimension, m_VertexCount);
    }

    // Zero bytes (0xFF for the colour channel) for count vertices from first, in the masked channels.
    void ResetVertices(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    // Reverses the bytes of every float and half component in place.
    void SwapEndianness();
    void Swap(VertexData& other);

    const ChannelInfo* GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int c) const { return m_Channels[c]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const StreamInfo& GetStream(int s) const { return m_Streams[s]; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() { return m_Data; }
    const uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int c) const { return (m_CurrentChannels & (1u << c)) != 0; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    size_t GetDataSize() const { return m_DataSize; }
    // The bytes the layout needs: the end of the last non-empty stream.
    size_t GetLayoutDataSize() const;
    MemoryLabel GetLabel() const { return m_Label; }
    // Whether dynamic batching may take this layout (IsChannelLayoutBatchable of the last layout built).
    bool IsBatchable() const { return m_Batchable; }

    // The stored form (VertexDataTransfer.h defines the routine).
    static const char* GetTypeString() { return "VertexData"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The stored form's pieces: apply a read channel list and stored data block.
    void ApplyStoredChannels(uint32_t currentChannels, uint32_t vertexCount, const ChannelInfo* stored, size_t storedCount);
    void ReplaceData(const uint8_t* bytes, size_t size);

private:
    template<class T>
    TypedChannelIterator<T> TypedIterator(int channel, int format, int minDimension, uint32_t vertex) const
    {
        TypedChannelIterator<T> it;
        if (channel < 0 || channel >= kVertexChannelCount || m_Data == nullptr)
            return it;
        const ChannelInfo& info = m_Channels[channel];
        if (!info.IsValid() || info.format != format || info.dimension < minDimension)
            return it;
        const StreamInfo& stream = m_Streams[info.stream];
        it.pointer = reinterpret_cast<T*>(m_Data + stream.offset + info.offset + size_t(vertex) * stream.stride);
        it.stride = stream.stride;
        return it;
    }
    uint8_t* AllocateBlock(size_t size) const;

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_Streams[kVertexStreamCount];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    size_t m_DataSize = 0;
    MemoryLabel m_Label;
    bool m_OwnsData = true;
    bool m_Batchable = true;
};

// Converts the masked channels of source's first vertexCount vertices into destination's layout.
void ConvertVertexData(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);
