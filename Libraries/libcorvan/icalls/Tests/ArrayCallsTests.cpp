// System.Array's and System.Buffer's calls: bounds, element access through boxed values with the primitive widening
// rules, creation with bounds, cloning, clearing and the fast copies.
#include "Libraries/libcorvan/icalls/mscorlib/System/Array.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/ByteBlock.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/Tests/ReflectionTestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::Array;
using mscorlib::System::ByteBlock;

class ArrayCallsTest : public vm::testing::ReflectionRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "ArrayCallsTests",
          "types": [
            { "namespace": "Tests", "name": "Shade", "kind": "enum", "fields": [ { "name": "Dark", "value": 1 } ] },
            { "namespace": "Tests", "name": "Point", "kind": "struct",
              "fields": [ { "name": "x", "type": "int32" }, { "name": "y", "type": "int32" } ] },
            { "namespace": "Tests", "name": "Node" },
            { "namespace": "Tests", "name": "Leaf", "parent": "Tests.Node" }
          ]
        })";
    }

    VmClassRecord* Core(const char* name) { return Class("System", name); }
    VmClassRecord* Game(const char* name) { return Class("Tests", name); }

    template <typename T>
    CorvanObject* Box(VmClassRecord* klass, T value)
    {
        return vm::BoxValue(klass, &value);
    }

    ManagedArrayHeader* Vector(VmClassRecord* element, int64_t length)
    {
        return vm::NewVectorOf(element, length);
    }

    ManagedArrayHeader* Ints(std::initializer_list<int32_t> values)
    {
        ManagedArrayHeader* array = Vector(Core("Int32"), static_cast<int64_t>(values.size()));
        std::copy(values.begin(), values.end(), IntsOf(array));
        return array;
    }

    static CorvanObject* Text(const char* utf8) { return &vm::NewStringFromUtf8(utf8)->object; }

    static int32_t* IntsOf(ManagedArrayHeader* array) { return static_cast<int32_t*>(vm::ArrayFirstElement(array)); }
    static CorvanObject** ObjectsOf(ManagedArrayHeader* array)
    {
        return static_cast<CorvanObject**>(vm::ArrayFirstElement(array));
    }
    static std::vector<int32_t> IntValues(ManagedArrayHeader* array)
    {
        return std::vector<int32_t>(IntsOf(array), IntsOf(array) + array->max_length);
    }

    ReflectionTypeObject* TypeOf(VmClassRecord* klass)
    {
        return reinterpret_cast<ReflectionTypeObject*>(vm::GetReflectionTypeObject(klass->byval_arg));
    }

    VmClassRecord* NullableOf(VmClassRecord* argument)
    {
        const TypeDescriptor* arguments[] = {argument->byval_arg};
        VmClassRecord* nullable = vm::GenericInstanceClassFromArguments(vm::CoreClasses().generic_nullable_class, arguments, 1);
        vm::EnsureClassInitialized(nullable);
        return nullable;
    }

    // "Namespace.Name" of the raised exception, "<none>" when nothing was raised.
    static std::string RaisedClass(const std::function<void()>& call) { return vm::testing::ClassNameOf(vm::testing::RaisedBy(call)); }

};

enum class Store
{
    kStored,
    kNotWidening,
    kInvalidCast,
};

