/*
 * Finds where the code image was loaded and collects return addresses from the calling thread's
 * stack. GetImageBase walks the loaded images through a callback that gathers its findings in an
 * ImageSearch. There are two stack walks: CaptureReturnAddresses follows frame pointers within
 * bounds cached per thread, while WalkStack uses backtrace and hands each address to a callback.
 */
#include "Libraries/libcorvan/os/OsImage.h"

#include "Libraries/libcorvan/os/OsEnvironment.h"

#include <cstring>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <string>

namespace corvan::os
{
namespace
{
// Holds only a pointer to the executable path, so that string has to outlive the walk.
struct ImageSearch
{
    const std::string* executable;
    bool foundUserAssembly = false;
    uintptr_t userAssemblyBias = 0;
    bool foundProgram = false;
    uintptr_t programBias = 0;
};

// Returning 0 keeps the walk going through all images. Later UserAssembly matches therefore
// replace earlier ones, whereas the first program match is kept.
int VisitImage(dl_phdr_info* info, size_t, void* data)
{
    ImageSearch* search = static_cast<ImageSearch*>(data);
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    // Matches anywhere in the path, so a directory of that name counts too.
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

namespace
{
struct StackBounds
{
    uintptr_t low = 0;
    uintptr_t high = 0;
};

// Read once per thread.
const StackBounds& ThreadStackBounds()
{
    // If the bounds can't be read both stay 0, and the first range check in CaptureReturnAddresses
    // then ends the walk with no addresses.
    static thread_local StackBounds bounds = [] {
        StackBounds found;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0)
        {
            void* lowest = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attributes, &lowest, &size) == 0 && lowest != nullptr)
            {
                found.low = reinterpret_cast<uintptr_t>(lowest);
                found.high = found.low + size;
            }
            pthread_attr_destroy(&attributes);
        }
        return found;
    }();
    return bounds;
}
} // namespace

// Kept out of line so that frame address 0 is this function's own frame; inlined, it would be the
// caller's and the first address would be lost.
__attribute__((noinline)) uint32_t OsStackTrace::CaptureReturnAddresses(void** addresses, uint32_t capacity)
{
    const StackBounds& bounds = ThreadStackBounds();
    // A frame record is {previous frame pointer, return address}; records of callers lie at higher addresses.
    auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    uint32_t count = 0;
    while (count < capacity)
    {
        // Tested before the frame is read, as code without frame pointers may leave any value in
        // the chain. Both words must fit: with high at 0x8000 and 8-byte words, a frame at 0x7FF0
        // passes and one at 0x7FF8 does not.
        if (frame < bounds.low || frame + 2 * sizeof(uintptr_t) > bounds.high || frame % (2 * sizeof(uintptr_t)) != 0)
            break;
        const auto* record = reinterpret_cast<const uintptr_t*>(frame);
        const uintptr_t next = record[0];
        const uintptr_t returnAddress = record[1];
        if (returnAddress == 0)
            break;
        addresses[count++] = reinterpret_cast<void*>(returnAddress);
        // Comes after the store, so a frame whose previous pointer is null still delivers its
        // return address. Requiring a higher address each time also rules out an endless loop.
        if (next <= frame)
            break;
        frame = next;
    }
    return count;
}

void OsStackTrace::WalkStack(OsStackWalkCallback callback, void* context, int direction)
{
    void* addresses[128];
    // Index 0 is the innermost address. On a stack deeper than 128 the outermost ones are dropped,
    // so direction 0 then starts at the 128th from the inside.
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
