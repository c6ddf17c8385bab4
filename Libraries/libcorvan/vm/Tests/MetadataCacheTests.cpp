// The metadata cache over the test assembly: records built once per index and shared by every caller, indexes
// outside their tables answered with none, and corrupt cross-references refused without a read outside the file.
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/utils/Utf16Conversion.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace corvan::vm
{
namespace
{
// Builds a fresh metadata image for each test without starting the cache. The gap between the two
// steps lets a test patch records, table sizes or literal bytes first. Changes meant for the
// readers belong before Start or StartUnchecked.
class MetadataCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Fixture.Build({fixtures::MetadataCacheFixture::ReadText(METAGEN_TEST_DECLARATION)}, &error))
            << error;
    }

    // The fatal assertion leaves only this helper, not the test that called it. After a failed
    // start the test body runs on against a cache that is not up, so the first failure printed is
    // the one to look at.
    void Start()
    {
        std::string error;
        ASSERT_TRUE(m_Fixture.Start(&error)) << error;
    }

    // Past what the load check accepts: the readers' own guards are under test.
    void StartUnchecked()
    {
        std::string error;
        ASSERT_TRUE(m_Fixture.Start(&error, fixtures::MetadataCacheFixture::TableCheck::kUnchecked)) << error;
    }

    void TearDown() override
    {
        // The factories are process-wide and would otherwise leak into the next test. They go back
        // to the defaults before Stop, because tearing the cache down discards the cached literals
        // through whichever discard is then installed.
        SetMetadataRecordFactories({});
        fixtures::MetadataCacheFixture::Stop();
    }

    // The same number indexes program.types and is what ClassForTypeDefinition takes, so a test
    // can look up the expected type and the built class with one value.
    int32_t TypeIndex(const char* fullName) const { return m_Fixture.TypeIndexNamed(fullName); }

    // The generator's resolved model is the source of expected values; the tests compare it with
    // what the cache reads back from the encoded image.
    const metagen::Program& Program() const { return m_Fixture.program; }

    fixtures::MetadataCacheFixture m_Fixture;
};

TEST_F(MetadataCacheTest, BuildsEachClassOnceFromItsTypeDefinition)
{
    Start();
    const metagen::Program& program = Program();
    ASSERT_EQ(TypeDefinitionCount(), program.types.size());
    for (uint32_t t = 0; t < program.types.size(); ++t)
    {
        const metagen::ResolvedType& type = program.types[t];
        VmClassRecord* klass = ClassForTypeDefinition(static_cast<int32_t>(t));
        ASSERT_NE(klass, nullptr) << type.fullName;
        // Compares addresses, not contents: a second request must hand back the very same record,
        // since callers compare classes by pointer.
        EXPECT_EQ(ClassForTypeDefinition(static_cast<int32_t>(t)), klass) << type.fullName;
        EXPECT_STREQ(klass->name, type.name.c_str());
        EXPECT_STREQ(klass->namespaze, type.nameSpace.c_str());
        EXPECT_EQ(klass->image, ImageByIndex(0));
        EXPECT_EQ(klass->instance_size, type.instanceSize) << type.fullName;
        EXPECT_EQ(klass->valuetype, type.IsValueType()) << type.fullName;
        // Also an address comparison: the class points at the shared entry of the type table, so
        // an equal copy would fail here.
        EXPECT_EQ(klass->byval_arg, TypeByIndex(type.byvalUse));
        EXPECT_EQ(klass->vtable_count, type.vtable.size());
        EXPECT_EQ(klass->method_count, type.methods.size());
        EXPECT_EQ(klass->field_count, type.fields.size());
        // A newly built class starts at -1 rather than 0, so a zero-filled record would not pass.
        EXPECT_EQ(klass->thread_static_index, -1);
        EXPECT_EQ(TypeDefinitionIndexOfClass(klass), static_cast<int32_t>(t));
        // In the resolved model the parent is a type definition index, with a negative value for
        // none. The encoded record's parent_index is a type use index instead, as the corruption
        // test below shows by storing a byvalUse there.
        EXPECT_EQ(klass->parent, type.parent < 0 ? nullptr : ClassForTypeDefinition(type.parent)) << type.fullName;
        EXPECT_EQ(klass->declaring_class, type.declaringType < 0 ? nullptr : ClassForTypeDefinition(type.declaringType));
    }
    VmClassRecord* packed = ClassForTypeDefinition(TypeIndex("CorvanTests.Packed"));
    EXPECT_EQ(packed->packing_size, 2);
    EXPECT_TRUE(ClassForTypeDefinition(TypeIndex("CorvanTests.Circle"))->has_finalizer);
    EXPECT_TRUE(ClassForTypeDefinition(TypeIndex("CorvanTests.Color"))->enumtype);
}

