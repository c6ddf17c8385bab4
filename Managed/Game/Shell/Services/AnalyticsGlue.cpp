// Bodies of the analytics glue: the event parameters, the engine's and the SDK's services and the hub over them.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;
using game::shell::Utf8;

namespace
{
using SharedDictionary = System_Collections_Generic_Dictionary_2_Object_Object;
using ServiceList = System_Collections_Generic_List_1_Object;

// The dictionary's entry as the runtime lays it out: in use while hashCode >= 0, in insertion order while nothing was
// removed.
struct Entry
{
    // Game_EventParameters_Merge reads the raw entries array through this struct, so the order and
    // size of the fields must stay those of the runtime's dictionary with reference keys and
    // values. A changed field would shift key and value in all entries after the first.
    int32_t hashCode;
    // Merge has no use for the chain link, but it has to stay here to keep key and value at their
    // offsets.
    int32_t next;
    CorvanObject* key;
    CorvanObject* value;
};

// Dictionaries whose key and value are both references share one body of generic code, that for
// Object and Object. The cast changes the static type alone; the object keeps its real class.
SharedDictionary* Shared(void* dictionary) { return reinterpret_cast<SharedDictionary*>(dictionary); }

// foreach (var service in services) try { call(service); } catch (Exception e) { log; }: one service's failure
// stops neither the others nor the caller.
template <typename Call>
void ForEachService(Game_AnalyticsHub* hub, VmClassRecord* exceptionClass, const char* operation, Call call)
{
    // Both null checks run outside the TryCatch below, so a null hub or a null list raises to the
    // caller instead of being logged.
    auto* services = reinterpret_cast<ServiceList*>(CodegenNullCheck(CodegenNullCheck(hub)->services));
    // The count is read again on each turn, so a service that a call appends to the list still
    // gets this event.
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(services, nullptr); ++i)
    {
        CorvanObject* service = System_Collections_Generic_List_1_Object_get_Item(services, i, nullptr);
        // The hub's methods pass System.Exception as the class, so a managed exception of a
        // derived class is caught here too and the loop goes on with the next service.
        TryCatch([&] { call(service); }, exceptionClass,
                 [&](CorvanObject* caught) {
                     // An ArgumentException in the engine's service gives "Analytics:
                     // EngineAnalyticsService failed on LogEvent: ArgumentException: " and then
                     // its message. The test for null keeps the handler itself from failing when
                     // the list holds a null element.
                     const std::string line = std::string("Analytics: ") + (service != nullptr ? service->klass->name : "null") + " failed on " +
                                              operation + ": " + caught->klass->name + ": " +
                                              Utf8(System_Exception_get_Message_Virtual(reinterpret_cast<System_Exception*>(caught)));
                     VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(line.c_str())->object, nullptr);
                 });
    }
}
} // namespace

// ---- AnalyticsParameter, EventParameters -------------------------------------------------------------------------

void Game_AnalyticsParameter_ctor(Game_AnalyticsParameter* receiver, ManagedStringHeader* key, CorvanObject* value, const VmMethodRecord*)
{
    receiver->key = key;
    receiver->value = value;
}

System_Collections_Generic_Dictionary_2_String_Object* Game_EventParameters_New(const VmMethodRecord*)
{
    // The object is created with the class of the string-keyed dictionary and only then given to
    // the shared constructor, so its runtime type is right for receivers that test it.
    auto* parameters = NewObject<SharedDictionary>(Game_EventParameters_New_Uses().System_Collections_Generic_Dictionary_2_String_Object);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(parameters, nullptr);
    return reinterpret_cast<System_Collections_Generic_Dictionary_2_String_Object*>(parameters);
}

