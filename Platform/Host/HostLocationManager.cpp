#include "Platform/Host/HostLocationManager.h"

#include "Platform/Host/HostDevice.h"

bool HostLocationManager::headingAvailable()
{
    return HostDevice().headingAvailable;
}