TEST_F(MetadataCacheTest, BuildsMethodsStringsAndFieldsOncePerIndex)
{
    Start();
    const metagen::Program& program = Program();
    ASSERT_EQ(MethodDefinitionCount(), program.methods.size());
    // Starts at 1 because definition 0 is a placeholder that gives no record.
    for (uint32_t m = 1; m < program.methods.size(); ++m)
    {
        const metagen::ResolvedMethod& expected = program.Method(static_cast<int32_t>(m));
        const VmMethodRecord* method = MethodForDefinition(static_cast<int32_t>(m));
        ASSERT_NE(method, nullptr) << expected.name;
        EXPECT_EQ(MethodForDefinition(static_cast<int32_t>(m)), method);
        // A definition index wrapped with its kind must reach the same cached record as the plain
        // index, not a second one.
        EXPECT_EQ(MethodForEncodedIndex(EncodeIndex(kEncodedMethodDefinition, m)), method);
        EXPECT_STREQ(method->name, expected.name.c_str());
        EXPECT_EQ(method->declaring_class, ClassForTypeDefinition(expected.declaringType));
        EXPECT_EQ(method->slot, expected.slot);
        EXPECT_EQ(method->parameter_count, expected.parameters.size());
        // A negative pointer index marks a method with no compiled body; its code must then be
        // null rather than the result of a table lookup.
        EXPECT_EQ(method->code, expected.methodPointerIndex < 0 ? nullptr : MethodPointerByIndex(expected.methodPointerIndex));
    }

    ASSERT_FALSE(program.literals.empty());
    for (uint32_t i = 0; i < program.literals.size(); ++i)
    {
        ManagedStringHeader* literal = StringLiteralForIndex(static_cast<int32_t>(i));
        ASSERT_NE(literal, nullptr);
        EXPECT_EQ(StringLiteralForIndex(static_cast<int32_t>(i)), literal);
        // The length counts UTF-16 units, not the UTF-8 bytes stored in the file, so the expected
        // text is converted before the comparison.
        EXPECT_EQ(std::u16string(literal->chars, static_cast<size_t>(literal->length)),
                  utils::Utf8ToUtf16(program.literals[i]));
        // The terminator sits just past the counted characters: a string of length 5 has its zero
        // at chars[5].
        EXPECT_EQ(literal->chars[literal->length], u'\0');
    }

    // Fields, and their offsets from the registration.
    const int32_t holder = TypeIndex("CorvanTests.Holder");
    const metagen::ResolvedType& type = program.types[holder];
    for (uint32_t f = 0; f < type.fields.size(); ++f)
    {
        // Fields are numbered across the whole assembly, so the position within the type is added
        // to fieldStart. FieldOffsetByIndex below takes the type and the bare position instead.
        const FieldDefinitionRecord* field = FieldByIndex(type.fieldStart + static_cast<int32_t>(f));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(FieldByIndex(type.fieldStart + static_cast<int32_t>(f)), field);
        EXPECT_STREQ(StringByIndex(field->name_index), type.fields[f].name.c_str());
        EXPECT_EQ(FieldOffsetByIndex(holder, static_cast<int32_t>(f)), type.fields[f].tableOffset);
    }

    // The class-by-type-index cache keeps what usage resolution stores.
    VmClassRecord* circle = ClassForTypeDefinition(TypeIndex("CorvanTests.Circle"));
    const int32_t circleUse = program.types[TypeIndex("CorvanTests.Circle")].byvalUse;
    // Circle's class has just been built through its definition, yet this slot is still empty: the
    // two caches are separate, and building a class does not fill the one keyed by type use.
    EXPECT_EQ(CachedClassForTypeIndex(circleUse), nullptr);
    StoreClassForTypeIndex(circleUse, circle);
    EXPECT_EQ(CachedClassForTypeIndex(circleUse), circle);
}

