// The identity of type descriptors: the order, the hashes that agree with it, and the interop table sorted and
// searched by it.
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
// Descriptors built by hand are compared, hashed and looked up, to pin down which parts make up a
// type's identity. TypeCompare gives the order, TypeEquals and TypeLess must agree with it, and
// types that compare equal must have equal hashes. Registration sorts the interop table by the
// same order, and lookups search it. Descriptors refer to their elements by address, so whatever
// they point at must stay in place. Expected hashes are written with this multiplier in unsigned
// 64-bit arithmetic, which wraps around.
constexpr uint64_t M = kTypeHashMultiplier;

TypeDescriptor Type(ElementTypeCode code, uint64_t word = 0, bool byref = false)
{
    // Zeroed first, so attributes, modifiers and the pinned flag start out clear and only
    // Decorated sets them.
    TypeDescriptor t{};
    t.data.word = word;
    t.type = code;
    t.byref = byref ? 1 : 0;
    return t;
}

TypeDescriptor Indexed(ElementTypeCode code, int32_t index, bool byref = false)
{
    TypeDescriptor t = Type(code, 0, byref);
    t.data.typeDefinitionIndex = index;
    return t;
}

// Keeps the address of the element, not a copy, so a temporary must not be passed unless the
// result is dropped with it.
TypeDescriptor Of(ElementTypeCode code, const TypeDescriptor& element)
{
    TypeDescriptor t = Type(code);
    t.data.elementType = &element;
    return t;
}

// Works on its own copy and sets just the fields that are not part of a type's identity, so the
// result must compare and hash like the original.
TypeDescriptor Decorated(TypeDescriptor t)
{
    t.attrs = 0x0016;
    t.num_mods = 3;
    t.pinned = 1;
    return t;
}

// Every descriptor a case points at, kept at fixed addresses for the whole test.
struct Fixture
{
    // The members refer to each other by address. A copied Fixture would still point into the
    // original, so each test builds its own and leaves it in place.
    TypeDescriptor boolean = Type(kElementBoolean);
    TypeDescriptor i4 = Type(kElementI4);
    TypeDescriptor i4Again = Decorated(Type(kElementI4));
    TypeDescriptor u4 = Type(kElementU4);
    TypeDescriptor u8 = Type(kElementU8);
    TypeDescriptor i4ByRef = Type(kElementI4, 0, true);
    // The words 11 and 12 differ, but the data carries no meaning for a string, so both stand for
    // one type.
    TypeDescriptor stringA = Type(kElementString, 11);
    TypeDescriptor stringB = Type(kElementString, 12);
    TypeDescriptor class5 = Indexed(kElementClass, 5);
    TypeDescriptor class5Again = Decorated(Indexed(kElementClass, 5));
    TypeDescriptor class7 = Indexed(kElementClass, 7);
    // A negative index shows whether comparison is signed: read as unsigned, -1 would become
    // 4294967295 and sort after 3 instead of before it.
    TypeDescriptor classMinus1 = Indexed(kElementClass, -1);
    // Has the same index as class3 below, so the element code alone tells the two apart.
    TypeDescriptor value3 = Indexed(kElementValueType, 3);
    TypeDescriptor class3 = Indexed(kElementClass, 3);
    TypeDescriptor var2 = Indexed(kElementVar, 2);
    TypeDescriptor varMinus1 = Indexed(kElementVar, -1);
    TypeDescriptor mvar1 = Indexed(kElementMVar, 1);
    TypeDescriptor mvar1Again = Decorated(Indexed(kElementMVar, 1));
    TypeDescriptor mvar2 = Indexed(kElementMVar, 2);

