/*
 * Pins the byte layout of stream transfers by writing sample values to memory, comparing them with
 * hand-built streams and reading them back. StreamBytes builds the expected bytes without using
 * the writer, and its big-endian mode supplies input for the swapping reader. Other tests feed
 * oversized counts, cut streams and altered bytes, where a read has to fail or at least stay
 * within the size of its input. Reader and writer must be given matching flags, because the flags
 * decide which fields and which reference form the stream holds.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"
#include "Runtime/Foundation/Utilities/StreamedResource.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SampleTransferTypes.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// Little-endian stream builder for expected layouts.
struct StreamBytes
{
    std::vector<uint8_t> data;
    bool bigEndian = false;

    // Copies the host's bytes of the value and reverses them for big-endian, so the plain form is
    // little-endian only on a little-endian host. Put<int32_t>(3) gives 03 00 00 00, or 00 00 00
    // 03 when reversed; one-byte values stay as they are.
    template<class T>
    StreamBytes& Put(T value)
    {
        uint8_t raw[sizeof(T)];
        memcpy(raw, &value, sizeof(T));
        if (bigEndian)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(raw[i], raw[sizeof(T) - 1 - i]);
        data.insert(data.end(), raw, raw + sizeof(T));
        return *this;
    }
    // Stores the length without a terminator, then the characters, then zeros up to a multiple of
    // four. "abcde" takes 4 + 5 + 3 = 12 bytes.
    StreamBytes& Text(const char* text)
    {
        Put(static_cast<int32_t>(strlen(text)));
        data.insert(data.end(), text, text + strlen(text));
        return Align();
    }
    // Padding is measured from the start of the stream, not of the field, and adds nothing when
    // the size is already a multiple of four.
    StreamBytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    dynamic_array<uint8_t> Array() const
    {
        dynamic_array<uint8_t> out;
        out.resize_uninitialized(data.size());
        // The data pointer of an empty vector may be null, which memcpy must not be given even for
        // zero bytes.
        if (!data.empty())
            memcpy(out.data(), data.data(), data.size());
        return out;
    }
};

StreamBytes EncodeAllBasics(const AllBasics& v, bool bigEndian)
{
    StreamBytes b;
    b.bigEndian = bigEndian;
    // The order of the calls is the layout: values follow each other with no alignment, and f64
    // comes last, which the truncation test relies on.
    b.Put<uint8_t>(v.flag).Put(v.letter).Put(v.u8).Put(v.s8).Put(v.u16).Put(v.s16).Put(v.s32).Put(v.u32).Put(v.f32).Put(v.s64).Put(v.u64).Put(v.f64);
    return b;
}

// Hand-made stream of Mixed::Sample() in either byte order.
StreamBytes EncodeMixed(const Mixed& v, bool bigEndian)
{
    // Only the version, the name and the blob bytes are taken from v. The counts and other values
    // are literals, so a change to Mixed::Sample() has to be repeated here.
    StreamBytes b;
    b.bigEndian = bigEndian;
    b.Put(v.m_Version).Text(v.m_Name.c_str());
    // Three shorts take 6 bytes after the 4-byte count, so Align adds 2 before the next count.
    b.Put<int32_t>(3).Put<int16_t>(1).Put<int16_t>(-2).Put<int16_t>(300).Align();
    b.Put<int32_t>(4).Text("a").Text("").Text("tile-edge").Text("xyzzy");
    // The count is of pairs, not of floats: 2 elements with two floats each.
    b.Put<int32_t>(2).Put(1.0f).Put(2.0f).Put(-3.0f).Put(4.5f);
    b.Put<int32_t>(5);
    for (uint8_t x : v.m_Blob)
        b.Put(x);
    b.Align();
    // Without the file flag a reference is a 32-bit instance ID followed by a 64-bit zero, 12
    // bytes with no gap between them. The array after it holds two such references, the second one
    // null.
    b.Put<int32_t>(-12).Put<int64_t>(0);
    b.Put<int32_t>(2).Put<int32_t>(-14).Put<int64_t>(0).Put<int32_t>(0).Put<int64_t>(0);
    b.Put<uint32_t>(64).Put<uint32_t>(1024).Text("sharedassets0.resS");
    b.Put<uint8_t>(0x5A);
    return b;
}

// The integer behind the untyped block shows whether the padding was right: a wrong pad would
// shift it.
struct Blob
{
    dynamic_array<uint8_t> bytes;
    int32_t after = 0;
    static const char* GetTypeString() { return "Blob"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferTypelessField(transfer, "bytes", bytes);
        VELMO_TRANSFER(after);
    }
};

struct Named
{
    core::string name;
    static const char* GetTypeString() { return "Named"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { VELMO_TRANSFER(name); }
};

struct Holder
{
    StreamedResource resource;
    static const char* GetTypeString() { return "Holder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { VELMO_TRANSFER(resource); }
};

// Sizes are compared first so that the index stays valid for both sides. A failed ASSERT leaves
// only this helper, and the calling test goes on.
void ExpectBytes(const dynamic_array<uint8_t>& actual, const StreamBytes& expected)
{
    ASSERT_EQ(actual.size(), expected.data.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ(actual[i], expected.data[i]) << "byte " << i;
}
}

TEST(StreamTransfer, WritesEveryBasicTypeInPlatformOrderWithoutPadding)
{
    AllBasics value = AllBasics::Sample();
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(value, data));
    ExpectBytes(data, EncodeAllBasics(value, false));

    AllBasics read;
    EXPECT_TRUE(ReadFromMemory(read, data));
    EXPECT_TRUE(read == value);
}

TEST(StreamTransfer, SwappingReaderReadsBigEndianStreams)
{
    AllBasics value = AllBasics::Sample();
    dynamic_array<uint8_t> big = EncodeAllBasics(value, true).Array();
    AllBasics read;
    EXPECT_TRUE(ReadFromMemory(read, big, kTransferSwapEndianess));
    EXPECT_TRUE(read == value);

    Mixed mixed = Mixed::Sample();
    dynamic_array<uint8_t> bigMixed = EncodeMixed(mixed, true).Array();
    Mixed readMixed;
    EXPECT_TRUE(ReadFromMemory(readMixed, bigMixed, kTransferSwapEndianess));
    ExpectSameMixed(readMixed, mixed);
}

TEST(StreamTransfer, ArraysStringsTypelessDataAndReferencesHaveTheStoredLayout)
{
    Mixed value = Mixed::Sample();
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(value, data));
    ExpectBytes(data, EncodeMixed(value, false));

    Mixed read;
    EXPECT_TRUE(ReadFromMemory(read, data));
    ExpectSameMixed(read, value);
}

TEST(StreamTransfer, TypelessBlockPadsToFourWithZerosAndCanBeSkipped)
{
    Blob blob;
    for (uint8_t b : {1, 2, 3, 4, 5})
        blob.bytes.push_back(b);
    blob.after = 0x12345678;
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(blob, data));
    // 4 bytes of count, 5 of data, 3 of padding and 4 for the integer make 16.
    ASSERT_EQ(data.size(), 16u);
    // The OR is zero only if all three padding bytes are zero.
    EXPECT_EQ(data[9] | data[10] | data[11], 0);
    int32_t after;
    memcpy(&after, data.data() + 12, 4);  // 8 bytes after the block's count
    EXPECT_EQ(after, 0x12345678);

    MemoryCacheReader cache(data);
    StreamReadTransfer transfer;
    transfer.GetReader().Init(&cache, 0, data.size());
    int32_t count = 0;
    transfer.TransferTypelessSize("bytes", count, 0);
    EXPECT_EQ(count, 5);
    // A null destination moves past the bytes without storing them. The position has to include
    // the padding, 4 + 5 + 3 = 12, or the next value would be read from the wrong place.
    transfer.TransferTypelessBytes(nullptr, count);
    EXPECT_EQ(transfer.GetReader().GetPosition(), 12u);
    int32_t read = 0;
    transfer.TransferValue(read);
    EXPECT_EQ(read, 0x12345678);
}

TEST(StreamTransfer, EmptyStringIsFourBytes)
{
    Named named;
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(named, data));
    EXPECT_EQ(data.size(), 4u);
    named.name = "abcde";
    ASSERT_TRUE(WriteToMemory(named, data));
    EXPECT_EQ(data.size(), 12u);
}

namespace
{
struct Shorts
{
    dynamic_array<int16_t> values;
    dynamic_array<core::string> names;
    static const char* GetTypeString() { return "Shorts"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(values);
        VELMO_TRANSFER(names);
    }
};
}

TEST(StreamTransfer, CountsLargerThanTheBytesLeftAreReportedAndReadAsEmpty)
{
    struct Case
    {
        const char* what;
        int32_t shortCount;
        int32_t nameCount;
    };
    // The stream holds two shorts, then one name of 4 + 4 bytes (12 bytes after the first count).
    const Case cases[] = {{"negative", -1, 1}, {"huge", 0x7FFFFFFF, 1}, {"more shorts than bytes left", 9, 1}, {"names past the end", 2, 3}};
    // Nine shorts need 18 bytes where 16 follow the first count, and three names need at least 12
    // bytes for their lengths where 8 follow the second count.
    for (const Case& c : cases)
    {
        StreamBytes b;
        b.Put<int32_t>(c.shortCount).Put<int16_t>(1).Put<int16_t>(2).Put<int32_t>(c.nameCount).Text("abcd");
        dynamic_array<uint8_t> data = b.Array();
        Shorts read;
        LogCapture log;
        EXPECT_FALSE(ReadFromMemory(read, data)) << c.what;
        EXPECT_GE(log.Count(CorruptionMessage("MemoryStream")), 1u) << c.what;
        // These are upper bounds because the cases fail at different places: the last one has a
        // valid count of shorts and fails only at the names.
        EXPECT_LE(read.values.size(), 2u) << c.what;
        EXPECT_LE(read.names.size(), 1u) << c.what;
    }
}

// A count is accepted when it is not negative and count times element size fits into the bytes
// left: 3 * 4 fits into 12, 4 * 4 does not. Zero elements fit at any size, and elements of size 0
// fit even with no bytes left.
TEST(StreamTransfer, ArrayCountsAreBoundedByTheBytesLeftAtTheElementSize)
{
    struct Case
    {
        int32_t count;
        size_t elementBytes;
        size_t bytesAfterCount;
        bool accepted;
    };
    // Counts just inside and just past the bound, in and beyond the first locked block (1,000 bytes are more than
    // one block), element sizes whose product with a large count needs 64 bits, and elements too large for the
    // product form.
    const Case cases[] = {
        {3, 4, 12, true},           {4, 4, 12, false},         {6, 2, 12, true},       {13, 1, 12, false},
        {0, 64, 0, true},           {1, 64, 63, false},        {250, 4, 1000, true},   {251, 4, 1000, false},
        {0x7FFFFFFF, 8, 12, false}, {0x7FFFFFFF, 1, 12, false}, {12, 0, 0, true},       {-1, 1, 12, false},
        {0, size_t(1) << 33, 8, true}, {1, size_t(1) << 33, 8, false}, {1, 0xFFFFFFFFu, 8, false},
    };
    for (const Case& c : cases)
    {
        StreamBytes b;
        b.Put<int32_t>(c.count);
        for (size_t i = 0; i < c.bytesAfterCount; ++i)
            b.Put<uint8_t>(static_cast<uint8_t>(i));
        dynamic_array<uint8_t> data = b.Array();
        MemoryCacheReader cache(data);
        StreamReadTransfer transfer(0);
        transfer.GetReader().Init(&cache, 0, data.size());
        LogCapture log;
        int32_t count = 0;
        transfer.TransferArraySize(count, c.elementBytes);
        // A rejected count comes back as 0, so a caller looping over it does nothing.
        EXPECT_EQ(count, c.accepted ? c.count : 0) << c.count << " of " << c.elementBytes;
        EXPECT_EQ(transfer.GetReader().HasError(), !c.accepted) << c.count << " of " << c.elementBytes;
        EXPECT_EQ(log.Count(CorruptionMessage("MemoryStream")), c.accepted ? 0u : 1u) << c.count << " of " << c.elementBytes;
        transfer.GetReader().End();
    }
}

TEST(StreamTransfer, ReferencesWithoutFileFlagStoreTheInstanceID)
{
    Mixed value = Mixed::Sample();
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(value, data));
    Mixed read;
    ASSERT_TRUE(ReadFromMemory(read, data));
    EXPECT_EQ(read.m_Target.GetInstanceID(), -12);
}

namespace
{
// Takes the reference apart as file * 1000 + identifier. The lambda in the test below first
// removes the 2^40 that ToFileRef adds, so file 2 with identifier 4 becomes 2004 again.
int32_t ToInstanceID(const FileObjectRef& reference)
{
    return reference.fileIndex * 1000 + static_cast<int32_t>(reference.localIdentifier);
}
// Splits 2004 into file 2 and identifier 4 + 2^40, a value that needs more than 32 bits. Division
// truncates toward zero, so -12 gives file 0 and -12 + 2^40, and negative IDs also survive the
// round trip.
FileObjectRef ToFileRef(int32_t instanceID)
{
    FileObjectRef reference;
    reference.fileIndex = instanceID / 1000;
    reference.localIdentifier = static_cast<int64_t>(instanceID % 1000) + (int64_t(1) << 40);
    return reference;
}
}

TEST(StreamTransfer, ReferencesWithFileFlagGoThroughThePersistentManager)
{
    TransferReferenceHooks hooks = {};
    hooks.fileObjectRefToInstanceID = [](const FileObjectRef& r) { return ToInstanceID(FileObjectRef{r.fileIndex, r.localIdentifier - (int64_t(1) << 40)}); };
    hooks.instanceIDToFileObjectRef = &ToFileRef;
    SetTransferReferenceHooks(&hooks);

    Mixed value = Mixed::Sample();
    value.m_Target = PPtr<Object>(2004);
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(value, data, kTransferReadWriteFromSerializedFile));
    Mixed read;
    ASSERT_TRUE(ReadFromMemory(read, data, kTransferReadWriteFromSerializedFile));
    EXPECT_EQ(read.m_Target.GetInstanceID(), 2004);
    // The hooks act outside this test too, and the local struct ends with it, so they are cleared
    // once the round trip is done.
    SetTransferReferenceHooks(nullptr);
}

TEST(StreamTransfer, StreamedResourceRoundTrips)
{
    Holder holder;
    holder.resource.m_Source = "video.resource";
    // An offset above 32 bits shows that the full 64-bit value is stored.
    holder.resource.m_Offset = 1ull << 33;
    holder.resource.m_Size = 77;
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(holder, data));
    StreamBytes expected;
    // The text takes 4 + 14 + 2 = 20 bytes, so the 64-bit offset starts at 20: alignment is to
    // four bytes, not eight.
    expected.Text("video.resource").Put<uint64_t>(1ull << 33).Put<uint64_t>(77);
    ExpectBytes(data, expected);
    Holder read;
    ASSERT_TRUE(ReadFromMemory(read, data));
    EXPECT_TRUE(read.resource == holder.resource);
}

namespace
{
// A component-like record whose owner reference is not part of object copies.
struct StreamTransferOwnedPart
{
    PPtr<Object> m_GameObject;
    int32_t m_Value = 0;
    static const char* GetTypeString() { return "OwnedPart"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Nothing in the stream marks the left-out reference, so writing and reading must agree on
        // the flag. With it the stream is just the 4 bytes of m_Value.
        if (!transfer.SkipsOwnerBoundFields())
            VELMO_TRANSFER(m_GameObject);
        VELMO_TRANSFER(m_Value);
    }
};
}

TEST(StreamTransfer, ObjectCopiesLeaveTheOwnerAlone)
{
    StreamTransferOwnedPart source;
    source.m_GameObject = PPtr<Object>(-20);
    source.m_Value = 5;
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(source, data, kTransferSkipOwnerBoundFields));
    EXPECT_EQ(data.size(), 4u);
    StreamTransferOwnedPart copy;
    copy.m_GameObject = PPtr<Object>(-30);
    ASSERT_TRUE(ReadFromMemory(copy, data, kTransferSkipOwnerBoundFields));
    // The copy keeps the owner it had before the read instead of taking over -20.
    EXPECT_EQ(copy.m_GameObject.GetInstanceID(), -30);
    EXPECT_EQ(copy.m_Value, 5);
}

TEST(StreamTransfer, TruncatedStreamsReadZerosAndFail)
{
    AllBasics value = AllBasics::Sample();
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteToMemory(value, data));
    // The cut leaves 5 of the 8 bytes of f64. A partly present value reads as 0.0, while u64 just
    // before it is still whole.
    data.resize_uninitialized(data.size() - 3);
    AllBasics read;
    LogCapture log;
    EXPECT_FALSE(ReadFromMemory(read, data));
    EXPECT_EQ(read.f64, 0.0);
    EXPECT_EQ(read.u64, value.u64);
    EXPECT_EQ(log.Count(CorruptionMessage("MemoryStream")), 2u);  // past the file and past the range
}

TEST(StreamTransfer, CorruptedStreamsAreReadWithoutHarm)
{
    Mixed value = Mixed::Sample();
    dynamic_array<uint8_t> original;
    ASSERT_TRUE(WriteToMemory(value, original));
    uint32_t seed = 777;
    // A fixed seed gives the same 300 damaged streams on each run; unsigned overflow wraps by
    // definition, so the sequence is well defined.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<uint8_t> data = original;
        data[next() % data.size()] = static_cast<uint8_t>(next());
        data[next() % data.size()] = static_cast<uint8_t>(next());
        // About a quarter of the rounds also shorten the stream, possibly down to 0 bytes.
        if (next() % 4 == 0)
            data.resize_uninitialized(next() % data.size());
        Mixed read;
        // The results are ignored because a damaged stream may still be readable. The second read
        // goes into the already filled object with swapped bytes, which turns a small count such
        // as 4 into 0x04000000.
        ReadFromMemory(read, data);
        ReadFromMemory(read, data, kTransferSwapEndianess);
        // Each stored element or character takes at least one byte, so a size above that of the
        // stream would mean that a damaged count had been believed.
        EXPECT_LE(read.m_Tags.size(), data.size());
        EXPECT_LE(read.m_Name.size(), data.size());
    }
}
