// The remoting queries the class library asks: with no proxies every answer is no.
#pragma once

namespace corvan::icalls::mscorlib::System::Runtime::Remoting
{
class Remoting
{
public:
    static bool QueryZero();
};
} // namespace corvan::icalls::mscorlib::System::Runtime::Remoting
