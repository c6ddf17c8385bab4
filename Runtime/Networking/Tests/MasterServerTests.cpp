// The master-server client against a scripted master server on the in-memory hub.
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using namespace netkit;

namespace
{
// Runs the master-server client against a peer that the tests play by hand. The fixture joins
// three ends on one in-memory hub: a game server, the client object under test and the bare peer
// `master`. Outgoing traffic is pumped until it reaches `master`, which notes the first byte of
// each packet, so a test counts messages by id. Incoming messages are built as raw bytes and
// handed straight to `ProcessPacket`, without crossing the hub. Time is this variable, which moves
// only when a test changes it.
double s_Now = 100.0;
double FakeClock()
{
    return s_Now;
}

class MasterServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is shared by all tests in the process and some advance it, so each one starts
        // again from 100.
        s_Now = 100.0;
        ASSERT_TRUE(master.Startup(8, 0, nullptr));
        server = std::make_unique<TestManager>(new HubPeer(hub));
        ASSERT_TRUE(server->manager->InitializeServer(4, 0, nullptr));
        msi = std::make_unique<MasterServerInterface>(*server->manager, new HubPeer(hub));
        msi->SetClock(&FakeClock);
        // The master peer has to be started before this, since its address is read here.
        msi->SetMasterServerAddress(master.GetInternalID());
    }
    void Pump()
    {
        // Several rounds, because one message may need more than one update before it arrives. The
        // master is drained last in each round, so it sees what both updates have just sent.
        for (int i = 0; i < 6; ++i)
        {
            server->manager->NetworkUpdate();
            msi->NetworkUpdate();
            while (Packet* p = master.Receive())
            {
                received.push_back(p->data[0]);
                // Holds the sender of the latest packet only; a test that checks it must do so
                // before other traffic arrives.
                from = p->systemAddress;
                master.DeallocatePacket(p);
            }
        }
    }
    int Count(uint8_t id) const { return static_cast<int>(std::count(received.begin(), received.end(), id)); }
    // The bytes are taken by value because the packet points into them without owning them; the
    // copy lives until `ProcessPacket` has returned. There must be at least one byte, the message
    // id.
    void Deliver(std::vector<uint8_t> bytes)
    {
        Packet packet;
        packet.systemAddress = master.GetInternalID();
        packet.data = bytes.data();
        packet.length = static_cast<uint32_t>(bytes.size());
        msi->ProcessPacket(packet);
    }
    static bool Logged(LogCapture& log, const std::string& text)
    {
        for (const CapturedLogEntry& e : log.Take())
            if (e.message == text)
                return true;
        return false;
    }
    Hub hub;
    HubPeer master{hub};
    std::unique_ptr<TestManager> server;
    // Declared after the server whose manager it was built on, so it is destroyed first. The hub
    // is declared before every peer and so outlives them.
    std::unique_ptr<MasterServerInterface> msi;
    std::vector<uint8_t> received;
    SystemAddress from;
};

HostCell Cell(int32_t type, double number, const std::string& text = "", std::vector<uint8_t> bytes = {})
{
    HostCell cell;
    cell.type = type;
    cell.empty = false;
    cell.number = number;
    cell.text = text;
    cell.bytes = std::move(bytes);
    return cell;
}

HostRow Row(double port, std::vector<uint8_t> ips)
{
    // Four numeric zeros fill columns 0 to 3; the nine cells pushed after them give a row of 13.
    // Cells are found by position, so their order matters.
    HostRow row(4, Cell(kHostCellNumeric, 0));
    row.push_back(Cell(kHostCellNumeric, 0));                        // 4 NAT
    row.push_back(Cell(kHostCellString, 0, "Hexes"));                // 5 game name
    row.push_back(Cell(kHostCellNumeric, 2));                        // 6 players
    row.push_back(Cell(kHostCellNumeric, 8));                        // 7 limit
    row.push_back(Cell(kHostCellNumeric, 0));                        // 8 password
    row.push_back(Cell(kHostCellBytes, 0, "", std::move(ips)));      // 9 addresses
    row.push_back(Cell(kHostCellNumeric, port));                     // 10 port
    row.push_back(Cell(kHostCellString, 0, "comment"));              // 11
    row.push_back(Cell(kHostCellString, 0, "1234"));                 // 12 guid text
    return row;
}

std::vector<uint8_t> Ip(const char* text, size_t size = 16)
{
    std::vector<uint8_t> slot(size, 0);
    memcpy(slot.data(), text, strlen(text));
    return slot;
}
}  // namespace

