// An engine record of the package's (the layout and event component records) installs itself on first use. A program
// whose engine has no UI bindings registered cannot install it (the install raises a missing method): the caller
// searches by interface instead and tries the record again next time.
#pragma once

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"

namespace velmo_ui
{
template <class Installed, class Install>
bool EngineRecordInstalled(Installed installed, Install install)
{
    if (installed())
        return true;
    try
    {
        install();
    }
    catch (const CorvanExceptionWrapper&)
    {
        return false;
    }
    return installed();
}
}  // namespace velmo_ui
