// The client of the master server, the directory of game servers: a server registers one row of the table named by
// its game type over the network manager's peer and keeps it up to date; clients query the table over a peer of
// this interface's own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/NetKit/Peer.h"
#include "Runtime/Networking/HostTable.h"

class NetworkManager;

struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface
{
public:
    // Takes the query peer; hooks itself into the manager's dispatch of packets from the master server.
    MasterServerInterface(NetworkManager& manager, netkit::Peer* queryPeer);
    ~MasterServerInterface();

    void SetMasterServerAddress(const netkit::SystemAddress& address);
    const netkit::SystemAddress& GetMasterServerAddress() const { return m_MasterServer; }
    void SetClock(double (*clock)()) { m_Clock = clock; }

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void QueryHostList(const std::string& gameType);
    void RequeryHostList() { QueryHostList(m_GameType); }
    void UnregisterHost();
    void ProcessPacket(netkit::Packet& packet);
    void NetworkUpdate();
    void ShutdownOnQuit();

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    int32_t GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }

    static uint16_t GetListenPort(NetworkManager& manager);

private:
    bool EnsureRegistrationConnection();
    void ConnectForRegistration();
    void ConnectForQueries();
    bool UpdateHostCells();
    void SendRowUpdate(bool withRowId);
    void ReadHostList(netkit::Packet& packet);
    std::string SenderText(const netkit::Packet& packet) const { return packet.systemAddress.ToString(); }

    NetworkManager& m_Manager;
    netkit::Peer* m_Peer;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    bool m_UpdatePending = false;
    std::string m_GameType, m_GameName, m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    double m_LastRegistrationTime = -1000.0;
    netkit::SystemAddress m_MasterServer = netkit::SystemAddress::FromHostPort(0, 23466);
    int32_t m_UpdateInterval = 10;
    HostCell m_HostCells[8];
    bool m_DedicatedServer = false;
    double m_LastQueryTime;
    double (*m_Clock)();
};
