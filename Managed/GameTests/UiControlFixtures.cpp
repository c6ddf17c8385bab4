// Bodies of the control tests' listener: "<label> clicked", "<label> true|false" in the scene trace.
#include "GameTests.gen.h"
#include "Managed/GameTests/SceneTrace.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstdio>

using Listener = GameTests_Scenes_UiControlListener;

namespace
{
// Every handler that leaves a trace goes through here. The line is pushed first and the optional
// selectable is switched off second, so anything traced as a result of the switch-off comes after
// the event that caused it. With label "ok" and what "clicked" the trace gains "ok clicked".
void Note(Listener* listener, const std::string& what)
{
    SceneTrace().push_back(corvan::vm::StringToUtf8(listener->label) + " " + what);
    // The field is not cleared after use, so each later event on this listener makes the same call
    // again.
    if (listener->disable != nullptr)
        VelmoEngine_UI_Selectable_SetInteractable(listener->disable, false, nullptr);
}

// Called last by Clicked and Toggled, the only handlers that honour raise; the others ignore the
// flag. The error class comes in as a parameter because each handler takes it from its own usage
// record.
void RaiseIfAsked(Listener* listener, VmClassRecord* errorClass)
{
    if (!listener->raise)
        return;
    auto* error = corvan::vm::NewObject<System_InvalidOperationException>(errorClass);
    // The constructor runs on the new object before it is raised, so whoever catches it finds the
    // message "listener raised".
    System_InvalidOperationException_ctor_Message(error, corvan::vm::NewStringFromUtf8("listener raised"), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

// Assigns only the label; disable and raise stay as NewObject leaves them. Most of the ListenTo
// methods return the listener, which lets the caller set those two fields after subscribing.
Listener* NewListener(VmClassRecord* listenerClass, ManagedStringHeader* label)
{
    auto* listener = corvan::vm::NewObject<Listener>(listenerClass);
    listener->label = label;
    return listener;
}
} // namespace

void GameTests_Scenes_UiControlListener_Clicked(Listener* receiver, const VmMethodRecord*)
{
    // The note must come before the raise: the trace then shows that the click arrived even when
    // the handler ends in an exception.
    Note(receiver, "clicked");
    RaiseIfAsked(receiver, GameTests_Scenes_UiControlListener_Clicked_Uses().InvalidOperationException);
}

void GameTests_Scenes_UiControlListener_Toggled(Listener* receiver, bool value, const VmMethodRecord*)
{
    // The value is written as a word, so a toggle labelled "mute" that is switched on traces "mute
    // true".
    Note(receiver, value ? "true" : "false");
    RaiseIfAsked(receiver, GameTests_Scenes_UiControlListener_Toggled_Uses().InvalidOperationException);
}

// Creates a listener, wraps it and Clicked in a callback and subscribes that to the button's click
// event. Each call makes a new listener, so listening twice to one button gives two trace lines
// per click.
Listener* GameTests_Scenes_UiControlListener_ListenToClick(VelmoEngine_UI_Button* button, ManagedStringHeader* label, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiControlListener_ListenToClick_Uses();
    Listener* listener = NewListener(uses.UiControlListener, label);
    auto* callback = corvan::vm::NewObject<VelmoEngine_EventCallback>(uses.EventCallback);
    // The callback is bound to a target object and a method, the latter passed as an integer of
    // pointer size. The target is what arrives in Clicked as receiver, and so decides which label
    // is traced.
    VelmoEngine_EventCallback_ctor(callback, &listener->object, reinterpret_cast<intptr_t>(uses.UiControlListener_Clicked), nullptr);
    // Subscribe takes the base event type, while the getter returns the button's own event type,
    // hence AsBase.
    VelmoEngine_Events_VelmoEvent_Subscribe(corvan::vm::AsBase<VelmoEngine_Events_VelmoEvent>(VelmoEngine_UI_Button_get_onClick(button, nullptr)), callback, nullptr);
    return listener;
}

// Same steps as ListenToClick, but the callback and event are generic over bool. Their class,
// constructor and Subscribe are therefore taken from the usage record and called through
// CallMethod instead of by name.
Listener* GameTests_Scenes_UiControlListener_ListenToToggle(VelmoEngine_UI_Toggle* toggle, ManagedStringHeader* label, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiControlListener_ListenToToggle_Uses();
    Listener* listener = NewListener(uses.UiControlListener, label);
    // This only allocates; the constructor call that follows has to bind target and method before
    // the callback is handed to Subscribe.
    CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_Boolean);
    // The bound method's parameter has to match the callback's type argument: Toggled takes a
    // bool, as the Boolean callback passes one.
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_Boolean_ctor, callback, &listener->object, reinterpret_cast<intptr_t>(uses.UiControlListener_Toggled));
    corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_Boolean_Subscribe, reinterpret_cast<CorvanObject*>(VelmoEngine_UI_Toggle_get_onValueChanged(toggle, nullptr)),
                                 callback);
    return listener;
}

