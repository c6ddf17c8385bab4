// What the flow's command bodies share: a line in the engine's log, boxed numbers and managed texts.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace game::flow
{
inline void Log(bool error, const std::string& text)
{
    CorvanObject* message = &corvan::vm::NewStringFromUtf8(text.c_str())->object;
    if (error)
        VelmoEngine_Debug_LogErrorMessage(message, nullptr);
    else
        VelmoEngine_Debug_LogMessage(message, nullptr);
}

inline CorvanObject* BoxInt(VmClassRecord* int32Class, int32_t value)
{
    return corvan::vm::BoxValue(int32Class, &value);
}

inline void Dispatch(void* signal)
{
    Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(corvan::vm::CodegenNullCheck(signal)), nullptr);
}
} // namespace game::flow
