// List<T> over int32, a struct with its own Equals (GridCoord) and a reference type (Token): growth, errors with their
// classes and messages, removal by predicate, sorting, enumeration and its version check, and a native writer
// filling a list through its item array, count and version.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Managed/mscorlib/System.Collections.Generic/HashTable.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace corvan::classlib::testing;
using Coord = ClassLibraryTests_GridCoord;
using IntList = System_Collections_Generic_List_1_Int32;
using CoordList = System_Collections_Generic_List_1_ClassLibraryTests_GridCoord;
using ObjectList = System_Collections_Generic_List_1_Object;

// The lists are built through the managed helper methods of the test assembly and then driven
// through the compiled List<T> functions. Reference-type lists share the code for object, so lists
// of tokens and of strings are viewed as ObjectList; the element class is still that of the real
// list.
class ListTest : public ClassLibraryTest
{
protected:
    // A capacity of 0 leaves the list without an item array until the first Add, which is the
    // starting point the growth test needs.
    static IntList* Ints(std::initializer_list<int32_t> values, int32_t capacity = 0)
    {
        IntList* list = ClassLibraryTests_Collections_NewInts(capacity, nullptr);
        for (int32_t value : values)
            System_Collections_Generic_List_1_Int32_Add(list, value, nullptr);
        return list;
    }
    // Items are read back through get_Item rather than from the raw array, up to the current
    // _size, so spare places beyond the count do not appear in the result.
    static std::vector<int32_t> Values(IntList* list)
    {
        std::vector<int32_t> values;
        for (int32_t i = 0; i < list->_size; ++i)
            values.push_back(System_Collections_Generic_List_1_Int32_get_Item(list, i, nullptr));
        return values;
    }
    static CoordList* Coords(std::initializer_list<Coord> values)
    {
        CoordList* list = ClassLibraryTests_Collections_NewCoords(nullptr);
        for (const Coord& value : values)
            System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_Add(list, value, nullptr);
        return list;
    }
    // The pairs give gtest something it can compare and print, which the managed struct does not
    // offer by itself.
    static std::vector<std::pair<int32_t, int32_t>> Values(CoordList* list)
    {
        std::vector<std::pair<int32_t, int32_t>> values;
        for (int32_t i = 0; i < list->_size; ++i)
        {
            const Coord c = System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_get_Item(list, i, nullptr);
            values.emplace_back(c.X, c.Y);
        }
        return values;
    }
    // The constructor is not called here; the id is written straight into the field. Each call
    // makes a new object, so two tokens with one id are equal only through their Equals override.
    static ClassLibraryTests_Token* Token(int32_t id)
    {
        auto* token = corvan::vm::NewObject<ClassLibraryTests_Token>(TestClass("Token"));
        token->m_Id = id;
        return token;
    }
    // The managed helper makes a list of tokens, and the cast changes just the static view of it.
    static ObjectList* Tokens(std::initializer_list<int32_t> ids)
    {
        auto* list = reinterpret_cast<ObjectList*>(ClassLibraryTests_Collections_NewTokens(nullptr));
        for (int32_t id : ids)
            System_Collections_Generic_List_1_Object_Add(list, &Token(id)->object, nullptr);
        return list;
    }
    // The items come back as plain objects and are cast to tokens without a check, so this helper
    // is for lists that hold tokens and no null.
    static std::vector<int32_t> Ids(ObjectList* list)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < list->_size; ++i)
            ids.push_back(reinterpret_cast<ClassLibraryTests_Token*>(
                              System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr))->m_Id);
        return ids;
    }
};

// Three element types run side by side, because a number, a struct and a reference each have their
// own compiled list code or item size, while the growth rule must be the same.
TEST_F(ListTest, GrowsFourEightSixteenFromEmptyAndHonoursACapacity)
{
    IntList* ints = Ints({});
    CoordList* coords = Coords({});
    ObjectList* tokens = Tokens({});
    std::vector<int32_t> intCapacities, coordCapacities, tokenCapacities;
    for (int32_t i = 0; i < 17; ++i)
    {
        System_Collections_Generic_List_1_Int32_Add(ints, i, nullptr);
        System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_Add(coords, Coord{i, -i}, nullptr);
        System_Collections_Generic_List_1_Object_Add(tokens, &Token(i)->object, nullptr);
        intCapacities.push_back(System_Collections_Generic_List_1_Int32_get_Capacity(ints, nullptr));
        coordCapacities.push_back(System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_get_Capacity(coords, nullptr));
        tokenCapacities.push_back(System_Collections_Generic_List_1_Object_get_Capacity(tokens, nullptr));
    }
    // One entry per Add, taken after it: adds 1 to 4 fit in 4 places, the 5th doubles to 8, the
    // 9th to 16 and the 17th to 32.
    const std::vector<int32_t> expected{4, 4, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32};
    EXPECT_EQ(intCapacities, expected);
    EXPECT_EQ(coordCapacities, expected);
    EXPECT_EQ(tokenCapacities, expected);
    EXPECT_EQ(System_Collections_Generic_List_1_Int32_get_Count(ints, nullptr), 17);
    EXPECT_EQ(Values(coords)[16], std::make_pair(16, -16));
    EXPECT_EQ(Ids(tokens)[9], 9);

    // A requested capacity is taken as it is, not rounded, and growth doubles from there: the 31st
    // item turns 30 into 60.
    IntList* sized = Ints({}, 30);
    EXPECT_EQ(System_Collections_Generic_List_1_Int32_get_Capacity(sized, nullptr), 30);
    for (int32_t i = 0; i < 31; ++i)
        System_Collections_Generic_List_1_Int32_Add(sized, i, nullptr);
    EXPECT_EQ(System_Collections_Generic_List_1_Int32_get_Capacity(sized, nullptr), 60);
    EXPECT_EQ(Ints({}, 0)->_items, nullptr) << "an empty list holds no array";
}

TEST_F(ListTest, BadIndexesCountsAndArgumentsRaiseTheLibrarysExceptions)
{
    IntList* list = Ints({1, 2, 3});
    const char* range = "Index was out of range. Must be non-negative and less than the size of the collection.\n"
                        "Parameter name: index";
    // For a list of three, -1 and 3 are the nearest bad indexes on either side, and the two
    // extremes catch a check that goes wrong through arithmetic on the index.
    for (int32_t index : {-1, 3, INT32_MIN, INT32_MAX})
    {
        ExpectRaises([&] { System_Collections_Generic_List_1_Int32_get_Item(list, index, nullptr); },
                     "ArgumentOutOfRangeException", range);
        ExpectRaises([&] { System_Collections_Generic_List_1_Int32_set_Item(list, index, 0, nullptr); },
                     "ArgumentOutOfRangeException", range);
        ExpectRaises([&] { System_Collections_Generic_List_1_Int32_RemoveAt(list, index, nullptr); },
                     "ArgumentOutOfRangeException", range);
    }
    // Insert has its own message, since the position just after the last item is a place to insert
    // at although it is no index to read. Position 4 lies beyond even that.
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_Insert(list, 4, 0, nullptr); }, "ArgumentOutOfRangeException",
                 "Index must be within the bounds of the List.\nParameter name: index");
    ExpectRaises([&] { ClassLibraryTests_Collections_NewInts(-1, nullptr); }, "ArgumentOutOfRangeException",
                 "Non-negative number required.\nParameter name: capacity");
    // Start 2 and count 2 are each acceptable alone, but together reach 4 in a list of 3, so this
    // is an ArgumentException; a negative start is an ArgumentOutOfRangeException by itself.
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_RemoveRange(list, 2, 2, nullptr); }, "ArgumentException");
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_RemoveRange(list, -1, 1, nullptr); }, "ArgumentOutOfRangeException");
    // Adding 1 to INT32_MAX would overflow an int32, so the range check must refuse this count
    // without being fooled by a wrapped sum.
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_GetRange(list, 1, INT32_MAX, nullptr); }, "ArgumentException");
    // The capacity may not drop below the count, here 3, as items would be lost.
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_set_Capacity(list, 2, nullptr); }, "ArgumentOutOfRangeException");
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_RemoveAll(list, nullptr, nullptr); }, "ArgumentNullException",
                 "Value cannot be null.\nParameter name: match");
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_Sort_1(list, nullptr, nullptr); }, "ArgumentNullException");
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_AddRange(list, nullptr, nullptr); }, "ArgumentNullException");
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_CopyTo(list, nullptr, 0, nullptr); }, "ArgumentNullException");
    ManagedArrayHeader* shortArray = corvan::vm::NewVectorOf(ClassNamed("mscorlib", "System", "Int32"), 2);
    ExpectRaises([&] { System_Collections_Generic_List_1_Int32_CopyTo(list, shortArray, 0, nullptr); }, "ArgumentException");
    // The refused calls must check before they write: after every one of them the list still holds
    // its first contents.
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3})) << "nothing changed";
}

TEST_F(ListTest, EnumerationAfterAChangeRaisesAndAWalkSeesEveryItem)
{
    CoordList* coords = Coords({{1, 2}, {3, 4}, {5, 6}});
    // The sum takes each coordinate as X * 10 + Y, so the walk gives 12, 34 and 56, and a skipped
    // item or swapped members would show in the total.
    EXPECT_EQ(ClassLibraryTests_Collections_SumCoords(coords, nullptr), 12 + 34 + 56);
    // The enumerator is a struct held by the caller, so its address goes to MoveNext, which
    // advances it in place. It notes the version of the list when it is made.
    auto enumerator = System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_GetEnumerator(coords, nullptr);
    ASSERT_TRUE(System_Collections_Generic_List_1_Enumerator_ClassLibraryTests_GridCoord_MoveNext(&enumerator, nullptr));
    System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_Add(coords, Coord{7, 8}, nullptr);
    ExpectRaises([&] { System_Collections_Generic_List_1_Enumerator_ClassLibraryTests_GridCoord_MoveNext(&enumerator, nullptr); },
                 "InvalidOperationException", "Collection was modified; enumeration operation may not execute.");
    // Setting an item is a change too.
    IntList* ints = Ints({1, 2});
    auto walk = System_Collections_Generic_List_1_Int32_GetEnumerator(ints, nullptr);
    System_Collections_Generic_List_1_Int32_set_Item(ints, 0, 5, nullptr);
    ExpectRaises([&] { System_Collections_Generic_List_1_Enumerator_Int32_MoveNext(&walk, nullptr); }, "InvalidOperationException");
    // The boxed enumerator of IEnumerable<T>.GetEnumerator walks the same way.
    CorvanObject* boxed = System_Collections_Generic_List_1_Int32_System_Collections_Generic_IEnumerable_T_GetEnumerator(ints, nullptr);
    ASSERT_NE(boxed, nullptr);
    // Unboxing gives a pointer into the box, so MoveNext advances the boxed enumerator itself. The
    // first item is 5 because set_Item replaced the 1 above, before this enumerator was made.
    auto* inside = static_cast<System_Collections_Generic_List_1_Enumerator_Int32*>(corvan::vm::UnboxValuePointer(boxed));
    EXPECT_TRUE(System_Collections_Generic_List_1_Enumerator_Int32_MoveNext(inside, nullptr));
    EXPECT_EQ(System_Collections_Generic_List_1_Enumerator_Int32_get_Current(inside, nullptr), 5);
}

