// The Animator's float and object-reference writes: each bound value in binding order, and a PostLoad for every
// object whose stored values changed, once the run of writes into it is over (bindings of one object are neighbours
// in the set's order), so it refreshes what it derives from them once per frame and not at all when nothing changed.
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"

#include "Runtime/BaseClasses/PPtr.h"

namespace
{
struct PostLoadRun
{
    Object* current = nullptr;
    int32_t currentID = 0;

    void Changed(const BoundProperty& bound)
    {
        if (bound.object == current)
            return;
        Flush();
        current = bound.object;
        currentID = bound.objectInstanceID;
    }
    void Flush()
    {
        // The object may have gone while the values were written (a GameObject deactivated by a curve stays).
        if (current != nullptr && PPtrBase::Resolve(currentID) == current)
            current->PostLoad(0);
        current = nullptr;
    }
};

template<class Write>
bool WriteAll(const dynamic_array<BoundProperty>& bound, size_t valueCount, Write write)
{
    PostLoadRun run;
    bool any = false;
    for (size_t i = 0; i < bound.size() && i < valueCount; ++i)
        if (bound[i].kind != kBoundNone && write(bound[i], uint32_t(i)))
        {
            any = true;
            run.Changed(bound[i]);
        }
    run.Flush();
    return any;
}
}  // namespace

bool WriteFloatValues(const dynamic_array<BoundProperty>& floats, const movrel::ValueArray& values)
{
    return WriteAll(floats, values.floats.size(),
                    [&values](const BoundProperty& b, uint32_t i) { return WriteBoundFloat(b, values.floats[i]); });
}

bool WriteReferenceValues(const dynamic_array<BoundProperty>& references, const movrel::ValueArray& values)
{
    return WriteAll(references, values.ints.size(),
                    [&values](const BoundProperty& b, uint32_t i) { return WriteBoundReference(b, values.ints[i]); });
}
