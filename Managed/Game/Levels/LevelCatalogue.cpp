// Bodies of Game.LevelObjectContainer and Game.LevelCatalogue: stored levels by number and the seed tables.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

namespace
{
using ObjectList = System_Collections_Generic_List_1_Object;
using LevelIndex = System_Collections_Generic_Dictionary_2_Int32_Game_LevelData;
using SharedIndex = System_Collections_Generic_Dictionary_2_Int32_Object;

// The index is handled through the dictionary code shared by all reference values. Both casts only
// change the type; the object stays the same.
SharedIndex* Shared(LevelIndex* index) { return reinterpret_cast<SharedIndex*>(index); }
ObjectList* Shared(CorvanObject* list) { return reinterpret_cast<ObjectList*>(list); }

// The engine's own comparison with null, under which a destroyed level counts as missing.
bool IsAlive(Game_LevelData* level) { return VelmoEngine_Object_op_Inequality(corvan::vm::AsBase<VelmoEngine_Object>(level), nullptr, nullptr); }

bool Taken(LevelIndex* index, int32_t key) { return System_Collections_Generic_Dictionary_2_Int32_Object_ContainsKey(Shared(index), key, nullptr); }

// The dictionary's Add raises an error on a key that is present, so callers ask Taken first.
void Put(LevelIndex* index, int32_t key, Game_LevelData* level)
{
    System_Collections_Generic_Dictionary_2_Int32_Object_Add(Shared(index), key, &level->object, nullptr);
}

// A container read from the bundle has its levels but no index (the index is not stored): it is built on first use.
LevelIndex* IndexOf(Game_LevelObjectContainer* container)
{
    // Null still comes back when the container has no level list. An index that exists is used as
    // it is: levels added to the list later appear only after BuildIndex runs again.
    if (container->byIndex == nullptr && container->levels != nullptr)
        Game_LevelObjectContainer_BuildIndex(container, nullptr);
    return container->byIndex;
}

// The entry under `level` of a container's index, or null (no container, no index, no entry).
Game_LevelData* Stored(Game_LevelObjectContainer* container, int32_t level)
{
    // The IndexOf call also builds a missing index, which is why the lookup below can read byIndex
    // directly.
    if (container == nullptr || IndexOf(container) == nullptr)
        return nullptr;
    CorvanObject* found = nullptr;
    if (!System_Collections_Generic_Dictionary_2_Int32_Object_TryGetValue(Shared(container->byIndex), level, &found, nullptr))
        return nullptr;
    return reinterpret_cast<Game_LevelData*>(found);
}

// The first table of the list whose range covers the level, or null.
Game_LevelValueTable* CoveringTable(Game_LevelCatalogue* catalogue, int32_t level)
{
    if (catalogue->seedTables == nullptr)
        return nullptr;
    ObjectList* tables = Shared(&catalogue->seedTables->object);
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(tables, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* table = reinterpret_cast<Game_LevelValueTable*>(System_Collections_Generic_List_1_Object_get_Item(tables, i, nullptr));
        // Both ends belong to the range: a table for 10 to 20 covers 10 and 20. Where ranges
        // overlap, the earlier table in the list wins. Null entries are passed over.
        if (table != nullptr && table->firstLevel <= level && level <= table->lastLevel)
            return table;
    }
    return nullptr;
}
} // namespace

// A second fixed level with a number already taken is reported and left out; the levels after it are still indexed.
void Game_LevelObjectContainer_BuildIndex(Game_LevelObjectContainer* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelObjectContainer_BuildIndex_Uses();
    auto* index = corvan::vm::NewObject<LevelIndex>(uses.System_Collections_Generic_Dictionary_2_Int32_Game_LevelData);
    System_Collections_Generic_Dictionary_2_Int32_Object_ctor_0(Shared(index), nullptr);
    // Stored before the levels are looked at, so a container without any gets an empty index here
    // instead of null.
    receiver->byIndex = index;
    if (receiver->levels == nullptr)
        return;
    ObjectList* levels = Shared(&receiver->levels->object);
    auto levelAt = [&](int32_t i) { return reinterpret_cast<Game_LevelData*>(System_Collections_Generic_List_1_Object_get_Item(levels, i, nullptr)); };
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(levels, nullptr);
    // Fixed levels go first, over the whole list, so that a movable level standing earlier cannot
    // take a number that a fixed one needs.
    for (int32_t i = 0; i < count; ++i)
    {
        Game_LevelData* level = levelAt(i);
        if (!IsAlive(level) || !level->fixedIndex)
            continue;
        if (Taken(index, level->index))
        {
            const std::string message = "Two fixed levels want number " + std::to_string(level->index) + "; the one at entry " +
                                        std::to_string(i) + " is left out.";
            VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(message.c_str())->object, nullptr);
            continue;
        }
        Put(index, level->index, level);
    }
    // Movable levels follow in list order, each taking a free number near its wish; an earlier one
    // can take the number a later one wants.
    for (int32_t i = 0; i < count; ++i)
    {
        Game_LevelData* level = levelAt(i);
        if (!IsAlive(level) || level->fixedIndex)
            continue;
        const int32_t wish = level->index;
        int32_t key = -1;
        bool found = false;
        // Downward first, to the nearest free number at or below the wish. With 3 and 4 taken, a
        // wish of 4 gives 2. With 0 to 4 taken and six levels stored, this finds nothing and the
        // upward search gives 5.
        for (int32_t j = wish; j >= 0 && !found; --j)
            if (!Taken(index, j))
                key = j, found = true;
        // Upward from the wish itself, up to the number of stored levels (a free negative wish is taken at once).
        for (int32_t j = wish; !found && j < count; ++j)
            if (!Taken(index, j))
                key = j, found = true;
        // Without a free number the level is left out of the index and keeps its old number.
        if (!found)
            continue;
        // The number is written back so that the level agrees with its key. A later rebuild starts
        // from this number, not from the first wish.
        level->index = key;
        Put(index, key, level);
    }
}

