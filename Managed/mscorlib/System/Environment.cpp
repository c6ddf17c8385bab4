// Method bodies of System.Environment.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

// The platforms the engine runs on end lines with a line feed alone.
ManagedStringHeader* System_Environment_get_NewLine(const VmMethodRecord*)
{
    return corvan::vm::NewStringFromUtf8("\n");
}