TEST_F(MetadataCacheTest, TablesHoldOnlyWholeRecords)
{
    // A size word that is not a whole number of records counts the whole records only; the bytes past them
    // belong to the next table and are never read as a record.
    struct Case
    {
        MetadataTable table;
        int32_t size;
        uint32_t assemblies;
        uint32_t images;
    };
    // The first rows stop one byte short of a 68-byte assembly record, so 67 bytes hold 0 records
    // and 68 + 67 = 135 hold 1. Image records take 32 bytes, so 32 + 31 = 63 again hold 1.
    // Rounding up would give one more in each of these rows.
    const Case cases[] = {
        {kTableAssemblies, 67, 0, 1},
        {kTableAssemblies, 0, 0, 1},
        {kTableAssemblies, 68 + 67, 1, 1},
        {kTableImages, 32 + 31, 1, 1},
    };
    for (const Case& c : cases)
    {
        // A reference into the image's own header, so assigning the size changes what the next
        // start reads. The saved copy is put back at the end of the pass, which keeps the cases
        // independent.
        MetadataTableLocation& location = m_Fixture.Location(c.table);
        const MetadataTableLocation saved = location;
        location.size = c.size;
        // The altered size must still end inside the image; otherwise the case would exercise the
        // file bounds instead of the partial record.
        ASSERT_LE(static_cast<size_t>(location.offset) + static_cast<size_t>(c.size), m_Fixture.image.size());
        StartUnchecked();
        EXPECT_EQ(AssemblyList().count, c.assemblies) << MetadataTableName(c.table) << " " << c.size;
        EXPECT_EQ(ImageCount(), c.images) << MetadataTableName(c.table) << " " << c.size;
        // The next pass needs a full restart to see its own sizes. TearDown calls Stop once more,
        // so Stop has to accept a cache that is already down.
        fixtures::MetadataCacheFixture::Stop();
        location = saved;
    }
}

TEST_F(MetadataCacheTest, AStringLiteralWithAZeroByteKeepsItsLength)
{
    ASSERT_FALSE(Program().literals.empty());
    // Patch serves as a plain read here: the record is copied out and the table stays as it was.
    const StringLiteralRecord literal = m_Fixture.Patch<StringLiteralRecord>(kTableStringLiterals, 0);
    // The checks below reach character 2, so the literal needs at least three bytes: one before
    // the zero, the zero, and one after it.
    ASSERT_GE(literal.length, 3u);
    const int32_t dataOffset = m_Fixture.Location(kTableStringLiteralData).offset;
    // Overwrites the literal's second byte. Its place in the image is the start of the literal
    // data, plus the literal's own offset there, plus 1.
    m_Fixture.image[static_cast<size_t>(dataOffset + literal.data_index + 1)] = 0;
    Start();
    ManagedStringHeader* string = StringLiteralForIndex(0);
    ASSERT_NE(string, nullptr);
    // Code that stopped at the zero byte would report length 1. Comparing units with the stored
    // byte count works because this literal is ASCII, with one unit per byte.
    ASSERT_EQ(string->length, static_cast<int32_t>(literal.length));
    EXPECT_EQ(string->chars[0], static_cast<char16_t>(Program().literals[0][0]));
    EXPECT_EQ(string->chars[1], u'\0');
    EXPECT_EQ(string->chars[2], static_cast<char16_t>(Program().literals[0][2]));
}

