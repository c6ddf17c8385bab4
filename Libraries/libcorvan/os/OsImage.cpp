#include "Libraries/libcorvan/os/OsImage.h"

#include "Libraries/libcorvan/os/OsEnvironment.h"

#include <cstring>
#include <execinfo.h>
#include <link.h>
#include <string>

namespace corvan::os
{
namespace
{
struct ImageSearch
{
    const std::string* executable;
    bool foundUserAssembly = false;
    uintptr_t userAssemblyBias = 0;
    bool foundProgram = false;
    uintptr_t programBias = 0;
};

int VisitImage(dl_phdr_info* info, size_t, void* data)
{
    ImageSearch* search = static_cast<ImageSearch*>(data);
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (strstr(name, "UserAssembly") != nullptr)
    {
        search->foundUserAssembly = true;
        search->userAssemblyBias = info->dlpi_addr;
    }
    // The program itself is listed first, with an empty name.
    if (!search->foundProgram && (name[0] == '\0' || *search->executable == name))
    {
        search->foundProgram = true;
        search->programBias = info->dlpi_addr;
    }
    return 0;
}
} // namespace

uintptr_t OsImage::GetImageBase()
{
    const std::string executable = OsEnvironment::GetExecutablePath();
    ImageSearch search;
    search.executable = &executable;
    dl_iterate_phdr(&VisitImage, &search);
    if (search.foundUserAssembly)
        return search.userAssemblyBias;
    return search.foundProgram ? search.programBias : 0;
}

void OsStackTrace::WalkStack(OsStackWalkCallback callback, void* context, int direction)
{
    void* addresses[128];
    const int count = backtrace(addresses, 128);
    if (direction == 0)
    {
        for (int i = count - 1; i >= 0; --i)
            if (!callback(addresses[i], context))
                return;
    }
    else
    {
        for (int i = 0; i < count; ++i)
            if (!callback(addresses[i], context))
                return;
    }
}
} // namespace corvan::os
