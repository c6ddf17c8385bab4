// The animation module's interface object: the custom bindings other modules hand the animation system (a sprite,
// a line width, a property of their own), one per target type and binding kind.
#pragma once

#include "Runtime/BaseClasses/AnimationBinding.h"

class MovrelAnimation final : public IAnimation
{
public:
    static constexpr int kMaxCustomBindings = 32;

    // A second binding of the same type and kind replaces the first; past the table's size it is refused with an
    // error.
    void RegisterCustomBinding(const TypeRecord* type, int32_t bindingKind, IAnimationBinding* binding) override;
    void UnregisterCustomBinding(const TypeRecord* type, int32_t bindingKind) override;
    // Null when none is registered.
    IAnimationBinding* FindCustomBinding(const TypeRecord* type, int32_t bindingKind) const override;
    int CustomBindingCount() const { return m_Count; }

private:
    struct Entry
    {
        const TypeRecord* type;
        int32_t kind;
        IAnimationBinding* binding;
    };
    Entry m_Entries[kMaxCustomBindings] = {};
    int m_Count = 0;
};
