/*
 * Checks how view IDs travel and who owns them. The first tests write IDs to a bit stream at the
 * limits of the 16 and 32 bit forms, read them back whole and cut short, and compare their text.
 * The others hand out ID batches and look up owners, which depends on whether the allocator was
 * set up for the server or for a client.
 */
#include <gtest/gtest.h>
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Networking/ViewIDAllocator.h"

TEST(NetworkViewIDTest, CompressedFormsTakeTheirWidthsAndRoundTrip)
{
    struct Case
    {
        NetworkViewID id;
        uint32_t bits;
    };
    // The cases sit on both sides of each limit. In 16 bits a scene ID has 10 bits of number and 4
    // of prefix, so 1023 with 15 fits, while 1024 or prefix 16 needs 32. An allocated ID has 14
    // bits there, so 16383 is the last to fit.
    const Case cases[] = {
        {NetworkViewID::Scene(1023, 15), 16}, {NetworkViewID::Scene(1024, 15), 32},
        {NetworkViewID::Scene(5, 16), 32},    {NetworkViewID::Scene(16383, 32767), 32},
        {NetworkViewID::Allocated(16383), 16}, {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated(536870911), 32}, {NetworkViewID(), 16},
    };
    for (const Case& c : cases)
    {
        netkit::BitStream stream;
        stream.Write1();  // off the byte boundary on purpose
        ASSERT_TRUE(NetworkViewID::Write(c.id, stream));
        EXPECT_EQ(c.bits + 1, stream.GetNumberOfBitsUsed()) << c.id.ToString().c_str();
        bool bit = false;
        stream.ReadBit(bit);
        // Starts as a different ID, so a read that stored nothing would show.
        NetworkViewID back = NetworkViewID::Scene(9, 9);
        ASSERT_TRUE(NetworkViewID::Read(back, stream));
        EXPECT_EQ(c.id, back) << c.id.ToString().c_str();
    }
}

TEST(NetworkViewIDTest, UnwritableIdsWriteNothingAndShortReadsGiveZero)
{
    // Each is one past a limit of the 32 bit form: 2^14 for a scene number, 2^15 for a prefix,
    // 2^29 for an allocated number.
    for (const NetworkViewID& id : {NetworkViewID::Scene(16384, 0), NetworkViewID::Scene(1, 32768),
                                    NetworkViewID::Allocated(536870912)})
    {
        netkit::BitStream stream;
        EXPECT_FALSE(NetworkViewID::Write(id, stream));
        EXPECT_EQ(0u, stream.GetNumberOfBitsUsed());
    }
    netkit::BitStream full;
    NetworkViewID::Write(NetworkViewID::Allocated(20000), full);
    // 20000 is above 16383 and takes 32 bits, so all four lengths are short, even 16, where the
    // short form would be complete.
    for (uint32_t bits : {0u, 15u, 16u, 31u})
    {
        netkit::BitStream cut;
        cut.WriteBits(full.GetData(), bits);
        NetworkViewID back = NetworkViewID::Allocated(3);
        EXPECT_FALSE(NetworkViewID::Read(back, cut)) << bits;
        EXPECT_TRUE(back.IsZero());
    }
}

TEST(NetworkViewIDTest, TextNamesTheKind)
{
    EXPECT_STREQ("SceneID: 7 Level Prefix: 2", NetworkViewID::Scene(7, 2).ToString().c_str());
    EXPECT_STREQ("AllocatedID: 51", NetworkViewID::Allocated(51).ToString().c_str());
}

TEST(ViewIDAllocatorTest, OwnersOnServerAndClient)
{
    ViewIDAllocator server;
    server.Init(50, 100, 0, 0);
    // Batches of 50 are numbered from 0: batch 0 holds IDs 0 to 49 for player 0, batch 1 holds 50
    // to 99 for player 3. ID 100 falls in batch 2, which nobody has, hence -1.
    EXPECT_EQ(0, server.AllocateBatch(0));
    EXPECT_EQ(1, server.AllocateBatch(3));
    EXPECT_EQ(3, server.FindViewOwner(NetworkViewID::Allocated(99)));
    EXPECT_EQ(0, server.FindViewOwner(NetworkViewID::Allocated(49)));
    EXPECT_EQ(-1, server.FindViewOwner(NetworkViewID::Allocated(100)));
    EXPECT_EQ(0, server.FindViewOwner(NetworkViewID::Scene(100, 1)));

    ViewIDAllocator client;
    client.Init(50, 100, 0, 4);
    // Batch 2 gives player 4 the IDs 100 to 149. Outside its own batches a client names 0 as the
    // owner, not -1; taking ID 100 leaves 49 free.
    client.AddBatch(2);
    EXPECT_EQ(4, client.FindViewOwner(NetworkViewID::Allocated(120)));
    EXPECT_EQ(0, client.FindViewOwner(NetworkViewID::Allocated(20)));
    EXPECT_EQ(100u, client.AllocateViewID());
    EXPECT_EQ(49, client.FreeIdCount());
}

TEST(ViewIDAllocatorTest, BatchSizeAndMinimumStayAtLeastOne)
{
    ViewIDAllocator allocator;
    allocator.Init(0, -5, 0, 0);
    EXPECT_EQ(1, allocator.GetBatchSize());
    EXPECT_EQ(1, allocator.GetMinimumFreeIds());
    EXPECT_EQ(-1, allocator.FindViewOwner(NetworkViewID::Allocated(7)));
}
