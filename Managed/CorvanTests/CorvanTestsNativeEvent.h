// What the reverse-callable CorvanTests.Program::OnNativeEvent last received, for the tests that call it from native
// code.
#pragma once

#include "CorvanTests.gen.h"

struct CorvanTestsNativeEvent
{
    int32_t code = 0;
    bool enabled = false;
    ManagedStringHeader* label = nullptr;
    const VmMethodRecord* method = nullptr;
    int calls = 0;
};

extern CorvanTestsNativeEvent g_CorvanTestsLastNativeEvent;