// RemoveAll returns how many items it took out. The kept ones are moved together in their old
// order, shown here for numbers, structs and references in turn.
TEST_F(ListTest, RemoveAllKeepsTheOrderOfWhatThePredicateRefuses)
{
    IntList* ints = Ints({-1, 4, -2, 5, -3, 6});
    EXPECT_EQ(System_Collections_Generic_List_1_Int32_RemoveAll(ints, ClassLibraryTests_Collections_MakeIsNegative(nullptr), nullptr), 3);
    EXPECT_EQ(Values(ints), (std::vector<int32_t>{4, 5, 6}));
    // The predicate picks the coordinates with equal members, {1, 1} and {2, 2}; one lies at the
    // start and one in the middle, so both later items have to move down.
    CoordList* coords = Coords({{1, 1}, {1, 2}, {2, 2}, {3, 1}});
    EXPECT_EQ(System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_RemoveAll(
                  coords, ClassLibraryTests_Collections_MakeOnDiagonal(nullptr), nullptr), 2);
    EXPECT_EQ(Values(coords), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 1}}));
    // Ids 1 and 3 go, leaving two items in an array that keeps its four places.
    ObjectList* tokens = Tokens({1, 2, 3, 4});
    EXPECT_EQ(System_Collections_Generic_List_1_Object_RemoveAll(
                  tokens, reinterpret_cast<System_Predicate_1_Object*>(ClassLibraryTests_Collections_MakeHasOddId(nullptr)), nullptr), 2);
    EXPECT_EQ(Ids(tokens), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(System_Collections_Generic_List_1_Object_get_Capacity(tokens, nullptr), 4);
    // Index 2 is the first place past the new count. A reference left there would keep its token
    // reachable for the collector although the list no longer shows it.
    EXPECT_EQ(static_cast<CorvanObject**>(ManagedArrayElements(tokens->_items))[2], nullptr) << "the freed places are cleared";
}

// Sort_1 takes a comparison delegate and Sort_0 the default order. The second sort starts from the
// descending result, the reverse of what it must produce, and the two sevens check that equal
// items both survive.
TEST_F(ListTest, SortsByComparisonDefaultOrderAndTheStructsOwnCompareTo)
{
    IntList* ints = Ints({3, -1, 7, 0, 7, 2});
    System_Collections_Generic_List_1_Int32_Sort_1(ints, ClassLibraryTests_Collections_MakeDescending(nullptr), nullptr);
    EXPECT_EQ(Values(ints), (std::vector<int32_t>{7, 7, 3, 2, 0, -1}));
    System_Collections_Generic_List_1_Int32_Sort_0(ints, nullptr);
    EXPECT_EQ(Values(ints), (std::vector<int32_t>{-1, 0, 2, 3, 7, 7}));

    CoordList* coords = Coords({{2, 1}, {1, 2}, {1, 1}, {0, 3}});
    // With no comparison given, the struct's own CompareTo decides: Y first and then X, so {2, 1}
    // comes before {1, 2}. The delegate below puts X first and gives another order from the same
    // items.
    System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_Sort_0(coords, nullptr);
    EXPECT_EQ(Values(coords), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}, {1, 2}, {0, 3}})) << "rows first";
    System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_Sort_1(coords, ClassLibraryTests_Collections_MakeByXThenY(nullptr), nullptr);
    EXPECT_EQ(Values(coords), (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {1, 1}, {1, 2}, {2, 1}}));

    // Long runs take the partitioning and the heap paths; the result is the sorted sequence.
    std::mt19937 random(17);
    std::vector<int32_t> expected;
    IntList* many = Ints({});
    for (int32_t i = 0; i < 5000; ++i)
    {
        // The remainder is taken while the number is unsigned, so the values run from -500 to 499.
        // With 5000 items over 1000 possible values there must be many duplicates, and the fixed
        // seed repeats the same sequence on each run.
        const int32_t value = static_cast<int32_t>(random() % 1000) - 500;
        expected.push_back(value);
        System_Collections_Generic_List_1_Int32_Add(many, value, nullptr);
    }
    // std::sort supplies the expected order. Equal integers cannot be told apart, so it does not
    // matter that neither side promises a stable sort.
    std::sort(expected.begin(), expected.end());
    System_Collections_Generic_List_1_Int32_Sort_0(many, nullptr);
    EXPECT_EQ(Values(many), expected);
}

TEST_F(ListTest, EqualityFindsStructsByTheirEqualsAndReferencesByTheirOverride)
{
    // The same coordinate stands at both ends, which separates IndexOf, giving 0, from
    // LastIndexOf, giving 2. Remove takes out the first match alone, so the second {1, 2} is still
    // there afterwards.
    CoordList* coords = Coords({{1, 2}, {3, 4}, {1, 2}});
    EXPECT_EQ(System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_IndexOf(coords, Coord{1, 2}, nullptr), 0);
    EXPECT_EQ(System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_LastIndexOf(coords, Coord{1, 2}, nullptr), 2);
    EXPECT_FALSE(System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_Contains(coords, Coord{2, 1}, nullptr));
    EXPECT_TRUE(System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_Remove(coords, Coord{1, 2}, nullptr));
    EXPECT_EQ(Values(coords), (std::vector<std::pair<int32_t, int32_t>>{{3, 4}, {1, 2}}));

    ObjectList* tokens = Tokens({5, 6});
    // The token searched for is a new object with id 6, so an identity comparison would miss it.
    EXPECT_EQ(System_Collections_Generic_List_1_Object_IndexOf(tokens, &Token(6)->object, nullptr), 1) << "Token.Equals";
    // A stored null can be found like any item. The search for id 7 then has to pass over that
    // null entry without failing before it answers -1.
    System_Collections_Generic_List_1_Object_Add(tokens, nullptr, nullptr);
    EXPECT_EQ(System_Collections_Generic_List_1_Object_IndexOf(tokens, nullptr, nullptr), 2);
    EXPECT_EQ(System_Collections_Generic_List_1_Object_IndexOf(tokens, &Token(7)->object, nullptr), -1);
}

// The steps build on one another, each starting from the list the previous one left, so changing
// one step changes the numbers expected in those after it.
TEST_F(ListTest, RangesCopiesAndReversal)
{
    IntList* list = Ints({1, 2, 3, 4, 5});
    // The arguments are a start and a count, not an end: 1 and 3 give the items at 1, 2 and 3.
    EXPECT_EQ(Values(System_Collections_Generic_List_1_Int32_GetRange(list, 1, 3, nullptr)), (std::vector<int32_t>{2, 3, 4}));
    System_Collections_Generic_List_1_Int32_RemoveRange(list, 1, 2, nullptr);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 4, 5}));
    System_Collections_Generic_List_1_Int32_InsertRange(list, 1, &Ints({8, 9})->object, nullptr);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 8, 9, 4, 5}));
    // ToArray gives an array of exactly the count, 5, and not of the list's capacity, 8. Feeding
    // it back through AddRange doubles the contents to 10 items.
    ManagedArrayHeader* array = System_Collections_Generic_List_1_Int32_ToArray(list, nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(array), 5u);
    System_Collections_Generic_List_1_Int32_AddRange(list, &array->object, nullptr);
    EXPECT_EQ(list->_size, 10);
    System_Collections_Generic_List_1_Int32_Reverse(list, nullptr);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{5, 4, 9, 8, 1, 5, 4, 9, 8, 1}));
    IntList* copy = ClassLibraryTests_Collections_NewInts(0, nullptr);
    // The constructor that takes a sequence is run on a list that already exists and is empty,
    // filling it with the items of the other list.
    System_Collections_Generic_List_1_Int32_ctor_2(copy, &list->object, nullptr);
    EXPECT_EQ(Values(copy), Values(list));
    System_Collections_Generic_List_1_Int32_Clear(list, nullptr);
    EXPECT_EQ(list->_size, 0);
    // The first five items grew the array from 4 to 8, and the ten items after AddRange grew it to
    // 16. Clear resets the count and leaves those 16 places for later adds.
    EXPECT_EQ(System_Collections_Generic_List_1_Int32_get_Capacity(list, nullptr), 16) << "Clear keeps the array";
    // No item is negative, so Find answers the default value 0. That cannot be told from a stored
    // 0, which is why Exists is checked as well.
    EXPECT_EQ(System_Collections_Generic_List_1_Int32_Find(copy, ClassLibraryTests_Collections_MakeIsNegative(nullptr), nullptr), 0);
    EXPECT_FALSE(System_Collections_Generic_List_1_Int32_Exists(copy, ClassLibraryTests_Collections_MakeIsNegative(nullptr), nullptr));
}

// What engine code does when it hands managed code a list it filled itself (vertex and raycast lists): a new item
// array, the count and a raised version, written at their fixed places.
void FillNatively(CoordList* list, VmClassRecord* coordClass, const std::vector<Coord>& coords)
{
    // The offsets below follow the 64-bit object layout: 16 bytes of header, the 8-byte item array
    // reference at 16, the int32 count at 24 and the int32 version at 28. Reordering or adding
    // fields in the managed list would break a writer like this one.
    auto* bytes = reinterpret_cast<uint8_t*>(list);
    // The array is made with the element class of the list and exactly as many places as items, so
    // the list is full after the fill.
    ManagedArrayHeader* items = corvan::vm::NewVectorOf(coordClass, static_cast<int64_t>(coords.size()));
    std::copy(coords.begin(), coords.end(), static_cast<Coord*>(ManagedArrayElements(items)));
    *reinterpret_cast<ManagedArrayHeader**>(bytes + 16) = items;
    *reinterpret_cast<int32_t*>(bytes + 24) = static_cast<int32_t>(coords.size());
    *reinterpret_cast<int32_t*>(bytes + 28) += 1;
}

