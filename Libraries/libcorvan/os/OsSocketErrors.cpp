#include "Libraries/libcorvan/os/OsSocketErrors.h"

#include <cerrno>

namespace corvan::os
{
int32_t SocketErrorFromErrno(int error)
{
    // By symbolic name: Linux numbers differ from other systems', the names do not.
    switch (error)
    {
        case 0: return 0;
        case EPERM:
        case EACCES: return WSAEACCES;
        case ENOENT:
        case ECONNREFUSED: return WSAECONNREFUSED;
        case EINTR: return WSAEINTR;
        case ENXIO: return WSAHOST_NOT_FOUND;
        case EBADF:
        case ENOTTY:
        case ENOTSOCK: return WSAENOTSOCK;
        case ENOMEM:
        case ENOBUFS: return WSAENOBUFS;
        case EFAULT: return WSAEFAULT;
        case ENODEV:
        case ECONNABORTED:
        case ENOSR: return WSAENETDOWN;
        case EINVAL: return WSAEINVAL;
        case EMFILE: return WSAEMFILE;
        case EPIPE: return WSAESHUTDOWN;
        case EAGAIN: return WSAEWOULDBLOCK;
        case EINPROGRESS: return WSAEINPROGRESS;
        case EALREADY: return WSAEALREADY;
        case EDESTADDRREQ: return WSAEDESTADDRREQ;
        case EMSGSIZE: return WSAEMSGSIZE;
        case ENOPROTOOPT: return WSAENOPROTOOPT;
        case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
        case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
        case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
        case EADDRINUSE: return WSAEADDRINUSE;
        case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
        case ENETUNREACH: return WSAENETUNREACH;
        case ECONNRESET: return WSAECONNRESET;
        case EISCONN: return WSAEISCONN;
        case ENOTCONN: return WSAENOTCONN;
        case ETIMEDOUT: return WSAETIMEDOUT;
        case EHOSTDOWN: return WSAEHOSTDOWN;
        case EHOSTUNREACH: return WSAEHOSTUNREACH;
        case EOPNOTSUPP: return WSAEOPNOTSUPP;
        default: return WSASYSCALLFAILURE;
    }
}
} // namespace corvan::os
