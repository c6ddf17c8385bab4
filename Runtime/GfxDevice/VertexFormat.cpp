/*
 * Interns vertex layouts as formats and finds the device declaration for a requested channel set.
 * VertexFormatCache maps a layout to one VertexFormat; GetDeclaration packs the request into a
 * key, searches the format's sorted list, and on a miss has BuildDeclarationLayout assign the
 * streams before it asks the device. Static records register first and get their formats from
 * ResolveAll, which has to run again after VertexFormatCache::Clear, since that sets them to null.
 */
#include "Runtime/GfxDevice/VertexFormat.h"
#include <algorithm>
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
struct StaticVertexFormatTable
{
    StaticVertexFormat* records[StaticVertexFormat::kCapacity];
    int count;
};
// Zero-initialised before any static initialiser runs, so modules may register from theirs.
StaticVertexFormatTable s_StaticFormats;
// Incremented before use, so the first serial is 1 and zero in a declaration key can mean no
// additional format.
uint32_t s_LastFormatSerial = 0;
}  // namespace

VertexFormat::VertexFormat(uint32_t id, const VertexChannelLayout& layout)
    : m_Id(id), m_Serial(++s_LastFormatSerial), m_ChannelMask(layout.GetChannelMask()), m_Layout(layout), m_Declarations(kMemGeometry)
{
}

// Keeps layout, channel mask and serial, so pointers held elsewhere still describe the same
// layout.
void VertexFormat::Renew(uint32_t id)
{
    m_Id = id;
    usesApiDevice = false;
    m_Declarations.clear();
    m_DeclarationsDevice = 0;
}

int VertexFormat::StreamCount() const
{
    int count = 1;
    // Ends above the highest set bit: mask 0x5 looks at channels 0 to 2, then 8 > 5 stops the
    // loop.
    for (int i = 0; i < kVertexChannelCount && (1u << i) <= m_ChannelMask; ++i)
        if (m_Layout.channels[i].IsValid() && m_Layout.channels[i].stream + 1 > count)
            count = m_Layout.channels[i].stream + 1;
    return count;
}

// A requested channel takes the first source that has it: the merged layout, the last valid
// texture coordinate before it, or a default stream if the device's default mask names the
// channel. Otherwise it is left as constructed.
VertexChannelLayout VertexFormat::BuildDeclarationLayout(uint32_t mask, const VertexFormat* additional, bool compact) const
{
    const uint32_t defaults = uint32_t(GraphicsCapsInstance().vertexChannelMask);
    int base = StreamCount();
    VertexChannelLayout merged = m_Layout;
    if (additional != nullptr)
    {
        for (int i = 0; i < kVertexChannelCount; ++i)
        {
            ChannelInfo info = additional->GetLayout().channels[i];
            if (info.IsValid())
            {
                // Streams of the additional format follow this one's: with two streams here, its
                // stream 0 becomes 2. Its channels replace the same channels of this format.
                info.stream = uint8_t(info.stream + base);
                merged.channels[i] = info;
            }
        }
        base += additional->StreamCount();
    }
    VertexChannelLayout out;
    int slotStream[2] = {-1, -1};
    bool haveTexCoord = false;
    ChannelInfo lastTexCoord{};
    for (int i = 0; i < kVertexChannelCount; ++i)
    {
        uint32_t bit = 1u << i;
        if (bit > mask && mask != 0)
            break;
        if (mask == 0)
            break;
        const ChannelInfo& info = merged.channels[i];
        bool texCoord = (bit & kVertexChannelMaskTexCoords) != 0;
        // Noted before the mask test, so a coordinate that was not requested can still feed a
        // later one that is missing.
        if (texCoord && info.IsValid())
        {
            haveTexCoord = true;
            lastTexCoord = info;
        }
        if ((bit & mask) == 0)
            continue;
        if (info.IsValid())
            out.channels[i] = info;
        else if (texCoord && haveTexCoord)
            out.channels[i] = lastTexCoord;
        else if ((bit & defaults) != 0)
        {
            // Normal and tangent share one default stream, the other channels a second, numbered
            // on first use. With base 1 and both normal and colour missing, normal gets stream 1
            // and colour stream 2.
            int slot = (i == kVertexChannelNormal || i == kVertexChannelTangent) ? 1 : 0;
            if (slotStream[slot] < 0)
                slotStream[slot] = base++;
            ChannelInfo def;
            def.stream = uint8_t(slotStream[slot]);
            if (i == kVertexChannelNormal || i == kVertexChannelColor)
                def.offset = 0;
            else if (i == kVertexChannelTangent)
                def.offset = compact ? 12 : 4;
            else
                def.offset = 4;
            bool floatChannel = compact && (i == kVertexChannelNormal || i == kVertexChannelTangent);
            def.format = floatChannel ? kChannelFormatFloat : kChannelFormatColor;
            def.dimension = (compact && i == kVertexChannelNormal) ? 3 : 4;
            out.channels[i] = def;
        }
    }
    return out;
}