TEST_F(ListTest, ANativeWriterFillsAListThroughItsItemsCountAndVersion)
{
    CoordList* list = Coords({{9, 9}});
    // This enumerator is made before the native write. The writer has to raise the version, or the
    // walk would go on over an array that has been replaced.
    auto stale = System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_GetEnumerator(list, nullptr);
    FillNatively(list, TestClass("GridCoord"), {{1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(Values(list), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 0}, {3, 0}}));
    // By the same X * 10 + Y rule the three coordinates give 10 + 20 + 30.
    EXPECT_EQ(ClassLibraryTests_Collections_SumCoords(list, nullptr), 60);
    ExpectRaises([&] { System_Collections_Generic_List_1_Enumerator_ClassLibraryTests_GridCoord_MoveNext(&stale, nullptr); },
                 "InvalidOperationException");
    System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_Add(list, Coord{4, 0}, nullptr);
    // The native array had three places, all taken, so the fourth item doubles 3 to 6. The list
    // goes by the length of the array it finds, not by the steps 4, 8, 16 of a list that grew from
    // empty.
    EXPECT_EQ(System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_get_Capacity(list, nullptr), 6);
}

// A class deriving from List<string> grows its item array as a string array, as the list itself does.
TEST_F(ListTest, AClassDerivingFromTheListGrowsItsItemsAsTheListsOwnType)
{
    // The object is allocated and then constructed explicitly, as NewObject is followed by a
    // constructor call wherever these tests need one to have run.
    auto* names = corvan::vm::NewObject<ClassLibraryTests_Names>(TestClass("Names"));
    ClassLibraryTests_Names_ctor(names, nullptr);
    auto* list = reinterpret_cast<ObjectList*>(names);
    // Five names are one more than the first four places, so the item array is made once and then
    // replaced once by growth.
    for (const char* name : {"a", "b", "c", "d", "e"})
        System_Collections_Generic_List_1_Object_Add(list, &Managed(name)->object, nullptr);
    EXPECT_EQ(list->_size, 5);
    ManagedArrayHeader* copy = System_Collections_Generic_List_1_Object_ToArray(list, nullptr);
    ASSERT_NE(copy, nullptr);
    // The element class is read from the arrays themselves. Had the list looked for its type
    // argument on the derived class, which has none of its own, the arrays could not be string
    // arrays.
    EXPECT_EQ(copy->object.klass->element_class, corvan::vm::CoreClasses().string_class);
    EXPECT_EQ(list->_items->object.klass->element_class, corvan::vm::CoreClasses().string_class);
}
} // namespace

namespace
{
using namespace corvan::classlib::testing;
using Scores = System_Collections_Generic_Dictionary_2_String_Int32;
using ScoresShared = System_Collections_Generic_Dictionary_2_Object_Int32;
using Tiles = System_Collections_Generic_Dictionary_2_Int32_Object;
using CoordMap = System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32;

// The helpers take plain C strings and make managed ones on the way in, so a key used for a lookup
// is a different object from the key stored. Pairs reads the contents back through the enumerator
// and so shows the order of the entries.
class DictionaryTest : public ClassLibraryTest
{
protected:
    // Dictionary<string, int> runs Dictionary<object, int>'s code.
    static ScoresShared* Shared(Scores* scores) { return reinterpret_cast<ScoresShared*>(scores); }
    static void Add(Scores* scores, const char* key, int32_t value)
    {
        System_Collections_Generic_Dictionary_2_Object_Int32_Add(Shared(scores), &Managed(key)->object, value, nullptr);
    }
    static std::vector<std::pair<std::string, int32_t>> Pairs(Scores* scores)
    {
        std::vector<std::pair<std::string, int32_t>> pairs;
        auto walk = System_Collections_Generic_Dictionary_2_Object_Int32_GetEnumerator(Shared(scores), nullptr);
        while (System_Collections_Generic_Dictionary_2_Enumerator_Object_Int32_MoveNext(&walk, nullptr))
        {
            auto pair = System_Collections_Generic_Dictionary_2_Enumerator_Object_Int32_get_Current(&walk, nullptr);
            pairs.emplace_back(Utf8(reinterpret_cast<ManagedStringHeader*>(pair.key)), pair.value);
        }
        return pairs;
    }
};

// Dictionary<string, int> through IDictionary, ICollection and IEnumerable: keys and values as objects, another type
// reads as missing and is refused when stored, and the walk gives DictionaryEntry pairs in the entries' order.
TEST_F(DictionaryTest, ThroughTheNonGenericInterfaces)
{
    Scores* scores = ClassLibraryTests_Collections_NewScores(nullptr);
    auto boxed = [](int32_t value) { return corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &value); };
    auto number = [](CorvanObject* o) { return *static_cast<int32_t*>(corvan::vm::UnboxValuePointer(o)); };
    // Add and the indexer both insert when the key is new; they part ways on a key that exists,
    // which Add refuses further down.
    System_Collections_IDictionary_Add_Interface(scores, &Managed("north")->object, boxed(1));
    System_Collections_IDictionary_set_Item_Interface(scores, &Managed("east")->object, boxed(2));
    EXPECT_EQ(number(System_Collections_IDictionary_get_Item_Interface(scores, &Managed("east")->object)), 2);
    // The non-generic getter answers null for a missing key, where the typed get_Item raises
    // KeyNotFoundException. A key of a type the dictionary cannot hold is simply missing too.
    EXPECT_EQ(System_Collections_IDictionary_get_Item_Interface(scores, &Managed("west")->object), nullptr);
    EXPECT_EQ(System_Collections_IDictionary_get_Item_Interface(scores, boxed(1)), nullptr) << "a key of another type";
    EXPECT_TRUE(System_Collections_IDictionary_Contains_Interface(scores, &Managed("north")->object));
    EXPECT_FALSE(System_Collections_IDictionary_Contains_Interface(scores, boxed(1)));
    ExpectRaises([&] { System_Collections_IDictionary_Add_Interface(scores, &Managed("north")->object, boxed(3)); },
                 "ArgumentException", "An item with the same key has already been added.");
    // Reading with a wrong key type was harmless, but storing raises: first for a boxed int as
    // key, then for a string as value.
    ExpectRaises([&] { System_Collections_IDictionary_Add_Interface(scores, boxed(5), boxed(3)); }, "ArgumentException");
    ExpectRaises([&] { System_Collections_IDictionary_set_Item_Interface(scores, &Managed("x")->object, &Managed("3")->object); },
                 "ArgumentException");
    // An int32 value cannot be null, so null is refused by its own exception type, apart from the
    // wrong-type case above.
    ExpectRaises([&] { System_Collections_IDictionary_set_Item_Interface(scores, &Managed("x")->object, nullptr); },
                 "ArgumentNullException");
    ExpectRaises([&] { System_Collections_IDictionary_get_Item_Interface(scores, nullptr); }, "ArgumentNullException");
    // The refused stores above have left no entries behind, so the count is still that of north
    // and east.
    EXPECT_EQ(System_Collections_ICollection_get_Count_Interface(scores), 2);

    std::vector<std::pair<std::string, int32_t>> walked;
    CorvanObject* walk = System_Collections_IEnumerable_GetEnumerator_Interface(scores);
    // Before the first MoveNext the enumerator stands in front of the entries and has no current
    // one.
    ExpectRaises([&] { System_Collections_IEnumerator_get_Current_Interface(walk); }, "InvalidOperationException");
    while (System_Collections_IEnumerator_MoveNext_Interface(walk))
    {
        auto* pair = static_cast<System_Collections_DictionaryEntry*>(
            corvan::vm::UnboxValuePointer(System_Collections_IEnumerator_get_Current_Interface(walk)));
        walked.emplace_back(Utf8(reinterpret_cast<ManagedStringHeader*>(pair->_key)), number(pair->_value));
    }
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, int32_t>>{{"north", 1}, {"east", 2}}));
    // Reset puts the enumerator back before the first entry while the dictionary is unchanged; the
    // removal that follows then makes its next step raise.
    System_Collections_IEnumerator_Reset_Interface(walk);
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(walk));
    System_Collections_IDictionary_Remove_Interface(scores, &Managed("north")->object);
    ExpectRaises([&] { System_Collections_IEnumerator_MoveNext_Interface(walk); }, "InvalidOperationException",
                 "Collection was modified; enumeration operation may not execute.");

    // After the removal one entry is left. Copying from index 1 leaves place 0 as it was, zeroed,
    // and puts "east" in place 1; starting at 2 leaves no room for it.
    ManagedArrayHeader* entries = corvan::vm::NewVectorOf(ClassNamed("mscorlib", "System.Collections", "DictionaryEntry"), 2);
    System_Collections_ICollection_CopyTo_Interface(scores, reinterpret_cast<System_Array*>(entries), 1);
    auto* copied = static_cast<System_Collections_DictionaryEntry*>(ManagedArrayElements(entries));
    EXPECT_EQ(copied[0]._key, nullptr);
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(copied[1]._key)), "east");
    ExpectRaises([&] { System_Collections_ICollection_CopyTo_Interface(scores, reinterpret_cast<System_Array*>(entries), 2); },
                 "ArgumentException");
    System_Collections_IDictionary_Clear_Interface(scores);
    EXPECT_EQ(System_Collections_ICollection_get_Count_Interface(scores), 0);
}

TEST_F(DictionaryTest, KeysByContentWithTheDuplicateAndMissingKeyErrors)
{
    Scores* scores = ClassLibraryTests_Collections_NewScores(nullptr);
    Add(scores, "north", 1);
    Add(scores, "east", 2);
    // A value other than 0 to start with shows that TryGetValue writes in both cases: 2 when it
    // finds the key, and the default 0 over that 2 when it does not.
    int32_t value = -1;
    // Another string with the same characters finds the entry.
    EXPECT_TRUE(System_Collections_Generic_Dictionary_2_Object_Int32_TryGetValue(Shared(scores), &Managed("east")->object, &value, nullptr));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(System_Collections_Generic_Dictionary_2_Object_Int32_TryGetValue(Shared(scores), &Managed("west")->object, &value, nullptr));
    EXPECT_EQ(value, 0);
    // Add refuses a key that is present and leaves the old value, while set_Item further down
    // replaces it in place, so the count stays at 2.
    ExpectRaises([&] { Add(scores, "north", 3); }, "ArgumentException", "An item with the same key has already been added.");
    ExpectRaises([&] { System_Collections_Generic_Dictionary_2_Object_Int32_get_Item(Shared(scores), &Managed("south")->object, nullptr); },
                 "KeyNotFoundException", "The given key was not present in the dictionary.");
    ExpectRaises([&] { System_Collections_Generic_Dictionary_2_Object_Int32_Add(Shared(scores), nullptr, 1, nullptr); },
                 "ArgumentNullException", "Value cannot be null.\nParameter name: key");
    ExpectRaises([&] { ClassLibraryTests_Collections_NewTiles(-1, nullptr); }, "ArgumentOutOfRangeException");
    System_Collections_Generic_Dictionary_2_Object_Int32_set_Item(Shared(scores), &Managed("north")->object, 9, nullptr);
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_Object_Int32_get_Item(Shared(scores), &Managed("north")->object, nullptr), 9);
    EXPECT_TRUE(System_Collections_Generic_Dictionary_2_Object_Int32_ContainsValue(Shared(scores), 9, nullptr));
    // The 1 that was first stored under north must be gone after the replacement by 9.
    EXPECT_FALSE(System_Collections_Generic_Dictionary_2_Object_Int32_ContainsValue(Shared(scores), 1, nullptr));
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_Object_Int32_get_Count(Shared(scores), nullptr), 2);
}

