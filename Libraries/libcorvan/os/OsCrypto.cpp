#include "Libraries/libcorvan/os/OsCrypto.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace corvan::os
{
namespace
{
std::mutex s_OpenLock;
std::atomic<int> s_Device{-1};

// The provider is the descriptor plus one, so descriptor 0 is not mistaken for "no provider".
void* ProviderFor(int descriptor)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(descriptor) + 1);
}
} // namespace

int OsCrypto::OpenProvider()
{
    std::lock_guard<std::mutex> guard(s_OpenLock);
    if (s_Device.load() < 0)
        s_Device.store(open("/dev/urandom", O_RDONLY | O_CLOEXEC));
    return 1;
}

void* OsCrypto::GetProvider()
{
    const int descriptor = s_Device.load();
    return descriptor < 0 ? nullptr : ProviderFor(descriptor);
}

int OsCrypto::FillRandomBytes(void* provider, size_t count, unsigned char* buffer)
{
    const int descriptor = s_Device.load();
    if (descriptor < 0 || provider != ProviderFor(descriptor))
        return 0;
    size_t filled = 0;
    while (filled < count)
    {
        const ssize_t got = read(descriptor, buffer + filled, count - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) // an end of data would otherwise spin for ever
            return 0;
        filled += static_cast<size_t>(got);
    }
    return 1;
}
} // namespace corvan::os
