// Method bodies of the ScriptingTests assembly, the small assembly the scripting bridge's tests call.
// The test assembly derives from the engine's classes; its header names their structs.
#include "VelmoEngine.gen.h"
#include "ScriptingTests.gen.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Managed/ScriptingTests/ScriptTrace.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"

#include <cstdio>
#include <string>

// Provides the managed-side bodies that a scripting bridge calls, and makes the calls observable.
// Plain methods return constants or simple results. Most script methods add an entry to the shared
// ScriptTrace list through Trace, which then calls the observer if one is set. Others raise
// managed exceptions, switch off or destroy their own object in the middle of a call, or return a
// Steps enumerator that later MoveNext calls advance. The trace and the observer are process-wide
// and nothing here clears them, so entries stay until a caller removes them.
int32_t ScriptingTests_Base_Inherited(ScriptingTests_Base*, const VmMethodRecord*)
{
    return 7;
}

int32_t ScriptingTests_Base_Add_0(ScriptingTests_Base*, int32_t a, int32_t b, const VmMethodRecord*)
{
    return a + b;
}

// The one-argument overload adds 1, so the result shows which overload was bound: 4 gives 5 here,
// while 4 and 3 give 7 in Add_0.
int32_t ScriptingTests_Base_Add_1(ScriptingTests_Base*, int32_t a, const VmMethodRecord*)
{
    return a + 1;
}

int32_t ScriptingTests_Base_StaticHelper(const VmMethodRecord*)
{
    return 3;
}

ManagedStringHeader* ScriptingTests_Derived_Name(ScriptingTests_Derived*, const VmMethodRecord*)
{
    return ScriptingTests_Derived_Name_Uses().Str_derived;
}

int32_t ScriptingTests_Derived_Own(ScriptingTests_Derived*, const VmMethodRecord*)
{
    return 11;
}

int32_t ScriptingTests_Calls_Sum(int32_t a, int32_t b, const VmMethodRecord*)
{
    return a + b;
}

bool ScriptingTests_Calls_Negate(bool value, const VmMethodRecord*)
{
    return !value;
}

// Counts references and not distinct objects: two nulls give 0, one object gives 1, and the same
// object passed twice gives 2.
int32_t ScriptingTests_Calls_CountNonNull(CorvanObject* a, CorvanObject* b, const VmMethodRecord*)
{
    return (a != nullptr ? 1 : 0) + (b != nullptr ? 1 : 0);
}

void ScriptingTests_Calls_Throw(ManagedStringHeader* message, const VmMethodRecord*)
{
    // A null message becomes empty text, since there would be nothing to convert. The local string
    // also keeps the characters alive while the exception is made from c_str(), which ends at the
    // first zero character.
    const std::string text = message != nullptr ? corvan::vm::StringToUtf8(message) : std::string();
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", text.c_str()));
}

int32_t ScriptingTests_Calls_ThrowReturningInt(const VmMethodRecord*)
{
    // No return statement follows, so this function depends on the raise never coming back to it.
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "int boom"));
}

void ScriptingTests_FailingConstruction_ctor(ScriptingTests_FailingConstruction*, const VmMethodRecord*)
{
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "no start"));
}

// Life-cycle scripts -------------------------------------------------------------------------------------------------

