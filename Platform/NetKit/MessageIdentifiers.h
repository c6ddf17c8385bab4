// Message numbers the kit itself produces; the engine's own start at 127.
#pragma once
#include <cstdint>

namespace netkit
{
// The one-byte base type matters: a message starts with this number, and readers compare it with
// the first byte of the packet alone.
enum MessageID : uint8_t
{
    ID_INTERNAL_PING = 1,
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // The punch-through exchange with the facilitator (NatPunchthrough.h); never reaches the receiver.
    ID_NAT_PUNCHTHROUGH_REQUEST = 64,
    ID_NAT_CONNECT_AT = 65,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_TARGET_UNRESPONSIVE = 70,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_ATTEMPT_FAILED = 73,
    ID_NAT_ATTEMPT_SUCCEEDED = 74,
    ID_USER_PACKET_ENUM = 127,
};

// Peer::Send tells only IMMEDIATE_PRIORITY from the rest, asking the backend to flush at once; the
// other three are treated alike there.
enum PacketPriority
{
    IMMEDIATE_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

// Peer::GetConnectionState gives IS_PENDING while this peer's attempt has no transport yet,
// IS_CONNECTING during the handshake, and IS_NOT_CONNECTED for an address without a link.
enum ConnectionState
{
    IS_PENDING,
    IS_CONNECTING,
    IS_CONNECTED,
    IS_DISCONNECTING,
    IS_SILENTLY_DISCONNECTING,
    IS_DISCONNECTED,
    IS_NOT_CONNECTED,
};
}  // namespace netkit
