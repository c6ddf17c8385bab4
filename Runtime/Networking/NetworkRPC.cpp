// RPCs of the network manager: sending to players, the server's relay and buffer, and the built-in calls.
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/RPCParameterStream.h"

using namespace netkit;

namespace
{
// Puts the relay header in front of a message meant for a proxied player: the message id, 32
// address bits, then the port. The address goes out as its bitwise complement, taken straight from
// memory, so a reader must invert those bits again to get the player's address.
void WriteRelayHeader(BitStream& stream, const SystemAddress& address)
{
    stream.Write(static_cast<uint8_t>(ID_PROXY_SERVER_MESSAGE));
    const uint32_t inverted = ~address.binaryAddress;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&inverted), 32);
    stream.Write(address.port);
}
}  // namespace

// Copies a call's arguments into a new stream that reads from the start. Whole bytes go first and
// the odd bits after them. The input holds those odd bits at the high end of its last byte while
// WriteBits takes them from the low end, hence the shift: of 13 bits, 8 are copied as they are and
// input[1] >> 3 supplies the other 5.
BitStream ParameterStream(const RPCParameters& call)
{
    BitStream in;
    in.WriteBits(call.input, call.numberOfBitsOfData - call.numberOfBitsOfData % 8);
    if (call.numberOfBitsOfData % 8 != 0)
    {
        const uint8_t last = static_cast<uint8_t>(call.input[call.numberOfBitsOfData / 8] >>
                                                  (8 - call.numberOfBitsOfData % 8));
        in.WriteBits(&last, call.numberOfBitsOfData % 8);
    }
    return in;
}

// A direct player gets the message at its own address. For a relayed one the packet goes to the
// proxy, and the player's address travels only in the header, which must therefore be written
// before the message.
bool NetworkManager::SendToPlayer(const ConnectedPlayer& player, const BitStream& message,
                                  PacketReliability reliability)
{
    if (!player.relayed)
        return m_Peer->Send(message, HIGH_PRIORITY, reliability, 0, player.address, false);
    BitStream wrapped;
    WriteRelayHeader(wrapped, player.address);
    wrapped.WriteStream(message);
    return m_Peer->Send(wrapped, HIGH_PRIORITY, reliability, 0, m_ProxyAddress, false);
}

bool NetworkManager::SendRPCToPlayer(const ConnectedPlayer& player, const char* name, const BitStream& parameters,
                                     const uint64_t* timestamp)
{
    BitStream call;
    Peer::WriteRPC(call, name, &parameters, timestamp);
    return SendToPlayer(player, call, RELIABLE_ORDERED);
}

// Sends the call to one player after another, so a failed send is logged and the rest still get
// theirs. The priority argument is unnamed and has no effect: SendToPlayer uses HIGH_PRIORITY for
// each message.
void NetworkManager::SendRPCToPlayers(const char* name, const BitStream& parameters, PacketPriority,
                                      const SystemAddress& excluded, const uint64_t* timestamp, int32_t group)
{
    for (const ConnectedPlayer& player : m_Players)
    {
        // A player marked disconnected can still be in the list, so it is skipped here, as is one
        // for which sending in this group is switched off.
        if (player.address == excluded || player.disconnected || !IsSendingEnabled(player.address, group))
            continue;
        if (!SendRPCToPlayer(player, name, parameters, timestamp))
            NetworkAlwaysError(player.relayed ? "Couldn't send RPC function '%s' through proxy\n"
                                              : "Couldn't send RPC function '%s'\n", name);
    }
}

