// A metadata file that does not hold together is refused at load with the table and record that are wrong, and
// class set-up over a file changed under a running cache stops with System.TypeLoadException instead of recursing.
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/vm/MetadataFileChecksum.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/MetadataValidation.h"
#include "Libraries/libcorvan/vm/Tests/RuntimeFixtureTest.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace corvan::vm
{
namespace
{
// Damages chosen metadata records and checks that the damage is caught, using the core library
// together with this small assembly. The table-driven test patches the image between Build and
// Start and expects a refusal that names the broken rule. The checksum test skips the cache and
// passes changed bytes straight to CheckMetadataImage. The guard tests patch the image after the
// cache has started, so class set-up and naming must cope by themselves. The types below are
// shaped for those patches: a three-step parent chain, two neighbours with fields, a generic type,
// a nested type and a method with one parameter.
const char* const kMetadataValidationDeclaration = R"({
  "assembly": "BadInput",
  "types": [
    { "namespace": "BadInput", "name": "Base" },
    { "namespace": "BadInput", "name": "Middle", "parent": "BadInput.Base" },
    { "namespace": "BadInput", "name": "Leaf", "parent": "BadInput.Middle" },
    { "namespace": "BadInput", "name": "Five", "fields": [
      { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" }, { "name": "c", "type": "object" },
      { "name": "d", "type": "int64" }, { "name": "e", "type": "string" } ] },
    { "namespace": "BadInput", "name": "After", "fields": [ { "name": "x", "type": "int32" } ] },
    { "namespace": "BadInput", "name": "Box`1", "genericParameters": ["T"],
      "fields": [ { "name": "item", "type": "T" } ] },
    { "namespace": "BadInput", "name": "Outer", "nested": [ { "name": "Inner" } ] },
    { "namespace": "BadInput", "name": "Calls", "methods": [
      { "name": "Take", "attributes": ["static"], "parameters": [ { "name": "x", "type": "int32" } ] } ] }
  ]
})";

using Fixture = fixtures::MetadataCacheFixture;

// The core library is part of each build here, and some rows patch its System.Object record.
std::string CoreDeclaration()
{
    return fixtures::MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION);
}

// Builds the program, lets `patch` change the image, and starts the cache; false with what was printed.
bool StartPatched(fixtures::MetadataCacheFixture& fixture,
                  const std::function<void(fixtures::MetadataCacheFixture&)>& patch, std::string* printed)
{
    // An EXPECT is needed because a fatal gtest assertion can only be used in a function that
    // returns void, and this one returns bool.
    std::string error;
    EXPECT_TRUE(fixture.Build({CoreDeclaration(), kMetadataValidationDeclaration}, &error)) << error;
    // The patch has to run after Build, which creates the image, and before Start, which checks
    // it.
    patch(fixture);
    ::testing::internal::CaptureStderr();
    const bool started = fixture.Start(&error);
    *printed = ::testing::internal::GetCapturedStderr();
    // The cache is left as Start left it, so callers have to call Stop themselves, and they do so
    // after a refusal too.
    return started;
}

// Gives a reference into the fixture's image, so assigning to a member changes the file's bytes.
// The lookup uses the definition index; fields such as parent_index hold a type use index instead,
// which the patches get from TypeUseNamed.
TypeDefinitionRecord& Definition(fixtures::MetadataCacheFixture& fixture, const char* fullName)
{
    return fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions,
                                               static_cast<uint32_t>(fixture.TypeIndexNamed(fullName)));
}

struct PatchCase
{
    const char* what;
    std::function<void(fixtures::MetadataCacheFixture&)> patch;
    // This text names the rule that must refuse the file. Without it, a row could pass because
    // some other check happened to fail first.
    const char* expected;  // in the message, beside the file's name
};

