// Drives fields of one managed object from float curves: each curve whose path names a boolean, float or double
// field keeps its own copy of the curve, sampled and written at the time the owning playable asks for.
#pragma once
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/ScriptFieldBinding.h"
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

// One float curve of the source: the attribute path (field names joined by '.') and the curve.
struct FloatCurveRecord
{
    core::string attributePath;
    AnimationCurve curve;
};

struct AnimatedPropertyEntry
{
    ScriptFieldBinding binding;
    AnimationCurve curve;
};

class AnimatedPropertyEvaluator final : public PlayablePropertyEvaluator
{
public:
    // Null for a null source; otherwise an evaluator with the curves whose paths resolve on the object's class.
    static AnimatedPropertyEvaluator* Create(const dynamic_array<FloatCurveRecord>* source, ScriptClass objectClass);
    ~AnimatedPropertyEvaluator() override;

    bool AddCurve(const FloatCurveRecord& record, ScriptClass objectClass);
    void Evaluate(void* object, float time) override;
    size_t EntryCount() const { return m_Entries.size(); }
    const AnimatedPropertyEntry& Entry(size_t i) const { return *m_Entries[i]; }

private:
    AnimatedPropertyEvaluator() = default;
    static void EvaluateEntry(AnimatedPropertyEntry& entry, void* object, float time);

    dynamic_array<AnimatedPropertyEntry*> m_Entries{kMemDynamicArray};
};