std::vector<std::string>& ScriptTrace()
{
    // A function-local static is built on first use, so the list exists whichever source file
    // traces first. Callers get a reference and can read or clear the same list.
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

ScriptTraceObserverFunction& ScriptTraceObserver()
{
    // Null means that no one is listening. The accessor returns a reference, so a test installs or
    // removes its observer by assigning to the call's result.
    static ScriptTraceObserverFunction s_Observer = nullptr;
    return s_Observer;
}

namespace
{
// The engine object's id lies behind the wrapper's first field.
int32_t NativeInstanceID(const void* receiver)
{
    // Reads raw memory: the wrapper must hold its native pointer at byte 16, and the native object
    // its int32 id at byte 8. A change to either layout breaks this without a compile error.
    const void* native = *reinterpret_cast<void* const*>(static_cast<const uint8_t*>(receiver) + 16);
    // A wrapper without a native object reports id 0, so its entry reads like "0:Awake". The
    // receiver itself must not be null.
    return native != nullptr ? *reinterpret_cast<const int32_t*>(static_cast<const uint8_t*>(native) + 8) : 0;
}

void Trace(const void* receiver, const char* what)
{
    // Id 42 with "Start" becomes "42:Start". The entry is stored before the observer runs, so an
    // observer that looks at the list finds it already there.
    ScriptTrace().push_back(std::to_string(NativeInstanceID(receiver)) + ":" + what);
    // The observer gets a reference into the vector. A nested script call can add an entry and
    // move the storage, so an observer that causes one must copy the text first.
    if (ScriptTraceObserver() != nullptr)
        ScriptTraceObserver()(ScriptTrace().back());
}
} // namespace

// Pastes the names into the function name and turns the method name into the traced text, so the
// two can't drift apart. TRACED_METHOD(LifeScript, Awake) defines ScriptingTests_LifeScript_Awake,
// which traces "<id>:Awake".
#define TRACED_METHOD(Class, Method)                                                 \
    void ScriptingTests_##Class##_##Method(ScriptingTests_##Class* receiver, const VmMethodRecord*) \
    {                                                                                \
        Trace(receiver, #Method);                                                    \
    }

// The collider the collision names, by its engine object's id (0 without a collision or a collider).
void ScriptingTests_CollisionScript_OnCollisionEnter(ScriptingTests_CollisionScript* receiver, VelmoEngine_Collision* collision, const VmMethodRecord*)
{
    const int32_t other = collision != nullptr && collision->m_Collider != nullptr ? NativeInstanceID(collision->m_Collider) : 0;
    // The temporary string lives until the end of the statement and Trace copies the text, so
    // passing c_str() is valid here and in the similar calls below.
    Trace(receiver, ("OnCollisionEnter from " + std::to_string(other)).c_str());
}

// A method that does more than trace is left out of this list and has its own body further down,
// such as Awake of DisablesInAwake and Start of RoutineScript. Listing it here as well would
// define the function twice.
TRACED_METHOD(LifeScript, Awake)
TRACED_METHOD(LifeScript, OnEnable)
TRACED_METHOD(LifeScript, Start)
TRACED_METHOD(LifeScript, Update)
TRACED_METHOD(LifeScript, FixedUpdate)
TRACED_METHOD(LifeScript, LateUpdate)
TRACED_METHOD(LifeScript, OnDisable)
TRACED_METHOD(LifeScript, OnDestroy)
TRACED_METHOD(LifeScript, Reset)
TRACED_METHOD(StartOnlyScript, Awake)
TRACED_METHOD(StartOnlyScript, Start)
TRACED_METHOD(DisablesInAwake, OnEnable)
TRACED_METHOD(DisablesInAwake, OnDisable)
TRACED_METHOD(DisablesInAwake, Start)
TRACED_METHOD(GuiScript, OnGUI)
TRACED_METHOD(AssetScript, Awake)
TRACED_METHOD(AssetScript, OnEnable)
TRACED_METHOD(AssetScript, OnDisable)
TRACED_METHOD(AssetScript, OnDestroy)
TRACED_METHOD(EarlyAsset, OnDisable)
TRACED_METHOD(Starter, Ping)
TRACED_METHOD(Receiver, Ping)
TRACED_METHOD(RoutineScript, Update)
TRACED_METHOD(RenderObjectScript, Start)
TRACED_METHOD(RenderObjectScript, OnRenderObject)
TRACED_METHOD(WillRenderScript, OnWillRenderObject)
TRACED_METHOD(ImageEffectScript, Start)

namespace
{
// Writes the source id and then the destination id, with 0 for a null texture: source 5 and no
// destination give "OnRenderImage 5 0". The null tests are needed because NativeInstanceID reads
// through its argument.
void TraceRenderImage(const void* receiver, const void* source, const void* destination)
{
    Trace(receiver, ("OnRenderImage " + std::to_string(source != nullptr ? NativeInstanceID(source) : 0) + " " +
                     std::to_string(destination != nullptr ? NativeInstanceID(destination) : 0))
                        .c_str());
}
} // namespace

void ScriptingTests_ImageEffectScript_OnRenderImage(ScriptingTests_ImageEffectScript* receiver, VelmoEngine_RenderTexture* source,
                                                    VelmoEngine_RenderTexture* destination, const VmMethodRecord*)
{
    TraceRenderImage(receiver, source, destination);
}

// The three image effect classes write the same text, so only the instance id in front shows which
// of them was called.
void ScriptingTests_OpaqueImageEffectScript_OnRenderImage(ScriptingTests_OpaqueImageEffectScript* receiver, VelmoEngine_RenderTexture* source,
                                                          VelmoEngine_RenderTexture* destination, const VmMethodRecord*)
{
    TraceRenderImage(receiver, source, destination);
}

void ScriptingTests_ToLDRImageEffectScript_OnRenderImage(ScriptingTests_ToLDRImageEffectScript* receiver, VelmoEngine_RenderTexture* source,
                                                         VelmoEngine_RenderTexture* destination, const VmMethodRecord*)
{
    TraceRenderImage(receiver, source, destination);
}
TRACED_METHOD(EarlyScript, Update)

// Awake disables the behaviour through the engine's enabled switch.
void ScriptingTests_DisablesInAwake_Awake(ScriptingTests_DisablesInAwake* receiver, const VmMethodRecord*)
{
    // Traced first, so anything that switching the behaviour off sets in motion lands after
    // "Awake" in the trace.
    Trace(receiver, "Awake");
    void* native = *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(receiver) + 16);
    // The stored pointer is typed as the engine's Object, so the cast goes back through Object
    // before going down to Behaviour. Neither step is checked at run time: the receiver must have
    // a native object, and it must be a Behaviour.
    static_cast<Behaviour*>(static_cast<Object*>(native))->SetEnabled(false);
}

void ScriptingTests_Destroyer_Boom(ScriptingTests_Destroyer* receiver, const VmMethodRecord*)
{
    // Must come before the destroy, because Trace reads the id out of the native object.
    Trace(receiver, "Boom");
    void* native = *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(receiver) + 16);
    // Takes down the whole game object and with it the component whose method is running, so
    // nothing may use the native pointer after this. A component without a game object is left
    // alone.
    if (GameObject* gameObject = static_cast<Velmo::Component*>(static_cast<Object*>(native))->GetGameObject())
        DestroyObjectChecked(gameObject, false);
}

