#include "Libraries/libcorvan/icalls/System/System.Net.NetworkInformation/NetworkInterfaceList.h"

namespace corvan::icalls::System::Net::NetworkInformation
{
int32_t NetworkInterfaceList::GetInterfaceAddresses(intptr_t* list)
{
    if (list != nullptr)
        *list = 0;
    return 0;
}

intptr_t NetworkInterfaceList::FreeInterfaceAddresses(intptr_t list)
{
    return list;
}

intptr_t NetworkInterfaceList::InterfaceEntry(intptr_t entry, int32_t)
{
    return entry;
}
} // namespace corvan::icalls::System::Net::NetworkInformation
