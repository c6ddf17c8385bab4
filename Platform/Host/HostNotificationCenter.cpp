#include "Platform/Host/HostNotificationCenter.h"
#include <cstring>
#include <vector>

namespace
{
struct Observer
{
    const void* observer;
    std::string name;
    HostNotificationCenter::Handler handler;
};
// Never destroyed: an object of static storage may leave in its destructor at exit, after a list destroyed in turn
// would be gone (the player's surface-texture-cache target, made after the first observer subscribed).
std::vector<Observer>& Observers()
{
    static std::vector<Observer>* observers = new std::vector<Observer>();
    return *observers;
}
}

void HostNotificationCenter::AddObserver(const void* observer, const char* name, Handler handler)
{
    Observers().push_back(Observer{observer, name, std::move(handler)});
}

void HostNotificationCenter::RemoveObserver(const void* observer, const char* name)
{
    std::vector<Observer>& all = Observers();
    for (size_t i = all.size(); i-- > 0;)
        if (all[i].observer == observer && (!name || all[i].name == name))
            all.erase(all.begin() + static_cast<long>(i));
}

namespace
{
void Deliver(const HostNotification& notification)
{
    // Handlers may subscribe or leave while the post runs: deliver to a copy.
    std::vector<Observer> current = Observers();
    for (const Observer& o : current)
        if (o.name == notification.name)
            o.handler(notification);
}
}

void HostNotificationCenter::Post(const char* name, const void* object, const HostUserInfo& userInfo)
{
    Deliver(HostNotification{name, object, userInfo, nullptr});
}

void HostNotificationCenter::PostWithUserInfoObject(const char* name, const void* object, const void* userInfoObject)
{
    Deliver(HostNotification{name, object, HostUserInfo(), userInfoObject});
}

size_t HostNotificationCenter::ObserverCount(const char* name)
{
    size_t n = 0;
    for (const Observer& o : Observers())
        n += o.name == name;
    return n;
}

void HostNotificationCenter::Reset()
{
    Observers().clear();
}
