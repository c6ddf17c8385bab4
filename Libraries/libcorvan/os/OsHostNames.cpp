/*
 * Resolves host names and numeric addresses into a canonical name and a list of address texts.
 * Lookups by name and by address both end in Resolve, which answers from the local interfaces when
 * that is allowed and the name is empty or the machine's own, and otherwise from the system
 * resolver. A lookup by address first turns the address into a name, then resolves that name with
 * the interfaces ruled out.
 */
#include "Libraries/libcorvan/os/OsHostNames.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace corvan::os
{
namespace
{
// The IPv4 addresses of the interfaces that are up; addresses starting with 127 are left out when an interface other
// than a loopback is up. False when the interfaces cannot be listed.
bool InterfaceAddresses(std::vector<std::string>* addresses)
{
    // Never connected; it only gives the interface ioctls a descriptor to work on.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe == -1)
        return false;
    // With the 40-byte ifreq of 64-bit Linux this is room for 40 interfaces; the kernel leaves out
    // those that don't fit.
    constexpr size_t kRecords = 1600 / sizeof(ifreq);
    ifreq records[kRecords];
    memset(records, 0, sizeof(records));
    ifconf list{};
    list.ifc_len = sizeof(records);
    list.ifc_req = records;
    // ifc_len goes in as the buffer size and comes back as the bytes filled, so less than one
    // record means that nothing was listed.
    if (ioctl(probe, SIOCGIFCONF, &list) != 0 || list.ifc_len < static_cast<int>(sizeof(ifreq)))
    {
        close(probe);
        return false;
    }
    const size_t count = static_cast<size_t>(list.ifc_len) / sizeof(ifreq);
    std::vector<in_addr> kept;
    bool otherThanLoopbackUp = false;
    for (size_t i = 0; i < count; ++i)
    {
        // A copy is needed because the flags and the address share a union: asking for flags in
        // records[i] itself would overwrite the address read below.
        ifreq flags = records[i];
        if (ioctl(probe, SIOCGIFFLAGS, &flags) == 0)
        {
            if ((flags.ifr_flags & IFF_UP) == 0)
                continue;
            if ((flags.ifr_flags & IFF_LOOPBACK) == 0)
                otherThanLoopbackUp = true;
        }
        if (records[i].ifr_addr.sa_family == AF_INET)
            kept.push_back(reinterpret_cast<const sockaddr_in&>(records[i].ifr_addr).sin_addr);
    }
    close(probe);
    for (const in_addr& address : kept)
    {
        if (otherThanLoopbackUp && reinterpret_cast<const uint8_t*>(&address)[0] == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof(text));
        addresses->push_back(text);
    }
    return true;
}

int Resolve(const std::string& host, bool interfacesAllowed, std::string* canonicalName,
            std::vector<std::string>* addresses)
{
    canonicalName->clear();
    addresses->clear();
    bool localMode = false;
    if (interfacesAllowed)
    {
        std::string own;
        localMode = host.empty() || (OsDns::GetHostName(&own) == 0 && own == host);
    }

    addrinfo* results = nullptr;
    // The machine's own name goes through the resolver as well, and a failure there ends the call
    // before the interfaces are tried. An empty host skips this and leaves results null.
    if (!host.empty())
    {
        addrinfo hints{};
        hints.ai_flags = AI_CANONNAME | AI_ADDRCONFIG;
        hints.ai_family = AF_UNSPEC;
        // Fixing the socket type keeps the resolver from listing each address once per type.
        hints.ai_socktype = SOCK_STREAM;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0)
            return 1;
    }

    // An answer from the interfaces leaves canonicalName empty. If they give no address, the
    // resolver's results are used; for an empty host there are none, so the call succeeds with an
    // empty list.
    if (localMode && InterfaceAddresses(addresses) && !addresses->empty())
    {
        if (results != nullptr)
            freeaddrinfo(results);
        return 0;
    }
    addresses->clear();

    bool first = true;
    for (const addrinfo* entry = results; entry != nullptr; entry = entry->ai_next)
    {
        const void* address;
        if (entry->ai_family == AF_INET)
            address = &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
        else if (entry->ai_family == AF_INET6)
            address = &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr;
        else
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        addresses->push_back(inet_ntop(entry->ai_family, address, text, sizeof(text)) != nullptr ? text : "");
        // getaddrinfo puts the canonical name on its first entry only, so later entries must not
        // overwrite it.
        if (first)
        {
            *canonicalName = entry->ai_canonname != nullptr ? entry->ai_canonname : "";
            first = false;
        }
    }
    if (results != nullptr)
        freeaddrinfo(results);
    return 0;
}
} // namespace

int OsDns::GetHostName(std::string* name)
{
    // Zeroed and filled to one byte less than its size, so the text is terminated even if
    // gethostname cuts a long name.
    char buffer[256] = {};
    if (gethostname(buffer, sizeof(buffer) - 1) != 0)
        return 1;
    *name = buffer;
    return 0;
}

int OsDns::GetHostByName(const std::string& host, std::string* canonicalName, std::vector<std::string>* addresses)
{
    return Resolve(host, true, canonicalName, addresses);
}

int OsDns::GetHostByAddr(const std::string& address, std::string* canonicalName,
                         std::vector<std::string>* addresses)
{
    sockaddr_storage storage{};
    socklen_t length;
    auto* inet = reinterpret_cast<sockaddr_in*>(&storage);
    auto* inet6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // Both views share one zeroed storage. Whichever parse succeeds sets the family and length
    // that getnameinfo goes by; text that is neither form returns 1 and leaves the outputs
    // untouched.
    if (inet_pton(AF_INET, address.c_str(), &inet->sin_addr) == 1)
    {
        inet->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
    }
    else if (inet_pton(AF_INET6, address.c_str(), &inet6->sin6_addr) == 1)
    {
        inet6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    }
    else
        return 1;
    char name[1024] = {};
    // With flags of 0, an address that has no name comes back as its numeric text, which Resolve
    // can still handle, so this is not a failure.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&storage), length, name, sizeof(name), nullptr, 0, 0) != 0)
        return 1;
    return Resolve(name, false, canonicalName, addresses);
}
} // namespace corvan::os