void GameTests_Scenes_UiControlListener_Coloured(Listener* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    char text[96];
    // %g keeps six significant digits and drops trailing zeros, so (1, 0.5, 0, 1) becomes "1 0.5 0
    // 1". A float takes at most 12 characters this way, as in "-1.17549e-38"; four of them with
    // three spaces and the terminator need 52 of the 96 bytes.
    std::snprintf(text, sizeof text, "%g %g %g %g", value.r, value.g, value.b, value.a);
    Note(receiver, text);
}

void GameTests_Scenes_UiControlListener_Valued(Listener* receiver, float value, const VmMethodRecord*)
{
    char text[32];
    // Same format as in Coloured: 0.25 gives "0.25" and a third gives "0.333333". Two values that
    // differ only past the sixth digit trace alike, which matters when comparing expected lines.
    std::snprintf(text, sizeof text, "%g", value);
    Note(receiver, text);
}

// Returns nothing, unlike the listeners for buttons, toggles and sliders, so the caller gets no
// listener on which to set disable.
void GameTests_Scenes_UiControlListener_ListenToColorTween(VelmoEngine_UI_ColorTween* tween, ManagedStringHeader* label, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiControlListener_ListenToColorTween_Uses();
    Listener* listener = NewListener(uses.UiControlListener, label);
    // AddListener wants the typed callback, whereas the allocator returns a plain object; the
    // constructor below is given the object header inside it.
    auto* callback = reinterpret_cast<VelmoEngine_EventCallback_1_VelmoEngine_Color*>(corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_VelmoEngine_Color));
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_VelmoEngine_Color_ctor, &callback->object, &listener->object,
                                 reinterpret_cast<intptr_t>(uses.UiControlListener_Coloured));
    VelmoEngine_UI_ColorTween_AddListener(tween, callback, nullptr);
}

void GameTests_Scenes_UiControlListener_ListenToFloatTween(VelmoEngine_UI_FloatTween* tween, ManagedStringHeader* label, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiControlListener_ListenToFloatTween_Uses();
    Listener* listener = NewListener(uses.UiControlListener, label);
    auto* callback = reinterpret_cast<VelmoEngine_EventCallback_1_Single*>(corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_Single));
    // Valued is bound here and in ListenToSlider, so a change to its text format alters the
    // expected traces of both float tweens and sliders.
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_Single_ctor, &callback->object, &listener->object, reinterpret_cast<intptr_t>(uses.UiControlListener_Valued));
    VelmoEngine_UI_FloatTween_AddListener(tween, callback, nullptr);
}

// The slider's event is reached through its getter and the generic Subscribe, as for the toggle,
// not through AddListener as for the float tween.
Listener* GameTests_Scenes_UiControlListener_ListenToSlider(VelmoEngine_UI_Slider* slider, ManagedStringHeader* label, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiControlListener_ListenToSlider_Uses();
    Listener* listener = NewListener(uses.UiControlListener, label);
    CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_Single);
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_Single_ctor, callback, &listener->object, reinterpret_cast<intptr_t>(uses.UiControlListener_Valued));
    corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_Single_Subscribe, reinterpret_cast<CorvanObject*>(VelmoEngine_UI_Slider_get_onValueChanged(slider, nullptr)),
                                 callback);
    return listener;
}

