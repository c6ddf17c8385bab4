// The core library's metadata file as the build writes it, cut short at every length and changed a few bytes at a
// time (seeded): the cache starts or refuses with a message, and over every file it accepts, every class is set up
// and named without a crash or a hang (a managed exception is an answer too).
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/vm/MetadataFileChecksum.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"
#include "Libraries/libcorvan/vm/Tests/StderrCapture.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
class MetadataFileFuzzTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gc::Initialize();
        std::string error;
        ASSERT_TRUE(m_Fixture.Build({fixtures::MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION)}, &error))
            << error;
        std::ifstream file(std::string(METAGEN_BUNDLE_MANAGED_DIR) + "/Metadata/global-metadata.dat",
                           std::ios::binary);
        m_Built.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // The built file carries its metagen run's inputs digest; the in-process build carries none.
        ASSERT_GE(m_Built.size(), sizeof(MetadataHeader));
        std::vector<uint8_t> withoutDigest = m_Built;
        reinterpret_cast<MetadataHeader*>(withoutDigest.data())->inputs_digest = 0;
        SealMetadataImage(withoutDigest.data(), withoutDigest.size());
        ASSERT_EQ(withoutDigest, m_Fixture.image) << "the bundle is stale: rebuild it";
        RegisterMetadataRecords(&m_Fixture.code, &m_Fixture.metadata, &m_Fixture.options);
    }

    void TearDown() override { fixtures::MetadataCacheFixture::Stop(); }

    struct Outcome
    {
        bool started = false;
        std::string printed;
    };

    // Starts the cache over exactly `bytes`, sets up and names every class when it started, and stops it again.
    static Outcome Run(const std::vector<uint8_t>& bytes)
    {
        Outcome outcome;
        GlobalMetadataFile file;
        file.base = bytes.data();
        file.length = bytes.size();
        testing::StderrCapture capture;
        outcome.started = InitializeMetadataCacheWithFile(file);
        if (outcome.started)
        {
            FillCoreLibraryClassTable();
            for (uint32_t i = 0; i < TypeDefinitionCount(); ++i)
            {
                try
                {
                    if (VmClassRecord* klass = ClassForTypeDefinition(static_cast<int32_t>(i)))
                    {
                        EnsureClassInitialized(klass);
                        GetTypeName(klass->byval_arg, kTypeNameFormatReflection);
                    }
                }
                catch (const CorvanExceptionWrapper&)
                {
                    // A class the changed file cannot make raises; the others go on.
                }
            }
            ClearCoreLibraryClassTable();
            ShutdownMetadataCache();
        }
        outcome.printed = capture.Finish();
        return outcome;
    }

    fixtures::MetadataCacheFixture m_Fixture;
    std::vector<uint8_t> m_Built;
};

TEST_F(MetadataFileFuzzTest, EveryTruncationIsRefusedWithAMessage)
{
    for (size_t length = 0; length < m_Built.size(); ++length)
    {
        const std::vector<uint8_t> cut(m_Built.begin(), m_Built.begin() + static_cast<ptrdiff_t>(length));
        const Outcome outcome = Run(cut);
        ASSERT_FALSE(outcome.started) << length;
        ASSERT_NE(outcome.printed.find("global-metadata.dat"), std::string::npos) << length << ": " << outcome.printed;
    }
    EXPECT_TRUE(Run(m_Built).started);
}

TEST_F(MetadataFileFuzzTest, ChangedBytesAreDamagedUnlessSealedAgainAndThenSetUpSafely)
{
    std::mt19937 random(20261217);
    std::uniform_int_distribution<size_t> position(0, m_Built.size() - 1);
    std::uniform_int_distribution<int> bit(0, 7);
    std::uniform_int_distribution<int> changes(1, 3);
    int accepted = 0;
    int refused = 0;
    int damaged = 0;
    for (int iteration = 0; iteration < 2500; ++iteration)
    {
        std::vector<uint8_t> bytes = m_Built;
        const int count = changes(random);
        for (int i = 0; i < count; ++i)
        {
            // Every fourth change writes a small or a large value over a whole word, as a count or index would be.
            const size_t at = position(random);
            if (iteration % 4 == 3 && at + 4 <= bytes.size())
            {
                const uint32_t values[] = {0, 1, 0xff, 0xffff, 0xffffffffu, 28421, 251658241};
                const uint32_t value = values[random() % std::size(values)];
                memcpy(bytes.data() + (at & ~size_t(3)), &value, sizeof(value));
            }
            else
                bytes[at] ^= static_cast<uint8_t>(1u << bit(random));
        }
        if (bytes == m_Built)
            continue;
        // A file changed after it was written is refused before any table is read: by its header's checks or else
        // by its checksum.
        const Outcome unsealed = Run(bytes);
        ASSERT_FALSE(unsealed.started) << iteration;
        ASSERT_NE(unsealed.printed.find("global-metadata.dat"), std::string::npos)
            << iteration << ": " << unsealed.printed;
        damaged += unsealed.printed.find("the metadata file is damaged") != std::string::npos;

        // A file sealed after the change (a producer gone wrong) reaches the table checks and class set-up.
        if (iteration % 2 != 0)
            continue;
        SealMetadataImage(bytes.data(), bytes.size());
        const Outcome sealed = Run(bytes);
        if (sealed.started)
            ++accepted;
        else
        {
            ++refused;
            ASSERT_NE(sealed.printed.find("global-metadata.dat"), std::string::npos)
                << iteration << ": " << sealed.printed;
        }
    }
    EXPECT_GT(damaged, 2000);  // most changes leave the header whole
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}
} // namespace
} // namespace corvan::vm
