// The class library's System.GC calls that reach the collector.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System
{
class Collector
{
public:
    // The object's finalizer no longer runs; null raises System.ArgumentNullException("obj").
    static void CancelFinalizer(CorvanObject* object);
};
} // namespace corvan::icalls::mscorlib::System
