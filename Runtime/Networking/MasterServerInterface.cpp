/*
 * Registers this host's row with the master server and queries the server for other hosts.
 * Registration goes over the manager's peer, queries over the peer owned here, and packets of both
 * end up in ProcessPacket. A request made while unconnected starts a connection and sets a pending
 * flag; when the accept packet arrives, the flag is cleared and the request repeated. Registration
 * and queries share the server address and the game type. NetworkUpdate has to be called
 * regularly, since it drains the query peer, resends a changed row and shuts down an idle query
 * peer.
 */
#include "Runtime/Networking/MasterServerInterface.h"
#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Player/RealtimeClock.h"

using namespace netkit;

namespace
{
// The first byte of each message: the first three are sent from here, the others arrive.
const uint8_t kTableQuery = 75, kRowUpdate = 76, kRowRemoval = 77, kQueryResult = 78, kUnknownTable = 79,
              kWrongPassword = 80, kIdentifier = 200, kRedirect = 201, kTextMessage = 202;
const uint8_t kRequestPrefix[3] = {2, 0, 0};

struct CellSpec
{
    const char* column;
    int32_t type;
};
// The order matters: UpdateHostCells fills the cells by index, and ReadHostList expects the same
// columns four places later, so "Game name" is 1 here and 5 in a reply.
const CellSpec kHostColumns[8] = {{"NAT", kHostCellNumeric},
                                  {"Game name", kHostCellString},
                                  {"Connected players", kHostCellNumeric},
                                  {"Player limit", kHostCellNumeric},
                                  {"Password protected", kHostCellNumeric},
                                  {"IP address", kHostCellBytes},
                                  {"Port", kHostCellNumeric},
                                  {"Comment", kHostCellString}};

// The host's IPv4 addresses, 16 NUL-padded bytes each, loopback left out, at most 10.
std::vector<uint8_t> LocalIPv4Addresses()
{
    std::vector<uint8_t> slots;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        perror("Error getting interface addresses");
        return slots;
    }
    for (ifaddrs* entry = list; entry != nullptr && slots.size() < 160; entry = entry->ifa_next)
    {
        // An interface without an address has a null ifa_addr, so that is tested before the family
        // is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[16] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof(text)) ==
            nullptr)
        {
            ConsolePrintf("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        slots.insert(slots.end(), text, text + 16);
    }
    freeifaddrs(list);
    return slots;
}

void SetNumber(HostCell& cell, double value)
{
    cell.empty = false;
    cell.number = value;
}

void SetText(HostCell& cell, const std::string& text)
{
    cell.empty = false;
    cell.text = text;
}
}  // namespace

// Names and types of the row's cells are set once; later updates change only the values. The
// handler captures this, so the object must stay where it is while the handler is installed.
// Starting the last query time at now makes the idle timeout in NetworkUpdate count from
// construction.
MasterServerInterface::MasterServerInterface(NetworkManager& manager, Peer* queryPeer)
    : m_Manager(manager), m_Peer(queryPeer), m_Clock(&RealtimeSinceFirstQuery)
{
    for (int i = 0; i < 8; ++i)
    {
        m_HostCells[i].column = kHostColumns[i].column;
        m_HostCells[i].type = kHostColumns[i].type;
    }
    m_LastQueryTime = m_Clock();
    m_Manager.masterServerPacketHandler = [this](Packet& packet) { ProcessPacket(packet); };
}

// The handler holds a pointer to this object, so it is removed before the object goes. The query
// peer is owned here and destroyed with it.
MasterServerInterface::~MasterServerInterface()
{
    m_Manager.masterServerPacketHandler = nullptr;
    m_Manager.SetMasterServerAddress(SystemAddress::FromHostPort(0, 0));
    DestroyPeer(m_Peer);
}

void MasterServerInterface::SetMasterServerAddress(const SystemAddress& address)
{
    // The manager is given the address too, so a change has to go through this method to keep both
    // in step.
    m_MasterServer = address;
    m_Manager.SetMasterServerAddress(address);
}