// Passes on a call that reached the server. The mode carries two independent choices: the bits
// under kRPCModeRelayMask decide about sending now, and kRPCModeBuffered decides about storing. A
// call may thus be stored without being relayed. Peers that are not the server only log.
void NetworkManager::RelayRPC(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                              uint64_t timestamp, const SystemAddress& sender, const BitStream& parameters)
{
    NetworkLog("Relay RPC - name: %s - mode %d - sender %s", name, mode & kRPCModeRelayMask,
               sender.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    const int32_t relay = mode & kRPCModeRelayMask;
    // Both values relay in the same way here, to the other players; the sender is excluded so that
    // its own call does not come back to it.
    if (relay == 1 || relay == 2)
        SendRPCToPlayers(name, parameters, HIGH_PRIORITY, sender, &timestamp, group);
    if ((mode & kRPCModeBuffered) != 0)
        AddRPCToBuffer(name, PlayerIDFromAddress(sender), viewID, group, parameters);
}

// Stores a copy of the call for later replay. The entry is allocated here and belongs to
// m_RPCBuffer from the push on; RemoveRPCs deletes it before erasing its pointer.
void NetworkManager::AddRPCToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, int32_t group,
                                    const BitStream& parameters)
{
    BufferedRPC* entry = new BufferedRPC;
    entry->name = name;
    entry->playerID = playerID;
    entry->viewID = viewID;
    entry->group = group;
    // The exact bit count is kept beside the bytes because the bytes alone lose it: 13 bits fill 2
    // bytes, and a replay must write 13 bits, not 16.
    entry->parameterBits = parameters.GetNumberOfBitsUsed();
    entry->parameters.resize_uninitialized(parameters.GetNumberOfBytesUsed());
    // A call without arguments has nothing to copy, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!entry->parameters.empty())
        memcpy(entry->parameters.data(), parameters.GetData(), entry->parameters.size());
    m_RPCBuffer.push_back(entry);
    NetworkInfo("Added RPC '%s' to buffer.", name);
}

// Replays the stored calls to one player in the order they were buffered. The entries hold no send
// time, so all of them carry the time taken once at the start.
void NetworkManager::SendBufferedRPCs(const ConnectedPlayer& player)
{
    const uint64_t now = Peer::GetTimeMs();
    for (const BufferedRPC* entry : m_RPCBuffer)
    {
        BitStream parameters;
        parameters.WriteBits(entry->parameters.data(), entry->parameterBits - entry->parameterBits % 8);
        if (entry->parameterBits % 8 != 0)
        {
            // The odd bits are moved to the low end as in ParameterStream: with 13 bits stored,
            // parameters[1] >> 3 yields the last 5.
            const uint8_t last = static_cast<uint8_t>(entry->parameters[entry->parameterBits / 8] >>
                                                      (8 - entry->parameterBits % 8));
            parameters.WriteBits(&last, entry->parameterBits % 8);
        }
        if (!SendRPCToPlayer(player, entry->name.c_str(), parameters, &now))
            NetworkAlwaysError(player.relayed ? "Couldn't send buffered RPCs to proxied client"
                                              : "Couldn't send buffered RPCs to client");
    }
}

// On a client this only sends a request to the server; otherwise it filters the local buffer. An
// entry goes when group, view and player all match. A zero view ID matches any view and player -1
// any player, but the mask has no such wildcard: a mask of 0 removes nothing.
void NetworkManager::RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        // The scratch stream is shared, so it is emptied first. The order of the writes is the
        // wire format that ReceiveRemoveRPCs reads: id byte, player, view ID, group mask.
        m_Scratch.Reset();
        m_Scratch.Write(static_cast<uint8_t>(ID_REMOVE_RPCS));
        m_Scratch.Write(playerID);
        NetworkViewID::Write(viewID, m_Scratch);
        m_Scratch.Write(groupMask);
        if (m_Peer->Send(m_Scratch, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkAlwaysError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    // The index advances only past a kept entry. Erasing moves the next entry into slot i, and
    // stepping on as well would skip it.
    for (size_t i = 0; i < m_RPCBuffer.size();)
    {
        BufferedRPC* entry = m_RPCBuffer[i];
        // Groups map onto the 32 mask bits, so group 33 tests bit 1. The unsigned cast keeps the
        // shift between 0 and 31 even for a negative group: -1 tests bit 31.
        const bool group = (groupMask & (1u << (static_cast<uint32_t>(entry->group) % 32))) != 0;
        const bool view = viewID.IsZero() || viewID == entry->viewID;
        const bool player = playerID == -1 || playerID == entry->playerID;
        if (!(group && view && player))
        {
            ++i;
            continue;
        }
        NetworkInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", entry->name.c_str(),
                    entry->viewID.ToString().c_str(), entry->playerID, entry->group);
        delete entry;
        m_RPCBuffer.erase(m_RPCBuffer.begin() + i);
        ++removed;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
}

// The server's side of a client's RemoveRPCs. It skips the message id byte, reads the three fields
// in the order they were written, and changes the buffer only after the whole command has been
// read and the sender checked.
void NetworkManager::ReceiveRemoveRPCs()
{
    if (m_PeerType != kServer || m_Packet == nullptr)
        return;
    const int32_t senderID = PlayerIDFromAddress(m_PacketSender);
    BitStream in(m_Packet->data, m_Packet->length);
    in.IgnoreBytes(1);
    int32_t playerID = -1;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!in.Read(playerID) || !NetworkViewID::Read(viewID, in) || !in.Read(groupMask))
    {
        NetworkError("Received a malformed remove RPCs command from %s", SenderText().c_str());
        return;
    }
    // A client removes only its own calls: any other player id, or one not in the list, is refused.
    if (senderID == -1 || (playerID != -1 && playerID != senderID))
    {
        NetworkError("Refused a remove RPCs command from %s for player %d", SenderText().c_str(), playerID);
        return;
    }
    // The sender's own id is passed on, not the one read. A request with -1 is therefore narrowed
    // to the sender's calls, where -1 itself would match every player's.
    RemoveRPCs(senderID, viewID, groupMask);
}

