// What the command, bus and sequencer tests share: an injection map and command maps wired as a context wires them
// (the maps and the bus bound for injection), bindings made through the registries' own calls, and fixture classes.
#pragma once

#include "Managed/Game/Tests/CallbackTestSupport.h"

#include "Managed/Game/Framework/CommandSupport.h"

namespace game_tests
{
class CommandTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Game_EventBus_ResetEventPool(nullptr);
        Game_SignalBase_ResetSharedCallbacks(nullptr);
        GameTests_ConsoleText_Install(nullptr);
        game_fixtures::TakeConsoleText();
        TakeLog();
        map = corvan::vm::NewObject<Game_InjectionMap>(GameClass("InjectionMap"));
        Game_InjectionMap_ctor(map, nullptr);
        game::framework::BindValue(map, TypeObject(GameClass("InjectionMap")), &map->object);
        game::framework::BindClass(map, Type("GameTests.Wiring", "Leaf"), Type("GameTests.Wiring", "Leaf"));
    }

    static CorvanObject* Type(const char* ns, const char* name) { return TypeObject(FixtureClassIn(ns, name)); }
    static CorvanObject* CommandType(const char* name) { return Type("GameTests.Commands", name); }
    static CorvanObject* GameType(const char* name) { return TypeObject(GameClass(name)); }

    // A command map of the class, bound for injection as the commands' map (and as the sequencer when it is one).
    template <typename Map>
    Map* NewMap(const char* className)
    {
        auto* made = Make<Map>(GameClass(className));
        auto* commands = reinterpret_cast<Game_CommandMap*>(made);
        commands->m_injectionMap = map;
        game::framework::UnbindIn(map, GameType("ICommandMap"));
        game::framework::BindValue(map, GameType("ICommandMap"), &commands->object);
        if (corvan::vm::IsInstanceOfClass(&commands->object, GameClass("CommandSequencer")) != nullptr)
        {
            game::framework::UnbindIn(map, GameType("CommandSequencer"));
            game::framework::BindValue(map, GameType("CommandSequencer"), &commands->object);
        }
        return made;
    }
    Game_EventBus* NewBus()
    {
        auto* bus = Make<Game_EventBus>(GameClass("EventBus"));
        game::framework::UnbindIn(map, GameType("IEventBus"));
        game::framework::BindValue(map, GameType("IEventBus"), &bus->object);
        return bus;
    }

    static Game_CommandBinding* Bind(void* commands, CorvanObject* key, std::initializer_list<const char*> classes)
    {
        auto* binding = reinterpret_cast<Game_CommandBinding*>(Game_BindingRegistry_Bind_Virtual(reinterpret_cast<Game_BindingRegistry*>(commands), key));
        for (const char* name : classes)
            Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), CommandType(name), nullptr);
        return binding;
    }
    static Game_Binding* BindingOf(void* registry, CorvanObject* key)
    {
        return Game_BindingRegistry_GetBinding_System_Object_Virtual(reinterpret_cast<Game_BindingRegistry*>(registry), key);
    }
    static void ReactTo(void* commands, CorvanObject* trigger, CorvanObject* data = nullptr)
    {
        Game_CommandMap_ReactTo_System_Object_System_Object_Virtual(reinterpret_cast<Game_CommandMap*>(commands), trigger, data);
    }
    static CorvanObject* LastCommand()
    {
        return corvan::vm::StaticFieldsOf<GameTests_Commands_Last_StaticFields>(FixtureClassIn("GameTests.Commands", "Last"))->s_command;
    }
    static GameTests_Pools_Item* NewItem() { return Make<GameTests_Pools_Item>(FixtureClassIn("GameTests.Pools", "Item")); }
    // Whether the injection map answers for the key (its lookups raise while it holds a conflict).
    bool Bound(CorvanObject* key) { return BindingOf(map, key) != nullptr; }

    Game_InjectionMap* map = nullptr;
};
} // namespace game_tests
