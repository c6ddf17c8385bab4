// What the game's contexts bind, as rows: a key bound as a singleton of its own class or to the first active
// component of its class in the loaded scenes, shared or not; a signal class to its commands; a view class to its
// mediator. Each chain is bind, kind, then Shared, and the context's injection map is read again for every chain.
#pragma once

#include "Managed/Game/Framework/ContextSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <initializer_list>

namespace game::flow
{
enum class Kind
{
    Singleton,
    Value
};

struct Row
{
    const TypeDescriptor* key;
    Kind kind;
    bool shared;
    // A value is injected on its first request only when it has injected members of its own (a component the scene
    // made is no class the injector can reflect a constructor of).
    bool injected = false;
};

inline Game_InjectionMap* InjectionMapOf(Game_AppContext* context)
{
    return corvan::vm::AsBase<Game_InjectionMap>(Game_SharedContext_get_injectionMap_Virtual(corvan::vm::AsBase<Game_SharedContext>(context)));
}

// The key to the value. A null value (a component the scene lacks) leaves the value binding empty: the injector's
// null-value error names the key when something asks for it (the value check would fail on null first).
inline void BindValue(Game_AppContext* context, const TypeDescriptor* key, CorvanObject* value, bool injected, bool shared)
{
    using namespace game::framework;
    Game_InjectionBinding* binding = BindIn(InjectionMapOf(context), KeyOf(key));
    if (value != nullptr)
        Game_InjectionBinding_ToValue(binding, value, nullptr);
    else
        binding->m_kind = Game_InjectionBindingKind_Value;
    // Nothing to inject into a missing component: its request fails with the null-value error naming the key.
    Game_InjectionBinding_ToInject(binding, injected && value != nullptr, nullptr);
    if (shared)
        Game_InjectionBinding_Shared(binding, nullptr);
}

inline void BindRow(Game_AppContext* context, const Row& row)
{
    using namespace game::framework;
    if (row.kind == Kind::Value)
    {
        VelmoEngine_Object* found = VelmoEngine_Object_FindFirstObjectOfType(TypeObjectOf(row.key), nullptr);
        return BindValue(context, row.key, found != nullptr ? &found->object : nullptr, row.injected, row.shared);
    }
    CorvanObject* key = KeyOf(row.key);
    Game_InjectionBinding* binding = BindSingleton(InjectionMapOf(context), key, key);
    if (row.shared)
        Game_InjectionBinding_Shared(binding, nullptr);
}

inline void BindRows(Game_AppContext* context, std::initializer_list<Row> rows)
{
    for (const Row& row : rows)
        BindRow(context, row);
}

inline Game_SignalCommandMap* SignalCommandsOf(Game_AppContext* context)
{
    return reinterpret_cast<Game_SignalCommandMap*>(corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(context)->m_commandMap));
}

// The signal class to its commands, in that order; in sequence, each starts when the one before is released.
inline Game_CommandBinding* BindCommands(Game_AppContext* context, const TypeDescriptor* signal, std::initializer_list<const TypeDescriptor*> commands,
                                         bool inSequence = false)
{
    using namespace game::framework;
    Game_CommandBinding* binding = Game_SignalCommandMap_BindSignal(SignalCommandsOf(context), TypeObjectOf(signal), nullptr);
    for (const TypeDescriptor* command : commands)
        Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), KeyOf(command), nullptr);
    if (inSequence)
        Game_CommandBinding_RunInSequence(binding, nullptr);
    return binding;
}

inline void BindMediator(Game_AppContext* context, const TypeDescriptor* view, const TypeDescriptor* mediator)
{
    using namespace game::framework;
    auto* mediation = reinterpret_cast<Game_BindingRegistry*>(corvan::vm::CodegenNullCheck(context->m_mediationMap));
    Game_Binding_To(Game_BindingRegistry_Bind_Virtual(mediation, KeyOf(view)), KeyOf(mediator), nullptr);
}

inline CorvanObject* InstanceOf(Game_AppContext* context, const TypeDescriptor* key)
{
    return Game_InjectionMap_GetInstance(InjectionMapOf(context), game::framework::KeyOf(key), nullptr);
}
} // namespace game::flow