// Each row builds a new fixture, so its patch is the only damage in the image.
TEST(MetadataValidation, RefusesFilesWhoseTablesDoNotHoldTogether)
{
    // Five has the fields a to e and After follows with x. A count of 6 makes Five claim x as
    // well, and a count of 4 leaves e without an owner. Pointing System.Object's parent at Leaf
    // closes the chain Leaf, Middle, Base, System.Object, Leaf. The parent 1 << 24 is 16777216,
    // the number its message must show.
    const PatchCase cases[] = {
        // A type's field count past its compiled offsets: the offsets of live objects would be read past their table.
        {"field count 28421 instead of 5", [](Fixture& f) { Definition(f, "BadInput.Five").field_count = 28421; },
         "type definitions record"},
        {"field count grown into the next type's fields",
         [](Fixture& f) { Definition(f, "BadInput.Five").field_count = 6; }, "is also a field of type definition"},
        {"field count shrunk", [](Fixture& f) { Definition(f, "BadInput.Five").field_count = 4; },
         "belongs to no type definition"},
        // System.Object's parent turned from none into a class that derives from it.
        {"System.Object's parent 255",
         [](Fixture& f) { Definition(f, "System.Object").parent_index = f.TypeUseNamed("BadInput.Leaf"); },
         "parent chain loops"},
        // System.Object's parent turned into the generic parameter of Box`1's field: set-up once recursed without end.
        {"System.Object's parent a generic parameter",
         [](Fixture& f) {
             // The one field of Box`1 has type T, so its type_index is a valid index that leads to
             // a generic parameter. That makes the element type wrong while the index stays within
             // range.
             const uint32_t field = static_cast<uint32_t>(Definition(f, "BadInput.Box`1").field_start);
             Definition(f, "System.Object").parent_index = f.Patch<FieldDefinitionRecord>(kTableFields, field).type_index;
         },
         "is not a class (element type 0x13)"},
        {"parents in a loop",
         [](Fixture& f) { Definition(f, "BadInput.Base").parent_index = f.TypeUseNamed("BadInput.Leaf"); },
         "parent chain loops"},
        {"declaring types in a loop",
         [](Fixture& f) {
             // Inner is already declared by Outer, so making Inner the declaring type of Outer
             // gives a loop of two. The check on the index keeps a failed lookup from being stored
             // as if it were a type; it ends only this lambda.
             const int32_t inner = f.TypeUseNamed("BadInput.Outer/Inner");
             ASSERT_GE(inner, 0);
             Definition(f, "BadInput.Outer").declaring_type_index = inner;
         },
         "declaring-type chain loops"},
        {"parent outside the types", [](Fixture& f) { Definition(f, "BadInput.Leaf").parent_index = 1 << 24; },
         "parent 16777216 lies outside the registration's types"},
        {"generic container type_argc 251658241",
         [](Fixture& f) {
             f.Patch<GenericContainerRecord>(kTableGenericContainers,
                                             static_cast<uint32_t>(Definition(f, "BadInput.Box`1").generic_container_index))
                 .type_argc = 251658241;
         },
         "generic containers record"},
        {"generic parameters past their table",
         [](Fixture& f) {
             // The table size is in bytes, and dividing by 16 gives the first index past the end:
             // 48 bytes hold records 0 to 2, so the start becomes 3. The single parameter of Box`1
             // then lies outside the table.
             f.Patch<GenericContainerRecord>(kTableGenericContainers,
                                             static_cast<uint32_t>(Definition(f, "BadInput.Box`1").generic_container_index))
                 .generic_parameter_start = static_cast<int32_t>(f.Location(kTableGenericParameters).size / 16);
         },
         "generic parameters"},
        {"method declared by another type",
         [](Fixture& f) { f.Patch<MethodDefinitionRecord>(kTableMethods, 1).declaring_type += 1; }, "declared by"},
        {"method name outside the strings",
         [](Fixture& f) { f.Patch<MethodDefinitionRecord>(kTableMethods, 3).name_index = f.Location(kTableStrings).size; },
         "string table"},
        {"parameters past their table",
         [](Fixture& f) {
             // Patches Take, whose one parameter then starts just past the table's last record. A
             // method without parameters would have an empty run and nothing to look up there.
             f.Patch<MethodDefinitionRecord>(kTableMethods,
                                             static_cast<uint32_t>(Definition(f, "BadInput.Calls").method_start))
                 .parameter_start = f.Location(kTableParameters).size / 16;
         },
         "lies outside the parameters"},
        {"field type outside the types",
         [](Fixture& f) { f.Patch<FieldDefinitionRecord>(kTableFields, 2).type_index = -5; }, "fields record 2"},
        {"nested type outside the type definitions",
         [](Fixture& f) {
             // Indices run from 0, so the number of types is the smallest index that is out of
             // range.
             f.Patch<int32_t>(kTableNestedTypes, 0) = static_cast<int32_t>(f.program.types.size());
         },
         "nested types record 0"},
        {"interface outside the types",
         [](Fixture& f) { f.Patch<int32_t>(kTableInterfaces, 0) = static_cast<int32_t>(f.program.uses.size()); },
         "interfaces record 0"},
        {"methods past their table",
         [](Fixture& f) { Definition(f, "System.Object").method_count = 0xffff; }, "methods"},
    };
    for (const PatchCase& c : cases)
    {
        fixtures::MetadataCacheFixture fixture;
        std::string printed;
        EXPECT_FALSE(StartPatched(fixture, c.patch, &printed)) << c.what;
        EXPECT_NE(printed.find("global-metadata.dat"), std::string::npos) << c.what << ": " << printed;
        EXPECT_NE(printed.find(c.expected), std::string::npos) << c.what << ": " << printed;
        // Runs after a refused start too, so the next row begins with the cache stopped.
        fixtures::MetadataCacheFixture::Stop();
    }

    // The same program unpatched starts.
    fixtures::MetadataCacheFixture fixture;
    std::string printed;
    // This is the control: the refusals above count only if the same declarations start when
    // nothing is patched.
    EXPECT_TRUE(StartPatched(fixture, [](Fixture&) {}, &printed)) << printed;
    fixtures::MetadataCacheFixture::Stop();
}