TEST_F(ArrayCallsTest, BoxedPrimitivesWidenIntoOtherPrimitiveElements)
{
    auto doubleBits = [](double d) {
        uint64_t bits;
        memcpy(&bits, &d, sizeof(bits));
        return bits;
    };
    auto floatBits = [](float f) {
        uint32_t bits;
        memcpy(&bits, &f, sizeof(bits));
        return static_cast<uint64_t>(bits);
    };
    struct Case
    {
        const char* element;  // "Tests.*" for the test assembly's types, else System
        const char* value;
        uint64_t valueBits;   // the value's bytes, little-endian
        Store expected;
        uint64_t elementBits; // the stored element's bytes
    };
    const Case cases[] = {
        {"Int16", "Byte", 200, Store::kStored, 200},
        {"Int16", "UInt16", 7, Store::kNotWidening, 0},
        {"Double", "Int32", static_cast<uint32_t>(-3), Store::kStored, doubleBits(-3.0)},
        {"Single", "Double", doubleBits(1.5), Store::kNotWidening, 0},
        {"Double", "Single", floatBits(1.5f), Store::kStored, doubleBits(1.5)},
        {"Single", "UInt64", UINT64_MAX, Store::kStored, floatBits(18446744073709551616.0f)},
        {"Tests.Shade", "Int32", 7, Store::kStored, 7},
        {"Int32", "Tests.Shade", 9, Store::kStored, 9},
        {"Int64", "SByte", 0xff, Store::kStored, UINT64_MAX},
        {"Int64", "UInt32", 0xffffffffu, Store::kStored, 0xffffffffu},
        {"Int32", "UInt32", 1, Store::kNotWidening, 0},
        {"Int32", "Char", 'A', Store::kStored, 'A'},
        {"Char", "Byte", 200, Store::kStored, 200},
        {"Char", "Int16", 1, Store::kNotWidening, 0},
        {"UInt16", "Char", 0xffff, Store::kStored, 0xffff},
        {"Int16", "Int64", 1, Store::kNotWidening, 0},
        {"Int32", "Double", doubleBits(1.0), Store::kNotWidening, 0},
        {"Boolean", "Int32", 1, Store::kNotWidening, 0},
        {"Int32", "Boolean", 1, Store::kInvalidCast, 0},
        {"Tests.Point", "Int32", 1, Store::kInvalidCast, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.value) + " into " + c.element);
        auto classOf = [this](const char* name) {
            return strncmp(name, "Tests.", 6) == 0 ? Game(name + 6) : Core(name);
        };
        VmClassRecord* elementClass = classOf(c.element);
        VmClassRecord* valueClass = classOf(c.value);
        ManagedArrayHeader* array = Vector(elementClass, 1);
        const uint32_t size = array->object.klass->element_size;
        memset(vm::ArrayFirstElement(array), 0xAB, size);
        CorvanObject* value = Box(valueClass, c.valueBits);

        CorvanObject* raised = vm::testing::RaisedBy([&] { Array::WriteAtPosition(array, value, 0); });
        uint64_t stored = 0;
        memcpy(&stored, vm::ArrayFirstElement(array), size);
        switch (c.expected)
        {
            case Store::kStored:
                EXPECT_EQ(raised, nullptr) << vm::testing::ExceptionMessageOf(raised);
                EXPECT_EQ(stored, c.elementBits);
                break;
            case Store::kNotWidening:
                EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentException");
                EXPECT_EQ(vm::testing::ExceptionMessageOf(raised), "not a widening conversion");
                EXPECT_EQ(vm::testing::ParameterNameOf(raised), "value");
                break;
            case Store::kInvalidCast:
                EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.InvalidCastException");
                EXPECT_EQ(vm::testing::ExceptionMessageOf(raised), std::string("Unable to cast object of type '") +
                                                                       valueClass->name + "' to type '" +
                                                                       elementClass->name + "'.");
                break;
        }
        if (c.expected != Store::kStored)
        {
            for (uint32_t i = 0; i < size; ++i)
                EXPECT_EQ(static_cast<uint8_t*>(vm::ArrayFirstElement(array))[i], 0xAB) << "a refused store writes nothing";
        }
    }
}

