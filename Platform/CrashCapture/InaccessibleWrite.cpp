#include "Platform/CrashCapture/InaccessibleWrite.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

void WriteToAnInaccessiblePage()
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    void* page = mmap(nullptr, static_cast<size_t>(pageSize > 0 ? pageSize : 4096), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED)
        *static_cast<volatile int*>(page) = 1;
    // Only without a page to fault on: the crash still ends the process, by its abort signal.
    abort();
}
