// Bodies of the bindings' end-to-end test assembly.
#include "BindingsTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Managed/BindingsTests/AudioFilterProbe.h"

#include <string>

// var board = new GameObject("Board"); board.AddComponent(componentType); board.transform.position = (1, 2, 3);
// var root = new GameObject("Root"); root.transform.position = (10, 0, 0); board.transform.SetParent(root.transform);
VelmoEngine_GameObject* BindingsTests_Board_Build(System_Type* componentType, const VmMethodRecord*)
{
    // The list of uses supplies the class records, string literals and method records a body
    // needs. It is fetched first because the allocations below take their class from it.
    const auto uses = BindingsTests_Board_Build_Uses();
    VelmoEngine_GameObject* board = corvan::vm::NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(board, uses.Str_Board, nullptr);
    VelmoEngine_GameObject_AddComponent(board, componentType, nullptr);
    VelmoEngine_Transform_set_position(VelmoEngine_GameObject_get_transform(board, nullptr), VelmoEngine_Vector3{1, 2, 3},
                                       nullptr);
    VelmoEngine_GameObject* root = corvan::vm::NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(root, uses.Str_Root, nullptr);
    VelmoEngine_Transform_set_position(VelmoEngine_GameObject_get_transform(root, nullptr), VelmoEngine_Vector3{10, 0, 0},
                                       nullptr);
    // Both objects are placed before they are joined. Setting the root's position after this call
    // would move a parent that already has the board under it. Only the board is returned, so the
    // root is reached through the board's transform.
    VelmoEngine_Transform_SetParent(VelmoEngine_GameObject_get_transform(board, nullptr),
                                    VelmoEngine_GameObject_get_transform(root, nullptr), nullptr);
    return board;
}

void BindingsTests_Board_Destroy(VelmoEngine_GameObject* board, const VmMethodRecord*)
{
    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(board), false, nullptr);
}

bool BindingsTests_Board_IsNull(VelmoEngine_GameObject* board, const VmMethodRecord*)
{
    // Goes through the engine's equality operator instead of comparing pointers, so the answer is
    // what the engine counts as null and not merely whether the reference is.
    return VelmoEngine_Object_op_Equality(corvan::vm::AsBase<VelmoEngine_Object>(board), nullptr, nullptr);
}

ManagedStringHeader* BindingsTests_Board_NameOf(VelmoEngine_GameObject* board, const VmMethodRecord*)
{
    return VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(board), nullptr);
}

VelmoEngine_Transform* BindingsTests_Board_ChildOf(VelmoEngine_Transform* transform, int32_t index, const VmMethodRecord*)
{
    return VelmoEngine_Transform_GetChild(transform, index, nullptr);
}

void BindingsTests_Board_ListenTo(VelmoEngine_CullingGroup* group, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_ListenTo_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_CullingGroup_StateChanged>(uses.StateChanged);
    VelmoEngine_CullingGroup_StateChanged_ctor(handler, nullptr, reinterpret_cast<intptr_t>(uses.Board_CountEvent), nullptr);
    // Assigned straight to the field, so a handler the group already had is replaced rather than
    // combined with this one.
    group->stateChangedHandler = handler;
}

void BindingsTests_Board_CountEvent(VelmoEngine_CullingGroupEvent sphere, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_CountEvent_Uses();
    // The added 1 makes an event for index 0 visible in the sum: events for indices 0 and 2 add 1
    // and 3, giving 4.
    corvan::vm::StaticFieldsOf<BindingsTests_Board_StaticFields>(uses.Board)->s_EventSum += sphere.m_Index + 1;
}

int32_t BindingsTests_Board_TakeEventSum(const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_TakeEventSum_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_Board_StaticFields>(uses.Board);
    // Reading also clears, so the next call reports only the events that came in between. The sum
    // is copied first because the reset would otherwise wipe the result.
    const int32_t sum = statics->s_EventSum;
    statics->s_EventSum = 0;
    return sum;
}

// SpriteAtlasManager.atlasRequested += throwing ? Throw : Record;
void BindingsTests_AtlasListeners_Subscribe(bool throwing, const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Subscribe_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler>(uses.AtlasRequestHandler);
    // Both targets have the handler's signature, so the flag only has to choose the method record;
    // the delegate is built the same way for either.
    const VmMethodRecord* target = throwing ? uses.AtlasListeners_Throw : uses.AtlasListeners_Record;
    VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler_ctor(handler, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    VelmoEngine_U2D_SpriteAtlasManager_add_atlasRequested(handler, nullptr);
}

void BindingsTests_AtlasListeners_Record(ManagedStringHeader* tag, VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas* registration,
                                         const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Record_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_AtlasListeners_StaticFields>(uses.AtlasListeners);
    // Tags are joined in order of arrival without a separator: requests for A and then B leave AB.
    // The first one starts from the null that Reset leaves, which String.Concat treats as empty.
    statics->s_Tags = System_String_Concat_String_String(statics->s_Tags, tag, nullptr);
    // Only the latest registration delegate is kept. Holding it in a managed static lets a test
    // fetch and use it after the request has returned.
    statics->s_Register = registration;
}

void BindingsTests_AtlasListeners_Throw(ManagedStringHeader*, VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas*, const VmMethodRecord*)
{
    // Raises without recording anything, so a request that reaches only this handler leaves the
    // tags and the registration as they were.
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "no atlas"));
}

ManagedStringHeader* BindingsTests_AtlasListeners_Tags(const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Tags_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_AtlasListeners_StaticFields>(uses.AtlasListeners)->s_Tags;
}

VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas* BindingsTests_AtlasListeners_Registration(const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Registration_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_AtlasListeners_StaticFields>(uses.AtlasListeners)->s_Register;
}

void BindingsTests_AtlasListeners_Reset(const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Reset_Uses();
    // Clearing the event's backing field drops all its subscribers at once, not only those added
    // by Subscribe. Without it a throwing handler from one test would still be called in the next.
    corvan::vm::StaticFieldsOf<VelmoEngine_U2D_SpriteAtlasManager_StaticFields>(uses.SpriteAtlasManager)->atlasRequested = nullptr;
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_AtlasListeners_StaticFields>(uses.AtlasListeners);
    statics->s_Tags = nullptr;
    statics->s_Register = nullptr;
}