    TypeDescriptor ptrI4 = Of(kElementPtr, i4);
    TypeDescriptor ptrU4 = Of(kElementPtr, u4);
    TypeDescriptor ptrClass5 = Of(kElementPtr, class5);
    TypeDescriptor ptrPtrClass5 = Of(kElementPtr, ptrClass5);
    // A second chain with the same shape at other addresses, ending in a decorated class. It
    // equals the first only if elements are compared by content and not by pointer.
    TypeDescriptor ptrClass5Again = Of(kElementPtr, class5Again);
    TypeDescriptor ptrPtrClass5Again = Of(kElementPtr, ptrClass5Again);
    TypeDescriptor ptrPtrClass7Inner = Of(kElementPtr, class7);
    TypeDescriptor ptrPtrClass7 = Of(kElementPtr, ptrPtrClass7Inner);
    TypeDescriptor vecClass5 = Of(kElementSzArray, class5);
    TypeDescriptor vecClass7 = Of(kElementSzArray, class7);
    TypeDescriptor vecClass5ByRef = [this] { TypeDescriptor t = Of(kElementSzArray, class5); t.byref = 1; return t; }();

    const int32_t sizes[2] = {4, 4};
    const int32_t bounds[2] = {1, -3};
    // No sizes or bounds are given: the counts are zero and both arrays null.
    ArrayTypeRecord rank2OfI4{&i4, 2, 0, 0, nullptr, nullptr};
    // Same rank and element type as rank2OfI4, but with sizes, bounds and a decorated element,
    // none of which may change the identity.
    ArrayTypeRecord rank2OfI4Sized{&i4Again, 2, 2, 2, sizes, bounds};
    ArrayTypeRecord rank2OfU4{&u4, 2, 0, 0, nullptr, nullptr};
    ArrayTypeRecord rank1OfU8{&u8, 1, 0, 0, nullptr, nullptr};
    TypeDescriptor arrayRank2I4 = Array(rank2OfI4);
    TypeDescriptor arrayRank2I4Sized = Array(rank2OfI4Sized);
    TypeDescriptor arrayRank2U4 = Array(rank2OfU4);
    TypeDescriptor arrayRank1U8 = Array(rank1OfU8);

    const TypeDescriptor* argsI4[1] = {&i4};
    const TypeDescriptor* argsU4[1] = {&u4};
    const TypeDescriptor* argsI4Again[1] = {&i4Again};
    const TypeDescriptor* argsI4I4[2] = {&i4, &i4};
    const TypeDescriptor* argsI4U4[2] = {&i4, &u4};
    GenericInstRecord ofI4{1, argsI4};
    GenericInstRecord ofU4{1, argsU4};
    // Reaches an equal argument through another array and another descriptor, so comparing
    // pointers would wrongly find a difference.
    GenericInstRecord ofI4Again{1, argsI4Again};
    GenericInstRecord ofI4I4{2, argsI4I4};
    GenericInstRecord ofI4U4{2, argsI4U4};
    // The first number is the definition index, and only the first of the two argument lists is
    // filled.
    GenericClassRecord def3OfI4{3, {&ofI4, nullptr}, nullptr};
    GenericClassRecord def3OfI4Again{3, {&ofI4Again, nullptr}, nullptr};
    GenericClassRecord def3OfU4{3, {&ofU4, nullptr}, nullptr};
    GenericClassRecord def4OfI4{4, {&ofI4, nullptr}, nullptr};
    GenericClassRecord defMinus1OfI4{-1, {&ofI4, nullptr}, nullptr};
    GenericClassRecord def2OfI4{2, {&ofI4, nullptr}, nullptr};
    GenericClassRecord def3OfI4I4{3, {&ofI4I4, nullptr}, nullptr};
    GenericClassRecord def3OfI4U4{3, {&ofI4U4, nullptr}, nullptr};
    // Neither argument list is present. This record and def9Empty differ in definition index, yet
    // types made from them are expected to compare equal.
    GenericClassRecord def3Empty{3, {nullptr, nullptr}, nullptr};
    GenericClassRecord def9Empty{9, {nullptr, nullptr}, nullptr};
    TypeDescriptor gen3I4 = Generic(def3OfI4);
    TypeDescriptor gen3I4Again = Decorated(Generic(def3OfI4Again));
    TypeDescriptor gen3U4 = Generic(def3OfU4);
    TypeDescriptor gen4I4 = Generic(def4OfI4);
    TypeDescriptor genMinus1I4 = Generic(defMinus1OfI4);
    TypeDescriptor gen2I4 = Generic(def2OfI4);
    TypeDescriptor gen3I4I4 = Generic(def3OfI4I4);
    TypeDescriptor gen3I4U4 = Generic(def3OfI4U4);
    TypeDescriptor gen3Empty = Generic(def3Empty);
    TypeDescriptor gen9Empty = Generic(def9Empty);

