// Bodies of Game.RatePromptSettings and Game.RatePrompt: one prompt per process configures the rating plug-in 0.3 s
// after it starts on the phone platform; the plug-in's button messages become the static events.
#include "Managed/Game/Shell/Plugins/NativePlugins.h"
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using namespace corvan::vm;
using game::shell::WriteLine;
using game::shell::plugins::NativeEntry;
using game::shell::plugins::Utf8Copies;
using Statics = Game_RatePrompt_StaticFields;
using ConfigureRoutine = Game_RatePrompt_ConfigureRoutine;

namespace
{
// Arguments go by position, so the order here is the contract with the plug-in: six strings
// (identifier, title, message, then the now, later and never labels), a flag, the day count, the
// play count, a second flag, and last the name of the game object.
const NativeEntry<void(const char*, const char*, const char*, const char*, const char*, const char*, bool, int32_t, int32_t, bool, const char*)>
    kConfigure{"AppRater_Configure"};
const NativeEntry<void()> kShowReviewAlert{"AppRater_ShowReviewAlert"};
const NativeEntry<void()> kOpenStorePage{"AppRater_OpenStorePage"};

// A managed object can outlive its engine counterpart, so a non-null reference is not enough: once
// the engine object is destroyed, cachedPtr is 0 and the object counts as missing.
bool Alive(const void* object) { return object != nullptr && reinterpret_cast<const VelmoEngine_Object*>(object)->cachedPtr != 0; }

Statics* StaticsOf(VmClassRecord* klass) { return StaticFieldsOf<Statics>(klass); }

// A plain raise: nothing without handlers, else the list in order; a message nobody listens to is said and dropped.
void Raise(System_Action* event, const char* message)
{
    // The caller has read the static field once and passes the value in. Delegates are immutable,
    // so handlers added or removed while the list runs change the field but not this call.
    if (event == nullptr)
    {
        WriteLine(std::string("Rate prompt: ") + message + ", no handler");
        return;
    }
    System_Action_Invoke(event, nullptr);
}
} // namespace

// Sets only the five texts. The identifier, the modes and the choices keep their allocated values
// until someone assigns them.
void Game_RatePromptSettings_ctor(Game_RatePromptSettings* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    const auto uses = Game_RatePromptSettings_ctor_Uses();
    receiver->reviewTitle = uses.Str_Enjoying_the_game;
    receiver->reviewMessage = uses.Str_Would_you_rate_it_in_the;
    receiver->reviewNowTitle = uses.Str_Rate_now;
    receiver->reviewLaterTitle = uses.Str_Later;
    receiver->neverRemindTitle = uses.Str_Never;
}

// Turns a zero-based choice into a count: 0 gives 1 and 9 gives 10. Anything outside 0 to 9, such
// as -1 or 10, gives 0.
int32_t Game_RatePromptSettings_CountFor(int32_t choice, const VmMethodRecord*) { return choice >= 0 && choice <= 9 ? choice + 1 : 0; }

// The settings are created along with the component, so the appId accessors work on a new prompt
// before Awake or Start has run.
void Game_RatePrompt_ctor(Game_RatePrompt* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    auto* settings = NewObject<Game_RatePromptSettings>(Game_RatePrompt_ctor_Uses().RatePromptSettings);
    Game_RatePromptSettings_ctor(settings, nullptr);
    receiver->settings = settings;
}

// if (instance == null) { instance = FindFirstObjectOfType<RatePrompt>() ?? new GameObject(name).AddComponent<RatePrompt>(); }
Game_RatePrompt* Game_RatePrompt_get_Instance(const VmMethodRecord*)
{
    const auto uses = Game_RatePrompt_get_Instance_Uses();
    Statics* statics = StaticsOf(uses.RatePrompt);
    // A destroyed prompt still sitting in the static field fails this test, so the search below
    // runs again instead of returning a dead object.
    if (Alive(statics->instance))
        return statics->instance;
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(uses.RatePromptType));
    auto* found = reinterpret_cast<Game_RatePrompt*>(VelmoEngine_Object_FindFirstObjectOfType(type, nullptr));
    // Covers a prompt that is already in the scene but not yet recorded in the static field; using
    // it avoids creating a second one.
    if (Alive(found))
    {
        statics->instance = found;
        // Configure hands the object's name to the plug-in, so a found prompt gets the same name
        // as one created below.
        VelmoEngine_Object_set_name(AsBase<VelmoEngine_Object>(
                                        VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(found), nullptr)),
                                    uses.Str_Rate_Prompt, nullptr);
        return found;
    }
    auto* holder = NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(holder, uses.Str_Rate_Prompt, nullptr);
    // Adding the component wakes it, and its Awake makes it the instance.
    auto* added = reinterpret_cast<Game_RatePrompt*>(VelmoEngine_GameObject_AddComponent(holder, type, nullptr));
    statics->instance = added;
    return added;
}