VelmoEngine_MeshFilter* BindingsTests_Board_MeshFilterOf(VelmoEngine_GameObject* board, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_MeshFilterOf_Uses();
    // The call goes through the record of GetComponent<MeshFilter>, which carries the type
    // argument. The result arrives typed as a plain object and is cast without a runtime check,
    // relying on that record being the right one.
    return reinterpret_cast<VelmoEngine_MeshFilter*>(
        corvan::vm::CallMethod<CorvanObject*>(uses.GameObject_GetComponent_VelmoEngine_MeshFilter_Void, board));
}

VelmoEngine_MeshFilter* BindingsTests_Board_MeshFilterBeside(VelmoEngine_Component* component, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_MeshFilterBeside_Uses();
    // Component has a generic GetComponent of its own, so this needs a different method record
    // from MeshFilterOf although the type argument is the same.
    return reinterpret_cast<VelmoEngine_MeshFilter*>(
        corvan::vm::CallMethod<CorvanObject*>(uses.Component_GetComponent_VelmoEngine_MeshFilter_Void, component));
}

// Camera.preCullCallback += PreCullListener.Record;
void BindingsTests_PreCullListener_Subscribe(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Subscribe_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_Camera_CameraEventHandler>(uses.CameraEventHandler);
    VelmoEngine_Camera_CameraEventHandler_ctor(handler, nullptr, reinterpret_cast<intptr_t>(uses.PreCullListener_Record), nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera);
    // The callback is a plain static field, so += is written out as Combine and a store. Combine
    // returns the joined delegate instead of changing its arguments, so without the assignment the
    // subscription would be lost. It accepts the null found on the first subscription.
    statics->preCullCallback = reinterpret_cast<VelmoEngine_Camera_CameraEventHandler*>(
        System_Delegate_Combine(corvan::vm::AsBase<System_Delegate>(statics->preCullCallback), corvan::vm::AsBase<System_Delegate>(handler), nullptr));
}

void BindingsTests_PreCullListener_Record(VelmoEngine_Camera* cam, const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Record_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener);
    // The count and the camera are stored before the possible raise, so a call that throws still
    // shows in Calls and Last.
    statics->s_Calls += 1;
    statics->s_Last = cam;
    if (statics->s_Raise)
        corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "no culling"));
}

void BindingsTests_PreCullListener_RaiseFromNowOn(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_RaiseFromNowOn_Uses();
    // Stays set until Reset, so each later Record raises after it has counted.
    corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener)->s_Raise = true;
}

int32_t BindingsTests_PreCullListener_Calls(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Calls_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener)->s_Calls;
}

VelmoEngine_Camera* BindingsTests_PreCullListener_Last(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Last_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener)->s_Last;
}

void BindingsTests_PreCullListener_Reset(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Reset_Uses();
    // Drops all pre-cull listeners, whoever added them. The flag below has to go as well, or the
    // first Record after a new Subscribe would raise.
    corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera)->preCullCallback = nullptr;
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener);
    statics->s_Calls = 0;
    statics->s_Last = nullptr;
    statics->s_Raise = false;
}

// Resolves the list of uses; the tests read the instances' records from it.
void BindingsTests_TypedForms_Records(const VmMethodRecord*)
{
    BindingsTests_TypedForms_Records_Uses();
}

// Resolves the list of uses; the tests read the instances' records from it.
void BindingsTests_LineLookups_Records(const VmMethodRecord*)
{
    BindingsTests_LineLookups_Records_Uses();
}

// return new List<Transform>();
System_Collections_Generic_List_1_VelmoEngine_Transform* BindingsTests_TypedForms_NewTransformList(const VmMethodRecord*)
{
    const auto uses = BindingsTests_TypedForms_NewTransformList_Uses();
    // Allocation and construction are separate steps: the class record gives the list its type,
    // then the parameterless constructor of that same instance is called through its method
    // record.
    CorvanObject* list = corvan::vm::AllocateManagedObject(uses.System_Collections_Generic_List_1_VelmoEngine_Transform);
    corvan::vm::CallMethod<void>(uses.System_Collections_Generic_List_1_VelmoEngine_Transform_ctor_Void, list);
    return reinterpret_cast<System_Collections_Generic_List_1_VelmoEngine_Transform*>(list);
}

// Camera.preRenderCallback (or postRenderCallback) += second ? Second : First;
void BindingsTests_RenderListeners_Subscribe(bool second, bool post, const VmMethodRecord*)
{
    const auto uses = BindingsTests_RenderListeners_Subscribe_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_Camera_CameraEventHandler>(uses.CameraEventHandler);
    const VmMethodRecord* target = second ? uses.RenderListeners_Second : uses.RenderListeners_First;
    VelmoEngine_Camera_CameraEventHandler_ctor(handler, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera);
    // A reference to the chosen static field, not a copy of its pointer, so that the Combine
    // result below is written back to it. With a copy the subscription would be lost.
    VelmoEngine_Camera_CameraEventHandler*& field = post ? statics->postRenderCallback : statics->preRenderCallback;
    field = reinterpret_cast<VelmoEngine_Camera_CameraEventHandler*>(
        System_Delegate_Combine(corvan::vm::AsBase<System_Delegate>(field), corvan::vm::AsBase<System_Delegate>(handler), nullptr));
}

void BindingsTests_RenderListeners_First(VelmoEngine_Camera*, const VmMethodRecord*)
{
    const auto uses = BindingsTests_RenderListeners_First_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_RenderListeners_StaticFields>(uses.RenderListeners);
    // Each call appends a digit, so the number tells the order as well as the count: First,
    // Second, First goes from 0 to 1, 12 and 121. Nine digits fit an int32 in any mix of 1 and 2,
    // which bounds how many calls may come between two Takes.
    statics->s_Order = statics->s_Order * 10 + 1;
}

