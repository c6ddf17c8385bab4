// The level catalogue's value tables through the runtime.
#include "Managed/Game/Tests/GameTestRuntime.h"

namespace
{
using namespace game_tests;
using LevelValueTableTest = GameTest;

TEST_F(LevelValueTableTest, ReadsLittleEndianValuesInsideTheRangeAndMinusOneOutside)
{
    Game_LevelValueTable* table = GameTests_Make_Table(12, nullptr);
    table->firstLevel = 10, table->lastLevel = 13;
    const uint8_t bytes[12] = {0x01, 0x02, 0x03, 0x04, 0xff, 0xff, 0xff, 0xff, 0x2a, 0, 0, 0};
    std::copy(bytes, bytes + 12, static_cast<uint8_t*>(ManagedArrayElements(table->values)));
    const std::vector<std::pair<int32_t, int32_t>> cases = {{9, -1}, {10, 0x04030201}, {11, -1}, {12, 42}, {14, -1}};
    for (auto [level, value] : cases)
        EXPECT_EQ(Game_LevelValueTable_ValueForLevel(table, level, nullptr), value) << level;
    // Level 13 is covered but the array ends before it.
    EXPECT_EQ(RaisedBy([&] { Game_LevelValueTable_ValueForLevel(table, 13, nullptr); }).first, "ArgumentException");
}
} // namespace