ManagedStringHeader* Game_RatePrompt_get_appId(Game_RatePrompt* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(CodegenNullCheck(receiver)->settings)->appId;
}

// The plug-in sees the identifier only through Configure, which the coroutine runs once. A value
// set after that changes the settings object but is not sent again by this code.
void Game_RatePrompt_set_appId(Game_RatePrompt* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    CodegenNullCheck(CodegenNullCheck(receiver)->settings)->appId = value;
}

// Off the rating platform the call does nothing, so callers need no platform check of their own.
void Game_RatePrompt_ShowReviewAlert(const VmMethodRecord*)
{
    if (game::shell::plugins::OnRatingPlatform())
        kShowReviewAlert();
}

void Game_RatePrompt_OpenStorePage(const VmMethodRecord*)
{
    if (game::shell::plugins::OnRatingPlatform())
        kOpenStorePage();
}

// if (instance == null) { instance = this; DontDestroyOnLoad(gameObject); } else if (instance != this) Destroy(gameObject);
void Game_RatePrompt_Awake(Game_RatePrompt* receiver, const VmMethodRecord*)
{
    Statics* statics = StaticsOf(Game_RatePrompt_Awake_Uses().RatePrompt);
    auto* holder = AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), nullptr));
    // The first prompt to wake claims the static field and survives scene loads. A destroyed
    // predecessor counts as none, so a later prompt can take its place.
    if (!Alive(statics->instance))
    {
        statics->instance = receiver;
        VelmoEngine_Object_DontDestroyOnLoad(holder, nullptr);
        return;
    }
    // When the field already holds this very prompt, neither branch applies and nothing happens.
    // For a duplicate the whole game object goes, along with any other components on it.
    if (statics->instance != receiver)
    {
        WriteLine("Rate prompt: one is running already, this one's object is destroyed");
        VelmoEngine_Object_Destroy(holder, 0.0f, nullptr);
    }
}

void Game_RatePrompt_Start(Game_RatePrompt* receiver, const VmMethodRecord*)
{
    if (!game::shell::plugins::OnRatingPlatform())
        return;
    // The state is not assigned here: a new object starts zeroed, and 0 is the first step in
    // MoveNext.
    auto* routine = NewObject<ConfigureRoutine>(Game_RatePrompt_Start_Uses().ConfigureRoutine);
    routine->prompt = CodegenNullCheck(receiver);
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
}

void Game_RatePrompt_Configure(Game_RatePromptSettings* settings, ManagedStringHeader* objectName, const VmMethodRecord*)
{
    CodegenNullCheck(settings);
    // "" + appId: a null identifier goes as the empty text.
    ManagedStringHeader* appId = System_String_Concat_String_String(Game_RatePrompt_Configure_Uses().Str_x, settings->appId, nullptr);
    // The order in this list fixes the indexes used below, with the object name last at 6. The
    // never label is passed as null when its button is switched off. The copies live until the
    // function ends, so the pointers stay valid throughout the call.
    Utf8Copies copies{appId, settings->reviewTitle, settings->reviewMessage, settings->reviewNowTitle, settings->reviewLaterTitle,
                      settings->showNeverRemindButton ? settings->neverRemindTitle : nullptr, objectName};
    // Both modes become flags that are true only for mode 0. The choices go through CountFor: a
    // daysChoice of 2 is sent as 3, and a playsChoice of 12 as 0.
    kConfigure(copies[0], copies[1], copies[2], copies[3], copies[4], copies[5], settings->showEachTimeMode == 0,
               Game_RatePromptSettings_CountFor(settings->daysChoice, nullptr), Game_RatePromptSettings_CountFor(settings->playsChoice, nullptr),
               settings->autoShowMode == 0, copies[6]);
}

