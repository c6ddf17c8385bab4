/*
 * Lets an animation curve switch a script component on and off, through one shared binding that
 * exists only between its create and destroy calls and only if the animation interface was there
 * at creation.
 */
#include "Runtime/Scripting/ZiviDozavadodPropertyBinding.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

#include <cstring>

namespace
{
ZiviDozavadodPropertyBinding* s_Binding = nullptr;
}

float ZiviDozavadodPropertyBinding::GetFloatValue(const Object& target) const
{
    return static_cast<const Behaviour&>(target).GetEnabled() ? 1.0f : 0.0f;
}

void ZiviDozavadodPropertyBinding::SetFloatValue(Object& target, float value) const
{
    // The tolerance works on both sides of zero: 0.5 and -1 enable, 0.0005 disables. Reading back
    // gives 1 or 0, not the value written.
    static_cast<Behaviour&>(target).SetEnabled(value > 0.001f || value < -0.001f);
}

bool ZiviDozavadodPropertyBinding::GenerateBinding(const char* attribute, bool isReferenceCurve) const
{
    return !isReferenceCurve && attribute != nullptr && strcmp(attribute, "m_Enabled") == 0;
}

const ZiviDozavadodPropertyBinding* ScriptBehaviourPropertyBinding()
{
    return s_Binding;
}

void CreateScriptBehaviourPropertyBinding()
{
    // Curves need the animation module; this engine has none, so no binding is usually made.
    if (s_Binding != nullptr || GetAnimationInterface() == nullptr)
        return;
    s_Binding = VELMO_NEW(ZiviDozavadodPropertyBinding, kMemAnimation)();
}

void DestroyScriptBehaviourPropertyBinding()
{
    if (s_Binding == nullptr)
        return;
    VELMO_DELETE(s_Binding, kMemAnimation);
    // Cleared so that the getter answers null again and a later create can make a new binding.
    s_Binding = nullptr;
}