// A client hands the call to the server alone, without mode or group. The server sends it to the
// players in the group and may buffer it under its own player id with a zero view ID. Its result
// is true even if single sends failed, as those are only logged; a peer that is neither gets
// false.
bool NetworkManager::SendRPC(const char* name, int32_t mode, int32_t group, const BitStream& parameters)
{
    if (m_PeerType == kClient)
        return m_Peer->RPC(name, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false, nullptr);
    if (m_PeerType != kServer)
        return false;
    const uint64_t now = Peer::GetTimeMs();
    // The unassigned address stands for no exclusion, since this call starts here and has no
    // remote sender to leave out.
    SendRPCToPlayers(name, parameters, HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS, &now, group);
    if ((mode & kRPCModeBuffered) != 0)
        AddRPCToBuffer(name, m_PlayerID, NetworkViewID(), group, parameters);
    return true;
}

// Built-in calls ---------------------------------------------------------------------------------------------------

void NetworkManager::RegisterBuiltinRPCs()
{
    // The handlers capture this, so the peer must not dispatch calls once the manager is gone. The
    // names are part of the protocol: two of them are also written as literals where the calls are
    // sent, and both places must agree.
    m_Peer->RegisterRPC("__RPCNetworkInstantiate", [this](RPCParameters& call) { RPCNetworkInstantiate(call); });
    m_Peer->RegisterRPC("__RPCReceiveViewIDBatch", [this](RPCParameters& call) { RPCReceiveViewIDBatch(call); });
    m_Peer->RegisterRPC("__RPCRequestViewIDBatch", [this](RPCParameters& call) { RPCRequestViewIDBatch(call); });
    m_Peer->RegisterRPC("__RPCNetworkDestroy", [this](RPCParameters& call) { RPCNetworkDestroy(call); });
    m_Peer->SetFallbackRPC([this](RPCParameters& call) { ReceiveViewRPC(call); });
}