void ScriptingTests_ThrowingScript_ctor(ScriptingTests_ThrowingScript* receiver, const VmMethodRecord*)
{
    // Set before the raise, so a failed construction leaves an object with 5 in this field, which
    // shows that the constructor body did begin.
    receiver->m_Value = 5;
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "no script"));
}

// Traces before it raises, so the list proves that the call arrived even though it ended in an
// exception. Adjacent literals are joined, so the message for Awake is "raised in Awake".
#define RAISING_METHOD(Method)                                                                                  \
    void ScriptingTests_RaisingScript_##Method(ScriptingTests_RaisingScript* receiver, const VmMethodRecord*)     \
    {                                                                                                           \
        Trace(receiver, #Method);                                                                               \
        corvan::vm::RaiseManagedException(                                                                      \
            corvan::vm::MakeCoreException("System", "InvalidOperationException", "raised in " #Method));       \
    }
RAISING_METHOD(Awake)
RAISING_METHOD(Update)
RAISING_METHOD(Ping)

void ScriptingTests_Counter_Update(ScriptingTests_Counter* receiver, const VmMethodRecord*)
{
    // Counts in the instance and leaves no trace entry, so many updates don't flood the list.
    receiver->m_Count += 1;
}

void ScriptingTests_Receiver_TakeInt(ScriptingTests_Receiver* receiver, int32_t value, const VmMethodRecord*)
{
    Trace(receiver, ("TakeInt=" + std::to_string(value)).c_str());
}

void ScriptingTests_Receiver_TakeFloat(ScriptingTests_Receiver* receiver, float value, const VmMethodRecord*)
{
    // std::to_string prints a float with six decimals, so 1.5 is traced as "TakeFloat=1.500000".
    Trace(receiver, ("TakeFloat=" + std::to_string(value)).c_str());
}

void ScriptingTests_Receiver_TakeObject(ScriptingTests_Receiver* receiver, CorvanObject* value, const VmMethodRecord*)
{
    // Only null or not null is recorded; the object's type and identity don't reach the trace.
    Trace(receiver, value != nullptr ? "TakeObject" : "TakeObject=null");
}

void ScriptingTests_Receiver_TakeContract(ScriptingTests_Receiver* receiver, CorvanObject* value, const VmMethodRecord*)
{
    Trace(receiver, value != nullptr ? "TakeContract" : "TakeContract=null");
}

void ScriptingTests_Receiver_TakeLong(ScriptingTests_Receiver* receiver, int64_t value, const VmMethodRecord*)
{
    // The full 64-bit value is printed, so 4294967296 would show up as 0 if it were cut to 32 bits
    // on the way.
    Trace(receiver, ("TakeLong=" + std::to_string(value)).c_str());
}

// The two constructors fill separate fields: this one sets m_Text and m_Level, the other m_Scale
// and m_Kind. Neither touches the other's pair, so the fields show which constructor ran.
void ScriptingTests_NoteAttribute_ctor_Text(ScriptingTests_NoteAttribute* receiver, ManagedStringHeader* text,
                                            int32_t level, const VmMethodRecord*)
{
    System_Attribute_ctor(corvan::vm::AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_Text = text;
    receiver->m_Level = level;
}

void ScriptingTests_NoteAttribute_ctor_Scale(ScriptingTests_NoteAttribute* receiver, double scale, System_Type* kind,
                                             const VmMethodRecord*)
{
    System_Attribute_ctor(corvan::vm::AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_Scale = scale;
    receiver->m_Kind = kind;
}

void ScriptingTests_Receiver_TakeTwo(ScriptingTests_Receiver* receiver, int32_t, int32_t, const VmMethodRecord*)
{
    Trace(receiver, "TakeTwo");
}

CorvanObject* ScriptingTests_Receiver_Routine(ScriptingTests_Receiver* receiver, const VmMethodRecord*)
{
    Trace(receiver, "Routine");
    auto* steps = corvan::vm::NewObject<ScriptingTests_Steps>(ScriptingTests_Receiver_Routine_Uses().Steps);
    // With a count of 1, MoveNext returns true once and then false. No tag is set here, unlike in
    // the other methods that create Steps.
    steps->m_Count = 1;
    return &steps->object;
}

CorvanObject* ScriptingTests_RoutineScript_Start(ScriptingTests_RoutineScript* receiver, const VmMethodRecord*)
{
    Trace(receiver, "Start");
    auto* steps = corvan::vm::NewObject<ScriptingTests_Steps>(ScriptingTests_RoutineScript_Start_Uses().Steps);
    // From index 0, a count of 2 and tag 7 leave "steps7:0", "steps7:1" and "steps7:2" in the
    // trace, the last from the call that returns false.
    steps->m_Count = 2;
    steps->m_Tag = 7;
    return &steps->object;
}

bool ScriptingTests_Steps_MoveNext(ScriptingTests_Steps* receiver, const VmMethodRecord*)
{
    // Traced before the end test, so the finishing call leaves an entry too: a count of n gives n
    // + 1 entries. The entry starts with the tag because an enumerator has no instance id, and it
    // is pushed directly, so the observer isn't told.
    ScriptTrace().push_back("steps" + std::to_string(receiver->m_Tag) + ":" + std::to_string(receiver->m_Index));
    // The index stops at the count, so calling again after the end keeps returning false and
    // repeats the same entry.
    if (receiver->m_Index >= receiver->m_Count)
        return false;
    receiver->m_Index += 1;
    return true;
}

bool ScriptingTests_Ticker_MoveNext(ScriptingTests_Ticker* receiver, const VmMethodRecord*)
{
    // Never finishes: each call advances the index and reports another step, so whoever drives it
    // has to stop it. It leaves no trace; m_Index is the only sign of progress.
    receiver->m_Index += 1;
    return true;
}

CorvanObject* ScriptingTests_Ticker_get_Current(ScriptingTests_Ticker*, const VmMethodRecord*)
{
    return nullptr;
}

CorvanObject* ScriptingTests_Steps_get_Current(ScriptingTests_Steps* receiver, const VmMethodRecord*)
{
    // No body here assigns m_Yield, so a test that wants a particular yielded object has to set
    // the field from outside.
    return receiver->m_Yield;
}

void ScriptingTests_Starter_Start(ScriptingTests_Starter* receiver, const VmMethodRecord*)
{
    const auto uses = ScriptingTests_Starter_Start_Uses();
    auto* steps = corvan::vm::NewObject<ScriptingTests_Steps>(uses.Steps);
    steps->m_Count = 1;
    // Tag 5 marks the entries of this routine as "steps5:...", apart from the 7 and 3 used by the
    // other scripts.
    steps->m_Tag = 5;
    VelmoEngine_ZiviDozavadod* self = corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver);
    // The coroutine is started before the Invoke request below is made. Start adds no entry of its
    // own, so only the steps and Ping show that it ran.
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(self, &steps->object, nullptr);
    // Asks for the method by name with a delay of zero; the name leads to the traced Ping body of
    // this class.
    VelmoEngine_ZiviDozavadod_Invoke(self, uses.Str_Ping, 0.0f, nullptr);
}

void ScriptingTests_MessageScript_OnTestInt(ScriptingTests_MessageScript* receiver, int32_t value, const VmMethodRecord*)
{
    Trace(receiver, ("OnTestInt=" + std::to_string(value)).c_str());
}

void ScriptingTests_MessageScript_OnTestFloat(ScriptingTests_MessageScript* receiver, float value, const VmMethodRecord*)
{
    Trace(receiver, ("OnTestFloat=" + std::to_string(value)).c_str());
}

void ScriptingTests_MessageScript_OnTestObject(ScriptingTests_MessageScript* receiver, VelmoEngine_GameObject* value, const VmMethodRecord*)
{
    Trace(receiver, value != nullptr ? "OnTestObject" : "OnTestObject=null");
}

CorvanObject* ScriptingTests_MessageScript_OnTestRoutine(ScriptingTests_MessageScript* receiver, const VmMethodRecord*)
{
    Trace(receiver, "OnTestRoutine");
    auto* steps = corvan::vm::NewObject<ScriptingTests_Steps>(ScriptingTests_MessageScript_OnTestRoutine_Uses().Steps);
    steps->m_Count = 1;
    // The nonzero tag separates these steps from other routines: they trace "steps3:0" and then
    // "steps3:1".
    steps->m_Tag = 3;
    return &steps->object;
}

// Serialization callbacks: traced by name (no instance id: nested and value-type receivers have none).
void ScriptingTests_FieldExample_OnBeforeSerialize(ScriptingTests_FieldExample*, const VmMethodRecord*)
{
    // Goes straight to the list and not through Trace, so the observer isn't called for
    // serialization entries.
    ScriptTrace().push_back("FieldExample.OnBeforeSerialize");
}

void ScriptingTests_FieldExample_OnAfterDeserialize(ScriptingTests_FieldExample*, const VmMethodRecord*)
{
    ScriptTrace().push_back("FieldExample.OnAfterDeserialize");
}

// What it sets before it is written is what the stream holds.
void ScriptingTests_CallbackWriter_OnBeforeSerialize(ScriptingTests_CallbackWriter* receiver, const VmMethodRecord*)
{
    receiver->written = 7;
    ScriptTrace().push_back("CallbackWriter.OnBeforeSerialize");
}

void ScriptingTests_CallbackWriter_OnAfterDeserialize(ScriptingTests_CallbackWriter*, const VmMethodRecord*)
{
    ScriptTrace().push_back("CallbackWriter.OnAfterDeserialize");
}

// The JSON tests' classes: a constructor that sets a field, and serialization callbacks traced by name.
void ScriptingTests_JsonDefaults_ctor(ScriptingTests_JsonDefaults* receiver, const VmMethodRecord*)
{
    // A nonzero value shows that the constructor ran, since an object that was merely allocated
    // and cleared would hold 0.
    receiver->value = 7;
}

void ScriptingTests_JsonHolder_OnBeforeSerialize(ScriptingTests_JsonHolder*, const VmMethodRecord*)
{
    ScriptTrace().push_back("JsonHolder.OnBeforeSerialize");
}

void ScriptingTests_JsonHolder_OnAfterDeserialize(ScriptingTests_JsonHolder*, const VmMethodRecord*)
{
    ScriptTrace().push_back("JsonHolder.OnAfterDeserialize");
}

// Resolves the list of uses; the tests read the instances' records from it.
void ScriptingTests_JsonTyped_Records(const VmMethodRecord*)
{
    ScriptingTests_JsonTyped_Records_Uses();
}

// Animation event receivers -----------------------------------------------------------------------------------------

namespace
{
// A null string is printed as the word null and an empty one as nothing, so the trace keeps them
// apart. A string whose text is "null" looks the same as a null one.
std::string Utf8(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string("null");
}

std::string Number(float value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1 gives "1" and
    // 1234567 gives "1.23457e+06". Such text fits easily in 32 characters.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Uses the same byte 16 as NativeInstanceID and gives null when there is no native object. The
// casts are unchecked, so the receiver must wrap a component.
GameObject* OwnGameObject(const void* receiver)
{
    void* native = *reinterpret_cast<void* const*>(static_cast<const uint8_t*>(receiver) + 16);
    return native != nullptr ? static_cast<Velmo::Component*>(static_cast<Object*>(native))->GetGameObject() : nullptr;
}
} // namespace

TRACED_METHOD(EventReceiver, Step)
TRACED_METHOD(OtherReceiver, Step)
TRACED_METHOD(MoveReceiver, OnAnimatorMove)

void ScriptingTests_IKReceiver_OnAnimatorIK(ScriptingTests_IKReceiver* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    Trace(receiver, ("OnAnimatorIK=" + std::to_string(layerIndex)).c_str());
}

void ScriptingTests_EventReceiver_TakeFloat(ScriptingTests_EventReceiver* receiver, float value, const VmMethodRecord*)
{
    // Number gives the short form, so 0.25 is traced as "TakeFloat=0.25", where the Receiver
    // class's method of the same name writes "TakeFloat=0.250000".
    Trace(receiver, ("TakeFloat=" + Number(value)).c_str());
}

void ScriptingTests_EventReceiver_TakeInt(ScriptingTests_EventReceiver* receiver, int32_t value, const VmMethodRecord*)
{
    Trace(receiver, ("TakeInt=" + std::to_string(value)).c_str());
}

void ScriptingTests_EventReceiver_TakeString(ScriptingTests_EventReceiver* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    Trace(receiver, ("TakeString=" + Utf8(value)).c_str());
}

void ScriptingTests_EventReceiver_TakeColour(ScriptingTests_EventReceiver* receiver, ScriptingTests_Colour value, const VmMethodRecord*)
{
    // The enum is traced as its number, so a value that matches no named member still appears as
    // it arrived.
    Trace(receiver, ("TakeColour=" + std::to_string(static_cast<int32_t>(value))).c_str());
}

void ScriptingTests_EventReceiver_TakeBool(ScriptingTests_EventReceiver* receiver, bool, const VmMethodRecord*)
{
    // Records that the call arrived but not the value, so this entry can't show whether true or
    // false was passed.
    Trace(receiver, "TakeBool");
}

void ScriptingTests_EventReceiver_TakeTwo(ScriptingTests_EventReceiver* receiver, int32_t, int32_t, const VmMethodRecord*)
{
    Trace(receiver, "TakeTwo");
}

void ScriptingTests_EventReceiver_TakeTransform(ScriptingTests_EventReceiver* receiver, VelmoEngine_Transform* value, const VmMethodRecord*)
{
    Trace(receiver, value != nullptr ? "TakeTransform" : "TakeTransform=null");
}

void ScriptingTests_EventReceiver_TakeEvent(ScriptingTests_EventReceiver* receiver, VelmoEngine_AnimationEvent* value, const VmMethodRecord*)
{
    // Has to return here, since the text below reads the event's fields.
    if (value == nullptr)
    {
        Trace(receiver, "TakeEvent=null");
        return;
    }
    // Puts the fields in a fixed order that tests compare as one string, for example "TakeEvent
    // Step t=0.5 s=null f=0 i=3 o=0 src=1 obj=0 state=0 clip=0 w=0". The object argument is
    // reduced to 1 or 0 for present or absent.
    const std::string text = "TakeEvent " + Utf8(value->methodName) + " t=" + Number(value->eventTime) +
                             " s=" + Utf8(value->stringArgument) + " f=" + Number(value->floatArgument) +
                             " i=" + std::to_string(value->intArgument) + " o=" + std::to_string(value->sendOptions) +
                             " src=" + std::to_string(value->eventSource) +
                             " obj=" + (value->objectArgument != nullptr ? "1" : "0") +
                             " state=" + std::to_string(value->stateInfo.m_FullPath) +
                             " clip=" + std::to_string(value->clipInfo.m_ClipInstanceID) +
                             " w=" + Number(value->clipInfo.m_Weight);
    Trace(receiver, text.c_str());
}

void ScriptingTests_EventReceiver_Raise(ScriptingTests_EventReceiver* receiver, const VmMethodRecord*)
{
    // Traced before the raise, so the entry stays in the list although the call fails.
    Trace(receiver, "Raise");
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "raised in Raise"));
}

void ScriptingTests_EventReceiver_Deactivate(ScriptingTests_EventReceiver* receiver, const VmMethodRecord*)
{
    Trace(receiver, "Deactivate");
    // The game object goes inactive while its own event is still being delivered. Without a native
    // object or a game object the call only traces.
    if (GameObject* gameObject = OwnGameObject(receiver))
        gameObject->Deactivate(0);
}

// Writes the same text as MoveReceiver and then deactivates its game object, so the caller gets
// control back with the object possibly inactive and can't rely on the state it had before the
// call.
void ScriptingTests_DeactivatingMoveReceiver_OnAnimatorMove(ScriptingTests_DeactivatingMoveReceiver* receiver, const VmMethodRecord*)
{
    Trace(receiver, "OnAnimatorMove");
    if (GameObject* gameObject = OwnGameObject(receiver))
        gameObject->Deactivate(0);
}

// Records the layer before deactivating, so the trace shows at which layer the object was switched
// off and whether calls for later layers still came.
void ScriptingTests_DeactivatingIKReceiver_OnAnimatorIK(ScriptingTests_DeactivatingIKReceiver* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    Trace(receiver, ("OnAnimatorIK=" + std::to_string(layerIndex)).c_str());
    if (GameObject* gameObject = OwnGameObject(receiver))
        gameObject->Deactivate(0);
}

// ---- State-machine behaviours: each call records the animator's presence, the state or sub-machine and the layer.

namespace
{
std::string StateCall(const char* what, VelmoEngine_Animator* animator, const VelmoEngine_AnimatorStateInfo& info, int32_t layer)
{
    return std::string(what) + " animator=" + (animator != nullptr ? "1" : "0") + " state=" + std::to_string(info.m_FullPath) +
           " t=" + Number(info.m_NormalizedTime) + " layer=" + std::to_string(layer);
}
} // namespace

void ScriptingTests_StateReceiver_OnStateEnter(ScriptingTests_StateReceiver* receiver, VelmoEngine_Animator* animator, VelmoEngine_AnimatorStateInfo info, int32_t layer, const VmMethodRecord*)
{
    Trace(receiver, StateCall("OnStateEnter", animator, info, layer).c_str());
}

void ScriptingTests_StateReceiver_OnStateMachineEnter(ScriptingTests_StateReceiver* receiver, VelmoEngine_Animator* animator, int32_t id, const VmMethodRecord*)
{
    // A sub-machine callback brings an id and no state info, so StateCall can't be used and the
    // entry has neither time nor layer.
    Trace(receiver, ("OnStateMachineEnter animator=" + std::string(animator != nullptr ? "1" : "0") + " id=" + std::to_string(id)).c_str());
}

void ScriptingTests_ControllerStateReceiver_OnStateEnter(ScriptingTests_ControllerStateReceiver* receiver, VelmoEngine_Animator* animator, VelmoEngine_AnimatorStateInfo info, int32_t layer, VelmoEngine_Animations_AnimatorControllerPlayable controller, const VmMethodRecord*)
{
    // Adds the handle's version to the common text, so the entry also shows which controller
    // playable was passed and can't be mistaken for one from the overload without a controller.
    Trace(receiver, (StateCall("OnStateEnter", animator, info, layer) + " controller=" + std::to_string(controller.m_Handle.m_Version)).c_str());
}

void ScriptingTests_ControllerStateReceiver_OnStateMachineExit(ScriptingTests_ControllerStateReceiver* receiver, VelmoEngine_Animator* animator, int32_t id, VelmoEngine_Animations_AnimatorControllerPlayable controller, const VmMethodRecord*)
{
    Trace(receiver, ("OnStateMachineExit animator=" + std::string(animator != nullptr ? "1" : "0") + " id=" + std::to_string(id) +
                     " controller=" + std::to_string(controller.m_Handle.m_Version)).c_str());
}

void ScriptingTests_IKStateReceiver_OnStateIK(ScriptingTests_IKStateReceiver* receiver, VelmoEngine_Animator* animator, VelmoEngine_AnimatorStateInfo info, int32_t layer, const VmMethodRecord*)
{
    Trace(receiver, StateCall("OnStateIK", animator, info, layer).c_str());
}

void ScriptingTests_RaisingStateReceiver_OnStateEnter(ScriptingTests_RaisingStateReceiver* receiver, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, const VmMethodRecord*)
{
    // The added word sets this entry apart from a normal OnStateEnter, and tracing first keeps it
    // in the list despite the raise.
    Trace(receiver, "OnStateEnter raises");
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "raised in OnStateEnter"));
}

// ---- CountingPlayable ---------------------------------------------------------------------------------------------

void ScriptingTests_CountingPlayable_OnGraphStart(ScriptingTests_CountingPlayable* receiver, VelmoEngine_Playables_Playable, const VmMethodRecord*)
{
    // The playables report through fields of the instance and not through the trace, so a test
    // reads these counters directly.
    ++receiver->starts;
}

void ScriptingTests_CountingPlayable_ProcessFrame(ScriptingTests_CountingPlayable* receiver, VelmoEngine_Playables_Playable playable,
                                                  VelmoEngine_Playables_FrameData info, CorvanObject*, const VmMethodRecord*)
{
    ++receiver->frames;
    // Weight and version are overwritten at each frame, so after several frames they describe the
    // last one while frames holds the total.
    receiver->lastWeight = info.m_EffectiveWeight;
    receiver->lastVersion = playable.m_Version;
}

void ScriptingTests_MisnamedCallbackPlayable_PrepareFrame(ScriptingTests_MisnamedCallbackPlayable* receiver, int32_t count, const VmMethodRecord*)
{
    // Takes an int where a frame callback would take a playable and frame data. A call would add
    // 1000 per count, so 2 adds 2000 and stands out from the single steps of ProcessFrame.
    corvan::vm::AsBase<ScriptingTests_CountingPlayable>(receiver)->frames += 1000 * count;
}

void ScriptingTests_ThrowingPlayable_ProcessFrame(ScriptingTests_ThrowingPlayable* receiver, VelmoEngine_Playables_Playable,
                                                  VelmoEngine_Playables_FrameData, CorvanObject*, const VmMethodRecord*)
{
    // Counted before the raise, so the base's counter includes the failed frame. lastWeight and
    // lastVersion aren't updated here.
    ++corvan::vm::AsBase<ScriptingTests_CountingPlayable>(receiver)->frames;
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "playable boom"));
}

// public override Playable CreatePlayable(PlayableGraph graph, GameObject owner) => Playable.Create(graph, 2);
VelmoEngine_Playables_Playable ScriptingTests_TwoInputAsset_CreatePlayable(ScriptingTests_TwoInputAsset*, VelmoEngine_Playables_PlayableGraph graph,
                                                                           VelmoEngine_GameObject*, const VmMethodRecord*)
{
    // Only the graph and the fixed 2 decide the result; the asset's own fields and the owner
    // aren't read.
    return VelmoEngine_Playables_Playable_Create(graph, 2, nullptr);
}
