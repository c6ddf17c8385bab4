// Bodies of the Java bridge's test assembly.
#include "JavaBridgeTests.gen.h"

// Resolves its uses and does nothing: the tests read the records.
void JavaBridgeTests_TypedForms_Records(const VmMethodRecord*)
{
    JavaBridgeTests_TypedForms_Records_Uses();
}
