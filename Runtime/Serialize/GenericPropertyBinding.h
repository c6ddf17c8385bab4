// GenericPropertyBinding: lets the animation system drive plain float or bool properties of a native class by name.
// The class's module registers each property (name, value type, getter, setter) and hands the binding to the animation
// module with the class it serves; a curve's attribute text is recognised by its CRC-32 and the value is read and
// written through the registered functions. Binding objects live as long as the program.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/AnimationBinding.h"

class GenericPropertyBinding : public IAnimationBinding
{
public:
    typedef float (*Getter)(Object& target, const BoundAnimationCurve& curve);
    typedef void (*Setter)(Object& target, const BoundAnimationCurve& curve, float value);
    enum { kMaxProperties = 16 };

    // The property at index Count(); false (with an error) when the binding is full. Names are not kept.
    bool Register(const char* name, const TypeRecord* valueType, Getter getter, Setter setter);
    uint32_t Count() const { return m_Count; }
    // Hands the binding to the animation module for the class; false (nothing registered) without one.
    bool OfferToAnimation(const TypeRecord* type, int32_t bindingKind);

    float ReadFloat(const BoundAnimationCurve& curve) const override;
    void WriteFloat(const BoundAnimationCurve& curve, float value) const override;
    // Object references are not properties of this kind: nothing is written, 0 is read.
    void WriteObjectReference(const BoundAnimationCurve& curve, int32_t instanceID) const override;
    int32_t ReadObjectReference(const BoundAnimationCurve& curve) const override;
    // True for a float curve whose attribute text's hash a property has; the hash becomes the attribute.
    bool ParsePath(const core::string& path, int32_t curveKind, AnimationBindingDescription& description) const override;
    // The value type of the first property with the description's hash, its index as the bound attribute; null
    // when none has it.
    const TypeRecord* Bind(const AnimationBindingDescription& description, uint32_t& boundAttribute) const override;

private:
    int32_t IndexOfHash(uint32_t hash) const;

    uint32_t m_Hashes[kMaxProperties] = {};
    Getter m_Getters[kMaxProperties] = {};
    Setter m_Setters[kMaxProperties] = {};
    const TypeRecord* m_ValueTypes[kMaxProperties] = {};
    uint32_t m_Count = 0;
};
