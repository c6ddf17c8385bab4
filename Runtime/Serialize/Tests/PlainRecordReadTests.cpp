// Classes declared as read by plain fields: the plan made from the running type tree, and serialized files read
// through it, whole and cut while open.
#include <gtest/gtest.h>
#include <unistd.h>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PlainRecordRead.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
enum
{
    kPlainCellClassID = 4011,
    kNamedCellClassID = 4012,
};

struct Vector3Record
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
        VELMO_TRANSFER(z);
    }
};

// Plain values with the gaps a plan must keep apart: a 64-bit value after an odd count of 32-bit ones (a gap in the
// object, none in the stream), a bool and a byte followed by an alignment (a gap in the stream), a nested record.
class PlainCell : public Object
{
public:
    PlainCell(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_Record; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t m_Sides = 0;
    float m_Scale = 0;
    int32_t m_Row = 0;
    int64_t m_Seed = 0;
    bool m_Locked = false;
    uint8_t m_Turn = 0;
    Vector3Record m_Position;
    double m_Weight = 0;

    static inline TypeRecord s_Record;

    static PlainCell* Make() { return static_cast<PlainCell*>(Object::Produce(&s_Record, 0, kMemBaseObject, ObjectCreationMode::DeferRegistration)); }
    static PlainCell* MakeSample(int32_t seed)
    {
        PlainCell* cell = Make();
        cell->m_Sides = 6 + seed;
        cell->m_Scale = 0.5f * static_cast<float>(seed);
        cell->m_Row = -seed;
        cell->m_Seed = int64_t(seed) * 0x100000001ll;
        cell->m_Locked = seed % 2 != 0;
        cell->m_Turn = static_cast<uint8_t>(seed * 3);
        cell->m_Position = {1.0f * static_cast<float>(seed), 2.0f, -3.0f};
        cell->m_Weight = 0.25 * seed;
        return cell;
    }
};

template<class TransferFunction>
void PlainCell::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_Sides);
    VELMO_TRANSFER(m_Scale);
    VELMO_TRANSFER(m_Row);
    VELMO_TRANSFER(m_Seed);
    VELMO_TRANSFER(m_Locked);
    VELMO_TRANSFER(m_Turn);
    transfer.Align();
    VELMO_TRANSFER(m_Position);
    VELMO_TRANSFER(m_Weight);
}
inline void PlainCell::VirtualTransfer(StreamWriteTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void PlainCell::VirtualTransfer(StreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void PlainCell::VirtualTransfer(ReferenceRemapTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void PlainCell::VirtualTransfer(TypeTreeGenerateTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void PlainCell::VirtualTransfer(SwappedStreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void PlainCell::VirtualTransfer(TypeTreeReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }

void ExpectSameCell(const PlainCell& a, const PlainCell& b)
{
    EXPECT_EQ(a.m_Sides, b.m_Sides);
    EXPECT_EQ(a.m_Scale, b.m_Scale);
    EXPECT_EQ(a.m_Row, b.m_Row);
    EXPECT_EQ(a.m_Seed, b.m_Seed);
    EXPECT_EQ(a.m_Locked, b.m_Locked);
    EXPECT_EQ(a.m_Turn, b.m_Turn);
    EXPECT_EQ(a.m_Position.x, b.m_Position.x);
    EXPECT_EQ(a.m_Position.y, b.m_Position.y);
    EXPECT_EQ(a.m_Position.z, b.m_Position.z);
    EXPECT_EQ(a.m_Weight, b.m_Weight);
}

void EnsurePlainCellType()
{
    static const bool ready = [] {
        EnsureSerializedFileTestTypes();
        RegisterConcreteClass<PlainCell>(PlainCell::s_Record, "PlainCell", kPlainCellClassID);
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
        return DeclarePlainFieldsRead(PlainCell::s_Record);
    }();
    ASSERT_TRUE(ready);
}

class PlainRecordReadTest : public testing::Test
{
protected:
    void SetUp() override { EnsurePlainCellType(); }

    // A file of `count` sample cells on disk.
    std::string WriteCells(const std::string& name, int32_t count)
    {
        SerializedFileWriter writer(kSerializedFileNewestVersion, false, true);
        for (int32_t i = 0; i < count; ++i)
        {
            PlainCell* cell = PlainCell::MakeSample(i);
            writer.AddObject(i + 1, *cell);
            DeleteObjectNow(cell);
        }
        dynamic_array<uint8_t> bytes;
        writer.WriteToMemory(bytes);
        return m_Dir.Write(name, ToVector(bytes));
    }

    ScratchDirectory m_Dir;
};
}

TEST_F(PlainRecordReadTest, ThePlanCopiesRunsOfFieldsAndKeepsTheStreamsAlignment)
{
    PlainCell* cell = PlainCell::Make();
    TypeTree running;
    GenerateTypeTree(static_cast<Object&>(*cell), running, 0);
    PlainRecordPlan plan(kMemTempAlloc);
    ASSERT_TRUE(plan.Build(running, sizeof(PlainCell)));
    // 12 + 8 + 1 + 1, aligned to 24, then 12 + 8.
    EXPECT_EQ(plan.GetStreamSize(), 44u);
    // The three 32-bit values are one run, the 64-bit value (after a gap in the object) another, the bool its own
    // (it is normalised), the byte, then the position with the weight.
    EXPECT_LE(plan.GetCopyCount(), 6u);
    EXPECT_GE(plan.GetCopyCount(), 4u);

    // The stream writer's bytes of a sample, read by the plan, give the sample; a stored bool of 2 reads as true.
    PlainCell* sample = PlainCell::MakeSample(7);
    dynamic_array<uint8_t> stored;
    MemoryCacheWriter writer(stored);
    ASSERT_GE(WriteObjectToCache(*sample, writer, 0), 0);
    ASSERT_EQ(stored.size(), plan.GetStreamSize());
    stored[20] = 2;
    plan.Read(stored.data(), *cell);
    ExpectSameCell(*cell, *sample);
    EXPECT_EQ(reinterpret_cast<const uint8_t&>(cell->m_Locked), 1);
    DeleteObjectNow(sample);
    DeleteObjectNow(cell);
}

TEST_F(PlainRecordReadTest, TreesWithMoreThanPlainValuesMakeNoPlan)
{
    // A name and an array (the sample tile) or a reference: the routine must read them.
    TileRecord* tile = TileRecord::MakeSample(1);
    TypeTree running;
    GenerateTypeTree(static_cast<Object&>(*tile), running, 0);
    PlainRecordPlan plan(kMemTempAlloc);
    EXPECT_FALSE(plan.Build(running, sizeof(TileRecord)));
    // Field places outside the object (an object size too small for them) make none either.
    PlainCell* cell = PlainCell::Make();
    GenerateTypeTree(static_cast<Object&>(*cell), running, 0);
    EXPECT_FALSE(plan.Build(running, 16));
    DeleteObjectNow(cell);
    DeleteObjectNow(tile);
}

TEST_F(PlainRecordReadTest, AFileOfDeclaredClassesReadsEveryObjectAsWritten)
{
    constexpr int32_t kCount = 3000;  // several cache blocks of 7168 bytes, so objects cross block ends
    OpenedFile opened(WriteCells("cells", kCount));
    ASSERT_EQ(opened.result, kSerializedFileRead);
    PlainCell* cell = PlainCell::Make();
    LogCapture log;
    for (int32_t i = 0; i < kCount; ++i)
    {
        opened.file->ReadObject(i + 1, 0, true, nullptr, nullptr, *cell);
        PlainCell* expected = PlainCell::MakeSample(i);
        SCOPED_TRACE(i);
        ExpectSameCell(*cell, *expected);
        DeleteObjectNow(expected);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_EQ(opened.file->GetTypes().size(), 1u);
    EXPECT_EQ(opened.file->GetTypes()[0].plainRead, kPlainReadPlanned);
    DeleteObjectNow(cell);
}

// The file is cut after the opening, inside the run of plain objects, before the cache read their blocks: every
// object either reads as written without a report or its read is reported (the corruption message, once per
// reader start), and none past the cut is filled from bytes a cache slot held before (its fields stay zero). The
// first objects' block lies before the cut.
TEST_F(PlainRecordReadTest, AFileCutInsideARunOfPlainObjectsIsReportedAndReadsNothingPastTheCut)
{
    constexpr int32_t kCount = 3000;
    const std::string path = WriteCells("cut", kCount);
    OpenedFile opened(path);
    ASSERT_EQ(opened.result, kSerializedFileRead);
    const dynamic_array<SerializedObjectEntry>& objects = opened.file->GetObjects();
    const SerializedObjectEntry& cutObject = objects[2 * kCount / 3];
    ASSERT_EQ(truncate(path.c_str(), off_t(cutObject.byteStart + cutObject.byteSize / 2)), 0);
    LogCapture log;
    PlainCell* zero = PlainCell::Make();
    int32_t whole = 0;
    int32_t corruptionReports = 0;
    for (int32_t i = 0; i < kCount; ++i)
    {
        // A fresh object each time, so a field not written by the read shows as zero.
        PlainCell* read = PlainCell::Make();
        opened.file->ReadObject(i + 1, 0, true, nullptr, nullptr, *read);
        const std::vector<CapturedLogEntry> entries = log.Take();
        const bool reported = !entries.empty();
        for (const CapturedLogEntry& entry : entries)
            corruptionReports += entry.message == CorruptionMessage(path.c_str()) ? 1 : 0;
        PlainCell* expected = PlainCell::MakeSample(i);
        SCOPED_TRACE(i);
        if (objects[i].byteStart >= cutObject.byteStart + cutObject.byteSize)
            ExpectSameCell(*read, *zero);
        else if (!reported)
        {
            ExpectSameCell(*read, *expected);
            ++whole;
        }
        DeleteObjectNow(expected);
        DeleteObjectNow(read);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GE(whole, 1);
    EXPECT_LE(whole, 2 * kCount / 3);
    EXPECT_GE(corruptionReports, 1);
    DeleteObjectNow(zero);
}
