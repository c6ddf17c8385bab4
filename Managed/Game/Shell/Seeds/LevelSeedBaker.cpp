// Bodies of Game.LevelSeedBaker: each level of the range generated once, in order, its seed stored at its place; the
// log line at the end gives the total time and the time per level (the total over the number of levels).
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstring>

using namespace corvan::vm;
using game::shell::WriteLine;

// Fills an asset with the seeds of a range of levels by driving the level generator one level at a
// time. StartBake prepares the asset, subscribes to the generator and makes a first call with seed
// -1, which merely asks for the first level. Each generated level comes back through the handler,
// which stores its seed and asks for the next, until the last index is reached. Awake has to find
// the generator on the same game object before a bake is started.
void Game_LevelSeedBaker_Awake(Game_LevelSeedBaker* receiver, const VmMethodRecord*)
{
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(Game_LevelSeedBaker_Awake_Uses().LevelGeneratorType));
    receiver->generator =
        reinterpret_cast<Game_LevelGenerator*>(VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(receiver), type, nullptr));
}

void Game_LevelSeedBaker_StartBake(Game_LevelSeedBaker* receiver, CorvanObject* callerData, Game_Pair_2_Int32_Int32* range, const VmMethodRecord*)
{
    const auto uses = Game_LevelSeedBaker_StartBake_Uses();
    CodegenNullCheck(receiver);
    receiver->startTime = VelmoEngine_Time_get_realtimeSinceStartup(nullptr);
    receiver->first = CodegenNullCheck(range)->m_First;
    receiver->last = range->m_Second;
    receiver->currentIndex = receiver->first;
    receiver->callerData = callerData;
    receiver->finished = false;
    Game_LevelGenerator* generator = CodegenNullCheck(receiver->generator);
    auto* handler =
        game::shell::NewHandler<System_Action_2_Game_HexMap_Int32>(uses.System_Action_2_Game_HexMap_Int32, receiver, uses.LevelSeedBaker_OnGenerated);
    // Kept in a field because the end of the bake has to remove this handler from the generator.
    receiver->m_handler = handler;
    Game_LevelGenerator_add_onGenerated(generator, handler, nullptr);
    auto* asset = NewObject<Game_LevelSeedAsset>(uses.LevelSeedAsset);
    auto* sets = reinterpret_cast<System_Collections_Generic_List_1_Object*>(generator->parameterSets);
    // The id comes from the first parameter set. With no set, or a null first one, the asset keeps
    // its initial id.
    if (sets != nullptr && System_Collections_Generic_List_1_Object_get_Count(sets, nullptr) > 0)
        if (auto* parameters = reinterpret_cast<Game_HexMapGeneratorParameters*>(System_Collections_Generic_List_1_Object_get_Item(sets, 0, nullptr)))
            asset->parametersId = parameters->id;
    asset->firstIndex = receiver->first;
    asset->lastIndex = receiver->last;
    // Both ends of the range are included, at four bytes a level: 10 to 12 gives 2 * 4 + 4 = 12
    // bytes for three levels.
    asset->seeds = CodegenNewVector(uses.System_Byte_Array, static_cast<int64_t>(receiver->last - receiver->first) * 4 + 4);
    // Stays null until the last seed is stored, so a half-filled asset is never seen as the
    // result.
    receiver->result = nullptr;
    receiver->m_pending = asset;
    Game_LevelSeedBaker_OnLevelGenerated(receiver, -1, nullptr);
}

void Game_LevelSeedBaker_OnGenerated(Game_LevelSeedBaker* receiver, Game_HexMap*, int32_t seed, const VmMethodRecord*)
{
    Game_LevelSeedBaker_OnLevelGenerated(receiver, seed, nullptr);
}

void Game_LevelSeedBaker_OnLevelGenerated(Game_LevelSeedBaker* receiver, int32_t seed, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    // -1 means that no level has been generated yet: nothing is stored and the index stays, so -1
    // cannot be stored as a seed.
    if (seed != -1)
    {
        uint8_t bytes[4];
        // The bytes are in the machine's own order; on a little-endian one seed 258 is stored as
        // 2, 1, 0, 0.
        std::memcpy(bytes, &seed, sizeof(bytes));
        // Offsets count from the first level of the range: with first 10, level 12 starts at byte
        // 8.
        const int32_t at = (receiver->currentIndex - receiver->first) * 4;
        for (int32_t i = 0; i < 4; ++i)
            StoreArrayElement<uint8_t>(CodegenNullCheck(receiver->m_pending)->seeds, at + i, bytes[i]);
        if (receiver->currentIndex >= receiver->last)
        {
            // Unsubscribed first, so levels generated after the bake no longer write into the
            // asset.
            Game_LevelGenerator_remove_onGenerated(receiver->generator, receiver->m_handler, nullptr);
            receiver->finished = true;
            receiver->result = receiver->m_pending;
            const float elapsed = VelmoEngine_Time_get_realtimeSinceStartup(nullptr) - receiver->startTime;
            const float perLevel = elapsed / static_cast<float>(receiver->last - receiver->first + 1);
            WriteLine("Seed baker: " + std::to_string(receiver->last - receiver->first + 1) + " levels baked in " + std::to_string(elapsed) + " s, " +
                      std::to_string(perLevel) + " s per level");
            return;
        }
        // Moved on before Generate is called, because the generator may report the level within
        // that call and the seed must then land at the new index.
        receiver->currentIndex += 1;
    }
    Game_LevelGenerator_Generate(receiver->generator, receiver->currentIndex, -1, 0, nullptr);
}
