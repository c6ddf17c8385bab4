// Method bodies of the core library's System.Object. Its constructor is generated (it has no parent to call).
#include "mscorlib.gen.h"

// protected virtual void Finalize() { }: what every finalizer chain ends in.
void System_Object_Finalize(System_Object*, const VmMethodRecord*)
{
}