TEST_F(MasterServerTest, ARegistrationIsSentOnceAndAnUnchangedHostSendsNoUpdate)
{
    msi->RegisterHost("velmo-hexes", "Hexes", "first");
    Pump();
    EXPECT_EQ(1, Count(76));
    EXPECT_EQ(server->manager->GetPeer().GetInternalID(), from) << "over the game server's own peer";
    EXPECT_TRUE(msi->IsRegistered());
    s_Now += 1.0;
    msi->RegisterHost("velmo-hexes", "Hexes", "again");
    Pump();
    EXPECT_EQ(1, Count(76));
    msi->SendHostUpdate();
    Pump();
    EXPECT_EQ(1, Count(76)) << "nothing changed";
    // The clock goes from 101 to 112 before the next update, to give the periodic update its turn.
    s_Now += 11.0;
    Pump();
    EXPECT_EQ(1, Count(76)) << "the periodic update sends only a change";
    msi->UnregisterHost();
    Pump();
    EXPECT_EQ(1, Count(77));
}

// A server linked to its facilitator has the NAT plugin attached: its row's NAT cell says so, and an unchanged host
// still sends no update.
TEST_F(MasterServerTest, AServerWithTheNatPluginRegistersANatAssistedGame)
{
    server->manager->SetFacilitatorAddress(SystemAddress::FromHostPort(0x0100007F, 9));
    ASSERT_TRUE(server->manager->ConnectToFacilitator());
    ASSERT_TRUE(server->manager->IsNATPluginAttached());
    // The line looked for below is informational. The level belongs to the whole process, so it is
    // put back to 0 before any expectation runs.
    SetNetworkDebugLevel(2);
    LogCapture log;
    msi->RegisterHost("velmo-hexes", "Hexes", "nat");
    Pump();
    SetNetworkDebugLevel(0);
    bool nat = false;
    // Matches the start of the message only, as the text after it depends on the registration.
    for (const CapturedLogEntry& e : log.Take())
        nat |= e.message.rfind("Sent host registration to master server, registering a NAT assisted game as", 0) == 0;
    EXPECT_TRUE(nat);
    EXPECT_EQ(1, Count(76));
    msi->SendHostUpdate();
    Pump();
    EXPECT_EQ(1, Count(76)) << "nothing changed";
}

TEST_F(MasterServerTest, RegistrationsAreRefusedWithTheirEvents)
{
    msi->RegisterHost("", "Hexes", "");
    msi->RegisterHost("type", "", "");
    // Both events are there before any pump: a refusal is reported within the call itself, 0 for
    // the empty type and 1 for the empty game name.
    EXPECT_TRUE(server->Got("OnMasterServerEvent", 0));
    EXPECT_TRUE(server->Got("OnMasterServerEvent", 1));
    Pump();
    EXPECT_EQ(0, Count(76));
}

TEST_F(MasterServerTest, TheHostListSkipsMalformedRowsAndKeepsNoAddressesOfABadIpCell)
{
    std::vector<uint8_t> two = Ip("10.0.0.1");
    const std::vector<uint8_t> second = Ip("10.0.0.2");
    two.insert(two.end(), second.begin(), second.end());
    BitStream table;
    // Row one holds two slots, 32 bytes, and gives two addresses. Row two has port 0 and is
    // dropped. Row three has a 20-byte cell, which is no multiple of 16, so the host stays but
    // without addresses. Two hosts remain, and the one with port 47001 is at index 1.
    WriteHostTable(table, {Row(47000, two), Row(0, Ip("10.0.0.3")), Row(47001, Ip("10.0.0.4", 20))});
    LogCapture log;
    std::vector<uint8_t> bytes(table.GetData(), table.GetData() + table.GetNumberOfBytesUsed());
    Deliver(bytes);
    ASSERT_EQ(2u, msi->GetHostList().size());
    EXPECT_EQ((std::vector<std::string>{"10.0.0.1", "10.0.0.2"}), msi->GetHostList()[0].ip);
    EXPECT_EQ("Hexes", msi->GetHostList()[0].gameName);
    EXPECT_TRUE(msi->GetHostList()[1].ip.empty());
    EXPECT_EQ(47001, msi->GetHostList()[1].port);
    const auto entries = log.Take();
    auto has = [&entries](const std::string& text) {
        return std::any_of(entries.begin(), entries.end(), [&](const CapturedLogEntry& e) { return e.message == text; });
    };
    EXPECT_TRUE(has("Received malformed data in the host list from the master server\n"));
    EXPECT_TRUE(has("Malformed data inside IP information packet. Size was 20.000000"));
    // A bad row does not spoil the list: the event for a received list still comes.
    EXPECT_TRUE(server->Got("OnMasterServerEvent", 4));
}