    static TypeDescriptor Array(const ArrayTypeRecord& shape)
    {
        TypeDescriptor t = Type(kElementArray);
        t.data.arrayType = &shape;
        return t;
    }
    static TypeDescriptor Generic(const GenericClassRecord& record)
    {
        TypeDescriptor t = Type(kElementGenericInst);
        t.data.genericClass = &record;
        return t;
    }
};

TEST(TypeComparisonTest, OrdersByCodeFlagAndWhatTheDataNames)
{
    const Fixture f;
    struct Case
    {
        const char* what;
        const TypeDescriptor* a;
        const TypeDescriptor* b;
        int expected;
    };
    // Some rows set two criteria against each other. Rank 2 of I4 follows rank 1 of U8 although I4
    // has the smaller code, because rank is looked at first. An instance of definition 3 with two
    // arguments follows one of definition 4 with a single argument, because the count comes first.
    // A pointer to a pointer precedes a pointer to a class, as code 15 is below 18.
    const Case cases[] = {
        {"smaller code first", &f.i4, &f.u4, -1},
        {"code before data", &f.value3, &f.class3, -1},
        {"by-reference after by-value", &f.i4ByRef, &f.i4, 1},
        {"attributes, modifiers, pinned ignored", &f.i4, &f.i4Again, 0},
        {"data of other codes ignored", &f.stringA, &f.stringB, 0},
        {"class by definition index", &f.class5, &f.class7, -1},
        {"definition index is signed", &f.classMinus1, &f.class3, -1},
        {"type parameter index is signed", &f.var2, &f.varMinus1, 1},
        {"method parameter by index", &f.mvar1, &f.mvar2, -1},
        {"method parameter decorations ignored", &f.mvar1, &f.mvar1Again, 0},
        {"pointer by element", &f.ptrI4, &f.ptrU4, -1},
        {"pointer chains equal", &f.ptrPtrClass5, &f.ptrPtrClass5Again, 0},
        {"pointer chains by innermost", &f.ptrPtrClass5, &f.ptrPtrClass7, -1},
        {"first differing element code decides", &f.ptrPtrClass5, &f.ptrClass5, -1},
        {"vector by element", &f.vecClass5, &f.vecClass7, -1},
        {"vector by-reference flag", &f.vecClass5ByRef, &f.vecClass5, 1},
        {"array rank before element", &f.arrayRank2I4, &f.arrayRank1U8, 1},
        {"array element after rank", &f.arrayRank2I4, &f.arrayRank2U4, -1},
        {"array sizes and bounds ignored", &f.arrayRank2I4, &f.arrayRank2I4Sized, 0},
        {"instance argument count first", &f.gen3I4U4, &f.gen4I4, 1},
        {"instance definition before arguments", &f.gen3U4, &f.gen4I4, -1},
        {"instance definition is signed", &f.genMinus1I4, &f.gen2I4, -1},
        {"instance arguments in order", &f.gen3I4U4, &f.gen3I4I4, 1},
        {"instance first argument decides", &f.gen3I4, &f.gen3U4, -1},
        {"instances with equal arguments", &f.gen3I4, &f.gen3I4Again, 0},
        {"instance without arguments first", &f.gen3Empty, &f.gen3I4, -1},
        {"instances without arguments equal", &f.gen3Empty, &f.gen9Empty, 0},
        {"null before any type", nullptr, &f.i4, -1},
    };
    for (const Case& c : cases)
    {
        // Exactly -1, 0 or 1 is required, not just the right sign.
        EXPECT_EQ(TypeCompare(c.a, c.b), c.expected) << c.what;
        // Swapping the operands must flip the result; an order that contradicts itself would break
        // sorting and searching.
        EXPECT_EQ(TypeCompare(c.b, c.a), -c.expected) << c.what;
        EXPECT_EQ(TypeEquals(c.a, c.b), c.expected == 0) << c.what;
        EXPECT_EQ(TypeLess(c.a, c.b), c.expected < 0) << c.what;
        // Holds in this direction only: equal types must share a hash, while different types may
        // happen to collide.
        if (c.expected == 0)
        {
            EXPECT_EQ(TypeHash(c.a), TypeHash(c.b)) << c.what;
        }
    }
}