// A class deriving from the dictionary (the game's event parameters) has no type arguments or fields of its own: the
// dictionary's bodies take them from the instance it derives from. Its first insert made the bucket arrays from its
// own (empty) field list and raised a type-load error; its typed checks took every key as an object.
TEST_F(DictionaryTest, AClassDerivingFromTheDictionaryStoresFindsAndChecksItsKeysAsTheDictionaryDoes)
{
    // Parameters has two reference type arguments behind it, so its object is driven through the
    // code for Dictionary<object, object>.
    auto* parameters = corvan::vm::NewObject<ClassLibraryTests_Parameters>(TestClass("Parameters"));
    ClassLibraryTests_Parameters_ctor(parameters, nullptr);
    auto* shared = reinterpret_cast<System_Collections_Generic_Dictionary_2_Object_Object*>(parameters);
    System_Collections_Generic_Dictionary_2_Object_Object_Add(shared, &Managed("level")->object, &Managed("3")->object, nullptr);
    System_Collections_Generic_Dictionary_2_Object_Object_Add(shared, &Managed("mode")->object, &Managed("daily")->object, nullptr);
    CorvanObject* found = nullptr;
    EXPECT_TRUE(System_Collections_Generic_Dictionary_2_Object_Object_TryGetValue(shared, &Managed("mode")->object, &found, nullptr));
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(found)), "daily");
    auto* keys = System_Collections_Generic_Dictionary_2_Object_Object_get_Keys(shared, nullptr);
    // Keys is fetched as well because it has to build another generic type from the arguments of
    // the dictionary, which the derived class does not carry itself.
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_KeyCollection_Object_Object_get_Count(keys, nullptr), 2);
    // Through the non-generic interface a key must be a string, as for Dictionary<string, object> itself.
    auto* token = corvan::vm::NewObject<ClassLibraryTests_Token>(TestClass("Token"));
    ClassLibraryTests_Token_ctor(token, nullptr);
    ExpectRaises([&] { System_Collections_IDictionary_Add_Interface(parameters, &token->object, &Managed("x")->object); },
                 "ArgumentException", "The key is not of the dictionary's key type.\nParameter name: key");

    // Value-typed values are boxed as their own type.
    auto* tallies = corvan::vm::NewObject<ClassLibraryTests_Tallies>(TestClass("Tallies"));
    ClassLibraryTests_Tallies_ctor(tallies, nullptr);
    auto* counts = reinterpret_cast<ScoresShared*>(tallies);
    // One value goes in through the typed code and one boxed through the interface; both must end
    // as plain int32 values in the same table, so the typed getter reads the second as 2.
    System_Collections_Generic_Dictionary_2_Object_Int32_Add(counts, &Managed("wins")->object, 4, nullptr);
    int32_t two = 2;
    System_Collections_IDictionary_set_Item_Interface(tallies, &Managed("losses")->object, corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &two));
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_Object_Int32_get_Item(counts, &Managed("losses")->object, nullptr), 2);
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_KeyCollection_Object_Int32_get_Count(
                  System_Collections_Generic_Dictionary_2_Object_Int32_get_Keys(counts, nullptr), nullptr),
              2);
}

// Entries lie in one array in the order they were added, and removal leaves a hole that a later
// Add fills. The order of a walk is therefore insertion order until something has been removed.
TEST_F(DictionaryTest, EnumeratesInInsertionOrderAndReusesTheLastFreedEntryFirst)
{
    Scores* scores = ClassLibraryTests_Collections_NewScores(nullptr);
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (int32_t i = 0; i < 10; ++i)
        Add(scores, names[i], i);
    std::vector<std::pair<std::string, int32_t>> expected;
    for (int32_t i = 0; i < 10; ++i)
        expected.emplace_back(names[i], i);
    EXPECT_EQ(Pairs(scores), expected) << "insertion order across growth";
    // c is freed first and g second, so the free entries form a stack with g on top. Removing g
    // again finds nothing and must not put its entry on that stack twice.
    EXPECT_TRUE(System_Collections_Generic_Dictionary_2_Object_Int32_Remove(Shared(scores), &Managed("c")->object, nullptr));
    EXPECT_TRUE(System_Collections_Generic_Dictionary_2_Object_Int32_Remove(Shared(scores), &Managed("g")->object, nullptr));
    EXPECT_FALSE(System_Collections_Generic_Dictionary_2_Object_Int32_Remove(Shared(scores), &Managed("g")->object, nullptr));
    Add(scores, "x", 100);  // takes g's entry, the last freed
    Add(scores, "y", 101);  // then c's
    Add(scores, "z", 102);  // then a new one at the end
    // x stands where g was and y where c was, in the middle of the walk. Ten entries were in use
    // and two were free, so z, the third new key, goes to the end.
    EXPECT_EQ(Pairs(scores), (std::vector<std::pair<std::string, int32_t>>{
                                 {"a", 0}, {"b", 1}, {"y", 101}, {"d", 3}, {"e", 4}, {"f", 5}, {"x", 100},
                                 {"h", 7}, {"i", 8}, {"j", 9}, {"z", 102}}));
    auto walk = System_Collections_Generic_Dictionary_2_Object_Int32_GetEnumerator(Shared(scores), nullptr);
    Add(scores, "w", 5);
    ExpectRaises([&] { System_Collections_Generic_Dictionary_2_Enumerator_Object_Int32_MoveNext(&walk, nullptr); },
                 "InvalidOperationException", "Collection was modified; enumeration operation may not execute.");
    // Clear has to drop the chain of free entries along with the contents, so the next key starts
    // again as the first and only entry.
    System_Collections_Generic_Dictionary_2_Object_Int32_Clear(Shared(scores), nullptr);
    EXPECT_TRUE(Pairs(scores).empty());
    Add(scores, "again", 1);
    EXPECT_EQ(Pairs(scores), (std::vector<std::pair<std::string, int32_t>>{{"again", 1}}));
}

// The ordinal comparers: one shared instance each; ignoring case, keys differing only in case are one key (equal and
// of equal hash), so a dictionary made with it finds and refuses them as one.
TEST_F(DictionaryTest, OrdinalComparersIgnoringCaseOrNot)
{
    // The comparers are compared by pointer: asking twice must give one object, and the two kinds
    // must be distinct objects.
    System_StringComparer* ignoring = System_StringComparer_get_OrdinalIgnoreCase(nullptr);
    System_StringComparer* exact = System_StringComparer_get_Ordinal(nullptr);
    ASSERT_NE(ignoring, nullptr);
    EXPECT_EQ(System_StringComparer_get_OrdinalIgnoreCase(nullptr), ignoring) << "made once";
    EXPECT_NE(exact, ignoring);
    auto equal = [](System_StringComparer* c, ManagedStringHeader* a, ManagedStringHeader* b) {
        return System_StringComparer_Equals_Virtual(c, a, b);
    };
    auto hash = [](System_StringComparer* c, const char* text) { return System_StringComparer_GetHashCode_Virtual(c, Managed(text)); };
    EXPECT_TRUE(equal(ignoring, Managed("HorizontalSlider"), Managed("horizontalslider")));
    EXPECT_FALSE(equal(exact, Managed("HorizontalSlider"), Managed("horizontalslider")));
    EXPECT_FALSE(equal(ignoring, Managed("box"), Managed("boxes")));
    // Equals takes null on either side and treats two nulls as equal, whereas GetHashCode raises
    // on null below.
    EXPECT_TRUE(equal(ignoring, nullptr, nullptr));
    EXPECT_FALSE(equal(ignoring, Managed("box"), nullptr));
    // Strings that compare equal must hash alike, or a dictionary would look for them in different
    // buckets. The exact comparer gives the same hash as the string itself.
    EXPECT_EQ(hash(ignoring, "Button"), hash(ignoring, "bUTTON"));
    EXPECT_NE(hash(exact, "Button"), hash(exact, "bUTTON"));
    EXPECT_EQ(hash(exact, "Button"), System_String_GetHashCode(reinterpret_cast<System_String*>(Managed("Button")), nullptr));
    // Without case, a comes before b. By code unit, 'a' is 97 and 'B' is 66, so the exact comparer
    // orders the same two strings the other way round.
    EXPECT_LT(System_StringComparer_Compare_Virtual(ignoring, Managed("a"), Managed("B")), 0);
    EXPECT_GT(System_StringComparer_Compare_Virtual(exact, Managed("a"), Managed("B")), 0);
    EXPECT_LT(System_StringComparer_Compare_Virtual(exact, nullptr, Managed("")), 0) << "null first";
    ExpectRaises([&] { System_StringComparer_GetHashCode_Virtual(ignoring, nullptr); }, "ArgumentNullException");

    // This first dictionary serves to supply the closed class for string keys and int32 values;
    // the one under test is a second object of that class, constructed with the comparer.
    Scores* scores = ClassLibraryTests_Collections_NewScores(nullptr);
    auto* keyed = corvan::vm::NewObject<ScoresShared>(scores->object.klass);
    System_Collections_Generic_Dictionary_2_Object_Int32_ctor_2(keyed, corvan::vm::AsObject(ignoring), nullptr);
    System_Collections_Generic_Dictionary_2_Object_Int32_Add(keyed, &Managed("Window")->object, 4, nullptr);
    int32_t found = 0;
    // The lookup needs both halves of the comparer: the hash to reach the right bucket and Equals
    // to accept the stored key "Window".
    EXPECT_TRUE(System_Collections_Generic_Dictionary_2_Object_Int32_TryGetValue(keyed, &Managed("WINDOW")->object, &found, nullptr));
    EXPECT_EQ(found, 4);
    ExpectRaises([&] { System_Collections_Generic_Dictionary_2_Object_Int32_Add(keyed, &Managed("window")->object, 5, nullptr); },
                 "ArgumentException", "An item with the same key has already been added.");
}