TEST_F(MasterServerTest, TextMessagesAreCappedAtTheBytesLeftAndEmptyOnesPrintNothing)
{
    LogCapture log;
    Deliver({202, 0, 0, 0, 0});
    // The length field claims 0xFFFFFFFF bytes but two follow, so the text is "hi".
    Deliver({202, 0xFF, 0xFF, 0xFF, 0xFF, 'h', 'i'});
    // The identifier is read high byte first: 0, 0, 0, 7 is 7.
    Deliver({200, 0, 0, 0, 7});
    std::vector<std::string> messages;
    for (const CapturedLogEntry& e : log.Take())
        messages.push_back(e.message);
    EXPECT_EQ((std::vector<std::string>{"Message from master server: hi"}), messages);
    EXPECT_EQ(7, msi->GetHostIdentifier());
    EXPECT_TRUE(server->Got("OnMasterServerEvent", 3));
}

TEST_F(MasterServerTest, RandomCutAndFlippedMasterServerMessagesLeaveNoHarm)
{
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 random(99);
    BitStream table;
    WriteHostTable(table, {Row(47000, Ip("10.0.0.1"))});
    const std::vector<uint8_t> good(table.GetData(), table.GetData() + table.GetNumberOfBytesUsed());
    const uint8_t ids[] = {14, 15, 16, 19, 20, 22, 78, 79, 80, 200, 201, 202, 9};
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> bytes;
        // `sizeof` serves as the element count because the elements are single bytes.
        const uint8_t id = ids[random() % sizeof(ids)];
        if (id == 78)
            bytes = good;
        else
        {
            bytes.resize(1 + random() % 24);
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            bytes[0] = id;
        }
        // Even rounds are cut to between 1 and the full length, never to nothing, so the id byte
        // remains. The cut comes before the bit flip, which then lands in a byte that is really
        // delivered.
        if (round % 2 == 0)
            bytes.resize(1 + random() % bytes.size());
        if (round % 3 == 0)
            bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        Deliver(bytes);
    }
    // The intact table has a single row, so more entries would mean that lists pile up from one
    // message to the next.
    EXPECT_LE(msi->GetHostList().size(), 1u);
}

TEST_F(MasterServerTest, ARedirectMovesTheRegistrationToTheNewMasterServer)
{
    msi->RegisterHost("velmo-hexes", "Hexes", "first");
    Pump();
    ASSERT_EQ(1, Count(76));
    HubPeer second(hub);
    ASSERT_TRUE(second.Startup(8, 0, nullptr));
    const SystemAddress moved = second.GetInternalID();
    // Addresses travel with their IPv4 bits inverted, in memory order, followed by the port with
    // its high byte first.
    const uint32_t inverted = ~moved.binaryAddress;
    std::vector<uint8_t> redirect = {201};
    for (int i = 0; i < 4; ++i)
        redirect.push_back(reinterpret_cast<const uint8_t*>(&inverted)[i]);
    redirect.push_back(static_cast<uint8_t>(moved.port >> 8));
    redirect.push_back(static_cast<uint8_t>(moved.port));
    for (int i = 0; i < 4; ++i)
        redirect.push_back(0xFF);  // facilitator 0.0.0.0
    // 0xC3 and 0x55 are the facilitator's port: 195 * 256 + 85 = 50005, checked at the end.
    redirect.push_back(0xC3);
    redirect.push_back(0x55);
    Deliver(redirect);
    EXPECT_EQ(moved, msi->GetMasterServerAddress());
    int rows = 0;
    // Only the game server is updated here: the registration goes out over its peer, so the new
    // master hears it without the client object being pumped.
    for (int i = 0; i < 6; ++i)
    {
        server->manager->NetworkUpdate();
        while (Packet* p = second.Receive())
        {
            rows += p->data[0] == 76 ? 1 : 0;
            second.DeallocatePacket(p);
        }
    }
    // One row arrives although `RegisterHost` was not called again: the redirect itself registers
    // the host anew.
    EXPECT_EQ(1, rows);
    EXPECT_EQ(50005, server->manager->GetFacilitatorAddress().port);
}
