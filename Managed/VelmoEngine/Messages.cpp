// The shorter message overloads of Component: each passes what it leaves out (a null value, RequireReceiver) to the
// engine call taking the method name, the value and the options.
#include "VelmoEngine.gen.h"

// (name, value), (name) and (name, options) of one message, over its (name, value, options) internal call.
#define VELMO_MESSAGE_OVERLOADS(Message)                                                                                     \
    void VelmoEngine_Component_##Message##Value(VelmoEngine_Component* receiver, ManagedStringHeader* methodName,         \
                                                CorvanObject* value, const VmMethodRecord*)                               \
    {                                                                                                                      \
        VelmoEngine_Component_##Message(receiver, methodName, value, VelmoEngine_SendMessageOptions_RequireReceiver,      \
                                        nullptr);                                                                         \
    }                                                                                                                      \
    void VelmoEngine_Component_##Message##Name(VelmoEngine_Component* receiver, ManagedStringHeader* methodName,          \
                                               const VmMethodRecord*)                                                     \
    {                                                                                                                      \
        VelmoEngine_Component_##Message(receiver, methodName, nullptr, VelmoEngine_SendMessageOptions_RequireReceiver,    \
                                        nullptr);                                                                         \
    }                                                                                                                      \
    void VelmoEngine_Component_##Message##Options(VelmoEngine_Component* receiver, ManagedStringHeader* methodName,       \
                                                  VelmoEngine_SendMessageOptions options, const VmMethodRecord*)          \
    {                                                                                                                      \
        VelmoEngine_Component_##Message(receiver, methodName, nullptr, options, nullptr);                                  \
    }

// Each line here stamps out three functions, so the three lines give nine forwarders that differ
// only in which engine call they reach. For SendMessage they are SendMessageValue, SendMessageName
// and SendMessageOptions, all ending in VelmoEngine_Component_SendMessage. Only the Options form
// lets the caller choose the options, and only the Value form carries a value, so passing a null
// value to the Value form makes exactly the same call as the Name form. The receiver and the
// method name go through unchecked, and the trailing method record is dropped and replaced by
// null. A further message needs a five-parameter function of the same shape.
VELMO_MESSAGE_OVERLOADS(SendMessage)
VELMO_MESSAGE_OVERLOADS(BroadcastMessage)
VELMO_MESSAGE_OVERLOADS(SendMessageUpwards)

#undef VELMO_MESSAGE_OVERLOADS
