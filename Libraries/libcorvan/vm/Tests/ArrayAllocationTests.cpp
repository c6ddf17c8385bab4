// Vectors and general arrays: sizes, bounds records, zeroing and the refusal of sizes that do not fit.
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gc/gc.h>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::ExceptionMessageOf;
using testing::RaisedBy;

// Array class records completed by hand: initialised, so set-up leaves them as they are.
struct ArrayClass
{
    TypeDescriptor type{};
    VmClassRecord* const block = static_cast<VmClassRecord*>(calloc(1, sizeof(VmClassRecord)));
    VmClassRecord& record = *block;

    ArrayClass(const ArrayClass&) = delete;
    ~ArrayClass() { free(block); }
    ArrayClass(uint8_t typeCode, uint8_t rank, uint32_t elementSize, bool references)
    {
        type.type = typeCode;
        record.byval_arg = &type;
        record.rank = rank;
        record.element_size = elementSize;
        record.has_references = references;
        record.initialized = 1;
        record.name = "Array";
        record.namespaze = "Tests";
    }
};

class ArrayAllocationTest : public testing::ObjectRuntimeTest
{
protected:
    ArrayClass m_Ints{kElementSzArray, 1, 4, false};
    ArrayClass m_Objects{kElementSzArray, 1, 8, true};
    ArrayClass m_BoundedInts{kElementArray, 1, 4, false};
    ArrayClass m_Matrix{kElementArray, 2, 2, false};
    ArrayClass m_Scalar{kElementArray, 0, 8, false};
};

TEST_F(ArrayAllocationTest, EmptyVectorIsTheHeaderAlone)
{
    for (ArrayClass* klass : {&m_Ints, &m_Objects})
    {
        ManagedArrayHeader* array = AllocateVectorArray(&klass->record, 0);
        EXPECT_EQ(array->object.klass, &klass->record);
        EXPECT_EQ(array->max_length, 0u);
        EXPECT_EQ(array->bounds, nullptr);
        EXPECT_EQ(ArrayByteLength(array), 0u);
        EXPECT_EQ(VectorAllocationSize(klass->record.element_size, 0), 32u);
    }
    EXPECT_EQ(VectorAllocationSize(4, 10), 72u);
}

TEST_F(ArrayAllocationTest, VectorsAreZeroedWhateverTheirKind)
{
    // Pointer-free memory comes back uncleared; reuse some before allocating the vector.
    for (int i = 0; i < 64; ++i)
        memset(gc::AllocatePointerFree(96), 0xAB, 96);
    for (ArrayClass* klass : {&m_Ints, &m_Objects})
    {
        ManagedArrayHeader* array = AllocateVectorArray(&klass->record, 16);
        EXPECT_EQ(array->max_length, 16u);
        EXPECT_EQ(array->object.monitor, nullptr);
        EXPECT_EQ(ArrayByteLength(array), 16u * klass->record.element_size);
        const auto* elements = static_cast<const uint8_t*>(ArrayFirstElement(array));
        for (uint64_t i = 0; i < ArrayByteLength(array); ++i)
            ASSERT_EQ(elements[i], 0) << "byte " << i;
        EXPECT_EQ(ArrayElementAddress(array, klass->record.element_size, 3),
                  reinterpret_cast<uint8_t*>(array) + 32 + 3 * klass->record.element_size);
    }
}

TEST_F(ArrayAllocationTest, BoundsRecordOnlyForNonZeroLowerBoundsOrMoreDimensions)
{
    const int64_t length[] = {7};
    const int64_t zero[] = {0};
    const int64_t five[] = {5};
    ManagedArrayHeader* zeroBased = AllocateArray(&m_BoundedInts.record, length, zero);
    EXPECT_EQ(zeroBased->bounds, nullptr);
    EXPECT_EQ(zeroBased->max_length, 7u);

    ManagedArrayHeader* fiveBased = AllocateArray(&m_BoundedInts.record, length, five);
    ASSERT_NE(fiveBased->bounds, nullptr);
    EXPECT_EQ(fiveBased->bounds[0].length, 7);
    EXPECT_EQ(fiveBased->bounds[0].lower_bound, 5);
    // The elements end on a 4-byte boundary, the bounds follow them.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(fiveBased->bounds), reinterpret_cast<uint8_t*>(fiveBased) + 32 + 28);

    ManagedArrayHeader* unbounded = AllocateArray(&m_BoundedInts.record, length, nullptr);
    ASSERT_NE(unbounded->bounds, nullptr) << "the ARRAY code without lower bounds keeps its record";
    EXPECT_EQ(unbounded->bounds[0].lower_bound, 0);

    EXPECT_EQ(AllocateArray(&m_Ints.record, length, nullptr)->bounds, nullptr);

    const int64_t lengths[] = {3, 5};
    const int64_t lowers[] = {1, -2};
    ManagedArrayHeader* matrix = AllocateArray(&m_Matrix.record, lengths, lowers);
    EXPECT_EQ(matrix->max_length, 15u);
    ASSERT_NE(matrix->bounds, nullptr);
    EXPECT_EQ(matrix->bounds[0].length, 3);
    EXPECT_EQ(matrix->bounds[0].lower_bound, 1);
    EXPECT_EQ(matrix->bounds[1].length, 5);
    EXPECT_EQ(matrix->bounds[1].lower_bound, -2);
    // 15 two-byte elements end at 62, rounded down from 62 + 3 to 64; two records follow.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(matrix->bounds), reinterpret_cast<uint8_t*>(matrix) + 64);
}

TEST_F(ArrayAllocationTest, RankZeroHoldsOneElement)
{
    ManagedArrayHeader* scalar = AllocateArray(&m_Scalar.record, nullptr, nullptr);
    EXPECT_EQ(scalar->max_length, 1u);
    EXPECT_EQ(scalar->bounds, nullptr);
    EXPECT_EQ(ArrayByteLength(scalar), 8u);
}

TEST_F(ArrayAllocationTest, RefusesLengthsThatDoNotFitWithoutAllocating)
{
    struct Case
    {
        const char* what;
        std::function<void()> allocate;
        const char* exception;
    };
    const int64_t negative[] = {-1};
    const int64_t negativeSecond[] = {4, -3};
    const int64_t productTooLarge[] = {0x10000, 0x10001};
    const int64_t dimensionTooLarge[] = {int64_t{INT32_MAX} + 1};
    const std::vector<Case> cases = {
        {"negative vector", [&] { AllocateVectorArray(&m_Ints.record, -1); }, "System.OverflowException"},
        {"vector beyond the length field", [&] { AllocateVectorArray(&m_Ints.record, int64_t{1} << 32); }, "System.OverflowException"},
        {"negative dimension", [&] { AllocateArray(&m_BoundedInts.record, negative, nullptr); }, "System.OverflowException"},
        {"negative second dimension", [&] { AllocateArray(&m_Matrix.record, negativeSecond, nullptr); }, "System.OverflowException"},
        {"element count beyond 32 bits", [&] { AllocateArray(&m_Matrix.record, productTooLarge, nullptr); }, "System.OverflowException"},
        {"dimension beyond int32", [&] { AllocateArray(&m_BoundedInts.record, dimensionTooLarge, nullptr); }, "System.OverflowException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t heapBefore = gc::GetHeapSize();
        CorvanObject* raised = RaisedBy(c.allocate);
        EXPECT_EQ(ClassNameOf(raised), c.exception);
        EXPECT_EQ(ExceptionMessageOf(raised), "Arithmetic operation resulted in an overflow.");
        EXPECT_EQ(gc::GetHeapSize(), heapBefore);
    }
}
} // namespace
} // namespace corvan::vm
