// Polling socket descriptors with a time-out in microseconds; an interrupted poll goes on with the time left.
#include "Libraries/libcorvan/os/OsSocket.h"

#include "Libraries/libcorvan/os/OsSocketErrors.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <vector>

namespace corvan::os
{
// The layer's event bits are the poll bits; the requests pass them straight through.
static_assert(POLLIN == kPollReadable && POLLOUT == kPollWritable && POLLERR == kPollError);

int OsSocket::Poll(OsPollRequest* requests, size_t count, int32_t timeoutMicroseconds, int32_t* ready,
                   int32_t* error)
{
    *ready = 0;
    *error = 0;
    std::vector<pollfd> entries(count);
    for (size_t i = 0; i < count; ++i)
    {
        entries[i].fd = requests[i].descriptor;
        entries[i].events = requests[i].descriptor == -1 ? 0 : requests[i].events;
        entries[i].revents = 0;
    }

    const int timeoutMs = timeoutMicroseconds < 0 ? -1 : timeoutMicroseconds / 1000;
    const auto start = std::chrono::steady_clock::now();
    int waitMs = timeoutMs;
    int polled;
    for (;;)
    {
        polled = poll(entries.data(), entries.size(), waitMs);
        if (polled != -1 || errno != EINTR)
            break;
        // The time left is measured from the start, so repeated interruptions never stretch the wait.
        if (timeoutMs > 0)
        {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            waitMs = elapsed.count() >= timeoutMs ? 0 : timeoutMs - static_cast<int>(elapsed.count());
        }
    }
    if (polled == -1)
    {
        *error = SocketErrorFromErrno(errno);
        return 1;
    }
    *ready = polled;
    if (polled > 0)
        for (size_t i = 0; i < count; ++i)
            requests[i].returnedEvents = entries[i].revents;
    return 0;
}
} // namespace corvan::os
