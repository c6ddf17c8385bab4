// Value arrays as records: one allocation with defaults, counts per kind, no slot for the storage-less types, the
// blob form of an empty kind, clones that stay valid in their own block, and stored bytes checked before use.
#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Serialize/BlobSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace movrel;
using movrel::math::F4;
using movrel::testing::ExpectNear4;
using movrel::testing::MakeConstant;

// Counts the allocations made through it, and the alignment of the last.
class CountingAllocator final : public memory::Allocator
{
public:
    // The request is recorded before it is forwarded, so a call counts even if the inner allocator
    // then returns null.
    void* Allocate(size_t size, size_t alignment) override
    {
        ++allocations;
        lastAlignment = alignment;
        lastSize = size;
        return inner.Allocate(size, alignment);
    }
    // Null is passed on but not counted, so `releases` is the number of blocks given back, not the
    // number of calls.
    void Deallocate(void* address) override
    {
        if (address != nullptr)
            ++releases;
        inner.Deallocate(address);
    }
    memory::MovrelAllocator inner{kMemAnimation};
    int allocations = 0;
    int releases = 0;
    size_t lastAlignment = 0;
    size_t lastSize = 0;
};

TEST(ValueArrayRecordTest, OneAllocationOfAlignment64HoldsEveryKindAtItsDefault)
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = MakeConstant({kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType,
                                                 kBoolType, kTriggerType, kNoStorageTypeA, kNoStorageTypeB},
                                                allocator);
    // Taken after the constant was made through the same allocator, so the difference counts only
    // what the value array itself asks for.
    const int before = allocator.allocations;
    ValueArray* values = CreateValueArray(*constant, allocator);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(allocator.allocations - before, 1);
    EXPECT_EQ(allocator.lastAlignment, 64u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values) % 64, 0u);
    // Six arrays of 16 bytes each: a 4-byte count, 4 bytes up to the next multiple of 8, and an
    // 8-byte pointer. The byte positions used in the tests below follow from this layout.
    EXPECT_EQ(sizeof(ValueArray), 96u);
    EXPECT_EQ(values->positions.count, 1u);
    EXPECT_EQ(values->quaternions.count, 1u);
    EXPECT_EQ(values->scales.count, 1u);
    EXPECT_EQ(values->floats.count, 1u);
    EXPECT_EQ(values->ints.count, 1u);
    EXPECT_EQ(values->bools.count, 2u); // bools and triggers share the array; types 2 and 5 take no slot
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->positions.begin()) % 16, 0u);
    ExpectNear4(values->positions[0], F4(0, 0, 0, 0), 0);
    ExpectNear4(values->quaternions[0], F4(0, 0, 0, 1), 0);
    ExpectNear4(values->scales[0], F4(1, 1, 1, 0), 0);
    EXPECT_TRUE(ValueArrayMatchesConstant(*values, *constant));
    const int releasesBefore = allocator.releases;
    DestroyValueArray(values, allocator);
    EXPECT_EQ(allocator.releases - releasesBefore, 1);
    DestroyValueArrayConstant(constant, allocator);
    // Destroying null must be accepted and do nothing. It comes after the release count was
    // checked, so it cannot disturb it.
    DestroyValueArray(nullptr, allocator);
}

