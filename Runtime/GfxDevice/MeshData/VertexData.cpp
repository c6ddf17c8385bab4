/*
 * Owns or borrows one block of vertex memory and keeps the channel and stream records that
 * describe it. BuildLayout computes those records without touching the block; Resize, the copy
 * constructor and ApplyStoredChannels go through it, and the first two then allocate and fill a
 * block to match. When values must move between layouts, the old and new records go together to
 * the conversion routines. m_OwnsData decides whether a block may be freed, so it has to change
 * together with m_Data. A layout can exist without a block, which is why the accessors check for
 * null.
 */
#include "Runtime/GfxDevice/MeshData/VertexData.h"
#include <algorithm>
#include <cstring>
#include <utility>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/MeshData/VertexFormatConversion.h"

namespace
{
// Works for powers of two only: 84 aligned to 16 gives 96, and 96 stays 96.
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}
}

VertexData::VertexData(MemoryLabel label) : m_Label(label)
{
    // The arrays have no initialisers of their own, and BuildLayout reads the previous records of
    // channels it keeps.
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
}

// This object starts with no channels, so the layout gets only those that are in channelMask and
// in one of the source's streams. A source without a block gives a layout with count and sizes but
// no data.
VertexData::VertexData(const VertexData& source, uint32_t channelMask, MemoryLabel label) : VertexData(label)
{
    VertexStreamMasks streams;
    VertexChannelFormats formats;
    source.GetStreamMasks(streams);
    source.GetChannelFormats(formats);
    BuildLayout(source.m_VertexCount, channelMask, 0, streams, formats);
    if (source.m_Data == nullptr)
        return;
    m_Data = AllocateBlock(m_DataSize);
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        ConvertVertexData(source.m_VertexCount, channelMask, source, *this);
}

VertexData::~VertexData()
{
    if (m_OwnsData && m_Data != nullptr)
        VELMO_FREE(kMemVertexData, m_Data);
}

// Zeroes the whole block, spare bytes included, so channels that no conversion writes read as 0.
// It allocates under kMemVertexData, not m_Label, matching the frees in this file.
uint8_t* VertexData::AllocateBlock(size_t size) const
{
    uint8_t* block = static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(kMemVertexData, size + kSpareBytes, kBlockAlignment));
    std::memset(block, 0, size + kSpareBytes);
    return block;
}

// Lays out each stream in turn, packing its channels in index order. The stream masks should not
// overlap: a channel named twice would add to both strides, while its record keeps the later
// stream.
void VertexData::BuildLayout(uint32_t vertexCount, uint32_t add, uint32_t remove, const VertexStreamMasks streams,
                             const VertexChannelFormats formats)
{
    // A channel in both add and remove stays, because add is applied last.
    const uint32_t wanted = add | (m_CurrentChannels & ~remove);
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    size_t running = 0;
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo{};
        const uint32_t mask = wanted & streams[s];
        if (mask == 0)
            continue;
        // Rebuilt from the streams, so a wanted channel that no stream names drops out of the
        // layout.
        m_CurrentChannels |= mask;
        stream.channelMask = mask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            // Only added channels take a new format; kept ones retain theirs, though their stream
            // and offset are assigned again.
            if ((add & (1u << c)) != 0)
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            channel.stream = uint8_t(s);
            channel.offset = uint8_t(stride);
            stride += channel.Size();
        }
        // Aligned only when a non-empty stream begins, so empty streams cost nothing and the data
        // size has no tail padding. Three vertices of 28 bytes end at 84, and the next stream
        // starts at 96.
        running = AlignUp(running, kStreamAlignment);
        stream.offset = uint32_t(running);
        stream.stride = uint8_t(stride);
        m_VertexSize += stride;
        running += size_t(vertexCount) * stride;
    }
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        // A channel without dimension holds no data, even when a stream names it.
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo{};
    }
    m_DataSize = running;
    m_Batchable = IsChannelLayoutBatchable(m_Channels);
}

// Saves the old records first because BuildLayout overwrites them and the conversion still needs
// them to read the old block. An unchanged layout in an owned block is reallocated in place;
// otherwise a new block is allocated and the shared channels are converted into it. A borrowed
// block is never reallocated or freed.
void VertexData::Resize(uint32_t vertexCount, uint32_t add, uint32_t remove, const VertexStreamMasks streams,
                        const VertexChannelFormats formats)
{
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kVertexStreamCount];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint8_t* oldData = m_Data;
    const bool ownedOld = m_OwnsData;
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const size_t oldSize = m_DataSize;

    BuildLayout(vertexCount, add, remove, streams, formats);
    // With no vertices the block goes, but the layout just built stays.
    if (vertexCount == 0)
    {
        if (oldData != nullptr && ownedOld)
            VELMO_FREE(kMemVertexData, oldData);
        m_Data = nullptr;
        m_OwnsData = true;
        return;
    }
    // Stream offsets take part in the comparison. With one stream, a new count leaves the layout
    // equal; with several, a later stream usually moves, and its data must then be moved by
    // conversion.
    const bool sameLayout = std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 &&
                            std::equal(oldStreams, oldStreams + kVertexStreamCount, m_Streams);
    if (oldData != nullptr && ownedOld && sameLayout)
    {
        const size_t newSize = m_DataSize;
        // ReallocateData takes m_DataSize as the old size, but BuildLayout has already replaced
        // it. Without this line, added vertices would not be zeroed.
        m_DataSize = oldSize;
        ReallocateData(newSize);
        return;
    }
    m_Data = AllocateBlock(m_DataSize);
    m_OwnsData = true;
    if (oldData != nullptr)
    {
        const uint32_t keep = std::min(oldCount, vertexCount);
        // Only channels present before and after are converted; newly added ones keep the zeros
        // from AllocateBlock.
        ConvertVertexChannels(keep, oldMask & m_CurrentChannels, oldStreams, oldChannels, oldData, m_Streams, m_Channels, m_Data);
        if (ownedOld)
            VELMO_FREE(kMemVertexData, oldData);
    }
}

