#include "Libraries/libcorvan/os/OsProcess.h"

#include <cerrno>
#include <unistd.h>

namespace corvan::os
{
int32_t OsProcess::GetCurrentProcessId()
{
    return static_cast<int32_t>(getpid());
}

int32_t OsLastError::Get()
{
    return errno;
}
} // namespace corvan::os