void BindingsTests_RenderListeners_Second(VelmoEngine_Camera*, const VmMethodRecord*)
{
    const auto uses = BindingsTests_RenderListeners_Second_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_RenderListeners_StaticFields>(uses.RenderListeners);
    statics->s_Order = statics->s_Order * 10 + 2;
}

int32_t BindingsTests_RenderListeners_Take(bool all, const VmMethodRecord*)
{
    const auto uses = BindingsTests_RenderListeners_Take_Uses();
    // With all false the subscriptions survive, so a test can take the order seen so far and go on
    // listening. The order is reset in both cases.
    if (all)
    {
        auto* camera = corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera);
        camera->preRenderCallback = nullptr;
        camera->postRenderCallback = nullptr;
    }
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_RenderListeners_StaticFields>(uses.RenderListeners);
    const int32_t order = statics->s_Order;
    statics->s_Order = 0;
    return order;
}

// --- Event listeners -------------------------------------------------------------------------------------------------

namespace
{
BindingsTests_EventListeners_StaticFields* ListenerStatics(VmClassRecord* listeners)
{
    return corvan::vm::StaticFieldsOf<BindingsTests_EventListeners_StaticFields>(listeners);
}

// s_Log += text;
void Append(VmClassRecord* listeners, const std::string& text)
{
    // The log is null before the first append and after Take, so null reads as empty. Managed
    // strings are immutable, which is why the old text is copied out and a new string is stored
    // each time.
    auto* statics = ListenerStatics(listeners);
    const std::string before = statics->s_Log != nullptr ? corvan::vm::StringToUtf8(statics->s_Log) : std::string();
    statics->s_Log = corvan::vm::NewStringFromUtf8((before + text).c_str());
}

// Callback has to be the C++ type that belongs to klass, as the final cast checks nothing. A null
// target is for static listeners; an instance listener needs the object it runs on.
template<class Callback>
Callback* NewCallback(VmClassRecord* klass, CorvanObject* target, const VmMethodRecord* method)
{
    CorvanObject* callback = corvan::vm::AllocateManagedObject(klass);
    corvan::vm::ConstructDelegate(callback, target, reinterpret_cast<intptr_t>(method));
    return reinterpret_cast<Callback*>(callback);
}
} // namespace

void BindingsTests_PingObject_Ping(BindingsTests_PingObject*, const VmMethodRecord*)
{
    // The receiver is ignored; the mark shows only that the instance method was reached, not on
    // which object.
    Append(BindingsTests_PingObject_Ping_Uses().EventListeners, "p");
}

void BindingsTests_EventListeners_First(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_First_Uses();
    Append(uses.EventListeners, corvan::vm::StringToUtf8(uses.Str_a));
}

void BindingsTests_EventListeners_Second(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_Second_Uses();
    Append(uses.EventListeners, corvan::vm::StringToUtf8(uses.Str_b));
}

void BindingsTests_EventListeners_Thrower(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_Thrower_Uses();
    // Nothing is logged before the raise, so the log shows just what the other listeners did
    // before or after the failure.
    auto* exception = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
    System_InvalidOperationException_ctor_Message(exception, uses.Str_listener_failed, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

// s_Log += "+"; s_Event.Subscribe(Second);
void BindingsTests_EventListeners_AddDuring(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_AddDuring_Uses();
    // The mark is written before the subscription, so it stands where this listener ran, ahead of
    // whatever the added listener writes.
    Append(uses.EventListeners, "+");
    // Index 1 is Second in Callback's table. The event is the one NewEvent stored last, so
    // NewEvent has to have run before this listener is called.
    VelmoEngine_Events_VelmoEvent_Subscribe(ListenerStatics(uses.EventListeners)->s_Event, BindingsTests_EventListeners_Callback(1, nullptr), nullptr);
}

void BindingsTests_EventListeners_OnInt(int32_t value, const VmMethodRecord*)
{
    Append(BindingsTests_EventListeners_OnInt_Uses().EventListeners, std::to_string(value));
}

void BindingsTests_EventListeners_OnVector(VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    // The conversion to int drops the fraction toward zero: (1.5, -2.7, 3) is logged as (1,-2,3).
    Append(BindingsTests_EventListeners_OnVector_Uses().EventListeners,
           "(" + std::to_string(int(value.x)) + "," + std::to_string(int(value.y)) + "," + std::to_string(int(value.z)) + ")");
}

void BindingsTests_EventListeners_OnObject(CorvanObject* value, const VmMethodRecord*)
{
    // Logs only whether an object arrived, so two different objects leave the same mark.
    Append(BindingsTests_EventListeners_OnObject_Uses().EventListeners, value != nullptr ? "o" : "null");
}

VelmoEngine_EventCallback* BindingsTests_EventListeners_Callback(int32_t which, const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_Callback_Uses();
    // The argument indexes this table directly, so callers pass 0 for First, 1 for Second, 2 for
    // Thrower and 3 for AddDuring. AddDuring itself relies on this order.
    const VmMethodRecord* methods[] = {uses.EventListeners_First, uses.EventListeners_Second, uses.EventListeners_Thrower, uses.EventListeners_AddDuring};
    return NewCallback<VelmoEngine_EventCallback>(uses.EventCallback, nullptr, methods[which]);
}

VelmoEngine_EventCallback* BindingsTests_EventListeners_PingCallback(BindingsTests_PingObject* target, const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_PingCallback_Uses();
    // The ping object becomes the delegate's target because Ping is an instance method, where
    // Callback passes null for its static listeners.
    return NewCallback<VelmoEngine_EventCallback>(uses.EventCallback, &target->object, uses.PingObject_Ping);
}

BindingsTests_PingObject* BindingsTests_EventListeners_NewPingObject(const VmMethodRecord*)
{
    return corvan::vm::NewObject<BindingsTests_PingObject>(BindingsTests_EventListeners_NewPingObject_Uses().PingObject);
}

VelmoEngine_EventCallback_1_Int32* BindingsTests_EventListeners_IntCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_IntCallback_Uses();
    return NewCallback<VelmoEngine_EventCallback_1_Int32>(uses.VelmoEngine_EventCallback_1_Int32, nullptr, uses.EventListeners_OnInt);
}

VelmoEngine_EventCallback_1_VelmoEngine_Vector3* BindingsTests_EventListeners_VectorCallback(const VmMethodRecord*)
{
    // The closed delegate type and the listener must agree on the argument. A Vector3 is passed by
    // value, so this pair cannot be exchanged for the one that takes an object.
    const auto uses = BindingsTests_EventListeners_VectorCallback_Uses();
    return NewCallback<VelmoEngine_EventCallback_1_VelmoEngine_Vector3>(uses.VelmoEngine_EventCallback_1_VelmoEngine_Vector3, nullptr,
                                                                         uses.EventListeners_OnVector);
}

VelmoEngine_EventCallback_1_Object* BindingsTests_EventListeners_ObjectCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_ObjectCallback_Uses();
    return NewCallback<VelmoEngine_EventCallback_1_Object>(uses.VelmoEngine_EventCallback_1_Object, nullptr, uses.EventListeners_OnObject);
}

