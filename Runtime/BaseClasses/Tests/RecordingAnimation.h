// An animation system for tests of custom animation bindings: it keeps every binding handed to it and every kind
// given back, in order.
#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/BaseClasses/AnimationBinding.h"

class RecordingAnimation : public IAnimation
{
public:
    struct Entry
    {
        const TypeRecord* type;
        int32_t kind;
        IAnimationBinding* binding;
    };
    void RegisterCustomBinding(const TypeRecord* type, int32_t kind, IAnimationBinding* binding) override
    {
        registered.push_back({type, kind, binding});
    }
    void UnregisterCustomBinding(const TypeRecord* type, int32_t kind) override { unregistered.push_back({type, kind, nullptr}); }
    // The last binding registered for the type and kind (unregistering is only recorded).
    IAnimationBinding* FindCustomBinding(const TypeRecord* type, int32_t kind) const override
    {
        for (auto it = registered.rbegin(); it != registered.rend(); ++it)
            if (it->type == type && it->kind == kind)
                return it->binding;
        return nullptr;
    }
    // The first entry of a kind; null when there is none.
    static const Entry* Find(const std::vector<Entry>& entries, int32_t kind)
    {
        for (const Entry& e : entries)
            if (e.kind == kind)
                return &e;
        return nullptr;
    }

    std::vector<Entry> registered;
    std::vector<Entry> unregistered;
};
