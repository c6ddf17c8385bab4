#include "Runtime/Player/JoystickRegistry.h"
#include <cstring>
#include "Runtime/Player/RealtimeClock.h"

namespace
{
JoystickNamesSource s_Source = nullptr;
}

void SetJoystickNamesSource(JoystickNamesSource source)
{
    s_Source = source;
}

void JoystickRegistry::RefreshPlatformNames()
{
    const double now = RealtimeSinceFirstQuery();
    if (now - m_LastRefresh <= 1.0)
        return;
    m_PlatformNames.clear_elements();
    if (s_Source != nullptr)
        s_Source(m_PlatformNames);
    m_LastRefresh = now;
}

int32_t JoystickRegistry::FindOrAdd(const char* name, bool add)
{
    if (name == nullptr)
        return -1;
    size_t index = 0;
    while (index < m_Known.size() && strcmp(m_Known[index].name.c_str(), name) != 0)
        ++index;
    if (index == m_Known.size())
    {
        if (!add)
            return -1;
        m_Known.push_back(Known{core::string(name), true});
    }
    RefreshPlatformNames();
    return static_cast<int32_t>(index + m_PlatformNames.size());
}

void JoystickRegistry::SetConnected(const char* name, bool connected)
{
    for (Known& known : m_Known)
        if (name != nullptr && strcmp(known.name.c_str(), name) == 0)
            known.connected = connected;
}

bool JoystickRegistry::IsConnected(const char* name) const
{
    for (const Known& known : m_Known)
        if (name != nullptr && strcmp(known.name.c_str(), name) == 0)
            return known.connected;
    return false;
}

void JoystickRegistry::Clear()
{
    m_Known.clear_elements();
    m_PlatformNames.clear_elements();
    m_LastRefresh = -2.0;
}

JoystickRegistry& GetJoystickRegistry()
{
    static JoystickRegistry* registry = new JoystickRegistry();
    return *registry;
}
