/*
 * Carries script calls on network views and bit streams to their native objects. The view
 * functions resolve the managed object to its component, raise a managed exception when an
 * argument is unusable, and otherwise forward to the component or the view inside it. The bit
 * stream functions take another route: they read a packer pointer out of the managed object on
 * each call, so they work only while that pointer is set. The table near the end ties the
 * functions to their managed names and takes effect when the registrar is run.
 */
#include "Runtime/Networking/Bindings/NetworkingBindings.h"
#include <cstring>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Networking/WriteRPCArguments.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The managed NetworkViewID's layout.
struct ManagedViewID
{
    // Script passes a pointer to its own struct, so the order and the three 32-bit sizes (12 bytes
    // together) must change on both sides at once.
    int32_t levelPrefix;
    int32_t id;
    int32_t type;
};

int32_t NetworkViewGetGroup(ScriptingObjectPtr self)
{
    return NativeOrRaise<NetworkViewComponent>(self).GetGroup();
}

void NetworkViewSetGroup(ScriptingObjectPtr self, int32_t value)
{
    NativeOrRaise<NetworkViewComponent>(self).SetGroup(value);
}

int32_t NetworkViewGetStateSynchronization(ScriptingObjectPtr self)
{
    return NativeOrRaise<NetworkViewComponent>(self).GetStateSynchronization();
}

void NetworkViewSetStateSynchronization(ScriptingObjectPtr self, int32_t value)
{
    // The range test relies on the enum's values being contiguous between these two ends. It runs
    // before the view is resolved, so a bad value is reported first.
    if (value < kStateSyncOff || value > kStateSyncUnreliable)
        RaiseArgumentException("%d is no NetworkStateSynchronization", value);
    NativeOrRaise<NetworkViewComponent>(self).SetStateSynchronization(value);
}

ScriptingObjectPtr NetworkViewGetObserved(ScriptingObjectPtr self)
{
    return ScriptingWrapperForObject(NativeOrRaise<NetworkViewComponent>(self).GetObservedComponent());
}

void NetworkViewSetObserved(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    NetworkViewComponent& view = NativeOrRaise<NetworkViewComponent>(self);
    // Unlike self, the value may be null: it is passed on as a null component instead of raising.
    view.SetObservedComponent(NativeOrNull<Velmo::Component>(value));
}

void NetworkViewGetViewID(ScriptingObjectPtr self, ManagedViewID* out)
{
    const NetworkViewID& id = NativeOrRaise<NetworkViewComponent>(self).GetViewID();
    // The scene flag travels as the managed type field, so an id set as (0, 5, 1) is read back as
    // (0, 5, 1).
    ValueOrRaise(out) = {static_cast<int32_t>(id.levelPrefix), static_cast<int32_t>(id.id), id.sceneFlag};
}

void NetworkViewSetViewID(ScriptingObjectPtr self, const ManagedViewID* value)
{
    NetworkViewComponent& view = NativeOrRaise<NetworkViewComponent>(self);
    const ManagedViewID& id = ValueOrRaise(value);
    // Ids that no compressed form holds could never be sent.
    if (id.levelPrefix < 0 || id.id < 0 || (id.type != 0 && id.type != 1))
        RaiseArgumentException("The view id (%d, %d, %d) is not a valid view id", id.levelPrefix, id.id, id.type);
    // The casts keep the values only because negatives were refused above; -1 would otherwise turn
    // into 4294967295.
    view.SetViewID({static_cast<uint32_t>(id.levelPrefix), static_cast<uint32_t>(id.id), id.type});
}

bool NetworkViewGetIsMine(ScriptingObjectPtr self)
{
    return NativeOrRaise<NetworkViewComponent>(self).GetView().IsOwnedHere();
}

// networkView.RPC(name, mode, args): the arguments written as an arriving call reads them, sent through the view's
// manager. A bad mode raises; an argument no RPC carries, or a view no running manager holds, is an error and sends
// nothing.
void NetworkViewRPC(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode, ScriptingArrayPtr args)
{
    NetworkViewComponent& component = NativeOrRaise<NetworkViewComponent>(self);
    if (name == nullptr)
        RaiseArgumentNullException("name");
    // The accepted modes have a gap: 3 and 4 raise just as -1 or 7 does.
    if (mode != 0 && mode != 1 && mode != 2 && mode != 5 && mode != 6)
        RaiseArgumentException("%d is no RPCMode", mode);
    const core::string method = ManagedStringRefToUtf8(name);
    NetworkView& view = component.GetView();
    // This is checked before any argument is written, and it logs against the component instead of
    // raising, so the calling script runs on.
    if (view.manager == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("Can't send RPC function since no connection was started.", component.GetInstanceID());
        return;
    }
    // The arguments collect in a local stream. If the third one can't be written, the first two
    // are dropped with the stream, and no partial call goes out.
    netkit::BitStream arguments;
    // A null array counts as a call without arguments.
    const int32_t count = args != nullptr ? ScriptingArrayLength(args) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        std::string problem;
        if (!WriteRPCArgument(arguments, *ScriptingArrayObjectAddress(args, static_cast<size_t>(i)), problem))
        {
            const core::string text = FormatString("Can't send RPC function '%s': argument %d is %s", method.c_str(), i,
                                                   problem.c_str());
            VELMO_LOG_ERROR_OBJECT(text.c_str(), component.GetInstanceID());
            return;
        }
    }
    view.manager->SendViewRPC(view, method.c_str(), mode, arguments);
}

