/*
 * Keeps a list of the managers with running updates and passes locations, headings and failures on
 * to their delegates. Starting either kind of update puts a manager on the list; it leaves when
 * both kinds are stopped or when it is destroyed. Delegates are called directly on the delivering
 * thread and nothing here locks, so starts, stops and deliveries belong on one thread.
 */
#include "Platform/Host/HostLocationManager.h"

#include <algorithm>
#include <vector>

#include "Platform/Host/HostDevice.h"

bool HostLocationManager::headingAvailable()
{
    return HostDevice().headingAvailable;
}

namespace
{
// The managers whose updates run, in the order they started.
std::vector<HostLocationManager*>& UpdatingManagers()
{
    static std::vector<HostLocationManager*> managers;
    return managers;
}

void Track(HostLocationManager* manager, bool updating)
{
    std::vector<HostLocationManager*>& managers = UpdatingManagers();
    // A manager is listed once even when both kinds of update run, and a repeated start keeps its
    // place in the order.
    const auto found = std::find(managers.begin(), managers.end(), manager);
    if (updating && found == managers.end())
        managers.push_back(manager);
    else if (!updating && found != managers.end())
        managers.erase(found);
}

// A delegate may stop or start a manager while it is told: the walk is over a copy, each manager told only while
// it still updates.
template<class Tell>
void TellManagers(bool (HostLocationManager::*updating)() const, Tell&& tell)
{
    const std::vector<HostLocationManager*> managers = UpdatingManagers();
    for (HostLocationManager* manager : managers)
    {
        const std::vector<HostLocationManager*>& now = UpdatingManagers();
        // The pointer is looked up before it is dereferenced: a delegate told earlier may have
        // destroyed this manager, whose destructor then took it off the list. A null `updating`
        // accepts either kind of update.
        if (std::find(now.begin(), now.end(), manager) != now.end() && (updating == nullptr || (manager->*updating)()) && manager->delegate != nullptr)
            tell(*manager);
    }
}
}  // namespace

HostLocationManager::~HostLocationManager()
{
    Track(this, false);
}

void HostLocationManager::startUpdatingLocation()
{
    m_UpdatingLocation = true;
    Track(this, true);
}

void HostLocationManager::stopUpdatingLocation()
{
    m_UpdatingLocation = false;
    // The manager stays listed while its heading updates still run.
    Track(this, m_UpdatingHeading);
}

void HostLocationManager::startUpdatingHeading()
{
    m_UpdatingHeading = true;
    Track(this, true);
}

void HostLocationManager::stopUpdatingHeading()
{
    m_UpdatingHeading = false;
    Track(this, m_UpdatingLocation);
}

void DeliverHostLocation(const HostLocation& location)
{
    TellManagers(&HostLocationManager::UpdatingLocation, [&](HostLocationManager& m) { m.delegate->didUpdateLocations(&m, {location}); });
}

void DeliverHostHeading(const HostHeading& heading)
{
    TellManagers(&HostLocationManager::UpdatingHeading, [&](HostLocationManager& m) { m.delegate->didUpdateHeading(&m, heading); });
}

void FailHostLocation(int code)
{
    TellManagers(nullptr, [&](HostLocationManager& m) { m.delegate->didFailWithError(&m, code); });
}
