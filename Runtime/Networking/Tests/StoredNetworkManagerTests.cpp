// The networking's stored game managers: their settings through the object model's transfers, the prefab tables
// and the slot update that steps an attached manager.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Networking/StoredNetworkManagers.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

namespace
{
// Owns the objects the tests make: Make registers each one and notes it in the list, and TearDown
// deletes them all, so a test must not delete one itself.
class StoredNetworkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsurePlayerTypesRegistered(); }
    void TearDown() override
    {
        // The slot is emptied first, or it would point at a deleted manager while the objects go.
        SetGameManagerInSlot(kNetworkManagerSlot, nullptr);
        for (Object* object : made)
            DeleteObjectNow(object);
    }
    template<class T>
    T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        made.push_back(object);
        return *object;
    }
    std::vector<Object*> made;
};
}  // namespace

// The type records carry the names without the Stored prefix of the C++ classes, together with
// fixed class IDs. Renaming a C++ class must leave both as they are.
TEST_F(StoredNetworkManagerTest, TheRecordsKeepTheirNamesAndTheDefaultsAreThoseOfAReset)
{
    EXPECT_STREQ(StoredNetworkManager::GetTypeRecordStatic()->className, "NetworkManager");
    EXPECT_EQ(StoredNetworkManager::GetTypeRecordStatic()->classID, 149);
    EXPECT_STREQ(StoredMasterServerInterface::GetTypeRecordStatic()->className, "MasterServerInterface");
    EXPECT_EQ(StoredMasterServerInterface::GetTypeRecordStatic()->classID, 155);
    StoredNetworkManager& manager = Make<StoredNetworkManager>();
    EXPECT_EQ(manager.GetDebugLevel(), 0);
    EXPECT_EQ(manager.GetSendrate(), 15.0f);
    EXPECT_EQ(manager.GetPrefabCount(), 0u);
}

// Four adds leave three GUIDs, since the repeated low is dropped. Prefab 30 leads back to low both
// in the order of adding and in GUID order, where first word 1 comes before 9, so the reverse
// entry survives the round trip.
TEST_F(StoredNetworkManagerTest, PrefabsRoundTripInGuidOrderAndARepeatedGuidOrPrefabKeepsItsFirst)
{
    StoredNetworkManager& original = Make<StoredNetworkManager>();
    const GUID high(0x80000000u, 0, 0, 0);  // above every smaller word compared unsigned
    const GUID low(1, 2, 3, 4);
    original.AddPrefab(high, 40);
    original.AddPrefab(low, 30);
    original.AddPrefab(low, 50);            // a repeated GUID: the first prefab stays
    original.AddPrefab(GUID(9, 9, 9, 9), 30);  // a repeated prefab: its first GUID stays the reverse entry
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(original, bytes));

    StoredNetworkManager& read = Make<StoredNetworkManager>();
    ASSERT_TRUE(ReadObjectBytes(read, bytes));
    EXPECT_EQ(read.GetPrefabCount(), 3u);
    EXPECT_EQ(read.FindPrefab(low), 30);
    EXPECT_EQ(read.FindPrefab(high), 40);
    // Zero is the answer for a GUID that is not listed.
    EXPECT_EQ(read.FindPrefab(GUID(5, 5, 5, 5)), 0);
    GUID found;
    ASSERT_TRUE(read.FindAsset(30, found));
    EXPECT_EQ(found, low);
    EXPECT_FALSE(read.FindAsset(77, found));
}

TEST_F(StoredNetworkManagerTest, CutAndFlippedStoredSettingsFailOrReadWithoutACrash)
{
    StoredNetworkManager& original = Make<StoredNetworkManager>();
    original.AddPrefab(GUID(1, 2, 3, 4), 30);
    original.AddPrefab(GUID(5, 6, 7, 8), 31);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(original, bytes));
    // The cuts run from an empty stream to one that lacks only its last byte. Each is read into a
    // new object, so no result depends on an earlier failed read.
    for (size_t cut : {size_t(0), size_t(3), size_t(8), size_t(11), bytes.size() - 1})
    {
        dynamic_array<uint8_t> truncated(bytes);
        truncated.resize_uninitialized(cut);
        StoredNetworkManager& read = Make<StoredNetworkManager>();
        // The reader reports the corrupted stream in the log.
        EXPECT_FALSE(ReadObjectBytes(read, truncated)) << "cut at " << cut;
    }
    // A fixed seed makes the 300 flips the same on every run, so a failing round can be repeated.
    uint32_t seed = 99;
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<uint8_t> flipped(bytes);
        seed = seed * 1664525u + 1013904223u;
        // The copy is new in each round, so exactly one bit differs from the stored bytes. The
        // seed's bits from 8 up pick the byte, bits 4 to 6 the bit within it: the first round's
        // seed, 1178692198, flips bit 6, mask 0x40.
        flipped[(seed >> 8) % flipped.size()] ^= static_cast<uint8_t>(1u << ((seed >> 4) % 8));
        StoredNetworkManager& read = Make<StoredNetworkManager>();
        if (ReadObjectBytes(read, flipped))
        {
            // Damaged settings that still read may hold fewer entries, but not more than the two
            // written. The entries themselves are not compared, as the flip may have changed them.
            EXPECT_LE(read.GetPrefabCount(), 2u);
        }
    }
}

TEST_F(StoredNetworkManagerTest, TheSlotUpdateStepsTheAttachedManagerWithTheStoredSendRate)
{
    StoredNetworkManager& stored = Make<StoredNetworkManager>();
    TestManager server(netkit::CreatePeer());
    // A rate far from the stored 15 makes it visible that Attach overwrites it.
    server.manager->SetSendrate(500.0f);
    stored.Attach(server.manager.get());
    EXPECT_EQ(server.manager->GetSendrate(), 15.0f) << "an attached manager takes the stored send rate";
    // Port 0 lets the system pick a free port, so the client has to ask the server's peer for the
    // real one.
    ASSERT_TRUE(server.manager->InitializeServer(4, 0, "127.0.0.1"));
    SetGameManagerInSlot(kNetworkManagerSlot, &stored);

    TestManager client(netkit::CreatePeer());
    ASSERT_EQ(0, client.manager->Connect("127.0.0.1", server.manager->GetPeer().GetInternalID().port, ""));
    const uint64_t until = netkit::Peer::GetTimeMs() + 3000;
    // Ends at the first connection or after three seconds. The client is stepped directly, while
    // the server gets no NetworkUpdate call from the test.
    while (netkit::Peer::GetTimeMs() < until && server.Count("OnPlayerConnected") == 0)
    {
        UpdateNetworkManagerInSlot(kNetworkManagerSlot);
        UpdateNetworkManagerInSlot(kMasterServerInterfaceSlot);  // nothing loaded there: nothing happens
        client.manager->NetworkUpdate();
        netkit::Peer::Sleep(1);
    }
    EXPECT_EQ(server.Count("OnPlayerConnected"), 1) << "only the slot update steps the server";
    // The server is a local and goes before TearDown deletes the stored manager, so the raw
    // pointer is taken back here. The update that follows covers a filled slot with nothing
    // attached.
    stored.Attach(nullptr);
    UpdateNetworkManagerInSlot(kNetworkManagerSlot);
}
