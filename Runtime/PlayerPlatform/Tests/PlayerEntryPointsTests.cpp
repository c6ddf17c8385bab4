#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"

namespace
{
int s_SizeQueries = 0;
void CountSizeQuery(void*, unsigned* w, unsigned* h)
{
    ++s_SizeQueries;
    *w = *h = 1;
}

struct EntryPointsScope
{
    EntryPointsScope()
    {
        ResetPlayerEntryPoints();
        ShellFunctions table = {};
        table.ShellDisplayRenderingSize = &CountSizeQuery;
        InstallShellFunctions(table);
        s_SizeQueries = 0;
    }
    ~EntryPointsScope()
    {
        InstallShellFunctions(ShellFunctions{});
        ResetPlayerEntryPoints();
    }
};
}

TEST(PlayerDisplayList, RecordsKeepTheirEntriesAndANinthDisplayIsNotListed)
{
    EntryPointsScope scope;
    int records[9];
    void* list[9];
    for (int i = 0; i < 9; ++i)
        list[i] = &records[i];
    UpdatePlayerDisplayList(list, 3);
    void* reordered[3] = {list[2], list[0], list[1]};
    UpdatePlayerDisplayList(reordered, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PlayerDisplayAt(i), list[i]) << i;
    UpdatePlayerDisplayList(list, 9);
    EXPECT_EQ(PlayerDisplayCount(), 8);
    EXPECT_EQ(PlayerDisplayAt(8), nullptr);
    EXPECT_EQ(PlayerDisplayAt(-1), nullptr);
}

TEST(PlayerDisplayList, SizesAreAskedOnceAfterEachChange)
{
    EntryPointsScope scope;
    int record = 0;
    void* list[1] = {&record};
    UpdatePlayerDisplayList(list, 1);
    PlayerDisplayAt(0);
    PlayerDisplayAt(0);
    EXPECT_EQ(s_SizeQueries, 1);
    InvalidateDisplaySize(&record);
    PlayerDisplayAt(0);
    PlayerDisplayAt(0);
    EXPECT_EQ(s_SizeQueries, 2);
}

TEST(PlayerEntryPoints, RenderingApisFromTheSettingsWithOpenGLES2AsTheFallBack)
{
    EntryPointsScope scope;
    PlayerShellSettings& settings = GetPlayerShellSettings();
    const struct { std::vector<int> codes; std::vector<int> apis; } cases[] = {
        {{}, {2}}, {{17, 99}, {2}}, {{16, 11, 8}, {4, 3, 2}}, {{8, 16, 11, 8}, {2, 4, 3}},
    };
    for (const auto& c : cases)
    {
        settings.graphicsApiCount = static_cast<int>(c.codes.size());
        for (size_t i = 0; i < c.codes.size(); ++i)
            settings.graphicsApis[i] = c.codes[i];
        int out[3] = {};
        const int n = SelectRenderingApis(3, out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.apis);
    }
}