System_Collections_Generic_Dictionary_2_String_Object* Game_EventParameters_Add(System_Collections_Generic_Dictionary_2_String_Object* parameters,
                                                                                ManagedStringHeader* key, CorvanObject* value, const VmMethodRecord*)
{
    // A null key raises before the dictionary is touched, and a key that is already there raises a
    // duplicate-key error. A null value is stored as it is.
    System_Collections_Generic_Dictionary_2_Object_Object_Add(Shared(CodegenNullCheck(parameters)), &CodegenNullCheck(key)->object, value, nullptr);
    // The same dictionary comes back, not a copy, so calls can be chained.
    return parameters;
}

// Copies into parameters what other has and parameters lacks, walking the entries directly instead
// of through an enumerator. The first dictionary is changed in place and returned; the second is
// only read. Merging a dictionary into itself adds nothing, since each of its keys is found.
System_Collections_Generic_Dictionary_2_String_Object* Game_EventParameters_Merge(System_Collections_Generic_Dictionary_2_String_Object* parameters,
                                                                                  System_Collections_Generic_Dictionary_2_String_Object* other,
                                                                                  const VmMethodRecord*)
{
    SharedDictionary* into = Shared(CodegenNullCheck(parameters));
    SharedDictionary* from = Shared(CodegenNullCheck(other));
    // The entries array is allocated with the first insertion, so a dictionary that was never
    // filled has none and there is nothing to merge.
    if (from->_entries == nullptr)
        return parameters;
    const auto* entries = static_cast<const Entry*>(ManagedArrayElements(from->_entries));
    // _count is the number of slots handed out, not of live entries: after three insertions and
    // one removal it is still 3, and the freed slot is told by its negative hashCode.
    for (int32_t i = 0; i < from->_count; ++i)
    {
        if (entries[i].hashCode < 0)
            continue;
        // The event's own parameter wins: a property of the same name would otherwise stop the event with a
        // duplicate-key error.
        if (System_Collections_Generic_Dictionary_2_Object_Object_ContainsKey(into, entries[i].key, nullptr))
            continue;
        System_Collections_Generic_Dictionary_2_Object_Object_Add(into, entries[i].key, entries[i].value, nullptr);
    }
    return parameters;
}

// Turns an array of parameter records into a dictionary by way of Game_EventParameters_Add, so its
// rules hold for the whole list: a null name or a name that occurs twice raises and no dictionary
// is returned.
System_Collections_Generic_Dictionary_2_String_Object* Game_EventParameters_FromList(ManagedArrayHeader* parameters, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_String_Object* list = Game_EventParameters_New(nullptr);
    CodegenNullCheck(parameters);
    for (int64_t i = 0; i < static_cast<int64_t>(ArrayLength(parameters)); ++i)
    {
        // The record is copied out of the array, so the array itself is left as it was, ready for
        // the next service.
        const auto parameter = LoadArrayElement<Game_AnalyticsParameter>(parameters, i);
        Game_EventParameters_Add(list, parameter.key, parameter.value, nullptr);
    }
    return list;
}

// ---- EngineAnalyticsService ------------------------------------------------------------------------------------------

void Game_EngineAnalyticsService_ctor(Game_EngineAnalyticsService* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    // The defaults start as an empty dictionary, not as null, because SetProperty and SendToEngine
    // both hand the field on without creating it.
    auto* defaults = NewObject<SharedDictionary>(Game_EngineAnalyticsService_ctor_Uses().System_Collections_Generic_Dictionary_2_String_Object);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(defaults, nullptr);
    receiver->defaultParameters = reinterpret_cast<System_Collections_Generic_Dictionary_2_String_Object*>(defaults);
}

namespace
{
// The one way out to the engine for the three LogEvent forms. The merge writes into parameters, so
// callers must pass a dictionary made for this event. With a default "level" of "2" and an event's
// own "level" of 5, the engine gets 5 and the default stays "2".
void SendToEngine(Game_EngineAnalyticsService* service, ManagedStringHeader* name, System_Collections_Generic_Dictionary_2_String_Object* parameters)
{
    Game_EventParameters_Merge(parameters, CodegenNullCheck(service)->defaultParameters, nullptr);
    VelmoEngine_Analytics_Analytics_CustomEvent(name, parameters, nullptr);
}
} // namespace

