// The weighted picker through the runtime, as an instance over texts (the object instance's code with the text
// instance's classes).
#include "Managed/Game/Tests/GameTestRuntime.h"

namespace
{
using namespace game_tests;
using WeightedPickerTest = GameTest;

using Picker = Game_WeightedPicker_1_String;
// The cast changes only the static type: the picker stays the text instance, while the tests call
// the object instance's functions on it.
auto* Shared(Picker* p) { return reinterpret_cast<Game_WeightedPicker_1_Object*>(p); }

// The reduction is measured against a normalised whole of 1, so 0.1 takes a tenth of everything
// per draw.
void Add(Picker* p, const char* item, int32_t count, bool unlimited, float weight, float reduction = 0.0f)
{
    GameTests_Make_AddTo(p, corvan::vm::NewStringFromUtf8(item), count, unlimited, weight, reduction, nullptr);
}

// Positions are not stable: removing an entry moves the later ones down by one.
float WeightAt(Picker* p, int32_t i)
{
    return Game_WeightedPicker_1_Object_EntryAt(Shared(p), i, nullptr)->m_NormalizedWeight;
}

// A null item becomes a marker text, so a failed comparison prints it instead of converting a null
// string.
std::string Text(CorvanObject* item)
{
    return item == nullptr ? "<null>" : corvan::vm::StringToUtf8(reinterpret_cast<ManagedStringHeader*>(item));
}

TEST_F(WeightedPickerTest, ARunOutEntryGivesItsWholeShareToTheOthers)
{
    // Weights 1 and 3 sum to 4, giving shares of 1/4 and 3/4. Taking index 1 uses up the only
    // "heavy", and its 0.75 joins the 0.25 of "light" to make 1.
    Picker* p = GameTests_Make_Picker(nullptr);
    Add(p, "light", 1, false, 1.0f);
    Add(p, "heavy", 1, false, 3.0f);
    Game_WeightedPicker_1_Object_Normalize(Shared(p), nullptr);
    EXPECT_FLOAT_EQ(WeightAt(p, 0), 0.25f);
    EXPECT_FLOAT_EQ(WeightAt(p, 1), 0.75f);
    EXPECT_EQ(Text(Game_WeightedPicker_1_Object_Take(Shared(p), 1, nullptr)), "heavy");
    ASSERT_EQ(Game_WeightedPicker_1_Object_get_count(Shared(p), nullptr), 1);
    EXPECT_FLOAT_EQ(WeightAt(p, 0), 1.0f);
    EXPECT_FLOAT_EQ(Game_WeightedPicker_1_Object_get_totalWeight(Shared(p), nullptr), 1.0f);
}

TEST_F(WeightedPickerTest, ALimitedEntryGivesUpItsReductionPerDraw)
{
    Picker* p = GameTests_Make_Picker(nullptr);
    Add(p, "five", 5, false, 1.0f, 0.1f);
    Add(p, "other", 1, false, 1.0f);
    Game_WeightedPicker_1_Object_Normalize(Shared(p), nullptr);
    // Both start at 0.5. The draw moves 0.1 from "five" to "other", and four of the five remain,
    // so the entry stays.
    Game_WeightedPicker_1_Object_Take(Shared(p), 0, nullptr);
    EXPECT_FLOAT_EQ(WeightAt(p, 0), 0.4f);
    EXPECT_FLOAT_EQ(WeightAt(p, 1), 0.6f);

    // A share smaller than the reduction: the whole share goes and the entry is removed, unless it is unlimited.
    Picker* q = GameTests_Make_Picker(nullptr);
    // The weights sum to 11, so "small" holds 1/11, about 0.09, which is less than its reduction
    // of 0.5. It goes although two of its three are left.
    Add(q, "small", 3, false, 1.0f, 0.5f);
    Add(q, "big", 1, false, 9.0f);
    Add(q, "forever", 1, true, 1.0f, 0.5f);
    Game_WeightedPicker_1_Object_Normalize(Shared(q), nullptr);
    Game_WeightedPicker_1_Object_Take(Shared(q), 0, nullptr);
    EXPECT_EQ(Game_WeightedPicker_1_Object_get_count(Shared(q), nullptr), 2);
    // With "small" gone, index 1 is "forever". Its share is at most 2/11, still under its
    // reduction, so only being unlimited keeps it.
    Game_WeightedPicker_1_Object_Take(Shared(q), 1, nullptr);
    EXPECT_EQ(Game_WeightedPicker_1_Object_get_count(Shared(q), nullptr), 2) << "an unlimited entry stays";
}

TEST_F(WeightedPickerTest, AddNormalizeAndPickGuards)
{
    Picker* p = GameTests_Make_Picker(nullptr);
    Add(p, "none", 0, false, 1.0f);
    EXPECT_TRUE(Game_WeightedPicker_1_Object_IsEmpty(Shared(p), nullptr));
    EXPECT_EQ(RaisedBy([&] { Game_WeightedPicker_1_Object_Pick(Shared(p), nullptr); }).first, "Exception")
        << "a count of 0 did not normalise anything";
    // Normalising an empty picker is allowed, and turns the exception from Pick into a null
    // result.
    Game_WeightedPicker_1_Object_Normalize(Shared(p), nullptr);
    Recorded().on = true;
    EXPECT_EQ(Game_WeightedPicker_1_Object_Pick(Shared(p), nullptr), nullptr);
    EXPECT_TRUE(Recorded().draws.empty()) << "an empty picker draws nothing";

    Add(p, "only", 2, false, 2.0f);
    EXPECT_EQ(RaisedBy([&] { Game_WeightedPicker_1_Object_Pick(Shared(p), nullptr); }).first, "Exception") << "Add clears it";
    Game_WeightedPicker_1_Object_Normalize(Shared(p), nullptr);
    EXPECT_EQ(Text(Game_WeightedPicker_1_Object_Pick(Shared(p), nullptr)), "only");
    // One draw in the whole recording: neither the empty pick nor the one that raised used a
    // random number.
    EXPECT_EQ(Recorded().draws, std::vector<Draw>({{"float", 0, 1}}));
    EXPECT_EQ(RaisedBy([&] { Game_WeightedPicker_1_Object_Take(Shared(p), 3, nullptr); }).first, "ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedBy([&] { Add(p, "bad", 1, false, 1.0f, 1.5f); }).first, "Exception");

    // The sum is 2, so it is the negative weight itself that is refused, and by Normalize, since
    // Add accepts it.
    Picker* negative = GameTests_Make_Picker(nullptr);
    Add(negative, "minus", 1, false, -1.0f);
    Add(negative, "plus", 1, false, 3.0f);
    EXPECT_EQ(RaisedBy([&] { Game_WeightedPicker_1_Object_Normalize(Shared(negative), nullptr); }).first, "Exception");
}
} // namespace