TEST_F(MetadataCacheTest, IndexesOutsideTheirTablesGiveNone)
{
    Start();
    const int32_t types = static_cast<int32_t>(TypeDefinitionCount());
    const int32_t methods = static_cast<int32_t>(MethodDefinitionCount());
    const int32_t literals = static_cast<int32_t>(Program().literals.size());
    const int32_t uses = static_cast<int32_t>(Program().uses.size());
    const int32_t stringBytes = MetadataFile().Location(kTableStrings).size;
    ::testing::internal::CaptureStderr();
    // -1 is the usual mark for none, while INT_MIN catches a check that negates or subtracts from
    // the index before testing it.
    for (int32_t bad : {-1, -2, INT_MIN})
    {
        EXPECT_EQ(ClassForTypeDefinition(bad), nullptr) << bad;
        EXPECT_EQ(MethodForDefinition(bad), nullptr) << bad;
        EXPECT_EQ(TypeByIndex(bad), nullptr) << bad;
        EXPECT_EQ(StringLiteralForIndex(bad), nullptr) << bad;
        EXPECT_EQ(ImageByIndex(bad), nullptr) << bad;
        EXPECT_EQ(AssemblyRecordByIndex(bad), nullptr) << bad;
        EXPECT_EQ(StringByIndex(bad), nullptr) << bad;
        EXPECT_EQ(TypeDefinitionByIndex(bad), nullptr) << bad;
        // Lookups that return a number rather than a pointer have their own value for none: -1
        // here and for field offsets, 0 for vtable methods, and an entry whose offset is -1 for
        // interface offsets.
        EXPECT_EQ(ExportedTypeByIndex(bad), -1) << bad;
        EXPECT_EQ(MethodPointerByIndex(bad), nullptr) << bad;
        EXPECT_EQ(InvokerByIndex(bad), nullptr) << bad;
    }
    const auto count = [](MetadataTable table) { return static_cast<int64_t>(MetadataFile().Count(table)); };
    const auto bytes = [](MetadataTable table) { return static_cast<int64_t>(MetadataFile().Location(table).size); };
    // The sums are made in 64 bits and clamped, since size + INT_MAX does not fit an int32_t. For
    // a table of 12 entries the indexes tried are 12, 13, 1012 and INT_MAX.
    for (int64_t past : {int64_t{0}, int64_t{1}, int64_t{1000}, int64_t{INT_MAX}})
    {
        // The first index past each table, further on, and the largest index there is.
        const auto at = [past](int64_t size) { return static_cast<int32_t>(std::min<int64_t>(size + past, INT_MAX)); };
        EXPECT_EQ(ClassForTypeDefinition(at(types)), nullptr) << past;
        EXPECT_EQ(TypeDefinitionByIndex(at(types)), nullptr) << past;
        EXPECT_EQ(MethodForDefinition(at(methods)), nullptr) << past;
        EXPECT_EQ(MethodDefinitionByIndex(at(methods)), nullptr) << past;
        EXPECT_EQ(TypeByIndex(at(uses)), nullptr) << past;
        EXPECT_EQ(StringLiteralForIndex(at(literals)), nullptr) << past;
        // A string index is a byte offset into the string table, so its limit is the table's size
        // in bytes and not a record count. The default value data below works the same way.
        EXPECT_EQ(StringByIndex(at(stringBytes)), nullptr) << past;
        // The test assembly has a single image, so 1 is the first index past the table.
        EXPECT_EQ(ImageByIndex(at(1)), nullptr) << past;
        EXPECT_EQ(FieldByIndex(at(count(kTableFields))), nullptr) << past;
        EXPECT_EQ(NestedTypeByIndex(at(count(kTableNestedTypes))), nullptr) << past;
        EXPECT_EQ(VtableMethodByIndex(at(count(kTableVTableMethods))), 0u) << past;
        EXPECT_EQ(InterfaceOffsetByIndex(at(count(kTableInterfaceOffsets))).offset, -1) << past;
        EXPECT_EQ(DefaultValueDataByIndex(at(bytes(kTableDefaultValueData))), nullptr) << past;
        EXPECT_EQ(MethodPointerByIndex(at(static_cast<int64_t>(m_Fixture.methodPointers.size()))), nullptr) << past;
    }
    // The position is checked against the type's own fields, not against the whole field table.
    // Empty has no fields, so even position 0 is outside.
    EXPECT_EQ(FieldOffsetByIndex(TypeIndex("CorvanTests.Holder"), 10), -1);
    EXPECT_EQ(FieldOffsetByIndex(TypeIndex("CorvanTests.Empty"), 0), -1);
    // Definition 0 is the placeholder; an encoded index with low bits 0 names nothing whatever its kind.
    EXPECT_EQ(MethodForDefinition(0), nullptr);
    // Shifting the kind into place leaves the index bits at 0, so each pass encodes definition 0
    // or its equivalent under another kind.
    for (uint32_t kind = 0; kind < 8; ++kind)
        EXPECT_EQ(MethodForEncodedIndex(kind << kEncodedKindShift), nullptr) << kind;
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // Out-of-range type and method definitions are also reported on stderr, not just answered with
    // null.
    EXPECT_NE(printed.find("type definition"), std::string::npos) << printed;
    EXPECT_NE(printed.find("method definition"), std::string::npos) << printed;
}

// Counts builds and lets the racing threads pile up on the slow path before the first build completes.
std::atomic<int> s_ClassBuilds{0};
std::atomic<int> s_MethodBuilds{0};
std::atomic<int> s_StringBuilds{0};
std::atomic<int> s_StringDiscards{0};

// The count rises before the sleep, so a duplicate build shows up even if its result is later
// dropped. The sleep holds the build open for 2 ms so that other threads arrive while no record is
// published yet.
VmClassRecord* CountingClassBuilder(int32_t index)
{
    ++s_ClassBuilds;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return BuildClassRecordFromMetadata(index);
}

// The declaring class comes in already resolved, so asking for a method first builds its class.
// That is how Square's class gets built in the race although no thread asks for it directly.
const VmMethodRecord* CountingMethodBuilder(VmClassRecord* klass, int32_t index)
{
    ++s_MethodBuilds;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return BuildMethodRecordFromMetadata(klass, index);
}