void Game_EngineAnalyticsService_LogEvent(Game_EngineAnalyticsService* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    // The empty dictionary is there for the merge to fill: such an event carries the default
    // parameters and nothing else.
    SendToEngine(receiver, name, Game_EventParameters_New(nullptr));
}

void Game_EngineAnalyticsService_LogEventWithParameter(Game_EngineAnalyticsService* receiver, ManagedStringHeader* name, ManagedStringHeader* parameter,
                                                       CorvanObject* value, const VmMethodRecord*)
{
    // A new dictionary for each event keeps the defaults merged into one event from showing up in
    // another.
    System_Collections_Generic_Dictionary_2_String_Object* parameters = Game_EventParameters_New(nullptr);
    Game_EventParameters_Add(parameters, parameter, value, nullptr);
    SendToEngine(receiver, name, parameters);
}

void Game_EngineAnalyticsService_LogEventWithParameters(Game_EngineAnalyticsService* receiver, ManagedStringHeader* name, ManagedArrayHeader* parameters,
                                                        const VmMethodRecord*)
{
    // A list with a repeated name raises in FromList, before anything is sent. Under the hub that
    // is logged as this service's failure and the other services still get the event.
    SendToEngine(receiver, name, Game_EventParameters_FromList(parameters, nullptr));
}

// defaultParameters[name] = value;
void Game_EngineAnalyticsService_SetProperty(Game_EngineAnalyticsService* receiver, ManagedStringHeader* name, ManagedStringHeader* value,
                                             const VmMethodRecord*)
{
    // set_Item replaces an existing value where Add would raise, so a property can be set again.
    // The change shows from the next event on, and a null value is stored as null; it does not
    // remove the property.
    System_Collections_Generic_Dictionary_2_Object_Object_set_Item(Shared(CodegenNullCheck(receiver)->defaultParameters), &CodegenNullCheck(name)->object,
                                                                  reinterpret_cast<CorvanObject*>(value), nullptr);
}

// ---- FirebaseAnalyticsService --------------------------------------------------------------------------------------

void Game_FirebaseAnalyticsService_WarnSdkMissing(const VmMethodRecord*)
{
    // The flag is static, so it is shared by all instances of the service and by all its calls:
    // the warning comes once, however many events follow.
    auto* statics = StaticFieldsOf<Game_FirebaseAnalyticsService_StaticFields>(Game_FirebaseAnalyticsService_WarnSdkMissing_Uses().FirebaseAnalyticsService);
    if (statics->s_warnedMissing)
        return;
    // Set before the warning is written, so a failure while logging cannot bring the warning back
    // with the next event.
    statics->s_warnedMissing = true;
    VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8("Analytics: this program has no analytics SDK; its events are not sent")->object, nullptr);
}

namespace
{
// try { call(); } catch (MissingMethodException) { WarnSdkMissing(); }
template <typename Call>
void ToSdk(VmClassRecord* missingMethod, Call call)
{
    // Only the missing method is handled here. Other exceptions from the SDK pass through to the
    // caller, and when that is the hub, ForEachService logs them.
    TryCatch(call, missingMethod, [](CorvanObject*) { Game_FirebaseAnalyticsService_WarnSdkMissing(nullptr); });
}
} // namespace

