// The connection tester against a scripted test service on the in-memory hub.
#include <gtest/gtest.h>
#include "Platform/NetKit/HubPeer.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/ConnectionTester.h"

using namespace netkit;

namespace
{
// Plays the test service: a peer on the same hub that records what the tester sends and can answer
// it.
struct Service
{
    explicit Service(Hub& hub) : peer(hub) { peer.Startup(4, 0, nullptr); }
    // Takes what arrived; the address of the last sender and the first byte of each message.
    std::vector<uint8_t> Drain()
    {
        std::vector<uint8_t> ids;
        while (Packet* p = peer.Receive())
        {
            ids.push_back(p->data[0]);
            // The port follows the id byte, high byte first: 4321 is 0x10E1 and arrives as 0, 0,
            // 0x10, 0xE1. The length check keeps a shorter message from being read past its end.
            if (p->data[0] == 253 && p->length >= 5)
                requestedPort = static_cast<uint32_t>(p->data[1]) << 24 | p->data[2] << 16 | p->data[3] << 8 | p->data[4];
            // Answer sends to this address, so a drain must have received something before the
            // first answer.
            client = p->systemAddress;
            peer.DeallocatePacket(p);
        }
        return ids;
    }
    HubPeer peer;
    SystemAddress client;
    uint32_t requestedPort = 0;
};

// Brings a tester up to the point where its test has started and the service knows its address.
struct TesterRun
{
    explicit TesterRun(Hub& hub) : service(hub)
    {
        Peer* own = new HubPeer(hub);
        own->Startup(1, 0, nullptr);
        own->Connect("127.0.0.1", service.peer.GetInternalID().port, nullptr, 0, 12, 500);
        tester = std::make_unique<ConnectionTester>(own, service.peer.GetInternalID(), 2, 0.0, 4321);
        // Connecting and requesting the test take several exchanges, so tester and service
        // alternate four times. The clock stays at 1.0, so no time passes towards a timeout.
        for (int i = 0; i < 4; ++i)
        {
            tester->Update(1.0);
            service.Drain();
        }
    }
    void Answer(std::vector<uint8_t> message)
    {
        service.peer.Send(message.data(), static_cast<uint32_t>(message.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                          service.client, false);
    }
    Service service;
    std::unique_ptr<ConnectionTester> tester;
};
}  // namespace

TEST(ConnectionTesterTest, TheServicesAnswersSetTheStatus)
{
    struct Case
    {
        std::vector<uint8_t> answer;
        int32_t status;
        bool stopped;
        const char* log;
    };
    // 254 and the types 0 to 4 after 108 each give a final status. A type of 5 and a missing type
    // both end in -2 with the same message, while the unknown id 99 leaves the test running at -1.
    const Case cases[] = {
        {{254}, 3, true, nullptr},
        {{108, 0}, 2, true, nullptr},
        {{108, 1}, 7, true, nullptr},
        {{108, 2}, 8, true, nullptr},
        {{108, 3}, 5, true, nullptr},
        {{108, 4}, 6, true, nullptr},
        {{108, 5}, -2, true, "Connection Tester returned invalid NAT type."},
        {{108}, -2, true, "Connection Tester returned invalid NAT type."},
        {{99}, -1, false, nullptr},
        {{18}, -2, true, "The connection tester is not accepting new connections, test finished."},
    };
    for (const Case& c : cases)
    {
        // Each case needs its own hub and tester, because a stopped test takes no further answer.
        Hub hub;
        TesterRun run(hub);
        ASSERT_EQ(4321u, run.service.requestedPort) << "the test starts once the service accepts";
        // Capturing begins after the connection is up, so the entries come from handling the
        // answer.
        LogCapture log;
        run.Answer(c.answer);
        EXPECT_EQ(c.status, run.tester->Update(2.0)) << int(c.answer[0]);
        EXPECT_EQ(c.stopped, run.tester->GetTestKind() == 0) << int(c.answer[0]);
        if (c.log)
        {
            bool found = false;
            for (const CapturedLogEntry& e : log.Take())
                found |= e.message == c.log;
            EXPECT_TRUE(found) << c.log;
        }
    }
}

TEST(ConnectionTesterTest, AlreadyConnectedStartsTheTestAndSilenceTimesOutForGood)
{
    Hub hub;
    TesterRun run(hub);
    // The setup already recorded 4321, so the field is cleared; otherwise the check below would
    // pass without a new request.
    run.service.requestedPort = 0;
    run.Answer({16});
    run.tester->Update(3.0);
    run.service.Drain();
    EXPECT_EQ(4321u, run.service.requestedPort);
    // The two times enclose the timeout: at 60.0 the test is still undecided, at 61.5 it has ended
    // with -2.
    EXPECT_EQ(-1, run.tester->Update(60.0));
    EXPECT_EQ(-2, run.tester->Update(61.5));
    EXPECT_EQ(0, run.tester->GetTestKind());
    // This answer gives status 3 in a running test, so a result still at -2 shows that it was
    // ignored.
    run.Answer({254});
    EXPECT_EQ(-2, run.tester->Update(62.0)) << "a stopped test takes no answer";
}