ManagedStringHeader* CountingStringBuilder(const char* utf8, uint32_t length)
{
    ++s_StringBuilds;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Delegates to the default maker so that the default discard, which the counting discard
    // calls, is given a string it knows how to release.
    return DefaultMetadataRecordFactories().createString(utf8, length);
}

void CountingStringDiscard(ManagedStringHeader* string)
{
    ++s_StringDiscards;
    DefaultMetadataRecordFactories().discardString(string);
}

TEST_F(MetadataCacheTest, RacingThreadsShareOneRecordPerIndex)
{
    Start();
    // The counters are globals that keep their values between tests, for instance when the test is
    // repeated in one process.
    s_ClassBuilds = s_MethodBuilds = s_StringBuilds = s_StringDiscards = 0;
    // Installed before any thread starts, so the threads all see the same builders for the whole
    // race.
    SetMetadataRecordFactories({CountingClassBuilder, CountingMethodBuilder, CountingStringBuilder, CountingStringDiscard});
    // Circle's parent Shape is built inside Circle's build; the method is one of Square's, whose parent is Shape too.
    const int32_t circle = TypeIndex("CorvanTests.Circle");
    const int32_t squareMethod = Program().types[TypeIndex("CorvanTests.Square")].methods[0].definitionIndex;

    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    VmClassRecord* classes[kThreads] = {};
    const VmMethodRecord* methods[kThreads] = {};
    ManagedStringHeader* strings[kThreads] = {};
    std::vector<std::thread> threads;
    // The loop variable is captured by value because it changes while the threads run; everything
    // else is shared by reference and outlives the join. Each thread writes only its own array
    // slot, so the arrays need no lock.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            // Spins until all eight threads have arrived, so that they reach the first lookup
            // nearly together instead of one after another as they are created.
            while (ready.load() < kThreads)
            {
            }
            classes[i] = ClassForTypeDefinition(circle);
            methods[i] = MethodForDefinition(squareMethod);
            strings[i] = StringLiteralForIndex(0);
        });
    for (std::thread& thread : threads)
        thread.join();

    ASSERT_NE(classes[0], nullptr);
    ASSERT_NE(methods[0], nullptr);
    ASSERT_NE(strings[0], nullptr);
    for (int i = 1; i < kThreads; ++i)
    {
        EXPECT_EQ(classes[i], classes[0]);
        EXPECT_EQ(methods[i], methods[0]);
        EXPECT_EQ(strings[i], strings[0]);
    }
    EXPECT_EQ(s_ClassBuilds.load(), 3);  // Circle, its parent Shape and Square: each once
    // Classes and methods are built exactly once even under contention. Strings follow another
    // rule: several threads may each make one, a single one is published and the rest are
    // discarded, so 8 builds would mean 7 discards.
    EXPECT_EQ(s_MethodBuilds.load(), 1);
    EXPECT_EQ(s_StringDiscards.load(), s_StringBuilds.load() - 1);  // every loser's string dropped
    // Asked only after the counts are checked, so this lookup cannot disturb them.
    EXPECT_EQ(classes[0]->parent, ClassForTypeDefinition(TypeIndex("CorvanTests.Shape")));
}

TEST_F(MetadataCacheTest, CorruptCrossReferencesAreRefusedWithoutReadingOutsideTheFile)
{
    const int32_t circle = TypeIndex("CorvanTests.Circle");
    const int32_t shape = TypeIndex("CorvanTests.Shape");
    const int32_t point = TypeIndex("CorvanTests.Point");
    // Shape's parent is Circle, whose parent is Shape: a loop.
    m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, shape).parent_index = Program().types[circle].byvalUse;
    // Point's name lies past the string table; its parent type index past the type table.
    m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, point).name_index = 0x7fffff00;
    // The value is positive and only 255 below INT_MAX, so a check for negatives misses it, and
    // adding a larger offset in 32 bits would overflow. parent_index holds a type use index, which
    // is why the loop above is made with Circle's byvalUse.
    m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, point).parent_index = 0x7fffff00;
    // Literal 0's bytes run past the literal data.
    m_Fixture.Patch<StringLiteralRecord>(kTableStringLiterals, 0).length = 0x7fffff00;
    // A method whose declaring type is outside the type definitions.
    m_Fixture.Patch<MethodDefinitionRecord>(kTableMethods, 1).declaring_type = 0x7fffff00;
    StartUnchecked();

    ::testing::internal::CaptureStderr();
    VmClassRecord* circleClass = ClassForTypeDefinition(circle);
    ASSERT_NE(circleClass, nullptr);
    ASSERT_NE(circleClass->parent, nullptr);
    // Building Circle asks for Shape, which asks for Circle while that is still under way. Shape
    // therefore gets a null parent, and the chain reads Circle, Shape, none.
    EXPECT_EQ(circleClass->parent->parent, nullptr);  // the loop is cut where it comes back
    EXPECT_EQ(ClassForTypeDefinition(circle), circleClass);
    // A bad name or parent does not sink the whole class: the record is built with those members
    // null. A literal or method with a bad reference is refused outright, as the next checks show.
    VmClassRecord* pointClass = ClassForTypeDefinition(point);
    ASSERT_NE(pointClass, nullptr);
    EXPECT_EQ(pointClass->name, nullptr);
    EXPECT_EQ(pointClass->parent, nullptr);
    EXPECT_EQ(StringLiteralForIndex(0), nullptr);
    EXPECT_EQ(MethodForDefinition(1), nullptr);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("loop"), std::string::npos) << printed;
    EXPECT_NE(printed.find("literal data"), std::string::npos) << printed;
}

