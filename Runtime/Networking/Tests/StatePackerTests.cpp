/*
 * Checks delta packing of network state: a value other than a bool is written only when it differs
 * from the one recorded in the previous state, and otherwise costs a clear bit. Pack drives
 * writers and readers alike, so both visit the fields in the same order. The state one packer
 * records is handed to the next as its history, which is how the tests chain packings.
 */
#include <gtest/gtest.h>
#include "Runtime/Networking/StatePacker.h"

namespace
{
struct Values
{
    float f = 0;
    float v[3] = {};
    int32_t i = 0;
    bool b = false;
    uint8_t u = 0;
    NetworkViewID id;
    uint8_t bytes[3] = {};
};

// The packer's reading flag decides whether this sends the values or fills them in. Changing the
// order here moves the bit positions expected below.
void Pack(StatePacker& packer, Values& values)
{
    packer.Serialize(values.f, 0.01f);
    packer.Serialize(values.v, 1e-5f);
    packer.Serialize(values.i);
    packer.Serialize(values.b);
    packer.Serialize(values.u);
    packer.Serialize(values.id);
    packer.Serialize(values.bytes, 3);
}

Values Sample()
{
    Values values;
    values.f = 1.5f;
    values.v[0] = 2;
    values.v[2] = -3;
    values.i = -7;
    values.b = true;
    values.u = 200;
    values.id = NetworkViewID::Allocated(60);
    values.bytes[1] = 9;
    return values;
}
}  // namespace

TEST(StatePackerTest, PackingTwiceAgainstTheFirstStateWritesZeroBitsOnly)
{
    Values values = Sample();
    netkit::BitStream first;
    dynamic_array<uint8_t> firstState;
    // A null history counts as zeros, so the non-zero samples go out as changes. The state
    // recorded here becomes the history of the next packer.
    StatePacker writer(first, &firstState, nullptr, 0, false);
    Pack(writer, values);
    EXPECT_TRUE(writer.HasChanged());

    netkit::BitStream second;
    dynamic_array<uint8_t> secondState;
    StatePacker again(second, &secondState, firstState.data(), firstState.size(), false);
    Pack(again, values);
    EXPECT_FALSE(again.HasChanged());
    // One change bit per value (vector: three), the bool's own bit.
    EXPECT_EQ(9u, second.GetNumberOfBitsUsed());
    // Bits fill a byte from the top: f takes one, v three and i one, so b is at 0x80 >> 5 = 0x04.
    for (uint32_t i = 0; i < second.GetNumberOfBytesUsed(); ++i)
        EXPECT_EQ(i == 0 ? 0x04 : 0, second.GetData()[i]) << "only the bool (sixth bit) is set";
    ASSERT_EQ(firstState.size(), secondState.size());
    EXPECT_EQ(0, memcmp(firstState.data(), secondState.data(), firstState.size()));

    // Reading both against the same history gives the values back.
    dynamic_array<uint8_t> readState;
    StatePacker reader(first, &readState, nullptr, 0, true);
    Values back;
    Pack(reader, back);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(values.f, back.f);
    EXPECT_EQ(values.i, back.i);
    EXPECT_EQ(values.id, back.id);
    EXPECT_EQ(9, back.bytes[1]);
    dynamic_array<uint8_t> readAgain;
    // The second stream carries no numbers, so v[2] = -3 and u = 200 can only come out of
    // readState.
    StatePacker reader2(second, &readAgain, readState.data(), readState.size(), true);
    Values back2;
    Pack(reader2, back2);
    EXPECT_TRUE(reader2.IsOk());
    EXPECT_EQ(values.v[2], back2.v[2]);
    EXPECT_EQ(values.u, back2.u);
}

TEST(StatePackerTest, AFloatMovedByExactlyItsPrecisionIsUnchangedAndDriftIsSentOnce)
{
    netkit::BitStream stream;
    dynamic_array<uint8_t> state;
    float value = 0.5f;
    StatePacker first(stream, &state, nullptr, 0, false);
    first.Serialize(value, 0.5f);  // |0.5 - 0| is the precision: unchanged
    EXPECT_FALSE(first.HasChanged());
    EXPECT_EQ(1u, stream.GetNumberOfBitsUsed());
    float recorded = 1;
    memcpy(&recorded, state.data(), 4);
    EXPECT_EQ(0.0f, recorded);

    netkit::BitStream more;
    dynamic_array<uint8_t> next;
    // The record is still 0, not the unsent 0.5, so the change is 0.75 and exceeds the precision.
    // Measured from 0.5 it would be 0.25, and a slow drift would never be sent.
    float drifted = 0.75f;
    StatePacker second(more, &next, state.data(), state.size(), false);
    second.Serialize(drifted, 0.5f);
    EXPECT_TRUE(second.HasChanged());
}

TEST(StatePackerTest, AShortReadKeepsThePreviousValueAndClearsOk)
{
    Values values = Sample();
    netkit::BitStream full;
    dynamic_array<uint8_t> state;
    StatePacker writer(full, &state, nullptr, 0, false);
    Pack(writer, values);
    for (uint32_t bits = 0; bits < full.GetNumberOfBitsUsed(); bits += 3)
    {
        netkit::BitStream cut;
        // Rounding down to whole bytes leaves the cut shorter than the full stream: bits = 3
        // copies nothing, bits = 9 copies 8.
        cut.WriteBits(full.GetData(), bits - bits % 8);
        dynamic_array<uint8_t> scratch;
        StatePacker reader(cut, &scratch, state.data(), state.size(), true);
        Values back = Sample();
        back.i = 12345;
        Pack(reader, back);
        EXPECT_FALSE(reader.IsOk()) << bits;
        // The id is the same in the stream, the history and the sample, so it must hold wherever
        // the cut falls.
        EXPECT_EQ(values.id, back.id) << bits;
    }
    netkit::BitStream empty;
    // Without a history a failed read must leave the caller's own value alone.
    StatePacker plain(empty, true);
    int32_t kept = 5;
    plain.Serialize(kept);
    EXPECT_FALSE(plain.IsOk());
    EXPECT_EQ(5, kept);
}
