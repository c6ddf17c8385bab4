// Message numbers of the engine's own networking messages, and the modes of RPCs.
#pragma once
#include <cstdint>

enum NetworkMessageID : uint8_t
{
    ID_STATE_UPDATE = 127,
    ID_STATE_INITIAL = 128,
    ID_CLIENT_INIT = 129,
    ID_REMOVE_RPCS = 130,
    ID_REQUEST_CLIENT_INIT = 131,
    ID_PROXY_INIT_MESSAGE = 132,
    ID_PROXY_CLIENT_MESSAGE = 133,
    ID_PROXY_SERVER_MESSAGE = 134,
    ID_PROXY_MESSAGE = 135,
    ID_PROXY_SERVER_INIT = 136,
};

enum NetworkPeerType
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

// RPC mode bits as the server reads them.
enum : int32_t
{
    kRPCModeRelayMask = 3,
    kRPCModeBuffered = 4,
};
