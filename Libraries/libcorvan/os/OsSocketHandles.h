// The process-wide socket handle table: integer handles for socket records, with reference counts so a record lives
// until the last call using it has finished, even when another thread closes it meanwhile.
#pragma once

#include <cstdint>

namespace corvan::os
{
class OsSocket;

class OsSocketHandles
{
public:
    // Takes ownership of the record with a count of 1; handles start at 1 and are never 0.
    static uint32_t Register(OsSocket* socket);
    // Null for 0 and for handles not in the table; otherwise counts one more user.
    static OsSocket* Acquire(uint32_t handle);
    // Counts one user less; the last release removes the entry, closes the socket and frees the record.
    static void Release(uint32_t handle);
    // Releases the registration's own count, once: a socket closed twice (or from two threads) never loses a
    // count that a call still in progress holds.
    static void Unregister(uint32_t handle);
};

// Acquires a handle for the life of the scope. Handles the class library passes as pointer-sized integers: any value
// outside the table's range is simply unknown.
class OsSocketHandleScope
{
public:
    explicit OsSocketHandleScope(intptr_t handle);
    ~OsSocketHandleScope();
    OsSocketHandleScope(const OsSocketHandleScope&) = delete;
    OsSocketHandleScope& operator=(const OsSocketHandleScope&) = delete;

    OsSocket* Socket() const { return m_Socket; }
    uint32_t Handle() const { return m_Handle; }

private:
    uint32_t m_Handle = 0;
    OsSocket* m_Socket = nullptr;
};
} // namespace corvan::os
