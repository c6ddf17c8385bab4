// Network views of the manager: registration, view ids and owners, the send tick, packing and receiving state.
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/StatePacker.h"

using namespace netkit;

namespace
{
// The group wraps at 32, which keeps the shift within the mask's width: group 33 tests bit 1.
bool HasGroup(uint32_t mask, int32_t group)
{
    return (mask & (1u << (static_cast<uint32_t>(group) % 32))) != 0;
}

// Takes out the first match and keeps the order of the rest. A view that is not in the list
// changes nothing, which UnregisterView relies on.
void RemoveView(dynamic_array<NetworkView*>& list, NetworkView* view)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == view)
        {
            list.erase(list.begin() + i);
            return;
        }
}
}  // namespace

// A registered view stands in m_AllViews and in exactly one of the synced and unsynced lists.
// Registering it again with the same manager does nothing, so no list gets it twice, and a view
// held by another manager leaves that one first. The lists hold plain addresses, so a view has to
// be unregistered before it is destroyed.
void NetworkManager::RegisterView(NetworkView& view)
{
    if (view.manager == this)
        return;
    if (view.manager != nullptr)
        view.manager->UnregisterView(view);
    view.manager = this;
    m_AllViews.push_back(&view);
    if (view.GetStateSynchronization() != kStateSyncOff)
        m_SyncedViews.push_back(&view);
    else
        m_UnsyncedViews.push_back(&view);
    // SendStateUpdate looks players up in the view by scope index, so the view's scope record has
    // to match the number of indices in use.
    view.ResizeScope(m_ScopeIndices.size(), true);
}

void NetworkManager::UnregisterView(NetworkView& view)
{
    if (view.manager != this)
        return;
    // The view is looked for in both mode lists, so the removal does not depend on its current
    // synchronisation mode.
    RemoveView(m_AllViews, &view);
    RemoveView(m_SyncedViews, &view);
    RemoveView(m_UnsyncedViews, &view);
    view.manager = nullptr;
}

// Synced views are searched first and the first match wins. A miss is logged here already, so
// callers that report it too produce a second message.
NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& viewID)
{
    for (NetworkView* view : m_SyncedViews)
        if (view->GetViewID() == viewID)
            return view;
    for (NetworkView* view : m_UnsyncedViews)
        if (view->GetViewID() == viewID)
            return view;
    NetworkAlwaysError("View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str());
    return nullptr;
}

// The owner is worked out from the id by the allocator and stored in the view as an address, which
// SendTick later uses to decide who sends the view and who is left out.
void NetworkManager::AssignViewID(NetworkView& view, const NetworkViewID& viewID)
{
    NetworkLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n", view.GetViewID().ToString().c_str(),
               viewID.ToString().c_str());
    const int32_t owner = m_ViewIDAllocator.FindViewOwner(viewID);
    // This blank address stays when a client assigns an id that belongs to someone else. A server
    // instead stores the player's address, or the unassigned one when no player has the owner's
    // id.
    SystemAddress address = SystemAddress::FromHostPort(0, 0);
    // Without the test for -1, an owner of -1 would match a manager that has no player id itself.
    if (owner == m_PlayerID && m_PlayerID != -1)
        address = m_Peer->GetInternalID();
    else if (m_PeerType == kServer)
    {
        const ConnectedPlayer* player = nullptr;
        for (const ConnectedPlayer& p : m_Players)
            if (p.playerID == owner)
                player = &p;
        address = player ? player->address : UNASSIGNED_SYSTEM_ADDRESS;
    }
    view.SetOwnerAddress(address);
    view.ResizeScope(m_ScopeIndices.size(), true);
    view.SetViewIDRaw(viewID);
}

void NetworkManager::SendTick()
{
    // Sending can run script code that registers further views. An index with the size read anew
    // each round stays valid when the list grows, where an iterator might not.
    for (size_t i = 0; i < m_SyncedViews.size(); ++i)
    {
        NetworkView& view = *m_SyncedViews[i];
        if (!HasGroup(m_SendGroupMask, view.GetGroup()))
            continue;
        // The server sends every view that passes the group mask to the players other than its
        // owner: with players A, B and C and a view owned by B, A and C get it. A client sends
        // only the views it owns.
        if (m_PeerType == kServer)
            SendStateUpdate(view, view.GetOwnerAddress(), true);
        else if (m_PeerType == kClient && view.GetOwnerAddress() == m_Peer->GetInternalID())
            SendStateUpdate(view, m_ServerAddress, false);
    }
}

