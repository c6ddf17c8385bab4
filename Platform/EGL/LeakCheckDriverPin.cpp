#include "Platform/EGL/LeakCheckDriverPin.h"

#if defined(VELMO_ADDRESS_SANITIZER)
#include <dlfcn.h>
#include <link.h>
#include <cstring>
#include <string>
#include <vector>

void KeepGraphicsDriversLoadedForLeakChecks()
{
    // Names first: a library is not opened from inside the walk over the loaded ones.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name != nullptr && strstr(info->dlpi_name, "/dri/") != nullptr)
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepGraphicsDriversLoadedForLeakChecks() {}
#endif
