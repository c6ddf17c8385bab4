// VertexFormat: one interned vertex channel layout with the device declarations made from it, one per
// requested channel set; VertexFormatCache hands out one format per distinct layout.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class VertexFormat
{
public:
    VertexFormat(uint32_t id, const VertexChannelLayout& layout);

    uint32_t GetId() const { return m_Id; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const VertexChannelLayout& GetLayout() const { return m_Layout; }
    // 1 + the largest stream of the present channels (1 when none is present).
    int StreamCount() const;
    // The declaration for a requested channel mask, optionally with a second format's channels as further
    // streams; channels the device must always get and the format lacks come from default streams. Null while
    // there is no device. The declarations belong to the device they were made on: when another device is
    // current (one destroyed and made again, even at the same address) the format asks the new one.
    VertexDeclaration* GetDeclaration(uint32_t requestedMask, const VertexFormat* additional = nullptr, bool compactDefaults = false);
    // The layout GetDeclaration asks the device for.
    VertexChannelLayout BuildDeclarationLayout(uint32_t reducedMask, const VertexFormat* additional, bool compactDefaults) const;
    bool usesApiDevice = false;

private:
    friend class VertexFormatCache;
    // Made fresh again after a cache clear: a new id, no per-device state.
    void Renew(uint32_t id);

    struct Entry
    {
        uint64_t key;
        VertexDeclaration* declaration;
    };
    uint32_t m_Id;
    // Never reused, unlike the id, so a format kept across a clear can never be taken for a newer one.
    uint32_t m_Serial;
    uint32_t m_Generation = 0;   // the cache generation the id was given in
    uint32_t m_ChannelMask;
    VertexChannelLayout m_Layout;
    dynamic_array<Entry> m_Declarations;
    uint64_t m_DeclarationsDevice = 0;   // serial of the device m_Declarations were made on
};

class VertexFormatCache
{
public:
    static VertexFormatCache& Instance();
    ~VertexFormatCache();
    VertexFormat* FindOrCreate(const VertexChannelLayout& layout);
    // Starts the cache afresh (runtime clean-up and tests): ids count from 1 again and every format found
    // afterwards starts without per-device state, and static formats resolve again. Formats are never freed
    // before the process ends: meshes, sprites and GUI drawing keep their pointers across a clear, and a kept
    // format stays valid (it is renewed in place when its layout is asked for again).
    void Clear();

private:
    std::map<VertexChannelLayout, VertexFormat*> m_Formats;
    uint32_t m_LastId = 0;
    uint32_t m_Generation = 0;
};

// A fixed CPU-side layout a module builds vertices in, registered before start-up and resolved to its
// interned format when graphics starts (the format is null until then).
struct StaticVertexFormat
{
    static constexpr int kCapacity = 20;

    uint32_t channelMask = 0;
    VertexFormat* format = nullptr;

    // Appends the record to the process-wide table; a full table refuses it with an error (false).
    static bool Register(StaticVertexFormat& record, uint32_t channelMask);
    // Interns every registered record's default layout (BuildChannelLayout) in registration order.
    static void ResolveAll();
    static int RegisteredCount();
    // Tests: forgets registrations made after the first count records.
    static void TruncateRegistrations(int count);
};

// The default layout of a channel mask: consecutive offsets in stream 0, position and normal three floats,
// colour four bytes, texture coordinates two floats, tangent four floats.
VertexChannelLayout BuildChannelLayout(uint32_t channelMask);