void GameTests_Scenes_UiControlListener_Changed(Listener* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    // The word before the text tells this event from Ended, since both report through one listener
    // with one label. For label "name" and text "ab" the lines are "name changed ab" and "name
    // ended ab".
    Note(receiver, "changed " + corvan::vm::StringToUtf8(value));
}

void GameTests_Scenes_UiControlListener_Ended(Listener* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    Note(receiver, "ended " + corvan::vm::StringToUtf8(value));
}

// Subscribes one listener to two events of the field. The label is shared, and if disable is set,
// whichever event comes first switches the selectable off.
Listener* GameTests_Scenes_UiControlListener_ListenToInputField(VelmoEngine_UI_InputField* field, ManagedStringHeader* label, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiControlListener_ListenToInputField_Uses();
    Listener* listener = NewListener(uses.UiControlListener, label);
    // Paired by index with events below: entry 0 is the change handler and entry 1 the end
    // handler. Reordering one array without the other would swap the words in the trace.
    const VmMethodRecord* targets[] = {uses.UiControlListener_Changed, uses.UiControlListener_Ended};
    CorvanObject* events[] = {reinterpret_cast<CorvanObject*>(VelmoEngine_UI_InputField_get_onValueChanged(field, nullptr)),
                              reinterpret_cast<CorvanObject*>(VelmoEngine_UI_InputField_get_onEndEdit(field, nullptr))};
    for (int i = 0; i < 2; ++i)
    {
        // A callback holds one target and one method, so each event needs its own, though both
        // point to the same listener.
        CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_String);
        corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_String_ctor, callback, &listener->object, reinterpret_cast<intptr_t>(targets[i]));
        corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_String_Subscribe, events[i], callback);
    }
    return listener;
}

// A pure function of the character; the receiver, the string and the integer are ignored. It
// covers three outcomes for a validator: 'x' gives 0, other lowercase ASCII letters are raised to
// capitals, and everything else passes unchanged, including a capital 'X'.
char16_t GameTests_Scenes_UiControlListener_Shout(Listener*, ManagedStringHeader*, int32_t, char16_t character, const VmMethodRecord*)
{
    if (character == u'x')
        return 0;
    // For 'c' this is 99 - 97 + 65 = 67, which is 'C'. The arithmetic is done in int, hence the
    // cast back.
    return character >= u'a' && character <= u'z' ? static_cast<char16_t>(character - u'a' + u'A') : character;
}

VelmoEngine_UI_InputFieldCharacterValidator* GameTests_Scenes_UiControlListener_ShoutingValidator(const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiControlListener_ShoutingValidator_Uses();
    // The listener serves only as the target the validator is bound to. Shout never calls Note, so
    // the label "validator" does not reach the trace.
    Listener* listener = NewListener(uses.UiControlListener, corvan::vm::NewStringFromUtf8("validator"));
    auto* validator = corvan::vm::NewObject<VelmoEngine_UI_InputFieldCharacterValidator>(uses.InputFieldCharacterValidator);
    VelmoEngine_UI_InputFieldCharacterValidator_ctor(validator, &listener->object, reinterpret_cast<intptr_t>(uses.UiControlListener_Shout), nullptr);
    return validator;
}

void GameTests_Scenes_UiControlListener_Picked(Listener* receiver, int32_t value, const VmMethodRecord*)
{
    // The index is traced in decimal, sign included: 2 gives "2" and -1 gives "-1".
    Note(receiver, std::to_string(value).c_str());
}

// Follows the toggle's pattern with an int32 callback; Picked has to keep its int32_t parameter to
// match it.
Listener* GameTests_Scenes_UiControlListener_ListenToDropdown(VelmoEngine_UI_Dropdown* dropdown, ManagedStringHeader* label, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiControlListener_ListenToDropdown_Uses();
    Listener* listener = NewListener(uses.UiControlListener, label);
    CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_Int32);
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_Int32_ctor, callback, &listener->object, reinterpret_cast<intptr_t>(uses.UiControlListener_Picked));
    corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_Int32_Subscribe, reinterpret_cast<CorvanObject*>(VelmoEngine_UI_Dropdown_get_onValueChanged(dropdown, nullptr)),
                                 callback);
    return listener;
}
