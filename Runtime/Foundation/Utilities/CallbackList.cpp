/*
 * Holds the full-list error outside the template, so the header needs no logging include.
 */
#include "Runtime/Foundation/Utilities/CallbackList.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

void ReportCallbackListFull()
{
    ReportLogMessage("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__, kLogModeError);
}