// The result 0 means that the peer isn't running, which makes RegisterHost refuse.
uint16_t MasterServerInterface::GetListenPort(NetworkManager& manager)
{
    return manager.GetPeer().IsActive() ? manager.GetPeer().GetInternalID().port : 0;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // Calls are dropped silently while a connection is pending or within 2 seconds of the last
    // send: after a send at 10.0, the next one is accepted from 12.0.
    if (m_RegistrationPending || m_Clock() - m_LastRegistrationTime < 2.0)
        return;
    if (gameType.empty())
    {
        NetworkAlwaysError("Empty game type given during host registration, aborting");
        m_Manager.SendScriptMessage("OnMasterServerEvent", 0);
        return;
    }
    if (gameName.empty())
    {
        NetworkAlwaysError("Empty game name given during host registration, aborting");
        m_Manager.SendScriptMessage("OnMasterServerEvent", 1);
        return;
    }
    if (GetListenPort(m_Manager) == 0)
    {
        NetworkAlwaysError("It's not possible to register a host until it is running.");
        m_Manager.SendScriptMessage("OnMasterServerEvent", 2);
        return;
    }
    // Stored before the connection check, because the accept handler calls RegisterHost again with
    // these members.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!EnsureRegistrationConnection())
        return;
    // The result is ignored: a registration is sent even if no cell has changed.
    UpdateHostCells();
    m_LastRegistrationTime = m_Clock();
    SendRowUpdate(false);
    NetworkLog("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, "
               "\"%s\"", m_Manager.IsNATPluginAttached() ? "" : "non-", m_GameName.c_str(), static_cast<int>(m_HostCells[2].number),
               static_cast<int>(m_HostCells[3].number),
               m_HostCells[4].number != 0 ? "password protected" : "not password protected", m_Comment.c_str());
    // Set on sending, without waiting for a reply. NetworkUpdate sends its periodic updates only
    // while this is set.
    m_Registered = true;
}

// Sends the row again if something in it has changed. Without a connection it only starts one, and
// the accept handler then makes a full registration. An unchanged row leaves the time of the last
// send alone, so once the interval has passed, a change goes out at the next NetworkUpdate.
void MasterServerInterface::SendHostUpdate()
{
    if (m_UpdatePending)
    {
        NetworkInfo("Still waiting for a master server reponse to another host update, ignoring this update.");
        return;
    }
    if (!EnsureRegistrationConnection() || !UpdateHostCells())
        return;
    m_LastRegistrationTime = m_Clock();
    // Until the server has sent an identifier there is no row id to give, so the row goes out
    // without one.
    if (m_HostIdentifier == -1)
    {
        SendRowUpdate(false);
        NetworkInfo("Sent new host update to master server");
    }
    else
    {
        SendRowUpdate(true);
        NetworkInfo("Sent host update to master server with identifier %d", m_HostIdentifier);
    }
    m_Registered = true;
}

void MasterServerInterface::SendRowUpdate(bool withRowId)
{
    if (m_GameType.empty())
        return;
    BitStream out;
    out.Write(kRowUpdate);
    out.WriteBytes(kRequestPrefix, 3);
    out.WriteString(m_GameType.data(), static_cast<uint32_t>(m_GameType.size()));
    out.Write0();  // no password
    out.Write(static_cast<uint8_t>(1));
    // The bit tells the reader whether a row id follows, so both must depend on the same flag.
    out.WriteBit(withRowId);
    if (withRowId)
        out.Write(m_HostIdentifier);
    // Must equal the number of cells in m_HostCells, as the reader relies on it to find the row's
    // end.
    out.Write(static_cast<uint8_t>(8));
    for (const HostCell& cell : m_HostCells)
        cell.Write(out);
    m_Manager.GetPeer().Send(out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_MasterServer, false);
}

