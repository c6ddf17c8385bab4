/*
 * Covers how property names turn into ids: requests made before the registry starts, dense
 * numbering, the reserved ranges of built-in names, registration from several threads and records
 * that cache an id across restarts. Exact ids are expected, so these tests depend on a freshly
 * started registry and stop it when they finish.
 */
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"

namespace
{
class ShaderPropertyNamesTest : public ::testing::Test
{
protected:
    void TearDown() override { ShaderPropertyNames::Cleanup(); }
};

TEST_F(ShaderPropertyNamesTest, PendingRequestsResolveInOrderAtStart)
{
    // Requests wait only while the registry is stopped, and a test outside this fixture may have
    // left it running.
    ShaderPropertyNames::Cleanup();
    int32_t first = -1, second = -1;
    // The request keeps hold of the variable, which Initialize fills in later, so it must still be
    // alive then.
    ShaderPropertyNames::IdForName(first, "_GrabTexture");
    ShaderPropertyNames::IdForName(second, "_MainTex");
    EXPECT_EQ(-1, first);
    ShaderPropertyNames::Initialize();
    // Numbering starts at 1 because the empty name holds 0.
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, second);
    int32_t empty = -1;
    ShaderPropertyNames::IdForName(empty, "");
    EXPECT_EQ(0, empty);
}

TEST_F(ShaderPropertyNamesTest, DenseAndBuiltinIds)
{
    ShaderPropertyNames::Initialize();
    // Starts at 5 so that the expected -1 must have been written by the call.
    int32_t none = 5;
    ShaderPropertyNames::IdForName(none, "<noninit>");
    EXPECT_EQ(-1, none);
    int32_t time = -1;
    ShaderPropertyNames::IdForName(time, "_Time");
    // Built-in ids carry their kind in the top two bits and the table index below: 0x40000000 for
    // vectors, 0x80000000 for matrices and 0xC0000000 for textures. "_Time" is vector 73, the
    // projection matrix is index 0 and "bump" is texture 7.
    EXPECT_EQ(0x40000000 + 73, time);
    EXPECT_STREQ("_Time", ShaderPropertyNames::NameForId(time));
    EXPECT_STREQ("<noninit>", ShaderPropertyNames::NameForId(0x40000000 + 113));
    int32_t projection = -1;
    ShaderPropertyNames::IdForName(projection, "glstate_matrix_projection");
    EXPECT_EQ(int32_t(0x80000000u), projection);
    int32_t bump = -1;
    ShaderPropertyNames::IdForName(bump, "bump");
    EXPECT_EQ(int32_t(0xC0000007u), bump);

    int32_t a = -1, b = -1, again = -1;
    ShaderPropertyNames::IdForName(a, "_ColorA");
    ShaderPropertyNames::IdForName(b, "_ColorB");
    ShaderPropertyNames::IdForName(again, "_ColorA");
    EXPECT_EQ(a + 1, b);
    EXPECT_EQ(a, again);
    EXPECT_STREQ("_ColorB", ShaderPropertyNames::NameForId(b));
    EXPECT_STREQ("<noninit>", ShaderPropertyNames::NameForId(b + 100));
    EXPECT_STREQ("<noninit>", ShaderPropertyNames::NameForId(-1));

    int32_t byHash = -1;
    ShaderPropertyNames::IdForNameHash(byHash, ShaderPropertyNames::HashName("_ColorB"));
    EXPECT_EQ(b, byHash);
    // 0xCBF43926 is the standard CRC-32 check value for "123456789"; the hash keeps its low 28
    // bits, 0x0BF43926.
    EXPECT_EQ(0xCBF43926u & 0x0FFFFFFFu, ShaderPropertyNames::HashName("123456789"));
}

TEST_F(ShaderPropertyNamesTest, ConcurrentRegistrationGivesOneIdPerName)
{
    ShaderPropertyNames::Initialize();
    std::vector<std::thread> threads;
    // All slots exist before the threads start, and each thread writes only its own row, so the
    // vectors need no lock.
    std::vector<std::vector<int32_t>> ids(4, std::vector<int32_t>(50, -1));
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
            {
                std::string name = "_Concurrent" + std::to_string(i);
                ShaderPropertyNames::IdForName(ids[t][i], name.c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < 50; ++i)
        for (int t = 1; t < 4; ++t)
            EXPECT_EQ(ids[0][i], ids[t][i]);
    int32_t next = -1;
    ShaderPropertyNames::IdForName(next, "_AfterConcurrent");
    // A name registered twice by racing threads would push this id above 51.
    EXPECT_EQ(51, next);   // 0 is the empty name, then 50 names, no gaps
}
}  // namespace

// Compares a record resolved at each registry start with one resolved at its first use.
TEST(CachedShaderPropertyIdTest, KeptIdsAreRenewedWhenTheRegistryStartsAgain)
{
    ShaderPropertyNames::Cleanup();
    {
        CachedShaderPropertyId early("_CachedEarly", CachedShaderPropertyId::kResolveAtRegistryStart);
        CachedShaderPropertyId lazy("_CachedLazy");
        ShaderPropertyNames::Initialize();
        // Asked for at start: numbered right after the empty name, before anything else.
        EXPECT_EQ(ShaderPropertyIdForName("_CachedFirstOther"), 2);
        EXPECT_EQ(early.Get(), 1);
        // The lazy record is numbered only now, after the name asked for two lines above.
        EXPECT_EQ(lazy.Get(), 3);

        // Another start numbers the names in another order; the records follow it.
        ShaderPropertyNames::Cleanup();
        ShaderPropertyNames::Initialize();
        EXPECT_EQ(ShaderPropertyIdForName("_CachedSecondOther"), 2);
        EXPECT_EQ(ShaderPropertyIdForName("_CachedThirdOther"), 3);
        EXPECT_EQ(early.Get(), 1);
        // A stale cached 3 would now name "_CachedThirdOther"; the record has to ask again and
        // gets the next free id.
        EXPECT_EQ(lazy.Get(), 4);
        EXPECT_STREQ(ShaderPropertyNames::NameForId(lazy), "_CachedLazy");
        EXPECT_STREQ(ShaderPropertyNames::NameForId(early), "_CachedEarly");
    }
    // Gone records are no longer renewed (the next start must not touch them).
    ShaderPropertyNames::Cleanup();
    ShaderPropertyNames::Initialize();
    // Id 1 is free again because the early record went out of scope and no longer claims it at
    // start.
    EXPECT_EQ(ShaderPropertyIdForName("_CachedAfter"), 1);
    // This test has no fixture to stop the registry for the tests that follow.
    ShaderPropertyNames::Cleanup();
}
