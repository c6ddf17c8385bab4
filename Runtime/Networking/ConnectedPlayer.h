// One player a peer talks to: on the server each client, on a client the server.
#pragma once
#include <cstdint>
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

struct ConnectedPlayer
{
    int32_t playerID = -1;
    int32_t scopeIndex = 0;
    netkit::SystemAddress address;  // a proxied client's own address, not the proxy's
    uint32_t receiveGroupMask = 0xFFFFFFFFu;
    uint32_t sendGroupMask = 0xFFFFFFFFu;
    bool disconnected = false;
    bool relayed = false;
    core::string guid;
};