TEST_F(DictionaryTest, IntegerAndStructKeysWithReferenceValues)
{
    // From -500 in steps of 7 there are 143 keys, the last being 494, so the table made for 100
    // has to grow while it is filled. The negative keys check that a negative hash still leads to
    // a valid bucket.
    Tiles* tiles = ClassLibraryTests_Collections_NewTiles(100, nullptr);
    VmClassRecord* tokenClass = TestClass("Token");
    std::vector<CorvanObject*> made;
    for (int32_t key = -500; key < 500; key += 7)
    {
        CorvanObject* token = corvan::vm::AllocateManagedObject(tokenClass);
        made.push_back(token);
        System_Collections_Generic_Dictionary_2_Int32_Object_Add(tiles, key, token, nullptr);
    }
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_Int32_Object_get_Count(tiles, nullptr), static_cast<int32_t>(made.size()));
    size_t i = 0;
    for (int32_t key = -500; key < 500; key += 7, ++i)
    {
        CorvanObject* found = nullptr;
        ASSERT_TRUE(System_Collections_Generic_Dictionary_2_Int32_Object_TryGetValue(tiles, key, &found, nullptr)) << key;
        EXPECT_EQ(found, made[i]);
        // Stored keys lie 7 apart, so a key plus one is never stored and has to be reported as
        // missing.
        EXPECT_FALSE(System_Collections_Generic_Dictionary_2_Int32_Object_ContainsKey(tiles, key + 1, nullptr));
    }

    CoordMap* map = ClassLibraryTests_Collections_NewCoordMap(nullptr);
    // The value x * 10 + y names its own key, so {4, 5} must read 45 and a mix-up with {5, 4}
    // would read 54.
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 6; ++y)
            System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_Add(map, Coord{x, y}, x * 10 + y, nullptr);
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_get_Item(map, Coord{4, 5}, nullptr), 45);
    ExpectRaises([&] { System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_Add(map, Coord{1, 1}, 0, nullptr); },
                 "ArgumentException");
    EXPECT_TRUE(System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_Remove(map, Coord{0, 0}, nullptr));
    EXPECT_FALSE(System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_ContainsKey(map, Coord{0, 0}, nullptr));
    // 6 times 6 makes 36 entries; the refused duplicate added none and the removal took one.
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_get_Count(map, nullptr), 35);
}
} // namespace

namespace
{
using namespace corvan::classlib::testing;

class StackQueueSetTest : public ClassLibraryTest
{
};

// Both Pop and Peek are tried on the fresh stack first, as each has to check for emptiness before
// it touches the item array.
TEST_F(StackQueueSetTest, StackPopsLastInFirstAndRefusesAnEmptyPop)
{
    auto* stack = ClassLibraryTests_Collections_NewStack(nullptr);
    ExpectRaises([&] { System_Collections_Generic_Stack_1_Int32_Pop(stack, nullptr); }, "InvalidOperationException", "Stack empty.");
    ExpectRaises([&] { System_Collections_Generic_Stack_1_Int32_Peek(stack, nullptr); }, "InvalidOperationException", "Stack empty.");
    std::vector<uint32_t> capacities;
    for (int32_t i = 1; i <= 9; ++i)
    {
        System_Collections_Generic_Stack_1_Int32_Push(stack, i, nullptr);
        // The length of the item array is read directly. It starts at 4 with the first push, then
        // doubles at the 5th and the 9th.
        capacities.push_back(stack->_array->max_length);
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(System_Collections_Generic_Stack_1_Int32_Peek(stack, nullptr), 9);
    EXPECT_TRUE(System_Collections_Generic_Stack_1_Int32_Contains(stack, 3, nullptr));
    ManagedArrayHeader* array = System_Collections_Generic_Stack_1_Int32_ToArray(stack, nullptr);
    // ToArray lists the items in the order they would be popped, so the item pushed last, 9, comes
    // first.
    EXPECT_EQ(static_cast<int32_t*>(ManagedArrayElements(array))[0], 9);
    std::vector<int32_t> popped;
    while (System_Collections_Generic_Stack_1_Int32_get_Count(stack, nullptr) > 0)
        popped.push_back(System_Collections_Generic_Stack_1_Int32_Pop(stack, nullptr));
    EXPECT_EQ(popped, (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

// A queue of strings runs the code for object, hence the cast. The words go in at two times so
// that the first places of the ring are free again when the end is reached.
TEST_F(StackQueueSetTest, QueueDequeuesFirstInFirstAcrossItsRingAndRefusesAnEmptyDequeue)
{
    auto* queue = reinterpret_cast<System_Collections_Generic_Queue_1_Object*>(ClassLibraryTests_Collections_NewQueue(nullptr));
    ExpectRaises([&] { System_Collections_Generic_Queue_1_Object_Dequeue(queue, nullptr); }, "InvalidOperationException", "Queue empty.");
    const char* words[] = {"a", "b", "c", "d", "e", "f", "g"};
    std::vector<std::string> out;
    // Three in, two out, then the rest in: the ring wraps before it grows.
    for (int32_t i = 0; i < 3; ++i)
        System_Collections_Generic_Queue_1_Object_Enqueue(queue, &Managed(words[i])->object, nullptr);
    for (int32_t i = 0; i < 2; ++i)
        out.push_back(Utf8(reinterpret_cast<ManagedStringHeader*>(System_Collections_Generic_Queue_1_Object_Dequeue(queue, nullptr))));
    for (int32_t i = 3; i < 7; ++i)
        System_Collections_Generic_Queue_1_Object_Enqueue(queue, &Managed(words[i])->object, nullptr);
    // In a ring of four places c and d sit at 2 and 3, e and f wrap to 0 and 1, and g is the fifth
    // live item, which forces the growth to 8. Growing has to copy from the head around the end,
    // or the order checked below would break.
    EXPECT_EQ(queue->_array->max_length, 8u);
    EXPECT_TRUE(System_Collections_Generic_Queue_1_Object_Contains(queue, &Managed("e")->object, nullptr)) << "by content";
    while (System_Collections_Generic_Queue_1_Object_get_Count(queue, nullptr) > 0)
        out.push_back(Utf8(reinterpret_cast<ManagedStringHeader*>(System_Collections_Generic_Queue_1_Object_Dequeue(queue, nullptr))));
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
}

TEST_F(StackQueueSetTest, HashSetKeepsOneOfEachInInsertionOrderAndReusesFreedEntries)
{
    auto* set = ClassLibraryTests_Collections_NewSet(nullptr);
    // The repeated 5 and 3 are refused, which leaves 5, 3, 9 and 1 in that order and a count of 4.
    for (int32_t value : {5, 3, 5, 9, 3, 1})
        System_Collections_Generic_HashSet_1_Int32_Add(set, value, nullptr);
    EXPECT_EQ(System_Collections_Generic_HashSet_1_Int32_get_Count(set, nullptr), 4);
    EXPECT_FALSE(System_Collections_Generic_HashSet_1_Int32_Add(set, 9, nullptr));
    // Removing 3 frees the second entry, and the 7 added next takes it, so the walk shows 7
    // between 5 and 9 rather than at the end.
    EXPECT_TRUE(System_Collections_Generic_HashSet_1_Int32_Remove(set, 3, nullptr));
    EXPECT_TRUE(System_Collections_Generic_HashSet_1_Int32_Add(set, 7, nullptr));
    std::vector<int32_t> order;
    auto walk = System_Collections_Generic_HashSet_1_Int32_GetEnumerator(set, nullptr);
    while (System_Collections_Generic_HashSet_1_Enumerator_Int32_MoveNext(&walk, nullptr))
        order.push_back(System_Collections_Generic_HashSet_1_Enumerator_Int32_get_Current(&walk, nullptr));
    EXPECT_EQ(order, (std::vector<int32_t>{5, 7, 9, 1})) << "7 took 3's entry";
    EXPECT_TRUE(System_Collections_Generic_HashSet_1_Int32_Contains(set, 1, nullptr));
    EXPECT_FALSE(System_Collections_Generic_HashSet_1_Int32_Contains(set, 3, nullptr));
    // Clearing counts as a change, so an enumerator made before it must raise and not quietly
    // report the end.
    auto stale = System_Collections_Generic_HashSet_1_Int32_GetEnumerator(set, nullptr);
    System_Collections_Generic_HashSet_1_Int32_Clear(set, nullptr);
    ExpectRaises([&] { System_Collections_Generic_HashSet_1_Enumerator_Int32_MoveNext(&stale, nullptr); }, "InvalidOperationException");
    EXPECT_EQ(System_Collections_Generic_HashSet_1_Int32_get_Count(set, nullptr), 0);
}
} // namespace

namespace
{
using namespace corvan::classlib::testing;

// The helpers read and write the element storage directly, so they work for int32 arrays alone.
// The casts between the array header and System_Array change the static type, not the object.
class ArrayMethodsTest : public ClassLibraryTest
{
protected:
    static ManagedArrayHeader* Ints(std::initializer_list<int32_t> values)
    {
        // The length is fixed when the vector is made; the values are then copied straight into
        // its element storage.
        ManagedArrayHeader* array = corvan::vm::NewVectorOf(ClassNamed("mscorlib", "System", "Int32"), static_cast<int64_t>(values.size()));
        std::copy(values.begin(), values.end(), static_cast<int32_t*>(ManagedArrayElements(array)));
        return array;
    }
    static std::vector<int32_t> Values(ManagedArrayHeader* array)
    {
        const auto* at = static_cast<const int32_t*>(ManagedArrayElements(array));
        return std::vector<int32_t>(at, at + array->max_length);
    }
    static System_Array* AsArray(ManagedArrayHeader* array) { return reinterpret_cast<System_Array*>(array); }
};

TEST_F(ArrayMethodsTest, SortIndexOfResizeReverseCopyAndClear)
{
    // The test follows one array through a chain of calls, so each expected content is the input
    // of the next call.
    ManagedArrayHeader* array = Ints({4, -2, 9, 0, 4});
    System_Array_Sort_Int32(array, nullptr);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{-2, 0, 4, 4, 9}));
    System_Array_SortComparison_Int32(array, ClassLibraryTests_Collections_MakeDescending(nullptr), nullptr);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{9, 4, 4, 0, -2}));
    // 4 occurs at 1 and 2 in the descending array, and the first position is the answer; an absent
    // value gives -1.
    EXPECT_EQ(System_Array_IndexOf_Int32(array, 4, nullptr), 1);
    EXPECT_EQ(System_Array_IndexOf_Int32(array, 5, nullptr), -1);
    // Resize takes the address of the reference, since a managed array cannot change its length
    // and a new one has to take its place. Shrinking keeps the first items and growing fills the
    // new place with 0.
    System_Array_Resize_Int32(&array, 3, nullptr);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{9, 4, 4}));
    System_Array_Resize_Int32(&array, 4, nullptr);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{9, 4, 4, 0}));
    System_Array_Reverse(AsArray(array), nullptr);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 4, 4, 9}));
    // Three items move one place to the right within the same array. Copying one by one from the
    // front would overwrite the 4 before it was read and end as {0, 0, 0, 0}.
    System_Array_CopyRange(AsArray(array), 0, AsArray(array), 1, 3, nullptr);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 0, 4, 4})) << "overlapping ranges copy as if through a buffer";
    System_Array_Clear(AsArray(array), 1, 2, nullptr);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 0, 0, 4}));
    EXPECT_EQ(System_Array_get_Length(AsArray(array), nullptr), 4);

    ExpectRaises([&] { System_Array_Copy(AsArray(array), AsArray(Ints({1})), 2, nullptr); }, "ArgumentException",
                 "Destination array was not long enough. Check destIndex and length, and the array's lower bounds.");
    ExpectRaises([&] { System_Array_CopyRange(AsArray(array), -1, AsArray(array), 0, 1, nullptr); }, "ArgumentOutOfRangeException");
    ExpectRaises([&] { System_Array_Copy(nullptr, AsArray(array), 1, nullptr); }, "ArgumentNullException");
    // Clearing 2 items from index 3 reaches beyond the 4 places. Clear reports this as
    // IndexOutOfRangeException, where the copies above use the argument exceptions.
    ExpectRaises([&] { System_Array_Clear(AsArray(array), 3, 2, nullptr); }, "IndexOutOfRangeException");
    ExpectRaises([&] { System_Array_Resize_Int32(&array, -1, nullptr); }, "ArgumentOutOfRangeException");
    ExpectRaises([&] { System_Array_Sort_Int32(nullptr, nullptr); }, "ArgumentNullException");
}

