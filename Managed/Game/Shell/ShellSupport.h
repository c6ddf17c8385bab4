// What the shell's bodies share: a line on the console, the text of a managed value and a handler delegate.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace game::shell
{
inline void WriteLine(const std::string& line)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
}

inline std::string Utf8(ManagedStringHeader* text)
{
    return text == nullptr ? std::string("null") : corvan::vm::StringToUtf8(text);
}

// The value's ToString, "null" for null.
inline std::string TextOfValue(CorvanObject* value)
{
    if (value == nullptr)
        return "null";
    return Utf8(System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(value)));
}

// A delegate of the class calling `method` on `target`.
template <typename Delegate, typename Target>
Delegate* NewHandler(VmClassRecord* delegateClass, Target* target, const VmMethodRecord* method)
{
    auto* handler = reinterpret_cast<Delegate*>(corvan::vm::AllocateManagedObject(delegateClass));
    corvan::vm::ConstructDelegate(&handler->object, &target->object, reinterpret_cast<intptr_t>(method));
    return handler;
}
} // namespace game::shell
