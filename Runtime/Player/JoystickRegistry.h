// Joystick numbers for named joysticks that are not the platform's own (the VR controllers): they
// are numbered after the joysticks the platform reports, whose names are asked again at most once a
// second.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// Fills the list with the names of the joysticks the platform reports (clearing it first).
typedef void (*JoystickNamesSource)(dynamic_array<core::string>& names);

class JoystickRegistry
{
public:
    // The joystick number of the name: its place among the known names after the platform's
    // joysticks; add appends an unknown name (connected). -1 for a null name or an unknown one
    // without add.
    int32_t FindOrAdd(const char* name, bool add);
    void SetConnected(const char* name, bool connected);
    bool IsConnected(const char* name) const;
    size_t KnownCount() const { return m_Known.size(); }
    void Clear();

private:
    struct Known
    {
        core::string name;
        bool connected;
    };
    void RefreshPlatformNames();

    double m_LastRefresh = -2.0;
    dynamic_array<core::string> m_PlatformNames{kMemInput};
    dynamic_array<Known> m_Known{kMemInput};
};

// The process-wide registry.
JoystickRegistry& GetJoystickRegistry();
// The platform layer installs where the joystick names come from; null: no platform joysticks.
void SetJoystickNamesSource(JoystickNamesSource source);
