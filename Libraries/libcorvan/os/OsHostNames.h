// Host names and name resolution through the C library. Results are 0 on success and 1 on failure, without a code.
#pragma once

#include <string>
#include <vector>

namespace corvan::os
{
class OsDns
{
public:
    static int GetHostName(std::string* name);
    // The empty text and the machine's own name answer the addresses of the interfaces that are up (loopback
    // addresses only when nothing else is up); any other name goes through the resolver. Aliases are never produced.
    static int GetHostByName(const std::string& host, std::string* canonicalName, std::vector<std::string>* addresses);
    // A numeric IPv4 or IPv6 address: its name, then that name resolved as above but never through the interfaces.
    static int GetHostByAddr(const std::string& address, std::string* canonicalName,
                             std::vector<std::string>* addresses);
};
} // namespace corvan::os
