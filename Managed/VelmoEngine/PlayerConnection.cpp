// Bodies of the editor-player connection singleton: one object while its engine side lives, a new one after it was
// destroyed (the static field then compares equal to null).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
using Connection = VelmoEngine_Networking_PlayerConnection_PlayerConnection;
// Hidden, not saved and not unloaded with the scenes.
constexpr int32_t kSingletonHideFlags = 61;

// Allocation and construction are separate steps, and the constructor has to run before the event
// is handed out. The caller supplies the class record, so this helper needs no lookup of its own.
VelmoEngine_Networking_PlayerConnection_ConnectionChangeEvent* NewConnectionChangeEvent(VmClassRecord* klass)
{
    auto* event = NewObject<VelmoEngine_Networking_PlayerConnection_ConnectionChangeEvent>(klass);
    VelmoEngine_Networking_PlayerConnection_ConnectionChangeEvent_ctor(event, nullptr);
    return event;
}
} // namespace

void VelmoEngine_Networking_PlayerConnection_PlayerConnectionEvents_ctor(VelmoEngine_Networking_PlayerConnection_PlayerConnectionEvents* receiver,
                                                                        const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_PlayerConnection_PlayerConnectionEvents_ctor_Uses();
    // The null check sits on the first use of the receiver, so the field writes further down need
    // none.
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    auto* subscribers = NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_Object);
    System_Collections_Generic_List_1_Object_ctor_0(subscribers, nullptr);
    // The list is constructed before it is stored, so the field does not show a half-built list.
    receiver->messageTypeSubscribers = subscribers;
    // Connecting and disconnecting get separate event objects, so a listener added to one does not
    // hear the other.
    receiver->connectionEvent = NewConnectionChangeEvent(uses.ConnectionChangeEvent);
    receiver->disconnectionEvent = NewConnectionChangeEvent(uses.ConnectionChangeEvent);
}

void VelmoEngine_Networking_PlayerConnection_ConnectionChangeEvent_ctor(VelmoEngine_Networking_PlayerConnection_ConnectionChangeEvent* receiver,
                                                                       const VmMethodRecord*)
{
    // The event adds no setup of its own; it is treated as its integer event base. The base
    // constructor gets its method record here, where the plain constructors in this file are
    // passed nullptr.
    const auto uses = VelmoEngine_Networking_PlayerConnection_ConnectionChangeEvent_ctor_Uses();
    VelmoEngine_Events_VelmoEvent_1_Int32_ctor(reinterpret_cast<VelmoEngine_Events_VelmoEvent_1_Int32*>(CodegenNullCheck(receiver)),
                                               uses.VelmoEngine_Events_VelmoEvent_1_Int32_ctor);
}

// The engine's side tells of a player that connected: it joins the list, then the connection event's listeners hear it.
void VelmoEngine_Networking_PlayerConnection_PlayerConnection_ConnectedCallbackInternal(int32_t playerId, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_PlayerConnection_PlayerConnection_ConnectedCallbackInternal_Uses();
    // GetInstance creates the singleton when there is none, so a callback can arrive before any
    // managed code has asked for the connection.
    Connection* instance = CodegenNullCheck(VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr));
    // The list is updated before the event fires, so a listener that looks up the new player there
    // finds it. An exception from a listener also comes too late to keep the player off the list.
    System_Collections_Generic_List_1_Int32_Add(CodegenNullCheck(instance->m_connectedPlayers), playerId, nullptr);
    VelmoEngine_Events_VelmoEvent_1_Int32_Invoke(
        reinterpret_cast<VelmoEngine_Events_VelmoEvent_1_Int32*>(CodegenNullCheck(CodegenNullCheck(instance->m_PlayerEditorConnectionEvents)->connectionEvent)),
        playerId, uses.VelmoEngine_Events_VelmoEvent_1_Int32_Invoke);
}

// A player that went away leaves the list of connected players (so the list holds only connected ones), then the
// disconnection event's listeners hear it.
void VelmoEngine_Networking_PlayerConnection_PlayerConnection_DisconnectedCallback(int32_t playerId, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_PlayerConnection_PlayerConnection_DisconnectedCallback_Uses();
    Connection* instance = CodegenNullCheck(VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr));
    // Removal comes first so that listeners already see the list without this player. Its result
    // is ignored: for an id that is not in the list nothing is removed, yet the event still fires.
    System_Collections_Generic_List_1_Int32_Remove(CodegenNullCheck(instance->m_connectedPlayers), playerId, nullptr);
    VelmoEngine_Events_VelmoEvent_1_Int32_Invoke(
        reinterpret_cast<VelmoEngine_Events_VelmoEvent_1_Int32*>(CodegenNullCheck(CodegenNullCheck(instance->m_PlayerEditorConnectionEvents)->disconnectionEvent)),
        playerId, uses.VelmoEngine_Events_VelmoEvent_1_Int32_Invoke);
}

void VelmoEngine_Networking_PlayerConnection_PlayerConnection_ctor(Connection* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_PlayerConnection_PlayerConnection_ctor_Uses();
    // The check has to come before the allocations and the first field write, since the receiver
    // is not used again until then.
    CodegenNullCheck(receiver);
    auto* events = NewObject<VelmoEngine_Networking_PlayerConnection_PlayerConnectionEvents>(uses.PlayerConnectionEvents);
    VelmoEngine_Networking_PlayerConnection_PlayerConnectionEvents_ctor(events, nullptr);
    receiver->m_PlayerEditorConnectionEvents = events;
    auto* players = NewObject<System_Collections_Generic_List_1_Int32>(uses.System_Collections_Generic_List_1_Int32);
    System_Collections_Generic_List_1_Int32_ctor_0(players, nullptr);
    receiver->m_connectedPlayers = players;
    // The base constructor runs last, in the order C# gives to field initialisers, so both fields
    // are already set when base code runs.
    VelmoEngine_ScriptableObject_ctor(AsBase<VelmoEngine_ScriptableObject>(receiver), nullptr);
}

Connection* VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance_Uses();
    auto* statics = StaticFieldsOf<VelmoEngine_Networking_PlayerConnection_PlayerConnection_StaticFields>(uses.PlayerConnection);
    // The engine's equality is used instead of a pointer test, because a destroyed object leaves a
    // non-null pointer in the static field. A plain test against nullptr would go on returning
    // that dead object.
    if (VelmoEngine_Object_op_Equality(AsBase<VelmoEngine_Object>(statics->s_Instance), nullptr, nullptr))
        return VelmoEngine_Networking_PlayerConnection_PlayerConnection_CreateInstance(nullptr);
    return statics->s_Instance;
}

// This does not look for an existing instance: each call makes a new object and replaces the
// static one. GetInstance is the entry that keeps it to one live object.
Connection* VelmoEngine_Networking_PlayerConnection_PlayerConnection_CreateInstance(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_PlayerConnection_PlayerConnection_CreateInstance_Uses();
    auto* instance = reinterpret_cast<Connection*>(
        CallStaticMethod<CorvanObject*>(uses.ScriptableObject_CreateInstanceOfType_VelmoEngine_Networking_PlayerConnection_PlayerConnection));
    // The field is set before the flags, so code that asks for the instance from here on gets this
    // object and does not create a second one.
    StaticFieldsOf<VelmoEngine_Networking_PlayerConnection_PlayerConnection_StaticFields>(uses.PlayerConnection)->s_Instance = instance;
    VelmoEngine_Object_set_hideFlags(AsBase<VelmoEngine_Object>(instance), static_cast<VelmoEngine_HideFlags>(kSingletonHideFlags), nullptr);
    return instance;
}