// component.networkView: the view on the component's game object, or null.
ScriptingObjectPtr ComponentGetNetworkView(ScriptingObjectPtr self)
{
    // A component without a game object gives null, like an object that has no network view.
    GameObject* gameObject = NativeOrRaise<Velmo::Component>(self).GetGameObject();
    return ScriptingWrapperForObject(gameObject != nullptr ? gameObject->FindComponent<NetworkViewComponent>() : nullptr);
}

// The packer of the running OnSerializeNetworkView call; a stream kept past its call raises.
StatePacker& PackerOrRaise(ScriptingObjectPtr self)
{
    // This has to come first, because the field read below uses self as a raw address.
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The field is found by name. If the managed class or its m_Ptr field is renamed, the packer
    // stays null and all BitStream calls raise the exception below.
    ScriptingFieldPtr field = core.bitStream != nullptr ? ScriptingClassFieldByName(core.bitStream, "m_Ptr") : nullptr;
    StatePacker* packer = nullptr;
    // Copies the pointer straight out of the object's memory at the field's offset, so m_Ptr must
    // be a pointer-sized field of the managed class.
    if (field != nullptr)
        std::memcpy(&packer, reinterpret_cast<const char*>(self) + ScriptingFieldOffset(field), sizeof(packer));
    // A stream kept by script is caught here only if m_Ptr was set back to null when its call
    // ended.
    if (packer == nullptr)
        RaiseInvalidOperationException("A BitStream can only be used inside the OnSerializeNetworkView call it was given to");
    return *packer;
}

// The value is passed by reference because one call serves both directions: the packer's mode
// decides whether it is read from or written to.
void BitStreamSerializeBool(ScriptingObjectPtr self, bool* value)
{
    PackerOrRaise(self).Serialize(ValueOrRaise(value));
}

void BitStreamSerializeInt(ScriptingObjectPtr self, int32_t* value)
{
    PackerOrRaise(self).Serialize(ValueOrRaise(value));
}

void BitStreamSerializeFloat(ScriptingObjectPtr self, float* value, float maxDelta)
{
    PackerOrRaise(self).Serialize(ValueOrRaise(value), maxDelta);
}

bool BitStreamGetIsReading(ScriptingObjectPtr self)
{
    return PackerOrRaise(self).IsReading();
}

bool BitStreamGetIsWriting(ScriptingObjectPtr self)
{
    // Defined as the opposite of reading, so exactly one of the two properties is true during a
    // call, and both raise outside one.
    return !PackerOrRaise(self).IsReading();
}

void RegisterNetworkingInternalCalls()
{
    // The names must match the managed declarations exactly, and each function's parameters must
    // match its declaration. The suffixes b, i and f keep the three typed Serialize calls apart,
    // as the names carry no signature.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.NetworkView::get_group", corvan::vm::InternalCallOf<&NetworkViewGetGroup>()},
        {"VelmoEngine.NetworkView::set_group", corvan::vm::InternalCallOf<&NetworkViewSetGroup>()},
        {"VelmoEngine.NetworkView::get_stateSynchronization", corvan::vm::InternalCallOf<&NetworkViewGetStateSynchronization>()},
        {"VelmoEngine.NetworkView::set_stateSynchronization", corvan::vm::InternalCallOf<&NetworkViewSetStateSynchronization>()},
        {"VelmoEngine.NetworkView::get_observed", corvan::vm::InternalCallOf<&NetworkViewGetObserved>()},
        {"VelmoEngine.NetworkView::set_observed", corvan::vm::InternalCallOf<&NetworkViewSetObserved>()},
        {"VelmoEngine.NetworkView::INTERNAL_get_viewID", corvan::vm::InternalCallOf<&NetworkViewGetViewID>()},
        {"VelmoEngine.NetworkView::INTERNAL_set_viewID", corvan::vm::InternalCallOf<&NetworkViewSetViewID>()},
        {"VelmoEngine.NetworkView::get_isMine", corvan::vm::InternalCallOf<&NetworkViewGetIsMine>()},
        {"VelmoEngine.NetworkView::RPC", corvan::vm::InternalCallOf<&NetworkViewRPC>()},
        {"VelmoEngine.Component::get_networkView", corvan::vm::InternalCallOf<&ComponentGetNetworkView>()},
        {"VelmoEngine.BitStream::Serializeb", corvan::vm::InternalCallOf<&BitStreamSerializeBool>()},
        {"VelmoEngine.BitStream::Serializei", corvan::vm::InternalCallOf<&BitStreamSerializeInt>()},
        {"VelmoEngine.BitStream::Serializef", corvan::vm::InternalCallOf<&BitStreamSerializeFloat>()},
        {"VelmoEngine.BitStream::get_isReading", corvan::vm::InternalCallOf<&BitStreamGetIsReading>()},
        {"VelmoEngine.BitStream::get_isWriting", corvan::vm::InternalCallOf<&BitStreamGetIsWriting>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

bool InstallNetworkingBindings()
{
    return AddInternalCallRegistrar(&RegisterNetworkingInternalCalls);
}