// With every count at zero the block is just the record. The pointers must be null rather than aim
// at the end of the block, where no element lives.
TEST(ValueArrayRecordTest, OnlyStoragelessTypesGiveTheRecordAloneWithNullArrays)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = MakeConstant({kNoStorageTypeA, kNoStorageTypeB}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    for (const OffsetArray<float4>* kind : {&values->positions, &values->quaternions, &values->scales})
    {
        EXPECT_EQ(kind->count, 0u);
        EXPECT_TRUE(kind->data.IsNull());
    }
    EXPECT_TRUE(values->floats.data.IsNull());
    EXPECT_TRUE(values->bools.data.IsNull());
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(ValueArrayRecordTest, AnEmptyKindIsWrittenAsCountZeroAndANullPointerWithNoElements)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = MakeConstant({kFloatType, kFloatType}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    values->floats[0] = 1.5f;
    values->floats[1] = -2.0f;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteRecordBytes(*values, bytes);
    // 96-byte record, then the two floats (aligned 4) and nothing else.
    ASSERT_EQ(bytes.size(), 104u);
    // Reads 8 bytes through memcpy, since the byte buffer promises no alignment for an int64_t.
    // For a count, the mask at the call keeps the low 32 bits and drops the 4 bytes after it.
    auto word = [&bytes](size_t at) {
        int64_t value;
        std::memcpy(&value, bytes.data() + at, 8);
        return value;
    };
    EXPECT_EQ(word(0) & 0xFFFFFFFF, 0);  // position count
    EXPECT_EQ(word(8), 0);               // position pointer null
    EXPECT_EQ(word(48) & 0xFFFFFFFF, 2); // float count
    // A pointer is stored as the distance from its own field: this one sits at byte 56 and its
    // floats start at byte 96, so it holds 40.
    EXPECT_EQ(word(56), 96 - 56);        // float pointer to its elements at the end
    float first;
    std::memcpy(&first, bytes.data() + 96, 4);
    EXPECT_EQ(first, 1.5f);
    // The expected size is that of the record alone; the 8 bytes of floats behind it are not
    // included.
    EXPECT_EQ(BlobSize::Of(*values), 96u);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

// Distances measured from the field itself survive a plain memcpy, while absolute addresses in the
// copy would still lead back into the clone. The loop therefore runs the same checks on the clone
// and on its copy.
TEST(ValueArrayRecordTest, AByteCopyOfACloneKeepsEveryPointerInsideTheCopy)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = MakeConstant({kPositionType, kQuaternionType, kFloatType, kBoolType}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    values->positions[0] = F4(1, 2, 3, 4);
    values->floats[0] = 7.0f;
    values->bools[0] = 1;
    size_t length = 0;
    ValueArray* clone = CloneRecord(*values, allocator, length);
    ASSERT_NE(clone, nullptr);
    std::vector<uint8_t> moved(length + 16);
    // Moves up to the next multiple of 16, which the float4 elements need: a buffer at 8 modulo 16
    // shifts by 8, an aligned one by 0. The 16 spare bytes cover the largest shift of 15.
    uint8_t* at = moved.data() + (16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16;
    std::memcpy(at, clone, length);
    const auto* copy = reinterpret_cast<const ValueArray*>(at);
    for (const ValueArray* record : {static_cast<const ValueArray*>(clone), copy})
    {
        const auto* begin = reinterpret_cast<const uint8_t*>(record);
        const auto* positions = reinterpret_cast<const uint8_t*>(record->positions.begin());
        EXPECT_GE(positions, begin);
        EXPECT_LT(positions, begin + length);
        ExpectNear4(record->positions[0], F4(1, 2, 3, 4), 0);
        ExpectNear4(record->quaternions[0], F4(0, 0, 0, 1), 0);
        EXPECT_EQ(record->floats[0], 7.0f);
        EXPECT_EQ(record->bools[0], 1);
    }
    // One call frees the clone with its arrays, because they share a single block.
    allocator.Deallocate(clone);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(ValueArrayRecordTest, AFailedCloneAllocationLeavesNoCloneButReportsTheLength)
{
    memory::MovrelAllocator heap(kMemAnimation);
    ValueArrayConstant* constant = MakeConstant({kPositionType}, heap);
    ValueArray* values = CreateValueArray(*constant, heap);
    // The clone needs 96 bytes for the record and 16 for one position, 112 in all, so these 32
    // cannot hold it. The length is still reported, which tells a caller how much room is
    // required.
    alignas(16) uint8_t small[32];
    memory::InPlaceAllocator tooSmall(small, sizeof(small));
    size_t length = 0;
    EXPECT_EQ(CloneRecord(*values, tooSmall, length), nullptr);
    EXPECT_EQ(length, 112u);
    DestroyValueArray(values, heap);
    DestroyValueArrayConstant(constant, heap);
}

// One overwrite of otherwise good bytes: `value` goes in at byte `at`, as 4 bytes where a count
// sits and as 8 where a pointer sits.
struct StoredFault
{
    const char* what;
    size_t at;
    int64_t value;
};

TEST(ValueArrayRecordTest, StoredBytesWithABadOffsetOrCountFailWithALogLine)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = MakeConstant({kPositionType, kFloatType, kFloatType}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteRecordBytes(*values, bytes);
    // The undamaged bytes must load first; otherwise the failures below would prove nothing about
    // the damage.
    ValueArray* good = ReadRecord<ValueArray>(bytes.data(), bytes.size(), allocator, "ValueArray");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->floats.count, 2u);
    allocator.Deallocate(good);

    // The good block is 120 bytes: the record, one position at 96 and two floats at 112. The
    // position pointer at 8 normally holds 88; 92 leads to byte 100, which is still inside the
    // block but no multiple of 16. Bytes 64 and 72 are the count and pointer of the empty int
    // array, and the two extreme offsets would overflow a careless address sum.
    const StoredFault faults[] = {
        {"position offset past the end", 8, 4096},
        {"position offset before the start", 8, -4096},
        {"position offset off its alignment", 8, 92},
        {"float count beyond the data", 48, 1000000},
        {"count without elements", 64, 3},
        {"empty array's offset far past the block", 72, INT64_MAX},
        {"empty array's offset far before the block", 72, INT64_MIN},
    };
    for (const StoredFault& fault : faults)
    {
        SCOPED_TRACE(fault.what);
        dynamic_array<uint8_t> bad(bytes);
        if (fault.at == 48 || fault.at == 64)
        {
            // Only 4 bytes are written, so the bytes between the count and its pointer stay as
            // they were.
            const uint32_t count = static_cast<uint32_t>(fault.value);
            std::memcpy(bad.data() + fault.at, &count, 4);
        }
        else
        {
            std::memcpy(bad.data() + fault.at, &fault.value, 8);
        }
        // A fresh capture for each fault, so the single entry expected below belongs to this read.
        LogCapture log;
        EXPECT_EQ(ReadRecord<ValueArray>(bad.data(), bad.size(), allocator, "ValueArray"), nullptr);
        const auto entries = log.Take();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_NE(entries[0].message.find("ValueArray"), std::string::npos);
    }
    LogCapture log;
    // Forty bytes cannot even hold the 96-byte record, so the read has to fail before it looks at
    // any array.
    EXPECT_EQ(ReadRecord<ValueArray>(bytes.data(), 40, allocator, "ValueArray"), nullptr);
    EXPECT_EQ(log.Take().size(), 1u);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(ValueArrayRecordTest, RandomlyDamagedStoredBytesNeverReadOutsideTheirBlock)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant =
        MakeConstant({kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType, kBoolType}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteRecordBytes(*values, bytes);
    // The fixed seed makes each run produce the same damage, so a failing round can be repeated.
    std::mt19937 random(99);
    // Keeps the messages of the many rejected rounds in one capture; their number is not checked
    // here.
    LogCapture log;
    for (int round = 0; round < 2000; ++round)
    {
        dynamic_array<uint8_t> bad(bytes);
        // Every third round also cuts the block short, to anything from 0 to one byte less than
        // its full size. The bit flips still cover the whole buffer, so some land beyond the cut.
        const size_t length = round % 3 == 0 ? random() % bad.size() : bad.size();
        for (int flips = 0; flips < 3; ++flips)
            bad[random() % bad.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        ValueArray* read = ReadRecord<ValueArray>(bad.data(), length, allocator, "ValueArray");
        if (read == nullptr)
            continue;
        // A record that passed is safe to walk: every element lies inside the block it came in.
        float sum = 0;
        // The sums are not compared with anything. The reads are the point, since a count or
        // pointer accepted by mistake would lead them out of the block.
        for (const float4& p : read->positions)
            sum += p.x;
        for (float f : read->floats)
            sum += f;
        for (uint8_t b : read->bools)
            sum += b;
        (void)sum;
        allocator.Deallocate(read);
    }
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}
} // namespace
