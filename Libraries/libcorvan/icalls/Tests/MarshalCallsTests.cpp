// The class library's marshalling calls (native blocks, copies with their range checks, raw access, ANSI text, native
// sizes and structures read from native memory) and its collector-handle calls.
#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/icalls/Tests/InteropRecords.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.InteropServices/CollectorHandle.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.InteropServices/Marshal.h"
#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/Tests/ReflectionTestRuntime.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::Runtime::InteropServices::CollectorHandle;
using mscorlib::System::Runtime::InteropServices::Marshal;

// Drives the marshalling and collector-handle calls with native memory, managed arrays and small
// types declared in a JSON test assembly. Prepare plants native functions as the constructors of
// two types and as the conversion of one; these log to s_Calls, so a test can tell which of them
// ran and in what order. Refused calls are mostly compared as a single string, which Raised builds
// from the exception's class, message and parameter. The later tests cover handles: pinning rules,
// retargeting, and values that name no live handle.
struct NativePair
{
    int32_t a;
    int32_t b;
};

// Shared at file level because the planted functions are reached through plain function pointers
// and cannot see the fixture. SetUp empties it, so entries do not carry over from one test to the
// next.
std::vector<std::string> s_Calls;

// Stands in for the constructors of both Record and Converted. It leaves the object alone, so
// field values seen by a test come from the copy or the conversion.
void RecordConstructor(CorvanObject*, const VmMethodRecord*)
{
    s_Calls.push_back("ctor");
}

// The marshalling record's conversion of Tests.Converted: the native int lands in its field, doubled.
void ConvertFromNative(void* native, void* managed, const InteropDataRecord* record)
{
    // A missing record is logged as a different word, which makes the comparison of s_Calls fail
    // visibly.
    s_Calls.push_back(record != nullptr ? "convert" : "convert without record");
    int32_t value;
    // Copied bytewise, so the native address needs no particular alignment. The managed address is
    // the start of the object, which is why the store below skips the header to reach the first
    // field.
    memcpy(&value, native, sizeof(value));
    *reinterpret_cast<int32_t*>(static_cast<uint8_t*>(managed) + sizeof(CorvanObject)) = value * 2;
}

class MarshalCallsTest : public vm::testing::ReflectionRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        // Most types stand for one outcome: Pair and Record can be copied as raw bytes, Holder`1
        // is an open generic, NoDefault has no parameterless constructor, and Converted depends on
        // the conversion registered in Prepare.
        return R"({
          "assembly": "MarshalCallsTests",
          "types": [
            { "namespace": "Tests", "name": "Shade", "kind": "enum", "fields": [ { "name": "Dark", "value": 1 } ] },
            { "namespace": "Tests", "name": "Pair", "kind": "struct",
              "fields": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" } ] },
            { "namespace": "Tests", "name": "Holder`1", "kind": "struct", "genericParameters": ["T"],
              "fields": [ { "name": "value", "type": "T" } ] },
            { "namespace": "Tests", "name": "Record", "layout": "sequential",
              "fields": [ { "name": "x", "type": "int32" }, { "name": "y", "type": "int32" } ],
              "methods": [ { "name": ".ctor" } ] },
            { "namespace": "Tests", "name": "NoDefault",
              "methods": [ { "name": ".ctor", "parameters": [ { "name": "x", "type": "int32" } ] } ] },
            { "namespace": "Tests", "name": "Converted",
              "fields": [ { "name": "x", "type": "int32" } ],
              "methods": [ { "name": ".ctor" } ] }
          ]
        })";
    }

    void Prepare() override
    {
        SetBody<&RecordConstructor>("Tests.Record", ".ctor");
        SetBody<&RecordConstructor>("Tests.Converted", ".ctor");

        m_Interop = InteropDataRecord{};
        // Stored under a general function pointer type, so the caller has to cast it back to
        // exactly the signature of ConvertFromNative. No other member is set here; the type is
        // filled in by InstallInteropRecord.
        m_Interop.from_native = reinterpret_cast<CorvanMethodPointer>(&ConvertFromNative);
        // Fails the set-up if the assembly does not declare the type, since the conversion tests
        // would otherwise run without their record.
        ASSERT_TRUE(testing::InstallInteropRecord(m_Fixture, "Tests.Converted", &m_Interop));
    }

    void SetUp() override
    {
        // Cleared before the base SetUp so that anything logged while the runtime starts is kept.
        s_Calls.clear();
        ReflectionRuntimeTest::SetUp();
    }

    ReflectionTypeObject* TypeOf(VmClassRecord* klass)
    {
        return reinterpret_cast<ReflectionTypeObject*>(vm::GetReflectionTypeObject(klass->byval_arg));
    }
    ReflectionTypeObject* TypeOf(const char* namespaze, const char* name) { return TypeOf(Class(namespaze, name)); }

    // Builds a managed Int32 array; the values are copied, so the vector may be a temporary.
    ManagedArrayHeader* Ints(std::vector<int32_t> values)
    {
        ManagedArrayHeader* array = vm::NewVectorOf(Core().int32_class, static_cast<int64_t>(values.size()));
        memcpy(vm::ArrayFirstElement(array), values.data(), values.size() * sizeof(int32_t));
        return array;
    }

    static std::vector<int32_t> IntValues(ManagedArrayHeader* array)
    {
        const auto* first = static_cast<const int32_t*>(vm::ArrayFirstElement(array));
        return std::vector<int32_t>(first, first + array->max_length);
    }

    // "Class: message [parameter]" of what `call` raised; without a message "Class [parameter]".
    static std::string Raised(const std::function<void()>& call)
    {
        CorvanObject* exception = vm::testing::RaisedBy(call);
        // Gives a readable text when nothing was raised, so a failed comparison explains itself.
        if (exception == nullptr)
            return "<nothing raised>";
        std::string text = vm::testing::ClassNameOf(exception);
        if (const std::string message = vm::testing::ExceptionMessageOf(exception); !message.empty())
            text += ": " + message;
        if (vm::IsClassAssignableFrom(Core().argument_exception_class, vm::ObjectClass(exception)))
            text += " [" + vm::testing::ParameterNameOf(exception) + "]";
        return text;
    }

    // The code registration keeps a pointer to this record, so it is a member and not a local of
    // Prepare.
    InteropDataRecord m_Interop{};
};

