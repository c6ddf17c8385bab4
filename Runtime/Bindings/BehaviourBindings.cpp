// VelmoEngine.Behaviour: switching a behaviour on and off, and whether it takes part in its updates.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Bindings/BindingChecks.h"

extern "C" bool Behaviour_GetEnabled(ScriptingObjectPtr self)
{
    return NativeOrRaise<Behaviour>(self).GetEnabled();
}

extern "C" void Behaviour_SetEnabled(ScriptingObjectPtr self, bool value)
{
    NativeOrRaise<Behaviour>(self).SetEnabled(value);
}

// Enabled on an active game object: the behaviour has joined its update lists.
extern "C" bool Behaviour_GetIsActiveAndEnabled(ScriptingObjectPtr self)
{
    return NativeOrRaise<Behaviour>(self).IsAddedToManager();
}