TEST_F(MetadataCacheTest, FindsDefaultValuesAndKeepsTheFirstPointerClass)
{
    Start();
    // The field array class set-up will build; here just its shape, for the position arithmetic.
    VmClassRecord* shape = ClassForTypeDefinition(TypeIndex("CorvanTests.Shape"));
    std::vector<VmFieldRecord> fields(shape->field_count);
    // The lookup gets only a field pointer, so parent is its way to the class and from there to
    // the start of the field array.
    for (VmFieldRecord& field : fields)
        field.parent = shape;
    shape->fields = fields.data();
    const metagen::ResolvedType& type = Program().types[TypeIndex("CorvanTests.Shape")];
    for (uint32_t f = 0; f < type.fields.size(); ++f)
    {
        // The position is the field's distance from the start of the class's array, and adding
        // fieldStart gives the assembly-wide index. The third field, at position 2, must find the
        // value recorded for fieldStart + 2.
        const FieldDefaultValueRecord* value = FieldDefaultValue(&fields[f]);
        EXPECT_EQ(value != nullptr, type.fields[f].isLiteral) << type.fields[f].name;
        if (value == nullptr)
            continue;
        EXPECT_EQ(value->field_index, type.fieldStart + static_cast<int32_t>(f));
        int32_t stored = 0;
        // Copied out byte by byte, since the value data is a packed byte table and a value in it
        // need not be aligned for an int32_t.
        memcpy(&stored, DefaultValueDataByIndex(value->data_index), sizeof(stored));
        EXPECT_EQ(stored, 1000);
    }
    // The right parent is not enough: the address itself must fall inside the class's field array.
    VmFieldRecord stray{};
    stray.parent = shape;
    EXPECT_EQ(FieldDefaultValue(&stray), nullptr);  // not in the class's array
    // The array is a local vector while the class record lives on in the cache until tear-down, so
    // the pointer must not outlast this use.
    shape->fields = nullptr;
    EXPECT_EQ(FieldDefaultValueByFieldIndex(-1), nullptr);
    EXPECT_EQ(FieldDefaultValueByFieldIndex(static_cast<int32_t>(MetadataFile().Count(kTableFields))), nullptr);

    // Position 3 follows the declaration order in the test source; reordering Shape's methods
    // would select another one.
    const VmMethodRecord* scale = MethodForDefinition(type.methods[3].definitionIndex);
    VmParameterRecord factor{};
    EXPECT_EQ(ParameterDefaultValue(scale, &factor), nullptr);

    VmClassRecord* circle = ClassForTypeDefinition(TypeIndex("CorvanTests.Circle"));
    EXPECT_EQ(PointerTypeFor(shape), nullptr);
    AddPointerType(shape, circle);
    // The second registration for the same element class is ignored rather than replacing the
    // first.
    AddPointerType(shape, shape);
    EXPECT_EQ(PointerTypeFor(shape), circle);
}

