// Images and assemblies over a three-assembly program: assemblies by name and by image name, classes by name
// through each image's name table, nested classes through a parsed name's nested parts.
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Image.h"

#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace corvan::vm
{
namespace
{
const char* const kCoreLibrary = R"({
  "assembly": "mscorlib",
  "types": [
    { "namespace": "", "name": "<Module>", "attributes": ["internal"] },
    { "namespace": "System", "name": "Object" },
    { "namespace": "System", "name": "String", "attributes": ["sealed"] },
    { "namespace": "System", "name": "Type", "attributes": ["abstract"] },
    { "namespace": "System.Reflection", "name": "Assembly" },
    { "namespace": "System", "name": "Shadow" }
  ]
})";

const char* const kSystem = R"({
  "assembly": "System",
  "types": [
    { "namespace": "System", "name": "Uri",
      "nested": [ { "name": "Builder", "nested": [ { "name": "Part" } ] }, { "name": "Flags", "kind": "enum" } ] },
    { "namespace": "System.Net", "name": "Dns" }
  ]
})";

const char* const kGame = R"({
  "assembly": "Game",
  "image": "Game.exe",
  "types": [ { "namespace": "Game", "name": "Board" } ]
})";

class ImageAndAssemblyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Fixture.Build({kCoreLibrary, kSystem, kGame}, &error)) << error;
    }

    void Start()
    {
        std::string error;
        ASSERT_TRUE(m_Fixture.Start(&error)) << error;
    }

    void TearDown() override { fixtures::MetadataCacheFixture::Stop(); }

    VmClassRecord* Class(const char* fullName) const
    {
        return ClassForTypeDefinition(m_Fixture.TypeIndexNamed(fullName));
    }

    // Points `image`'s exported run at `definitions`, the whole exported-type table.
    void ExportTypes(int32_t image, const std::vector<int32_t>& definitions)
    {
        m_Fixture.AppendTable(kTableExportedTypeDefinitions, definitions);
        ImageDefinitionRecord& record = m_Fixture.Patch<ImageDefinitionRecord>(kTableImages, image);
        record.exported_type_start = 0;
        record.exported_type_count = static_cast<uint32_t>(definitions.size());
    }

    fixtures::MetadataCacheFixture m_Fixture;
};

TEST_F(ImageAndAssemblyTest, FindsAssembliesByNameAndByImageName)
{
    Start();
    const AssemblyListView list = AssemblyList();
    ASSERT_EQ(list.count, 3u);
    const AssemblyRecord* core = list.entries[0];
    const AssemblyRecord* system = list.entries[1];
    const AssemblyRecord* game = list.entries[2];
    EXPECT_STREQ(AssemblyName(core), "mscorlib");
    EXPECT_STREQ(ImageName(ImageOfAssembly(core)), "mscorlib.dll");
    EXPECT_STREQ(ImageName(ImageOfAssembly(game)), "Game.exe");

    struct Case
    {
        const char* name;
        const AssemblyRecord* byName;
        const AssemblyRecord* loaded;
    };
    const Case cases[] = {
        {"mscorlib", core, core},
        {"mscorlib.dll", nullptr, core},       // by image name
        {"mscorlib.dll.exe", nullptr, nullptr},  // ends in ".exe": no retry
        {"mscorlib.exe", nullptr, nullptr},
        {"System", system, system},
        {"System.dll", nullptr, system},  // the plain lookup never strips an extension
        {"system", nullptr, nullptr},     // no case folding
        {"Game", game, game},
        {"Game.exe", nullptr, game},
        {"Game.dll", nullptr, nullptr},
        {"Nothing", nullptr, nullptr},  // both retries fail
        {"dll", nullptr, nullptr},
        {".dll", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AssemblyByName(c.name), c.byName) << c.name;
        EXPECT_EQ(LoadAssemblyByName(c.name), c.loaded) << c.name;
    }
    EXPECT_EQ(LoadAssemblyByName(nullptr), nullptr);

    fixtures::MetadataCacheFixture::Stop();
    EXPECT_EQ(AssemblyList().count, 0u);
    for (const Case& c : cases)
        EXPECT_EQ(LoadAssemblyByName(c.name), nullptr) << c.name;
}

TEST_F(ImageAndAssemblyTest, FindsTopLevelClassesByNamespaceAndName)
{
    Start();
    const ImageRecord* core = ImageOfAssembly(LoadAssemblyByName("mscorlib"));
    const ImageRecord* system = ImageOfAssembly(LoadAssemblyByName("System"));
    ASSERT_NE(core, nullptr);
    ASSERT_NE(system, nullptr);
    struct Case
    {
        const ImageRecord* image;
        const char* namespaze;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {core, "System", "Object", "System.Object"},
        {core, "System.Reflection", "Assembly", "System.Reflection.Assembly"},
        {core, "", "<Module>", "<Module>"},
        {system, "System", "Uri", "System.Uri"},
        {system, "System.Net", "Dns", "System.Net.Dns"},
        {core, "System", "Uri", nullptr},  // another image's type
        {core, "system", "object", nullptr},
        {core, "System", "Objec", nullptr},
        {core, "Sys", "temObject", nullptr},
        {system, "", "Builder", nullptr},  // nested types are not in the name table
        {system, "System", "Builder", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageClassFromName(c.image, c.namespaze, c.name), c.expected ? Class(c.expected) : nullptr)
            << c.namespaze << "." << c.name;
    EXPECT_EQ(ImageClassFromName(nullptr, "System", "Object"), nullptr);
    EXPECT_EQ(ImageClassFromName(core, nullptr, "Object"), nullptr);
}

TEST_F(ImageAndAssemblyTest, ExportedTypesAreFoundAfterTheImagesOwnDefinitions)
{
    // System exports mscorlib's Shadow, renamed in the file to System.Uri, and mscorlib's String; the own Uri wins.
    const int32_t shadow = m_Fixture.TypeIndexNamed("System.Shadow");
    const int32_t uri = m_Fixture.TypeIndexNamed("System.Uri");
    TypeDefinitionRecord& shadowRecord = m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, shadow);
    shadowRecord.name_index = m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, uri).name_index;
    ExportTypes(1, {shadow, -1, m_Fixture.TypeIndexNamed("System.String")});
    Start();
    const ImageRecord* system = ImageOfAssembly(LoadAssemblyByName("System"));
    EXPECT_EQ(ImageClassFromName(system, "System", "Uri"), Class("System.Uri"));
    EXPECT_EQ(ImageClassFromName(system, "System", "String"), Class("System.String"));
    EXPECT_EQ(ImageClassFromTypeName(system, "System", "String", nullptr, 0, false), Class("System.String"));
    EXPECT_EQ(ImageClassFromTypeName(system, "System", "Uri", nullptr, 0, false), Class("System.Uri"));
}

