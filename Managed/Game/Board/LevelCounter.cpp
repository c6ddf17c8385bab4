// Bodies of Game.LevelCounter: the player's level with the override of a replayed level.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

#include <algorithm>

using namespace corvan::vm;

void Game_LevelCounter_ctor(Game_LevelCounter* receiver, const VmMethodRecord*)
{
    System_Object_ctor(reinterpret_cast<System_Object*>(receiver), nullptr);
    // Has no effect until SetOverride stores a real level, because get_Value reads it only while
    // overrideActive is set.
    receiver->overrideValue = -1;
    // Starting at -1 makes the first call of Set bring the count to 0.
    receiver->changeCount = -1;
}

int32_t Game_LevelCounter_get_Value(Game_LevelCounter* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->overrideActive ? receiver->overrideValue : receiver->value;
}

// if (overrideActive) { overrideActive = false; changeCount++; changed?.Invoke(); return; }
// changeCount++; int v2 = Math.Max(v, 0); if (v2 != value) { value = v2; changed?.Invoke(); }
void Game_LevelCounter_Set(Game_LevelCounter* receiver, int32_t v, const VmMethodRecord*)
{
    // Counted before the early return below, so a Set that leaves the value unchanged still
    // counts. The addition wraps at the integer limit instead of overflowing.
    CodegenNullCheck(receiver)->changeCount = WrappingAdd(receiver->changeCount, 1);
    if (receiver->overrideActive)
        receiver->overrideActive = false;
    else
    {
        // With value 0, Set(-3) clamps to 0, finds no difference and calls nobody.
        const int32_t clamped = std::max(v, 0);
        if (clamped == receiver->value)
            return;
        receiver->value = clamped;
    }
    if (receiver->changed != nullptr)
        System_Action_Invoke(receiver->changed, nullptr);
}

void Game_LevelCounter_SetSilently(Game_LevelCounter* receiver, int32_t v, const VmMethodRecord*)
{
    // Stores v as it is: no clamp, no count and no changed callback.
    CodegenNullCheck(receiver)->value = v;
}

void Game_LevelCounter_SetOverride(Game_LevelCounter* receiver, int32_t v, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->overrideActive = true;
    receiver->overrideValue = v;
}
