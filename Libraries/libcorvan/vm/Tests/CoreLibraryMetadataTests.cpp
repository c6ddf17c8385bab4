// The core library's metadata file as the build writes it into the bundle: mapped from the data folder and found by
// assembly name, image name and type name.
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace corvan::vm
{
namespace
{
class CoreLibraryMetadataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registration records come from the same declaration; the file is the one in the bundle.
        std::string error;
        ASSERT_TRUE(m_Fixture.Build({fixtures::MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION)}, &error))
            << error;
        utils::SetDataDirectory(METAGEN_BUNDLE_MANAGED_DIR);
        RegisterMetadataRecords(&m_Fixture.code, &m_Fixture.metadata, &m_Fixture.options);
        ASSERT_TRUE(InitializeMetadataCache());
    }

    void TearDown() override
    {
        fixtures::MetadataCacheFixture::Stop();
        utils::SetDataDirectory("");
    }

    fixtures::MetadataCacheFixture m_Fixture;
};

TEST_F(CoreLibraryMetadataTest, MapsTheBundledFileAndFindsTheCoreLibrary)
{
    EXPECT_NE(MetadataFile().base, nullptr);
    EXPECT_NE(MetadataFile().base, m_Fixture.image.data()) << "mapped from the bundle, not the fixture's copy";
    EXPECT_EQ(MetadataFile().length, m_Fixture.image.size()) << "the bundle is stale: rebuild it";

    const AssemblyRecord* core = LoadAssemblyByName("mscorlib");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(LoadAssemblyByName("mscorlib.dll"), core);
    EXPECT_STREQ(AssemblyName(core), "mscorlib");
    EXPECT_STREQ(ImageName(ImageOfAssembly(core)), "mscorlib.dll");

    const ImageRecord* image = ImageOfAssembly(core);
    VmClassRecord* object = ImageClassFromName(image, "System", "Object");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ImageClassFromTypeName(image, "system", "OBJECT", nullptr, 0, true), object);
    EXPECT_EQ(ImageClassFromTypeName(image, "system", "OBJECT", nullptr, 0, false), nullptr);
}

TEST_F(CoreLibraryMetadataTest, ListsTheCoreTypesOnceWithoutTheModuleType)
{
    std::vector<VmClassRecord*> types;
    ImageTypes(ImageOfAssembly(LoadAssemblyByName("mscorlib")), &types);
    std::set<std::string> names;
    for (VmClassRecord* klass : types)
    {
        ASSERT_NE(klass, nullptr);
        EXPECT_STRNE(klass->name, "<Module>");
        // Nested types (List`1/Enumerator, Dictionary`2/Enumerator) are named within their declaring type.
        const std::string outer = klass->declaring_class != nullptr
                                      ? std::string(klass->declaring_class->namespaze) + "." + klass->declaring_class->name + "/"
                                      : std::string(klass->namespaze) + ".";
        names.insert(outer + klass->name);
    }
    const char* const expected[] = {
        "System.Object", "System.ValueType", "System.Enum",    "System.String",  "System.Boolean",
        "System.Char",   "System.SByte",     "System.Byte",    "System.Int16",   "System.UInt16",
        "System.Int32",  "System.UInt32",    "System.Int64",   "System.UInt64",  "System.Single",
        "System.Double", "System.IntPtr",    "System.UIntPtr", "System.Void",    "System.Array",
        "System.Exception",
    };
    EXPECT_EQ(names.size(), types.size()) << "each class listed once";
    for (const char* name : expected)
        EXPECT_EQ(names.count(name), 1u) << name;
}
} // namespace
} // namespace corvan::vm