TEST_F(ImageAndAssemblyTest, FindsNestedClassesThroughTheNestedParts)
{
    Start();
    const ImageRecord* core = ImageOfAssembly(LoadAssemblyByName("mscorlib"));
    const ImageRecord* system = ImageOfAssembly(LoadAssemblyByName("System"));
    const char* builder[] = {"Builder"};
    const char* builderPart[] = {"Builder", "Part"};
    const char* lowerBuilder[] = {"builder"};
    const char* missing[] = {"Builder", "Nothing"};
    struct Case
    {
        const ImageRecord* image;
        const char* namespaze;
        const char* name;
        const char* const* nested;
        uint32_t nestedCount;
        bool ignoreCase;
        const char* expected;
    };
    const Case cases[] = {
        {system, "System", "Uri", nullptr, 0, false, "System.Uri"},
        {system, "System", "Uri", builder, 1, false, "System.Uri/Builder"},
        {system, "System", "Uri", builderPart, 2, false, "System.Uri/Builder/Part"},
        {system, "system", "uri", builder, 1, true, "System.Uri/Builder"},
        {system, "system", "uri", lowerBuilder, 1, true, nullptr},  // nested parts match exactly
        {system, "System", "Uri", lowerBuilder, 1, false, nullptr},
        {system, "System", "Uri", missing, 2, false, nullptr},
        {system, "", "Builder", nullptr, 0, false, nullptr},  // a nested type is no top-level match
        {core, "system", "object", nullptr, 0, true, "System.Object"},
        {core, "system", "object", nullptr, 0, false, nullptr},
        {core, "SYSTEM.REFLECTION", "ASSEMBLY", nullptr, 0, true, "System.Reflection.Assembly"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageClassFromTypeName(c.image, c.namespaze, c.name, c.nested, c.nestedCount, c.ignoreCase),
                  c.expected ? Class(c.expected) : nullptr)
            << c.namespaze << "." << c.name << " +" << c.nestedCount << (c.ignoreCase ? " folded" : "");
    VmClassRecord* nested = Class("System.Uri/Builder");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->declaring_class, Class("System.Uri"));
    EXPECT_EQ(nested->image, system);
}

TEST_F(ImageAndAssemblyTest, ListsAnImagesTypesWithoutTheModuleType)
{
    Start();
    std::vector<VmClassRecord*> types;
    ImageTypes(ImageOfAssembly(LoadAssemblyByName("mscorlib")), &types);
    ASSERT_EQ(types.size(), 5u);
    for (VmClassRecord* klass : types)
        EXPECT_STRNE(klass->name, "<Module>");
    EXPECT_EQ(types[0], Class("System.Object"));

    types.clear();
    ImageTypes(ImageOfAssembly(LoadAssemblyByName("System")), &types);
    EXPECT_EQ(types.size(), 5u);  // Uri, its nested Builder, Part and Flags, and Dns
}

TEST_F(ImageAndAssemblyTest, RacingFirstLookupsBuildOneNameTable)
{
    Start();
    const ImageRecord* system = ImageOfAssembly(LoadAssemblyByName("System"));
    ASSERT_EQ(system->name_table, nullptr);
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    VmClassRecord* found[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < kThreads)
            {
            }
            found[i] = ImageClassFromName(system, "System.Net", "Dns");
        });
    for (std::thread& thread : threads)
        thread.join();
    for (VmClassRecord* klass : found)
        EXPECT_EQ(klass, Class("System.Net.Dns"));
    EXPECT_NE(system->name_table, nullptr);
}

TEST_F(ImageAndAssemblyTest, TypesOutsideEveryImageGetNoImage)
{
    // mscorlib's image claims only its first type; the rest lie in no image's run.
    m_Fixture.Patch<ImageDefinitionRecord>(kTableImages, 0).type_count = 1;
    // System's image claims a run far past the type definitions: lookups stop at the table's end.
    m_Fixture.Patch<ImageDefinitionRecord>(kTableImages, 1).type_count = 0x7fffffff;
    std::string error;
    // Past what the load check accepts: the image table's own guards are under test.
    ASSERT_TRUE(m_Fixture.Start(&error, fixtures::MetadataCacheFixture::TableCheck::kUnchecked)) << error;
    VmClassRecord* object = Class("System.Object");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->image, nullptr);
    const ImageRecord* system = ImageOfAssembly(LoadAssemblyByName("System"));
    EXPECT_EQ(ImageClassFromName(system, "Game", "Board"), Class("Game.Board"));
    EXPECT_EQ(ImageClassFromName(system, "Nope", "Nothing"), nullptr);
}
} // namespace
} // namespace corvan::vm
