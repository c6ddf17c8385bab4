// What every socket call does first and last: clear the error, hold the socket of its handle for the call, and
// report a failed operation with the socket's last error.
#pragma once

#include "Libraries/libcorvan/os/OsSocket.h"
#include "Libraries/libcorvan/os/OsSocketHandles.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"

#include <cstdint>

namespace corvan::icalls::System::Net::Sockets
{
class SocketCallScope
{
public:
    SocketCallScope(intptr_t handle, int32_t* error) : m_Scope(handle), m_Error(error)
    {
        *m_Error = 0;
        if (m_Scope.Socket() == nullptr)
            *m_Error = os::ERROR_INVALID_HANDLE;
    }

    // Null for a handle the table does not know (the error is already set).
    os::OsSocket* Socket() const { return m_Scope.Socket(); }
    uint32_t Handle() const { return m_Scope.Handle(); }

    // True for a result of 0; otherwise the socket's last error becomes the call's.
    bool Succeeded(int result) const
    {
        if (result == 0)
            return true;
        *m_Error = m_Scope.Socket()->lastError;
        return false;
    }

    void Fail(int32_t code) const { *m_Error = code; }

private:
    os::OsSocketHandleScope m_Scope;
    int32_t* m_Error;
};
} // namespace corvan::icalls::System::Net::Sockets
