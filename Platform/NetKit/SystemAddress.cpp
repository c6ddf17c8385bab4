/*
 * Turns addresses and GUIDs into text and back, and defines the two unassigned constants. Both
 * parsers work in locals and store only once the whole text is accepted, so refused text changes
 * nothing. Neither parser touches systemIndex.
 */
#include "Platform/NetKit/SystemAddress.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>

namespace netkit
{
const SystemAddress UNASSIGNED_SYSTEM_ADDRESS = {0xFFFFFFFFu, 0xFFFF, 0xFFFF};
// A default NetGUID equals this constant, but a default SystemAddress (address 0, port 0) does not
// equal UNASSIGNED_SYSTEM_ADDRESS.
const NetGUID UNASSIGNED_NET_GUID = {0xFFFFFFFFFFFFFFFFull, 0xFFFF};

std::string SystemAddress::ToString(bool withPort) const
{
    char text[INET_ADDRSTRLEN + 8] = {};
    in_addr address;
    address.s_addr = binaryAddress;
    inet_ntop(AF_INET, &address, text, INET_ADDRSTRLEN);
    std::string result(text);
    if (withPort)
        result += ":" + std::to_string(port);
    return result;
}

bool SystemAddress::FromString(const char* text)
{
    if (text == nullptr)
        return false;
    std::string host(text);
    // -1 marks text without a port; the member then keeps the port it had.
    long portValue = -1;
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos)
    {
        char* end = nullptr;
        errno = 0;
        portValue = std::strtol(host.c_str() + colon + 1, &end, 10);
        if (errno != 0 || end == host.c_str() + colon + 1 || *end != '\0' || portValue < 0 || portValue > 65535)
            return false;
        host.resize(colon);
    }
    in_addr address;
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
    {
        // Text that is not dotted is looked up as a name, which can block. AF_INET limits the
        // results to IPv4, as the cast below needs.
        addrinfo hints = {};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
            return false;
        address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    binaryAddress = address.s_addr;
    if (portValue >= 0)
        port = static_cast<uint16_t>(portValue);
    return true;
}

SystemAddress SystemAddress::FromHostPort(uint32_t binary, uint16_t portNumber)
{
    SystemAddress address;
    address.binaryAddress = binary;
    address.port = portNumber;
    return address;
}

std::string NetGUID::ToString() const
{
    return std::to_string(g);
}

bool NetGUID::FromString(const char* text)
{
    // strtoull accepts leading spaces and a sign, and would wrap "-1" to the largest value, so the
    // first character must be a digit.
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    g = value;
    return true;
}
}  // namespace netkit
