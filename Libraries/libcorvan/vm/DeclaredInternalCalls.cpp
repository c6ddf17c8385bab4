/*
 * Holds a pointer to the program's table of declared internal calls and registers its rows on
 * request; the table is not copied, so it must outlive its use here.
 */
#include "Libraries/libcorvan/vm/DeclaredInternalCalls.h"

#include "Libraries/libcorvan/vm/InternalCalls.h"

namespace corvan::vm
{
namespace
{
// Set by the registration source's static initialiser, read on the main thread at start-up.
const DeclaredInternalCall* s_DeclaredCalls = nullptr;
unsigned s_DeclaredCallCount = 0;
} // namespace

void SetDeclaredInternalCalls(const DeclaredInternalCall* calls, unsigned count)
{
    s_DeclaredCalls = calls;
    // A null table forces the count to 0, so DeclaredInternalCallAt returns null instead of
    // indexing it.
    s_DeclaredCallCount = calls != nullptr ? count : 0;
}

unsigned DeclaredInternalCallCount()
{
    return s_DeclaredCallCount;
}

const DeclaredInternalCall* DeclaredInternalCallAt(unsigned index)
{
    return index < s_DeclaredCallCount ? &s_DeclaredCalls[index] : nullptr;
}
} // namespace corvan::vm

void EmbedApiAddDeclaredInternalCalls()
{
    for (unsigned i = 0; i < corvan::vm::DeclaredInternalCallCount(); ++i)
    {
        // Not null, since the loop stays below the count.
        const corvan::vm::DeclaredInternalCall* call = corvan::vm::DeclaredInternalCallAt(i);
        corvan::vm::AddInternalCall(call->shortName, call->function);
    }
}