TEST_F(ArrayCallsTest, ReferenceAndValueElementsTakeOnlyTheirOwnKind)
{
    ManagedArrayHeader* nodes = Vector(Game("Node"), 2);
    CorvanObject* leaf = vm::AllocateManagedObject(Game("Leaf"));
    Array::WriteAtPosition(nodes, leaf, 1);
    EXPECT_EQ(Array::ReadAtPosition(nodes, 1), leaf);
    CorvanObject* raised = vm::testing::RaisedBy([&] { Array::WriteAtPosition(nodes, Box(Core("Int32"), 1), 0); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.InvalidCastException");
    EXPECT_EQ(vm::testing::ExceptionMessageOf(raised), "Unable to cast object of type 'Int32' to type 'Node'.");
    Array::WriteAtPosition(nodes, nullptr, 1);
    EXPECT_EQ(ObjectsOf(nodes)[1], nullptr);

    ManagedArrayHeader* ints = Ints({5});
    raised = vm::testing::RaisedBy([&] { Array::WriteAtPosition(ints, Text("5"), 0); });
    EXPECT_EQ(vm::testing::ExceptionMessageOf(raised), "Unable to cast object of type 'String' to type 'Int32'.");
    Array::WriteAtPosition(ints, nullptr, 0);
    EXPECT_EQ(IntsOf(ints)[0], 0) << "null clears a value element";

    ManagedArrayHeader* points = Vector(Game("Point"), 1);
    int32_t point[2] = {3, 4};
    Array::WriteAtPosition(points, vm::BoxValue(Game("Point"), point), 0);
    CorvanObject* read = Array::ReadAtPosition(points, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->klass, Game("Point"));
    EXPECT_EQ(memcmp(vm::UnboxValuePointer(read), point, sizeof(point)), 0);
}

TEST_F(ArrayCallsTest, NullableElementsKeepTheHasValueByte)
{
    VmClassRecord* nullable = NullableOf(Core("Int32"));
    ManagedArrayHeader* array = Vector(nullable, 2);
    const uint32_t size = array->object.klass->element_size;
    ASSERT_GE(size, 5u);
    auto* element = static_cast<uint8_t*>(vm::ArrayFirstElement(array));

    Array::WriteAtPosition(array, Box(Core("Int32"), 42), 0);
    int32_t value = 0;
    memcpy(&value, element, sizeof(value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(element[4], 1);
    CorvanObject* read = Array::ReadAtPosition(array, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->klass, Core("Int32"));
    EXPECT_EQ(*static_cast<int32_t*>(vm::UnboxValuePointer(read)), 42);

    Array::WriteAtPosition(array, nullptr, 0);
    for (uint32_t i = 0; i < size; ++i)
        EXPECT_EQ(element[i], 0) << i;
    EXPECT_EQ(Array::ReadAtPosition(array, 0), nullptr);

    // A value of another class would be read past its own box.
    CorvanObject* raised = vm::testing::RaisedBy([&] { Array::WriteAtPosition(array, Box(Core("Byte"), uint8_t{1}), 1); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.InvalidCastException");
    EXPECT_EQ(element[size + 4], 0) << "nothing stored";
}

TEST_F(ArrayCallsTest, IndicesAreCheckedAgainstEachDimensionsBounds)
{
    ManagedArrayHeader* bounded = Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({3}), Ints({5}));
    ASSERT_NE(bounded, nullptr);
    ASSERT_NE(bounded->bounds, nullptr);
    EXPECT_EQ(bounded->object.klass->byval_arg->type, kElementArray);
    EXPECT_EQ(Array::DimensionLowerBound(bounded, 0), 5);
    EXPECT_EQ(Array::DimensionLength(bounded, 0), 3);

    Array::WriteAt(bounded, Box(Core("Int32"), 11), Ints({5}));
    Array::WriteAt(bounded, Box(Core("Int32"), 13), Ints({7}));
    EXPECT_EQ(IntValues(bounded), (std::vector<int32_t>{11, 0, 13}));
    EXPECT_EQ(*static_cast<int32_t*>(vm::UnboxValuePointer(Array::ReadAt(bounded, Ints({7})))), 13);
    for (int32_t outside : {4, 8, 0, -1, INT32_MIN, INT32_MAX})
    {
        SCOPED_TRACE(outside);
        EXPECT_EQ(RaisedClass([&] { Array::ReadAt(bounded, Ints({outside})); }), "System.IndexOutOfRangeException");
        EXPECT_EQ(RaisedClass([&] { Array::WriteAt(bounded, nullptr, Ints({outside})); }), "System.IndexOutOfRangeException");
    }

    // Row-major: (2, 12) with lower bounds (1, 10) over lengths (2, 3) is position 1 × 3 + 2.
    ManagedArrayHeader* grid = Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({2, 3}), Ints({1, 10}));
    Array::WriteAt(grid, Box(Core("Int32"), 99), Ints({2, 12}));
    EXPECT_EQ(IntsOf(grid)[5], 99);
    EXPECT_EQ(RaisedClass([&] { Array::ReadAt(grid, Ints({2, 13})); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { Array::ReadAt(grid, Ints({0, 12})); }), "System.IndexOutOfRangeException");

    ManagedArrayHeader* vector = Ints({1, 2});
    EXPECT_EQ(RaisedClass([&] { Array::ReadAt(vector, Ints({2})); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { Array::ReadAt(vector, Ints({-1})); }), "System.IndexOutOfRangeException");

    CorvanObject* raised = vm::testing::RaisedBy([&] { Array::ReadAt(vector, nullptr); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentNullException");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "indices");
    raised = vm::testing::RaisedBy([&] { Array::WriteAt(vector, nullptr, nullptr); });
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "idxs");
    EXPECT_EQ(RaisedClass([&] { Array::ReadAt(grid, Ints({2})); }), "System.ArgumentException") << "one index per dimension";
    EXPECT_EQ(RaisedClass([&] { Array::ReadAt(vector, Vector(Core("Int64"), 1)); }), "System.ArgumentException");
}

TEST_F(ArrayCallsTest, PositionsDimensionsAndRangesRejectNegativeAndOutsideValues)
{
    ManagedArrayHeader* vector = Ints({1, 2, 3, 4});
    EXPECT_EQ(Array::RankOf(vector), 1);
    EXPECT_EQ(Array::DimensionLength(vector, 0), 4);
    EXPECT_EQ(Array::DimensionLowerBound(vector, 0), 0);
    ManagedArrayHeader* grid = Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({2, 3}), nullptr);
    EXPECT_EQ(Array::RankOf(grid), 2);
    EXPECT_EQ(Array::DimensionLength(grid, 1), 3);
    EXPECT_EQ(Array::DimensionLowerBound(grid, 1), 0);

    const std::vector<std::pair<const char*, std::function<void()>>> outside = {
        {"length of dimension -1", [&] { Array::DimensionLength(vector, -1); }},
        {"length of dimension rank", [&] { Array::DimensionLength(grid, 2); }},
        {"lower bound of dimension -1", [&] { Array::DimensionLowerBound(grid, -1); }},
        {"read at -1", [&] { Array::ReadAtPosition(vector, -1); }},
        {"read at length", [&] { Array::ReadAtPosition(vector, 4); }},
        {"write at -1", [&] { Array::WriteAtPosition(vector, nullptr, -1); }},
        {"write at length", [&] { Array::WriteAtPosition(vector, nullptr, 4); }},
        {"zero from -1", [&] { Array::ZeroRange(vector, -1, 2); }},
        {"zero -1 elements", [&] { Array::ZeroRange(vector, 1, -1); }},
        {"zero past the end", [&] { Array::ZeroRange(vector, 3, 2); }},
        {"zero a huge count", [&] { Array::ZeroRange(vector, 1, INT32_MAX); }},
    };
    for (const auto& [what, call] : outside)
        EXPECT_EQ(RaisedClass(call), "System.IndexOutOfRangeException") << what;
    EXPECT_EQ(IntValues(vector), (std::vector<int32_t>{1, 2, 3, 4})) << "nothing was cleared";

    Array::ZeroRange(vector, 1, 2);
    EXPECT_EQ(IntValues(vector), (std::vector<int32_t>{1, 0, 0, 4}));
    Array::ZeroRange(vector, 4, 0);
    EXPECT_EQ(RaisedClass([] { Array::RankOf(nullptr); }), "System.NullReferenceException");
}

TEST_F(ArrayCallsTest, CreateWithBoundsMakesVectorsOrBoundedArraysAndNamesAMissingArrayClass)
{
    ManagedArrayHeader* vector = Array::CreateWithBounds(TypeOf(Core("String")), Ints({4}), nullptr);
    EXPECT_EQ(vector->object.klass, vm::GetVectorClass(Core("String")));
    EXPECT_EQ(vector->bounds, nullptr);
    EXPECT_EQ(vector->max_length, 4u);
    ManagedArrayHeader* zeroBased = Array::CreateWithBounds(TypeOf(Core("String")), Ints({4}), Ints({0}));
    EXPECT_EQ(zeroBased->object.klass, vm::GetVectorClass(Core("String"))) << "a rank-1 array from 0 is a vector";

    std::vector<int32_t> ones(33, 1);
    ManagedArrayHeader* lengths = Vector(Core("Int32"), 33);
    std::copy(ones.begin(), ones.end(), IntsOf(lengths));
    CorvanObject* raised = vm::testing::RaisedBy([&] { Array::CreateWithBounds(TypeOf(Core("Int32")), lengths, nullptr); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.InvalidOperationException");
    EXPECT_EQ(vm::testing::ExceptionMessageOf(raised),
              "Unable to create an array of type 'System.Int32'. CORVAN needs to know about the array type at compile "
              "time, so please define a private static field like this:\n\nprivate static System.Int32[] _unused;\n\n"
              "in any ZiviDozavadod class, and this exception should go away.");

    EXPECT_EQ(RaisedClass([&] { Array::CreateWithBounds(nullptr, Ints({1}), nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([&] { Array::CreateWithBounds(TypeOf(Core("Int32")), nullptr, nullptr); }),
              "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([&] { Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({}), nullptr); }),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass([&] { Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({1, 2}), Ints({0})); }),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass([&] { Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({-1}), nullptr); }),
              "System.OverflowException");
}

TEST_F(ArrayCallsTest, DuplicateCopiesElementsLengthsAndBounds)
{
    ManagedArrayHeader* vector = Ints({1, 2, 3});
    ManagedArrayHeader* copy = Array::Duplicate(vector);
    ASSERT_NE(copy, vector);
    EXPECT_EQ(copy->object.klass, vector->object.klass);
    EXPECT_EQ(IntValues(copy), IntValues(vector));
    IntsOf(copy)[0] = 9;
    EXPECT_EQ(IntsOf(vector)[0], 1);

    ManagedArrayHeader* grid = Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({2, 3}), Ints({-1, 4}));
    for (int32_t i = 0; i < 6; ++i)
        IntsOf(grid)[i] = i + 1;
    ManagedArrayHeader* gridCopy = Array::Duplicate(grid);
    EXPECT_EQ(gridCopy->object.klass, grid->object.klass);
    ASSERT_NE(gridCopy->bounds, nullptr);
    EXPECT_NE(gridCopy->bounds, grid->bounds);
    for (int32_t d = 0; d < 2; ++d)
    {
        EXPECT_EQ(Array::DimensionLength(gridCopy, d), Array::DimensionLength(grid, d));
        EXPECT_EQ(Array::DimensionLowerBound(gridCopy, d), Array::DimensionLowerBound(grid, d));
    }
    EXPECT_EQ(IntValues(gridCopy), IntValues(grid));
}

TEST_F(ArrayCallsTest, CopyRangeFastUnboxesChecksDownCastsAndMovesOverlappingRanges)
{
    VmClassRecord* object = Core("Object");
    ManagedArrayHeader* holdsString = Vector(object, 1);
    ObjectsOf(holdsString)[0] = Text("one");
    ManagedArrayHeader* ints = Ints({7});
    EXPECT_FALSE(Array::CopyRangeFast(holdsString, 0, ints, 0, 1));
    EXPECT_EQ(IntsOf(ints)[0], 7) << "the destination is left alone";

    ManagedArrayHeader* boxes = Vector(object, 3);
    ObjectsOf(boxes)[0] = Box(Core("Int32"), 1);
    ObjectsOf(boxes)[2] = Box(Core("Int32"), 3);
    ManagedArrayHeader* unboxed = Ints({9, 9, 9, 9});
    EXPECT_TRUE(Array::CopyRangeFast(boxes, 0, unboxed, 1, 3));
    EXPECT_EQ(IntValues(unboxed), (std::vector<int32_t>{9, 1, 0, 3}));
    // A nullable element needs its has-value byte as well: the element-by-element path writes it.
    ManagedArrayHeader* nullables = Vector(NullableOf(Core("Int32")), 3);
    EXPECT_FALSE(Array::CopyRangeFast(boxes, 0, nullables, 0, 3));

    // Down-casts: every element is checked before the first is copied.
    ManagedArrayHeader* mixed = Vector(object, 2);
    ObjectsOf(mixed)[0] = Text("a");
    ObjectsOf(mixed)[1] = vm::AllocateManagedObject(Game("Node"));
    ManagedArrayHeader* strings = Vector(Core("String"), 2);
    CorvanObject* raised = vm::testing::RaisedBy([&] { Array::CopyRangeFast(mixed, 0, strings, 0, 2); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.InvalidCastException");
    EXPECT_EQ(vm::testing::ExceptionMessageOf(raised),
              "At least one element in the source array could not be cast down to the destination array type.");
    EXPECT_EQ(ObjectsOf(strings)[0], nullptr);
    EXPECT_TRUE(Array::CopyRangeFast(mixed, 0, strings, 1, 1));
    EXPECT_EQ(ObjectsOf(strings)[1], ObjectsOf(mixed)[0]);
    ManagedArrayHeader* objects = Vector(object, 2);
    EXPECT_TRUE(Array::CopyRangeFast(strings, 0, objects, 0, 2)) << "up-casts need no check";
    EXPECT_EQ(ObjectsOf(objects)[1], ObjectsOf(mixed)[0]);
    EXPECT_FALSE(Array::CopyRangeFast(strings, 0, Vector(Game("Node"), 2), 0, 2)) << "unrelated classes";
    EXPECT_FALSE(Array::CopyRangeFast(Ints({1}), 0, Vector(Core("Int64"), 1), 0, 1)) << "different value classes";

    ManagedArrayHeader* same = Ints({1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(Array::CopyRangeFast(same, 0, same, 2, 4));
    EXPECT_EQ(IntValues(same), (std::vector<int32_t>{1, 2, 1, 2, 3, 4}));
    EXPECT_TRUE(Array::CopyRangeFast(same, 2, same, 0, 4));
    EXPECT_EQ(IntValues(same), (std::vector<int32_t>{1, 2, 3, 4, 3, 4}));

    ManagedArrayHeader* target = Ints({0, 0});
    const struct
    {
        int32_t sourceIndex;
        int32_t destinationIndex;
        int32_t count;
    } refused[] = {{-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {5, 0, 2}, {0, 1, 2}, {1, 0, INT32_MAX}, {INT32_MAX, 0, 1}};
    for (const auto& r : refused)
        EXPECT_FALSE(Array::CopyRangeFast(same, r.sourceIndex, target, r.destinationIndex, r.count))
            << r.sourceIndex << " " << r.destinationIndex << " " << r.count;
    EXPECT_EQ(IntValues(target), (std::vector<int32_t>{0, 0}));
    ManagedArrayHeader* fromFive = Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({2}), Ints({5}));
    EXPECT_FALSE(Array::CopyRangeFast(fromFive, 0, target, 0, 1)) << "arrays with bounds take the slow path";
    EXPECT_FALSE(Array::CopyRangeFast(Array::CreateWithBounds(TypeOf(Core("Int32")), Ints({1, 2}), nullptr), 0, target, 0, 1));
}

TEST_F(ArrayCallsTest, ByteBlockCopiesOnlyWithinBothArrays)
{
    ManagedArrayHeader* ints = Ints({0x04030201, 0x08070605});
    EXPECT_EQ(ByteBlock::TotalBytes(ints), 8);
    EXPECT_EQ(ByteBlock::TotalBytes(Vector(Game("Point"), 3)), 24);
    CorvanObject* raised = vm::testing::RaisedBy([] { ByteBlock::TotalBytes(nullptr); });
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "array");

    ManagedArrayHeader* bytes = Vector(Core("Byte"), 4);
    EXPECT_TRUE(ByteBlock::Copy(ints, 3, bytes, 1, 3));
    const auto* copied = static_cast<const uint8_t*>(vm::ArrayFirstElement(bytes));
    EXPECT_EQ(std::vector<uint8_t>(copied, copied + 4), (std::vector<uint8_t>{0, 4, 5, 6}));

    const struct
    {
        int32_t sourceOffset;
        int32_t destinationOffset;
        int32_t count;
    } refused[] = {{0, 0, 9}, {6, 0, 3}, {0, 2, 3}, {-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {INT32_MAX, 0, 1}, {1, 0, INT32_MAX}};
    for (const auto& r : refused)
        EXPECT_FALSE(ByteBlock::Copy(ints, r.sourceOffset, bytes, r.destinationOffset, r.count))
            << r.sourceOffset << " " << r.destinationOffset << " " << r.count;
    EXPECT_EQ(std::vector<uint8_t>(copied, copied + 4), (std::vector<uint8_t>{0, 4, 5, 6}));

    EXPECT_TRUE(ByteBlock::Copy(ints, 0, ints, 2, 6));
    EXPECT_EQ(IntValues(ints), (std::vector<int32_t>{0x02010201, 0x06050403}));

    raised = vm::testing::RaisedBy([&] { ByteBlock::Copy(nullptr, 0, bytes, 0, 1); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentNullException");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "src");
    raised = vm::testing::RaisedBy([&] { ByteBlock::Copy(bytes, 0, nullptr, 0, 1); });
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "dest");
}
} // namespace
} // namespace corvan::icalls
