// Stored forms shared by the text components: the "ColorRGBA" record of one packed word.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Serialize/TransferMacros.h"

namespace TextRenderingPrivate
{
// The version and the field name are part of the stored form, so changing either affects how
// existing data is read.
struct StoredColorRGBA
{
    uint32_t rgba = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferField(transfer, "rgba", rgba);
    }
};

// Red goes to the lowest byte and alpha to the highest: (255, 128, 0, 255) packs to 0xFF0080FF.
inline uint32_t PackColor(const ColorRGBA32& c)
{
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

// Reverses PackColor; each cast to uint8_t drops the higher channels.
inline ColorRGBA32 UnpackColor(uint32_t v)
{
    return ColorRGBA32(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
}
}  // namespace TextRenderingPrivate
