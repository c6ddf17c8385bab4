// Bodies of the first scene's context, its root component, the start-up component's mediator and the launch command.
#include "Managed/Game/Board/BoardSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <string>

using namespace corvan::vm;

namespace
{
// The text goes through c_str(), so it is taken as UTF-8 and ends at the first zero byte.
void PrintLine(const std::string& line)
{
    System_Console_WriteLine_String(NewStringFromUtf8(line.c_str()), nullptr);
}

// Reads the runtime class, so a derived object reports its own class and not the static type at
// the call. The object is dereferenced at once; callers with a possibly null object must test it
// first, as OnRegister does for its view.
std::string ClassName(CorvanObject* object)
{
    return std::string(object->klass->namespaze) + "." + object->klass->name;
}

// Takes any engine object, null included: one that is not alive yields the text "null" and is not
// asked for its name, so a log line can be built while its object is missing.
std::string NameOf(void* engineObject)
{
    if (!game::board::Alive(engineObject))
        return "null";
    return StringToUtf8(VelmoEngine_Object_get_name(reinterpret_cast<VelmoEngine_Object*>(engineObject), nullptr));
}

// The binding registries take plain objects as keys and values. A type is therefore passed as its
// reflection object, which lets types and boxed enum values go through the same Bind and To calls.
CorvanObject* KeyOf(const TypeDescriptor* type)
{
    return GetReflectionTypeObject(type);
}

// The start-up components under the root object, its own included.
ManagedArrayHeader* StartupComponents(VelmoEngine_GameObject* root, const TypeDescriptor* startupType)
{
    return reinterpret_cast<ManagedArrayHeader*>(VelmoEngine_GameObject_GetComponentsInChildrenOfType(
        root, reinterpret_cast<System_Type*>(KeyOf(startupType)), false, nullptr));
}
} // namespace

void Game_BoardStartupContext_ctor(Game_BoardStartupContext* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    Game_GameBaseContext_ctor(AsBase<Game_GameBaseContext>(receiver), root, nullptr);
}

// override void MapBindings()
// {
//     Console.WriteLine($"-> context {GetType()} started on {((GameObject)rootObject).name}");
//     commandMap.Bind(ContextEvent.Start).To<BoardLaunchCommand>();
//     mediationMap.Bind<BoardStartup>().To<BoardStartupMediator>();
// }
void Game_BoardStartupContext_MapBindings(Game_BoardStartupContext* receiver, const VmMethodRecord*)
{
    // The base context's two maps are filled here: the start event leads to the launch command,
    // and the start-up view's type leads to its mediator's type.
    const auto uses = Game_BoardStartupContext_MapBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    PrintLine("-> context " + ClassName(&receiver->object) + " started on " + NameOf(AsBase<Game_Context>(receiver)->m_rootObject));
    // Bind wants an object, so the enum value needs a local whose address can be boxed.
    Game_ContextEvent start = Game_ContextEvent_Start;
    auto* commands = reinterpret_cast<Game_BindingRegistry*>(CodegenNullCheck(context->m_commandMap));
    // Bind returns the binding for the key and To completes it with the command's type; only the
    // type is registered, no command is created here.
    Game_Binding_To(Game_BindingRegistry_Bind_Virtual(commands, BoxValue(uses.ContextEvent, &start)), KeyOf(uses.BoardLaunchCommandType), nullptr);
    auto* mediation = reinterpret_cast<Game_BindingRegistry*>(CodegenNullCheck(context->m_mediationMap));
    Game_Binding_To(Game_BindingRegistry_Bind_Virtual(mediation, KeyOf(uses.BoardStartupType)), KeyOf(uses.BoardStartupMediatorType), nullptr);
}

void Game_BoardStartupRoot_ctor(Game_BoardStartupRoot* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(reinterpret_cast<Game_TypedContextRoot_1_Object*>(receiver), nullptr);
}

void Game_BoardStartupMediator_ctor(Game_BoardStartupMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// override void OnRegister() => Console.WriteLine($"-> mediator {GetType()} registered for view {view.GetType()} on {view.name}");
void Game_BoardStartupMediator_OnRegister(Game_BoardStartupMediator* receiver, const VmMethodRecord*)
{
    // A missing view is tolerated in the log: ClassName is skipped for null and NameOf handles it,
    // so the line ends in "view null on null". A view that is destroyed but not null still prints
    // its class, followed by "on null".
    Game_BoardStartup* view = CodegenNullCheck(receiver)->m_view;
    PrintLine("-> mediator " + ClassName(&receiver->object) + " registered for view " + (view != nullptr ? ClassName(&view->object) : "null") +
              " on " + NameOf(view));
}

// override void Execute()
// {
//     var startups = rootObject.GetComponentsInChildren<BoardStartup>();
//     if (startups.Length == 0) return;
//     StartupLevelCommand.Run(StartupLevelHandOver.request, startups[0].level);   (null request: no level; Show warns)
//     foreach (var startup in startups) startup.Show();
// }
void Game_BoardLaunchCommand_Execute(Game_BoardLaunchCommand* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardLaunchCommand_Execute_Uses();
    ManagedArrayHeader* startups = StartupComponents(CodegenNullCheck(receiver)->rootObject_k__BackingField, uses.BoardStartupType);
    // A null array counts as empty, so both cases leave through the return below, before element 0
    // is read.
    const int32_t count = startups != nullptr ? static_cast<int32_t>(ArrayLength(startups)) : 0;
    if (count == 0)
        return;
    // Only the first component decides the level. With three components set to levels 4, 7 and 9,
    // Run gets 4, and all three are still shown below. Run comes before the first Show, so the
    // level has been handed over by then. Without a request this step is skipped, but the
    // components are shown all the same.
    if (Game_StartupLevelRequest* request = Game_StartupLevelHandOver_get_request(nullptr))
        Game_StartupLevelCommand_Run(request, LoadArrayElement<Game_BoardStartup*>(startups, 0)->level, nullptr);
    for (int32_t i = 0; i < count; ++i)
        Game_BoardStartup_Show(LoadArrayElement<Game_BoardStartup*>(startups, i), nullptr);
}