// Array.Empty<T>() is one array per element type for the process, of the exact type.
TEST_F(ArrayMethodsTest, EmptyArraysAreCachedPerElementType)
{
    ManagedArrayHeader* ints = ClassLibraryTests_Collections_EmptyInts(nullptr);
    ManagedArrayHeader* texts = ClassLibraryTests_Collections_EmptyTexts(nullptr);
    EXPECT_EQ(ints->max_length, 0u);
    EXPECT_EQ(ints->object.klass->element_class, corvan::vm::CoreClasses().int32_class);
    EXPECT_EQ(texts->object.klass->element_class, corvan::vm::CoreClasses().string_class);
    // The arrays are asked for again after a collection and must still be the same objects, so
    // whatever caches them has to keep them reachable.
    corvan::gc::Collect();
    EXPECT_EQ(ClassLibraryTests_Collections_EmptyInts(nullptr), ints);
    EXPECT_EQ(ClassLibraryTests_Collections_EmptyTexts(nullptr), texts);
}

// Each item moves with its key, past the insertion-sort runs too; the keys end as sorting them alone leaves them.
TEST_F(ArrayMethodsTest, SortWithItemsMovesEachItemWithItsKey)
{
    std::vector<int32_t> keyValues;
    // The formula spreads 40 keys over the eleven values from -5 to 5 in a mixed order, so many
    // keys repeat.
    for (int32_t i = 0; i < 40; ++i)
        keyValues.push_back((i * 37) % 11 - 5);
    ManagedArrayHeader* keys = Ints({});
    System_Array_Resize_Int32(&keys, 40, nullptr);
    ManagedArrayHeader* items = Ints({});
    // The items get one place more than the keys, to show that the sort stops at the number of
    // keys.
    System_Array_Resize_Int32(&items, 41, nullptr);
    for (int32_t i = 0; i < 40; ++i)
    {
        static_cast<int32_t*>(ManagedArrayElements(keys))[i] = keyValues[static_cast<size_t>(i)];
        // Each item carries its key and its first position: key -5 at position 0 gives 95 * 1000 +
        // 0 = 95000. Adding 100 keeps the number positive, so the division by 1000 below recovers
        // the key, 95 - 100 = -5, whatever the position was.
        static_cast<int32_t*>(ManagedArrayElements(items))[i] = (keyValues[static_cast<size_t>(i)] + 100) * 1000 + i;
    }
    System_Array_SortItems_Int32_Int32(keys, items, nullptr);
    std::vector<int32_t> sorted = keyValues;
    std::sort(sorted.begin(), sorted.end());
    const std::vector<int32_t> keysAfter = Values(keys);
    EXPECT_EQ(keysAfter, sorted);
    const std::vector<int32_t> itemsAfter = Values(items);
    // The check asks that each item still lies beside its own key. It does not fix the order of
    // items whose keys are equal.
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(itemsAfter[i] / 1000 - 100, keysAfter[i]) << i;
    EXPECT_EQ(itemsAfter[40], 0) << "items past the keys stay";

    // With references as items the keys 2, 0, 1 bring the words into the order zero, one, two.
    ManagedArrayHeader* words = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, 3);
    const char* texts[] = {"two", "zero", "one"};
    for (int32_t i = 0; i < 3; ++i)
        static_cast<CorvanObject**>(ManagedArrayElements(words))[i] = &Managed(texts[i])->object;
    ManagedArrayHeader* order = Ints({2, 0, 1});
    System_Array_SortItems_Int32_Object(order, words, nullptr);
    EXPECT_EQ(Utf8(static_cast<ManagedStringHeader**>(ManagedArrayElements(words))[0]), "zero");
    EXPECT_EQ(Utf8(static_cast<ManagedStringHeader**>(ManagedArrayElements(words))[2]), "two");

    // Null items are allowed and mean sorting the keys alone. Items shorter than the keys are
    // refused, as are null keys.
    ManagedArrayHeader* alone = Ints({3, 1, 2});
    System_Array_SortItems_Int32_Int32(alone, nullptr, nullptr);
    EXPECT_EQ(Values(alone), (std::vector<int32_t>{1, 2, 3}));
    ExpectRaises([&] { System_Array_SortItems_Int32_Int32(Ints({2, 1}), Ints({1}), nullptr); }, "ArgumentException");
    ExpectRaises([&] { System_Array_SortItems_Int32_Int32(nullptr, Ints({1}), nullptr); }, "ArgumentNullException");
}
} // namespace

namespace
{
using namespace corvan::classlib::testing;

class DefaultComparerTest : public ClassLibraryTest
{
};

// The default comparers use what a type defines: GridCoord compares by its members, so {1, 2} and
// {2, 1} differ, and strings compare by code unit.
TEST_F(DefaultComparerTest, DefaultsAreMadeOnceAndCompareByTheTypesOwnRules)
{
    EXPECT_TRUE(ClassLibraryTests_Collections_DefaultEquals(Coord{1, 2}, Coord{1, 2}, nullptr));
    EXPECT_FALSE(ClassLibraryTests_Collections_DefaultEquals(Coord{1, 2}, Coord{2, 1}, nullptr));
    // The pointer of the first answer is kept and compared with the second, since the default is
    // made on first use and then shared.
    CorvanObject* first = ClassLibraryTests_Collections_DefaultOf(nullptr);
    EXPECT_EQ(ClassLibraryTests_Collections_DefaultOf(nullptr), first) << "one default per closed type";
    EXPECT_STREQ(first->klass->name, "DefaultEqualityComparer`1");
    EXPECT_LT(ClassLibraryTests_Collections_DefaultCompare(Managed("apple"), Managed("banana"), nullptr), 0);
    // 'b' is 98 and 'B' is 66, so the lowercase letter comes later in ordinal order. Null sorts
    // before even the empty string.
    EXPECT_GT(ClassLibraryTests_Collections_DefaultCompare(Managed("b"), Managed("B"), nullptr), 0) << "ordinal";
    EXPECT_LT(ClassLibraryTests_Collections_DefaultCompare(nullptr, Managed(""), nullptr), 0) << "null first";
    EXPECT_EQ(ClassLibraryTests_Collections_DefaultCompare(Managed("tile"), Managed("tile"), nullptr), 0);
}
} // namespace

namespace
{
using namespace corvan::classlib::testing;

class IteratorTest : public ClassLibraryTest
{
};

// The iterator object acts as its own enumerator here, and its starting number is written directly
// to the field. Each current value comes as a boxed int, which is unboxed before it is stored.
TEST_F(IteratorTest, AnIteratorClassWalksThroughTheNonGenericAndGenericInterfaces)
{
    auto* countdown = corvan::vm::NewObject<ClassLibraryTests_Countdown>(TestClass("Countdown"));
    countdown->m_From = 3;
    std::vector<int32_t> seen;
    while (System_Collections_IEnumerator_MoveNext_Interface(countdown))
        seen.push_back(*static_cast<int32_t*>(corvan::vm::UnboxValuePointer(System_Collections_IEnumerator_get_Current_Interface(countdown))));
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 2, 1}));
    // A finished iterator must keep answering false and not start again. Reset is refused by such
    // a class, and Dispose after the end has to be accepted.
    EXPECT_FALSE(System_Collections_IEnumerator_MoveNext_Interface(countdown)) << "finished stays finished";
    ExpectRaises([&] { System_Collections_IEnumerator_Reset_Interface(countdown); }, "NotSupportedException");
    System_IDisposable_Dispose_Interface(countdown);
}

// A list made from a sequence that is no collection enumerates it, growing past its first capacity; AddRange too.
TEST_F(IteratorTest, AListTakesAnyEnumerableSequence)
{
    auto* countdown = corvan::vm::NewObject<ClassLibraryTests_Countdown>(TestClass("Countdown"));
    countdown->m_From = 6;
    ObjectList* list = ClassLibraryTests_Collections_NewObjects(nullptr);
    // The list cannot ask this sequence for a count, so it adds item by item: the fifth of the six
    // grows the array from 4 places to 8.
    System_Collections_Generic_List_1_Object_ctor_2(list, &countdown->object, nullptr);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < list->_size; ++i)
        seen.push_back(*static_cast<int32_t*>(corvan::vm::UnboxValuePointer(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr))));
    EXPECT_EQ(seen, (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(System_Collections_Generic_List_1_Object_get_Capacity(list, nullptr), 8);
    auto* more = corvan::vm::NewObject<ClassLibraryTests_Countdown>(TestClass("Countdown"));
    more->m_From = 2;
    // Two more items bring the count to 8, which exactly fills the 8 places reported above.
    System_Collections_Generic_List_1_Object_AddRange(list, &more->object, nullptr);
    EXPECT_EQ(list->_size, 8);
    // A sequence of objects is no sequence of tokens.
    auto* tokens = reinterpret_cast<ObjectList*>(ClassLibraryTests_Collections_NewTokens(nullptr));
    ExpectRaises([&] { System_Collections_Generic_List_1_Object_ctor_2(tokens, &more->object, nullptr); }, "ArgumentException");
}
} // namespace

