// What every compiler-made iterator class (a `yield return` method's state machine) shares: the state numbers, the
// current value, `Reset` raising System.NotSupportedException and `Dispose` ending the iteration. The iterator
// class declares two fields (`int32` state, the element type's current value); its bodies view them as an
// IteratorState<Element> and call the forms below from MoveNext, Current, Reset and Dispose.
#pragma once

#include <cstdint>

namespace corvan::vm
{
// The C# compiler's states: -2 not started (an enumerable not yet enumerated), -1 finished, 0 before the first
// element, 1.. after each `yield return`.
inline constexpr int32_t kIteratorFinished = -1;
inline constexpr int32_t kIteratorBeforeFirst = 0;

[[noreturn]] __attribute__((cold, noinline)) void RaiseIteratorResetNotSupported();

template <typename Element>
struct IteratorState
{
    int32_t state = kIteratorBeforeFirst;
    Element current{};

    // `MoveNext`'s ends: a `yield return value` that resumes at `next`, and the end of the method.
    bool Yield(Element value, int32_t next)
    {
        current = value;
        state = next;
        return true;
    }
    bool Finish()
    {
        state = kIteratorFinished;
        return false;
    }
    bool Finished() const { return state == kIteratorFinished; }

    // `Current`: the last yielded value (the default before the first and after the last, as the compiler's
    // iterators answer).
    Element Current() const { return current; }
    // `IEnumerator.Reset` of a compiler-made iterator.
    [[noreturn]] void Reset() const { RaiseIteratorResetNotSupported(); }
    // `Dispose`: no further element (finally blocks of the method run in the class's own Dispose body first).
    void Dispose() { state = kIteratorFinished; }
};
} // namespace corvan::vm