// yield return new WaitForSeconds(0.3f); Configure(settings, gameObject.name);
bool Game_RatePrompt_ConfigureRoutine_MoveNext(ConfigureRoutine* receiver, const VmMethodRecord*)
{
    // Cleared on every step, so Current no longer returns the wait object once the routine has
    // moved past it.
    receiver->current = nullptr;
    switch (receiver->state)
    {
    case 0:
    {
        auto* wait = NewObject<VelmoEngine_WaitForSeconds>(Game_RatePrompt_ConfigureRoutine_MoveNext_Uses().WaitForSeconds);
        VelmoEngine_WaitForSeconds_ctor(wait, 0.3f, nullptr);
        receiver->current = &wait->object;
        // Stored before returning, so the next call resumes in case 1 rather than creating another
        // wait.
        receiver->state = 1;
        return true;
    }
    case 1:
    {
        // Marked finished before the work starts: if a null check or Configure raises, a further
        // call falls to the default case and does not configure again.
        receiver->state = -1;
        Game_RatePrompt* prompt = CodegenNullCheck(receiver->prompt);
        // The name is read after the wait, so a rename made by get_Instance in the meantime is the
        // one the plug-in receives.
        ManagedStringHeader* name = VelmoEngine_Object_get_name(
            AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(prompt), nullptr)), nullptr);
        Game_RatePrompt_Configure(prompt->settings, name, nullptr);
        return false;
    }
    default:
        return false;
    }
}

CorvanObject* Game_RatePrompt_ConfigureRoutine_get_Current(ConfigureRoutine* receiver, const VmMethodRecord*) { return receiver->current; }

void Game_RatePrompt_ConfigureRoutine_Reset(ConfigureRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }

// The events are static, so the handler uses neither the receiver nor the message text. The two
// handlers below follow the same pattern with their own fields.
void Game_RatePrompt_ReviewNowPressed(Game_RatePrompt*, ManagedStringHeader*, const VmMethodRecord*)
{
    WriteLine("Rate prompt: rate now chosen");
    Raise(StaticsOf(Game_RatePrompt_ReviewNowPressed_Uses().RatePrompt)->s_reviewNowChosen, "rate now chosen");
}

void Game_RatePrompt_ReviewLaterPressed(Game_RatePrompt*, ManagedStringHeader*, const VmMethodRecord*)
{
    WriteLine("Rate prompt: later chosen");
    Raise(StaticsOf(Game_RatePrompt_ReviewLaterPressed_Uses().RatePrompt)->s_reviewLaterChosen, "later chosen");
}

void Game_RatePrompt_NeverRemindPressed(Game_RatePrompt*, ManagedStringHeader*, const VmMethodRecord*)
{
    WriteLine("Rate prompt: never chosen");
    Raise(StaticsOf(Game_RatePrompt_NeverRemindPressed_Uses().RatePrompt)->s_neverRemindChosen, "never chosen");
}

// Event is pasted into the names of the functions and of their Uses lookups, so it must match the
// declared names exactly; field is the static delegate slot. The slot's address is passed because
// the helpers replace the delegate stored there.
#define VELMO_RATE_PROMPT_EVENT(Event, field)                                                                                       \
    void Game_RatePrompt_add_##Event(System_Action* value, const VmMethodRecord*)                                                  \
    {                                                                                                                              \
        game::shell::plugins::AddHandler(&StaticsOf(Game_RatePrompt_add_##Event##_Uses().RatePrompt)->field, value);                \
    }                                                                                                                              \
    void Game_RatePrompt_remove_##Event(System_Action* value, const VmMethodRecord*)                                               \
    {                                                                                                                              \
        game::shell::plugins::RemoveHandler(&StaticsOf(Game_RatePrompt_remove_##Event##_Uses().RatePrompt)->field, value);          \
    }

// This line yields Game_RatePrompt_add_ReviewNowChosen and Game_RatePrompt_remove_ReviewNowChosen,
// both working on the field that ReviewNowPressed raises.
VELMO_RATE_PROMPT_EVENT(ReviewNowChosen, s_reviewNowChosen)
VELMO_RATE_PROMPT_EVENT(ReviewLaterChosen, s_reviewLaterChosen)
VELMO_RATE_PROMPT_EVENT(NeverRemindChosen, s_neverRemindChosen)
#undef VELMO_RATE_PROMPT_EVENT