// False means that a connection has only been started: the caller must stop and leave the sending
// to the accept handler.
bool MasterServerInterface::EnsureRegistrationConnection()
{
    if (m_Manager.GetPeer().IsActive() && m_Manager.GetPeer().IsConnected(m_MasterServer))
        return true;
    ConnectForRegistration();
    return false;
}

void MasterServerInterface::ConnectForRegistration()
{
    if (!m_Manager.GetPeer().Connect(m_MasterServer.ToString(false).c_str(), m_MasterServer.port, nullptr, 0, 12, 500))
    {
        NetworkAlwaysError("Internal error while attempting to connect to master server\n");
        m_Manager.SendScriptMessage("OnFailedToConnectToMasterServer", -5);
    }
    NetworkInfo("Attempting to connect to master server at %s:%d", m_MasterServer.ToString(false).c_str(),
                m_MasterServer.port);
    m_RegistrationPending = true;
}

// Rebuilds the row from the manager's state and the stored name and comment, which must be set
// before. False means that nothing changed and the cells were left alone.
bool MasterServerInterface::UpdateHostCells()
{
    const std::vector<uint8_t> addresses = LocalIPv4Addresses();
    if (addresses.empty())
        NetworkAlwaysError("Could not retrieve internal IP address. Host registration failed.");
    // The host itself counts as a player unless the server is dedicated: with 3 players and 4
    // allowed connections the row says 4 and 5.
    const int extra = m_DedicatedServer ? 0 : 1;
    const double players = static_cast<double>(m_Manager.GetPlayers().size() + static_cast<size_t>(extra));
    const double limit = static_cast<double>(m_Manager.GetMaxConnections() + extra);
    const double password = m_Manager.GetPeer().GetIncomingPassword().empty() ? 0 : 1;
    const double port = GetListenPort(m_Manager);
    const double nat = m_Manager.IsNATPluginAttached() ? 1 : 0;
    const HostCell* c = m_HostCells;
    // The cells start out empty and so can't compare equal, which makes the first call fill the
    // row. An empty address list doesn't count as unchanged either.
    const bool same = !c[0].empty && c[0].number == nat && !c[1].empty && c[1].text == m_GameName && !c[5].empty &&
                      !addresses.empty() && c[5].bytes == addresses && c[2].number == players &&
                      c[3].number == limit && c[4].number == password && c[6].number == port && !c[7].empty &&
                      c[7].text == m_Comment;
    if (same)
        return false;
    for (HostCell& cell : m_HostCells)
    {
        cell.empty = true;
        cell.text.clear();
        cell.bytes.clear();
        cell.number = 0;
    }
    SetNumber(m_HostCells[0], nat);
    SetText(m_HostCells[1], m_GameName);
    SetNumber(m_HostCells[2], players);
    SetNumber(m_HostCells[3], limit);
    SetNumber(m_HostCells[4], password);
    m_HostCells[5].empty = false;
    m_HostCells[5].bytes = addresses;
    SetNumber(m_HostCells[6], port);
    SetText(m_HostCells[7], m_Comment);
    return true;
}

// Sends the query at once if the query peer is connected; otherwise it starts a connection and
// leaves the query to the accept handler. The answer comes later as kQueryResult and fills the
// host list.
void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Noted even for a call that is then dropped, which puts off the idle shutdown in
    // NetworkUpdate.
    m_LastQueryTime = m_Clock();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        NetworkAlwaysError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // RequeryHostList passes this same member; assigning a string to itself leaves it unchanged.
    m_GameType = gameType;
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServer))
    {
        BitStream out;
        out.Write(kTableQuery);
        out.WriteBytes(kRequestPrefix, 3);
        out.WriteString(m_GameType.data(), static_cast<uint32_t>(m_GameType.size()));
        out.Write0();
        out.Write(static_cast<uint8_t>(0));  // column subset, filters and row ids: none
        out.Write(static_cast<uint8_t>(0));
        out.Write(static_cast<uint8_t>(0));
        m_Peer->Send(out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_MasterServer, false);
        return;
    }
    ConnectForQueries();
    m_QueryPending = true;
}

