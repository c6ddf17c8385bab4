/*
 * Reads stored bytes back through the type tree that describes them, into layouts that may differ
 * from the stored one. Store turns a value into a tree and a stream, and ReadStored hands both to
 * ReadByName. The target's Transfer method then asks for fields by name, and the reader matches,
 * renames, converts or skips according to the tree. Some tests drive a TypeTreeReadTransfer by
 * hand, and they initialize its reader before the first BeginField. The fixture fills the
 * converter and rename tables before each test.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Foundation/Utilities/StreamedResource.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SampleTransferTypes.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeConverters.h"

namespace
{
// What an older build wrote for "Thing".
struct OldThing
{
    int32_t m_Speed = 0;
    int64_t m_Big = 0;
    uint8_t m_Count = 0;
    float m_Gone = 0;
    core::string m_OldLabel;
    dynamic_array<core::string> m_Names;
    dynamic_array<int16_t> m_Values;
    dynamic_array<Point> m_Points;
    int32_t m_Tail = 0;

    static const char* GetTypeString() { return "Thing"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Speed);
        VELMO_TRANSFER(m_Big);
        VELMO_TRANSFER(m_Count);
        transfer.Align();
        VELMO_TRANSFER(m_Gone);
        VELMO_TRANSFER(m_OldLabel);
        VELMO_TRANSFER(m_Names);
        VELMO_TRANSFER(m_Values);
        // Three int16_t values end 2 bytes short of a 4-byte boundary, so padding follows that a
        // reader must step over.
        transfer.Align();
        VELMO_TRANSFER(m_Points);
        VELMO_TRANSFER(m_Tail);
    }
};

// The running layout: converted types, a renamed field, a missing field.
struct NewThing
{
    float m_Speed = 0;
    // The defaults 99 here and 42 in m_Missing are sentinels: a field that is absent or cannot be
    // converted must leave them as they are.
    int32_t m_Big = 99;
    int32_t m_Count = 0;
    core::string m_Label;
    dynamic_array<core::string> m_Names;
    dynamic_array<int32_t> m_Values;
    dynamic_array<Point> m_Points;
    int32_t m_Missing = 42;
    int32_t m_Tail = 0;
    // Starts as true, so the check for false proves that the reader gave the answer.
    bool missingWasRead = true;

    static const char* GetTypeString() { return "Thing"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // There are no Align() calls here, although OldThing has two: the padding to step over
        // comes from the flags in the stored tree, not from the running layout.
        VELMO_TRANSFER(m_Speed);
        VELMO_TRANSFER(m_Big);
        VELMO_TRANSFER(m_Count);
        VELMO_TRANSFER(m_Label);
        VELMO_TRANSFER(m_Names);
        VELMO_TRANSFER(m_Values);
        VELMO_TRANSFER(m_Points);
        VELMO_TRANSFER(m_Missing);
        // Speaks of the most recent field alone, so it has to stand directly behind m_Missing and
        // before m_Tail.
        missingWasRead = transfer.DidReadLastField();
        VELMO_TRANSFER(m_Tail);
    }
};

// The same fields asked for in reverse stored order.
struct ReversedThing : NewThing
{
    // Hides the base's Transfer, while GetTypeString() is inherited, so the type is still "Thing"
    // and the rename applies. missingWasRead is not set here.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Tail);
        VELMO_TRANSFER(m_Missing);
        VELMO_TRANSFER(m_Points);
        VELMO_TRANSFER(m_Values);
        VELMO_TRANSFER(m_Names);
        VELMO_TRANSFER(m_Label);
        VELMO_TRANSFER(m_Count);
        VELMO_TRANSFER(m_Big);
        VELMO_TRANSFER(m_Speed);
    }
};

// Picks values that expose a wrong conversion. 250 would turn into -6 if its byte were read as
// signed, 5000000000 does not fit in 32 bits, and -300 needs both bytes of an int16_t and its
// sign. The names differ in length and one is empty, so their positions cannot be found by
// multiplying an element size.
OldThing SampleOldThing()
{
    OldThing old;
    old.m_Speed = 17;
    old.m_Big = 5000000000LL;
    old.m_Count = 250;
    old.m_Gone = 3.5f;
    old.m_OldLabel = "renamed";
    for (const char* name : {"alpha", "be", "", "delta-four", "e"})
        old.m_Names.push_back(core::string(name));
    for (int16_t v : {int16_t(-1), int16_t(2), int16_t(-300)})
        old.m_Values.push_back(v);
    old.m_Points.push_back(Point{1, 2});
    old.m_Points.push_back(Point{3, 4});
    old.m_Tail = 0x7777;
    return old;
}

// The stored form of a value: its generated tree and its stream (what a file holds).
struct StoredObject
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
};

template<class T>
void Store(T& value, StoredObject& stored)
{
    GenerateTypeTree(value, stored.tree);
    WriteToMemory(value, stored.bytes);
}

// Offers the whole stream as the object's range. Fields that the stored tree lacks keep what they
// had before the call, which is why the tests prepare defaults.
template<class T>
bool ReadStored(T& value, const StoredObject& stored, uint32_t flags = 0)
{
    MemoryCacheReader cache(stored.bytes);
    return ReadByName(value, stored.tree.Root(), cache, 0, stored.bytes.size(), flags);
}

struct ResourceHolder
{
    int32_t m_Before = 0;
    StreamedResource m_Resource;
    static const char* GetTypeString() { return "ResourceHolder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Before);
        VELMO_TRANSFER(m_Resource);
    }
};

// Leaves out m_Before but keeps the type string of ResourceHolder, so a read must step over 4
// stored bytes to find the resource.
struct ResourceOnly
{
    StreamedResource m_Resource;
    static const char* GetTypeString() { return "ResourceHolder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { VELMO_TRANSFER(m_Resource); }
};

class TypeTreeReadTest : public testing::Test
{
protected:
    // Runs before each test of the fixture, so it repeats within one process; the count of 79
    // converters holds only if a repeat adds nothing. The table is created before converters are
    // registered.
    void SetUp() override
    {
        CreateConverterTable();
        RegisterConverter();
        RegisterRenamedField("Thing", "m_OldLabel", "m_Label");
    }
};

// Shared by the forward and the reversed read. ASSERT_ in a helper ends the helper, not the
// calling test; here it keeps the indexing from running past a short array.
void ExpectConvertedThing(const NewThing& read)
{
    EXPECT_EQ(read.m_Speed, 17.0f);
    EXPECT_EQ(read.m_Big, 99);  // "SInt64" to "int" has no converter
    EXPECT_EQ(read.m_Count, 250);
    EXPECT_STREQ(read.m_Label.c_str(), "renamed");
    ASSERT_EQ(read.m_Names.size(), 5u);
    EXPECT_STREQ(read.m_Names[3].c_str(), "delta-four");
    EXPECT_STREQ(read.m_Names[4].c_str(), "e");
    ASSERT_EQ(read.m_Values.size(), 3u);
    EXPECT_EQ(read.m_Values[0], -1);
    EXPECT_EQ(read.m_Values[2], -300);
    ASSERT_EQ(read.m_Points.size(), 2u);
    EXPECT_EQ(read.m_Points[1].y, 4.0f);
    EXPECT_EQ(read.m_Missing, 42);
    EXPECT_EQ(read.m_Tail, 0x7777);
}
}

TEST_F(TypeTreeReadTest, RegistersTheSeventyNineConverters)
{
    EXPECT_EQ(GetRegisteredConverterCount(), 79);
    EXPECT_NE(FindTypeTreeConverter("int", "float"), nullptr);
    EXPECT_NE(FindTypeTreeConverter("bool", "UInt64"), nullptr);
    EXPECT_NE(FindTypeTreeConverter("unsigned int", "Type*"), nullptr);
    // A pair is looked up by exact names and by direction: "int" to "float" exists but "float" to
    // "int" does not, and "UInt32" is unknown where "unsigned int" is found.
    EXPECT_EQ(FindTypeTreeConverter("SInt64", "int"), nullptr);
    EXPECT_EQ(FindTypeTreeConverter("float", "int"), nullptr);
    EXPECT_EQ(FindTypeTreeConverter("UInt32", "Type*"), nullptr);
}

TEST_F(TypeTreeReadTest, ReadsTheRunningLayoutLikeThePlainReader)
{
    Mixed value = Mixed::Sample();
    StoredObject stored;
    Store(value, stored);
    Mixed read;
    ASSERT_TRUE(ReadStored(read, stored));
    ExpectSameMixed(read, value);
}

TEST_F(TypeTreeReadTest, ConvertsRenamesAndKeepsMissingFields)
{
    OldThing old = SampleOldThing();
    StoredObject stored;
    Store(old, stored);
    NewThing read;
    ASSERT_TRUE(ReadStored(read, stored));
    ExpectConvertedThing(read);
    EXPECT_FALSE(read.missingWasRead);
}

// The fields asked for lie ever earlier in the stored tree, so a search that went forward from the
// last match would miss them.
TEST_F(TypeTreeReadTest, FindsFieldsAskedForInReverseOrder)
{
    OldThing old = SampleOldThing();
    StoredObject stored;
    Store(old, stored);
    ReversedThing read;
    ASSERT_TRUE(ReadStored(read, stored));
    ExpectConvertedThing(read);
}

TEST_F(TypeTreeReadTest, FollowsRegisteredFormerNamesOfTheOwnerType)
{
    // A local struct cannot have a member template, so there is no Transfer method and the test
    // transfers the field itself.
    struct Settings
    {
        int32_t defaultScreenWidthWeb = 0;
    };
    // The stored tree: Base (PlayerSettings) { int defaultWebScreenWidth }.
    StoredObject stored;
    // Renames are looked up by owner type, so the root needs the type name that
    // RegisterRenamedField gets below.
    stored.tree.SetTypeName(stored.tree.Root(), "PlayerSettings");
    stored.tree.SetFieldName(stored.tree.Root(), "Base");
    TypeTreeNodeRef field = stored.tree.AddChild(stored.tree.Root());
    stored.tree.SetTypeName(field, "int");
    stored.tree.SetFieldName(field, "defaultWebScreenWidth");
    stored.tree.GetNode(field).m_ByteSize = 4;
    int32_t width = 960;
    stored.bytes.resize_uninitialized(4);
    memcpy(stored.bytes.data(), &width, 4);

    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    MemoryCacheReader cache(stored.bytes);
    TypeTreeReadTransfer transfer(stored.tree.Root(), 0, 4, 0, kMemDefault);
    transfer.GetReader().Init(&cache, 0, 4);
    Settings settings;
    transfer.BeginField("Base", "PlayerSettings", nullptr, 0u);
    TransferField(transfer, "defaultScreenWidthWeb", settings.defaultScreenWidthWeb);
    EXPECT_TRUE(transfer.DidReadLastField());
    transfer.EndField();
    EXPECT_EQ(settings.defaultScreenWidthWeb, 960);
}

TEST_F(TypeTreeReadTest, ReadsOtherByteOrderWhenAsked)
{
    // A big-endian stream of AllBasics, laid out by its generated tree.
    AllBasics value = AllBasics::Sample();
    StoredObject stored;
    Store(value, stored);
    dynamic_array<uint8_t> big = stored.bytes;
    // A position is the sum of the byte sizes before it, which works because AllBasics has no
    // padding.
    size_t at = 0;
    for (TypeTreeNodeRef child = stored.tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        size_t size = static_cast<size_t>(child.Node().m_ByteSize);
        // Reverses one value in place: for 4 bytes it swaps 0 with 3 and 1 with 2, and for a
        // single byte it does nothing.
        for (size_t i = 0; i < size / 2; ++i)
            std::swap(big[at + i], big[at + size - 1 - i]);
        at += size;
    }
    stored.bytes = big;
    AllBasics read;
    ASSERT_TRUE(ReadStored(read, stored, kTransferSwapEndianess));
    EXPECT_TRUE(read == value);
}

TEST_F(TypeTreeReadTest, IntegerConversionsFollowTheStoredSignedness)
{
    // storedBits is copied whole into an 8-byte stream, of which the field takes the first
    // storedSize bytes; expectedBits is compared as 64 bits.
    struct Case
    {
        const char* storedType;
        uint64_t storedBits;
        int storedSize;
        const char* expectedType;
        uint64_t expectedBits;
    };
    // SInt8 0x80 is -128, which becomes 0xFFFFFF80 as an int; the upper half of the 64-bit result
    // stays zero because the target has 4 bytes. UInt8 0x80 is 128 and stays 0x80. A conversion to
    // bool reduces 7 to 1, while a stored bool of 2 reaches the int unchanged.
    const Case cases[] = {
        {"int", 0xFFFFFFFFu, 4, "UInt64", 0xFFFFFFFFFFFFFFFFull},  // sign-extended
        {"unsigned int", 0xFFFFFFFFu, 4, "UInt64", 0xFFFFFFFFull},
        {"int", 0x12345678u, 4, "UInt8", 0x78},                     // low bits kept
        {"SInt8", 0x80, 1, "int", 0xFFFFFF80u},
        {"UInt8", 0x80, 1, "SInt16", 0x80},
        {"UInt16", 7, 2, "bool", 1},
        {"bool", 2, 1, "int", 2},
    };
    for (const Case& c : cases)
    {
        TypeTreeConverter converter = FindTypeTreeConverter(c.storedType, c.expectedType);
        ASSERT_NE(converter, nullptr) << c.storedType << " " << c.expectedType;
        StoredObject stored;
        TypeTreeNodeRef field = stored.tree.AddChild(stored.tree.Root());
        stored.tree.SetTypeName(field, c.storedType);
        stored.tree.SetFieldName(field, "value");
        stored.tree.GetNode(field).m_ByteSize = c.storedSize;
        stored.bytes.resize_uninitialized(8);
        memcpy(stored.bytes.data(), &c.storedBits, 8);
        MemoryCacheReader cache(stored.bytes);
        TypeTreeReadTransfer transfer(stored.tree.Root(), 0, 8, 0, kMemDefault);
        transfer.GetReader().Init(&cache, 0, 8);
        transfer.BeginField("", "Root", nullptr, 0u);
        TypeTreeConverter found = nullptr;
        // -1 reports a field that was found under another type and needs the converter handed out
        // through the pointer.
        EXPECT_EQ(transfer.BeginFieldWithConverter("value", c.expectedType, &found, false), -1);
        EXPECT_EQ(found, converter);
        // Zero at the start, since a converter for a narrow target leaves the upper bytes alone.
        uint64_t out = 0;
        found(&out, transfer);
        transfer.EndField();
        transfer.EndField();
        EXPECT_EQ(out, c.expectedBits) << c.storedType << " -> " << c.expectedType;
    }

    // Class identifiers: -1 (0xFFFF for UInt16) is no class.
    for (const char* storedType : {"int", "SInt16", "UInt16"})
    {
        StoredObject stored;
        TypeTreeNodeRef field = stored.tree.AddChild(stored.tree.Root());
        stored.tree.SetTypeName(field, storedType);
        stored.tree.SetFieldName(field, "type");
        // Four bytes of 0xFF read as -1 in the signed types and as 0xFFFF in UInt16, whichever
        // width is taken.
        stored.bytes.resize_initialized(4, 0xFF);
        MemoryCacheReader cache(stored.bytes);
        TypeTreeReadTransfer transfer(stored.tree.Root(), 0, 4, 0, kMemDefault);
        transfer.GetReader().Init(&cache, 0, 4);
        transfer.BeginField("", "Root", nullptr, 0u);
        TypeTreeConverter converter = nullptr;
        transfer.BeginFieldWithConverter("type", "Type*", &converter, false);
        ASSERT_NE(converter, nullptr);
        // A non-null start value makes sure that the null checked below was written by the
        // converter.
        const void* type = &cache;
        converter(&type, transfer);
        EXPECT_EQ(type, nullptr) << storedType;
        transfer.EndField();
        transfer.EndField();
    }
}

// BeginField answers 2 for a stored field of fixed size without alignment, 1 for one that aligns
// or varies in length, and 0 for one that is absent. The test calls EndField even after a 0.
TEST_F(TypeTreeReadTest, FlatStoredFieldsAnswerTwoAndAlignedOnesOne)
{
    OldThing old = SampleOldThing();
    StoredObject stored;
    Store(old, stored);
    MemoryCacheReader cache(stored.bytes);
    TypeTreeReadTransfer transfer(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemDefault);
    transfer.GetReader().Init(&cache, 0, stored.bytes.size());
    transfer.BeginField("Base", "Thing", nullptr, 0u);
    EXPECT_EQ(transfer.BeginField("m_Big", "SInt64", nullptr, 0u), 2);
    transfer.EndField();
    EXPECT_EQ(transfer.BeginField("m_Count", "UInt8", nullptr, 0u), 1);  // aligned after it
    transfer.EndField();
    EXPECT_EQ(transfer.BeginField("m_Names", "vector", nullptr, 0u), 1);
    transfer.EndField();
    EXPECT_EQ(transfer.BeginField("m_Nothing", "int", nullptr, 0u), 0);
    transfer.EndField();
    EXPECT_FALSE(transfer.DidReadLastField());
    transfer.EndField();
}

TEST_F(TypeTreeReadTest, RootNameMismatchIsLoggedAndReadingGoesOn)
{
    Point point{5, 6};
    StoredObject stored;
    Store(point, stored);
    // Changes the root's field name alone; the fields below keep theirs, so the point can still be
    // read and the mismatch costs one log line.
    stored.tree.SetFieldName(stored.tree.Root(), "Other");
    Point read;
    LogCapture log;
    ASSERT_TRUE(ReadStored(read, stored));
    EXPECT_EQ(log.Count("name != m_OldBaseType.Name()"), 1u);
    EXPECT_EQ(read.y, 6.0f);
}

TEST_F(TypeTreeReadTest, StoredCountsBeyondTheDataAreReportedAndTheSkipperStops)
{
    OldThing old = SampleOldThing();
    StoredObject stored;
    Store(old, stored);
    // m_Names' count sits after m_Speed (4), m_Big (8), m_Count (1 + 3), m_Gone (4), m_OldLabel (4 + 7 + 1).
    size_t namesCount = 4 + 8 + 4 + 4 + 12;
    // Stands for 1073741824 strings, far more than the stream has bytes, so the count can be
    // refused before an element is read.
    int32_t huge = 0x40000000;
    memcpy(stored.bytes.data() + namesCount, &huge, 4);

    // Reading the array itself: reported once, read as empty.
    {
        NewThing read;
        LogCapture log;
        EXPECT_FALSE(ReadStored(read, stored));
        EXPECT_EQ(log.Count(CorruptionMessage("MemoryStream")), 1u);
        EXPECT_TRUE(read.m_Names.empty());
    }
    // A field behind it can no longer be located: the search stops at the bad count.
    {
        MemoryCacheReader cache(stored.bytes);
        TypeTreeReadTransfer transfer(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemDefault);
        transfer.GetReader().Init(&cache, 0, stored.bytes.size());
        LogCapture log;
        int32_t tail = -5;
        transfer.BeginField("Base", "Thing", nullptr, 0u);
        TransferField(transfer, "m_Tail", tail);
        transfer.EndField();
        EXPECT_EQ(tail, -5);
        EXPECT_TRUE(transfer.GetReader().HasError());
        EXPECT_EQ(log.Count(CorruptionMessage("MemoryStream")), 1u);
    }
}

TEST_F(TypeTreeReadTest, StreamedResourceIsDescribedAndReadByName)
{
    ResourceHolder holder;
    holder.m_Before = 3;
    holder.m_Resource.m_Source = "clip.resource";
    // Needs more than 32 bits, so a truncated offset would fail the comparison at the end.
    holder.m_Resource.m_Offset = 123456789012ull;
    holder.m_Resource.m_Size = 4096;
    StoredObject stored;
    Store(holder, stored);
    TypeTreeNodeRef resource = stored.tree.Root().Child(1);
    EXPECT_STREQ(resource.TypeName(), "StreamedResource");
    EXPECT_STREQ(resource.Child(0).TypeName(), "string");
    EXPECT_STREQ(resource.Child(1).TypeName(), "UInt64");
    EXPECT_STREQ(resource.Child(2).FieldName(), "m_Size");

    ResourceOnly read;
    ASSERT_TRUE(ReadStored(read, stored));
    EXPECT_TRUE(read.m_Resource == holder.m_Resource);
}

TEST_F(TypeTreeReadTest, CorruptedTreesAndDataAreRefusedOrReadWithoutHarm)
{
    OldThing old = SampleOldThing();
    StoredObject original;
    Store(old, original);
    dynamic_array<uint8_t> storedTree;
    original.tree.WriteStored(storedTree, 17, false);

    // A fixed seed gives the same sequence in every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    // Multiplier and increment are odd, so the lowest bit flips from call to call. A change below
    // takes three calls, so stream and tree are damaged in turn, starting with the stream.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int accepted = 0;
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<uint8_t> treeBytes = storedTree;
        StoredObject stored;
        stored.bytes = original.bytes;
        for (int flips = 0; flips < 3; ++flips)
        {
            if (next() % 2)
                treeBytes[next() % treeBytes.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
            else
                stored.bytes[next() % stored.bytes.size()] = static_cast<uint8_t>(next());
        }
        const uint8_t* cursor = treeBytes.data();
        if (!stored.tree.ReadStored(&cursor, treeBytes.data() + treeBytes.size(), 17, false))
            continue;
        ++accepted;
        NewThing read;
        // Success and failure are both acceptable for damaged data; what counts is that the call
        // returns and that the array sizes stay within bounds.
        ReadStored(read, stored);
        // A stored string or number takes at least one byte, so more elements than the stream has
        // bytes would mean that a count was believed unchecked.
        EXPECT_LE(read.m_Names.size(), stored.bytes.size());
        EXPECT_LE(read.m_Values.size(), stored.bytes.size());
    }
    // Without this the test could pass with all trees refused and no read attempted.
    EXPECT_GT(accepted, 0);
}
