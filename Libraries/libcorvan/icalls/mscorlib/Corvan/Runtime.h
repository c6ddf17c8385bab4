// The runtime's own class in the class library: its display name.
#pragma once

struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::Corvan
{
class Runtime
{
public:
    static ManagedStringHeader* DisplayNameText();
};
} // namespace corvan::icalls::mscorlib::Corvan
