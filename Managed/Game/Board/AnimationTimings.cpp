// Bodies of Game.AnimationTimings: the one table of view durations, filled once by the class constructor.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace
{
// Callers pass the position in this table as the index, so the order is a contract: the board
// holder zooms in with entry 2 (0.25) and out with entry 3 (0.2). A value inserted before them
// would shift both.
constexpr float kTimings[] = {0.75f, 0.75f, 0.25f, 0.2f, 0.09f, 1.0f};
}

void Game_AnimationTimings_cctor(const VmMethodRecord*)
{
    const auto uses = Game_AnimationTimings_cctor_Uses();
    // The length follows from the native table, six here, so an entry added there needs no second
    // edit.
    ManagedArrayHeader* table = corvan::vm::CodegenNewVector(uses.System_Single_Array, int64_t(sizeof kTimings / sizeof kTimings[0]));
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(table); ++i)
        corvan::vm::StoreArrayElement<float>(table, i, kTimings[i]);
    // Stored only after the loop has filled it, so the field does not point at a table still
    // holding zeros.
    static_cast<Game_AnimationTimings_StaticFields*>(uses.AnimationTimings->static_data)->timings = table;
}

float Game_AnimationTimings_Get(int32_t index, const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<Game_AnimationTimings_StaticFields>(Game_AnimationTimings_Get_Uses().AnimationTimings);
    return corvan::vm::LoadArrayElement<float>(statics->timings, index);
}