// The block must be owned or null, since it is handed to the allocator. Growing from 120 to 240
// bytes clears 136 bytes from offset 120: the 120 new ones and the 16 spare ones.
void VertexData::ReallocateData(size_t newSize)
{
    const size_t oldSize = m_Data != nullptr ? m_DataSize : 0;
    m_Data = static_cast<uint8_t*>(VELMO_REALLOC_ALIGNED(kMemVertexData, m_Data, newSize + kSpareBytes, kBlockAlignment));
    if (newSize + kSpareBytes > oldSize)
        std::memset(m_Data + oldSize, 0, newSize + kSpareBytes - oldSize);
    m_DataSize = newSize;
}

// Any owned block is freed first. The caller's data must outlive the attachment and hold
// vertexCount tightly packed elements, and channel must be 0 to 7 because it is used as an index
// unchecked.
void VertexData::AttachSingleChannel(void* data, uint32_t vertexCount, int channel, const VertexChannelFormatDim& format)
{
    if (m_OwnsData && m_Data != nullptr)
        VELMO_FREE(kMemVertexData, m_Data);
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
    m_Channels[channel] = ChannelInfo{0, 0, format.format, format.dimension};
    const uint32_t stride = m_Channels[channel].Size();
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].stride = uint8_t(stride);
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_VertexSize = stride;
    m_DataSize = size_t(vertexCount) * stride;
    m_Data = static_cast<uint8_t*>(data);
    m_OwnsData = false;
    m_Batchable = IsChannelLayoutBatchable(m_Channels);
}

// Meant for attached blocks: calling it on an owned one would lose the only pointer to it. Layout,
// count and data size remain.
void VertexData::DetachData()
{
    m_Data = nullptr;
    m_OwnsData = true;
}

void VertexData::FreeData()
{
    if (m_OwnsData && m_Data != nullptr)
        VELMO_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    m_OwnsData = true;
}

void VertexData::GetChannelFormats(VertexChannelFormats out) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
        out[c] = VertexChannelFormatDim{m_Channels[c].format, m_Channels[c].dimension};
}

// Together with GetChannelFormats this gives the arguments BuildLayout needs to reproduce the
// layout.
void VertexData::GetStreamMasks(VertexStreamMasks out) const
{
    for (int s = 0; s < kVertexStreamCount; ++s)
        out[s] = m_Streams[s].channelMask;
}

StrideIterator VertexData::ChannelAccess(int channel, uint32_t firstVertex)
{
    ConstStrideIterator it = ChannelAccessConst(channel, firstVertex);
    return StrideIterator{const_cast<uint8_t*>(it.pointer), it.stride};
}

ConstStrideIterator VertexData::ChannelAccessConst(int channel, uint32_t firstVertex) const
{
    if (channel < 0 || channel >= kVertexChannelCount || m_Data == nullptr || !m_Channels[channel].IsValid())
        return ConstStrideIterator{nullptr, 1};
    const ChannelInfo& info = m_Channels[channel];
    const StreamInfo& stream = m_Streams[info.stream];
    // Stream start, plus channel offset, plus whole vertices: 96 + 4 + 2 * 8 = 116 for vertex 2 of
    // a stride-8 stream at 96. firstVertex is not checked against the vertex count.
    return ConstStrideIterator{m_Data + stream.offset + info.offset + size_t(firstVertex) * stream.stride, stream.stride};
}

// The range is not clipped, so firstVertex + count must stay within the vertex count.
void VertexData::ResetVertices(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr)
        return;
    for (int c = 0; c < kVertexChannelCount && (1u << c) <= channelMask; ++c)
    {
        if ((channelMask & (1u << c)) == 0 || !m_Channels[c].IsValid())
            continue;
        StrideIterator it = ChannelAccess(c, firstVertex);
        const uint32_t size = m_Channels[c].Size();
        const int fill = c == kShaderChannelColor ? 0xFF : 0;
        for (uint32_t v = 0; v < count; ++v)
            std::memset(it.pointer + size_t(v) * it.stride, fill, size);
    }
}