TEST(TypeComparisonTest, HashesFoldCodeFlagAndDataWithWrapAround)
{
    const Fixture f;
    // I4 has element code 8 and U4 has 9. With the by-reference flag clear, the hash of such a
    // type is just its code times the multiplier.
    const uint64_t i4 = 8 * M;
    const uint64_t u4 = 9 * M;
    struct Case
    {
        const char* what;
        uint64_t actual;
        uint64_t expected;
    };
    // Each step multiplies the hash so far by M and adds the next part. Class 5 starts as 18 * M,
    // then becomes 18 * M * M + 5. Index -1 is sign-extended, so adding it subtracts one; zero
    // extension would add 4294967295. GenericInstHash starts from the argument count and
    // TypeListHash from zero, so the same two arguments give different results there.
    const Case cases[] = {
        {"primitive", TypeHash(&f.i4), i4},
        {"by-reference", TypeHash(&f.i4ByRef), i4 + 1},
        {"class index", TypeHash(&f.class5), 18 * M * M + 5},
        {"negative index widened", TypeHash(&f.classMinus1), 18 * M * M - 1},
        {"type parameter without index", TypeHash(&f.var2), 19 * M},
        {"pointer", TypeHash(&f.ptrI4), 15 * M * M + i4},
        {"vector of class", TypeHash(&f.vecClass5), 29 * M * M + (18 * M * M + 5)},
        {"general array by rank and element", TypeHash(&f.arrayRank2I4), (20 * M * M + 2) * M + i4},
        {"sizes and bounds left out", TypeHash(&f.arrayRank2I4Sized), (20 * M * M + 2) * M + i4},
        {"generic instance", TypeHash(&f.gen3I4U4), ((21 * M * M + 3) * M + i4) * M + u4},
        {"instance argument list", GenericInstHash(&f.ofI4U4), (2 * M + i4) * M + u4},
        {"type list", TypeListHash(f.argsI4U4, 2), i4 * M + u4},
        {"empty type list", TypeListHash(nullptr, 0), 0},
        {"null type", TypeHash(nullptr), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_EQ(GenericInstHash(&f.ofI4), GenericInstHash(&f.ofI4Again));
    // Arrays that compare unequal by rank or element do not share one hash.
    EXPECT_NE(TypeHash(&f.arrayRank2I4), TypeHash(&f.arrayRank2U4));
    // Rank and element both differ in this pair, while the pair above differs in the element
    // alone.
    EXPECT_NE(TypeHash(&f.arrayRank2I4), TypeHash(&f.arrayRank1U8));
}

TEST(TypeComparisonTest, WalksLongElementChainsWithoutRecursing)
{
    // Deep enough that one stack frame per element would overflow the stack.
    constexpr size_t kDepth = 1u << 20;
    // Sized in full beforehand, because every element holds the address of the one before it and
    // growing the vector would move them.
    std::vector<TypeDescriptor> left(kDepth), right(kDepth);
    left[0] = Indexed(kElementClass, 5);
    right[0] = Indexed(kElementClass, 6);
    // Odd positions become pointers and even ones vectors, so both kinds of link are followed. The
    // chains differ only in the class at the bottom, which is reached after 1,048,575 links.
    for (size_t i = 1; i < kDepth; ++i)
    {
        left[i] = Of(i % 2 != 0 ? kElementPtr : kElementSzArray, left[i - 1]);
        right[i] = Of(i % 2 != 0 ? kElementPtr : kElementSzArray, right[i - 1]);
    }
    EXPECT_EQ(TypeCompare(&left.back(), &right.back()), -1);
    EXPECT_NE(TypeHash(&left.back()), TypeHash(&right.back()));
    // Replaced in place, so right[1] still points at it and the whole right chain now ends in
    // class 5. The decorations must not matter at the far end either.
    right[0] = Decorated(Indexed(kElementClass, 5));
    EXPECT_EQ(TypeCompare(&left.back(), &right.back()), 0);
    EXPECT_EQ(TypeHash(&left.back()), TypeHash(&right.back()));
}

class InteropTableTest : public ::testing::Test
{
protected:
    // The registered table refers to records on the test's stack, so it must be cleared even when
    // an ASSERT ends the test early.
    void TearDown() override { ClearMetadataRecords(); }
};

TEST_F(InteropTableTest, SortsHandedOverRecordsAndFindsThemByType)
{
    const Fixture f;
    // Handed over out of order. Sorted by code, then by-reference flag, then data, they become i4,
    // i4ByRef, u4, ptrPtrClass5, class5, class7, arrayRank2U4, gen3I4, vecClass5.
    const TypeDescriptor* keys[] = {&f.gen3I4, &f.class7, &f.u4, &f.ptrPtrClass5, &f.i4ByRef, &f.arrayRank2U4,
                                    &f.class5, &f.i4, &f.vecClass5};
    InteropDataRecord records[std::size(keys)]{};
    for (size_t i = 0; i < std::size(keys); ++i)
        records[i].type = keys[i];
    CodeRegistration code{};
    code.interop_data_count = static_cast<uint32_t>(std::size(records));
    code.interop_data = records;
    const MetadataRegistration metadata{};

    RegisterMetadataRecords(&code, &metadata, nullptr);
    const InteropTable table = GetInteropTable();
    ASSERT_EQ(table.records, records);  // sorted in place, not copied
    ASSERT_EQ(table.count, std::size(records));
    // Requires each record to be strictly less than the next, which also rules out two records for
    // the same type.
    for (size_t i = 1; i < std::size(records); ++i)
        EXPECT_TRUE(TypeLess(records[i - 1].type, records[i].type)) << i;

    struct Case
    {
        const char* what;
        const TypeDescriptor* key;
        const TypeDescriptor* expected;
    };
    // Several keys are other descriptors of a listed type: searching with i4Again must give the
    // record that holds i4. The last four rows have no record and expect null, the null key among
    // them.
    const Case cases[] = {
        {"smallest", &f.i4Again, &f.i4},
        {"by-reference", &f.i4ByRef, &f.i4ByRef},
        {"class by index", &f.class5Again, &f.class5},
        {"pointer chain", &f.ptrPtrClass5Again, &f.ptrPtrClass5},
        {"array", &f.arrayRank2U4, &f.arrayRank2U4},
        {"largest", &f.gen3I4Again, &f.gen3I4},
        {"missing between", &f.class3, nullptr},
        {"missing after all", &f.gen3U4, nullptr},
        {"missing before all", &f.boolean, nullptr},
        {"null", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const InteropDataRecord* found = InteropRecordForType(c.key);
        // Compares descriptor addresses, so the result must be the very record that was registered
        // and not just one of an equal type.
        EXPECT_EQ(found != nullptr ? found->type : nullptr, c.expected) << c.what;
    }

    ClearMetadataRecords();
    // The records array is still alive here, so only the clearing can account for the null result.
    EXPECT_EQ(InteropRecordForType(&f.i4), nullptr);
}

TEST_F(InteropTableTest, TreatsAMissingArrayAsAnEmptyTable)
{
    const Fixture f;
    CodeRegistration code{};
    // Claims four records while the array pointer stays null. Trusting the count would mean
    // sorting and searching through a null pointer.
    code.interop_data_count = 4;
    ::testing::internal::CaptureStderr();
    // The message goes to stderr during this call, so capturing has to start before it. The
    // metadata registration is null as well, which must not stop the call.
    RegisterMetadataRecords(&code, nullptr, nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("interop"), std::string::npos);
    // The count reported is zero and not the claimed four, so a lookup finds nothing to search.
    EXPECT_EQ(GetInteropTable().count, 0u);
    EXPECT_EQ(InteropRecordForType(&f.i4), nullptr);
}
} // namespace
} // namespace corvan::vm
