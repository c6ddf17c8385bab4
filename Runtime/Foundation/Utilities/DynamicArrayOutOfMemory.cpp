/*
 * Logs the failed growth, then aborts the process, so the caller never resumes.
 */
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstdlib>

void DynamicArrayOutOfMemory()
{
    ReportLogMessage("dynamic_array could not grow its storage: out of memory.", 0, __FILE__, __LINE__, 0x11);
    abort();
}