TEST_F(MetadataCacheTest, MapsWindowsRuntimeNamesBothWaysOnceFinished)
{
    const auto& types = Program().types;
    const metagen::ResolvedType& circle = types[TypeIndex("CorvanTests.Circle")];
    const metagen::ResolvedType& square = types[TypeIndex("CorvanTests.Square")];
    const metagen::ResolvedType& shape = types[TypeIndex("CorvanTests.Shape")];
    const auto nameIndex = [&](const metagen::ResolvedType& type) {
        return m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, type.definitionIndex).name_index;
    };
    // Each row pairs a string table offset with a type use index. The third row repeats Circle's
    // name for Square, so the two directions of the mapping come out differently.
    m_Fixture.AppendTable<WindowsRuntimeTypeNamePair>(
        kTableWindowsRuntimeTypeNames, {{nameIndex(circle), circle.byvalUse},
                                        {nameIndex(shape), shape.byvalUse},
                                        {nameIndex(circle), square.byvalUse},  // the name's first class stays
                                        {nameIndex(square), -1},
                                        {0x7fffff00, circle.byvalUse}});  // a name outside the strings is skipped
    StartUnchecked();
    EXPECT_EQ(WindowsRuntimeClassByName("Circle"), nullptr);  // not before the maps are built
    FinishMetadataCacheInit();
    VmClassRecord* circleClass = ClassForTypeDefinition(circle.definitionIndex);
    EXPECT_EQ(WindowsRuntimeClassByName("Circle"), circleClass);
    EXPECT_EQ(WindowsRuntimeClassByName("Shape"), ClassForTypeDefinition(shape.definitionIndex));
    EXPECT_EQ(WindowsRuntimeClassByName("Square"), nullptr);  // its type is none
    EXPECT_EQ(WindowsRuntimeClassByName("Point"), nullptr);
    EXPECT_STREQ(WindowsRuntimeNameOfClass(circleClass), "Circle");
    // Square lost the name lookup to Circle, but the map from class to name is filled separately
    // and still records the repeated row. Its own row has type -1 and adds nothing.
    EXPECT_STREQ(WindowsRuntimeNameOfClass(ClassForTypeDefinition(square.definitionIndex)), "Circle");
    EXPECT_EQ(WindowsRuntimeNameOfClass(ClassForTypeDefinition(TypeIndex("CorvanTests.Point"))), nullptr);
    EXPECT_EQ(WindowsRuntimeNameOfClass(nullptr), nullptr);
}

TEST_F(MetadataCacheTest, StartsOnlyWithRegistrationAndRegistersTheAssemblies)
{
    GlobalMetadataFile file;
    file.base = m_Fixture.image.data();
    file.length = m_Fixture.image.size();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(InitializeMetadataCacheWithFile(file));  // nothing handed over yet
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("registration"), std::string::npos);
    EXPECT_FALSE(MetadataCacheIsInitialized());
    // A mapping cut short is refused before any table is read.
    RegisterMetadataRecords(&m_Fixture.code, &m_Fixture.metadata, &m_Fixture.options);
    // Only the stated length shrinks while the bytes stay in memory, so the refusal has to come
    // from checking the table ranges against the length.
    file.length = m_Fixture.image.size() - 16;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(InitializeMetadataCacheWithFile(file));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("outside the file"), std::string::npos);
    // A refused start leaves the cache uninitialized, which lets the regular start below succeed.
    EXPECT_FALSE(MetadataCacheIsInitialized());

    Start();
    EXPECT_TRUE(MetadataCacheIsInitialized());
    ASSERT_EQ(AssemblyList().count, 1u);
    EXPECT_EQ(AssemblyList().entries[0], AssemblyRecordByIndex(0));
    ASSERT_EQ(ImageCount(), 1u);
    EXPECT_STREQ(ImageByIndex(0)->name, "CorvanTests.dll");
    EXPECT_EQ(ImageByIndex(0)->type_count, Program().types.size());

    // Torn down and brought up again, the cache builds fresh records.
    fixtures::MetadataCacheFixture::Stop();
    EXPECT_EQ(AssemblyList().count, 0u);
    // After Stop a lookup gives none instead of a record from the earlier run.
    EXPECT_EQ(ClassForTypeDefinition(0), nullptr);
    Start();
    EXPECT_EQ(AssemblyList().count, 1u);
    // Only presence is checked, as comparing with an earlier address would prove nothing: the
    // allocator may hand out the same one again.
    EXPECT_NE(ClassForTypeDefinition(0), nullptr);
}