// Writes the header and then the observed state, and returns whether the state is worth sending.
// The header goes in first, so the stream is not empty after a false result; callers reset it
// before each use. A newState buffer selects delta packing against the previous bytes, and null
// selects plain packing.
bool NetworkManager::PackState(NetworkView& view, BitStream& stream, dynamic_array<uint8_t>* newState,
                               const uint8_t* previous, size_t previousSize, uint8_t messageID)
{
    if (m_PeerType == kClient && m_UseProxy)
        stream.Write(static_cast<uint8_t>(ID_PROXY_CLIENT_MESSAGE));
    // ReceiveStateUpdate reads these fields in the same order: the timestamp mark, 64 bits of
    // milliseconds, the message id and the view id.
    stream.Write(static_cast<uint8_t>(ID_TIMESTAMP));
    stream.Write(static_cast<uint64_t>(Peer::GetTimeMs()));
    stream.Write(messageID);
    if (!NetworkViewID::Write(view.GetViewID(), stream))
    {
        NetworkError("View ID %s cannot be written in a compressed form", view.GetViewID().ToString().c_str());
        return false;
    }
    NetworkObserved* observed = view.GetObserved();
    if (observed == nullptr || !observed->IsPresent())
        return false;
    if (!observed->IsSupported())
    {
        NetworkAlwaysError("Network View synchronization of  %s is not supported. Pack the state manually from a "
                           "script.", observed->GetKindName());
        return false;
    }
    NetworkMessageInfo info;
    info.viewID = view.GetViewID();
    if (newState != nullptr)
    {
        StatePacker packer(stream, newState, previous, previousSize, false);
        observed->Serialize(packer, info);
        return packer.HasChanged();
    }
    StatePacker packer(stream, false);
    observed->Serialize(packer, info);
    return packer.HasChanged();
}