// s_Event = new VelmoEvent(); return s_Event;
VelmoEngine_Events_VelmoEvent* BindingsTests_EventListeners_NewEvent(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_NewEvent_Uses();
    auto* event = corvan::vm::NewObject<VelmoEngine_Events_VelmoEvent>(uses.VelmoEvent);
    VelmoEngine_Events_VelmoEvent_ctor(event, nullptr);
    // Kept in a static so that AddDuring can subscribe to the event while it is being invoked. A
    // later NewEvent replaces it, and AddDuring then works on the newer event.
    ListenerStatics(uses.EventListeners)->s_Event = event;
    return event;
}

VelmoEngine_Events_VelmoEvent_1_Int32* BindingsTests_EventListeners_NewIntEvent(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_NewIntEvent_Uses();
    auto* event = corvan::vm::NewObject<VelmoEngine_Events_VelmoEvent_1_Int32>(uses.VelmoEngine_Events_VelmoEvent_1_Int32);
    // The constructor of a generic instance gets its own method record, where the plain VelmoEvent
    // constructor takes null. The record is how generic code can reach its type arguments.
    VelmoEngine_Events_VelmoEvent_1_Int32_ctor(event, uses.VelmoEngine_Events_VelmoEvent_1_Int32_ctor);
    return event;
}

VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3* BindingsTests_EventListeners_NewVectorEvent(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_NewVectorEvent_Uses();
    auto* event = corvan::vm::NewObject<VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3>(uses.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3);
    VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3_ctor(event, uses.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3_ctor);
    return event;
}

// new EventCall<int>(IntCallback())
VelmoEngine_Events_EventCall_1_Int32* BindingsTests_EventListeners_NewIntCall(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_NewIntCall_Uses();
    auto* call = corvan::vm::NewObject<VelmoEngine_Events_EventCall_1_Int32>(uses.VelmoEngine_Events_EventCall_1_Int32);
    // A new callback is made for each call object, so two results hold separate delegates over the
    // same listener.
    VelmoEngine_Events_EventCall_1_Int32_ctor(call, BindingsTests_EventListeners_IntCallback(nullptr), uses.VelmoEngine_Events_EventCall_1_Int32_ctor);
    return call;
}

// new EventCall<object>(ObjectCallback())
VelmoEngine_Events_EventCall_1_Object* BindingsTests_EventListeners_NewObjectCall(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_NewObjectCall_Uses();
    auto* call = corvan::vm::NewObject<VelmoEngine_Events_EventCall_1_Object>(uses.VelmoEngine_Events_EventCall_1_Object);
    VelmoEngine_Events_EventCall_1_Object_ctor(call, BindingsTests_EventListeners_ObjectCallback(nullptr), uses.VelmoEngine_Events_EventCall_1_Object_ctor);
    return call;
}

ManagedStringHeader* BindingsTests_EventListeners_Take(const VmMethodRecord*)
{
    auto* statics = ListenerStatics(BindingsTests_EventListeners_Take_Uses().EventListeners);
    // Hands the text over and leaves null behind, so each Take returns what was logged since the
    // previous one, or null when nothing was.
    ManagedStringHeader* log = statics->s_Log;
    statics->s_Log = nullptr;
    return log;
}

void BindingsTests_EventListeners_Records(const VmMethodRecord*)
{
    // Called for the effect of resolving the list of uses; the result itself is dropped.
    BindingsTests_EventListeners_Records_Uses();
}

// --- A counting render pipeline ----------------------------------------------------------------------------------------

namespace
{
// The counts live in the asset class's statics and not in a pipeline, so they outlast the
// pipelines that are created and discarded.
BindingsTests_TestPipelineAsset_StaticFields* PipelineCounts(VmClassRecord* asset)
{
    return corvan::vm::StaticFieldsOf<BindingsTests_TestPipelineAsset_StaticFields>(asset);
}
} // namespace

bool BindingsTests_TestPipeline_get_IsFinished(BindingsTests_TestPipeline* receiver, const VmMethodRecord*)
{
    return receiver->finished;
}

void BindingsTests_TestPipeline_RenderFrame(BindingsTests_TestPipeline*, VelmoEngine_Experimental_Rendering_RenderLoopContext renderContext,
                                            ManagedArrayHeader*, const VmMethodRecord*)
{
    auto* counts = PipelineCounts(BindingsTests_TestPipeline_RenderFrame_Uses().TestPipelineAsset);
    counts->s_Frames += 1;
    // The context is passed by value, so just its pointer is kept, which is enough for a test to
    // tell which context was last rendered with.
    counts->s_LastContext = renderContext.m_Ptr;
}

void BindingsTests_TestPipelineAsset_DiscardPipelines(BindingsTests_TestPipelineAsset*, const VmMethodRecord*)
{
    PipelineCounts(BindingsTests_TestPipelineAsset_DiscardPipelines_Uses().TestPipelineAsset)->s_Discarded += 1;
}

