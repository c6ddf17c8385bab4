// Method bodies of VelmoEngine.VelmoLogWriter, the console's standard output once the engine has started: every
// piece of console text goes to the engine's console output as it is written, with no line break of its own.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

void VelmoEngine_VelmoLogWriter_ctor(VelmoEngine_VelmoLogWriter* receiver, const VmMethodRecord*)
{
    System_IO_TextWriter_ctor(corvan::vm::AsBase<System_IO_TextWriter>(receiver), nullptr);
}

// Replaces whatever writer the console had.
void VelmoEngine_VelmoLogWriter_Init(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_VelmoLogWriter_Init_Uses();
    auto* writer = corvan::vm::NewObject<VelmoEngine_VelmoLogWriter>(uses.VelmoLogWriter);
    VelmoEngine_VelmoLogWriter_ctor(writer, nullptr);
    System_Console_SetOut(corvan::vm::AsBase<System_IO_TextWriter>(writer), nullptr);
}

System_Text_Encoding* VelmoEngine_VelmoLogWriter_GetEncoding(VelmoEngine_VelmoLogWriter*, const VmMethodRecord*)
{
    return System_Text_Encoding_get_UTF8(nullptr);
}

void VelmoEngine_VelmoLogWriter_WriteChar(VelmoEngine_VelmoLogWriter*, char16_t value, const VmMethodRecord*)
{
    VelmoEngine_VelmoLogWriter_WriteStringToVelmoLog(corvan::vm::NewStringFromUtf16(&value, 1), nullptr);
}

void VelmoEngine_VelmoLogWriter_WriteString(VelmoEngine_VelmoLogWriter*, ManagedStringHeader* s, const VmMethodRecord*)
{
    VelmoEngine_VelmoLogWriter_WriteStringToVelmoLog(s, nullptr);
}

// Run by the engine once at start-up: from here on console text reaches the engine's console output.
void VelmoEngine_ClassLibraryInitializer_Init(const VmMethodRecord*)
{
    VelmoEngine_VelmoLogWriter_Init(nullptr);
}
