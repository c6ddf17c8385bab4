// The name of a networked object: a scene identifier (with its level prefix) or an identifier allocated from a
// view-id batch, and its compressed form of 16 or 32 bits on the wire.
#pragma once
#include <cstdint>
#include "Platform/NetKit/BitStream.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

struct NetworkViewID
{
    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    int32_t sceneFlag = 0;  // 1: a scene identifier

    // The largest allocated id a compressed form holds (29 bits).
    static constexpr uint32_t kMaxAllocatedID = 536870911u;

    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix) { return {levelPrefix, id, 1}; }
    static NetworkViewID Allocated(uint32_t id) { return {0, id, 0}; }
    bool IsZero() const { return levelPrefix == 0 && id == 0 && sceneFlag == 0; }

    core::string ToString() const;
    // False when no compressed form holds the identifier (scene ids above 16383, prefixes above 32767, allocated
    // ids above 536870911): nothing is written then, and the caller reports it.
    static bool Write(const NetworkViewID& viewID, netkit::BitStream& stream);
    // False when the stream holds too few bits; the identifier is then all zero.
    static bool Read(NetworkViewID& viewID, netkit::BitStream& stream);
};

inline bool operator==(const NetworkViewID& a, const NetworkViewID& b)
{
    return a.levelPrefix == b.levelPrefix && a.id == b.id && a.sceneFlag == b.sceneFlag;
}
inline bool operator!=(const NetworkViewID& a, const NetworkViewID& b) { return !(a == b); }