CorvanObject* BindingsTests_TestPipelineAsset_CreatePipelineObject(BindingsTests_TestPipelineAsset*, const VmMethodRecord*)
{
    const auto uses = BindingsTests_TestPipelineAsset_CreatePipelineObject_Uses();
    auto* pipeline = corvan::vm::NewObject<BindingsTests_TestPipeline>(uses.TestPipeline);
    auto* counts = PipelineCounts(uses.TestPipelineAsset);
    counts->s_Created += 1;
    // Remembers the newest pipeline so that a test can compare it with the one the engine ends up
    // using, while s_Created tells how many were made.
    counts->s_LastPipeline = pipeline;
    return &pipeline->object;
}

BindingsTests_TestPipelineAsset* BindingsTests_TestPipelineAsset_NewAsset(const VmMethodRecord*)
{
    return corvan::vm::NewObject<BindingsTests_TestPipelineAsset>(BindingsTests_TestPipelineAsset_NewAsset_Uses().TestPipelineAsset);
}

void BindingsTests_TestPipelineAsset_Reset(const VmMethodRecord*)
{
    // The cleanup comes first because discards counted while it runs are then wiped by the
    // assignment below. In the other order one such discard would leave the next test starting at
    // 1.
    VelmoEngine_Experimental_Rendering_RenderPipelineManager_CleanupRenderPipeline(nullptr);
    *PipelineCounts(BindingsTests_TestPipelineAsset_Reset_Uses().TestPipelineAsset) = BindingsTests_TestPipelineAsset_StaticFields{};
}

void BindingsTests_EventListeners_Count(int32_t value, const VmMethodRecord*)
{
    // Adds the value instead of one, so raising with 2 and then 3 gives 5. Unlike the logging
    // listeners it builds no string, so a call costs no managed allocation here.
    ListenerStatics(BindingsTests_EventListeners_Count_Uses().EventListeners)->s_Count += value;
}

VelmoEngine_EventCallback_1_Int32* BindingsTests_EventListeners_CountCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_CountCallback_Uses();
    return NewCallback<VelmoEngine_EventCallback_1_Int32>(uses.VelmoEngine_EventCallback_1_Int32, nullptr, uses.EventListeners_Count);
}

// Receives the state of each posted call; while it is null, Record ignores the call. It is a plain
// global that nothing here resets, so a test that sets it also has to clear it.
void (*g_PostedWorkRecorder)(CorvanObject* state) = nullptr;

System_Threading_SendOrPostCallback* BindingsTests_PostedWork_MakeCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PostedWork_MakeCallback_Uses();
    auto* callback = corvan::vm::NewObject<System_Threading_SendOrPostCallback>(uses.SendOrPostCallback);
    // The delegate has no target because Record is static; what a test wants to recognise travels
    // in the state argument instead.
    System_Threading_SendOrPostCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.PostedWork_Record), nullptr);
    return callback;
}

void BindingsTests_PostedWork_Record(CorvanObject* state, const VmMethodRecord*)
{
    if (g_PostedWorkRecorder != nullptr)
        g_PostedWorkRecorder(state);
}

// Font.anyFontTextureRebuilt += FontListeners.Any; font.textureRebuiltCallback = throwing ? Throw : Own;
void BindingsTests_FontListeners_Subscribe(VelmoEngine_Font* font, bool throwing, const VmMethodRecord*)
{
    const auto uses = BindingsTests_FontListeners_Subscribe_Uses();
    auto* any = corvan::vm::NewObject<System_Action_1_VelmoEngine_Font>(uses.System_Action_1_VelmoEngine_Font);
    // The constructor of Action<object> serves here because both delegate types take a reference.
    // Only the C++ pointer is cast; the object was allocated with the class record of Action<Font>
    // and keeps that type.
    System_Action_1_Object_ctor(reinterpret_cast<System_Action_1_Object*>(any), nullptr, reinterpret_cast<intptr_t>(uses.FontListeners_Any), nullptr);
    VelmoEngine_Font_add_anyFontTextureRebuilt(any, nullptr);
    auto* own = corvan::vm::NewObject<VelmoEngine_Font_TextureRebuiltCallback>(uses.TextureRebuiltCallback);
    VelmoEngine_Font_TextureRebuiltCallback_ctor(own, nullptr, reinterpret_cast<intptr_t>(throwing ? uses.FontListeners_Throw : uses.FontListeners_Own),
                                                 nullptr);
    // This field is overwritten, while the event above is added to. Subscribing the same font
    // twice therefore runs Any twice per rebuild but the font's own callback once.
    font->textureRebuiltCallback = own;
}

void BindingsTests_FontListeners_Any(VelmoEngine_Font* font, const VmMethodRecord*)
{
    const auto uses = BindingsTests_FontListeners_Any_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_FontListeners_StaticFields>(uses.FontListeners);
    // Digits record the order as in RenderListeners: Any and then Own gives 12, the reverse gives
    // 21.
    statics->s_Order = statics->s_Order * 10 + 1;
    statics->s_LastFont = font;
}

void BindingsTests_FontListeners_Own(const VmMethodRecord*)
{
    const auto uses = BindingsTests_FontListeners_Own_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_FontListeners_StaticFields>(uses.FontListeners);
    statics->s_Order = statics->s_Order * 10 + 2;
}

void BindingsTests_FontListeners_Throw(const VmMethodRecord*)
{
    // Adds no digit, so after a rebuild with the throwing callback the order holds only what Any
    // wrote.
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "no glyphs"));
}

int32_t BindingsTests_FontListeners_Order(const VmMethodRecord*)
{
    const auto uses = BindingsTests_FontListeners_Order_Uses();
    // Reading leaves the order in place, unlike RenderListeners' Take; Reset is what clears it.
    return corvan::vm::StaticFieldsOf<BindingsTests_FontListeners_StaticFields>(uses.FontListeners)->s_Order;
}