namespace
{
using namespace corvan::classlib::testing;

class NonGenericCollectionTest : public ClassLibraryTest
{
};

// Here the items are plain objects, so the pops and reads return references that the test casts
// back to strings.
TEST_F(NonGenericCollectionTest, StackQueueAndArrayListHoldObjects)
{
    auto* stack = corvan::vm::NewObject<System_Collections_Stack>(ClassNamed("mscorlib", "System.Collections", "Stack"));
    System_Collections_Stack_Push_Virtual(stack, &Managed("under")->object);
    System_Collections_Stack_Push_Virtual(stack, &Managed("top")->object);
    // The clone is taken with two items. Popping the original twice afterwards empties it, while
    // the clone must still count 2 when it is asked in between.
    auto* copy = reinterpret_cast<System_Collections_Stack*>(System_Collections_Stack_Clone_Virtual(stack));
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(System_Collections_Stack_Pop_Virtual(stack))), "top");
    EXPECT_EQ(System_Collections_Stack_get_Count_Virtual(copy), 2) << "the clone has its own items";
    System_Collections_Stack_Pop_Virtual(stack);
    ExpectRaises([&] { System_Collections_Stack_Pop_Virtual(stack); }, "InvalidOperationException", "Stack empty.");

    auto* queue = corvan::vm::NewObject<System_Collections_Queue>(ClassNamed("mscorlib", "System.Collections", "Queue"));
    ExpectRaises([&] { System_Collections_Queue_Dequeue_Virtual(queue); }, "InvalidOperationException", "Queue empty.");
    System_Collections_Queue_Enqueue_Virtual(queue, &Managed("first")->object);
    // The string searched for is made anew, so the match has to come from Equals and not from
    // identity.
    EXPECT_TRUE(System_Collections_Queue_Contains_Virtual(queue, &Managed("first")->object));

    auto* list = corvan::vm::NewObject<System_Collections_ArrayList>(ClassNamed("mscorlib", "System.Collections", "ArrayList"));
    // Add answers the index at which the item was put, 0 and then 1.
    EXPECT_EQ(System_Collections_ArrayList_Add_Virtual(list, &Managed("b")->object), 0);
    EXPECT_EQ(System_Collections_ArrayList_Add_Virtual(list, &Managed("a")->object), 1);
    System_Collections_ArrayList_Sort_Virtual(list);
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(System_Collections_ArrayList_get_Item_Virtual(list, 0))), "a");
    // Two items make 2 the first index out of range.
    ExpectRaises([&] { System_Collections_ArrayList_get_Item_Virtual(list, 2); }, "ArgumentOutOfRangeException");
    ManagedArrayHeader* array = System_Collections_ArrayList_ToArray_Virtual(list);
    // ArrayList knows no element type, so its array is an object array even though the items are
    // strings.
    EXPECT_STREQ(array->object.klass->element_class->name, "Object");
}

// Callers make a fresh box for a key on each use, so lookups in the tests below compare by value
// and not by the box's address.
CorvanObject* BoxedInt(int32_t value)
{
    return corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &value);
}

// The content is read as an int32 without a check; the caller has to know that the box holds one.
int32_t IntOf(CorvanObject* boxed)
{
    return *static_cast<int32_t*>(corvan::vm::UnboxValuePointer(boxed));
}

// Boxed ints hash to themselves, so the bucket order is known: a new table has 3 buckets and each chain starts at its
// most recently added key. The enumerator and CopyTo follow it; a missing key reads null; a change ends a walk.
TEST_F(NonGenericCollectionTest, HashtableEnumeratesInBucketOrderThroughTheInterfaces)
{
    auto* table = corvan::vm::NewObject<System_Collections_Hashtable>(ClassNamed("mscorlib", "System.Collections", "Hashtable"));
    // With 3 buckets, 5 goes to bucket 2, and 1 and 4 share bucket 1, where 4 stands first as the
    // later one. Walking the buckets upwards gives 4, 1, 5. The value is the text of ten times the
    // key, so key 4 reads "40".
    for (int32_t key : {5, 1, 4})
        System_Collections_IDictionary_Add_Interface(table, BoxedInt(key), &Managed(std::to_string(key * 10).c_str())->object);
    EXPECT_EQ(System_Collections_ICollection_get_Count_Interface(table), 3);
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(System_Collections_IDictionary_get_Item_Interface(table, BoxedInt(4)))), "40");
    // A plain lookup of 2 finds nothing and answers null. ContainsValue then compares by content,
    // as its "10" is a new string.
    EXPECT_EQ(System_Collections_IDictionary_get_Item_Interface(table, BoxedInt(2)), nullptr);
    EXPECT_TRUE(System_Collections_Hashtable_ContainsValue_Virtual(table, &Managed("10")->object));
    ExpectRaises([&] { System_Collections_Hashtable_Add_Virtual(table, BoxedInt(1), nullptr); }, "ArgumentException",
                 "An item with the same key has already been added.");
    ExpectRaises([&] { System_Collections_Hashtable_set_Item_Virtual(table, nullptr, nullptr); }, "ArgumentNullException");

    CorvanObject* walk = System_Collections_IEnumerable_GetEnumerator_Interface(table);
    ExpectRaises([&] { System_Collections_IEnumerator_get_Current_Interface(walk); }, "InvalidOperationException");
    std::vector<int32_t> keys;
    while (System_Collections_IEnumerator_MoveNext_Interface(walk))
    {
        auto* pair = static_cast<System_Collections_DictionaryEntry*>(
            corvan::vm::UnboxValuePointer(System_Collections_IEnumerator_get_Current_Interface(walk)));
        keys.push_back(IntOf(pair->_key));
        EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(pair->_value)), std::to_string(keys.back() * 10));
    }
    EXPECT_EQ(keys, (std::vector<int32_t>{4, 1, 5}));
    System_Collections_IEnumerator_Reset_Interface(walk);
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(walk));
    // Key 1 goes while the walk stands on the first pair, so the next step has to raise, although
    // the entry it stands on, 4, is still in the table.
    System_Collections_IDictionary_Remove_Interface(table, BoxedInt(1));
    ExpectRaises([&] { System_Collections_IEnumerator_MoveNext_Interface(walk); }, "InvalidOperationException",
                 "Collection was modified; enumeration operation may not execute.");

    // Two entries remain, 4 and 5, and starting at 1 they just fit into three places. Starting at
    // 2 leaves room for one, which is refused.
    ManagedArrayHeader* entries = corvan::vm::NewVectorOf(ClassNamed("mscorlib", "System.Collections", "DictionaryEntry"), 3);
    System_Collections_ICollection_CopyTo_Interface(table, reinterpret_cast<System_Array*>(entries), 1);
    auto* copied = static_cast<System_Collections_DictionaryEntry*>(ManagedArrayElements(entries));
    EXPECT_EQ(copied[0]._key, nullptr);
    EXPECT_EQ(IntOf(copied[1]._key), 4);
    EXPECT_EQ(IntOf(copied[2]._key), 5);
    ExpectRaises([&] { System_Collections_ICollection_CopyTo_Interface(table, reinterpret_cast<System_Array*>(entries), 2); },
                 "ArgumentException");
    // This array is long enough for both entries but holds int32 values, so it is its element type
    // that gets the copy refused.
    ManagedArrayHeader* numbers = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().int32_class, 2);
    ExpectRaises([&] { System_Collections_ICollection_CopyTo_Interface(table, reinterpret_cast<System_Array*>(numbers), 0); },
                 "ArgumentException");

    // The clone is made before the table is cleared; it has to keep both entries and still find
    // key 5.
    auto* copy = reinterpret_cast<System_Collections_Hashtable*>(System_Collections_Hashtable_Clone_Virtual(table));
    System_Collections_IDictionary_Clear_Interface(table);
    EXPECT_EQ(System_Collections_Hashtable_get_Count_Virtual(table), 0);
    EXPECT_EQ(System_Collections_Hashtable_get_Count_Virtual(copy), 2) << "the clone has its own table";
    EXPECT_TRUE(System_Collections_Hashtable_ContainsKey_Virtual(copy, BoxedInt(5)));
}

// ArrayList through IList, ICollection and IEnumerable: the interface calls reach its members, CopyTo converts as
// Array.Copy does, and a change ends a walk.
TEST_F(NonGenericCollectionTest, ArrayListThroughTheCollectionInterfaces)
{
    auto* list = corvan::vm::NewObject<System_Collections_ArrayList>(ClassNamed("mscorlib", "System.Collections", "ArrayList"));
    for (int32_t value : {3, 1, 2})
    {
        // The answer of Add is the index of the new item, which is the count after the call minus
        // one.
        const int32_t at = System_Collections_IList_Add_Interface(list, BoxedInt(value));
        EXPECT_EQ(at, System_Collections_ICollection_get_Count_Interface(list) - 1);
    }
    // From {3, 1, 2} the insert makes {9, 3, 1, 2}, and removing index 2 takes out the 1, leaving
    // {9, 3, 2} for the checks below.
    System_Collections_IList_Insert_Interface(list, 0, BoxedInt(9));
    System_Collections_IList_RemoveAt_Interface(list, 2);
    EXPECT_EQ(IntOf(System_Collections_IList_get_Item_Interface(list, 0)), 9);
    EXPECT_EQ(System_Collections_IList_IndexOf_Interface(list, BoxedInt(2)), 2);
    EXPECT_TRUE(System_Collections_IList_Contains_Interface(list, BoxedInt(3)));
    ExpectRaises([&] { System_Collections_IList_get_Item_Interface(list, 3); }, "ArgumentOutOfRangeException");

    std::vector<int32_t> seen;
    CorvanObject* walk = System_Collections_IEnumerable_GetEnumerator_Interface(list);
    // Current raises on both sides of a walk: here before the first step, and again further down
    // once MoveNext has answered false.
    ExpectRaises([&] { System_Collections_IEnumerator_get_Current_Interface(walk); }, "InvalidOperationException");
    while (System_Collections_IEnumerator_MoveNext_Interface(walk))
        seen.push_back(IntOf(System_Collections_IEnumerator_get_Current_Interface(walk)));
    EXPECT_EQ(seen, (std::vector<int32_t>{9, 3, 2}));
    ExpectRaises([&] { System_Collections_IEnumerator_get_Current_Interface(walk); }, "InvalidOperationException");
    System_Collections_IEnumerator_Reset_Interface(walk);
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(walk));
    // Replacing an item leaves the count alone but is still a change, so the walk must end. The 9
    // becomes the 8 seen in the copy below.
    System_Collections_IList_set_Item_Interface(list, 0, BoxedInt(8));
    ExpectRaises([&] { System_Collections_IEnumerator_MoveNext_Interface(walk); }, "InvalidOperationException",
                 "Collection was modified; enumeration operation may not execute.");

    // The list holds boxed ints and the target holds plain ones, so the copy unboxes each item.
    // From index 1 the three items fill places 1 to 3, and place 0 stays 0.
    ManagedArrayHeader* numbers = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().int32_class, 4);
    System_Collections_ICollection_CopyTo_Interface(list, reinterpret_cast<System_Array*>(numbers), 1);
    const auto* copied = static_cast<const int32_t*>(ManagedArrayElements(numbers));
    EXPECT_EQ(std::vector<int32_t>(copied, copied + 4), (std::vector<int32_t>{0, 8, 3, 2}));
    ExpectRaises([&] { System_Collections_ICollection_CopyTo_Interface(list, reinterpret_cast<System_Array*>(numbers), 2); },
                 "ArgumentException");
    ExpectRaises([&] { System_Collections_ICollection_CopyTo_Interface(list, nullptr, 0); }, "ArgumentNullException");
    System_Collections_IList_Clear_Interface(list);
    // Nothing is left to copy, so the index equal to the length of the array is accepted; the same
    // call with items in the list would have no room.
    System_Collections_ICollection_CopyTo_Interface(list, reinterpret_cast<System_Array*>(numbers), 4);
    EXPECT_FALSE(System_Collections_IEnumerator_MoveNext_Interface(System_Collections_IEnumerable_GetEnumerator_Interface(list)));
}

