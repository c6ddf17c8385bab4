// The level containers' index and the catalogue's queries through the runtime: fixed and wished numbers, the main
// container before the extra one, and the seed tables.
#include "Managed/Game/Tests/GameTestRuntime.h"

namespace
{
using namespace game_tests;
using LevelCatalogueTest = GameTest;
using SharedIndex = System_Collections_Generic_Dictionary_2_Int32_Object;

// Checks which level or seed value a number leads to, first within one container and then across a
// whole catalogue. Containers are made by ContainerOf, which builds the byIndex dictionary that
// the lookup helpers read directly, with null standing for a number that is not there. A catalogue
// test gives the catalogue containers whose index is already built, since its queries go by those
// numbers. Seed tables are independent of the containers and are searched in the order in which
// they were added.
Game_LevelData* Indexed(Game_LevelObjectContainer* container, int32_t key)
{
    CorvanObject* found = nullptr;
    auto* index = reinterpret_cast<SharedIndex*>(container->byIndex);
    return System_Collections_Generic_Dictionary_2_Int32_Object_TryGetValue(index, key, &found, nullptr)
               ? reinterpret_cast<Game_LevelData*>(found)
               : nullptr;
}

// Counts the numbers in the index, not the entries in the container. The two differ when null,
// dead or clashing entries are left out, which a lookup of single numbers would not show.
int32_t IndexedCount(Game_LevelObjectContainer* container)
{
    return System_Collections_Generic_Dictionary_2_Int32_Object_get_Count(reinterpret_cast<SharedIndex*>(container->byIndex), nullptr);
}

// Adds the levels in the order given, null entries included, and builds the index once after the
// last. The order matters when two fixed levels share a number, because the earlier one keeps it.
Game_LevelObjectContainer* ContainerOf(std::initializer_list<Game_LevelData*> levels)
{
    Game_LevelObjectContainer* container = GameTests_Make_Container(nullptr);
    for (Game_LevelData* level : levels)
        GameTests_Make_AddLevel(container, level, nullptr);
    Game_LevelObjectContainer_BuildIndex(container, nullptr);
    return container;
}

TEST_F(LevelCatalogueTest, FixedLevelsKeepTheirNumbersAndOthersMoveToTheNearestFreeOne)
{
    Game_LevelData* p = GameTests_Make_Level(3, true, nullptr);
    // Wishes for 3, which the fixed level p holds, so the search goes down and finds 2 free.
    Game_LevelData* q = GameTests_Make_Level(3, false, nullptr);
    Game_LevelData* r = GameTests_Make_Level(0, false, nullptr);
    Game_LevelObjectContainer* container = ContainerOf({p, q, r});
    EXPECT_EQ(Indexed(container, 3), p);
    EXPECT_EQ(Indexed(container, 2), q);
    EXPECT_EQ(Indexed(container, 0), r);
    EXPECT_EQ(q->index, 2) << "the stored wish is overwritten";

    // Nothing free below the wish: upward; a free negative wish is taken as it is; null and dead entries are skipped.
    Game_LevelData* zero = GameTests_Make_Level(0, true, nullptr);
    // The wish 0 is taken by a fixed level. The search down does not go below 0, so this level
    // gets 1 although -1 is free.
    Game_LevelData* up = GameTests_Make_Level(0, false, nullptr);
    Game_LevelData* negative = GameTests_Make_Level(-2, false, nullptr);
    Game_LevelData* dead = GameTests_Make_Level(5, true, nullptr);
    // Clearing the native pointer makes the managed object count as destroyed while the reference
    // in the list is still not null. Its fixed number 5 must stay out of the index.
    dead->cachedPtr = 0;
    Game_LevelObjectContainer* second = ContainerOf({zero, nullptr, up, negative, dead});
    EXPECT_EQ(Indexed(second, 1), up);
    EXPECT_EQ(Indexed(second, -2), negative);
    // Five entries went in; the null and the dead one are left out, so the numbers 0, 1 and -2
    // remain.
    EXPECT_EQ(IndexedCount(second), 3);

    Game_LevelObjectContainer* empty = GameTests_Make_Container(nullptr);
    // A missing level list gives an empty index, not a managed error.
    empty->levels = nullptr;
    Game_LevelObjectContainer_BuildIndex(empty, nullptr);
    EXPECT_EQ(IndexedCount(empty), 0);
}

TEST_F(LevelCatalogueTest, ASecondFixedLevelWithATakenNumberIsReportedAndTheRestStillIndexed)
{
    Game_LevelData* p = GameTests_Make_Level(3, true, nullptr);
    Game_LevelData* twin = GameTests_Make_Level(3, true, nullptr);
    // This level and the next come after the clash, so finding them shows that the build went on
    // past the twin.
    Game_LevelData* later = GameTests_Make_Level(7, true, nullptr);
    Game_LevelData* wished = GameTests_Make_Level(1, false, nullptr);
    Game_LevelObjectContainer* container = ContainerOf({p, twin, later, wished});
    EXPECT_EQ(Indexed(container, 3), p);
    EXPECT_EQ(Indexed(container, 7), later);
    EXPECT_EQ(Indexed(container, 1), wished);
    EXPECT_EQ(IndexedCount(container), 3);
    // Exactly one line is expected for the one clash. The assertion also guards the reads of
    // element 0 below.
    ASSERT_EQ(Recorded().logLines.size(), 1u);
    EXPECT_EQ(Recorded().logLines[0].first, VelmoEngine_LogType_Error);
    EXPECT_NE(Recorded().logLines[0].second.find("number 3"), std::string::npos);
}

TEST_F(LevelCatalogueTest, StoredLevelsComeFromTheMainContainerFirst)
{
    Game_LevelData* mainZero = GameTests_Make_Level(0, true, nullptr);
    Game_LevelData* mainFive = GameTests_Make_Level(5, true, nullptr);
    // Number 5 is in both containers on purpose: the lookup must return the main one's object, and
    // this one stays hidden behind it.
    Game_LevelData* extraFive = GameTests_Make_Level(5, true, nullptr);
    Game_LevelData* extraTwelve = GameTests_Make_Level(12, true, nullptr);
    Game_LevelCatalogue* catalogue = GameTests_Make_Catalogue(nullptr);
    catalogue->mainLevels = ContainerOf({mainZero, mainFive});
    catalogue->extraLevels = ContainerOf({extraFive, extraTwelve});
    EXPECT_EQ(Game_LevelCatalogue_GetStoredLevel(catalogue, 0, nullptr), mainZero);
    EXPECT_EQ(Game_LevelCatalogue_GetStoredLevel(catalogue, 5, nullptr), mainFive);
    EXPECT_EQ(Game_LevelCatalogue_GetStoredLevel(catalogue, 12, nullptr), extraTwelve);
    // A number in neither container gives null from the lookup, not an exception.
    EXPECT_EQ(Game_LevelCatalogue_GetStoredLevel(catalogue, 13, nullptr), nullptr);
    EXPECT_TRUE(Game_LevelCatalogue_HasStoredLevel(catalogue, 12, nullptr));
    EXPECT_FALSE(Game_LevelCatalogue_HasStoredLevel(catalogue, 13, nullptr));
    EXPECT_TRUE(Game_LevelCatalogue_HasExtraLevel(catalogue, 12, nullptr));
    // Level 0 is stored only in the main container. HasExtraLevel does not look there and raises
    // for a number the extra index lacks, so it is no general test for whether a level exists.
    EXPECT_EQ(RaisedBy([&] { Game_LevelCatalogue_HasExtraLevel(catalogue, 0, nullptr); }).first, "KeyNotFoundException");
    extraTwelve->cachedPtr = 0;
    EXPECT_FALSE(Game_LevelCatalogue_HasExtraLevel(catalogue, 12, nullptr)) << "its engine object is gone";
    // The property hands out the container's own dictionary, so a change made through it changes
    // the index.
    EXPECT_EQ(Game_LevelCatalogue_get_ExtraLevelIndex(catalogue, nullptr), catalogue->extraLevels->byIndex);
}

TEST_F(LevelCatalogueTest, SeedEntriesComeFromTheFirstCoveringTable)
{
    Game_LevelValueTable* early = GameTests_Make_Table(8, nullptr);
    early->tableId = 1, early->firstLevel = 10, early->lastLevel = 11;
    // Levels 30 to 49 are twenty levels of four bytes each, hence 80 bytes.
    Game_LevelValueTable* table = GameTests_Make_Table(80, nullptr);
    table->tableId = 2, table->firstLevel = 30, table->lastLevel = 49;
    auto* bytes = static_cast<uint8_t*>(ManagedArrayElements(table->values));
    // The low byte comes first: 0x39 + 0x30 x 256 = 57 + 12288 = 12345.
    bytes[40] = 0x39, bytes[41] = 0x30;  // level 40: byte offset (40 - 30) x 4 holds 12345
    // Covers the same levels as the table before it but has another id, so the id in the entry
    // tells which of the two answered.
    Game_LevelValueTable* overlapping = GameTests_Make_Table(80, nullptr);
    overlapping->tableId = 3, overlapping->firstLevel = 30, overlapping->lastLevel = 49;
    Game_LevelCatalogue* catalogue = GameTests_Make_Catalogue(nullptr);
    for (Game_LevelValueTable* t : {early, table, overlapping})
        GameTests_Make_AddTable(catalogue, t, nullptr);

    Game_Pair_2_Int32_Int32* entry = Game_LevelCatalogue_GetSeedEntry(catalogue, 40, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_First, 12345);
    // The second half of the pair is the id of the table that answered: 2, added before the
    // overlapping table 3.
    EXPECT_EQ(entry->m_Second, 2);
    // Level 12 lies in the gap between the tables (10 to 11 and 30 to 49), which gives null and
    // not an entry with a default value.
    EXPECT_EQ(Game_LevelCatalogue_GetSeedEntry(catalogue, 12, nullptr), nullptr);
    // Both ends of a range belong to it: 10, 11 and 49 are covered, while their outer neighbours
    // 9, 29 and 50 are not.
    const std::vector<std::pair<int32_t, bool>> cases = {{9, false}, {10, true}, {11, true}, {29, false}, {49, true}, {50, false}};
    for (auto [level, covered] : cases)
        EXPECT_EQ(Game_LevelCatalogue_IsInSeedRange(catalogue, level, nullptr), covered) << level;
}
} // namespace