TEST_F(MarshalCallsTest, NativeBlocksTakeUnalignedRawAccess)
{
    auto* block = static_cast<uint8_t*>(Marshal::AllocBlock(16));
    ASSERT_NE(block, nullptr);
    // Zeroed so that the untouched byte at offset 8 can show that the two-byte write at 6 stopped
    // at 7.
    memset(block, 0, 16);
    // Offset 1 is misaligned for a 4-byte value. The bytes end up at 1 to 4 in little-endian
    // order, so the byte at 1 reads 0x44.
    Marshal::WriteInt32(block, 1, 0x11223344);
    Marshal::WriteInt16(block, 6, static_cast<int16_t>(0xBEEF));
    Marshal::WriteByte(block, 9, 0x7F);
    EXPECT_EQ(Marshal::ReadInt32(block, 1), 0x11223344);
    EXPECT_EQ(Marshal::ReadByte(block, 1), 0x44);
    EXPECT_EQ(Marshal::ReadByte(block, 6), 0xEF);
    EXPECT_EQ(Marshal::ReadByte(block, 7), 0xBE);
    EXPECT_EQ(Marshal::ReadByte(block, 8), 0x00);
    EXPECT_EQ(Marshal::ReadByte(block, 9), 0x7F);
    Marshal::FreeBlock(block);

    void* large = Marshal::AllocBlockLarge(4096);
    ASSERT_NE(large, nullptr);
    // Blocks from either allocation call are released by the same function, and releasing null is
    // accepted.
    Marshal::FreeBlock(large);
    Marshal::FreeBlock(nullptr);
    // Negative sizes fail as an exhausted heap does, without a request the heap would take as enormous.
    EXPECT_EQ(Marshal::AllocBlock(-1), nullptr);
    EXPECT_EQ(Marshal::AllocBlockLarge(-4096), nullptr);
}

TEST_F(MarshalCallsTest, CopiesElementRangesBetweenArraysAndNativeMemory)
{
    int32_t native[4] = {0, 0, 0, 0};
    // Start and count are in elements, and start applies to the managed array only: elements 1 and
    // 2 go to the front of the native buffer.
    Marshal::CopyToNative(Ints({10, 20, 30, 40}), 1, native, 2);
    EXPECT_EQ(std::vector<int32_t>(native, native + 4), (std::vector<int32_t>{20, 30, 0, 0}));

    ManagedArrayHeader* destination = Ints({1, 2, 3, 4});
    // In this direction too the start belongs to the managed side, so 20 and 30 land at indexes 2
    // and 3.
    Marshal::CopyFromNative(native, 2, destination, 2);
    EXPECT_EQ(IntValues(destination), (std::vector<int32_t>{1, 2, 20, 30}));
    Marshal::CopyFromNative(nullptr, 4, destination, 0); // an empty range needs no memory

    // The index is scaled by the element size: element 3 lies 12 bytes after the first.
    EXPECT_EQ(Marshal::ElementAddress(destination, 3), static_cast<int32_t*>(vm::ArrayFirstElement(destination)) + 3);
    EXPECT_EQ(Raised([] { Marshal::ElementAddress(nullptr, 0); }),
              "System.ArgumentNullException [arr]");
}

