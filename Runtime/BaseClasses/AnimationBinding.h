// IAnimationBinding: how the animation system reads and writes a value of a native object that is not
// one of its serialized fields taken one by one (a sprite, a material slot, a material property). A
// binding first takes a curve by its attribute path, then binds it to a value type; the read and write
// operations get the bound curve. IAnimation is the animation system's side: it keeps one binding per
// kind and asks it about the curves whose target type matches.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class Object;
struct TypeRecord;

// Bit 0 of a curve kind: the curve animates object references, not floats.
enum : int32_t
{
    kAnimationCurveObjectReference = 1
};

// What parsing a path leaves for binding: the path's hash and the binding's own attribute word.
struct AnimationBindingDescription
{
    uint32_t pathHash = 0;
    uint32_t attribute = 0;
};

// A curve as the read and write operations see it.
struct BoundAnimationCurve
{
    uint32_t attribute = 0;
    Object* target = nullptr;
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;

    virtual float ReadFloat(const BoundAnimationCurve& curve) const = 0;
    virtual void WriteFloat(const BoundAnimationCurve& curve, float value) const = 0;
    virtual void WriteObjectReference(const BoundAnimationCurve& curve, int32_t instanceID) const = 0;
    virtual int32_t ReadObjectReference(const BoundAnimationCurve& curve) const = 0;
    // Whether the binding takes the curve; on success the attribute word is in the description.
    virtual bool ParsePath(const core::string& path, int32_t curveKind, AnimationBindingDescription& description) const = 0;
    // The animated value's type (null when the curve cannot be bound) and the attribute the read and
    // write operations will get.
    virtual const TypeRecord* Bind(const AnimationBindingDescription& description, uint32_t& boundAttribute) const = 0;
    virtual core::string AttributeToPropertyPath(const AnimationBindingDescription&) const { return core::string(); }
    virtual core::string PropertyPathToAttribute(const core::string&) const { return core::string(); }
};

class IAnimation
{
public:
    virtual ~IAnimation() = default;

    virtual void RegisterCustomBinding(const TypeRecord* type, int32_t bindingKind, IAnimationBinding* binding) = 0;
    // Forgets the binding of a kind, so that a module freeing its binding leaves nothing dangling.
    virtual void UnregisterCustomBinding(const TypeRecord* type, int32_t bindingKind) = 0;
    // The binding registered for the type (or a type it derives from) and kind; null when none.
    virtual IAnimationBinding* FindCustomBinding(const TypeRecord* type, int32_t bindingKind) const
    {
        (void)type;
        (void)bindingKind;
        return nullptr;
    }
};
