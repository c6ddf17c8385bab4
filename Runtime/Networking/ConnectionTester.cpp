/*
 * Runs one connection test against a remote tester over a peer of its own. The owner polls Update,
 * which pumps the peer's packets into HandlePacket; an accepted connection starts the test, and a
 * report, a reply or a connection failure ends it. The test kind doubles as the running flag:
 * above zero while the test is on, zero once it is over, after which Update just returns the last
 * status.
 */
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/NetworkLog.h"

using namespace netkit;

namespace
{
const uint8_t kNatTypeReport = 108;
const uint8_t kTestRequest = 253;
const uint8_t kTestReply = 254;
const double kTimeoutSeconds = 60.0;
}  // namespace

ConnectionTester::ConnectionTester(Peer* peer, const SystemAddress& testerAddress, int32_t testKind,
                                   double startSeconds, uint16_t listenPort)
    : m_TestKind(testKind), m_Peer(peer), m_TesterAddress(testerAddress), m_StartTime(startSeconds),
      m_ListenPort(listenPort)
{
}

ConnectionTester::~ConnectionTester()
{
    // The peer given to the constructor is owned here, so the caller must not destroy it.
    DestroyPeer(m_Peer);
}

void ConnectionTester::Finish(int32_t status)
{
    m_Status = status;
    // Zeroing the kind stops the loop in Update and also keeps the timeout from overwriting the
    // result.
    m_TestKind = 0;
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
}

void ConnectionTester::ReachedFromOutside()
{
    Finish(2);
}

void ConnectionTester::StartTest()
{
    // Kind 1 sends nothing and waits for the report; other kinds send a request holding the id
    // byte and the listen port widened to 32 bits.
    if (m_TestKind == 1)
    {
        // The kit of this build has no NAT type detection; the test service's report (108) still decides.
        NetworkInfo("Starting NAT connection test.");
        return;
    }
    BitStream request;
    request.Write(kTestRequest);
    request.Write(static_cast<uint32_t>(m_ListenPort));
    m_Peer->Send(request, HIGH_PRIORITY, RELIABLE, 0, m_TesterAddress, false);
    NetworkInfo("Connection Tester requesting test on external IP and port %d", m_ListenPort);
}

int32_t ConnectionTester::Update(double nowSeconds)
{
    // Tested before packets are read, so a reply still queued after the limit no longer counts. A
    // test started at 100 times out once the clock passes 160.
    if (m_TestKind > 0 && nowSeconds - m_StartTime > kTimeoutSeconds)
    {
        NetworkAlwaysLog("Timeout during connection test");
        m_Status = -2;
        m_TestKind = 0;
        return -2;
    }
    // Both conditions are tested again after each packet, since handling one may end the test and
    // shut the peer down.
    while (m_Peer->IsActive() && m_TestKind > 0)
    {
        Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        HandlePacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
    return m_Status;
}

void ConnectionTester::HandlePacket(const Packet& packet)
{
    const std::string sender = packet.systemAddress.ToString();
    switch (packet.data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED: StartTest(); return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkInfo("Failed to connect to connection tester at %s", sender.c_str());
        Finish(-2);
        return;
    case ID_ALREADY_CONNECTED:
        NetworkInfo("Already connected to connection tester, attempting to trigger new test.");
        StartTest();
        return;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        NetworkError("The connection tester is not accepting new connections, test finished.");
        Finish(-2);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo("Disconnected from connection tester.");
        Finish(-2);
        return;
    case ID_CONNECTION_LOST:
        NetworkError("Lost connection to connection tester.");
        Finish(-2);
        return;
    case ID_CONNECTION_BANNED:
        NetworkInfo("The connection tester has banned this connection.");
        Finish(-2);
        return;
    case kNatTypeReport:
    {
        // Indexed by the reported type: type 3 gives status 5, type 4 gives 6.
        static const int32_t kStatusOfNatType[] = {2, 7, 8, 5, 6};
        // A report without a second byte becomes -1, which fails the range check and ends the test
        // with -2.
        const int type = packet.length > 1 ? packet.data[1] : -1;
        if (type >= 0 && type <= 4)
            Finish(kStatusOfNatType[type]);
        else
        {
            NetworkError("Connection Tester returned invalid NAT type.");
            Finish(-2);
        }
        return;
    }
    case kTestReply: Finish(3); return;
    // An unknown message is only logged; the test goes on until a result or the timeout.
    default:
        NetworkInfo("Received invalid message type %d from connection tester at %s", packet.data[0], sender.c_str());
        return;
    }
}