TEST_F(MarshalCallsTest, CopiesRefuseRangesOutsideTheArrayAndMissingOperands)
{
    int32_t native[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ManagedArrayHeader* array = Ints({1, 2, 3, 4});
    struct Case
    {
        int32_t start;
        int32_t count;
    };
    // The array holds 4 elements. {-2, 3} has the harmless-looking end 1, {3, 2} ends at 5, and
    // the two INT32_MAX cases would wrap negative if added in 32 bits. {5, 0} is refused although
    // it copies nothing, while a start equal to the length with a count of 0 is accepted in the
    // test above.
    const Case refused[] = {{-1, 1}, {0, -1}, {-2, 3}, {3, 2}, {5, 0}, {INT32_MAX, 1}, {1, INT32_MAX}};
    for (const Case& c : refused)
    {
        EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Marshal::CopyFromNative(native, c.start, array, c.count); })),
                  "System.IndexOutOfRangeException")
            << c.start << ", " << c.count;
        EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Marshal::CopyToNative(array, c.start, native, c.count); })),
                  "System.IndexOutOfRangeException")
            << c.start << ", " << c.count;
    }
    EXPECT_EQ(IntValues(array), (std::vector<int32_t>{1, 2, 3, 4}));
    // Together with the check before it, this shows that a refused copy changes neither side, not
    // even the part that would have fitted.
    EXPECT_EQ(std::vector<int32_t>(native, native + 8), std::vector<int32_t>(8, 9));

    // The ranges here are valid and non-empty, so the null operand alone is at fault. The
    // parameter names swap sides with the direction of the copy.
    EXPECT_EQ(Raised([&] { Marshal::CopyFromNative(native, 0, nullptr, 1); }),
              "System.ArgumentNullException [destination]");
    EXPECT_EQ(Raised([&] { Marshal::CopyToNative(nullptr, 0, native, 1); }),
              "System.ArgumentNullException [source]");
    EXPECT_EQ(Raised([&] { Marshal::CopyFromNative(nullptr, 0, array, 1); }),
              "System.ArgumentNullException [source]");
    EXPECT_EQ(Raised([&] { Marshal::CopyToNative(array, 0, nullptr, 1); }),
              "System.ArgumentNullException [destination]");
}

TEST_F(MarshalCallsTest, ReadsAnsiTextAsUtf8)
{
    EXPECT_EQ(Marshal::StringFromAnsi(nullptr), nullptr);
    // The literal is split before the final "e" because a hex escape takes in every hex digit that
    // follows and would swallow that letter. Seven bytes become five UTF-16 units, as each
    // accented letter takes two bytes.
    EXPECT_EQ(vm::testing::Units(Marshal::StringFromAnsi("gr\xC3\xBC\xC3\x9F" "e")), u"gr\u00FC\u00DFe");
    // Empty text gives an empty string; only a null pointer gives null.
    EXPECT_EQ(vm::testing::Units(Marshal::StringFromAnsi("")), u"");
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([] { Marshal::StringToBSTR(nullptr); })),
              "System.NotSupportedException");
}

TEST_F(MarshalCallsTest, SizeOfGivesNativeSizesAndRefusesTypesWithoutOne)
{
    EXPECT_EQ(Marshal::SizeOf(TypeOf("Tests", "Pair")), 8);
    // An enum is refused even though it holds nothing but an integer, and the message names no
    // parameter.
    EXPECT_EQ(Raised([&] { Marshal::SizeOf(TypeOf("Tests", "Shade")); }),
              "System.ArgumentException: Type 'Tests.Shade' cannot be marshaled as an unmanaged structure; no "
              "meaningful size or offset can be computed. [<none>]");
    EXPECT_EQ(Raised([&] { Marshal::SizeOf(TypeOf(Core().string_class)); }),
              "System.ArgumentException: Type 'System.String' cannot be marshaled as an unmanaged structure; no "
              "meaningful size or offset can be computed. [<none>]");
    // An open generic type has its own message, which does name the parameter.
    EXPECT_EQ(Raised([&] { Marshal::SizeOf(TypeOf(ClassNamed("Tests.Holder`1"))); }),
              "System.ArgumentException: The t parameter is a generic type. [t]");
    EXPECT_EQ(Raised([] { Marshal::SizeOf(nullptr); }), "System.ArgumentNullException [t]");
}