// Keys and Values are live views in the table's order; a comparer decides which keys are one.
TEST_F(NonGenericCollectionTest, HashtableKeysValuesAndComparer)
{
    auto* table = corvan::vm::NewObject<System_Collections_Hashtable>(ClassNamed("mscorlib", "System.Collections", "Hashtable"));
    // A capacity of 0 must still give a usable table, and the order checked below is the same as
    // that of a table with 3 buckets.
    System_Collections_Hashtable_ctor_Capacity(table, 0, nullptr);
    for (int32_t key : {5, 1, 4})
        System_Collections_Hashtable_Add_Virtual(table, BoxedInt(key), BoxedInt(key * 10));
    CorvanObject* keys = System_Collections_Hashtable_get_Keys_Virtual(table);
    CorvanObject* values = System_Collections_Hashtable_get_Values_Virtual(table);
    // Each call asks the view for a new enumerator, so the lambda serves both keys and values.
    auto walk = [](CorvanObject* collection) {
        std::vector<int32_t> seen;
        CorvanObject* e = System_Collections_IEnumerable_GetEnumerator_Interface(collection);
        while (System_Collections_IEnumerator_MoveNext_Interface(e))
            seen.push_back(IntOf(System_Collections_IEnumerator_get_Current_Interface(e)));
        return seen;
    };
    EXPECT_EQ(walk(keys), (std::vector<int32_t>{4, 1, 5}));
    EXPECT_EQ(walk(values), (std::vector<int32_t>{40, 10, 50}));
    // The views were fetched before this removal, so a count of 2 shows that they read the table
    // when asked.
    System_Collections_Hashtable_Remove_Virtual(table, BoxedInt(1));
    EXPECT_EQ(System_Collections_ICollection_get_Count_Interface(keys), 2) << "a view, not a copy";
    ManagedArrayHeader* objects = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, 3);
    System_Collections_ICollection_CopyTo_Interface(values, reinterpret_cast<System_Array*>(objects), 1);
    auto* copied = static_cast<CorvanObject**>(ManagedArrayElements(objects));
    EXPECT_EQ(copied[0], nullptr);
    EXPECT_EQ(IntOf(copied[1]), 40);
    EXPECT_EQ(IntOf(copied[2]), 50);
    ExpectRaises([&] { System_Collections_ICollection_CopyTo_Interface(keys, reinterpret_cast<System_Array*>(objects), 2); },
                 "ArgumentException");
    ExpectRaises([&] { System_Collections_ICollection_CopyTo_Interface(keys, nullptr, 0); }, "ArgumentNullException");
    // Both keys would fit into this array, but a boxed int is no string. The mismatch has an
    // exception type of its own, apart from the one for missing room above.
    ManagedArrayHeader* strings = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, 2);
    ExpectRaises([&] { System_Collections_ICollection_CopyTo_Interface(keys, reinterpret_cast<System_Array*>(strings), 0); },
                 "ArrayTypeMismatchException");
    CorvanObject* e = System_Collections_IEnumerable_GetEnumerator_Interface(keys);
    // The indexer inserts key 7 with a null value. The enumerator of the key view must notice the
    // change to the table behind it.
    System_Collections_Hashtable_set_Item_Virtual(table, BoxedInt(7), nullptr);
    ExpectRaises([&] { System_Collections_IEnumerator_MoveNext_Interface(e); }, "InvalidOperationException");

    auto* byDigit = corvan::vm::NewObject<System_Collections_Hashtable>(ClassNamed("mscorlib", "System.Collections", "Hashtable"));
    CorvanObject* comparer = corvan::vm::AllocateManagedObject(ClassNamed("ClassLibraryTests", "ClassLibraryTests", "LastDigitComparer"));
    // This comparer takes keys with the same last digit as one: 13 collides with the stored 3 and
    // 23 finds its value 1, while 4 is another key.
    System_Collections_Hashtable_ctor_Capacity_Comparer(byDigit, 4, comparer, nullptr);
    System_Collections_Hashtable_Add_Virtual(byDigit, BoxedInt(3), BoxedInt(1));
    ExpectRaises([&] { System_Collections_Hashtable_Add_Virtual(byDigit, BoxedInt(13), BoxedInt(2)); }, "ArgumentException",
                 "An item with the same key has already been added.");
    EXPECT_EQ(IntOf(System_Collections_Hashtable_get_Item_Virtual(byDigit, BoxedInt(23))), 1);
    EXPECT_FALSE(System_Collections_Hashtable_ContainsKey_Virtual(byDigit, BoxedInt(4)));
    // A boxed int implements no comparer, so the constructor has to refuse it when it is passed
    // and not at the first lookup.
    ExpectRaises([&] { System_Collections_Hashtable_ctor_Comparer(byDigit, BoxedInt(1), nullptr); }, "ArgumentException");
}
} // namespace

namespace
{
using namespace corvan::classlib::testing;

class DictionaryViewsTest : public ClassLibraryTest
{
};

// The keys are {0, 10}, {1, 9} up to {4, 6} with the squares of X as values. Removing {1, 9}
// leaves a hole in the entries that both views have to step over.
TEST_F(DictionaryViewsTest, KeysAndValuesWalkTheEntriesInOrderAndCopyOut)
{
    auto* map = ClassLibraryTests_Collections_NewCoordMap(nullptr);
    for (int32_t i = 0; i < 5; ++i)
        System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_Add(map, Coord{i, 10 - i}, i * i, nullptr);
    System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_Remove(map, Coord{1, 9}, nullptr);
    auto* keys = System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_get_Keys(map, nullptr);
    auto* values = System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_get_Values(map, nullptr);
    EXPECT_EQ(System_Collections_Generic_Dictionary_2_KeyCollection_ClassLibraryTests_GridCoord_Int32_get_Count(keys, nullptr), 4);
    std::vector<int32_t> xs, squares;
    auto walkKeys = System_Collections_Generic_Dictionary_2_KeyCollection_ClassLibraryTests_GridCoord_Int32_GetEnumerator(keys, nullptr);
    while (System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_ClassLibraryTests_GridCoord_Int32_MoveNext(&walkKeys, nullptr))
        xs.push_back(System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_ClassLibraryTests_GridCoord_Int32_get_Current(&walkKeys, nullptr).X);
    auto walkValues = System_Collections_Generic_Dictionary_2_ValueCollection_ClassLibraryTests_GridCoord_Int32_GetEnumerator(values, nullptr);
    while (System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_ClassLibraryTests_GridCoord_Int32_MoveNext(&walkValues, nullptr))
        squares.push_back(System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_ClassLibraryTests_GridCoord_Int32_get_Current(&walkValues, nullptr));
    EXPECT_EQ(xs, (std::vector<int32_t>{0, 2, 3, 4}));
    EXPECT_EQ(squares, (std::vector<int32_t>{0, 4, 9, 16}));

    ManagedArrayHeader* copied = corvan::vm::NewVectorOf(ClassNamed("mscorlib", "System", "Int32"), 6);
    // Six places less the start at 2 leave exactly the four that the values need; starting at 3
    // would need a seventh.
    System_Collections_Generic_Dictionary_2_ValueCollection_ClassLibraryTests_GridCoord_Int32_CopyTo(values, copied, 2, nullptr);
    const auto* at = static_cast<const int32_t*>(ManagedArrayElements(copied));
    EXPECT_EQ(std::vector<int32_t>(at, at + 6), (std::vector<int32_t>{0, 0, 0, 4, 9, 16}));
    ExpectRaises([&] { System_Collections_Generic_Dictionary_2_ValueCollection_ClassLibraryTests_GridCoord_Int32_CopyTo(values, copied, 3, nullptr); },
                 "ArgumentException");
    // walkKeys has already run to its end. Its next step must still raise after this Add, so the
    // version is checked before the position.
    System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32_Add(map, Coord{9, 9}, 81, nullptr);
    ExpectRaises([&] { System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_ClassLibraryTests_GridCoord_Int32_MoveNext(&walkKeys, nullptr); },
                 "InvalidOperationException");
}
} // namespace

// A hash's bucket is its remainder by the table's size, computed without a division: for the sizes tables take (the
// primes they grow through, the largest ones) and others, with hashes at both ends and between, and with sizes that
// share a slot of the thread's reciprocals taking turns.
TEST(HashTableBucketTest, IsTheRemainderOfTheHashByTheSize)
{
    // Besides primes the list holds 1, for which the bucket is always 0, powers of two, the
    // composite 35, and the largest int32.
    const std::vector<int32_t> sizes = {1,      2,       3,       7,       17,       19,        35,        89,         197,
                                        431,    919,     1931,    4049,    8419,     17519,     65536,     65537,      672827,
                                        5999471, 1 << 30, 0x7FEFFFFD, 0x7FFFFFFF};
    std::mt19937 random(52);
    // The second round comes back to sizes after others have been used in between, so a reciprocal
    // kept for a slot must be checked against the size before it is used again.
    for (int round = 0; round < 2; ++round)
        for (int32_t size : sizes)
        {
            // These are the edges where a remainder made by multiplication is likeliest to be off
            // by one: zero, the last value below the size, and the largest hashes.
            std::vector<int32_t> hashes = {0, 1, 2, size - 1, 0x7FFFFFFF, 0x7FFFFFFE, 0x40000000};
            // A hash equal to the size must wrap to bucket 0. For the largest size that hash is in
            // the list already.
            if (size < 0x7FFFFFFF)
                hashes.push_back(size);
            for (int i = 0; i < 64; ++i)
                hashes.push_back(static_cast<int32_t>(random() & 0x7FFFFFFFu));
            for (int32_t hash : hashes)
                ASSERT_EQ(corvan::classlib::hashtable::BucketOf(hash, size), hash % size) << "hash " << hash << " size " << size;
        }
}
