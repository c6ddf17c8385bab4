// What the signal, bus and command tests share: fixture objects made as the game makes them, callbacks over their
// methods, and the fixture log.
#pragma once

#include "Managed/Game/Tests/FrameworkTestSupport.h"

#include "Managed/GameTests/FixtureLog.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cstring>
#include <string>
#include <vector>

namespace game_tests
{
using Log = std::vector<std::string>;

inline VmClassRecord* FixtureClassIn(const char* ns, const char* name)
{
    VmClassRecord* klass = ClassOf("GameTests", ns, name);
    if (klass != nullptr)
        corvan::vm::EnsureClassInitialized(klass);
    return klass;
}

// The class's method of that name (the first one declared).
inline const VmMethodRecord* MethodNamed(VmClassRecord* klass, const char* name)
{
    void* iterator = nullptr;
    while (const VmMethodRecord* method = EmbedApiClassGetMethods(klass, &iterator))
        if (std::strcmp(method->name, name) == 0)
            return method;
    return nullptr;
}

// A new object of the class, its parameterless constructor run.
template <typename T>
T* Make(VmClassRecord* klass)
{
    auto* made = reinterpret_cast<T*>(corvan::vm::AllocateManagedObject(klass));
    CorvanObject* error = nullptr;
    EmbedApiRuntimeInvoke(MethodNamed(klass, ".ctor"), made, nullptr, &error);
    EXPECT_EQ(error, nullptr) << klass->name;
    return made;
}

// A callback of the delegate class over the target's method.
template <typename Delegate>
Delegate* Callback(VmClassRecord* delegateClass, CorvanObject* target, const char* method)
{
    auto* made = corvan::vm::AllocateManagedObject(delegateClass);
    const VmMethodRecord* record = MethodNamed(target->klass, method);
    EXPECT_NE(record, nullptr) << method;
    corvan::vm::ConstructDelegate(made, target, reinterpret_cast<intptr_t>(record));
    return reinterpret_cast<Delegate*>(made);
}

inline Log TakeLog() { return game_fixtures::TakeLog(); }
} // namespace game_tests
