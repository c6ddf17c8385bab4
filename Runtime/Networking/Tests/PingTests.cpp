#include <gtest/gtest.h>
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

TEST(PingTest, TheChecksumIsRfc1071s)
{
    // The example of RFC 1071's section 3: words 0001 f203 f4f5 f6f7 sum to ddf2, complemented 220d.
    const uint8_t words[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    EXPECT_EQ(0x220d, InternetChecksum(words, sizeof(words)));
    uint8_t request[64];
    memset(request, 'X', sizeof(request));
    request[0] = 8;
    memset(request + 1, 0, 7);
    const uint16_t sum = InternetChecksum(request, sizeof(request));
    request[2] = static_cast<uint8_t>(sum >> 8);
    request[3] = static_cast<uint8_t>(sum);
    EXPECT_EQ(0, InternetChecksum(request, sizeof(request)));
}

namespace
{
netkit::Hub s_Hub;
}

// Loopback only. Without permission for ICMP datagram sockets the time stays -1 and the record is not done.
TEST(PingTest, QueuedPingsRunOneAfterTheOtherAndEachRecordIsReleasedOnce)
{
    TestManager m(new netkit::HubPeer(s_Hub));
    PingTime* first = m.manager->QueuePing("127.0.0.1");
    PingTime* second = m.manager->QueuePing("127.0.0.1");
    PingTime* empty = m.manager->QueuePing("");
    EXPECT_EQ(2, first->GetReferenceCount());
    const uint64_t until = netkit::Peer::GetTimeMs() + 5000;
    while (m.manager->GetQueuedPingCount() > 0 && netkit::Peer::GetTimeMs() < until)
    {
        m.manager->NetworkUpdate();
        netkit::Peer::Sleep(1);
    }
    while ((first->GetReferenceCount() > 1 || second->GetReferenceCount() > 1 || empty->GetReferenceCount() > 1) &&
           netkit::Peer::GetTimeMs() < until)
        netkit::Peer::Sleep(1);
    for (PingTime* ping : {first, second})
    {
        EXPECT_EQ(1, ping->GetReferenceCount()) << "the thread let go of it";
        if (ping->IsDone())
            EXPECT_GE(ping->GetTime(), 0);
        else
            EXPECT_EQ(-1, ping->GetTime());
    }
    EXPECT_FALSE(empty->IsDone());
    for (PingTime* ping : {first, second, empty})
        ping->ReleaseReference();

    // Pings still queued when the manager goes are released once, by the manager.
    auto other = std::make_unique<TestManager>(new netkit::HubPeer(s_Hub));
    PingTime* queued = other->manager->QueuePing("127.0.0.1");
    other.reset();
    EXPECT_EQ(1, queued->GetReferenceCount());
    queued->ReleaseReference();
}