VelmoEngine_Font* BindingsTests_FontListeners_LastFont(const VmMethodRecord*)
{
    const auto uses = BindingsTests_FontListeners_LastFont_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_FontListeners_StaticFields>(uses.FontListeners)->s_LastFont;
}

void BindingsTests_FontListeners_Reset(const VmMethodRecord*)
{
    const auto uses = BindingsTests_FontListeners_Reset_Uses();
    // Clears only the static event. A callback stored in a font's own field stays with that font,
    // so a font that is used again still calls it.
    corvan::vm::StaticFieldsOf<VelmoEngine_Font_StaticFields>(uses.Font)->anyFontTextureRebuilt = nullptr;
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_FontListeners_StaticFields>(uses.FontListeners);
    statics->s_Order = 0;
    statics->s_LastFont = nullptr;
}

// --- Stored-listener targets ---------------------------------------------------------------------------------------

namespace
{
// A template because each body has a list of uses of its own type; any list with an EventListeners
// member fits. The stored-listener targets thus write to the same log as the event listeners, and
// one Take reads both.
template<class Uses>
void Log(const Uses& uses, const std::string& text)
{
    Append(uses.EventListeners, text);
}

std::string Number(float value)
{
    // to_string writes six decimals, so the trailing zeros go first and then a point left bare:
    // 2.5 becomes 2.500000 and then 2.5, while 10 becomes 10.000000, then 10. with its point, then
    // 10. The point stops the erasure, so zeros of the whole part are kept.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}
} // namespace

void BindingsTests_ListenerTargetBase_FromBase(BindingsTests_ListenerTargetBase*, const VmMethodRecord*)
{
    Log(BindingsTests_ListenerTargetBase_FromBase_Uses(), "base");
}

void BindingsTests_ListenerTarget_Plain(BindingsTests_ListenerTarget*, const VmMethodRecord*)
{
    Log(BindingsTests_ListenerTarget_Plain_Uses(), "n");
}

void BindingsTests_ListenerTarget_OnlyWithOne(BindingsTests_ListenerTarget*, int32_t value, const VmMethodRecord*)
{
    // The prefix names the listener and the rest its argument, so the log tells apart methods that
    // take the same type: 7 is logged as 1:7 here and as i7 by TakeInt.
    Log(BindingsTests_ListenerTarget_OnlyWithOne_Uses(), "1:" + std::to_string(value));
}

void BindingsTests_ListenerTarget_TakeInt(BindingsTests_ListenerTarget*, int32_t value, const VmMethodRecord*)
{
    Log(BindingsTests_ListenerTarget_TakeInt_Uses(), "i" + std::to_string(value));
}

void BindingsTests_ListenerTarget_TakeFloat(BindingsTests_ListenerTarget*, float value, const VmMethodRecord*)
{
    Log(BindingsTests_ListenerTarget_TakeFloat_Uses(), "f" + Number(value));
}

void BindingsTests_ListenerTarget_TakeString(BindingsTests_ListenerTarget*, ManagedStringHeader* value, const VmMethodRecord*)
{
    // Null is spelled out, which keeps it apart from an empty string, logged as a bare s.
    Log(BindingsTests_ListenerTarget_TakeString_Uses(), "s" + (value != nullptr ? corvan::vm::StringToUtf8(value) : std::string("<null>")));
}

void BindingsTests_ListenerTarget_TakeBool(BindingsTests_ListenerTarget*, bool value, const VmMethodRecord*)
{
    Log(BindingsTests_ListenerTarget_TakeBool_Uses(), value ? "btrue" : "bfalse");
}

void BindingsTests_ListenerTarget_TakeNumber(BindingsTests_ListenerTarget*, CorvanObject*, const VmMethodRecord*)
{
    // The argument is left unread, so the mark proves only that the call got here and says nothing
    // about the object passed.
    Log(BindingsTests_ListenerTarget_TakeNumber_Uses(), "o");
}

void BindingsTests_ListenerTarget_TakeGameObject(BindingsTests_ListenerTarget*, VelmoEngine_GameObject* value, const VmMethodRecord*)
{
    // Tests the reference itself and not the engine's equality as IsNull does, so any wrapper that
    // arrives is logged as g.
    Log(BindingsTests_ListenerTarget_TakeGameObject_Uses(), value != nullptr ? "g" : "g-null");
}

void BindingsTests_ListenerTarget_TakeVector(BindingsTests_ListenerTarget*, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    // Keeps fractions, unlike OnVector: (1, 2.5, 0) is logged as v1,2.5,0.
    Log(BindingsTests_ListenerTarget_TakeVector_Uses(), "v" + Number(value.x) + "," + Number(value.y) + "," + Number(value.z));
}

void BindingsTests_ListenerTarget_Raise(BindingsTests_ListenerTarget*, const VmMethodRecord*)
{
    // As with Thrower, nothing is logged; the different message tells a test which of the two
    // listeners failed.
    const auto uses = BindingsTests_ListenerTarget_Raise_Uses();
    auto* exception = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
    System_InvalidOperationException_ctor_Message(exception, uses.Str_stored_listener_failed, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

void BindingsTests_ListenerTarget_StaticPlain(const VmMethodRecord*)
{
    Log(BindingsTests_ListenerTarget_StaticPlain_Uses(), "static");
}

int32_t BindingsTests_ListenerTarget_Counted(BindingsTests_ListenerTarget*, int32_t value, const VmMethodRecord*)
{
    // The value is not logged but returned, so a caller that drops the result leaves only the word
    // in the log.
    Log(BindingsTests_ListenerTarget_Counted_Uses(), "counted");
    return value;
}

namespace
{
// An argument as the several-argument listeners write it.
std::string Written(CorvanObject* value)
{
    // Null is handled first because the class is read through the pointer below.
    if (value == nullptr)
        return "null";
    // Comparing class pointers is enough, since String is sealed and has no subclasses. Other
    // objects are written by class name alone, so a boxed 5 and a boxed 6 both become Int32.
    if (value->klass == corvan::vm::CoreClasses().string_class)
        return corvan::vm::StringToUtf8(reinterpret_cast<ManagedStringHeader*>(value));
    return value->klass->name;
}
} // namespace

void BindingsTests_ListenerTarget_TakePair(BindingsTests_ListenerTarget*, CorvanObject* a, CorvanObject* b, const VmMethodRecord*)
{
    // The string ab with a null beside it is logged as pab,null. A comma within a string is not
    // escaped, so test strings should do without one.
    Log(BindingsTests_ListenerTarget_TakePair_Uses(), "p" + Written(a) + "," + Written(b));
}

void BindingsTests_ListenerTarget_TakeObjectInt(BindingsTests_ListenerTarget*, CorvanObject* a, int32_t n, const VmMethodRecord*)
{
    // The number arrives unboxed and is written by value, where a boxed one would show only its
    // class name: the string a with 5 gives oia,5.
    Log(BindingsTests_ListenerTarget_TakeObjectInt_Uses(), "oi" + Written(a) + "," + std::to_string(n));
}

void BindingsTests_ListenerTarget_TakeThree(BindingsTests_ListenerTarget*, CorvanObject* a, CorvanObject* b, CorvanObject* c, const VmMethodRecord*)
{
    // The first letter also tells the number of arguments: p marks two objects, t three and q
    // four.
    Log(BindingsTests_ListenerTarget_TakeThree_Uses(), "t" + Written(a) + "," + Written(b) + "," + Written(c));
}

void BindingsTests_ListenerTarget_TakeFour(BindingsTests_ListenerTarget*, CorvanObject* a, CorvanObject* b, CorvanObject* c, CorvanObject* d,
                                           const VmMethodRecord*)
{
    Log(BindingsTests_ListenerTarget_TakeFour_Uses(), "q" + Written(a) + "," + Written(b) + "," + Written(c) + "," + Written(d));
}

void BindingsTests_EventListeners_OnObjectInt(CorvanObject* a, int32_t n, const VmMethodRecord*)
{
    // The mark r differs from TakeObjectInt's oi, so the log shows which of the two was called
    // although both take an object and an int.
    Append(BindingsTests_EventListeners_OnObjectInt_Uses().EventListeners, "r" + Written(a) + "," + std::to_string(n));
}

VelmoEngine_EventCallback_2_Object_Int32* BindingsTests_EventListeners_ObjectIntCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_ObjectIntCallback_Uses();
    return NewCallback<VelmoEngine_EventCallback_2_Object_Int32>(uses.VelmoEngine_EventCallback_2_Object_Int32, nullptr, uses.EventListeners_OnObjectInt);
}

// new EventCall<object, int>(ObjectIntCallback())
VelmoEngine_Events_EventCall_2_Object_Int32* BindingsTests_EventListeners_NewObjectIntCall(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_NewObjectIntCall_Uses();
    auto* call = corvan::vm::NewObject<VelmoEngine_Events_EventCall_2_Object_Int32>(uses.VelmoEngine_Events_EventCall_2_Object_Int32);
    // The call wraps a callback made on the spot, and the constructor gets the instance's own
    // method record, as for the one-argument calls.
    VelmoEngine_Events_EventCall_2_Object_Int32_ctor(call, BindingsTests_EventListeners_ObjectIntCallback(nullptr),
                                                     uses.VelmoEngine_Events_EventCall_2_Object_Int32_ctor);
    return call;
}

void BindingsTests_EventListeners_Note(ManagedStringHeader* text, const VmMethodRecord*)
{
    // A null text adds nothing, though the log string is still rebuilt.
    Append(BindingsTests_EventListeners_Note_Uses().EventListeners, text != nullptr ? corvan::vm::StringToUtf8(text) : std::string());
}

void BindingsTests_ListenerTarget_Records(const VmMethodRecord*)
{
    BindingsTests_ListenerTarget_Records_Uses();
}

template<typename TView>
void BindingsTests_ClickMediatorBase_1_ctor(BindingsTests_ClickMediatorBase_1<TView>* receiver, const VmMethodRecord*)
{
    // Chains to the base constructor, which is not generic and so takes no record. The cast relies
    // on the base's fields lying at the start of the receiver.
    VelmoEngine_ZiviDozavadod_ctor(reinterpret_cast<VelmoEngine_ZiviDozavadod*>(receiver), nullptr);
}

// Reads TView from its instance's context: only a call with that instance's record gets here with it.
template<typename TView>
void BindingsTests_ClickMediatorBase_1_HandleClick(BindingsTests_ClickMediatorBase_1<TView>*, const VmMethodRecord* method)
{
    // Entry 0 of the class's generic context is the class standing for TView: with ListenerTarget
    // the log gets click:ListenerTarget. The class is reached through the method record, so a
    // caller must not pass null for it.
    VmClassRecord* view = corvan::vm::ClassContextEntry<VmClassRecord>(method, 0);
    BindingsTests_EventListeners_Note(corvan::vm::NewStringFromUtf8((std::string("click:") + view->name).c_str()), nullptr);
}

CORVAN_ENTRY_POINTS_BindingsTests_ClickMediatorBase_1

void BindingsTests_ClickMediator_ctor(BindingsTests_ClickMediator* receiver, const VmMethodRecord*)
{
    const auto uses = BindingsTests_ClickMediator_ctor_Uses();
    // The base is the closed instance ClickMediatorBase<ListenerTarget>, so its constructor is
    // called through that instance's method record, which brings the type argument along.
    corvan::vm::CallMethod<void>(uses.BindingsTests_ClickMediatorBase_1_BindingsTests_ListenerTarget_ctor, receiver);
}

CorvanObject* BindingsTests_ChannelLists_NewList(int32_t kind, const VmMethodRecord*)
{
    const auto uses = BindingsTests_ChannelLists_NewList_Uses();
    // The order gives kind its meaning: 0 is UIVertex, 1 Vector3, 2 Color32, 3 Vector2, 4 Vector4
    // and 5 Int32.
    VmClassRecord* const classes[] = {uses.System_Collections_Generic_List_1_VelmoEngine_UIVertex, uses.System_Collections_Generic_List_1_VelmoEngine_Vector3,
                                      uses.System_Collections_Generic_List_1_VelmoEngine_Color32, uses.System_Collections_Generic_List_1_VelmoEngine_Vector2,
                                      uses.System_Collections_Generic_List_1_VelmoEngine_Vector4, uses.System_Collections_Generic_List_1_Int32};
    // The bound has to follow the length of the table above. Other kinds, negative ones included,
    // give null. No constructor is called here, so the list's fields are as the allocation leaves
    // them.
    return kind >= 0 && kind < 6 ? corvan::vm::NewObject<CorvanObject>(classes[kind]) : nullptr;
}

// Script audio filters ------------------------------------------------------------------------------------------------

std::vector<AudioFilterCall>& AudioFilterProbe()
{
    // Created on first use and shared by all the filters. It is returned by reference, so a caller
    // can clear it as well as read it; otherwise calls pile up from one test to the next.
    static std::vector<AudioFilterCall> s_Calls;
    return s_Calls;
}

namespace
{
// The engine object's id lies behind the wrapper's first field.
int32_t FilterInstanceID(const void* receiver)
{
    // The pointer at byte 16 of the wrapper leads to the native object, whose id is the int32 at
    // byte 8. Both offsets are fixed here, so a change to either layout has to be repeated in
    // these lines.
    const void* native = *reinterpret_cast<void* const*>(static_cast<const uint8_t*>(receiver) + 16);
    // A wrapper without a native object is noted with id 0 instead of being read through.
    return native != nullptr ? *reinterpret_cast<const int32_t*>(static_cast<const uint8_t*>(native) + 8) : 0;
}

void NoteFilterCall(const void* receiver, ManagedArrayHeader* data, int32_t channels)
{
    // The sample count is the whole array's length and is not divided by the channels: 2048 floats
    // with 2 channels are noted as 2048 and 2.
    AudioFilterProbe().push_back({FilterInstanceID(receiver), static_cast<int32_t>(corvan::vm::ArrayLength(data)), channels});
}
} // namespace

// for (int i = 0; i < data.Length; i++) data[i] *= 0.5f;
void BindingsTests_HalvingFilter_OnAudioFilterRead(BindingsTests_HalvingFilter* self, ManagedArrayHeader* data, int32_t channels,
                                                   const VmMethodRecord*)
{
    NoteFilterCall(self, data, channels);
    // Works in place, so the caller finds the result in the array it passed; an empty array is
    // noted and left alone.
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(data); ++i)
        corvan::vm::ArrayElementAt<float>(data, i) *= 0.5f;
}

// for (int i = 0; i < data.Length; i++) data[i] += 0.125f;
void BindingsTests_OffsetFilter_OnAudioFilterRead(BindingsTests_OffsetFilter* self, ManagedArrayHeader* data, int32_t channels,
                                                  const VmMethodRecord*)
{
    NoteFilterCall(self, data, channels);
    // Adding here and scaling in HalvingFilter do not commute, so the output reveals the order of
    // the filters: 1.0 halved and then offset is 0.625, offset and then halved 0.5625. Both
    // constants are exact in binary floating point.
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(data); ++i)
        corvan::vm::ArrayElementAt<float>(data, i) += 0.125f;
}

