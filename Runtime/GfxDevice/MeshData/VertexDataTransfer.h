// The stored form of VertexData: "m_CurrentChannels", "m_VertexCount", "m_Channels" (eight ChannelInfo
// entries when written; 0, 6 and 8 entries are read) and the used bytes of the block as typeless data
// named "m_DataSize". Offsets and stream positions are always rebuilt by the layout rule on reading.
#pragma once
#include "Runtime/GfxDevice/MeshData/VertexData.h"
#include "Runtime/Serialize/TransferField.h"

// One entry of m_Channels. TransferVertexData fills it and reads it back with positional braces,
// so the order of these four bytes has to match the order used there.
struct StoredChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    static const char* GetTypeString() { return "ChannelInfo"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(stream);
        VELMO_TRANSFER(offset);
        VELMO_TRANSFER(format);
        VELMO_TRANSFER(dimension);
    }
};

// Writing, reading and type tree generation share this body, so the order of the calls is the
// stored order, and moving a field changes the format.
template<class TransferFunction>
void TransferVertexData(TransferFunction& transfer, VertexData& data)
{
    int32_t currentChannels = int32_t(data.GetChannelMask());
    uint32_t vertexCount = data.GetVertexCount();
    TransferField(transfer, "m_CurrentChannels", currentChannels);
    TransferField(transfer, "m_VertexCount", vertexCount);

    // Stays empty when reading, so its size after the transfer is the stored entry count, which
    // ApplyStoredChannels receives along with the entries.
    dynamic_array<StoredChannelInfo> channels(kMemTempAlloc);
    if constexpr (TransferFunction::kIsWriting || TransferFunction::kGeneratesTypeTree)
    {
        channels.resize_initialized(kVertexChannelCount, StoredChannelInfo());
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            const ChannelInfo& info = data.GetChannel(c);
            channels[size_t(c)] = StoredChannelInfo{info.stream, info.offset, info.format, info.dimension};
        }
    }
    TransferField(transfer, "m_Channels", channels);
    transfer.Align();

    if constexpr (TransferFunction::kIsReading)
    {
        dynamic_array<ChannelInfo> stored(kMemTempAlloc);
        stored.resize_uninitialized(channels.size());
        for (size_t i = 0; i < channels.size(); ++i)
            stored[i] = ChannelInfo{channels[i].stream, channels[i].offset, channels[i].format, channels[i].dimension};
        // Comes before the block is replaced below, so mask, vertex count and channels are applied
        // by the time the bytes arrive.
        data.ApplyStoredChannels(uint32_t(currentChannels), vertexCount, stored.data(), stored.size());
    }

    // A pass that remaps references skips the block, which is moved as plain bytes.
    if constexpr (!TransferFunction::kRemapsReferences)
    {
        // Without a block the stored size is 0, whatever GetDataSize returns.
        int32_t byteCount = data.GetDataPtr() != nullptr ? int32_t(data.GetDataSize()) : 0;
        transfer.TransferTypelessSize("m_DataSize", byteCount, 0);
        if constexpr (TransferFunction::kIsReading)
        {
            bool present = true;
            // A reader that finds fields by name can meet data without m_DataSize; the existing
            // block is then kept instead of being replaced.
            if constexpr (TransferFunction::kReadsByName)
                present = transfer.DidReadLastField();
            if (present)
            {
                data.ReplaceData(nullptr, size_t(byteCount > 0 ? byteCount : 0));
                // The pointer is fetched after ReplaceData, because one taken earlier would refer
                // to the former block.
                transfer.TransferTypelessBytes(data.GetDataPtr(), byteCount);
            }
        }
        else
            transfer.TransferTypelessBytes(data.GetDataPtr(), byteCount);
    }
}

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    TransferVertexData(transfer, *this);
}
