/*
 * Checks address and GUID text in both directions, and starts refused parses from known values so
 * that an unwanted write would show.
 */
#include <gtest/gtest.h>
#include "Platform/NetKit/SystemAddress.h"

using netkit::NetGUID;
using netkit::SystemAddress;

TEST(SystemAddressTest, TextRoundTripsWithAndWithoutPort)
{
    SystemAddress address;
    ASSERT_TRUE(address.FromString("127.0.0.1:45000"));
    EXPECT_EQ(45000, address.port);
    EXPECT_EQ("127.0.0.1:45000", address.ToString());
    EXPECT_EQ("127.0.0.1", address.ToString(false));
    SystemAddress again;
    ASSERT_TRUE(again.FromString(address.ToString().c_str()));
    EXPECT_EQ(address, again);

    // Text without a port must leave the 7 in place.
    SystemAddress portKept = SystemAddress::FromHostPort(0, 7);
    ASSERT_TRUE(portKept.FromString("10.1.2.3"));
    EXPECT_EQ(7, portKept.port);
    EXPECT_EQ("10.1.2.3:7", portKept.ToString());
}

TEST(SystemAddressTest, UnreadableTextLeavesTheAddress)
{
    for (const char* text : {"", "127.0.0.1:", "127.0.0.1:70000", "127.0.0.1:12x", "1.2.3.4:-1"})
    {
        // Neither 5 nor 6 is a default, so a reset shows up as well as a partial write.
        SystemAddress address = SystemAddress::FromHostPort(5, 6);
        EXPECT_FALSE(address.FromString(text)) << text;
        EXPECT_EQ(SystemAddress::FromHostPort(5, 6), address) << text;
    }
}

TEST(NetGUIDTest, TextRoundTripsAndRefusesJunk)
{
    NetGUID guid;
    // The top bit is set, so a conversion through a signed 64-bit type would break the round trip.
    guid.g = 0xFEDCBA9876543210ull;
    NetGUID back;
    ASSERT_TRUE(back.FromString(guid.ToString().c_str()));
    EXPECT_EQ(guid, back);
    // The last text overflows 64 bits. None of these may disturb the value read before.
    for (const char* text : {"", "-1", "12a", "99999999999999999999999"})
        EXPECT_FALSE(back.FromString(text)) << text;
    EXPECT_EQ(guid, back);
}
