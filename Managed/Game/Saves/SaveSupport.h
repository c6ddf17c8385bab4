// What the save store's bodies share: log lines at the engine's three levels and the type object of a type.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <string>

namespace game::saves
{
inline CorvanObject* Text(const std::string& line) { return &corvan::vm::NewStringFromUtf8(line.c_str())->object; }
inline void LogLine(const std::string& line) { VelmoEngine_Debug_LogMessage(Text(line), nullptr); }
inline void LogWarning(const std::string& line) { VelmoEngine_Debug_LogWarningMessage(Text(line), nullptr); }
inline void LogError(const std::string& line) { VelmoEngine_Debug_LogErrorMessage(Text(line), nullptr); }

inline std::string Utf8(ManagedStringHeader* text) { return text == nullptr ? std::string("null") : corvan::vm::StringToUtf8(text); }

inline System_Type* TypeObjectOf(const TypeDescriptor* type)
{
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(type));
}

// Two texts with the same UTF-16 units (null only equals null).
inline bool SameText(ManagedStringHeader* a, ManagedStringHeader* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const int32_t length = corvan::vm::StringLength(a);
    if (length != corvan::vm::StringLength(b))
        return false;
    const char16_t* x = corvan::vm::StringChars(a);
    const char16_t* y = corvan::vm::StringChars(b);
    for (int32_t i = 0; i < length; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}
} // namespace game::saves