void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        if (stream.stride == 0 || m_VertexCount == 0)
            continue;
        // A block read from a file may be shorter than its layout: only whole vertices inside it are touched.
        const size_t fit = m_DataSize > stream.offset ? (m_DataSize - stream.offset) / stream.stride : 0;
        const uint32_t count = uint32_t(std::min<size_t>(m_VertexCount, fit));
        for (uint32_t v = 0; v < count; ++v)
        {
            uint8_t* p = m_Data + stream.offset + size_t(v) * stream.stride;
            for (int c = 0; c < kVertexChannelCount; ++c)
            {
                if ((stream.channelMask & (1u << c)) == 0)
                    continue;
                const ChannelInfo& info = m_Channels[c];
                const int componentSize = info.format == kChannelFormatFloat ? 4 : info.format == kChannelFormatFloat16 ? 2 : 0;
                if (componentSize != 0)
                    for (int k = 0; k < info.dimension; ++k)
                        std::reverse(p + k * componentSize, p + (k + 1) * componentSize);
                // Advancing by each channel's size works because channels are packed in index
                // order; a layout with gaps would need the stored offsets.
                p += info.Size();
            }
        }
    }
}

// The ownership flag travels with the pointer, so each block is still freed once, by whichever
// object now holds it.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_Label, other.m_Label);
    std::swap(m_OwnsData, other.m_OwnsData);
    std::swap(m_Batchable, other.m_Batchable);
}

// Rebuilds the layout from stored records, accepting lists of 0, 6 or 8 entries. Stored offsets
// are ignored because BuildLayout packs again, so the stored data must follow the same packing.
// The block itself is set separately by ReplaceData.
void VertexData::ApplyStoredChannels(uint32_t currentChannels, uint32_t vertexCount, const ChannelInfo* stored, size_t storedCount)
{
    m_CurrentChannels = currentChannels;
    if (storedCount == 0)
    {
        // Written before channels were stored: bit 5 was the tangent.
        m_CurrentChannels = (currentChannels & 0x1F) | ((currentChannels & 0x20) != 0 ? 0x80u : 0u);
        std::memset(m_Channels, 0, sizeof(m_Channels));
    }
    else if (storedCount == 6)
    {
        std::memset(m_Channels, 0, sizeof(m_Channels));
        for (int c = 0; c < 5; ++c)
            m_Channels[c] = stored[c];
        // In the six-entry form the last entry is the tangent, which now sits at index 7; texture
        // coordinate sets 2 and 3 stay absent.
        m_Channels[kShaderChannelTangent] = stored[5];
        // A colour component counts as one byte, so the dimension must be 4 for the channel to
        // span 4 bytes.
        if (m_Channels[kShaderChannelColor].format == kChannelFormatColor && m_Channels[kShaderChannelColor].dimension != 0)
            m_Channels[kShaderChannelColor].dimension = 4;
    }
    else if (storedCount == kVertexChannelCount)
    {
        std::memcpy(m_Channels, stored, sizeof(m_Channels));
    }
    else
    {
        VELMO_LOG_ERROR("Unknown shader channel count");
        m_CurrentChannels = 0;
    }

    uint32_t present = 0;
    VertexStreamMasks streams = {0, 0, 0, 0};
    VertexChannelFormats formats;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        formats[c] = VertexChannelFormatDim{info.format, info.dimension};
        // A stored entry with an unknown format or stream is dropped rather than sized wrongly.
        if (info.dimension == 0 || info.dimension > 4 || info.format >= kChannelFormatCount || info.stream >= kVertexStreamCount)
            continue;
        present |= 1u << c;
        streams[info.stream] |= 1u << c;
    }
    // Usable entries decide the channels here, and the stored mask no longer matters. Without any,
    // the mask is laid out in stream 0 with default formats.
    if (present != 0)
        BuildLayout(vertexCount, present, ~present, streams, formats);
    else
        BuildLayout(vertexCount, m_CurrentChannels, ~m_CurrentChannels, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
}

// Computed from the streams, so it can differ from m_DataSize, which ReplaceData sets to the size
// it was given.
size_t VertexData::GetLayoutDataSize() const
{
    size_t end = 0;
    for (const StreamInfo& stream : m_Streams)
        if (stream.stride != 0)
            end = std::max(end, size_t(stream.offset) + size_t(m_VertexCount) * stream.stride);
    return end;
}

// The old block is freed before copying, so bytes must not point into it. Null bytes with a
// non-zero size give a zeroed block. The layout is unchanged.
void VertexData::ReplaceData(const uint8_t* bytes, size_t size)
{
    FreeData();
    m_DataSize = size;
    if (size == 0)
        return;
    m_Data = AllocateBlock(size);
    if (bytes != nullptr)
        std::memcpy(m_Data, bytes, size);
}

// Both objects need their layouts built beforehand, and destination its block, since nothing is
// allocated here.
void ConvertVertexData(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    ConvertVertexChannels(vertexCount, channelMask, source.GetStreams(), source.GetChannels(), source.GetDataPtr(),
                          destination.GetStreams(), destination.GetChannels(), destination.GetDataPtr());
}