TEST_F(MarshalCallsTest, StructureFromPointerCopiesBlittableDataAndRunsConversions)
{
    const NativePair native{7, -3};
    // A null address returns null before the type is looked at, so the missing type raises nothing
    // here.
    EXPECT_EQ(Marshal::StructureFromPointer(nullptr, nullptr), nullptr);

    // The cast only satisfies the parameter type. The source is a const object, so the call may do
    // no more than read it.
    CorvanObject* pair = Marshal::StructureFromPointer(const_cast<NativePair*>(&native), TypeOf("Tests", "Pair"));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(vm::ObjectClass(pair), ClassNamed("Tests.Pair"));
    EXPECT_EQ(memcmp(vm::UnboxValuePointer(pair), &native, sizeof(native)), 0);

    // Record is a class with sequential layout, so its two fields can be filled by a raw copy just
    // like the struct's.
    CorvanObject* record = Marshal::StructureFromPointer(const_cast<NativePair*>(&native), TypeOf("Tests", "Record"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(memcmp(vm::UnboxValuePointer(record), &native, sizeof(native)), 0);
    EXPECT_TRUE(s_Calls.empty()) << "a plain copy runs no constructor";

    CorvanObject* converted = Marshal::StructureFromPointer(const_cast<NativePair*>(&native), TypeOf("Tests", "Converted"));
    ASSERT_NE(converted, nullptr);
    // The constructor has to run first; after the conversion it could overwrite fields that were
    // already filled.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"ctor", "convert"}));
    // The conversion reads just the first native int, 7, and stores it doubled.
    EXPECT_EQ(*static_cast<int32_t*>(vm::UnboxValuePointer(converted)), 14);
}

TEST_F(MarshalCallsTest, StructureFromPointerRefusesTypesItCannotBuild)
{
    const NativePair native{1, 2};
    void* pointer = const_cast<NativePair*>(&native);
    const std::string noConstructor = "System.MissingMethodException: No parameterless constructor defined for this object.";
    // With a real address the missing type is an error, unlike the call with two nulls in the test
    // above.
    EXPECT_EQ(Raised([&] { Marshal::StructureFromPointer(pointer, nullptr); }),
              "System.ArgumentNullException [structureType]");
    EXPECT_EQ(Raised([&] { Marshal::StructureFromPointer(pointer, TypeOf("Tests", "NoDefault")); }), noConstructor);
    // String is refused with the same message as a class whose only constructor takes an argument.
    EXPECT_EQ(Raised([&] { Marshal::StructureFromPointer(pointer, TypeOf(Core().string_class)); }), noConstructor);
    EXPECT_EQ(Raised([&] { Marshal::StructureFromPointer(pointer, TypeOf(Core().void_class)); }),
              "System.NotSupportedException: Cannot dynamically create an instance of System.Void.");
    EXPECT_EQ(Raised([&] { Marshal::StructureFromPointer(pointer, TypeOf("Tests", "Shade")); }),
              "System.ArgumentException: The specified structure must be blittable or have layout information. [structure]");
    EXPECT_EQ(Raised([&] { Marshal::StructureFromPointer(pointer, TypeOf(ClassNamed("Tests.Holder`1"))); }),
              "System.ArgumentException: The specified object must not be an instance of a generic type. [structure]");
}

TEST_F(MarshalCallsTest, FillStructureFromPointerTakesOnlyFormattableClasses)
{
    const int32_t native = 21;
    void* pointer = const_cast<int32_t*>(&native);
    // A null address makes the call do nothing, even when the structure is null too.
    Marshal::FillStructureFromPointer(nullptr, nullptr);

    CorvanObject* converted = vm::AllocateManagedObject(Class("Tests", "Converted"));
    Marshal::FillStructureFromPointer(pointer, converted);
    // Only the conversion is logged: the object already exists, so filling it runs no constructor.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"convert"}));
    EXPECT_EQ(*static_cast<int32_t*>(vm::UnboxValuePointer(converted)), 42);

    EXPECT_EQ(Raised([&] { Marshal::FillStructureFromPointer(pointer, nullptr); }),
              "System.ArgumentNullException [structure]");
    // Record is accepted by StructureFromPointer but refused here, where a conversion record
    // decides for Converted.
    EXPECT_EQ(Raised([&] { Marshal::FillStructureFromPointer(pointer, vm::AllocateManagedObject(Class("Tests", "Record"))); }),
              "System.ArgumentException: The specified structure must be blittable or have layout information. [structure]");
    NativePair value{1, 2};
    CorvanObject* boxed = vm::BoxValue(Class("Tests", "Pair"), &value);
    // A boxed struct is turned away with a message of its own, since only instances of classes can
    // be filled in place.
    EXPECT_EQ(Raised([&] { Marshal::FillStructureFromPointer(pointer, boxed); }),
              "System.ArgumentException: The specified structure must be an instance of a formattable class. [structure]");
}

TEST_F(MarshalCallsTest, CollectorHandlesPinOnlyPinnableObjects)
{
    const std::string notPinnable = "System.ArgumentException: Object contains non-primitive or non-blittable data. [<none>]";
    ManagedArrayHeader* strings = vm::NewVectorOf(Core().string_class, 2);
    ManagedArrayHeader* bytes = vm::NewVectorOf(Core().byte_class, 4);
    // Passing 0 as the handle asks for a new one. The array's elements are references, which rules
    // out pinning it.
    EXPECT_EQ(Raised([&] { CollectorHandle::Set(&strings->object, 0, gc::kGCHandlePinned); }), notPinnable);

    bool yes = true;
    NativePair pair{1, 2};
    // The accepted kinds are an array of primitives, a string, a boxed primitive and a boxed
    // struct made up of plain integers.
    CorvanObject* pinnable[] = {&bytes->object, &vm::NewStringFromUtf8("pinned")->object,
                                vm::BoxValue(Core().boolean_class, &yes), vm::BoxValue(Class("Tests", "Pair"), &pair)};
    for (CorvanObject* object : pinnable)
    {
        const uint32_t handle = CollectorHandle::Set(object, 0, gc::kGCHandlePinned);
        // 0 is the failure value, so it must be excluded before the handle is used.
        ASSERT_NE(handle, 0u) << vm::testing::ClassNameOf(object);
        EXPECT_EQ(gc::GCHandleGetType(handle), gc::kGCHandlePinned);
        EXPECT_EQ(CollectorHandle::Target(handle), object);
        CollectorHandle::Free(handle);
    }

    // Retargeting a pinned handle pins the new target; a normal handle takes anything.
    const uint32_t pinned = CollectorHandle::Set(&bytes->object, 0, gc::kGCHandlePinned);
    // With an existing handle and a type of -1, the handle keeps its type, so the pinning rule
    // applies to the new target as well.
    EXPECT_EQ(Raised([&] { CollectorHandle::Set(&strings->object, pinned, -1); }), notPinnable);
    // The refused change must leave the earlier target in place.
    EXPECT_EQ(CollectorHandle::Target(pinned), &bytes->object);
    const uint32_t normal = CollectorHandle::Set(&bytes->object, 0, gc::kGCHandleNormal);
    // Retargeting returns the same handle value, so copies of it held elsewhere stay valid.
    EXPECT_EQ(CollectorHandle::Set(&strings->object, normal, -1), normal);
    EXPECT_EQ(CollectorHandle::Target(normal), &strings->object);
    // A pinned handle may be emptied: null is not subject to the pinning rule.
    EXPECT_EQ(CollectorHandle::Set(nullptr, pinned, -1), pinned);
    EXPECT_EQ(CollectorHandle::Target(pinned), nullptr);
    EXPECT_EQ(CollectorHandle::Set(&bytes->object, 0, 4), 0u); // no such handle type
    CollectorHandle::Free(pinned);
    CollectorHandle::Free(normal);
    CollectorHandle::Free(normal); // twice is harmless
}

TEST_F(MarshalCallsTest, InvalidHandlesHaveNoTargetAndOneDomainHoldsThemAll)
{
    // Values that were never handed out, including 0 and one far beyond the handles in use.
    // Looking them up gives null, freeing them has no effect, and the domain check still answers
    // true.
    for (uint32_t invalid : {0u, 5u, 6u, 7u, 0xFFFFFFF8u | 2u})
    {
        EXPECT_EQ(CollectorHandle::Target(invalid), nullptr) << invalid;
        CollectorHandle::Free(invalid);
        EXPECT_TRUE(CollectorHandle::SameDomain(invalid));
    }
    const uint32_t weak = CollectorHandle::Set(&vm::NewStringFromUtf8("weak")->object, 0, gc::kGCHandleWeak);
    EXPECT_EQ(gc::GCHandleGetType(weak), gc::kGCHandleWeak);
    CollectorHandle::Free(weak);
    // The string itself is not what matters here: once freed, the handle value must no longer lead
    // to a target.
    EXPECT_EQ(CollectorHandle::Target(weak), nullptr);
}
} // namespace
} // namespace corvan::icalls