// Returns the field as it stands, so the result can be null before the first use; the lookups go
// through IndexOf, which builds the index.
LevelIndex* Game_LevelObjectContainer_get_byIndex(Game_LevelObjectContainer* receiver, const VmMethodRecord*) { return receiver->byIndex; }

void Game_LevelObjectContainer_set_byIndex(Game_LevelObjectContainer* receiver, LevelIndex* value, const VmMethodRecord*)
{
    // Setting null makes the next lookup build the index afresh from the stored levels.
    receiver->byIndex = value;
}

// Runs the full lookup, so asking can already build the index of one or both containers.
bool Game_LevelCatalogue_HasStoredLevel(Game_LevelCatalogue* receiver, int32_t level, const VmMethodRecord*)
{
    return Game_LevelCatalogue_GetStoredLevel(receiver, level, nullptr) != nullptr;
}

Game_LevelData* Game_LevelCatalogue_GetStoredLevel(Game_LevelCatalogue* receiver, int32_t level, const VmMethodRecord*)
{
    // The main levels take precedence: the extra container is asked only for a number the main one
    // lacks.
    if (Game_LevelData* main = Stored(receiver->mainLevels, level))
        return main;
    return Stored(receiver->extraLevels, level);
}

bool Game_LevelCatalogue_IsInSeedRange(Game_LevelCatalogue* receiver, int32_t level, const VmMethodRecord*)
{
    // Tells only that some table's range includes the level; its value is not looked up.
    return CoveringTable(receiver, level) != nullptr;
}

Game_Pair_2_Int32_Int32* Game_LevelCatalogue_GetSeedEntry(Game_LevelCatalogue* receiver, int32_t level, const VmMethodRecord*)
{
    Game_LevelValueTable* table = CoveringTable(receiver, level);
    // Null tells the caller that no seed table covers the level.
    if (table == nullptr)
        return nullptr;
    auto* entry = corvan::vm::NewObject<Game_Pair_2_Int32_Int32>(Game_LevelCatalogue_GetSeedEntry_Uses().Game_Pair_2_Int32_Int32);
    // The pair holds the table's value for the level first and the id of that table second. A new
    // pair is made on each call.
    Game_Pair_2_Int32_Int32_ctor(entry, Game_LevelValueTable_ValueForLevel(table, level, nullptr), table->tableId, nullptr);
    return entry;
}

bool Game_LevelCatalogue_HasExtraLevel(Game_LevelCatalogue* receiver, int32_t level, const VmMethodRecord*)
{
    // Two things must exist here: the container, and its index, which stays null if the container
    // has no level list.
    LevelIndex* index = corvan::vm::CodegenNullCheck(IndexOf(corvan::vm::CodegenNullCheck(receiver->extraLevels)));
    auto* stored = reinterpret_cast<Game_LevelData*>(System_Collections_Generic_Dictionary_2_Int32_Object_get_Item(Shared(index), level, nullptr));
    // The engine's test, so a level destroyed since it was indexed gives false.
    return VelmoEngine_Object_op_Implicit(corvan::vm::AsBase<VelmoEngine_Object>(stored), nullptr);
}

LevelIndex* Game_LevelCatalogue_get_ExtraLevelIndex(Game_LevelCatalogue* receiver, const VmMethodRecord*)
{
    // Builds the index if needed and returns the container's own dictionary, so changes made to it
    // show up in later lookups.
    return IndexOf(corvan::vm::CodegenNullCheck(receiver->extraLevels));
}