// Answers a client that needs more view IDs. The player must be known and below its batch limit
// before anything is allocated, so a refused request uses up no batch.
void NetworkManager::RPCRequestViewIDBatch(RPCParameters& call)
{
    const int32_t playerID = PlayerIDFromAddress(call.sender);
    if (m_PeerType != kServer || playerID == -1)
    {
        NetworkAlwaysError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Rounds the division up to the batches needed for the minimum of free ids: with a minimum of
    // 100 and a batch size of 50 this is 99 / 50 + 1 = 2, and with 101 it is 3.
    const int32_t startBatches = (m_ViewIDAllocator.GetMinimumFreeIds() - 1) / m_ViewIDAllocator.GetBatchSize() + 1;
    if (m_ViewIDAllocator.BatchCountOf(playerID) >= startBatches + kMaxExtraBatchesPerPlayer)
    {
        NetworkError("Refused another view ID batch for player %d: it holds the most batches a player may", playerID);
        return;
    }
    const int32_t batch = m_ViewIDAllocator.AllocateBatch(playerID);
    if (batch < 0)
    {
        NetworkAlwaysError("No view ID batches are left for player %d", playerID);
        return;
    }
    BitStream reply;
    reply.Write(static_cast<uint32_t>(batch));
    ConnectedPlayer* player = FindPlayer(call.sender);
    if (SendRPCToPlayer(*player, "__RPCReceiveViewIDBatch", reply, nullptr))
        NetworkLog("Sent batch %d of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(), playerID);
    else
        NetworkAlwaysError("Failed to send RPC batch to client!");
}

// Takes in the batch index that the server sent. AddBatch stands last in the condition because it
// changes the allocator: it runs only after role, sender and range have passed, and the range test
// must come before the cast to a signed index.
void NetworkManager::RPCReceiveViewIDBatch(RPCParameters& call)
{
    BitStream in = ParameterStream(call);
    uint32_t batch = 0;
    // The index is the server's: one whose ids the id space cannot hold, or a batch already held, is dropped.
    if (m_PeerType != kClient || !in.Read(batch) || call.sender != m_ServerAddress || batch > INT32_MAX ||
        !m_ViewIDAllocator.AddBatch(static_cast<int32_t>(batch)))
    {
        NetworkAlwaysError("Failed receiving RPC batch index");
        return;
    }
    // Only an accepted batch settles a request; after a dropped reply the count stays as it was.
    --m_ViewIDAllocator.OutstandingRequests();
}

// Carries out a destroy that arrived from another peer, and on the server passes it on. The view
// is unregistered before its callback runs, because the callback may destroy the object that holds
// it.
void NetworkManager::RPCNetworkDestroy(RPCParameters& call)
{
    BitStream in = ParameterStream(call);
    NetworkViewID viewID;
    NetworkViewID::Read(viewID, in);
    NetworkLog("Network destroying view ID '%s'", viewID.ToString().c_str());
    const int32_t sender = PlayerIDFromAddress(call.sender);
    // The server takes a destroy only from the view's owner; a client only from its server.
    const bool entitled = m_PeerType == kServer ? sender != -1 && m_ViewIDAllocator.FindViewOwner(viewID) == sender
                                                : call.sender == m_ServerAddress;
    if (!entitled)
    {
        NetworkAlwaysError("Refused a remote Network.Destroy of view '%s' from %s, which does not own it",
                           viewID.ToString().c_str(), call.sender.ToString().c_str());
        return;
    }
    NetworkView* view = FindNetworkView(viewID);
    int32_t group = 0;
    if (view == nullptr)
        NetworkAlwaysError("Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                           "located.", viewID.ToString().c_str());
    else
    {
        // The group is copied out now because the relay below needs it after the callback, when
        // the view may no longer exist.
        group = view->GetGroup();
        UnregisterView(*view);
        if (view->onNetworkDestroy)
            view->onNetworkDestroy(*view);
    }
    // The server relays even if it did not find the view itself, then with group 0. The arguments
    // are rebuilt from the call, independent of what was read from the first stream.
    if (m_PeerType == kServer)
        SendRPCToPlayers("__RPCNetworkDestroy", ParameterStream(call), HIGH_PRIORITY, call.sender, nullptr, group);
}

// Creates the object locally, then lets RelayRPC pass the call on if this peer is the server. The
// group is read ahead only to test it against the sender's receive mask; group 35, for example,
// tests bit 3. An unknown sender is ignored just like a disabled group.
void NetworkManager::RPCNetworkInstantiate(RPCParameters& call)
{
    BitStream in = ParameterStream(call);
    uint32_t group = 0;
    ConnectedPlayer* sender = FindPlayer(call.sender);
    if (!in.Read(group) || sender == nullptr || (sender->receiveGroupMask & (1u << (group % 32))) == 0)
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // InstantiateFromRPC reads the arguments from the beginning, group included, so the look-ahead
    // has to be undone.
    in.ResetReadPointer();
    bool malformed = false;
    InstantiateFromRPC(in, call.sender, call.remoteTimestamp, &malformed);
    // A call that does not read is neither relayed nor buffered: the others would only fail on it too.
    if (malformed)
        return;
    RelayRPC(call.functionName, 6, NetworkViewID(), static_cast<int32_t>(group), call.remoteTimestamp, call.sender,
             ParameterStream(call));
}