void MasterServerInterface::ConnectForQueries()
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0, nullptr))
        m_Manager.SendScriptMessage("OnFailedToConnectToMasterServer", -2);
    if (!m_Peer->Connect(m_MasterServer.ToString(false).c_str(), m_MasterServer.port, nullptr, 0, 12, 500))
    {
        // A full peer is only logged, while other failures are also reported to scripts with -3.
        if (m_Peer->IsActive() && m_Peer->NumberOfConnections() >= m_Peer->GetMaximumNumberOfPeers())
            NetworkAlwaysError("Internal error while connecting to master server. Too many connected peers.");
        else
        {
            NetworkAlwaysError("Internal error while attempting to connect to master server.");
            m_Manager.SendScriptMessage("OnFailedToConnectToMasterServer", -3);
        }
    }
}

// The removal message is written before the members are cleared, because it needs the game type
// and the identifier. With the game type empty, SendRowUpdate sends nothing until a registration
// or query sets it again.
void MasterServerInterface::UnregisterHost()
{
    if (m_Manager.GetPeer().IsConnected(m_MasterServer) && !m_GameType.empty())
    {
        BitStream out;
        out.Write(kRowRemoval);
        out.WriteString(m_GameType.data(), static_cast<uint32_t>(m_GameType.size()));
        out.Write0();
        out.Write(m_HostIdentifier);
        m_Manager.GetPeer().Send(out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_MasterServer, false);
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::NetworkUpdate()
{
    // With the interval at 10, a row sent at 100.0 is considered again once the clock is past
    // 110.0. A game name of fewer than two characters gets no periodic update.
    if (m_UpdateInterval >= 1 && m_Registered && m_Clock() - m_LastRegistrationTime > m_UpdateInterval &&
        m_GameName.size() >= 2 && !m_RegistrationPending)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    // After more than 20 seconds without a query the peer is shut down, and ConnectForQueries
    // starts it again when needed. A registered or registering host keeps it running.
    if (!m_Registered && !m_RegistrationPending && m_Clock() - m_LastQueryTime > 20.0)
    {
        m_Peer->Shutdown(50, 0, LOW_PRIORITY);
        return;
    }
    // Only the query peer is drained here; packets from the manager's peer come in through the
    // handler. Each packet goes back to the peer that delivered it.
    while (Packet* packet = m_Peer->Receive())
    {
        ProcessPacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

// Puts the address, names, flags and interval back to their initial values, so that no row or
// pending request carries over into later use.
void MasterServerInterface::ShutdownOnQuit()
{
    m_Peer->Shutdown(100, 0, LOW_PRIORITY);
    m_HostList.clear();
    SetMasterServerAddress(SystemAddress::FromHostPort(0, 23466));
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = m_QueryPending = m_UpdatePending = false;
    m_HostIdentifier = -1;
    m_Registered = false;
    m_UpdateInterval = 10;
    m_DedicatedServer = false;
}

// Handles packets of either peer by their first byte. A pending flag must be cleared before its
// request is repeated, because RegisterHost, QueryHostList and SendHostUpdate each return at once
// while their own flag is set.
void MasterServerInterface::ProcessPacket(Packet& packet)
{
    // The first byte is read below, so a packet without one has to be dropped here.
    if (packet.length == 0)
        return;
    BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    switch (packet.data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        NetworkInfo("Connected to master server at %s", SenderText(packet).c_str());
        if (m_RegistrationPending)
        {
            m_RegistrationPending = false;
            // The registration waited for this connection: the throttle against repeated calls must not drop it
            // (after a redirect it would otherwise be lost for good).
            m_LastRegistrationTime = -1000.0;
            // Copies, because RegisterHost takes references and assigns to these same members.
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            // If the accept came on the manager's peer while the query peer is still unconnected,
            // this starts connecting again and sets the flag again.
            QueryHostList(m_GameType);
        }
        if (m_UpdatePending)
        {
            m_UpdatePending = false;
            SendHostUpdate();
        }
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkAlwaysError("%s", ("Failed to connect to master server at " + SenderText(packet)).c_str());
        m_Manager.SendScriptMessage("OnFailedToConnectToMasterServer", 15);
        m_RegistrationPending = m_UpdatePending = m_Registered = false;
        return;
    case ID_ALREADY_CONNECTED:
        NetworkError("Already connected to the master server, the server probably hasn't cleaned up because of an "
                     "abrupt disconnection.");
        m_Manager.SendScriptMessage("OnFailedToConnectToMasterServer", 16);
        m_QueryPending = false;
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo("Disconnected from master server");
        m_Manager.SendScriptMessage("OnDisconnectedFromMasterServer", 19);
        m_QueryPending = false;
        return;
    case ID_CONNECTION_LOST:
        // A server recovers by itself: with the connection gone, SendHostUpdate starts a new one
        // and sets the registration flag, and the accept then registers the host again. Others
        // only report the loss to scripts.
        if (m_Manager.IsServer())
        {
            NetworkInfo("Lost connection to master server, reconnecting and resending host info");
            m_RegistrationPending = m_UpdatePending = m_Registered = false;
            SendHostUpdate();
            return;
        }
        NetworkAlwaysError("Connection with master server lost");
        m_Manager.SendScriptMessage("OnDisconnectedFromMasterServer", 20);
        m_QueryPending = false;
        return;
    case ID_CONNECTION_BANNED:
        NetworkAlwaysError("Temporarily banned from the master server");
        m_Manager.SendScriptMessage("OnFailedToConnectToMasterServer", 22);
        return;
    case kQueryResult: ReadHostList(packet); return;
    case kUnknownTable: NetworkAlwaysError("Unkown game type"); return;
    case kWrongPassword: NetworkAlwaysError("Incorrect master server password"); return;
    case kIdentifier:
    {
        uint32_t identifier = 0;
        in.Read(identifier);
        NetworkInfo("Received identifier %u from master server", identifier);
        m_Manager.SendScriptMessage("OnMasterServerEvent", 3);
        // From now on SendHostUpdate sends the row with this id instead of as a new row.
        m_HostIdentifier = static_cast<int32_t>(identifier);
        return;
    }
    case kRedirect:
    {
        uint32_t masterIp = 0, facilitatorIp = 0;
        uint16_t masterPort = 0, facilitatorPort = 0;
        // All four fields are read before anything is changed, so a message cut short leaves the
        // current server in place.
        if (!in.ReadBits(reinterpret_cast<uint8_t*>(&masterIp), 32) || !in.Read(masterPort) ||
            !in.ReadBits(reinterpret_cast<uint8_t*>(&facilitatorIp), 32) || !in.Read(facilitatorPort))
        {
            NetworkError("Unknown message from master server (%s) %d", SenderText(packet).c_str(), packet.data[0]);
            return;
        }
        // The addresses arrive with their bits inverted: the bytes 3F 57 FE FA become C0 A8 01 05,
        // which is 192.168.1.5.
        const SystemAddress master = SystemAddress::FromHostPort(~masterIp, masterPort);
        const SystemAddress facilitator = SystemAddress::FromHostPort(~facilitatorIp, facilitatorPort);
        m_Manager.ChangeFacilitator(facilitator);
        // Copied before SetMasterServerAddress overwrites the member, since the old address is
        // still needed to close that connection.
        const SystemAddress previous = m_MasterServer;
        m_Manager.SetPreviousMasterServer(previous);
        SetMasterServerAddress(master);
        m_RegistrationPending = m_UpdatePending = m_Registered = false;
        if (m_Manager.IsServer())
        {
            m_Manager.GetPeer().CloseConnection(previous, true);
            NetworkInfo("Redirecting master server host updates to %s", master.ToString().c_str());
            NetworkInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
            // With no connection to the new address yet, this only starts one; the row follows on
            // the accept.
            SendHostUpdate();
        }
        else
        {
            NetworkInfo("Redirecting master server host list queries to %s", master.ToString().c_str());
            NetworkInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
            // The old connection is shut down first. The requery then starts the peer again and
            // asks the new server for the same game type.
            m_Peer->Shutdown(200, 0, LOW_PRIORITY);
            RequeryHostList();
        }
        return;
    }
    case kTextMessage:
    {
        uint32_t length = 0;
        in.Read(length);
        // The peer's length is capped at the bytes the message holds.
        const uint32_t left = in.GetNumberOfUnreadBits() / 8;
        // A stated length of 5000 with 12 bytes left is read as 12.
        if (length > left)
            length = left;
        if (length >= 1)
        {
            std::string text(length, '\0');
            in.ReadBytes(text.data(), length);
            NetworkAlwaysLog("Message from master server: %s", text.c_str());
        }
        return;
    }
    default:
        NetworkError("Unknown message from master server (%s) %d", SenderText(packet).c_str(), packet.data[0]);
        return;
    }
}

// Replaces the host list with the rows of a reply. The list is cleared first, so a table that
// can't be read leaves it empty, and scripts get event 4 either way. A malformed row is skipped
// without losing the others.
void MasterServerInterface::ReadHostList(Packet& packet)
{
    NetworkInfo("Incoming host list query response from master server.");
    BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    std::vector<HostRow> rows;
    m_HostList.clear();
    if (ReadHostTable(in, rows))
    {
        for (const HostRow& row : rows)
        {
            // The bound is tested first, because the number of cells in a row comes from the wire.
            auto cellIs = [&row](size_t column, int32_t type) {
                return column < row.size() && !row[column].empty && row[column].type == type;
            };
            // Name, addresses, a non-zero port and the guid are required; the other cells fall
            // back to 0, false or an empty text when missing or of another type.
            if (!cellIs(5, kHostCellString) || !cellIs(9, kHostCellBytes) || row[9].bytes.empty() ||
                !cellIs(10, kHostCellNumeric) || row[10].number == 0 || !cellIs(12, kHostCellString))
            {
                NetworkAlwaysError("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.useNat = cellIs(4, kHostCellNumeric) ? static_cast<int32_t>(row[4].number) : 0;
            // Taken from the current game type, not from the reply's cells.
            host.gameType = m_GameType;
            host.gameName = row[5].text;
            host.connectedPlayers = cellIs(6, kHostCellNumeric) ? static_cast<int32_t>(row[6].number) : 0;
            host.playerLimit = cellIs(7, kHostCellNumeric) ? static_cast<int32_t>(row[7].number) : 0;
            host.passwordProtected = cellIs(8, kHostCellNumeric) && row[8].number != 0;
            host.port = static_cast<int32_t>(row[10].number);
            host.comment = cellIs(11, kHostCellString) ? row[11].text : "";
            host.guid = row[12].text;
            const std::vector<uint8_t>& ips = row[9].bytes;
            if (ips.size() % 16 != 0)
                NetworkAlwaysError("%s", ("Malformed data inside IP information packet. Size was " +
                                    std::to_string(static_cast<double>(ips.size())))
                                       .c_str());
            else
                for (size_t at = 0; at < ips.size() && ips[at] != 0; at += 16)
                    host.ip.push_back(std::string(reinterpret_cast<const char*>(&ips[at]),
                                                  strnlen(reinterpret_cast<const char*>(&ips[at]), 16)));
            m_HostList.push_back(std::move(host));
        }
    }
    m_Manager.SendScriptMessage("OnMasterServerEvent", 4);
}