TEST(MetadataValidation, AFileChangedAfterItWasWrittenIsDamaged)
{
    fixtures::MetadataCacheFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.Build({CoreDeclaration(), kMetadataValidationDeclaration}, &error)) << error;
    // The untouched image has to pass first, or the kDamaged results below would prove nothing
    // about the changes.
    EXPECT_EQ(CheckMetadataImage(fixture.image.data(), fixture.image.size(), "fixture").status,
              MetadataFileStatus::kOk);
    // One byte of a name, one bit of a count, the checksum word itself: all leave the structure whole.
    const size_t changes[] = {static_cast<size_t>(fixture.Location(kTableStrings).offset) + 5,
                              static_cast<size_t>(fixture.Location(kTableTypeDefinitions).offset) + 84,
                              offsetof(MetadataHeader, checksum)};
    for (const size_t at : changes)
    {
        std::vector<uint8_t> bytes = fixture.image;
        // An XOR with 1 always alters the byte, so no round can test an unchanged file. Each round
        // starts from a new copy, which keeps the changes apart.
        bytes[at] ^= 0x01;
        const MetadataFileCheck check = CheckMetadataImage(bytes.data(), bytes.size(), "global-metadata.dat");
        EXPECT_EQ(check.status, MetadataFileStatus::kDamaged) << at;
        EXPECT_NE(std::string(check.message).find("the metadata file is damaged"), std::string::npos) << check.message;
        // Sealing computes the checksum for the changed bytes, and it also replaces the flipped
        // checksum word of the last round. The check after it asks only that the file no longer
        // counts as damaged, not that it is accepted.
        SealMetadataImage(bytes.data(), bytes.size());
        EXPECT_NE(CheckMetadataImage(bytes.data(), bytes.size(), "global-metadata.dat").status,
                  MetadataFileStatus::kDamaged)
            << at;
    }
}

// The load check is the first line; set-up must also stop by itself when the tables change under a running cache.
class ClassSetupGuardTest : public testing::RuntimeFixtureTest
{
protected:
    std::string TestAssembly() const override { return kMetadataValidationDeclaration; }

    // Writes through this reference reach the tables after the load check has passed, which is the
    // situation these tests need.
    TypeDefinitionRecord& LiveDefinition(const char* fullName) { return Definition(m_Fixture, fullName); }
};

TEST_F(ClassSetupGuardTest, ParentsInALoopRaiseTypeLoadExceptionInEverySetupPath)
{
    // Base now derives from Leaf, so the chain runs Leaf, Middle, Base, Leaf and never reaches a
    // type without a parent. The patch comes before Leaf is asked for, so set-up meets the loop.
    LiveDefinition("BadInput.Base").parent_index = m_Fixture.TypeUseNamed("BadInput.Leaf");
    using Step = void (*)(VmClassRecord*);
    // Each of these functions can be the first to walk the parent chain, so each must detect the
    // loop itself. The later ones also run after an earlier step has already failed.
    const Step steps[] = {EnsureClassInitialized, SetupClassFields, SetupClassSupertypes};
    for (const Step step : steps)
    {
        VmClassRecord* leaf = ClassNamed("BadInput.Leaf");
        ASSERT_NE(leaf, nullptr);
        ::testing::internal::CaptureStderr();
        // The checks in the handler do not run when nothing is thrown, so this flag is what fails
        // the test in that case.
        bool raised = false;
        try
        {
            step(leaf);
        }
        catch (const CorvanExceptionWrapper& wrapper)
        {
            raised = true;
            ASSERT_NE(wrapper.exception, nullptr);
            EXPECT_EQ(GetTypeName(wrapper.exception->klass->byval_arg, kTypeNameFormatFullName),
                      "System.TypeLoadException");
        }
        // Read after the handler so that the capture ends whether or not the step raised, before
        // the next round starts another.
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(raised);
        EXPECT_NE(printed.find("loop"), std::string::npos) << printed;
    }
}

TEST_F(ClassSetupGuardTest, GenericParameterCountsBeyondTheTableNameOnlyWhatExists)
{
    // The class is fetched while the container still has its real count of one. The record is
    // changed afterwards, so the count and the name are then worked out from the changed table.
    VmClassRecord* box = ClassNamed("BadInput.Box`1");
    ASSERT_NE(box, nullptr);
    auto& container = m_Fixture.Patch<GenericContainerRecord>(
        kTableGenericContainers, static_cast<uint32_t>(LiveDefinition("BadInput.Box`1").generic_container_index));
    container.type_argc = 251658241;
    // The stored count is 251658241, but the value handed out must not exceed kMaxGenericArity,
    // which bounds any loop that runs over it.
    EXPECT_LE(GenericContainerParameterCount(GenericContainerByIndex(box->generic_container_index)), kMaxGenericArity);
    const std::string name = GetTypeName(box->byval_arg, kTypeNameFormatReflection);
    EXPECT_LT(name.size(), 64u * 1024u) << "one string per parameter that exists, not 250 million";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the real parameter T has to come first, and what follows it is left open.
    EXPECT_EQ(name.rfind("BadInput.Box`1[T", 0), 0u) << name;
}
} // namespace
} // namespace corvan::vm
