// Script calls through a view: sending with a mode, and the arriving calls the kit has no function for.
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/RPCParameterStream.h"

using namespace netkit;

namespace
{
const int32_t kLargestMode = 7;

// Runs the call on the view's scripts from the arguments' start; an error when the view takes no calls.
void RunViewRPC(NetworkView& view, const char* name, BitStream& arguments, const NetworkMessageInfo& info)
{
    // An empty handler and a handler that returns false end in the same error; the order of the
    // test keeps an empty onRPC from being called.
    if (!view.onRPC || !view.onRPC(view, name, arguments, info))
        NetworkAlwaysError("RPC call failed because the function '%s' does not exist in any script attached to the "
                           "network view '%s'", name, view.GetViewID().ToString().c_str());
}
}  // namespace

// The parameters are one mode byte, the view id and then the arguments, the order in which
// ReceiveViewRPC reads them. A client sends to its server alone, while a server sends to the
// players and does the buffering itself. The result is false after a refusal or a failed client
// send; the server's path leaves it true.
bool NetworkManager::SendViewRPC(NetworkView& view, const char* name, int32_t mode, const BitStream& arguments)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkAlwaysError("Can't send RPC function since no connection was started.");
        return false;
    }
    if (mode < 0 || mode > kLargestMode || name == nullptr || name[0] == 0)
    {
        NetworkAlwaysError("Can't send RPC function '%s' with mode %d", name != nullptr ? name : "", mode);
        return false;
    }
    BitStream parameters;
    parameters.Write(static_cast<uint8_t>(mode));
    NetworkViewID::Write(view.GetViewID(), parameters);
    parameters.WriteStream(arguments);
    const int32_t relay = mode & kRPCModeRelayMask;
    bool sent = true;
    if (m_PeerType == kClient)
        sent = m_Peer->RPC(name, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false, nullptr);
    else
    {
        const uint64_t now = Peer::GetTimeMs();
        if (relay == 1 || relay == 2)
            SendRPCToPlayers(name, parameters, HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS, &now, view.GetGroup());
        if ((mode & kRPCModeBuffered) != 0)
            AddRPCToBuffer(name, m_PlayerID, view.GetViewID(), view.GetGroup(), parameters);
    }
    if (!sent)
        NetworkAlwaysError("Couldn't send RPC function '%s'\n", name);
    // Relay value 2 also runs the call here at once, on a client too and even when the send
    // failed. Value 0 runs it here only on the server, and value 1 does not run it here.
    if (relay == 2 || (relay == 0 && m_PeerType == kServer))
    {
        NetworkMessageInfo info;
        info.timestamp = static_cast<double>(Peer::GetTimeMs()) / 1000.0;
        info.sender = m_PlayerID;
        info.viewID = view.GetViewID();
        // The arguments are copied into a stream of their own, because reading moves a stream's
        // position and the caller's stream is const.
        BitStream local;
        local.WriteStream(arguments);
        RunViewRPC(view, name, local, info);
    }
    return sent;
}

void NetworkManager::ReceiveViewRPC(RPCParameters& call)
{
    BitStream in = ParameterStream(call);
    uint8_t mode = 0;
    NetworkViewID viewID;
    // The reads follow the stream's order and stop at the first failure. Once they pass, the
    // stream stands at the first argument, where RunViewRPC needs it.
    if (!in.Read(mode) || mode > kLargestMode || !NetworkViewID::Read(viewID, in))
    {
        NetworkError("Received a malformed RPC call '%s' from %s", call.functionName, call.sender.ToString().c_str());
        return;
    }
    // A client runs only what its server sends; the server only what its players send.
    const int32_t sender = PlayerIDFromAddress(call.sender);
    if ((m_PeerType == kClient && call.sender != m_ServerAddress) || (m_PeerType == kServer && sender == -1) ||
        m_PeerType == kDisconnected)
    {
        NetworkError("Refused the RPC call '%s' from %s", call.functionName, call.sender.ToString().c_str());
        return;
    }
    NetworkView* view = FindNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkAlwaysError("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                           call.functionName, viewID.ToString().c_str());
        return;
    }
    const int32_t group = view->GetGroup();
    // A player whose receive mask lacks the view's group hears nothing of it.
    if (ConnectedPlayer* player = FindPlayer(call.sender))
        if ((player->receiveGroupMask & (1u << static_cast<uint32_t>(group))) == 0)
            return;
    NetworkMessageInfo info;
    // The kit counts in milliseconds and scripts get seconds: 2500 becomes 2.5.
    info.timestamp = static_cast<double>(call.remoteTimestamp) / 1000.0;
    info.sender = sender;
    info.viewID = viewID;
    RunViewRPC(*view, call.functionName, in, info);
    // The server passes the call on only after the checks above, but whether or not a script here
    // had the function. It takes a fresh parameter stream because the first has been read past the
    // mode and the view id.
    if (m_PeerType == kServer)
        RelayRPC(call.functionName, mode, viewID, group, call.remoteTimestamp, call.sender, ParameterStream(call));
}