TEST_F(MetadataCacheTest, MapsTheFileFromTheDataDirectory)
{
    // mkdtemp writes the generated name over the trailing X characters, so this must be a writable
    // array, and the path is copied only after the call.
    char pattern[] = "/tmp/corvan-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    std::filesystem::create_directories(directory + "/Metadata");
    utils::SetDataDirectory(directory);
    ::testing::internal::CaptureStderr();
    RegisterMetadataRecords(&m_Fixture.code, &m_Fixture.metadata, &m_Fixture.options);
    EXPECT_FALSE(InitializeMetadataCache());  // no file yet
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing"), std::string::npos);
    {
        // The inner block closes the stream, which flushes the bytes to disk before the cache maps
        // the file.
        std::ofstream file(directory + "/Metadata/global-metadata.dat", std::ios::binary);
        file.write(reinterpret_cast<const char*>(m_Fixture.image.data()), static_cast<std::streamsize>(m_Fixture.image.size()));
    }
    ASSERT_TRUE(InitializeMetadataCache());
    // A different base shows that the cache reads the mapped file and not the fixture's buffer,
    // which holds the same bytes.
    EXPECT_NE(MetadataFile().base, m_Fixture.image.data());
    VmClassRecord* circle = ClassForTypeDefinition(TypeIndex("CorvanTests.Circle"));
    ASSERT_NE(circle, nullptr);
    EXPECT_STREQ(circle->name, "Circle");
    fixtures::MetadataCacheFixture::Stop();
    EXPECT_EQ(MetadataFile().base, nullptr);
    // The data directory is process-wide, so it is reset for later tests. The files are removed
    // only after Stop has dropped the mapping.
    utils::SetDataDirectory("");
    std::filesystem::remove_all(directory);
}

// Strings of the collected heap, as the object layer makes them; the default discard must leave them alone.
ManagedStringHeader* CollectedString(const char* utf8, uint32_t byteCount)
{
    const utils::Utf16String units = utils::Utf8ToUtf16(utf8, byteCount);
    auto* string = static_cast<ManagedStringHeader*>(
        gc::AllocatePointerFree(offsetof(ManagedStringHeader, chars) + (units.size() + 1) * sizeof(char16_t)));
    if (string == nullptr)
        return nullptr;
    // Clears everything before the characters, so header members not set here start at zero. The
    // characters and their terminator are written separately below.
    memset(string, 0, offsetof(ManagedStringHeader, chars));
    string->length = static_cast<int32_t>(units.size());
    memcpy(string->chars, units.data(), units.size() * sizeof(char16_t));
    string->chars[units.size()] = 0;
    return string;
}

// Kept out of line so that no pointer to the string stays in the caller's frame.
__attribute__((noinline)) uint32_t WeakHandleToLiteral(int32_t index)
{
    // A weak handle does not keep its target alive, so the string survives a collection only if
    // the cache itself holds it.
    return gc::GCHandleNewWeak(reinterpret_cast<CorvanObject*>(StringLiteralForIndex(index)), false);
}

// Last in this file: the collector, once started, stays for the process.
TEST_F(MetadataCacheTest, KeepsCollectedLiteralStringsAliveAndNeverFreesThem)
{
    Start();
    // A literal made before the collector runs sits in plain memory; the table moves into a collector block later.
    ManagedStringHeader* early = StringLiteralForIndex(1);
    ASSERT_NE(early, nullptr);
    // The collector must be up and this thread registered before the factory below allocates from
    // its heap.
    gc::Initialize();
    ASSERT_TRUE(gc::RegisterThread(nullptr));
    // Null entries fall back to the defaults, so only the making of strings changes.
    SetMetadataRecordFactories({nullptr, nullptr, CollectedString, nullptr});
    FinishMetadataCacheInit();
    // Moving the table must carry over the entries already cached; a lost entry would be made
    // again at another address.
    EXPECT_EQ(StringLiteralForIndex(1), early);

    // Literal 0 must not have been requested before this point, or it would sit in plain memory
    // and the heap check below would fail.
    const uint32_t handle = WeakHandleToLiteral(0);
    ASSERT_NE(handle, 0u);
    for (int i = 0; i < 3; ++i)
        gc::Collect();
    // The handle is read before the cache is asked again. A null target would mean the collector
    // had reclaimed the string, and a lookup made first could hide that by making a new one.
    ManagedStringHeader* literal = reinterpret_cast<ManagedStringHeader*>(gc::GCHandleGetTarget(handle));
    ASSERT_NE(literal, nullptr);
    EXPECT_TRUE(gc::IsHeapPointer(literal));
    EXPECT_EQ(StringLiteralForIndex(0), literal);
    const StringLiteralRecord record = m_Fixture.Patch<StringLiteralRecord>(kTableStringLiterals, 0);
    EXPECT_EQ(literal->length, static_cast<int32_t>(record.length));
    gc::GCHandleFree(handle);
    // Tear-down discards every cached literal with the default discard: a collected string is not freed.
}
} // namespace
} // namespace corvan::vm