VertexDeclaration* VertexFormat::GetDeclaration(uint32_t requestedMask, const VertexFormat* additional, bool compact)
{
    if (!HasGfxDevice())
        return nullptr;
    GfxDevice& device = usesApiDevice ? ApiGfxDevice() : GetGfxDevice();
    if (device.GetSerial() != m_DeclarationsDevice)
    {
        // Made on a device that is gone: its declarations went with it.
        m_Declarations.clear();
        m_DeclarationsDevice = device.GetSerial();
    }
    const uint32_t defaults = uint32_t(GraphicsCapsInstance().vertexChannelMask);
    // Requests that differ just in the dropped bits share one entry. Texture coordinates stay
    // because a missing one can repeat an earlier one.
    uint32_t mask = requestedMask & (m_ChannelMask | defaults | kVertexChannelMaskTexCoords);
    // Mask in the low bits, compact at bit 24, additional serial from bit 32: mask 0x9, compact
    // and serial 5 give 0x501000009. The serial is used because ids start over after a clear.
    uint64_t key = uint64_t(mask) | (uint64_t(compact ? 1 : 0) << 24) | (additional != nullptr ? uint64_t(additional->m_Serial) << 32 : 0);
    Entry* found = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key, [](const Entry& e, uint64_t k) { return e.key < k; });
    if (found != m_Declarations.end() && found->key == key)
        return found->declaration;
    VertexChannelLayout layout = BuildDeclarationLayout(mask, additional, compact);
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    size_t position = size_t(found - m_Declarations.begin());
    m_Declarations.insert(m_Declarations.begin() + position, Entry{key, declaration});
    return declaration;
}

VertexFormatCache& VertexFormatCache::Instance()
{
    static VertexFormatCache s_Cache;
    return s_Cache;
}

VertexFormatCache::~VertexFormatCache()
{
    for (auto& entry : m_Formats)
        VELMO_DELETE(entry.second, kMemGeometry);
}

VertexFormat* VertexFormatCache::FindOrCreate(const VertexChannelLayout& layout)
{
    auto found = m_Formats.find(layout);
    if (found != m_Formats.end())
    {
        VertexFormat* format = found->second;
        // Renewal waits until the layout is asked for: after the first clear, generation 0 no
        // longer matches 1, so the same object gets a new id and an empty declaration list.
        if (format->m_Generation != m_Generation)
        {
            format->Renew(++m_LastId);
            format->m_Generation = m_Generation;
        }
        return format;
    }
    VertexFormat* format = VELMO_NEW(VertexFormat, kMemGeometry)(++m_LastId, layout);
    // Without this stamp, a format made after a clear would be renewed, and its id changed, at the
    // next lookup.
    format->m_Generation = m_Generation;
    m_Formats.emplace(layout, format);
    return format;
}

void VertexFormatCache::Clear()
{
    ++m_Generation;
    m_LastId = 0;
    for (int i = 0; i < s_StaticFormats.count; ++i)
        s_StaticFormats.records[i]->format = nullptr;
}

// Absent channels take no room: mask 0xB places position at 0, normal at 12 and the first texture
// coordinate at 24.
VertexChannelLayout BuildChannelLayout(uint32_t channelMask)
{
    static const uint8_t kFormats[8] = {kChannelFormatFloat, kChannelFormatFloat, kChannelFormatColor, kChannelFormatFloat,
                                        kChannelFormatFloat, kChannelFormatFloat, kChannelFormatFloat, kChannelFormatFloat};
    static const uint8_t kDimensions[8] = {3, 3, 4, 2, 2, 2, 2, 4};
    VertexChannelLayout layout;
    int offset = 0;
    for (int i = 0; i < kVertexChannelCount; ++i)
    {
        if ((channelMask & (1u << i)) == 0)
            continue;
        layout.channels[i] = ChannelInfo{0, uint8_t(offset), kFormats[i], kDimensions[i]};
        offset += VertexChannelFormatSize(kFormats[i]) * kDimensions[i];
    }
    return layout;
}

// The table keeps the record's address, so the record has to outlive its registration. A refused
// record has its mask set, but ResolveAll does not reach it and its format stays null.
bool StaticVertexFormat::Register(StaticVertexFormat& record, uint32_t channelMask)
{
    record.channelMask = channelMask;
    record.format = nullptr;
    if (s_StaticFormats.count >= kCapacity)
    {
        char message[128];
        snprintf(message, sizeof(message), "Too many static vertex formats: at most %d can be registered", kCapacity);
        VELMO_LOG_ERROR(message);
        return false;
    }
    s_StaticFormats.records[s_StaticFormats.count++] = &record;
    return true;
}

void StaticVertexFormat::ResolveAll()
{
    for (int i = 0; i < s_StaticFormats.count; ++i)
    {
        StaticVertexFormat& record = *s_StaticFormats.records[i];
        record.format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(record.channelMask));
    }
}

int StaticVertexFormat::RegisteredCount()
{
    return s_StaticFormats.count;
}

void StaticVertexFormat::TruncateRegistrations(int count)
{
    if (count >= 0 && count < s_StaticFormats.count)
        s_StaticFormats.count = count;
}

namespace
{
// The runtime clean-up starts the cache afresh; formats themselves live until the process ends, and their
// declarations belong to the device (GetDeclaration forgets them when the device changes).
RegisterRuntimeInitializeAndCleanup s_VertexFormatCacheRegistration(nullptr, [](void*) { VertexFormatCache::Instance().Clear(); });
}