// Builds the SDK's parameter array with the same length and order as the input. A value without an
// SDK form leaves its element null, so the receiver has to skip nulls. From "level" 3, "won" true
// and "time" 1.5f come an integer parameter, a null and a number parameter with 1.5.
ManagedArrayHeader* Game_FirebaseAnalyticsService_Convert(ManagedArrayHeader* parameters, const VmMethodRecord*)
{
    const auto uses = Game_FirebaseAnalyticsService_Convert_Uses();
    const int64_t count = static_cast<int64_t>(ArrayLength(CodegenNullCheck(parameters)));
    ManagedArrayHeader* converted = CodegenNewVector(uses.TrackingSdkParameter_Array, count);
    for (int64_t i = 0; i < count; ++i)
    {
        const auto parameter = LoadArrayElement<Game_AnalyticsParameter>(parameters, i);
        CorvanObject* value = parameter.value;
        // A null value has no class to choose a kind by, so its element stays null as well.
        if (value == nullptr)
            continue;
        auto* sdk = NewObject<Game_TrackingSdkParameter>(uses.TrackingSdkParameter);
        Game_TrackingSdkParameter_ctor(sdk, nullptr);
        sdk->name = parameter.key;
        // String, Int32 and Single are sealed, so a comparison with the exact class is enough to
        // choose the branch. A boxed Int64 matches none of the three and is left out like a
        // boolean.
        if (IsInstSealed(value, uses.System_String) != nullptr)
        {
            // The kind says which of the fields text, integer and number holds the value: 0, 1 or
            // 2 in that order. It must be set together with its field.
            sdk->kind = 0;
            sdk->text = reinterpret_cast<ManagedStringHeader*>(value);
        }
        else if (IsInstSealed(value, uses.System_Int32) != nullptr)
        {
            sdk->kind = 1;
            sdk->integer = *Unbox<int32_t>(value, uses.System_Int32);
        }
        else if (IsInstSealed(value, uses.System_Single) != nullptr)
        {
            sdk->kind = 2;
            // Widening a float to a double is exact, but it shows the float's rounding: 0.1f
            // arrives as about 0.100000001.
            sdk->number = static_cast<double>(*Unbox<float>(value, uses.System_Single));
        }
        else
            continue;  // booleans, doubles and other values have no SDK parameter: the element stays empty
        StoreArrayReference(converted, i, &sdk->object);
    }
    return converted;
}

void Game_FirebaseAnalyticsService_LogEvent(Game_FirebaseAnalyticsService*, ManagedStringHeader* name, const VmMethodRecord*)
{
    // An event without parameters passes null for the array, not an empty array.
    ToSdk(Game_FirebaseAnalyticsService_LogEvent_Uses().MissingMethodException, [&] { Game_TrackingSdk_LogEvent(name, nullptr, nullptr); });
}

void Game_FirebaseAnalyticsService_LogEventWithParameter(Game_FirebaseAnalyticsService*, ManagedStringHeader* name, ManagedStringHeader* parameter,
                                                         CorvanObject* value, const VmMethodRecord*)
{
    const auto uses = Game_FirebaseAnalyticsService_LogEventWithParameter_Uses();
    // The single parameter is wrapped in an array of one, so it goes through the same choice of
    // kinds as a list. A boolean value therefore gives an array whose one element is null.
    ManagedArrayHeader* one = CodegenNewVector(uses.AnalyticsParameter_Array, 1);
    StoreArrayElement<Game_AnalyticsParameter>(one, 0, Game_AnalyticsParameter{parameter, value});
    ToSdk(uses.MissingMethodException, [&] { Game_TrackingSdk_LogEvent(name, Game_FirebaseAnalyticsService_Convert(one, nullptr), nullptr); });
}

void Game_FirebaseAnalyticsService_LogEventWithParameters(Game_FirebaseAnalyticsService*, ManagedStringHeader* name, ManagedArrayHeader* parameters,
                                                          const VmMethodRecord*)
{
    // The conversion runs before the guarded call, so a null array raises to the caller without
    // the SDK being reached.
    ManagedArrayHeader* converted = Game_FirebaseAnalyticsService_Convert(parameters, nullptr);
    ToSdk(Game_FirebaseAnalyticsService_LogEventWithParameters_Uses().MissingMethodException,
          [&] { Game_TrackingSdk_LogEvent(name, converted, nullptr); });
}

