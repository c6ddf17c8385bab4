// The host-name calls of System.Net.Dns.
#pragma once

struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::System::Net
{
class HostResolution
{
public:
    // False with null when the machine's name cannot be read.
    static bool GetHostName(ManagedStringHeader** name);
    // The canonical name, an empty alias array and the address texts in order; false when resolution fails.
    static bool GetHostByName(ManagedStringHeader* hostName, ManagedStringHeader** canonicalName,
                              ManagedArrayHeader** aliases, ManagedArrayHeader** addresses);
    // A numeric IPv4 or IPv6 address: its name resolved as by GetHostByName.
    static bool GetHostByAddress(ManagedStringHeader* address, ManagedStringHeader** canonicalName,
                                 ManagedArrayHeader** aliases, ManagedArrayHeader** addresses);
};
} // namespace corvan::icalls::System::Net
