// Display names of assemblies: version, culture, public-key token and the retargetable flag, and the assembly
// names of classes.
#include "Libraries/libcorvan/vm/AssemblyNames.h"

#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace corvan::vm
{
namespace
{
// Starts the runtime once per call of Start and compares complete display names, so a change in
// the order, spacing or spelling of any part shows up.
class AssemblyNameTest : public ::testing::Test
{
protected:
    // Builds and starts a program of one assembly "Example" with the given declaration keys.
    void Start(const std::string& keys, const uint8_t (*token)[8] = nullptr, uint32_t flags = 0)
    {
        // The keys are spliced in directly before "types", so a non-empty value has to end with
        // its own comma. An empty string leaves the declaration well formed.
        const std::string text = R"({ "assembly": "Example", )" + keys +
                                 R"( "types": [ { "namespace": "Ex", "name": "Thing" } ] })";
        std::string error;
        ASSERT_TRUE(m_Fixture.Build({text}, &error)) << error;
        // Token and flags are patched into the built record, which has to happen after Build and
        // before Start.
        AssemblyNameRecord& name = m_Fixture.Patch<AssemblyRecord>(kTableAssemblies, 0).aname;
        if (token != nullptr)
            memcpy(name.public_key_token, *token, 8);
        // The bits are added with OR, so flags that Build has set stay in place.
        name.flags |= flags;
        ASSERT_TRUE(m_Fixture.Start(&error)) << error;
    }

    void TearDown() override { fixtures::MetadataCacheFixture::Stop(); }

    static std::string DisplayName() { return AssemblyNameText(&AssemblyRecordByIndex(0)->aname); }

    fixtures::MetadataCacheFixture m_Fixture;
};

TEST_F(AssemblyNameTest, WritesVersionNeutralCultureAndNullToken)
{
    Start(R"("version": "1.2.3.4",)");
    EXPECT_EQ(DisplayName(), "Example, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(ImageAssemblyDisplayName(ImageByIndex(0)), DisplayName());
}

TEST_F(AssemblyNameTest, WritesZeroVersionForAnUndeclaredOne)
{
    Start("");
    EXPECT_EQ(DisplayName(), "Example, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

TEST_F(AssemblyNameTest, WritesTheCultureItNames)
{
    Start(R"("version": "2.0.0.1", "culture": "de-DE",)");
    EXPECT_EQ(DisplayName(), "Example, Version=2.0.0.1, Culture=de-DE, PublicKeyToken=null");
}

TEST_F(AssemblyNameTest, WritesTokenAsLowercaseHexUnlessItsFirstByteIsZero)
{
    // Non-zero bytes follow the leading zero, which shows that the first byte alone decides: the
    // name says null although 0xff, 0x12 and 1 are present.
    const uint8_t zeroFirst[8] = {0x00, 0xff, 0x12, 0, 0, 0, 0, 1};
    Start(R"("version": "1.0.0.0",)", &zeroFirst);
    EXPECT_EQ(DisplayName(), "Example, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    // The fixture is started a second time below, so the first program has to be stopped here
    // instead of in TearDown.
    fixtures::MetadataCacheFixture::Stop();

    const uint8_t token[8] = {0xb7, 0x7a, 0x5c, 0x56, 0x19, 0x34, 0xe0, 0x89};
    Start(R"("version": "1.0.0.0",)", &token);
    EXPECT_EQ(DisplayName(), "Example, Version=1.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089");
}

TEST_F(AssemblyNameTest, MarksRetargetableAssemblies)
{
    Start(R"("version": "1.0.0.0",)", nullptr, 0x0100);
    EXPECT_EQ(DisplayName(), "Example, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null, Retargetable=Yes");
}

TEST_F(AssemblyNameTest, NamesTheImageOfAClass)
{
    Start("");
    VmClassRecord* thing = ClassForTypeDefinition(m_Fixture.TypeIndexNamed("Ex.Thing"));
    ASSERT_NE(thing, nullptr);
    // A class answers its image's file name, not the display name. Without a class the answer is a
    // null pointer, while a missing image gives an empty string.
    EXPECT_STREQ(AssemblyNameOfClass(thing), "Example.dll");
    EXPECT_EQ(AssemblyNameOfClass(nullptr), nullptr);
    EXPECT_EQ(ImageAssemblyDisplayName(nullptr), "");
}
} // namespace
} // namespace corvan::vm