void Game_FirebaseAnalyticsService_SetProperty(Game_FirebaseAnalyticsService*, ManagedStringHeader* name, ManagedStringHeader* value, const VmMethodRecord*)
{
    ToSdk(Game_FirebaseAnalyticsService_SetProperty_Uses().MissingMethodException, [&] { Game_TrackingSdk_SetUserProperty(name, value, nullptr); });
}

// ---- AnalyticsHub -------------------------------------------------------------------------------------------------

void Game_AnalyticsHub_ctor(Game_AnalyticsHub* receiver, System_Collections_Generic_List_1_Game_IAnalyticsService* services, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    // The hub keeps the list it is given, not a copy, so services added to that list later get
    // events too.
    receiver->services = services;
}

void Game_AnalyticsHub_LogEvent(Game_AnalyticsHub* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    ForEachService(receiver, Game_AnalyticsHub_LogEvent_Uses().Exception, "LogEvent",
                   [&](CorvanObject* service) { Game_IAnalyticsService_LogEvent_System_String_Interface(service, name); });
}

void Game_AnalyticsHub_LogEventWithParameter(Game_AnalyticsHub* receiver, ManagedStringHeader* name, ManagedStringHeader* parameter, CorvanObject* value,
                                             const VmMethodRecord*)
{
    // The operation name is "LogEvent" for all three forms, so the log line does not tell which
    // form failed.
    ForEachService(receiver, Game_AnalyticsHub_LogEventWithParameter_Uses().Exception, "LogEvent", [&](CorvanObject* service) {
        Game_IAnalyticsService_LogEvent_System_String_System_String_System_Object_Interface(service, name, parameter, value);
    });
}

void Game_AnalyticsHub_LogEventWithParameters(Game_AnalyticsHub* receiver, ManagedStringHeader* name, ManagedArrayHeader* parameters, const VmMethodRecord*)
{
    // All services get the same array. They must treat it as read-only, or a later service would
    // see an earlier one's changes.
    ForEachService(receiver, Game_AnalyticsHub_LogEventWithParameters_Uses().Exception, "LogEvent", [&](CorvanObject* service) {
        Game_IAnalyticsService_LogEvent_System_String_Game_AnalyticsParameter_Array_Interface(service, name, parameters);
    });
}

void Game_AnalyticsHub_SetProperty(Game_AnalyticsHub* receiver, ManagedStringHeader* name, ManagedStringHeader* value, const VmMethodRecord*)
{
    ForEachService(receiver, Game_AnalyticsHub_SetProperty_Uses().Exception, "SetProperty",
                   [&](CorvanObject* service) { Game_IAnalyticsService_SetProperty_Interface(service, name, value); });
}

// Builds the hub with the engine's service first and the SDK's second. ForEachService goes by
// index, so each event reaches them in that order, and a failure of the first does not keep it
// from the second.
Game_AnalyticsHub* Game_AnalyticsHub_MakeGameHub(const VmMethodRecord*)
{
    const auto uses = Game_AnalyticsHub_MakeGameHub_Uses();
    auto* services = NewObject<ServiceList>(uses.System_Collections_Generic_List_1_Game_IAnalyticsService);
    System_Collections_Generic_List_1_Object_ctor_0(services, nullptr);
    auto* engine = NewObject<Game_EngineAnalyticsService>(uses.EngineAnalyticsService);
    Game_EngineAnalyticsService_ctor(engine, nullptr);
    System_Collections_Generic_List_1_Object_Add(services, &engine->object, nullptr);
    auto* sdk = NewObject<Game_FirebaseAnalyticsService>(uses.FirebaseAnalyticsService);
    Game_FirebaseAnalyticsService_ctor(sdk, nullptr);
    System_Collections_Generic_List_1_Object_Add(services, &sdk->object, nullptr);
    auto* hub = NewObject<Game_AnalyticsHub>(uses.AnalyticsHub);
    Game_AnalyticsHub_ctor(hub, reinterpret_cast<System_Collections_Generic_List_1_Game_IAnalyticsService*>(services), nullptr);
    return hub;
}

