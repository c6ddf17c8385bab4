// System.Threading.Monitor's calls: the object monitors of vm/Monitor.h. Each raises System.ArgumentNullException
// ("obj") for a null object.
#pragma once

#include <cstdint>

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Threading
{
class ObjectLock
{
public:
    // Without time limit.
    static void Enter(CorvanObject* object);
    static void Exit(CorvanObject* object);
    // True when the monitor exists and some thread owns it.
    static bool IsHeld(CorvanObject* object);
    static void Pulse(CorvanObject* object);
    static void PulseAll(CorvanObject* object);
    // False when the time limit (-1: none) passed before a pulse.
    static bool Wait(CorvanObject* object, int32_t timeoutMs);
};
} // namespace corvan::icalls::mscorlib::System::Threading
