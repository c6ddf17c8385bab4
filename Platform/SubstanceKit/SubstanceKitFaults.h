// Error codes injected per kit call, so that the engine's handling of each failure can be reached in tests. A code
// set for a call is answered by every later call of that kind (without doing its work) until it is cleared.
#pragma once
#include <cstdint>

enum class SubstanceKitCall : int32_t
{
    kLinkerContextInit,
    kLinkerSetCallback,
    kLinkerHandleInit,
    kPushAssembly,
    kSetOutputFormat,
    kSetConstantInput,
    kSelectOutputs,  // mode 2
    kSelectOne,      // mode 1
    kLink,
    kHandleInit,
    kGetInputDesc,
    kSetInputValue,
    kSetInputHint,
    kPushOutputs,
    kPushOutputHints,
    kStart,
    kSetResources,
    kCount
};

void SubstanceKitInjectError(SubstanceKitCall call, int32_t code);
// As SubstanceKitInjectError, after that many calls of the kind have succeeded.
void SubstanceKitInjectErrorAfter(SubstanceKitCall call, int32_t code, int32_t successes);
void SubstanceKitClearErrors();
// The injected code for the call, or 0 (counting one success down when the code waits for successes).
int32_t SubstanceKitInjectedError(SubstanceKitCall call);

// Answers the injected code from the calling kit function when one is set for the call.
#define SUBSTANCE_INJECTED(call)                                                    \
    if (const int32_t injected = SubstanceKitInjectedError(SubstanceKitCall::call)) \
        return injected;
