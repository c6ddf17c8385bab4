// The connection tester: a peer of its own talks to an outside test service, which reports whether this host can be
// reached from outside (or, for the NAT test, what kind of router it sits behind). The status stays until the next
// test; every failure ends at -2.
#pragma once
#include <cstdint>
#include "Platform/NetKit/Peer.h"

class ConnectionTester
{
public:
    // Takes the peer, which is to connect (or be connected) to the tester address.
    ConnectionTester(netkit::Peer* peer, const netkit::SystemAddress& testerAddress, int32_t testKind,
                     double startSeconds, uint16_t listenPort);
    ~ConnectionTester();

    // Once a frame; the status.
    int32_t Update(double nowSeconds);
    void StartTest();
    // The service reached this host from outside (message 17 from the tester address on the manager's peer).
    void ReachedFromOutside();

    int32_t GetStatus() const { return m_Status; }
    int32_t GetTestKind() const { return m_TestKind; }

private:
    void Finish(int32_t status);
    void HandlePacket(const netkit::Packet& packet);

    int32_t m_Status = -1;
    int32_t m_TestKind;
    netkit::Peer* m_Peer;
    netkit::SystemAddress m_TesterAddress;
    double m_StartTime;
    uint16_t m_ListenPort;
};
