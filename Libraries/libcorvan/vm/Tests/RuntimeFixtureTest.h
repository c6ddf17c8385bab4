// The base of the runtime tests that need classes: the collector, the metadata cache over the real core library
// declaration plus the test's own assembly, and the core library class table; all brought down again after each test.
#pragma once

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvan::vm::testing
{
class RuntimeFixtureTest : public ::testing::Test
{
protected:
    // The test assembly's declaration; empty for the core library alone.
    virtual std::string TestAssembly() const { return std::string(); }
    // Runs after the program is built and before the cache starts: replace method bodies, patch tables.
    virtual void Prepare() {}
    // Unchecked for tests whose patches go past what the load check accepts, to reach the readers' own guards.
    virtual fixtures::MetadataCacheFixture::TableCheck Tables() const
    {
        return fixtures::MetadataCacheFixture::TableCheck::kChecked;
    }

    void SetUp() override
    {
        gc::Initialize();
        std::vector<std::string> texts{fixtures::MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION)};
        if (const std::string assembly = TestAssembly(); !assembly.empty())
            texts.push_back(assembly);
        std::string error;
        ASSERT_TRUE(m_Fixture.Build(texts, &error)) << error;
        Prepare();
        ASSERT_TRUE(m_Fixture.Start(&error, Tables())) << error;
        ASSERT_TRUE(FillCoreLibraryClassTable());
    }

    void TearDown() override
    {
        ClearCoreLibraryClassTable();
        SetMetadataRecordFactories(MetadataRecordFactories{});
        fixtures::MetadataCacheFixture::Stop();
    }

    static const CoreLibraryClassTable& Core() { return CoreClasses(); }

    // The class of a type declared by full name ("Ns.Outer/Inner"), not set up.
    VmClassRecord* ClassNamed(const std::string& fullName) const
    {
        return ClassForTypeDefinition(m_Fixture.TypeIndexNamed(fullName));
    }

    fixtures::MetadataCacheFixture m_Fixture;
};
} // namespace corvan::vm::testing
