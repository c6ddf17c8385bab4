// Bodies of Game.EventCommandMap: commands made for the events of a bus, the triggering event bound for injection
// while the command is made (and unbound again on every exit), the event's hold given back when the run closes.
#include "Managed/Game/Framework/CommandSupport.h"

using corvan::vm::AsBase;
using namespace game::framework;

CorvanObject* Game_EventCommandMap_CreateCommand(Game_EventCommandMap* receiver, CorvanObject* type, CorvanObject* data, const VmMethodRecord*)
{
    const auto uses = Game_EventCommandMap_CreateCommand_Uses();
    Game_InjectionMap* map = corvan::vm::AsBase<Game_CommandMap>(corvan::vm::CodegenNullCheck(receiver))->m_injectionMap;
    CorvanObject* commandInterface = &TypeObjectOf(uses.ICommandType)->object;
    CorvanObject* eventInterface = &TypeObjectOf(uses.IBusEventType)->object;
    const bool isEvent = IsA(data, uses.IBusEvent);
    CorvanObject* command = nullptr;
    BindClass(map, commandInterface, type);
    WhileBound(map, {isEvent ? eventInterface : nullptr, commandInterface}, [&] {
        if (isEvent)
            BindValue(map, eventInterface, data);
        command = Game_InjectionMap_GetInstance(map, commandInterface, nullptr);
        if (command == nullptr)
            RaiseError(uses.CommandError,
                       "The event command " + TextOf(type) + " could not be made" +
                           (isEvent ? " for the event " + TextOf(Game_IBusEvent_get_type_Interface(data)) : std::string()) + ".",
                       Game_CommandErrorKind_CommandNotCreated);
        Game_ICommand_set_data_Interface(command, data);
    });
    return command;
}

void Game_EventCommandMap_DisposeOfSequencedData(Game_EventCommandMap*, CorvanObject* data, const VmMethodRecord*)
{
    if (IsA(data, Game_EventCommandMap_DisposeOfSequencedData_Uses().IPoolable))
        Game_IPoolable_Release_Interface(data);
}
