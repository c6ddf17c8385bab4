// Bodies of VelmoEngine.Analytics.AnalyticsTracker: the component that sends its tracked values as a custom event at
// the behaviour message its trigger names, or when a script asks.
#include "VelmoEngine.Analytics.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
using Tracker = VelmoEngine_Analytics_AnalyticsTracker;
using SharedDictionary = System_Collections_Generic_Dictionary_2_Object_Object;

// Gathers the values that a tracker's field list describes and passes them on as one custom event.
// The behaviour messages below go through SendAt, which lets a message on only when it equals the
// tracker's trigger; TriggerEvent then runs BuildParameters before SendEvent, and a script can
// call it directly whatever the trigger is. The two halves share eventParameters: BuildParameters
// refills it in place and SendEvent hands over what it holds, so SendEvent alone repeats the
// previous build's values. fieldListHash tells BuildParameters whether the list of names has
// changed since that build.
void SendAt(Tracker* receiver, VelmoEngine_Analytics_TrackerTrigger trigger)
{
    if (CodegenNullCheck(receiver)->trigger != trigger)
        return;
    VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(receiver, nullptr);
}
} // namespace

// eventParameters = new Dictionary<string, object>(); trackedFields = new TrackedFieldList(); base();
void VelmoEngine_Analytics_AnalyticsTracker_ctor(Tracker* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Analytics_AnalyticsTracker_ctor_Uses();
    // The dictionary runs on the shared object-keyed code, while the class given to NewObject is
    // the string-keyed one; the casts here and in BuildParameters change only the pointer's static
    // type.
    auto* parameters = NewObject<SharedDictionary>(uses.System_Collections_Generic_Dictionary_2_String_Object);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(parameters, nullptr);
    receiver->eventParameters = reinterpret_cast<System_Collections_Generic_Dictionary_2_String_Object*>(parameters);
    auto* fields = NewObject<VelmoEngine_Analytics_TrackedFieldList>(uses.TrackedFieldList);
    VelmoEngine_Analytics_TrackedFieldList_ctor(fields, nullptr);
    receiver->trackedFields = fields;
    // Zero stands for "not built yet". An empty list hashes to 17, so even then the first build
    // goes through Clear, which finds nothing to remove.
    receiver->fieldListHash = 0;
    // None equals none of the triggers the messages below pass to SendAt, so a new tracker stays
    // silent until a trigger is set or a script asks.
    receiver->trigger = VelmoEngine_Analytics_TrackerTrigger_None;
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

ManagedStringHeader* VelmoEngine_Analytics_AnalyticsTracker_get_eventName(Tracker* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->eventName;
}
void VelmoEngine_Analytics_AnalyticsTracker_set_eventName(Tracker* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->eventName = value;
}
VelmoEngine_Analytics_TrackedFieldList* VelmoEngine_Analytics_AnalyticsTracker_get_trackedFields(Tracker* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->trackedFields;
}
// The check covers the tracker, not the value: a null list is stored as it is and raises at the
// next BuildParameters.
void VelmoEngine_Analytics_AnalyticsTracker_set_trackedFields(Tracker* receiver, VelmoEngine_Analytics_TrackedFieldList* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->trackedFields = value;
}

void VelmoEngine_Analytics_AnalyticsTracker_Start(Tracker* receiver, const VmMethodRecord*)
{
    SendAt(receiver, VelmoEngine_Analytics_TrackerTrigger_Start);
}
void VelmoEngine_Analytics_AnalyticsTracker_OnEnable(Tracker* receiver, const VmMethodRecord*)
{
    SendAt(receiver, VelmoEngine_Analytics_TrackerTrigger_OnEnable);
}
void VelmoEngine_Analytics_AnalyticsTracker_OnDisable(Tracker* receiver, const VmMethodRecord*)
{
    SendAt(receiver, VelmoEngine_Analytics_TrackerTrigger_OnDisable);
}
// The pause flag is ignored, so a tracker with this trigger sends both when the application pauses
// and when it resumes.
void VelmoEngine_Analytics_AnalyticsTracker_OnApplicationPause(Tracker* receiver, bool, const VmMethodRecord*)
{
    SendAt(receiver, VelmoEngine_Analytics_TrackerTrigger_OnApplicationPause);
}
void VelmoEngine_Analytics_AnalyticsTracker_OnApplicationQuit(Tracker* receiver, const VmMethodRecord*)
{
    SendAt(receiver, VelmoEngine_Analytics_TrackerTrigger_OnApplicationQuit);
}
void VelmoEngine_Analytics_AnalyticsTracker_OnDestroy(Tracker* receiver, const VmMethodRecord*)
{
    SendAt(receiver, VelmoEngine_Analytics_TrackerTrigger_OnDestroy);
}

// BuildParameters(); Analytics.CustomEvent(eventName, eventParameters);
void VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(Tracker* receiver, const VmMethodRecord*)
{
    VelmoEngine_Analytics_AnalyticsTracker_BuildParameters(receiver, nullptr);
    VelmoEngine_Analytics_AnalyticsTracker_SendEvent(receiver, nullptr);
}

// Analytics.CustomEvent(eventName, eventParameters);   (the last build's values)
void VelmoEngine_Analytics_AnalyticsTracker_SendEvent(Tracker* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    VelmoEngine_Analytics_Analytics_CustomEvent(receiver->eventName, receiver->eventParameters, nullptr);
}

// var hash = trackedFields.GetHashCode(); if (hash != fieldListHash) eventParameters.Clear(); fieldListHash = hash;
// foreach (var field in trackedFields.fields) {
//     if (field.target == null && !field.useLiteral) continue;   (null or destroyed: the last value stays)
//     eventParameters[field.parameterName] = field.GetValue().ToString(); }
void VelmoEngine_Analytics_AnalyticsTracker_BuildParameters(Tracker* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    auto* parameters = reinterpret_cast<SharedDictionary*>(CodegenNullCheck(receiver->eventParameters));
    // Hashing visits the names in the list, so a null entry or a null name raises here, before the
    // dictionary is touched.
    const int32_t hash = System_Object_GetHashCode_Virtual(reinterpret_cast<System_Object*>(CodegenNullCheck(receiver->trackedFields)));
    // Clearing drops entries whose names have left the list. After a change, a field skipped below
    // has no entry until its target can be read again.
    if (hash != receiver->fieldListHash)
        System_Collections_Generic_Dictionary_2_Object_Object_Clear(parameters, nullptr);
    receiver->fieldListHash = hash;
    auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(CodegenNullCheck(receiver->trackedFields->fields));
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(list, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* field = reinterpret_cast<VelmoEngine_Analytics_TrackedField*>(CodegenNullCheck(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr)));
        // Managed code can still hold a reference to a destroyed object, whose cachedPtr is then
        // zero, so both tests are needed to recognise a live target.
        const bool targetAlive = field->target != nullptr && field->target->cachedPtr != 0;
        if (!targetAlive && !field->useLiteral)
            continue;
        // ToString needs an object, so a value that reads as null raises and ends the build, with
        // the entries before it already written.
        CorvanObject* value = CodegenNullCheck(VelmoEngine_Analytics_TrackedField_GetValue(field, nullptr));
        ManagedStringHeader* text = System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(value));
        // Setting replaces an entry that exists, so of two fields with the same name the later one
        // in the list wins.
        System_Collections_Generic_Dictionary_2_Object_Object_set_Item(parameters, &CodegenNullCheck(field->parameterName)->object, &text->object, nullptr);
    }
}
