// The animation binding of script components: a float curve on "m_Enabled" switches the component. Registered with
// the animation module for script behaviours when the module exists.
#pragma once
#include <cstdint>

class Object;

class ZiviDozavadodPropertyBinding
{
public:
    // 1 when the component is enabled, else 0.
    float GetFloatValue(const Object& target) const;
    // Enabled unless the value lies within 0.001 of zero.
    void SetFloatValue(Object& target, float value) const;
    void SetPPtrValue(Object&, int32_t) const {}
    int32_t GetPPtrValue(const Object&) const { return 0; }
    // Only "m_Enabled", and only as a float curve.
    bool GenerateBinding(const char* attribute, bool isReferenceCurve) const;
    // The native type the curve drives.
    const char* GetValueTypeName() const { return "bool"; }
    const char* SerializedPropertyPath() const { return ""; }
};

enum { kScriptBehaviourCustomBindingType = 24 };

// The class's binding while the animation module is present (null without it).
const ZiviDozavadodPropertyBinding* ScriptBehaviourPropertyBinding();
void CreateScriptBehaviourPropertyBinding();
void DestroyScriptBehaviourPropertyBinding();
