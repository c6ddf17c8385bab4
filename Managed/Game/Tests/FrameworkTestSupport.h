// What the framework's tests share: boxed keys and names, registries made as the framework makes them, and the kind
// of the framework error a call raised.
#pragma once

#include "Managed/Game/Tests/GameTestRuntime.h"

#include "Managed/Game/Framework/FrameworkSupport.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <optional>

namespace game_tests
{
// Boxes values and strings for use as keys and names, finds and initializes the classes the tests
// work with, and turns a managed exception into plain data. The class lookups feed the rest:
// NewRegistry makes its object from one, and ErrorRaisedBy uses one to recognise the framework's
// own error.
inline CorvanObject* BoxInt(int32_t value)
{
    return corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &value);
}

inline CorvanObject* Text(const char* text)
{
    return &corvan::vm::NewStringFromUtf8(text)->object;
}

// An unknown name gives null, without initialization, so a caller can check for it.
inline VmClassRecord* GameClass(const char* name)
{
    VmClassRecord* klass = ClassOf("Game", "Game", name);
    if (klass != nullptr)
        corvan::vm::EnsureClassInitialized(klass);
    return klass;
}

inline VmClassRecord* FixtureClass(const char* name)
{
    VmClassRecord* klass = ClassOf("GameTests", "GameTests.Wiring", name);
    if (klass != nullptr)
        corvan::vm::EnsureClassInitialized(klass);
    return klass;
}

inline CorvanObject* TypeObject(VmClassRecord* klass)
{
    return corvan::vm::GetReflectionTypeObject(klass->byval_arg);
}

inline Game_BindingRegistry* NewRegistry()
{
    auto* registry = corvan::vm::NewObject<Game_BindingRegistry>(GameClass("BindingRegistry"));
    // NewObject does not run the constructor, so it is called here before the registry is handed
    // out.
    Game_BindingRegistry_ctor(registry, nullptr);
    return registry;
}

struct RaisedError
{
    std::string type;
    std::string message;
    std::optional<int32_t> kind;  // set for the framework's errors
};

// An empty type means that nothing was raised. Managed exceptions alone are caught; a different
// C++ exception passes through to the test.
template <typename Call>
RaisedError ErrorRaisedBy(Call call)
{
    try
    {
        call();
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        RaisedError raised{wrapper.exception->klass->name, corvan::vm::ExceptionMessageUtf8(wrapper.exception), std::nullopt};
        if (corvan::vm::IsInstanceOfClass(wrapper.exception, GameClass("FrameworkError")) != nullptr)
            raised.kind = reinterpret_cast<Game_FrameworkError*>(wrapper.exception)->m_kind;
        return raised;
    }
    return {};
}
} // namespace game_tests
