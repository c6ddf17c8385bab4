// What the flow's command bodies share: boxed numbers and parameterless dispatches (log lines: PuzzleSupport.h).
#pragma once

#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace game::flow
{
inline CorvanObject* BoxInt(VmClassRecord* int32Class, int32_t value)
{
    return corvan::vm::BoxValue(int32Class, &value);
}

inline void Dispatch(void* signal)
{
    Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(corvan::vm::CodegenNullCheck(signal)), nullptr);
}
} // namespace game::flow