void Game_AnalyticsHub_LogEventWithNamedValue(Game_AnalyticsHub* receiver, ManagedStringHeader* name, ManagedStringHeader* parameter, CorvanObject* value,
                                              const VmMethodRecord*)
{
    Game_AnalyticsHub_LogEventWithParameter(receiver, name, parameter, value, nullptr);
}

// The game's events as name and value pairs: each pair a parameter record, names that are no text as their text.
void Game_AnalyticsHub_LogEventWithPairs(Game_AnalyticsHub* receiver, ManagedStringHeader* name, ManagedArrayHeader* pairs, const VmMethodRecord*)
{
    const auto uses = Game_AnalyticsHub_LogEventWithPairs_Uses();
    // Two elements make one record, and an unpaired last element is dropped: five elements give 5
    // / 2 = 2 records. A null array counts as no pairs and the event is still logged.
    const int64_t count = pairs != nullptr ? static_cast<int64_t>(ArrayLength(pairs)) / 2 : 0;
    ManagedArrayHeader* records = CodegenNewVector(uses.AnalyticsParameter_Array, count);
    for (int64_t i = 0; i < count; ++i)
    {
        // Record i is made of elements 2i and 2i + 1, so record 1 takes its name from element 2
        // and its value from element 3.
        CorvanObject* key = LoadArrayElement<CorvanObject*>(pairs, 2 * i);
        auto* keyText = reinterpret_cast<ManagedStringHeader*>(IsInstSealed(key, uses.System_String));
        // The type test gives null both for a null key and for a key that is not a string, so the
        // key itself is checked again. A boxed 7 becomes "7"; a null key stays null, and the
        // engine's service then raises on it in Add.
        if (keyText == nullptr && key != nullptr)
            keyText = System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(key));
        StoreArrayElement<Game_AnalyticsParameter>(records, i, Game_AnalyticsParameter{keyText, LoadArrayElement<CorvanObject*>(pairs, 2 * i + 1)});
    }
    // The records go through the hub's own method, so the handling of failures for each service
    // applies here as well.
    Game_AnalyticsHub_LogEventWithParameters(receiver, name, records, nullptr);
}

void Game_AnalyticsHub_SetUserProperty(Game_AnalyticsHub* receiver, ManagedStringHeader* key, ManagedStringHeader* value, const VmMethodRecord*)
{
    Game_AnalyticsHub_SetProperty(receiver, key, value, nullptr);
}

// new CompositeAnalytics(new List<IAnalytics> { new ConsoleAnalytics(), AnalyticsHub.MakeGameHub() })
CorvanObject* Game_AnalyticsHub_MakeGameAnalytics(const VmMethodRecord*)
{
    const auto uses = Game_AnalyticsHub_MakeGameAnalytics_Uses();
    auto* providers = NewObject<ServiceList>(uses.System_Collections_Generic_List_1_Game_IAnalytics);
    System_Collections_Generic_List_1_Object_ctor_0(providers, nullptr);
    auto* console = NewObject<Game_ConsoleAnalytics>(uses.ConsoleAnalytics);
    Game_ConsoleAnalytics_ctor(console, nullptr);
    System_Collections_Generic_List_1_Object_Add(providers, &console->object, nullptr);
    // The hub goes into the list as one provider beside the console, so the composite knows
    // nothing of the two services behind it.
    System_Collections_Generic_List_1_Object_Add(providers, &Game_AnalyticsHub_MakeGameHub(nullptr)->object, nullptr);
    auto* composite = NewObject<Game_CompositeAnalytics>(uses.CompositeAnalytics);
    Game_CompositeAnalytics_ctor(composite, reinterpret_cast<System_Collections_Generic_List_1_Game_IAnalytics*>(providers), nullptr);
    return &composite->object;
}