// With broadcast set, the address names the one player to leave out; otherwise it names the one to
// reach. The players are split into those that have had a first state, who get an update, and
// those that have not, who get the full state. m_StateStream and m_NewState are shared buffers, so
// each half packs and sends before the next one starts.
void NetworkManager::SendStateUpdate(NetworkView& view, const SystemAddress& address, bool broadcast)
{
    // Emptied, not freed: the lists keep their storage from tick to tick.
    m_UpdateList.clear_elements();
    m_InitialList.clear_elements();
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const ConnectedPlayer& player = m_Players[i];
        // On a client every entry of m_Players is a candidate, with no test of address or group.
        // Scope is checked on both sides.
        const bool candidate = m_PeerType == kClient ||
                               ((broadcast ? player.address != address : player.address == address) &&
                                HasGroup(player.sendGroupMask, view.GetGroup()));
        if (!candidate || !view.IsInScope(player.scopeIndex))
            continue;
        if (view.GetInitialStateSent(player.scopeIndex))
            m_UpdateList.push_back(static_cast<int32_t>(i));
        else
        {
            m_InitialList.push_back(static_cast<int32_t>(i));
            view.SetInitialStateSent(player.scopeIndex, true);
        }
    }
    const bool delta = view.IsDeltaMode();
    if (!m_UpdateList.empty())
    {
        m_StateStream.Reset();
        dynamic_array<uint8_t>& last = view.LastSentState();
        const bool changed = PackState(view, m_StateStream, delta ? &m_NewState : nullptr,
                                       delta ? last.data() : nullptr, delta ? last.size() : 0, ID_STATE_UPDATE);
        // An unchanged state sends nothing and leaves the last sent state alone, so small changes
        // are still measured against what the players last got.
        if (changed)
        {
            for (int32_t index : m_UpdateList)
            {
                const ConnectedPlayer& player = m_Players[static_cast<size_t>(index)];
                // A delta builds on the one before it, so none may be lost or overtaken. A plain
                // update carries the whole state, and the next one makes up for a lost one.
                if (!SendToPlayer(player, m_StateStream, delta ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED))
                    NetworkAlwaysError(player.relayed ? "Failed to send relayed state update"
                                                      : "Failed to send state update");
                else if (player.relayed)
                    NetworkLog("Sending state update relay message through proxy, destination is %s",
                               player.address.ToString().c_str());
            }
            if (GetNetworkDebugLevel() >= 2)
                NetworkLog("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                           view.GetViewID().ToString().c_str());
            // The record belongs to the view and not to a player, so one comparison serves every
            // player in the list. Swapping lets both buffers keep their storage.
            if (delta)
                last.swap(m_NewState);
        }
    }
    // The first states have to come after the update. Packing them replaces the last sent state,
    // and an update compared after that would find no change, so the players already in step would
    // miss it.
    if (!m_InitialList.empty())
    {
        m_StateStream.Reset();
        // The result is not consulted: a first state goes out even when nothing counts as changed,
        // because a receiver in delta mode refuses updates until it has had one. It is packed
        // against nothing, as the receiver has no earlier state to read it with.
        PackState(view, m_StateStream, delta ? &m_NewState : nullptr, nullptr, 0, ID_STATE_INITIAL);
        for (int32_t index : m_InitialList)
        {
            const ConnectedPlayer& player = m_Players[static_cast<size_t>(index)];
            if (!SendToPlayer(player, m_StateStream, RELIABLE_ORDERED))
                NetworkAlwaysError(player.relayed ? "Failed to send relayed initial update"
                                                  : "Failed to send initial update");
            else if (player.relayed)
                NetworkLog("Sending initial state relay message through proxy, destination is %s",
                           player.address.ToString().c_str());
        }
        if (GetNetworkDebugLevel() >= 2)
            NetworkLog("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                       broadcast ? "on" : "off", view.GetViewID().ToString().c_str());
        if (delta)
            view.LastSentState().swap(m_NewState);
        else
            view.LastSentState().clear();
    }
}

// Expects m_Scratch to hold the packet, with the read position on its first byte. The state is
// unpacked only after the view, the sender's group mask and the sender's right to move the view
// have been checked, so a refused packet does not touch the view.
void NetworkManager::ReceiveStateUpdate(const SystemAddress& sender)
{
    uint8_t id = 0;
    // Stays at -1 when the packet carries no timestamp. With one, milliseconds become seconds:
    // 12500 gives 12.5.
    double timestamp = -1.0;
    m_Scratch.Read(id);
    if (id == ID_TIMESTAMP)
    {
        uint64_t time = 0;
        m_Scratch.Read(time);
        timestamp = static_cast<double>(time) / 1000.0;
        id = 0;
        m_Scratch.Read(id);
    }
    NetworkViewID viewID;
    NetworkViewID::Read(viewID, m_Scratch);
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = PlayerIDFromAddress(sender);
    info.viewID = viewID;
    NetworkView* view = nullptr;
    // The loop runs to the end, so the last match wins, unlike in FindNetworkView, which returns
    // the first and logs a miss itself.
    for (NetworkView* candidate : m_AllViews)
        if (candidate->GetViewID() == viewID)
            view = candidate;
    if (view == nullptr)
    {
        if (GetNetworkDebugLevel() >= 0)
            NetworkAlwaysError("Received state update for view id' %s' but the NetworkView doesn't exist",
                               viewID.ToString().c_str());
        return;
    }
    const ConnectedPlayer* player = FindPlayer(sender);
    // An unknown sender and a disabled group end here alike; the null test has to come first
    // because the mask is read through the player.
    if (player == nullptr || !HasGroup(player->receiveGroupMask, view->GetGroup()))
    {
        NetworkInfo("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                    viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (m_PeerType == kClient)
    {
        // The owner's own state is the source for everyone else, so an incoming copy must not
        // overwrite it.
        if (view->IsOwnedHere())
        {
            NetworkAlwaysError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // With a proxy in use, the packets may carry the proxy's address instead of the server's,
        // so both are accepted.
        if (sender != m_ServerAddress && !(m_UseProxy && sender == m_ProxyAddress))
        {
            NetworkAlwaysError("State update was received from someone else than the server. Packet was ignored. "
                               "Sender was %s", sender.ToString().c_str());
            return;
        }
    }
    else if (m_PeerType == kServer && m_ViewIDAllocator.FindViewOwner(viewID) != info.sender)
    {
        // Only the owner of a view may move it; the server relays the owner's state to the others.
        NetworkAlwaysError("State update for view '%s' from %s, which does not own it. Packet was ignored.",
                           viewID.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    if (id != ID_STATE_UPDATE && id != ID_STATE_INITIAL)
        return;
    UnpackState(*view, m_Scratch, info, id);
}

void NetworkManager::UnpackState(NetworkView& view, BitStream& stream, const NetworkMessageInfo& info,
                                 uint8_t messageID)
{
    // A first state is read against an empty record, matching the sender, which packs it without a
    // previous state. Clearing the record also drops what an earlier run of deltas had built up.
    if (messageID == ID_STATE_INITIAL)
    {
        view.SetInitialStateReceived(true);
        view.LastReceivedState().clear();
    }
    else if (view.IsDeltaMode() && !view.HasReceivedInitialState())
    {
        NetworkAlwaysError("Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                           "message.\n", view.GetViewID().ToString().c_str());
        return;
    }
    NetworkObserved* observed = view.GetObserved();
    if (observed == nullptr || !observed->IsPresent())
    {
        NetworkAlwaysLog("Receiving state for an object whose network view exists but the observed object no longer "
                         "exists");
        return;
    }
    if (!observed->IsSupported())
    {
        NetworkAlwaysError("Network View synchronization error. Received packet but the observed class is not "
                           "supported as a synchronization type");
        return;
    }
    bool ok = true;
    if (view.IsDeltaMode())
    {
        // The packer rebuilds the full state in m_NewState from the delta and the last received
        // state. That buffer is shared with the sending side and holds old bytes after the swap,
        // so nothing may be kept in it between calls.
        StatePacker packer(stream, &m_NewState, view.LastReceivedState().data(), view.LastReceivedState().size(),
                           true);
        observed->Serialize(packer, info);
        ok = packer.IsOk();
        if (ok)
            view.LastReceivedState().swap(m_NewState);
    }
    else
    {
        StatePacker packer(stream, true);
        observed->Serialize(packer, info);
        ok = packer.IsOk();
    }
    if (!ok)
    {
        // A short state keeps the record of the last good one, so the next delta reads against what was sent.
        NetworkAlwaysError("Received a malformed state update for view ID %s", view.GetViewID().ToString().c_str());
        return;
    }
    if (GetNetworkDebugLevel() >= 2)
        NetworkLog("Received state update for view ID %s\n", view.GetViewID().ToString().c_str());
}
