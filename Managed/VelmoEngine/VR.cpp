// Bodies of VelmoEngine.VR's tracking record and InputTracking.
#include <cstring>

#include "VelmoEngine.gen.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"

// m_NodeType = nodeType;
void VelmoEngine_VR_TrackingNodeState_SetNodeType(VelmoEngine_VR_TrackingNodeState* self, int32_t nodeType, const VmMethodRecord*)
{
    self->m_NodeType = nodeType;
}

// m_Tracked = tracked;
void VelmoEngine_VR_TrackingNodeState_SetTracked(VelmoEngine_VR_TrackingNodeState* self, int32_t tracked, const VmMethodRecord*)
{
    // The integer is stored as it comes, without reducing it to 0 or 1; get_tracked makes that
    // reduction on reading.
    self->m_Tracked = tracked;
}

// m_UniqueId = uniqueId;
void VelmoEngine_VR_TrackingNodeState_SetUniqueId(VelmoEngine_VR_TrackingNodeState* self, uint64_t uniqueId, const VmMethodRecord*)
{
    self->m_UniqueId = uniqueId;
}

// return m_NodeType;
int32_t VelmoEngine_VR_TrackingNodeState_get_nodeType(VelmoEngine_VR_TrackingNodeState* self, const VmMethodRecord*)
{
    return self->m_NodeType;
}

// return m_Tracked != 0;
bool VelmoEngine_VR_TrackingNodeState_get_tracked(VelmoEngine_VR_TrackingNodeState* self, const VmMethodRecord*)
{
    // Any nonzero value counts as tracked, so 1, 2 and -1 all read back as true.
    return self->m_Tracked != 0;
}

// return m_UniqueId;
uint64_t VelmoEngine_VR_TrackingNodeState_get_uniqueId(VelmoEngine_VR_TrackingNodeState* self, const VmMethodRecord*)
{
    return self->m_UniqueId;
}

// s_TrackingEvent0 = s_TrackingEvent1 = s_TrackingEvent2 = s_TrackingEvent3 = null;
void VelmoEngine_VR_InputTracking_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_VR_InputTracking_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_VR_InputTracking_StaticFields*>(uses.InputTracking->static_data);
    statics->s_TrackingEvent0 = nullptr;
    statics->s_TrackingEvent1 = nullptr;
    statics->s_TrackingEvent2 = nullptr;
    statics->s_TrackingEvent3 = nullptr;
}

// var state = new TrackingNodeState(); state.SetNodeType(nodeType); state.SetUniqueId(uniqueId); state.SetTracked(tracked);
// TrackingStateEventHandler handler;
// switch (eventType) { case 0: handler = s_TrackingEvent2; ... case 3: handler = s_TrackingEvent1;
//     default: throw new ArgumentException("Unknown tracking event type: " + eventType); }
// if (handler != null) handler(state);
void VelmoEngine_VR_InputTracking_InvokeTrackingEvent(int32_t eventType, int32_t nodeType, uint64_t uniqueId, int32_t tracked,
                                                      const VmMethodRecord*)
{
    const auto uses = VelmoEngine_VR_InputTracking_InvokeTrackingEvent_Uses();
    VelmoEngine_VR_TrackingNodeState state;
    // Clears the whole record first, so a field or padding byte that the three setters do not
    // write reaches the handler as zero and not as leftover stack contents.
    std::memset(&state, 0, sizeof(state));
    VelmoEngine_VR_TrackingNodeState_SetNodeType(&state, nodeType, nullptr);
    VelmoEngine_VR_TrackingNodeState_SetUniqueId(&state, uniqueId, nullptr);
    VelmoEngine_VR_TrackingNodeState_SetTracked(&state, tracked, nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_VR_InputTracking_StaticFields>(uses.InputTracking);
    // Holds the chosen delegate in a local, so the null test and the call at the end work on one
    // reading of the field. Null also stands for an event nobody has subscribed to.
    VelmoEngine_VR_InputTracking_TrackingStateEventHandler* handler = nullptr;
    switch (eventType)
    {
        // The event numbers do not match the field numbers: each is paired with the field two
        // places away, 0 with 2, 1 with 3, 2 with 0 and 3 with 1. An eventType of 1 therefore
        // calls s_TrackingEvent3. Lining the digits up would send notifications to the wrong
        // subscribers.
        case 0: handler = statics->s_TrackingEvent2; break;
        case 1: handler = statics->s_TrackingEvent3; break;
        case 2: handler = statics->s_TrackingEvent0; break;
        case 3: handler = statics->s_TrackingEvent1; break;
        default:
        {
            // The concatenation takes two objects, so the number has to be boxed before it can be
            // appended. An eventType of 4 or -1 ends up here, and the number closes the message.
            CorvanObject* boxed = corvan::vm::BoxValue(uses.System_Int32, &eventType);
            ManagedStringHeader* message =
                System_String_Concat_Object_Object(&uses.Str_Unknown_tracking_event_t->object, boxed, nullptr);
            auto* error = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
            System_ArgumentException_ctor_Message(error, message, nullptr);
            corvan::vm::CodegenRaiseException(&error->object);
        }
    }
    // Without a subscriber the event is dropped silently, but an unknown eventType raises the
    // exception above whether or not anyone is listening.
    if (handler != nullptr)
        VelmoEngine_VR_InputTracking_TrackingStateEventHandler_Invoke(handler, state, nullptr);
}
