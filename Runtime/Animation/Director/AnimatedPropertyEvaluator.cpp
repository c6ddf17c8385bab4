/*
 * Pairs each curve whose path resolves on a script class with the field it drives, then writes the
 * sampled values into an object on request. Paths are resolved once, when a curve is added, and
 * evaluation reuses the stored binding. The evaluator owns its heap-allocated entries and deletes
 * them in its destructor.
 */
#include "Runtime/Animation/Director/AnimatedPropertyEvaluator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

AnimatedPropertyEvaluator* AnimatedPropertyEvaluator::Create(const dynamic_array<FloatCurveRecord>* source, ScriptClass objectClass)
{
    if (source == nullptr)
        return nullptr;
    AnimatedPropertyEvaluator* evaluator = new (NewWithLabel(sizeof(AnimatedPropertyEvaluator), kMemAnimation, 16, __FILE__, __LINE__)) AnimatedPropertyEvaluator();
    // A record that does not resolve is skipped, so the result may hold fewer entries than the
    // source, even none.
    for (const FloatCurveRecord& record : *source)
        evaluator->AddCurve(record, objectClass);
    return evaluator;
}

AnimatedPropertyEvaluator::~AnimatedPropertyEvaluator()
{
    for (AnimatedPropertyEntry*& entry : m_Entries)
    {
        VELMO_DELETE(entry, kMemAnimation);
        entry = nullptr;
    }
    m_Entries.clear();
}

bool AnimatedPropertyEvaluator::AddCurve(const FloatCurveRecord& record, ScriptClass objectClass)
{
    if (objectClass == nullptr)
        return false;
    ScriptFieldBinding binding;
    if (!ScriptFieldBinding::Resolve(record.attributePath.c_str(), objectClass, binding))
        return false;
    AnimatedPropertyEntry* entry = VELMO_NEW(AnimatedPropertyEntry, kMemAnimation)();
    entry->binding = binding;
    entry->curve = record.curve;
    m_Entries.push_back(entry);
    return true;
}

void AnimatedPropertyEvaluator::EvaluateEntry(AnimatedPropertyEntry& entry, void* object, float time)
{
    if (object == nullptr)
        return;
    // A single-key curve yields its key's value at any time without sampling; a curve without keys
    // still goes to SampleAt.
    const float value = entry.curve.GetKeyCount() == 1 ? entry.curve.GetKey(0).value : entry.curve.SampleAt(time);
    ScriptFieldBinding::Write(entry.binding, object, value);
}

void AnimatedPropertyEvaluator::Evaluate(void* object, float time)
{
    for (AnimatedPropertyEntry* entry : m_Entries)
        EvaluateEntry(*entry, object, time);
}
