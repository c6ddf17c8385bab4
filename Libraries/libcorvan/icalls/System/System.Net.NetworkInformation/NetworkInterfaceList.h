// The interface-list calls of System.Net.NetworkInformation: this system lists no interfaces to the class library.
#pragma once

#include <cstdint>

namespace corvan::icalls::System::Net::NetworkInformation
{
class NetworkInterfaceList
{
public:
    // Stores an empty list (null) and answers 0.
    static int32_t GetInterfaceAddresses(intptr_t* list);
    // Gives back the list it is handed.
    static intptr_t FreeInterfaceAddresses(intptr_t list);
    // The entry it is handed.
    static intptr_t InterfaceEntry(intptr_t entry, int32_t index);
};
} // namespace corvan::icalls::System::Net::NetworkInformation