// System.Array.Clear(data, 0, data.Length); throw new InvalidOperationException("filter failed");
void BindingsTests_RaisingFilter_OnAudioFilterRead(BindingsTests_RaisingFilter* self, ManagedArrayHeader* data, int32_t channels,
                                                   const VmMethodRecord*)
{
    // Noted first because this method ends in a raise; the failed call still appears in the probe.
    NoteFilterCall(self, data, channels);
    // The buffer is zeroed before the raise, so the changes made by a failing filter are already
    // in the array when the exception leaves. A test can thus tell whether the caller uses that
    // array or drops it.
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(data); ++i)
        corvan::vm::ArrayElementAt<float>(data, i) = 0.0f;
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "filter failed"));
}

void BindingsTests_EventListeners_OnPair(CorvanObject*, CorvanObject*, const VmMethodRecord*)
{
    // Both arguments are ignored; the word shows only that the pair callback was dispatched.
    Append(BindingsTests_EventListeners_OnPair_Uses().EventListeners, "pair");
}

void BindingsTests_EventListeners_OnIndexedPointer(int32_t index, intptr_t data, const VmMethodRecord*)
{
    // The pointer is written as a decimal number and never followed, so a test can pass any
    // integer: index 2 with 16 is logged as i2:16.
    Append(BindingsTests_EventListeners_OnIndexedPointer_Uses().EventListeners, "i" + std::to_string(index) + ":" + std::to_string(data));
}

