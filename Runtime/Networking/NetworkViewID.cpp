/*
 * Turns an identifier into log text and into a compact bit pattern, and reads that pattern back.
 * Write picks the 16-bit layout when the values fit and a 32-bit one otherwise, and the leading
 * bits tell Read the size and the kind. Both sides must agree on those bits, the field widths and
 * the field order, since the stream carries no other description of them.
 */
#include "Runtime/Networking/NetworkViewID.h"
#include <cstdio>

core::string NetworkViewID::ToString() const
{
    char text[128];
    if (sceneFlag == 1)
        snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", id, levelPrefix);
    else
        snprintf(text, sizeof(text), "AllocatedID: %u", id);
    return core::string(text);
}

namespace
{
// The value is split low byte first by shifts, so the layout does not depend on the host's byte
// order: 1000 becomes E8 03 00 00, and ReadLow joins the bytes in the same order.
void WriteLow(netkit::BitStream& stream, uint32_t value, uint32_t bits)
{
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.WriteBits(bytes, bits);
}

uint32_t ReadLow(netkit::BitStream& stream, uint32_t bits)
{
    uint8_t bytes[4] = {};
    stream.ReadBits(bytes, bits);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
}  // namespace

bool NetworkViewID::Write(const NetworkViewID& viewID, netkit::BitStream& stream)
{
    if (viewID.sceneFlag == 1)
    {
        // Two flag bits, 4 bits of prefix and 10 of id make 16. An id of 1024 or a prefix of 16
        // already needs the longer layout of 3 + 15 + 14 bits.
        if (viewID.id < 1024 && viewID.levelPrefix <= 15)
        {
            stream.Write0();
            stream.Write0();
            WriteLow(stream, viewID.levelPrefix, 4);
            WriteLow(stream, viewID.id, 10);
            return true;
        }
        if (viewID.id > 16383 || viewID.levelPrefix > 32767)
            return false;
        stream.Write1();
        stream.Write0();
        stream.Write0();
        WriteLow(stream, viewID.levelPrefix, 15);
        WriteLow(stream, viewID.id, 14);
        return true;
    }
    if (viewID.id <= 16383)
    {
        stream.Write0();
        stream.Write1();
        WriteLow(stream, viewID.id, 14);
        return true;
    }
    if (viewID.id > kMaxAllocatedID)
        return false;
    stream.Write1();
    stream.Write0();
    stream.Write1();
    WriteLow(stream, viewID.id, 29);
    return true;
}

bool NetworkViewID::Read(NetworkViewID& viewID, netkit::BitStream& stream)
{
    viewID = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    const uint32_t start = stream.GetReadOffset();
    bool bit = false;
    stream.ReadBit(bit);
    int form = 16;
    if (bit)
    {
        stream.ReadBit(bit);
        form = bit ? 64 : 32;
        // Two bits of the form are already consumed, hence 30 and not 32. On failure the read
        // position goes back, so the caller finds the stream as it was.
        if (stream.GetNumberOfUnreadBits() < static_cast<uint32_t>(form == 32 ? 30 : 62))
        {
            stream.SetReadOffset(start);
            return false;
        }
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    if (form == 64)
    {
        viewID.sceneFlag = allocated ? 0 : 1;
        return true;
    }
    if (allocated)
    {
        viewID.id = ReadLow(stream, form == 32 ? 29 : 14);
        return true;
    }
    viewID.sceneFlag = 1;
    viewID.levelPrefix = ReadLow(stream, form == 32 ? 15 : 4);
    viewID.id = ReadLow(stream, form == 32 ? 14 : 10);
    return true;
}
