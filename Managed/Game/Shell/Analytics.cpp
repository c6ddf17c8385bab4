// Bodies of Game.CompositeAnalytics and Game.ConsoleAnalytics: the composite hands each operation to its providers in
// list order; the console provider prints one line per operation.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

using game::shell::TextOfValue;
using game::shell::Utf8;
using game::shell::WriteLine;

namespace
{
using ProviderList = System_Collections_Generic_List_1_Object;

// foreach (var provider in providers) call(provider);
template <typename Call>
void ForEachProvider(Game_CompositeAnalytics* composite, Call call)
{
    // The list of interface references is handled through the shared list-of-objects code, hence
    // the cast. A composite built with a null list raises the error here, at its first operation.
    auto* providers = reinterpret_cast<ProviderList*>(corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(composite)->providers));
    // The count is read again on each pass and items are fetched by index, so a provider added
    // during a call is still reached in the same round. An error raised by one provider ends the
    // loop, and those after it do not get the operation.
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(providers, nullptr); ++i)
        call(System_Collections_Generic_List_1_Object_get_Item(providers, i, nullptr));
}
} // namespace

void Game_CompositeAnalytics_ctor(Game_CompositeAnalytics* receiver, System_Collections_Generic_List_1_Game_IAnalytics* providers, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    // The list is kept by reference, not copied: providers added to it later by its owner take
    // part from the next operation on.
    receiver->providers = providers;
}

CorvanObject* Game_CompositeAnalytics_MakeGameAnalytics(const VmMethodRecord*)
{
    const auto uses = Game_CompositeAnalytics_MakeGameAnalytics_Uses();
    // The list is created with its real element type, though its constructor and Add run through
    // the shared object version.
    auto* providers = corvan::vm::NewObject<ProviderList>(uses.System_Collections_Generic_List_1_Game_IAnalytics);
    System_Collections_Generic_List_1_Object_ctor_0(providers, nullptr);
    auto* console = corvan::vm::NewObject<Game_ConsoleAnalytics>(uses.ConsoleAnalytics);
    Game_ConsoleAnalytics_ctor(console, nullptr);
    // The console provider is the sole entry. Further providers belong here, and the order of the
    // Add calls becomes the order in which they receive each operation.
    System_Collections_Generic_List_1_Object_Add(providers, &console->object, nullptr);
    auto* composite = corvan::vm::NewObject<Game_CompositeAnalytics>(uses.CompositeAnalytics);
    Game_CompositeAnalytics_ctor(composite, reinterpret_cast<System_Collections_Generic_List_1_Game_IAnalytics*>(providers), nullptr);
    // The result is typed as a plain object, so callers use it through the analytics interface,
    // the same one the composite calls on its providers.
    return &composite->object;
}

void Game_CompositeAnalytics_LogEvent(Game_CompositeAnalytics* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    // The lambda may capture by reference because ForEachProvider finishes all its calls before
    // returning; a version that deferred them would need copies.
    ForEachProvider(receiver, [&](CorvanObject* provider) { Game_IAnalytics_LogEvent_Interface(provider, name); });
}

void Game_CompositeAnalytics_LogEventWithParameter(Game_CompositeAnalytics* receiver, ManagedStringHeader* name, ManagedStringHeader* parameter,
                                                   CorvanObject* value, const VmMethodRecord*)
{
    ForEachProvider(receiver, [&](CorvanObject* provider) { Game_IAnalytics_LogEventWithParameter_Interface(provider, name, parameter, value); });
}

void Game_CompositeAnalytics_LogEventWithParameters(Game_CompositeAnalytics* receiver, ManagedStringHeader* name, ManagedArrayHeader* parameters,
                                                    const VmMethodRecord*)
{
    // Every provider gets the same array instance, not a copy, so one that altered it would change
    // what the next one sees.
    ForEachProvider(receiver, [&](CorvanObject* provider) { Game_IAnalytics_LogEventWithParameters_Interface(provider, name, parameters); });
}

void Game_CompositeAnalytics_SetUserProperty(Game_CompositeAnalytics* receiver, ManagedStringHeader* key, ManagedStringHeader* value,
                                             const VmMethodRecord*)
{
    ForEachProvider(receiver, [&](CorvanObject* provider) { Game_IAnalytics_SetUserProperty_Interface(provider, key, value); });
}

void Game_ConsoleAnalytics_LogEvent(Game_ConsoleAnalytics*, ManagedStringHeader* name, const VmMethodRecord*)
{
    WriteLine("analytics: " + Utf8(name));
}

void Game_ConsoleAnalytics_LogEventWithParameter(Game_ConsoleAnalytics*, ManagedStringHeader* name, ManagedStringHeader* parameter,
                                                 CorvanObject* value, const VmMethodRecord*)
{
    // For name "level", parameter "id" and a value whose text is 7, the line reads "analytics:
    // level id=7".
    WriteLine("analytics: " + Utf8(name) + " " + Utf8(parameter) + "=" + TextOfValue(value));
}

void Game_ConsoleAnalytics_LogEventWithParameters(Game_ConsoleAnalytics*, ManagedStringHeader* name, ManagedArrayHeader* parameters,
                                                  const VmMethodRecord*)
{
    std::string line = "analytics: " + Utf8(name);
    // A null array counts as empty, so the line then holds just the event name.
    const int32_t count = parameters == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(parameters));
    // The array alternates key and value. Testing i + 1 keeps the second read inside the array:
    // with 5 elements the pairs (0,1) and (2,3) are printed and element 4 is left out.
    for (int32_t i = 0; i + 1 < count; i += 2)
        line += " " + TextOfValue(corvan::vm::LoadArrayElement<CorvanObject*>(parameters, i)) + "=" +
                TextOfValue(corvan::vm::LoadArrayElement<CorvanObject*>(parameters, i + 1));
    WriteLine(line);
}

void Game_ConsoleAnalytics_SetUserProperty(Game_ConsoleAnalytics*, ManagedStringHeader* key, ManagedStringHeader* value, const VmMethodRecord*)
{
    // The words "user property" set these lines apart from events, which share the same prefix.
    WriteLine("analytics: user property " + Utf8(key) + "=" + Utf8(value));
}