// Sets each of the engine dispatcher's three fields to a delegate over this class's listeners.
void BindingsTests_EventListeners_DispatchCallbacks(const VmMethodRecord*)
{
    const auto uses = BindingsTests_EventListeners_DispatchCallbacks_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngineInternal_NativeCallbackDispatch_StaticFields>(uses.NativeCallbackDispatch);
    // Each delegate goes straight into the engine class's static field and replaces what was
    // there. The field's delegate type and the listener's parameters must match, since NewCallback
    // checks neither.
    statics->s_PairCallback = NewCallback<VelmoEngineInternal_PairCallback>(uses.PairCallback, nullptr, uses.EventListeners_OnPair);
    statics->s_IndexedPointerCallback =
        NewCallback<VelmoEngineInternal_IndexedPointerCallback>(uses.IndexedPointerCallback, nullptr, uses.EventListeners_OnIndexedPointer);
    // Reuses OnObject, so a single dispatch is logged as o or null.
    statics->s_SingleCallback = NewCallback<VelmoEngineInternal_SingleCallback>(uses.SingleCallback, nullptr, uses.EventListeners_OnObject);
}

void BindingsTests_EventListeners_SmallClassRecords(const VmMethodRecord*)
{
    // As with the other Records methods, the call is made to resolve the list and its result is
    // dropped.
    BindingsTests_EventListeners_SmallClassRecords_Uses();
}
